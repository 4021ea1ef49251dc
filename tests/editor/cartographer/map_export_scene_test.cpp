// The export window of the Cartographer without a display: the colours it
// opens with, the copies of the rooms it shows, and that nothing is stored
// or reported green before a picture is written.

#include <gtest/gtest.h>

#include "engine/io/prefs.h"
#include "engine/io/text_forms.h"
#include "tests/editor/cartographer/cartographer_fixture.h"

namespace {

using namespace cartotest;

// Reads the colours of the export window in three places: the previews of the settings panel, the
// background of the map area and the copied elements. The helpers return them as HTML text, the
// same form the preferences hold, so both can be compared directly.
class MapExportTest : public CartographerTest {
protected:
    std::string Preview(const std::string& part) const {
        auto* g = m->exportSettingsPanel->transform()->Find(part + "/ColorPreview")->gameObject()->GetComponent<engine::ui::Graphic>();
        return engine::text::FormatHtmlColor(g->color());
    }
    std::string Background() const {
        return engine::text::FormatHtmlColor(m->ExportMapArea()->GetComponent<engine::ui::Graphic>()->color());
    }
    // The order is fixed, and the expected lists in the tests follow it: background, floor, walls,
    // doors, texts.
    std::vector<std::string> Previews() const {
        return {Preview("BACKGROUND"), Preview("FLOOR"), Preview("WALLS"), Preview("DOORS"), Preview("TEXTS")};
    }
    engine::Transform* Copies() const { return m->exportMapRoomsContent->transform(); }
    // Walks from the room copy to its group, to the first element there and on to that element's
    // picture, which carries the colour. The group must therefore hold at least one element.
    std::string CopyColour(int room, int group) const {
        engine::Transform* e = Copies()->GetChild(room)->GetChild(group)->GetChild(0)->GetChild(0);
        return engine::text::FormatHtmlColor(e->gameObject()->GetComponent<engine::ui::Graphic>()->color());
    }
    // Reports the object's own flag, so a hidden parent does not make the answer false.
    bool Shown(const std::string& path) const { return m->transform()->Find(path)->gameObject()->activeSelf(); }
};

TEST_F(MapExportTest, TheFirstOpeningShowsTheDefaultColoursOverCopiesOfTheRooms) {
    m->ClickAddNewRoom();
    // One element in each of the four groups that have a colour, so that CopyColour finds
    // something in all of them.
    Place("FloorTile", {0, 0});
    Place("Wall", {20, 0});
    Place("Door", {40, 0});
    Place("TextLabel", {60, 40});
    m->ClickAddNewRoom();
    m->RoomRow("room_1")->transform()->Find("ToggleActive")->gameObject()->GetComponent<engine::ui::Toggle>()->SetIsOn(false);
    // Set before the window opens, because the file name field is filled from the map name at
    // opening.
    m->mapName = "cellar";
    // Opened by its shortcut, E with left control held, so the key handling is covered as well as
    // the window.
    Press(engine::KeyCode::E, engine::KeyCode::LeftControl);

    EXPECT_TRUE(m->exportMapWindow->activeSelf());
    EXPECT_EQ(m->currTool, Tool::None);
    EXPECT_FALSE(m->hotkeysWork);
    for (const char* part : {"EXTRA_TOOLBAR", "MAIN_TOOLBAR", "[EDITOR]"}) EXPECT_FALSE(Shown(part)) << part;
    EXPECT_EQ(Previews(), (std::vector<std::string>{"#FFFFFF", "#FFFFFF", "#000000", "#A0FFA9", "#000000"}));
    EXPECT_EQ(Background(), "#FFFFFF");
    EXPECT_EQ(m->exportSettingsPanel->transform()->Find("FILE_NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>()->text(),
              "cellar");
    ASSERT_EQ(Names(Copies()), (std::vector<std::string>{"room_0", "room_1"}));
    EXPECT_TRUE(Copies()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(Copies()->GetChild(1)->gameObject()->activeSelf()) << "a hidden room stays hidden";
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kFloorGroup), "#FFFFFF");
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kWallsGroup), "#000000");
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kDoorsGroup), "#A0FFA9");
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kTextsGroup), "#000000");
    // The rooms on the canvas keep their own colours.
    EXPECT_NE(engine::text::FormatHtmlColor(Group("room_0", ModuleCartographer::kWallsGroup)->transform()->GetChild(0)->GetChild(0)
                                                ->gameObject()->GetComponent<engine::ui::Graphic>()->color()),
              "#000000");

    // Closing has to undo what opening did: the three hidden parts come back and the keys work
    // again.
    m->HideExportMapToImageWindow();
    for (const char* part : {"EXTRA_TOOLBAR", "MAIN_TOOLBAR", "[EDITOR]"}) EXPECT_TRUE(Shown(part)) << part;
    EXPECT_TRUE(m->hotkeysWork);
}

// A stored colour is read at each opening, while a picked one lives in the open window and is lost
// when that closes without an export.
TEST_F(MapExportTest, PickedColoursPaintTheirPartsAndAreNotStoredWithoutAnExport) {
    m->ClickAddNewRoom();
    Place("Wall", {0, 0});
    // Stored before the opening, so the copied wall starts with this colour and not with the black
    // default.
    engine::PlayerPrefs::SetString("Cartographer_WallsColor", "#123456");
    m->ShowExportMapToImageWindow();
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kWallsGroup), "#123456");
    struct Case {
        const char* type;
        engine::Color c;
        const char* preview;
    };
    const Case cases[] = {{"background", {1, 0, 0, 1}, "BACKGROUND"}, {"walls", {0, 0, 1, 1}, "WALLS"}};
    for (const Case& c : cases) {
        // The part is chosen first, since the picker's colour goes to whichever part was chosen
        // last.
        m->ExportMapSelectColorToChange(c.type);
        EXPECT_TRUE(m->exportColorPicker->gameObject()->activeSelf());
        m->exportColorPicker->SetColor(c.c);
        EXPECT_EQ(Preview(c.preview), engine::text::FormatHtmlColor(c.c));
    }
    EXPECT_EQ(Background(), "#FF0000");
    EXPECT_EQ(CopyColour(0, ModuleCartographer::kWallsGroup), "#0000FF");
    // No part has this name, so the green set next must not reach the background, which was
    // coloured earlier and has to stay red.
    m->ExportMapSelectColorToChange("ceiling");
    m->ExportMapChangeSelectedColor({0, 1, 0, 1});
    EXPECT_EQ(Background(), "#FF0000");

    m->HideExportMapToImageWindow();
    EXPECT_FALSE(m->exportColorPicker->gameObject()->activeSelf());
    m->ShowExportMapToImageWindow();
    // The picked red and blue are gone: the background is white again and the walls show #123456,
    // the one colour that was stored.
    EXPECT_EQ(Previews(), (std::vector<std::string>{"#FFFFFF", "#FFFFFF", "#123456", "#A0FFA9", "#000000"}));
    // The fallback "none" comes back because the key was never written; opening the window twice
    // does not store the defaults either.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Cartographer_BackgroundColor", "none"), "none");
}

// Covers the two ways an export can end without a picture: an empty name stops it silently, while
// a refused name or a failed drawing gives a red toast.
TEST_F(MapExportTest, AnExportThatWritesNothingIsReportedRed) {
    m->ClickAddNewRoom();
    m->ShowExportMapToImageWindow();
    auto* name = m->exportSettingsPanel->transform()->Find("FILE_NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>();
    name->SetText("");
    m->MakeImageFromMap();
    Step(2);
    EXPECT_EQ(LastToast(), "") << "an empty name does nothing";
    // The window stays open after a failure, so the second name can be typed into the same field
    // without opening it again.
    for (const char* bad : {"../up", "m1"}) {  // without a display nothing can be drawn either
        name->SetText(bad);
        m->MakeImageFromMap();
        Step(2);
        EXPECT_EQ(LastToast(), ModuleCartographer::kExportFailedToast) << bad;
        EXPECT_EQ(LastToastColor(), Tavrel::Notifications::redColor);
        EXPECT_TRUE(m->exportMapWindow->activeSelf());
    }
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/Exported Images/m1.png"));
    // Colours are stored after a successful export, so a failed one must leave the preferences as
    // they were.
    EXPECT_EQ(engine::PlayerPrefs::GetString("Cartographer_BackgroundColor", "none"), "none");
}

}  // namespace
