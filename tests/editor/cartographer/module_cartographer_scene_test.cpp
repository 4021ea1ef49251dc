// The Cartographer's rooms, tools, brush, tiles and inspector in the editor
// scene, driven as its buttons and keys drive it.

#include <gtest/gtest.h>

#include "tests/editor/cartographer/cartographer_fixture.h"

namespace {

using namespace cartotest;
using engine::KeyCode;

// Covers the naming of rooms and what the first room switches on: it becomes the active one, the
// selector tool is chosen and both panels go to full opacity. The later rooms do not take the
// selection over.
TEST_F(CartographerTest, NewRoomsTakeTheFirstFreeNumberAndTheFirstIsSelected) {
    for (int i = 0; i < 3; ++i) m->ClickAddNewRoom();
    EXPECT_EQ(Names(rows()), (std::vector<std::string>{"room_0", "room_1", "room_2"}));
    EXPECT_EQ(Names(nodes()), Names(rows()));
    EXPECT_EQ(m->_activeRoomOnMap.get(), Node("room_0"));
    EXPECT_EQ(m->currTool, Tool::Selector);
    EXPECT_FLOAT_EQ(m->brushesPanel->alpha(), 1);
    EXPECT_FLOAT_EQ(m->roomController->alpha(), 1);
    // The room node: the five groups, then the anchor marker last.
    EXPECT_EQ(Names(Node("room_1")->transform()),
              (std::vector<std::string>{"FLOOR", "WALLS", "DOORS", "EXTRA", "TEXTS", "_scene_anchor_marker_"}));

    m->ResetModuleToDefault();
    EXPECT_TRUE(Names(rows()).empty());
    // With room_2 and room_3 present the next name is room_4, although 0 and 1 are unused. This
    // fits a count that starts at the number of rooms, here 2, and steps over taken names.
    m->AddNewRoom("room_2");
    m->AddNewRoom("room_3");
    m->ClickAddNewRoom();
    EXPECT_EQ(Names(rows()), (std::vector<std::string>{"room_2", "room_3", "room_4"}));
}

TEST_F(CartographerTest, TheAnchorToolWithoutARoomToastsRedAndKeepsTheTool) {
    // A tool other than None is chosen first, so that keeping the tool can be told from resetting
    // it.
    m->SwitchActiveTool("Eraser");
    m->SwitchActiveTool("Anchor");
    EXPECT_EQ(m->currTool, Tool::Eraser);
    EXPECT_EQ(LastToast(), ModuleCartographer::kChooseRoomToast);
    EXPECT_EQ(LastToastColor(), Tavrel::Notifications::redColor);
    // A brush needs a room as well: without one, its button neither changes the tool nor starts
    // the brush.
    BrushButton("Wall")->Click();
    EXPECT_EQ(m->currTool, Tool::Eraser);
    EXPECT_FALSE(m->brush->work);
}

// Without shift the active room moves alone; with left shift all rooms move, the active one among
// them.
TEST_F(CartographerTest, MovingARoomStepsByTheGridAndLeftShiftMovesTheWholeMapOnce) {
    m->ClickAddNewRoom();
    m->ClickAddNewRoom();
    // The second room gets its own offset, so that a move by a step can be told from being set to
    // the same place.
    Node("room_1")->transform()->SetLocalPosition({40, 20, 0});
    m->MoveRoomOnWorkspace("up");
    EXPECT_EQ(Node("room_0")->transform()->localPosition(), engine::Vector3(0, 10, 0));
    Hold(KeyCode::LeftShift, true);
    m->MoveRoomOnWorkspace("left");
    Hold(KeyCode::LeftShift, false);
    // The active room goes from 0 to -10. Were it moved once by itself and once more with the map,
    // it would stand at -20.
    EXPECT_EQ(Node("room_0")->transform()->localPosition(), engine::Vector3(-10, 10, 0));
    EXPECT_EQ(Node("room_1")->transform()->localPosition(), engine::Vector3(30, 20, 0));
    // An unknown direction must leave the room where it is.
    m->MoveRoomOnWorkspace("sideways");
    EXPECT_EQ(Node("room_0")->transform()->localPosition(), engine::Vector3(-10, 10, 0));
}

// The anchor is the room node's own position. Moving the node carries its children along, so their
// local positions have to be shifted back by the same amount.
TEST_F(CartographerTest, ReanchoringARoomLeavesEveryElementWhereItWas) {
    m->ClickAddNewRoom();
    std::vector<engine::GameObject*> placed = {Place("FloorTile", {40, 40}), Place("Wall", {-60, 20}),
                                               Place("Door", {0, -80})};
    std::vector<engine::Vector3> before;
    // World positions are kept, since the local ones are expected to change.
    for (auto* e : placed) before.push_back(e->transform()->position());
    m->SwitchActiveTool("Anchor");
    ASSERT_EQ(m->currTool, Tool::Anchor);
    EXPECT_TRUE(m->IsScenesAnchorVisible());
    Carto::GridTile* tile = TileAt({100, -60});
    tile->Click();
    // Compared with the tile's own position and not with the point asked for, because a tile need
    // not lie exactly on that point.
    EXPECT_NEAR(Node("room_0")->transform()->position().x, tile->transform()->position().x, 1e-3);
    EXPECT_NEAR(Node("room_0")->transform()->position().y, tile->transform()->position().y, 1e-3);
    for (size_t i = 0; i < placed.size(); ++i) {
        engine::Vector3 now = placed[i]->transform()->position();
        EXPECT_NEAR(now.x, before[i].x, 1e-3);
        EXPECT_NEAR(now.y, before[i].y, 1e-3);
    }
}

TEST_F(CartographerTest, ThreeSpacePressesBeforeAClickPlaceTheElementTurnedBy270) {
    m->ClickAddNewRoom();
    BrushButton("Wall")->Click();
    EXPECT_EQ(m->currTool, Tool::Brush);
    EXPECT_TRUE(m->workspaceButtonsContent->activeSelf());
    // Each press adds a quarter turn: 90, 180, 270. Three presses also show the direction, since
    // turning the other way would end at 90.
    for (int i = 0; i < 3; ++i) Press(KeyCode::Space);
    TileAt({20, 20})->Click();
    // The click puts the wall into the group of its kind in the active room, and just once.
    engine::Transform* walls = Group("room_0", ModuleCartographer::kWallsGroup)->transform();
    ASSERT_EQ(walls->childCount(), 1);
    engine::GameObject* wall = walls->GetChild(0)->gameObject();
    EXPECT_EQ(wall->name(), "Wall");
    EXPECT_NEAR(Carto::NormalisedAngles(wall->transform()->localEulerAngles()).z, 270, 0.01);
    // Choosing another brush moves the mark and replaces the preview.
    BrushButton("Door")->Click();
    EXPECT_FALSE(BrushButton("Wall")->transform()->Find("active")->gameObject()->activeSelf());
    EXPECT_TRUE(BrushButton("Door")->transform()->Find("active")->gameObject()->activeSelf());
    EXPECT_EQ(m->brush->Preview()->name(), "Door");
    // Escape leaves the brush for the selector, stops the brush and hides its preview.
    Press(KeyCode::Escape);
    EXPECT_EQ(m->currTool, Tool::Selector);
    EXPECT_FALSE(m->brush->work);
    EXPECT_FALSE(m->brush->gameObject()->activeSelf());
}

// Every element has the transform section; those with a game component of their own show one more
// section for it.
TEST_F(CartographerTest, TheInspectorShowsTheSectionsOfTheElementsComponents) {
    m->ClickAddNewRoom();
    struct Case {
        const char* kind;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        {"FloorTile", {"Transform"}},
        {"Wall", {"Transform"}},
        {"Door", {"Transform", "Door"}},
        {"ExtraMarker", {"Transform", "ExtraObject"}},
        {"TextLabel", {"Transform", "TextArea"}},
    };
    float x = -200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // x grows before it is used, so the elements stand at -140, -80, -20, 40 and 100 and do
        // not cover each other.
        engine::GameObject* e = Place(c.kind, {x += 60, 0});
        // The tool is changed before the element is selected, because a change of tool can drop
        // the selection.
        m->SwitchActiveTool("Selector");
        m->SelectElement(e->GetComponent<Carto::MapElement>());
        EXPECT_EQ(ShownSections(), c.sections);
        EXPECT_TRUE(m->inspector->enabled);
        EXPECT_EQ(m->inspector->transform()->Find("Header/_objectName")->gameObject()->GetComponent<engine::ui::Text>()->text(),
                  c.kind);
    }
    // Without a selection the inspector is switched off.
    m->ClearSelectionElement();
    EXPECT_FALSE(m->inspector->enabled);
}

TEST_F(CartographerTest, KeypadKeysMoveTheSelectionByTheGridOrHalfItWithLeftControl) {
    m->ClickAddNewRoom();
    engine::GameObject* e = Place("Wall", {0, 0});
    m->SwitchActiveTool("Selector");
    m->SelectElement(e->GetComponent<Carto::MapElement>());
    struct Case {
        int grid;
        bool ctrl;
        KeyCode key;
        engine::Vector3 move;
    };
    // Half a grid is a whole-number division: with a grid of 7 and left control held, the step is
    // 7 / 2 = 3 and not 3.5.
    const Case cases[] = {
        {10, false, KeyCode::Keypad8, {0, 10, 0}}, {10, true, KeyCode::Keypad8, {0, 5, 0}},
        {7, true, KeyCode::Keypad2, {0, -3, 0}},   {7, false, KeyCode::Keypad4, {-7, 0, 0}},
        {10, false, KeyCode::Keypad6, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        // The grid changes between the cases while the element stays selected, so the step must be
        // worked out at each key press.
        m->gridScale = c.grid;
        engine::Vector3 before = e->transform()->localPosition();
        Press(c.key, c.ctrl ? KeyCode::LeftControl : KeyCode::None);
        // The moves add up over the cases, so each is measured from the position just before its
        // key.
        EXPECT_EQ(e->transform()->localPosition() - before, c.move) << "grid " << c.grid << " ctrl " << c.ctrl;
    }
    // Keypad 5 turns right; the file's angle stays within [0, 360).
    Press(KeyCode::Keypad5);
    EXPECT_NEAR(Carto::NormalisedAngles(e->transform()->localEulerAngles()).z, 90, 0.01);
    // While the pointer rests on a section the keys are off.
    engine::ui::PointerEventData pointer(engine::ui::EventSystem::current());
    // The pointer events are called by hand. Entering turns the keys off and leaving turns them on
    // again, so the two calls must stay paired.
    Section<Carto::InspectorTransform>("Transform")->OnPointerEnter(pointer);
    engine::Vector3 before = e->transform()->localPosition();
    Press(KeyCode::Keypad8);
    EXPECT_EQ(e->transform()->localPosition(), before);
    Section<Carto::InspectorTransform>("Transform")->OnPointerExit(pointer);
    EXPECT_TRUE(m->hotkeysWork);
}

// Values at a bound stay there, and values one step away may reach it, so both bounds of the font
// size and the lower one of the width are inclusive.
TEST_F(CartographerTest, WidthAndFontSizeStayWithinTheirBounds) {
    m->ClickAddNewRoom();
    m->gridScale = 10;
    engine::GameObject* wall = Place("Wall", {0, 0});
    m->SwitchActiveTool("Selector");
    m->SelectElement(wall->GetComponent<Carto::MapElement>());
    struct WidthCase {
        float from;
        KeyCode key;
        float to;
    };
    // The step is the grid, 10, which is also the smallest width: 20 goes down to 10, and 10 stays
    // as it is.
    for (const WidthCase& c : {WidthCase{10, KeyCode::KeypadMinus, 10}, WidthCase{20, KeyCode::KeypadMinus, 10},
                               WidthCase{20, KeyCode::KeypadPlus, 30}}) {
        SetPictureWidth(wall, c.from);
        Press(c.key);
        EXPECT_EQ(PictureSize(wall).x, c.to) << "from " << c.from;
    }
    // A door cannot be widened: the width buttons are covered.
    engine::GameObject* door = Place("Door", {40, 0});
    m->SwitchActiveTool("Selector");
    m->SelectElement(door->GetComponent<Carto::MapElement>());
    // The door's width is read and not written as a number, so the test does not depend on the
    // size of its template.
    const float doorWidth = PictureSize(door).x;
    Press(KeyCode::KeypadPlus);
    EXPECT_EQ(PictureSize(door).x, doorWidth);
    EXPECT_TRUE(Section<Carto::InspectorTransform>("Transform")->transform()->Find("Scale/STOP")->gameObject()->activeSelf());

    engine::GameObject* label = Place("TextLabel", {80, 0});
    m->SwitchActiveTool("Selector");
    m->SelectElement(label->GetComponent<Carto::MapElement>());
    auto* text = label->GetComponent<ProjectHalcyra::GameMapElementTextArea>()->textComponent.get();
    struct SizeCase {
        int from;
        KeyCode key;
        int to;
    };
    // The font size moves by one and stays between 10 and 18.
    for (const SizeCase& c : {SizeCase{18, KeyCode::KeypadPlus, 18}, SizeCase{10, KeyCode::KeypadMinus, 10},
                              SizeCase{14, KeyCode::KeypadPlus, 15}}) {
        text->SetFontSize(c.from);
        Press(c.key);
        EXPECT_EQ(text->fontSize(), c.to) << "from " << c.from;
    }
    // The inspector's label must follow the key presses. It shows the result of the last case
    // above, 14 plus 1, so that case has to stay last.
    EXPECT_EQ(Section<Carto::InspectorTextArea>("TextArea")->transform()->Find("Size/_value")->gameObject()
                  ->GetComponent<engine::ui::Text>()->text(),
              "15");
}

TEST_F(CartographerTest, SectionFieldsEditTheGameComponents) {
    m->ClickAddNewRoom();
    m->ClickAddNewRoom();
    engine::GameObject* door = Place("Door", {0, 0});
    m->SwitchActiveTool("Selector");
    m->SelectElement(door->GetComponent<Carto::MapElement>());
    auto* field = Section<Carto::InspectorDoor>("Door")->inputIdent.get();
    field->SetText("hall_north");
    // Setting the text does not count as finishing the edit here; the event is raised by hand with
    // the same text, and the door then takes the name.
    field->onEndEdit.Invoke(engine::Value(std::string("hall_north")));
    EXPECT_EQ(door->GetComponent<ProjectHalcyra::GameMapElementDoor>()->doorIdent, "hall_north");

    // Moving it to room_1 keeps it where it is on screen.
    const engine::Vector3 world = door->transform()->position();
    // With room_1 moved, the door can keep its place on screen only if its local position changes:
    // (0, 0) in room_0 becomes (-50, 30) in room_1.
    Node("room_1")->transform()->SetLocalPosition({50, -30, 0});
    auto* transformSection = Section<Carto::InspectorTransform>("Transform");
    // The section is refreshed before the dropdown is used; index 1 stands for room_1, the second
    // room.
    transformSection->UpdateComponent();
    transformSection->dropdownRoom->SetValue(1);
    // The new parent is the doors group of the other room, so the element keeps its kind of group
    // and does not hang directly under the room.
    EXPECT_EQ(door->transform()->parent(), Group("room_1", ModuleCartographer::kDoorsGroup)->transform());
    EXPECT_NEAR(door->transform()->position().x, world.x, 1e-3);
    EXPECT_NEAR(door->transform()->position().y, world.y, 1e-3);
}

TEST_F(CartographerTest, RenamingRefusesATakenNameAndClosingTurnsTheHotkeysBackOn) {
    m->ClickAddNewRoom();
    m->ClickAddNewRoom();
    engine::GameObject* window = m->setRoomNameWindow.get();
    auto* input = window->transform()->Find("Window/NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>();
    auto error = [&] { return window->transform()->Find("Window/NAME/Error")->gameObject()->activeSelf(); };
    m->ClickRenameRoom(m->RoomRow("room_1"));
    // The keys are off while the window is open and must come back however it closes, by
    // confirming or by cancelling.
    EXPECT_FALSE(m->hotkeysWork);
    // This is the room's own present name, and it still counts as taken: the check makes no
    // exception for the room being renamed.
    input->SetText("room_1");
    m->ConfirmRenameRoom();
    EXPECT_TRUE(error());
    EXPECT_TRUE(window->activeSelf());
    // The window stayed open after the refusal, so a second try goes through the same field.
    input->SetText("kitchen");
    m->ConfirmRenameRoom();
    EXPECT_EQ(Names(rows()), (std::vector<std::string>{"room_0", "kitchen"}));
    EXPECT_EQ(Names(nodes()), Names(rows()));
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(m->hotkeysWork);

    m->ClickRenameRoom(m->RoomRow("room_0"));
    // Cancel is pressed through its button, so the button's link to the closing code is covered
    // too.
    window->transform()->Find("Window/CancelButton")->gameObject()->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(m->hotkeysWork);
    EXPECT_EQ(Names(rows()), (std::vector<std::string>{"room_0", "kitchen"}));
}

TEST_F(CartographerTest, RemovingARoomAsksFirstAndOnlyTheActiveOneResetsTheTool) {
    m->ClickAddNewRoom();
    m->ClickAddNewRoom();
    // The click removes nothing by itself; it opens the question, and the room goes when that is
    // confirmed.
    m->ClickRemoveRoom(m->RoomRow("room_1"));
    EXPECT_EQ(hub->confirmPanel->text->text(), "Are you sure you want to delete the [room_1] room?");
    Confirm();
    EXPECT_EQ(Names(rows()), (std::vector<std::string>{"room_0"}));
    // room_1 was not the active room, so the tool and the active room must be left alone.
    EXPECT_EQ(m->currTool, Tool::Selector);
    EXPECT_EQ(m->_activeRoomOnMap.get(), Node("room_0"));
    // Called directly, without the question. This room is the active one, so the tool falls back
    // to None and the brush panel is dimmed to half opacity.
    m->ConfirmRemoveRoom("room_0");
    EXPECT_TRUE(Names(nodes()).empty());
    EXPECT_EQ(m->currTool, Tool::None);
    EXPECT_EQ(m->_activeRoomOnMap.get(), nullptr);
    EXPECT_FLOAT_EQ(m->brushesPanel->alpha(), 0.5f);
}

TEST_F(CartographerTest, ArrowKeysShiftTheTileLayerOnlyInTheAnchorAndBrushTools) {
    m->ClickAddNewRoom();
    engine::Transform* layer = m->workspaceButtonsContent->transform();
    const engine::Vector3 start = layer->localPosition();
    // The first room has switched to the selector, in which the arrow keys must not move the tile
    // layer.
    Press(KeyCode::UpArrow);
    EXPECT_EQ(layer->localPosition(), start);
    m->SwitchActiveTool("Anchor");
    Press(KeyCode::UpArrow);
    Press(KeyCode::LeftArrow);
    // Each arrow moves the layer by one grid step of 10: up adds to y, left takes from x.
    EXPECT_EQ(layer->localPosition() - start, engine::Vector3(-10, 10, 0));
    // Escape ends the brush tool but not the anchor tool.
    Press(KeyCode::Escape);
    EXPECT_EQ(m->currTool, Tool::Anchor);
}

TEST_F(CartographerTest, TheEraserRemovesAnElementAndTheSelectedOneKeepsItsOutline) {
    m->ClickAddNewRoom();
    engine::GameObject* wall = Place("Wall", {0, 0});
    auto* e = wall->GetComponent<Carto::MapElement>();
    // The outline sits on the element's picture and not on the element itself.
    auto* outline = e->Picture()->GetComponent<engine::ui::Outline>();
    m->SwitchActiveTool("Selector");
    engine::ui::PointerEventData pointer(engine::ui::EventSystem::current());
    e->OnPointerClick(pointer);
    EXPECT_EQ(m->_selectedMapElement.get(), e);
    e->OnPointerEnter(pointer);
    // Leaving would normally clear the hover outline. On a selected element it has to stay, and in
    // the selection colour, or the selection could no longer be seen.
    e->OnPointerExit(pointer);
    EXPECT_TRUE(outline->enabled());
    EXPECT_EQ(outline->effectColor(), e->selectedColor);
    // Switching to the eraser drops the selection, so no reference to the element is held when the
    // next click removes it.
    m->SwitchActiveTool("Eraser");
    EXPECT_EQ(m->_selectedMapElement.get(), nullptr);
    e->OnPointerClick(pointer);
    // The group is counted after a step, so that a removal completed during the frame is seen.
    Step();
    EXPECT_EQ(Group("room_0", ModuleCartographer::kWallsGroup)->transform()->childCount(), 0);
}

}  // namespace

namespace {

using namespace cartotest;

// The four sections share one base type, so the same call and the same checks serve them all.
TEST_F(CartographerTest, EverySectionsContextMenuShowsItsTitleAndNoActions) {
    auto* menu = m->inspector->Menu();
    ASSERT_TRUE(menu);
    for (const char* name : {"Transform", "Door", "ExtraObject", "TextArea"}) {
        SCOPED_TRACE(name);
        auto* section = Section<Carto::EditorInspectorComponent>(name);
        section->ShowContextMenu();
        auto open = menu->OpenMenus();
        // The loop closes no menu itself, so a count of one in the later rounds also shows that
        // opening a menu replaces the one before.
        ASSERT_EQ(open.size(), 1u);
        const auto& items = *open[0]->content->items;
        // Checked with an assertion that ends the test, since both items are read by index below.
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].itemAction, VRAX::UI::ContenxtMenuItem::Action::Title);
        // The title is compared with the section's own heading, so it stays right when a heading
        // is reworded.
        EXPECT_EQ(items[0].itemName,
                  section->transform()->Find("HeadPanel/Name")->gameObject()->GetComponent<engine::ui::Text>()->text());
        EXPECT_TRUE(items[0].showBottomSeparator);
        // A menu without actions still gets this one line, which cannot be clicked, so it does not
        // open with a title alone.
        EXPECT_EQ(items[1].itemName, "No Available Actions");
        EXPECT_FALSE(items[1].interactable);
        EXPECT_FLOAT_EQ(open[0]->content->width, 200);
    }
}

}  // namespace
