/*
 * Keeps scene-wide render state and hands it on in usable form: ambient light and fog as one
 * snapshot for the scene renderer, the screen size through Display, and the mouse cursor through
 * SDL. The screen size falls back to the defaults until a display exists. Cursor calls record
 * their state at once but touch SDL only when there is a window, so Cursor::Apply has to run after
 * a window opens to pass the recorded state on.
 */
#include "engine/render/render_settings.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

// Only Trilight takes the mean of three colours; Skybox mode uses ambientLight just as Flat does.
// With the default colours the Trilight red is (0.212 + 0.114 + 0.047) / 3, about 0.124, before
// the intensity.
Color RenderSettings::EffectiveAmbient() {
    Color c = ambientLight;
    if (ambientMode == AmbientMode::Trilight)
        c = (ambientSkyColor + ambientEquatorColor + ambientGroundColor) * (1.0f / 3.0f);
    c = c * ambientIntensity;
    // Set after the scaling so that the intensity cannot change alpha.
    c.a = 1;
    return c;
}

RenderEnvironment RenderSettings::Environment() {
    RenderEnvironment e;
    e.ambient = EffectiveAmbient();
    e.fog = fog;
    e.fogMode = fogMode;
    e.fogColor = fogColor;
    e.fogStart = fogStartDistance;
    e.fogEnd = fogEndDistance;
    e.fogDensity = fogDensity;
    // A borrowed pointer: the material has to stay alive for as long as the environment is in use.
    e.skybox = skybox.get();
    return e;
}

void RenderSettings::Reset() {
    ambientLight = {0.212f, 0.227f, 0.259f, 1};
    ambientMode = AmbientMode::Flat;
    ambientIntensity = 1;
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogStartDistance = 0;
    fogEndDistance = 300;
    fogDensity = 0.01f;
    skybox.reset();
}

// 6 becomes 4, and 1 or a negative number becomes 0.
void QualitySettings::SetAntiAliasing(int s) { antiAliasing_ = s >= 8 ? 8 : s >= 4 ? 4 : s >= 2 ? 2 : 0; }

// ---- Screen ----

int Screen::width() { return Display::IsInitialized() ? Display::width() : defaultWidth; }
int Screen::height() { return Display::IsInitialized() ? Display::height() : defaultHeight; }

ScreenOrientation Screen::orientation() {
    int w = width(), h = height();
    if (w == h) return ScreenOrientation::Unknown;
    return w > h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    if (w <= 0 || h <= 0) return;
    if (Display::IsInitialized()) {
        Display::SetResolution(w, h, fullscreen);
    } else {
        defaultWidth = w;
        defaultHeight = h;
    }
}

bool Screen::fullScreen() { return Display::fullScreen(); }
void Screen::SetFullScreen(bool on) { Display::SetFullScreen(on); }

Resolution Screen::currentResolution() {
    Resolution r{width(), height(), 60};
    SDL_DisplayMode m;
    // SDL reports a refresh rate of 0 when it is not known; 60 stands in for it.
    if (Display::window() && SDL_GetDesktopDisplayMode(0, &m) == 0) r = {m.w, m.h, m.refresh_rate ? m.refresh_rate : 60};
    return r;
}

float Screen::dpi() {
    float d = 96;
    if (Display::window() && SDL_GetDisplayDPI(0, &d, nullptr, nullptr) != 0) d = 96;
    return d;
}

// ---- Cursor ----

namespace {
struct CursorState {
    bool visible = true;
    CursorLockMode lock = CursorLockMode::None;
    // Not owned, and read again by each ApplyCursorImage, so the texture must live as long as it
    // is set here.
    const Texture2D* texture = nullptr;
    Vector2 hotSpot;
    SDL_Cursor* sdlCursor = nullptr;
};
CursorState& C() {
    static CursorState c;
    return c;
}

void ApplyCursorImage() {
    CursorState& c = C();
    if (!Display::window()) return;
    // The old cursor is freed only after another has been set, since SDL may still be showing it.
    SDL_Cursor* old = c.sdlCursor;
    c.sdlCursor = nullptr;
    if (c.texture && c.texture->width() > 0 && c.texture->height() > 0) {
        int w = c.texture->width(), h = c.texture->height();
        std::vector<Color32> px = c.texture->GetPixels32();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            // Textures keep row 0 at the bottom; SDL surfaces at the top.
            for (int y = 0; y < h; ++y)
                std::copy_n(reinterpret_cast<const std::uint8_t*>(&px[static_cast<std::size_t>(h - 1 - y) * w]), w * 4,
                            static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
            // SDL refuses a hot spot outside the image: with a width of 32, x = 40 becomes 31.
            int hx = std::clamp(static_cast<int>(c.hotSpot.x), 0, w - 1), hy = std::clamp(static_cast<int>(c.hotSpot.y), 0, h - 1);
            c.sdlCursor = SDL_CreateColorCursor(s, hx, hy);
            SDL_FreeSurface(s);
        }
    }
    SDL_SetCursor(c.sdlCursor ? c.sdlCursor : SDL_GetDefaultCursor());
    if (old) SDL_FreeCursor(old);
}
}  // namespace

bool Cursor::visible() { return C().visible; }
void Cursor::SetVisible(bool v) {
    C().visible = v;
    if (Display::window()) SDL_ShowCursor(v ? SDL_ENABLE : SDL_DISABLE);
}
CursorLockMode Cursor::lockState() { return C().lock; }
void Cursor::SetLockState(CursorLockMode m) {
    C().lock = m;
    if (SDL_Window* w = Display::window()) {
        // Both calls are made for each mode, so going from Locked to Confined also ends relative
        // mode.
        SDL_SetRelativeMouseMode(m == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(w, m == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
    }
}
void Cursor::SetCursor(const Texture2D* texture, Vector2 hotSpot, CursorMode) {
    C().texture = texture;
    C().hotSpot = hotSpot;
    ApplyCursorImage();
}
const Texture2D* Cursor::current() { return C().texture; }
Vector2 Cursor::currentHotSpot() { return C().hotSpot; }
void Cursor::Apply() {
    SetVisible(C().visible);
    SetLockState(C().lock);
    ApplyCursorImage();
}

}  // namespace engine
