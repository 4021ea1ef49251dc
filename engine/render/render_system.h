#pragma once
// Ties the renderer into the frame. At load time it adds hooks to the main
// loop: FrameStage::EndOfFrame pumps the window's events into engine/input
// (published by the next frame's Input::BeginFrame), FrameStage::Render draws every enabled camera in depth order, then the 2D
// overlays (UI), then runs pending screen captures and presents the frame.
// The display opens on the first frame: a window, or headless an off-screen
// context that is only made once something needs pixels (a camera with a
// target texture, a capture, Camera::Render).

#include <functional>
#include <string>

#include "engine/render/render_types.h"

union SDL_Event;

namespace engine {

class Camera;

class RenderSystem {
public:
    // Opens the display now (normally done on the first frame). Headless
    // follows Application::isHeadless() unless told.
    static bool EnsureDisplay();
    static bool EnsureDisplay(bool headless, int width, int height);
    static void Shutdown();

    // One frame: cameras, overlays, captures, present.
    static void RenderFrame();
    static void RenderCamera(Camera& camera);
    // What a camera sees (items, lights, projectors, environment).
    static RenderFrameData Gather(const Camera& camera);

    // 2D drawing after the cameras, in increasing order; Canvas2D is open.
    static int AddOverlay(int order, std::function<void()> draw);
    static void RemoveOverlay(int id);

    // Window events into engine/input; also used by tests with made-up events.
    static void PumpEvents();
    static void HandleEvent(const SDL_Event& e);

    // False keeps the hooks from opening a display by themselves (tools, tests).
    static inline bool autoDisplay = true;
    static long long framesRendered();
};

}  // namespace engine
