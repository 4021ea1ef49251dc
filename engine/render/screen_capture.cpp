/*
 * Reads pixels back from the display's framebuffer and turns them into PNG files or a texture.
 * Immediate captures go through ReadFrame and then WriteRGB; requested ones wait in one shared
 * queue until ProcessRequests runs them the same way. A failed read shows as an Image of width 0,
 * which later steps turn into an error message or a null texture.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
struct Request {
    bool whole;
    RectInt rect;
    std::string path;
    std::function<void(bool, const std::string&)> done;
};
std::vector<Request>& Pending() {
    static std::vector<Request> r;
    return r;
}
}  // namespace

Image ScreenCapture::ReadFrame() { return ReadFrame({0, 0, Display::width(), Display::height()}); }

Image ScreenCapture::ReadFrame(RectInt r) {
    Image img;
    img.channels = 3;
    if (!Display::IsInitialized()) return img;
    // Clips the rectangle to the frame: x = -10 with width 50 gives x0 = 0 and x1 = 40, so 40
    // columns are read.
    int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    int x1 = std::min(Display::width(), r.x + r.width), y1 = std::min(Display::height(), r.y + r.height);
    if (x1 <= x0 || y1 <= y0) return img;
    int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Display::frameFramebuffer());
    // The copy below expects rows without padding; an alignment of 8 would stretch a row of 3
    // pixels from 12 to 16 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA/UNSIGNED_BYTE is the read format every GL and GLES context accepts.
    glReadPixels(x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (gl::CheckError("ScreenCapture::ReadFrame")) return img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
        for (int c = 0; c < 3; ++c) img.pixels[i * 3 + c] = rgba[i * 4 + c];
    return img;
}

bool ScreenCapture::WriteRGB(const Image& rgb, const std::string& path, std::string* error) {
    std::string err;
    std::vector<std::uint8_t> png;
    bool ok = rgb.width > 0 && rgb.height > 0;
    if (!ok) err = "nothing to capture";
    // Each step runs only if the one before succeeded, so err holds the first failure.
    ok = ok && EncodePNG(rgb, png, err) && WriteFileAtomic(path, png, err);
    if (!ok) {
        Log::Error("[ScreenCapture] " + path + ": " + err);
        if (error) *error = err;
    }
    return ok;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, std::string* error) {
    return WriteRGB(ReadFrame(), path, error);
}

bool ScreenCapture::CaptureRect(const RectInt& rect, const std::string& path, std::string* error) {
    return WriteRGB(ReadFrame(rect), path, error);
}

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    Image img = ReadFrame();
    if (img.width == 0) return nullptr;
    auto t = Texture2D::FromImage(img);
    t->name = "Screenshot";
    return t;
}

void ScreenCapture::RequestScreenshot(const std::string& path, std::function<void(bool, const std::string&)> done) {
    Pending().push_back({true, {}, path, std::move(done)});
}

void ScreenCapture::RequestRect(const RectInt& rect, const std::string& path,
                                std::function<void(bool, const std::string&)> done) {
    Pending().push_back({false, rect, path, std::move(done)});
}

bool ScreenCapture::HasPendingRequests() { return !Pending().empty(); }

void ScreenCapture::ProcessRequests() {
    std::vector<Request> reqs;
    // Emptying the queue first lets a callback request another capture: it waits for the next call
    // and does not grow the vector being looped over.
    reqs.swap(Pending());
    for (auto& r : reqs) {
        std::string err;
        bool ok = r.whole ? CaptureScreenshot(r.path, &err) : CaptureRect(r.rect, r.path, &err);
        if (r.done) r.done(ok, err);
    }
}

}  // namespace engine
