#pragma once
// Scene-wide render state: ambient light, fog, the sky; quality settings
// (anti-aliasing, lights, shadows); the screen (resolution, full screen) and
// the mouse cursor.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/render_types.h"

namespace engine {

class Material;
class Texture2D;

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

class RenderSettings {
public:
    static inline Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    static inline AmbientMode ambientMode = AmbientMode::Flat;
    // Trilight: sky, equator and ground colours (the mean lights every surface).
    static inline Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    static inline Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    static inline Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    static inline float ambientIntensity = 1;
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;
    static inline float fogDensity = 0.01f;
    static inline std::shared_ptr<Material> skybox;

    // The ambient colour that surfaces receive.
    static Color EffectiveAmbient();
    static RenderEnvironment Environment();
    static void Reset();
};

// Baked light maps of the loaded scenes. Nothing here bakes them, so the list
// holds only what code puts in it; a level loader clears it between levels,
// which lets their textures go at the next Resources::UnloadUnusedAssets.
struct LightmapData {
    std::shared_ptr<Texture2D> lightmapColor;
    std::shared_ptr<Texture2D> lightmapDir;
};

class LightmapSettings {
public:
    static inline std::vector<LightmapData> lightmaps;
};

class QualitySettings {
public:
    // Samples of the frame: 0 (off), 2, 4 or 8; others are rounded down.
    static int antiAliasing() { return antiAliasing_; }
    static void SetAntiAliasing(int samples);
    static inline int pixelLightCount = 4;
    static inline bool shadows = true;
    static inline int shadowResolution = 1024;
    static inline int vSyncCount = 0;

private:
    static inline int antiAliasing_ = 0;
};

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

// Numbers as the engine's enumeration has them.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               AutoRotation = 5 };

class Screen {
public:
    // A desktop frame does not turn: landscape left when it is wider than
    // high, portrait when higher than wide; a square one tells nothing (Unknown).
    static ScreenOrientation orientation();
    // The frame in pixels (the window's drawable size, or the headless frame).
    static int width();
    static int height();
    static void SetResolution(int width, int height, bool fullscreen);
    static bool fullScreen();
    static void SetFullScreen(bool on);
    static Resolution currentResolution();  // the desktop's
    static float dpi();
    // Size used before a display exists (and by headless runs).
    static inline int defaultWidth = 1280;
    static inline int defaultHeight = 720;
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };
enum class CursorMode { Auto = 0, ForceSoftware = 1 };

class Cursor {
public:
    static bool visible();
    static void SetVisible(bool v);
    static CursorLockMode lockState();
    static void SetLockState(CursorLockMode m);
    // A texture (RGBA) as the system cursor; hotSpot in pixels from its top
    // left. None restores the system's arrow.
    static void SetCursor(const Texture2D* texture, Vector2 hotSpot, CursorMode mode = CursorMode::Auto);
    // The last texture given (for tests and software cursors).
    static const Texture2D* current();
    static Vector2 currentHotSpot();
    // Re-applies the state to a new window.
    static void Apply();
};

}  // namespace engine
