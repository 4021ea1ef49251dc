/*
 * Drives a frame from the scene to the screen and turns SDL events into engine input. RenderFrame
 * opens the display when needed, lets the cameras render, copies a multisampled frame into the
 * display's frame, then draws overlays, serves captures and presents, in that order. RenderCamera
 * picks the target and passes what Gather collected to SceneRenderer. PumpEvents hands SDL events
 * to HandleEvent, whose helpers translate codes and coordinates. Overlays, controllers and the
 * multisampled frame sit in one shared state object, which Shutdown partly clears so that a
 * display can be opened again.
 */
#include "engine/render/render_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/automation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/pointer_events.h"
#include "engine/render/canvas2d.h"
#include "engine/render/components.h"
#include "engine/render/display.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/terrain.h"

namespace engine {

namespace {

struct Overlay {
    // The handle for RemoveOverlay; it has no bearing on the drawing order.
    int id;
    int order;
    std::function<void()> draw;
};

struct SysState {
    std::vector<Overlay> overlays;
    int nextOverlay = 1;
    // Set by the first attempt to open a display, so that a failure is not repeated every frame.
    // Shutdown clears it.
    bool triedDisplay = false;
    long long frames = 0;
    // The count last passed on to Display, kept so that SetVSync is called only on a change.
    int vsync = 0;
    // Null while anti-aliasing is off; otherwise the target for cameras that draw to the frame.
    std::unique_ptr<RenderTexture> msaaFrame;
    // Keyed by joystick instance id, because that is what SDL's removal event carries. The handles
    // are owned here and closed on removal or in Shutdown.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
};

SysState& Sys() {
    // Built on first use, so it is ready even when another static initialiser asks for it early.
    static SysState s;
    return s;
}

bool NeedsPixelsHeadless() {
    if (ScreenCapture::HasPendingRequests()) return true;
    for (Camera* c : Camera::allCameras())
        if (c->targetTexture) return true;
    return false;
}

// Works from scancodes, which name positions on the keyboard, so the result does not depend on the
// user's layout. The ranges rely on both enumerations running in the same order: SDL_SCANCODE_C is
// 2 past A and gives KeyCode::A + 2.
KeyCode KeyOf(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    // SDL puts 0 after 9 on both the digit row and the keypad, so neither zero fits the ranges
    // that start at 1.
    if (sc == SDL_SCANCODE_0) return KeyCode::Alpha0;
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
        case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_PAUSE: return KeyCode::Pause;
        case SDL_SCANCODE_PRINTSCREEN: return KeyCode::Print;
        case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_LGUI: return KeyCode::LeftWindows;
        case SDL_SCANCODE_RGUI: return KeyCode::RightWindows;
        default: return KeyCode::None;
    }
}

// SDL counts the middle button before the right one; here right is 1 and middle is 2. The -1 for
// other buttons tells HandleEvent to drop the event.
int MouseButtonOf(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

// Names face buttons by position, so A becomes South. For a button without a counterpart it
// returns false and leaves out untouched, so the caller must check the result before reading it.
bool PadButtonOf(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// Window coordinates (top-left origin, points) to frame pixels from the lower left.
Vector2 ToScreen(float x, float y) {
    // The scale covers displays where a window point is more than one pixel. In an 800x600 window
    // with a 1600x1200 frame, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero window
    // size keeps the scale at 1 and avoids a division by zero.
    float sx = 1, sy = 1;
    int ww = 0, wh = 0;
    if (SDL_Window* w = Display::window()) {
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0) sx = static_cast<float>(Screen::width()) / ww;
        if (wh > 0) sy = static_cast<float>(Screen::height()) / wh;
    }
    return {x * sx, Screen::height() - y * sy};
}

void LoadControllerMappings() {
    // SDL carries its own database; a project file and SDL_GAMECONTROLLERCONFIG add to it.
    std::string db = Resources::FullPath("input/gamecontrollerdb.txt");
    // With an error code, exists() reports a failed lookup as false instead of throwing, so a
    // missing or unreachable file is simply skipped.
    std::error_code ec;
    if (std::filesystem::exists(db, ec)) {
        int n = SDL_GameControllerAddMappingsFromFile(db.c_str());
        if (n < 0) Log::Warning(std::string("[Input] controller mappings not read: ") + SDL_GetError());
    }
}

// `screenshot FILE` of automation scripts: the next frame is captured once
// drawn (UI included); the script goes on when the file is written.
Automation::Status ScreenshotCommand(Automation::Context& ctx) {
    // One entry for each script context with a capture under way. In the pair, first is 0 while
    // waiting, 1 for success and 2 for failure; second holds the error text.
    static std::map<const Automation::Context*, std::shared_ptr<std::pair<int, std::string>>> pending;
    if (ctx.args.size() != 1) {
        ctx.error = "screenshot needs one file name";
        return Automation::Status::Fail;
    }
    auto it = pending.find(&ctx);
    // Frame 0 of a command starts a new request even if an entry is left from an earlier one,
    // which is replaced.
    if (ctx.framesInCommand == 0 || it == pending.end()) {
        auto state = std::make_shared<std::pair<int, std::string>>(0, "");
        pending[&ctx] = state;
        // The callback shares ownership of the state, so it can still write its result after the
        // entry has been erased by the timeout below.
        ScreenCapture::RequestScreenshot(ctx.args[0], [state](bool ok, const std::string& err) {
            state->first = ok ? 1 : 2;
            state->second = err;
        });
        return Automation::Status::Wait;
    }
    // A copy of the shared pointer, because the entry is erased below before the state is read for
    // the last time.
    auto state = it->second;
    if (state->first == 0) {
        // Gives up after 120 frames, so that a script does not hang when nothing is drawn, for
        // example while the window is minimised.
        if (ctx.framesInCommand > 120) {
            pending.erase(it);
            ctx.error = "screenshot " + ctx.args[0] + ": no frame was drawn";
            return Automation::Status::Fail;
        }
        return Automation::Status::Wait;
    }
    pending.erase(it);
    if (state->first == 2) {
        ctx.error = "screenshot " + ctx.args[0] + ": " + state->second;
        return Automation::Status::Fail;
    }
    return Automation::Status::Done;
}

// Presses on 3D colliders are picked through the main camera unless a
// provider of its own is set (the UI layer, editor tools).
bool MainCameraRay(Vector2 screenPoint, Ray& ray, float& maxDistance) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    ray = cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    // The reach is the depth between the clip planes: near 0.3 and far 1000 give 999.7. It never
    // goes below 0, even if the planes are swapped.
    maxDistance = std::max(0.0f, cam->farClipPlane - cam->nearClipPlane);
    return true;
}

// The initialiser runs before main, which is how the command, the ray provider and the hooks get
// registered without an explicit call.
bool g_hooks = [] {
    Automation::RegisterCommand("screenshot", ScreenshotCommand);
    PointerEvents::SetDefaultRayProvider(MainCameraRay);
    // Input publishes what was fed at the next BeginFrame, which comes before the Input
    // stage: events are read at the end of each frame so they count in the very next one.
    Application::AddHook(FrameStage::EndOfFrame, [] { RenderSystem::PumpEvents(); });
    Application::AddHook(FrameStage::Render, [] { RenderSystem::RenderFrame(); });
    return true;
}();

}  // namespace

long long RenderSystem::framesRendered() { return Sys().frames; }

bool RenderSystem::EnsureDisplay() {
    return EnsureDisplay(Application::isHeadless(), Screen::defaultWidth, Screen::defaultHeight);
}

// Returns true at once if a display is already open, whatever the arguments say. After a failed
// attempt it keeps returning false until Shutdown.
bool RenderSystem::EnsureDisplay(bool headless, int width, int height) {
    if (Display::IsInitialized()) return true;
    if (Sys().triedDisplay) return false;
    Sys().triedDisplay = true;
    DisplayOptions o;
    o.headless = headless;
    o.width = width;
    o.height = height;
    o.title = Application::productName();
    if (!Display::Init(o)) return false;
    Log::Info("[Render] " + Display::Describe() + (headless ? " (headless)" : ""));
    if (!headless) {
        // Done before events are pumped, so that controllers announced at start-up are already
        // recognised through these mappings.
        LoadControllerMappings();
        // Passes on cursor settings made before the window existed.
        Cursor::Apply();
    }
    return true;
}

// Controllers and GPU resources go first, while SDL and the GL context still exist;
// Display::Shutdown comes after them. Overlays and the frame count are kept.
void RenderSystem::Shutdown() {
    for (auto& [id, c] : Sys().controllers) SDL_GameControllerClose(c);
    Sys().controllers.clear();
    Sys().msaaFrame.reset();
    SceneRenderer::Instance().Release();
    Shader::ReleaseAll();
    Display::Shutdown();
    Sys().triedDisplay = false;
}

int RenderSystem::AddOverlay(int order, std::function<void()> draw) {
    auto& s = Sys();
    int id = s.nextOverlay++;
    s.overlays.push_back({id, order, std::move(draw)});
    // Stable, so overlays of equal order draw in the order they were added: adding orders 0, 10, 0
    // runs the first, the third, then the second.
    std::stable_sort(s.overlays.begin(), s.overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(Sys().overlays, [id](const Overlay& o) { return o.id == id; });
}

RenderFrameData RenderSystem::Gather(const Camera& cam) {
    RenderFrameData d;
    d.env = RenderSettings::Environment();
    // An active Skybox component with a material, on the camera's own object, takes precedence
    // over the scene-wide sky for this camera only.
    if (auto* sky = cam.gameObject()->GetComponent<Skybox>(); sky && sky->isActiveAndEnabled() && sky->material)
        d.env.skybox = sky->material.get();
    for (Renderer* r : Renderer::allRenderers()) {
        std::size_t before = d.items.size();
        r->Collect(cam, d);
        // A renderer counts as visible when its Collect added at least one item. The flag is
        // overwritten by each Gather, so it describes the camera gathered last.
        r->visible_ = d.items.size() > before;
    }
    for (ParticleSystem* p : ParticleSystem::allSystems()) p->Collect(cam, d);
    for (Terrain* t : Terrain::activeTerrains()) t->Collect(cam, d);
    for (Light* l : Light::allLights()) d.lights.push_back(l->Describe());
    for (Projector* p : Projector::allProjectors())
        if (p->material) d.projectors.push_back(p->Describe());
    return d;
}

// Draws one camera into the first target that applies: its own targetTexture, the active
// RenderTexture, the multisampled frame, then the display's frame. It opens the display if
// necessary, which is how a headless run gets its context when a camera is rendered directly.
void RenderSystem::RenderCamera(Camera& cam) {
    if (!EnsureDisplay()) return;
    SceneRenderer& sr = SceneRenderer::Instance();
    // Copied for each camera, so a change of quality settings counts from the next camera
    // rendered.
    sr.pixelLightCount = QualitySettings::pixelLightCount;
    sr.shadowsEnabled = QualitySettings::shadows;
    sr.shadowResolution = QualitySettings::shadowResolution;
    RenderTargetRef target{Display::frameFramebuffer(), Display::width(), Display::height()};
    RenderTexture* rt = cam.targetTexture ? cam.targetTexture.get() : RenderTexture::active;
    if (rt) {
        target = {rt->drawFramebuffer(), rt->width(), rt->height()};
    } else if (Sys().msaaFrame) {
        target = {Sys().msaaFrame->drawFramebuffer(), Sys().msaaFrame->width(), Sys().msaaFrame->height()};
    }
    RenderFrameData data = Gather(cam);
    // The view is built from the size of the chosen target, not of the window, so a camera drawing
    // to a texture gets that texture's proportions.
    sr.Render(cam.BuildView(target.width, target.height), data, target);
    // Only a render texture is resolved here. The multisampled frame collects several cameras and
    // is resolved once, in RenderFrame.
    if (rt) rt->Resolve();
}

void RenderSystem::RenderFrame() {
    bool headless = Application::isHeadless();
    if (!Display::IsInitialized()) {
        if (!autoDisplay) return;
        // Headless runs open the off-screen context only once pixels are needed.
        if (headless && !NeedsPixelsHeadless()) return;
        if (!EnsureDisplay()) return;
    }
    // A minimised window skips the whole frame: captures stay pending and the frame count does not
    // move.
    if (Display::isMinimized() && !headless) return;
    auto& s = Sys();
    if (QualitySettings::vSyncCount != s.vsync) {
        s.vsync = QualitySettings::vSyncCount;
        // Display only knows on and off, so 1 and 2 have the same effect.
        Display::SetVSync(s.vsync > 0);
    }
    // Anti-aliased frame: cameras draw into a multisampled target that is resolved into the frame.
    int aa = QualitySettings::antiAliasing();
    if (aa > 1) {
        // The target is rebuilt when the frame size or the sample count changes; the copy further
        // down assumes that both sizes match.
        if (!s.msaaFrame || s.msaaFrame->width() != Display::width() || s.msaaFrame->height() != Display::height() ||
            s.msaaFrame->antiAliasing() != aa)
            s.msaaFrame = std::make_unique<RenderTexture>(Display::width(), Display::height(), 24, aa);
    } else {
        s.msaaFrame.reset();
    }
    // A separate list, so that cameras added or removed while rendering do not disturb the loop.
    std::vector<Camera*> cams = Camera::allCameras();
    bool anyToFrame = false;
    for (Camera* c : cams) {
        if (!c->targetTexture) anyToFrame = true;
        c->Render();
    }
    if (s.msaaFrame) {
        // Multisampled colour is first resolved into a plain framebuffer, then copied one to one
        // into the display's frame. This comes before the overlays, which would otherwise be
        // painted over.
        s.msaaFrame->Resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFrame->resolvedFramebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Display::frameFramebuffer());
        glBlitFramebuffer(0, 0, Display::width(), Display::height(), 0, 0, Display::width(), Display::height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // With no camera drawing to the frame, it is cleared to opaque black so the overlays do not
    // land on old contents.
    if (!anyToFrame) {
        Display::BindFrame();
        // glClear respects the scissor box, so a leftover one would limit the clear to part of the
        // frame.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Canvas2D::Begin(Display::width(), Display::height(), Display::frameFramebuffer());
    OverlayText::DrawAll();
    // Loops over a copy, so an overlay may add or remove overlays while drawing. Changes show from
    // the next frame; one removed midway still draws this time.
    for (const Overlay& o : std::vector<Overlay>(s.overlays)) {
        try {
            o.draw();
        } catch (const std::exception& e) {
            Log::Exception(e, "render overlay");
        }
    }
    Canvas2D::End();
    // After the canvas has ended, so captures include the UI, and before Present, since the back
    // buffer's contents are not reliable after a swap.
    ScreenCapture::ProcessRequests();
    Display::Present();
    ++s.frames;
}

void RenderSystem::PumpEvents() {
    // Without a window nothing is polled; headless runs get their input from direct calls such as
    // HandleEvent.
    if (!Display::window()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
        // A long input-method composition comes in a buffer the receiver frees.
        if (e.type == SDL_TEXTEDITING_EXT) SDL_free(e.editExt.text);
    }
    // The pointer is tracked outside the window too, but only when the real
    // mouse moved: otherwise a scripted or fed position would be overwritten.
    static int lastX = -1 << 30, lastY = -1 << 30;
    // Global position minus window position gives window coordinates: a mouse at x 500 with the
    // window at 300 is at 200. Left of the window the value is negative. The far-off starting
    // values make the first pump feed a position.
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(Display::window(), &wx, &wy);
    if (gx - wx != lastX || gy - wy != lastY) {
        lastX = gx - wx;
        lastY = gy - wy;
        Input::FeedMousePosition(ToScreen(static_cast<float>(lastX), static_cast<float>(lastY)));
    }
}

// Translates one event into calls on Input, Application or Display. It copes with having no
// window, so made-up events work too; unknown types are ignored.
void RenderSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeat from the system is dropped, so a held key counts as a single press.
            if (e.key.repeat) break;
            if (KeyCode k = KeyOf(e.key.keysym.scancode); k != KeyCode::None) Input::FeedKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. They are skipped here and for buttons,
            // because the same touch arrives as a finger event and would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::FeedMousePosition(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            // SDL's y grows downwards and the engine's upwards, so the vertical movement changes
            // sign.
            Input::FeedMouseDelta({static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (int b = MouseButtonOf(e.button.button); b >= 0) Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL: {
            // A flipped wheel, as with natural scrolling, is turned back, so the same physical
            // movement gives the same sign on each system.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::FeedScroll({static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Normalised touch coordinates, top-left origin.
            Vector2 p{e.tfinger.x * Screen::width(), (1.0f - e.tfinger.y) * Screen::height()};
            Input::FeedTouch(static_cast<int>(e.tfinger.fingerId), p, e.type != SDL_FINGERUP);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // In this event which is a device index, good only for opening. The instance id is
            // asked for after opening and is the key that removal looks up.
            if (SDL_IsGameController(e.cdevice.which)) {
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    Sys().controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                    Input::SetGamepadConnected(true);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& cs = Sys().controllers;
            if (auto it = cs.find(e.cdevice.which); it != cs.end()) {
                SDL_GameControllerClose(it->second);
                cs.erase(it);
            }
            // Stays connected while at least one other controller is open.
            Input::SetGamepadConnected(!cs.empty());
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (PadButtonOf(e.cbutton.button, b)) Input::FeedGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The axis runs from -32768 to 32767, so full left would give slightly less than -1
            // without the limit.
            float v = std::max(-1.0f, e.caxis.value / 32767.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: Input::FeedGamepadAxis(GamepadAxis::LeftX, v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: Input::FeedGamepadAxis(GamepadAxis::LeftY, -v); break;  // up is +
                case SDL_CONTROLLER_AXIS_RIGHTX: Input::FeedGamepadAxis(GamepadAxis::RightX, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: Input::FeedGamepadAxis(GamepadAxis::RightY, -v); break;
                // A trigger has no negative half, so its value is kept within 0 to 1.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::FeedGamepadAxis(GamepadAxis::LeftTrigger, std::max(0.0f, v)); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::FeedGamepadAxis(GamepadAxis::RightTrigger, std::max(0.0f, v)); break;
                default: break;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    if (SDL_Window* w = Display::window()) {
                        int dw = 0, dh = 0;
                        // The event carries the size in window points, while the frame needs
                        // pixels, so the drawable size is asked for. Without a window the event's
                        // own numbers are used.
                        SDL_GL_GetDrawableSize(w, &dw, &dh);
                        Display::NotifyResized(dw, dh);
                    } else {
                        Display::NotifyResized(e.window.data1, e.window.data2);
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED: Display::NotifyMinimized(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                // Maximising a minimised window also brings it back, so it ends the minimised
                // state as restoring does; otherwise RenderFrame would go on skipping frames.
                case SDL_WINDOWEVENT_MAXIMIZED: Display::NotifyMinimized(false); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace engine
