#pragma once
// The display: an SDL2 window with an OpenGL 3.3 core context, or, headless,
// an EGL surfaceless context (Mesa) that draws the frame into an off-screen
// target of the chosen size. Either way the frame is a framebuffer of
// width() x height() pixels that cameras draw into and captures read back.

#include <functional>
#include <string>

#include "engine/render/gl.h"

struct SDL_Window;

namespace engine {

struct DisplayOptions {
    bool headless = false;
    int width = 1280;
    int height = 720;
    std::string title = "Yuvo";
    // The window's icon: a PNG under the assets folder (or an absolute path);
    // empty for none. One that cannot be read is logged and left out.
    std::string iconPath = "icon.png";
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = false;
    // An OpenGL ES 3.0 context instead of desktop GL 3.3 core (also YUVO_GLES=1).
    bool gles = false;
};

class Display {
public:
    // Creates the window (or the headless context); false with a message when
    // no context could be made. A second Init first shuts the first down.
    static bool Init(const DisplayOptions& options, std::string* error = nullptr);
    static void Shutdown();
    static bool IsInitialized();
    static bool IsHeadless();
    static bool IsES();
    // The window took its icon.
    static bool HasIcon();

    // Size of the frame in pixels.
    static int width();
    static int height();
    // The framebuffer of the frame: 0 for a window, an off-screen one headless.
    static GLuint frameFramebuffer();
    static void BindFrame();
    // Ends the frame: swaps buffers (the main loop keeps the frame-rate cap).
    static void Present();

    // Window size (and full-screen state); headless this resizes the frame.
    static void SetResolution(int width, int height, bool fullscreen);
    static bool fullScreen();
    static void SetFullScreen(bool on);
    static void Minimize();
    static void Restore();
    static bool isMinimized();
    static void SetTitle(const std::string& title);
    static void SetVSync(bool on);
    // Called by the event pump when the window's drawable size changes.
    static void NotifyResized(int width, int height);
    static void NotifyMinimized(bool minimized);

    static SDL_Window* window();
    // Renderer name and version text ("llvmpipe ... / 4.5 (Core Profile) ...").
    static std::string Describe();

    // Runs whenever the frame size changes (render system, UI).
    static inline std::function<void(int, int)> resized;
};

}  // namespace engine
