// The icon tool renders its camera off-screen at the screen's size and writes a PNG.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/render/components.h"
#include "engine/render/image_io.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "foundation/ui/indicators/create_screenshot_for_icon.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

// Unequal sides, so an image with width and height swapped fails the size asserts.
constexpr int kW = 96, kH = 64;

class IconTool : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set before the display is created and the shot is taken, because the PNG is expected to
        // have this size.
        Screen::defaultWidth = kW;
        Screen::defaultHeight = kH;
        ASSERT_TRUE(RenderSystem::EnsureDisplay(true, kW, kH));
        // A static path inside this test's scratch directory; TearDown clears it so that later
        // tests do not inherit it.
        CreateScreenshotForIcon::outputFolder = dir.path() / "icons";
        GameObject* go = GameObject::Create("IconCamera");
        camera = go->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        // As 8-bit channels this is 0.2 * 255 = 51, 0.6 * 255 = 153 and 255, the values read back
        // from the PNG.
        camera->backgroundColor = {0.2f, 0.6f, 1.0f, 1};
        tool = go->AddComponent<CreateScreenshotForIcon>();
        tool->screenName = "flashlight";
    }
    // The base teardown runs while the render system is still up, and the screen defaults are
    // static, so they must be put back for later tests.
    void TearDown() override {
        CreateScreenshotForIcon::outputFolder.clear();
        EngineTest::TearDown();
        RenderSystem::Shutdown();
        Screen::defaultWidth = 1280;
        Screen::defaultHeight = 720;
    }
    // Uses EXPECT because a fatal ASSERT does not compile in a function that returns a value.
    // After a failure the image may hold no pixels.
    static engine::Image ReadPng(const std::filesystem::path& path) {
        std::vector<std::uint8_t> bytes;
        std::string err;
        engine::Image img;
        EXPECT_TRUE(ReadFileBytes(path.string(), bytes, err)) << err;
        EXPECT_TRUE(DecodePNG(bytes.data(), bytes.size(), img, err)) << err;
        return img;
    }

    testing_support::ScratchDir dir;
    Camera* camera = nullptr;
    CreateScreenshotForIcon* tool = nullptr;
};

}  // namespace

TEST_F(IconTool, WritesTheCamerasViewAtScreenSizeAndGivesTheCameraItsTargetBack) {
    // A 16 x 16 target differs from the screen size, so a 96 x 64 image cannot have been read from
    // it.
    auto own = std::make_shared<RenderTexture>(16, 16);
    camera->targetTexture = own;
    tool->gameObject()->SendMessage("MakeScreenshot");
    EXPECT_TRUE(log.Contains("Icon Created"));
    EXPECT_EQ(camera->targetTexture, own);

    engine::Image img = ReadPng(dir.path() / "icons" / "flashlight.png");
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    // Centre pixel: (32 * 96 + 48) * channels, which is byte 12480 with four channels.
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(kH / 2) * kW + kW / 2) * img.channels];
    EXPECT_NEAR(p[0], 51, 2);
    EXPECT_NEAR(p[1], 153, 2);
    EXPECT_NEAR(p[2], 255, 2);

    // Again: the file is replaced.
    camera->backgroundColor = {1, 0, 0, 1};
    camera->targetTexture.reset();
    ASSERT_TRUE(tool->MakeScreenshot());
    EXPECT_EQ(camera->targetTexture, nullptr);
    img = ReadPng(dir.path() / "icons" / "flashlight.png");
    EXPECT_EQ(img.pixels[0], 255);
    EXPECT_EQ(img.pixels[1], 0);
}

TEST_F(IconTool, RefusesNamesThatAreNoPlainFileNameAndObjectsWithoutACamera) {
    for (const char* name : {"", "..", "../escape", "sub/icon", "a\\b"}) {
        // Without this, the refusal logged for an earlier name would satisfy the check below.
        log.Clear();
        tool->screenName = name;
        EXPECT_FALSE(tool->MakeScreenshot()) << name;
        EXPECT_TRUE(log.ContainsPart("is not a plain file name")) << name;
    }
    // Joined to the icons folder, "../escape" would land here, one level up.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.png"));
    auto* lone = GameObject::Create("NoCamera")->AddComponent<CreateScreenshotForIcon>();
    // A valid name, so the missing camera is what makes the call fail.
    lone->screenName = "x";
    EXPECT_FALSE(lone->MakeScreenshot());
    EXPECT_TRUE(log.Contains("[CreateScreenshotForIcon] NoCamera: no camera on the object"));
}
