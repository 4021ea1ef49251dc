// The Cartographer's image export with a display: the written PNG is the map
// area as shown, at its size on screen, in the chosen colours.

#include <gtest/gtest.h>

#include "engine/io/prefs.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_subtree_render.h"
#include "engine/ui/ui_system.h"
#include "tests/editor/cartographer/cartographer_fixture.h"

namespace {

using namespace cartotest;

// Adds a 1280 by 720 display to the shared fixture, since the test compares pixels of the written
// picture with positions measured on screen.
class MapExportGl : public CartographerTest {
protected:
    // The display must exist before the fixture is set up, and the UI follows it afterwards, so
    // that the rectangles measured later are in its pixels. If no display can be made, ASSERT_TRUE
    // leaves here and gtest skips the test body.
    void SetUp() override {
        ASSERT_TRUE(engine::RenderSystem::EnsureDisplay(true, 1280, 720));
        CartographerTest::SetUp();
        engine::ui::UISystem::Get().FollowDisplay();
    }
    // Reverse order of SetUp: the fixture goes while the display is still there, then the renderer
    // is shut down.
    void TearDown() override {
        CartographerTest::TearDown();
        engine::RenderSystem::Shutdown();
    }
    // Reads one pixel, which must lie inside the image. Rows follow each other without padding, so
    // in an RGB image 100 wide pixel (2, 2) starts at byte (2 * 100 + 2) * 3 = 606. Alpha is
    // filled in as 255, so comparisons rest on red, green and blue alone.
    static engine::Color32 At(const engine::Image& img, int x, int y) {
        const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * img.channels];
        return {p[0], p[1], p[2], 255};
    }
    // The map area pixel at the centre of an element's picture.
    std::pair<int, int> PixelOf(engine::GameObject* g) const {
        auto* area = dynamic_cast<engine::ui::RectTransform*>(m->ExportMapArea()->transform());
        engine::RectInt r = engine::ui::ScreenRectOf(*area);
        engine::Vector3 p = g->transform()->GetChild(0)->position();  // the picture
        // Both coordinates are cut to whole pixels before the area's corner is taken off: a
        // picture at x 412.7 in an area starting at 300 is column 112 of the export.
        return {static_cast<int>(p.x) - r.x, static_cast<int>(p.y) - r.y};
    }
};

TEST_F(MapExportGl, ARedExportWritesTheAreaAsRGBAndStoresTheColours) {
    m->ClickAddNewRoom();
    engine::GameObject* wall = Place("Wall", {0, 0});
    SetPictureWidth(wall, 80);
    m->ClickAddNewRoom();
    // Adding a second room leaves room_0 active, so room_1 has to be selected before its wall is
    // placed.
    m->SelectRoom(m->RoomRow("room_1"));
    engine::GameObject* hiddenWall = Place("Wall", {0, -100});
    SetPictureWidth(hiddenWall, 80);
    // Hidden before the window opens, because the copies take over the shown state of the rooms at
    // that moment.
    m->RoomRow("room_1")->transform()->Find("ToggleActive")->gameObject()->GetComponent<engine::ui::Toggle>()->SetIsOn(false);

    m->ShowExportMapToImageWindow();
    m->ExportMapSelectColorToChange("background");
    m->exportColorPicker->SetColor({1, 0, 0, 1});
    m->exportSettingsPanel->transform()->Find("FILE_NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>()->SetText("m1");
    Step();
    auto* area = dynamic_cast<engine::ui::RectTransform*>(m->ExportMapArea()->transform());
    const engine::RectInt rect = engine::ui::ScreenRectOf(*area);
    // Positions come from the copies, which are what the export shows, and are taken before the
    // export, because a successful one closes the window.
    engine::Transform* copyWall = m->exportMapRoomsContent->transform()->GetChild(0)->GetChild(ModuleCartographer::kWallsGroup)->GetChild(0);
    engine::Transform* copyHidden = m->exportMapRoomsContent->transform()->GetChild(1)->GetChild(ModuleCartographer::kWallsGroup)->GetChild(0);
    const auto [wx, wy] = PixelOf(copyWall->gameObject());
    const auto [hx, hy] = PixelOf(copyHidden->gameObject());
    m->MakeImageFromMap();
    Step(3);

    const std::string file = Folder() + "/Exported Images/m1.png";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(engine::ReadFileBytes(file, bytes, error)) << error;
    // A PNG starts with 8 signature bytes, 4 of length, 4 of type, 4 of width and 4 of height,
    // which puts the bit depth at byte 24 and the colour type at byte 25. The size check keeps
    // both reads in range.
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 8) << "8 bits per channel";
    EXPECT_EQ(bytes[25], 2) << "RGB without alpha";
    engine::Image img;
    ASSERT_TRUE(engine::DecodePNG(bytes.data(), bytes.size(), img, error)) << error;
    EXPECT_EQ(img.width, rect.width);
    EXPECT_EQ(img.height, rect.height);
    EXPECT_EQ(At(img, 2, 2), (engine::Color32{255, 0, 0, 255})) << "an empty pixel is the background";
    EXPECT_EQ(At(img, wx, wy), (engine::Color32{0, 0, 0, 255})) << "walls are black";
    EXPECT_EQ(At(img, hx, hy), (engine::Color32{255, 0, 0, 255})) << "a hidden room is absent";

    EXPECT_EQ(LastToast(), ModuleCartographer::kExportedToast);
    EXPECT_EQ(LastToastColor(), Tavrel::Notifications::greenColor);
    EXPECT_TRUE(log.Contains("[CARTOGRAPHER] The image was successfully exported!"));
    EXPECT_FALSE(m->exportMapWindow->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs::GetString("Cartographer_BackgroundColor"), "#FF0000");
    // The doors colour was not picked in this test; its default is stored along with the picked
    // background.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Cartographer_DoorsColor"), "#A0FFA9");

    // A second opening must read the stored colour back, not the white default.
    m->ShowExportMapToImageWindow();
    EXPECT_EQ(engine::text::FormatHtmlColor(m->ExportMapArea()->GetComponent<engine::ui::Graphic>()->color()), "#FF0000");
}

}  // namespace
