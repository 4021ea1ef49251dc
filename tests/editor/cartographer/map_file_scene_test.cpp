// The Cartographer's ".tvmap" files: what the writer puts down, key by key
// and byte by byte, and what the reader brings back.

#include <gtest/gtest.h>

#include <regex>

#include "foundation/savedata/save_data_engine.h"
#include "tests/editor/cartographer/cartographer_fixture.h"

namespace {

using namespace cartotest;
namespace fs = std::filesystem;

// Saves and loads through the windows as a user does, then checks both ends: the bytes on disk and
// the rooms in the scene. Some tests write their files by hand, to give the reader input that the
// writer would not produce.
class MapFileTest : public CartographerTest {
protected:
    std::string FileOf(const std::string& name) const { return Folder() + "/" + name + ".tvmap"; }
    std::string Written(const std::string& name) const { return tavreltest::ReadFile(FileOf(name)); }
    // Needs a map without a name. Once the map has one, ClickSave asks whether to overwrite its
    // file and does not ask for a name, which is why a later test clears mapName before calling
    // this.
    void SaveAs(const std::string& name) {
        m->ClickSave();
        save->saveWindow->transform()->Find("Window/NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>()->SetText(name);
        save->SaveWindowClickConfirm();
    }
    bool NameError() const { return save->saveWindow->transform()->Find("Window/NAME/Error")->gameObject()->activeSelf(); }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        // A test may write a file before anything was saved, so the folder may not exist yet.
        fs::create_directories(Folder());
        // Binary mode keeps each "\n" as one byte on every platform. The unnamed stream closes at
        // the end of the statement, so the file is complete before a test loads it.
        std::ofstream(FileOf(name), std::ios::binary) << bytes;
    }

    // Two rooms: room_0 moved to (-10, 25) with a wall turned by -90 and a
    // door; "hall" with a text label and an extra marker.
    void DrawTwoRooms() {
        m->locationNameInput->SetText("LOC_MANOR");
        m->ClickAddNewRoom();
        // The room is moved before its elements are placed. Their local positions are then set
        // outright, so the numbers in the file depend neither on this shift nor on the tile that
        // was clicked.
        Node("room_0")->transform()->SetLocalPosition({-10, 25, 0});
        engine::GameObject* wall = Place("Wall", {20, 0});
        wall->transform()->SetLocalPosition({40, -20, 0});
        // A negative angle on purpose: the writer has to bring -90 into the turn and put down 270.
        wall->transform()->SetLocalEulerAngles({0, 0, -90});
        SetPictureWidth(wall, 60);
        engine::GameObject* door = Place("Door", {0, 0});
        door->transform()->SetLocalPosition({0, 30, 0});
        door->GetComponent<ProjectHalcyra::GameMapElementDoor>()->doorIdent = "manor_front";
        m->ClickAddNewRoom();
        m->SelectRoom(m->RoomRow("room_1"));
        // Renamed through the window, so the file shows a room name that does not follow the
        // room_N pattern.
        m->ClickRenameRoom(m->RoomRow("room_1"));
        m->setRoomNameWindow->transform()->Find("Window/NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>()->SetText("hall");
        m->ConfirmRenameRoom();
        engine::GameObject* label = Place("TextLabel", {0, 0});
        // 15.5 has an exact float form, so the two decimals of the file can be compared without
        // rounding doubts.
        label->transform()->SetLocalPosition({-30, 15.5f, 0});
        auto* text = label->GetComponent<ProjectHalcyra::GameMapElementTextArea>();
        // The text is held by the map element, the font size by its text component; the file
        // record joins both in one element.
        text->text = "MAP_HALL";
        text->textComponent->SetFontSize(12);
        engine::GameObject* extra = Place("ExtraMarker", {0, 0});
        extra->transform()->SetLocalPosition({10, 10, 0});
        extra->GetComponent<ProjectHalcyra::GameMapElementExtraObject>()->ident = "quest";
    }
};

// Every byte is compared, so the result also depends on the fixture's clock, the order of rooms
// and elements and the number format. An intended change of the format needs a new golden file.
TEST_F(MapFileTest, TwoRoomsAreWrittenKeyByKeyAsTheGoldenFile) {
    DrawTwoRooms();
    SaveAs("manor");
    ASSERT_TRUE(fs::is_regular_file(FileOf("manor")));
    EXPECT_EQ(Written("manor"), tavreltest::ReadFile(YUVO_TEST_DATA_DIR "/cartographer/two_rooms.tvmap"));
    // The map name is kept without the file ending, while the label shows it with the ending.
    EXPECT_EQ(m->mapName, "manor");
    EXPECT_EQ(m->mapNameText->text(), "manor.tvmap");
    EXPECT_EQ(LastToast(), "The map was successfully saved");
}

// Names the single records, so that a failure points to the attribute that changed, where the
// golden file just differs somewhere.
TEST_F(MapFileTest, ElementRecordsCarryTheirKeysInOrder) {
    DrawTwoRooms();
    SaveAs("keys");
    const std::string file = Written("keys");
    EXPECT_NE(file.find("<Room Name=\"room_0\" Pos=\"(-10.00, 25.00)\">"), std::string::npos) << file;
    // The rotation of -90 appears as 270.00 and the width of 60 as the first number of the size.
    EXPECT_NE(file.find("<Element Name=\"Wall\" Pos=\"(40.00, -20.00)\" Rot=\"(0.00, 0.00, 270.00)\" Size=\"(60.00, 6.00)\" />"),
              std::string::npos)
        << file;
    // Positions and sizes are matched loosely here; the point is that the attribute of the
    // element's kind comes last, after the four shared ones.
    EXPECT_TRUE(std::regex_search(file, std::regex("<Element Name=\"Door\" Pos=\"[^\"]+\" Rot=\"[^\"]+\" Size=\"[^\"]+\" DoorIdent=\"manor_front\" />")))
        << file;
    // The pattern [^>]* cannot run past the end of the tag, so the attributes must all belong to
    // the same element.
    EXPECT_TRUE(std::regex_search(file, std::regex("<Element Name=\"TextLabel\" [^>]*Size=\"[^\"]+\" Text=\"MAP_HALL\" TextSize=\"12\" />")))
        << file;
    EXPECT_TRUE(std::regex_search(file, std::regex("<Element Name=\"ExtraMarker\" [^>]*Size=\"[^\"]+\" ObjIdent=\"quest\" />")))
        << file;
}

TEST_F(MapFileTest, LoadingBringsTheMapBackWithItsGridAndLocation) {
    DrawTwoRooms();
    // Not the default of 10, so that the value after loading can be told from a fallback.
    m->gridScale = 7;
    SaveAs("manor");
    const std::string first = Written("manor");
    m->ClickNewMap();
    Confirm();
    // Put back to 10 before loading; the 7 expected below can then come from nowhere but the file.
    m->gridScale = 10;
    ASSERT_TRUE(Names(nodes()).empty());

    ASSERT_TRUE(load->StartLoadFromFile("manor"));
    EXPECT_EQ(m->gridScale, 7);
    EXPECT_EQ(m->locationNameInput->text(), "LOC_MANOR");
    EXPECT_EQ(Names(nodes()), (std::vector<std::string>{"room_0", "hall"}));
    // Rows and room nodes are two lists that must keep the same names in the same order.
    EXPECT_EQ(Names(rows()), Names(nodes()));
    // Loading selects no room and leaves no tool active, unlike adding the first room by hand,
    // which does both.
    EXPECT_EQ(m->_activeRoomOnMap.get(), nullptr);
    EXPECT_EQ(m->currTool, Tool::None);
    EXPECT_EQ(m->mapNameText->text(), "manor.tvmap");
    EXPECT_EQ(save->fileCreator, " ");
    EXPECT_EQ(save->createDate, "03/07/2024 14:05:09");
    engine::Transform* doors = Group("room_0", ModuleCartographer::kDoorsGroup)->transform();
    ASSERT_EQ(doors->childCount(), 1);
    EXPECT_EQ(doors->GetChild(0)->gameObject()->GetComponent<ProjectHalcyra::GameMapElementDoor>()->doorIdent, "manor_front");
    auto* label = Group("hall", ModuleCartographer::kTextsGroup)->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(label->GetComponent<ProjectHalcyra::GameMapElementTextArea>()->textComponent->fontSize(), 12);
    EXPECT_EQ(label->GetComponent<ProjectHalcyra::GameMapElementTextArea>()->textComponent->text(), "MAP_HALL");

    // Saved again later by the map in work: the same bytes, creator and date kept.
    SetClock({2025, 1, 2, 3, 4, 5});
    // The clock now stands in 2025, so stamping the file anew would change its bytes. The map
    // already has a name, so saving asks a question, which Confirm answers.
    m->ClickSave();
    Confirm();
    EXPECT_EQ(Written("manor"), first);
}

TEST_F(MapFileTest, AGridScaleThatIsNotPositiveReadsTen) {
    // The tag is left open here; each case adds its own scale attribute, or none, before the tag
    // is closed.
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MAP>\n  <Technical Creator=\"a\" CreateDate=\"b\" LocationName=\"L\"";
    struct Case {
        const char* scale;
        int grid;
    };
    const Case cases[] = {{" GridScale=\"12\"", 12}, {" GridScale=\"0\"", 10}, {" GridScale=\"-5\"", 10},
                          {" GridScale=\"wide\"", 10}, {"", 10}};
    for (const Case& c : cases) {
        WriteFile("g", head + c.scale + " />\n</MAP>");
        // Neither an expected result nor the default, so a 10 after loading proves that the
        // fallback was really applied and the old value was not just left standing.
        m->gridScale = 3;
        ASSERT_TRUE(load->StartLoadFromFile("g")) << c.scale;
        EXPECT_EQ(m->gridScale, c.grid) << c.scale;
    }
}

// Unknown elements do not fail the load: they are left out with a log line each, and the rest of
// the room is built.
TEST_F(MapFileTest, AnElementNamingNoTemplateIsSkippedAndLogged) {
    WriteFile("odd",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MAP>\n"
              "  <Technical Creator=\"a\" CreateDate=\"b\" LocationName=\"\" GridScale=\"10\" />\n"
              "  <Room Name=\"r\" Pos=\"(0.00, 0.00)\">\n"
              "    <Element Name=\"Piano\" Pos=\"(0.00, 0.00)\" Rot=\"(0.00, 0.00, 0.00)\" Size=\"(1.00, 1.00)\" />\n"
              "    <Element Name=\"ELEMENTS/Wall\" Pos=\"(0.00, 0.00)\" Rot=\"(0.00, 0.00, 0.00)\" Size=\"(1.00, 1.00)\" />\n"
              "    <Element Name=\"Wall\" Pos=\"(5.00, 0.00)\" Rot=\"(0.00, 0.00, 90.00)\" Size=\"(30.00, 4.00)\" />\n"
              "  </Room>\n</MAP>");
    ASSERT_TRUE(load->StartLoadFromFile("odd"));
    // Three elements were listed and one is there. The name with a slash was refused like the
    // unknown one, so a path does not stand for the template at its end.
    EXPECT_EQ(Group("r", ModuleCartographer::kWallsGroup)->transform()->childCount(), 1);
    EXPECT_EQ(PictureSize(Group("r", ModuleCartographer::kWallsGroup)->transform()->GetChild(0)->gameObject()).x, 30);
    EXPECT_TRUE(log.ContainsPart("no element template \"Piano\""));
    EXPECT_TRUE(log.ContainsPart("no element template \"ELEMENTS/Wall\""));
}

TEST_F(MapFileTest, ADamagedFileIsReportedAndTheMapInWorkStays) {
    m->ClickAddNewRoom();
    // The header is valid and the fault comes later, in the room's position. The current map can
    // therefore be replaced only after the whole file has been read.
    WriteFile("bad",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MAP>\n"
              "  <Technical Creator=\"a\" CreateDate=\"b\" LocationName=\"\" GridScale=\"10\" />\n"
              "  <Room Name=\"r\" Pos=\"(zero, 0.00)\" />\n</MAP>");
    EXPECT_FALSE(load->StartLoadFromFile("bad"));
    EXPECT_FALSE(load->StartLoadFromFile("missing"));
    // Neither the damaged file nor the absent one may clear the room that was drawn before.
    EXPECT_EQ(Names(nodes()), (std::vector<std::string>{"room_0"}));
    EXPECT_EQ(LastToast(), "The map could not be loaded");
}

TEST_F(MapFileTest, ATakenOrUnsafeNameIsRefusedAndANewMapForgetsTheCreator) {
    m->ClickAddNewRoom();
    SaveAs("first");
    EXPECT_EQ(save->createDate, "03/07/2024 14:05:09");
    // Without a name, the next save opens the name window again and does not offer to overwrite
    // "first".
    m->mapName.clear();
    // The first name belongs to a file already on disk; the other two contain a path separator.
    for (const char* name : {"first", "../escape", "a/b"}) {
        SaveAs(name);
        EXPECT_TRUE(NameError()) << name;
        EXPECT_TRUE(save->saveWindow->activeSelf()) << name;
    }
    // Seen from the map folder, "../escape" would lead one level up, to this place.
    EXPECT_FALSE(fs::exists(ProjectsDir() + "/Atlas/escape.tvmap"));
    save->HideSaveWindow();
    m->ClickNewMap();
    Confirm();
    // Creator and date belong to the file that was saved; were they kept, the next new map would
    // be written with the old ones.
    EXPECT_EQ(save->fileCreator, "");
    EXPECT_EQ(save->createDate, "");
    EXPECT_EQ(m->mapNameText->text(), ModuleCartographer::kNewMapText);
}

// Just the file ending may be cut from a listed name. Cutting at the first dot would turn
// "a.b.tvmap" into "a", and the click would look for a file that is not there.
TEST_F(MapFileTest, TheLoadWindowListsNamesWithDotsAndLoadsThem) {
    m->ClickAddNewRoom();
    SaveAs("a.b");
    load->ShowLoadWindow();
    engine::Transform* list = load->loadFilesContent->transform();
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->GetChild(0)->gameObject()->name(), "a.b");
    // Loading takes two steps: a click on the row chooses the file, and the load button then reads
    // it.
    load->LoadWindowClickFile(list->GetChild(0)->gameObject());
    load->LoadWindowClickLoad();
    EXPECT_EQ(m->mapName, "a.b");
    EXPECT_EQ(Names(nodes()), (std::vector<std::string>{"room_0"}));
    EXPECT_FALSE(load->loadWindow->activeSelf());
}

}  // namespace
