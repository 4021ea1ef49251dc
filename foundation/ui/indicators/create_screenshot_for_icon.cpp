/*
 * Renders the camera on this object into a temporary texture and saves the pixels as a PNG icon.
 * MakeScreenshot checks the camera, the file name and the display before it allocates anything,
 * then captures, repacks the pixels into bytes, encodes and writes. A failed step logs the
 * object's path with the reason and returns false, so later steps can rely on the earlier ones.
 */
#include "foundation/ui/indicators/create_screenshot_for_icon.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/render/components.h"
#include "engine/render/image_io.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "foundation/ui/common/method_dispatch.h"

YUVO_REGISTER(ProjectHalcyra::CreateScreenshotForIcon) {
    type.Field("screenName", &CreateScreenshotForIcon::screenName);
    // Bound in the tool's scene; the result is only for code callers.
    VRAX::detail::AddDispatchedMethod<CreateScreenshotForIcon>(
        "MakeScreenshot", engine::ValueKind::None,
        [](CreateScreenshotForIcon& c, const engine::Value&) { c.MakeScreenshot(); });
}

namespace ProjectHalcyra {

std::filesystem::path CreateScreenshotForIcon::outputFolder;

std::filesystem::path CreateScreenshotForIcon::OutputFolder() {
    // Evaluated on each call, so a changed outputFolder applies from the next capture on.
    return outputFolder.empty() ? engine::Paths::DataHome() / "yuvo" : outputFolder;
}

namespace {
// The name is joined to the output folder, so separators of both styles and the dot names are
// refused to keep the file directly inside it: "sword" passes, "a/b" and ".." do not.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// Restores the camera's own target however the capture ends.
struct TargetSwap {
    engine::Camera& camera;
    std::shared_ptr<engine::RenderTexture> saved;
    // The initializer list copies the old target into saved before the body overwrites it; setting
    // the new target first would lose the old one.
    TargetSwap(engine::Camera& c, std::shared_ptr<engine::RenderTexture> t) : camera(c), saved(c.targetTexture) {
        camera.targetTexture = std::move(t);
    }
    ~TargetSwap() { camera.targetTexture = saved; }
};
}  // namespace

bool CreateScreenshotForIcon::MakeScreenshot() {
    const std::string tag = "[CreateScreenshotForIcon] " + gameObject()->Path() + ": ";
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Error(tag + "no camera on the object");
        return false;
    }
    if (!PlainFileName(screenName)) {
        engine::Log::Error(tag + "'" + screenName + "' is not a plain file name");
        return false;
    }
    if (!engine::RenderSystem::EnsureDisplay()) {
        engine::Log::Error(tag + "no display to render with");
        return false;
    }
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    auto target = std::make_shared<engine::RenderTexture>(width, height, 16, 8);
    if (!target->Create()) {
        engine::Log::Error(tag + "the off-screen target could not be made");
        return false;
    }
    std::vector<engine::Color32> pixels;
    {
        // This scope ends right after the read, so the camera has its own target back before the
        // checks below can return early.
        TargetSwap swap(*camera, target);
        camera->Render();
        pixels = target->ReadPixels32();
    }
    // Widening before the multiplication keeps the product out of int range limits. An empty or
    // partial read stops here, so the image size always matches its pixel data.
    if (pixels.size() != static_cast<std::size_t>(width) * height) {
        engine::Log::Error(tag + "the rendered pixels could not be read");
        return false;
    }
    engine::Image image;
    image.width = width;
    image.height = height;
    image.channels = 4;
    // Four bytes per pixel in the order red, green, blue, alpha: a 2 by 1 target needs 8 bytes,
    // and its second pixel starts at byte 4.
    image.pixels.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        image.pixels[i * 4 + 0] = pixels[i].r;
        image.pixels[i * 4 + 1] = pixels[i].g;
        image.pixels[i * 4 + 2] = pixels[i].b;
        image.pixels[i * 4 + 3] = pixels[i].a;
    }
    std::vector<std::uint8_t> png;
    std::string error;
    const std::string path = (OutputFolder() / (screenName + ".png")).string();
    // The file is written only if encoding succeeded, and error then holds the message of
    // whichever step failed.
    if (!engine::EncodePNG(image, png, error) || !engine::WriteFileAtomic(path, png, error)) {
        engine::Log::Error(tag + "cannot write " + path + ": " + error);
        return false;
    }
    engine::Log::Info("Icon Created");
    return true;
}

}  // namespace ProjectHalcyra
