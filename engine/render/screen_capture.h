#pragma once
// Captures of the drawn frame (or a rectangle of it, origin lower left) to
// PNG files, 8 bits of red, green and blue without alpha. Files are written
// atomically; a failed capture leaves an older file of the same name intact.

#include <functional>
#include <memory>
#include <string>

#include "engine/math/geometry.h"
#include "engine/render/image_io.h"

namespace engine {

class Texture2D;

class ScreenCapture {
public:
    // The frame as drawn so far: RGB8, row 0 at the bottom. The rectangle is
    // clipped to the frame; empty when nothing is left or there is no display.
    static Image ReadFrame();
    static Image ReadFrame(RectInt rect);
    // Reads now and writes the PNG. False with a message on failure.
    static bool CaptureScreenshot(const std::string& path, std::string* error = nullptr);
    static bool CaptureRect(const RectInt& rect, const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();

    // Captures at the end of the current frame, once everything (UI included)
    // has been drawn; done(ok, error) runs after the write.
    static void RequestScreenshot(const std::string& path, std::function<void(bool, const std::string&)> done = {});
    static void RequestRect(const RectInt& rect, const std::string& path,
                            std::function<void(bool, const std::string&)> done = {});
    // Runs the pending requests (the render system calls this before presenting).
    static void ProcessRequests();
    static bool HasPendingRequests();
    static bool WriteRGB(const Image& rgb, const std::string& path, std::string* error);
};

}  // namespace engine
