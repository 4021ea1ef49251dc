/*
 * Makes and owns the single GL context of the program, either through an SDL window or through a
 * surfaceless EGL display with its own framebuffer object, and answers which framebuffer is the
 * frame and how big it is. Everything lives in one State record reached through S(). Init resets
 * that record, fills it along one of the two paths and, when a step fails, leaves the half-filled
 * record to Shutdown for release. Both also raise the GL generation. Size changes arrive through
 * SetResolution or NotifyResized, which store the new size before they run the resized callback.
 */
#include "engine/render/display.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <set>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image_io.h"

namespace engine {

namespace gl {

// The text in where is also the key of the log entry: a repeated error at the same place is still
// cleared and still returns true, but is not logged again, so an error in each frame cannot flood
// the log.
bool CheckError(const char* where) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return false;
    static std::set<std::string> reported;
    std::string key = where;
    if (reported.insert(key).second) Log::Error("[Render] GL error 0x" + [&] {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", e);
        return std::string(buf);
    }() + " at " + key);
    // GL can hold more than one error flag and hands out one per call. Draining them here keeps a
    // leftover from being blamed on the next place that checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

bool IsES() { return Display::IsES(); }

// Goes up once in a successful Init and once in each Shutdown. The first Init gives 2; a second
// Init passes through Shutdown (3) and ends at 4, so objects from the first context no longer
// match.
static unsigned g_generation = 1;
// Set once and never cleared. From then on Ready() is false even while the display still counts as
// initialized.
static bool g_exiting = false;
unsigned Generation() { return g_generation; }
// At exit nothing is deleted any more: the GL library may already be tearing down.
bool Ready() { return Display::IsInitialized() && !g_exiting; }
void MarkExiting() { g_exiting = true; }
void BumpGeneration() { ++g_generation; }

// GLSL wants the version line before any other code, so this text goes in front of the shader
// source. ES has no default precision for floats in fragment shaders nor for sampler2DShadow,
// hence the extra lines there.
std::string ShaderPreamble() {
    if (IsES()) return "#version 300 es\nprecision highp float;\nprecision mediump int;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

}  // namespace gl

namespace {

// The defaults mean "not made". Shutdown compares each handle with its default to decide what to
// release, so a new handle needs such a default too.
struct State {
    bool initialized = false;
    bool headless = false;
    bool es = false;
    bool fullscreen = false;
    bool minimized = false;
    bool icon = false;
    int width = 0, height = 0;
    SDL_Window* window = nullptr;
    SDL_GLContext sdlContext = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    // Headless frame target.
    GLuint fbo = 0, color = 0, depth = 0;
};

// The record is reset by assignment, never replaced, so a reference taken from here stays valid
// across Init and Shutdown.
State& S() {
    static State s;
    return s;
}

// Unset, empty and exactly "0" count as off; other text, even "false", counts as on.
bool EnvFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0;
}

// The PNG's rows top first, as SDL wants them.
bool SetWindowIcon(SDL_Window* window, const std::string& iconPath) {
    std::filesystem::path path(iconPath);
    if (path.is_relative()) path = std::filesystem::path(Resources::AssetsFolder()) / path;
    std::vector<std::uint8_t> bytes;
    Image image;
    std::string err;
    // The tests run in order and a failing read or decode fills err. An empty err below therefore
    // means that only the channel count was wrong.
    if (!ReadFileBytes(path.string(), bytes, err) || !DecodePNG(bytes.data(), bytes.size(), image, err) ||
        image.channels != 4) {
        Log::Warning("[Render] window icon " + path.string() + " not used: " + (err.empty() ? "not RGBA" : err));
        return false;
    }
    const int stride = image.width * 4;
    std::vector<std::uint8_t> rows(image.pixels.size());
    // Image keeps its bottom row first, so the rows are copied in reverse: with a height of 32,
    // row 0 here comes from row 31 there.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(rows.data() + static_cast<std::size_t>(y) * stride,
                    image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * stride, stride);
    // The surface only borrows rows, which must stay alive until SDL_FreeSurface. RGBA32 names the
    // byte order R, G, B, A on any machine.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), image.width, image.height, 32, stride,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("[Render] window icon not used: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
    return true;
}

// The GL names are made once and later calls only give them new storage, so the framebuffer id
// survives a resize while its contents do not. The framebuffer is left bound, which the
// completeness check in InitHeadless depends on.
void MakeHeadlessTarget(int w, int h) {
    State& s = S();
    if (!s.fbo) {
        glGenFramebuffers(1, &s.fbo);
        glGenRenderbuffers(1, &s.color);
        glGenRenderbuffers(1, &s.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, s.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
    // Depth and stencil share this one buffer, so it is attached at the combined attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    s.width = w;
    s.height = h;
}

// Expects s.es to be set already. A failing step returns at once and leaves what was made so far
// in State, where Shutdown finds it.
bool InitHeadless(const DisplayOptions& o, std::string& err) {
    State& s = S();
    // Asking with EGL_NO_DISPLAY queries the client extensions, the only kind that can be asked
    // for before a display exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        err = "EGL has no surfaceless platform";
        return false;
    }
    s.eglDisplay = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.eglDisplay == EGL_NO_DISPLAY || !eglInitialize(s.eglDisplay, &major, &minor)) {
        err = "eglInitialize failed on the surfaceless platform";
        return false;
    }
    // eglCreateContext makes a context for the API bound at that moment, so this must come first.
    if (!eglBindAPI(s.es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        err = "eglBindAPI failed";
        return false;
    }
    const EGLint cfgAttr[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                              EGL_RENDERABLE_TYPE, s.es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig cfg = nullptr;
    EGLint n = 0;
    if (!eglChooseConfig(s.eglDisplay, cfgAttr, &cfg, 1, &n) || n < 1) {
        // Surfaceless displays may offer configs without colour sizes.
        const EGLint anyAttr[] = {EGL_RENDERABLE_TYPE, s.es ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT, EGL_NONE};
        // With no config at all, the context is made without one. That suits this path, as no EGL
        // surface ever has to match it.
        if (!eglChooseConfig(s.eglDisplay, anyAttr, &cfg, 1, &n) || n < 1) cfg = nullptr;
    }
    std::vector<EGLint> ctxAttr;
    if (s.es) {
        ctxAttr = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    } else {
        ctxAttr = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                   EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    }
    s.eglContext = eglCreateContext(s.eglDisplay, cfg ? cfg : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttr.data());
    if (s.eglContext == EGL_NO_CONTEXT) {
        err = "eglCreateContext failed";
        return false;
    }
    // Without a surface there is no default framebuffer to draw into, so the off-screen target has
    // to follow directly.
    if (!eglMakeCurrent(s.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, s.eglContext)) {
        err = "eglMakeCurrent without a surface failed";
        return false;
    }
    MakeHeadlessTarget(o.width, o.height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        err = "the off-screen frame is incomplete";
        return false;
    }
    return true;
}

bool InitWindow(const DisplayOptions& o, std::string& err) {
    State& s = S();
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // Controllers are optional: a failure is logged and the window still opens.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("[Render] no game controllers: ") + SDL_GetError());
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both. The reset drops values left by an earlier Init.
    SDL_GL_ResetAttributes();
    if (s.es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // With high DPI allowed, the drawable can have more pixels than the window has units: a 1280 x
    // 720 window at scale 2 has 2560 x 1440. The frame size is therefore read back from the
    // drawable below.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
    if (!s.window) {
        err = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    s.sdlContext = SDL_GL_CreateContext(s.window);
    if (!s.sdlContext) {
        err = std::string("GL context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(s.window, s.sdlContext);
    // The swap interval belongs to the current context, so it is set after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    if (!o.iconPath.empty()) s.icon = SetWindowIcon(s.window, o.iconPath);
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    s.fullscreen = o.fullscreen;
    return true;
}

}  // namespace

bool Display::Init(const DisplayOptions& options, std::string* error) {
    if (S().initialized) Shutdown();
    State& s = S();
    s = State{};
    s.headless = options.headless;
    // Decided before either path runs, because both read it to choose the API and version.
    s.es = options.gles || EnvFlag("YUVO_GLES");
    std::string err;
    bool ok = s.headless ? InitHeadless(options, err) : InitWindow(options, err);
    if (!ok) {
        Log::Error("[Render] " + err);
        if (error) *error = err;
        // Releases whatever the failed path had made and clears the record, so width() and
        // height() are 0 afterwards.
        Shutdown();
        return false;
    }
    s.initialized = true;
    gl::BumpGeneration();
    // Registered after the GL library's own exit handlers, so it runs before them.
    static const bool atExit = [] { return std::atexit([] { gl::MarkExiting(); }) == 0; }();
    (void)atExit;
    glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer());
    gl::CheckError("Display::Init");
    return true;
}

// Also works on a partly filled or empty record: each handle is tested first, and with none set
// only the generation changes.
void Display::Shutdown() {
    State& s = S();
    gl::BumpGeneration();
    if (s.eglDisplay != EGL_NO_DISPLAY) {
        // Deleting GL objects needs their context to be current, so this precedes the
        // eglMakeCurrent that lets it go.
        if (s.fbo) {
            glDeleteFramebuffers(1, &s.fbo);
            glDeleteRenderbuffers(1, &s.color);
            glDeleteRenderbuffers(1, &s.depth);
        }
        eglMakeCurrent(s.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (s.eglContext != EGL_NO_CONTEXT) eglDestroyContext(s.eglDisplay, s.eglContext);
        eglTerminate(s.eglDisplay);
    }
    // The context goes before the window it was made for.
    if (s.sdlContext) SDL_GL_DeleteContext(s.sdlContext);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.window || s.sdlContext) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    s = State{};
}

bool Display::IsInitialized() { return S().initialized; }
bool Display::IsHeadless() { return S().headless; }
bool Display::IsES() { return S().es; }
bool Display::HasIcon() { return S().icon; }
int Display::width() { return S().width; }
int Display::height() { return S().height; }
GLuint Display::frameFramebuffer() { return S().headless ? S().fbo : 0; }
void Display::BindFrame() { glBindFramebuffer(GL_FRAMEBUFFER, frameFramebuffer()); }
SDL_Window* Display::window() { return S().window; }

void Display::Present() {
    State& s = S();
    if (!s.initialized) return;
    // Headless there is nothing to swap; glFlush hands the queued commands to the driver without
    // waiting for them to finish.
    if (s.window) SDL_GL_SwapWindow(s.window);
    else glFlush();
    // The main loop keeps the frame-rate cap.
}

// Does nothing before Init or for a size that is not positive. Headless, the fullscreen argument
// is ignored.
void Display::SetResolution(int w, int h, bool fullscreen) {
    State& s = S();
    if (!s.initialized || w <= 0 || h <= 0) return;
    if (s.headless) {
        MakeHeadlessTarget(w, h);
    } else {
        SDL_SetWindowFullscreen(s.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        s.fullscreen = fullscreen;
        // In full screen w and h go unused: asking for 800 x 600 on a desktop with a 1920 x 1080
        // drawable gives a frame of 1920 x 1080.
        if (!fullscreen) SDL_SetWindowSize(s.window, w, h);
        SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
        // Full-screen desktop mode keeps the desktop size; the frame is what we draw.
        if (fullscreen && SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(s.window, &dw, &dh);
            s.width = dw;
            s.height = dh;
        }
    }
    // Runs even when the size came out the same, unlike in NotifyResized.
    if (resized) resized(s.width, s.height);
}

bool Display::fullScreen() { return S().fullscreen; }
void Display::SetFullScreen(bool on) {
    State& s = S();
    if (!s.initialized) return;
    if (s.headless) {
        // Without a window only the flag is kept, so that fullScreen() returns what was asked for.
        s.fullscreen = on;
        return;
    }
    SetResolution(s.width, s.height, on);
}

void Display::Minimize() {
    if (S().window) SDL_MinimizeWindow(S().window);
    // Set without a window too, so isMinimized() follows these calls when headless.
    S().minimized = true;
}
void Display::Restore() {
    if (S().window) SDL_RestoreWindow(S().window);
    S().minimized = false;
}
bool Display::isMinimized() { return S().minimized; }
void Display::SetTitle(const std::string& title) {
    if (S().window) SDL_SetWindowTitle(S().window, title.c_str());
}
void Display::SetVSync(bool on) {
    if (S().window) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Display::NotifyResized(int w, int h) {
    State& s = S();
    // A size already stored is dropped, so a window event that repeats what SetResolution just
    // recorded does not run the callback twice.
    if (w <= 0 || h <= 0 || (w == s.width && h == s.height)) return;
    s.width = w;
    s.height = h;
    if (resized) resized(w, h);
}
void Display::NotifyMinimized(bool m) { S().minimized = m; }

std::string Display::Describe() {
    if (!S().initialized) return "no display";
    auto str = [](GLenum e) {
        const GLubyte* p = glGetString(e);
        // glGetString returns null on an error, and a std::string must not be built from null.
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string("?");
    };
    return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace engine
