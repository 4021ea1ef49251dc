// The map elements' editor records and the door marker's states.

#include "game/map/game_map_elements.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

using namespace ProjectHalcyra;

class MapElements : public testsupport::EngineTest {};

TEST_F(MapElements, RecordsAddTheirKeysInOrderAndAbsentKeysReadAsDefaults) {
    auto* door = engine::GameObject::Create("Door")->AddComponent<GameMapElementDoor>();
    auto* extra = engine::GameObject::Create("Extra")->AddComponent<GameMapElementExtraObject>();
    engine::GameObject* labelGo = engine::GameObject::Create("Label");
    auto* label = labelGo->AddComponent<GameMapElementTextArea>();
    label->textComponent = engine::GameObject::Create("Text", labelGo->transform())->AddComponent<engine::ui::Text>();
    door->doorIdent = "hall_north";
    extra->ident = "quest";
    label->text = "MAP_HALL";
    label->textComponent->SetFontSize(16);

    auto params = std::make_shared<ParameterMap>();
    params->Add("Name", std::string("X"));
    // Each save takes the map, adds its own keys and returns it, so the three calls build one
    // record.
    params = door->SaveTavrelComponentData(params);
    params = extra->SaveTavrelComponentData(params);
    params = label->SaveTavrelComponentData(params);
    std::vector<std::string> keys;
    for (const auto& [k, v] : *params) keys.push_back(k);
    // Name comes first because it was added first; the map keeps the order of adding, not that of
    // the alphabet.
    EXPECT_EQ(keys, (std::vector<std::string>{"Name", "DoorIdent", "ObjIdent", "Text", "TextSize"}));

    // Loading an empty record must overwrite what the elements hold: hall_north, quest and
    // MAP_HALL turn into empty text, and the font size goes from 16 to 0.
    SaveDataNodeParameters empty("Element", std::make_shared<ParameterMap>());
    door->LoadTavrelComponentData(empty);
    extra->LoadTavrelComponentData(empty);
    label->LoadTavrelComponentData(empty);
    EXPECT_EQ(door->doorIdent, "");
    EXPECT_EQ(extra->ident, "");
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(label->textComponent->fontSize(), 0);
}

TEST_F(MapElements, ADoorMarkerTakesTheColourOfItsStateAndABrokenOneShowsItsCross) {
    engine::GameObject* go = engine::GameObject::Create("Door");
    auto* door = go->AddComponent<GameMapElementDoor>();
    door->image = engine::GameObject::Create("Image", go->transform())->AddComponent<engine::ui::Image>();
    door->crossGo = engine::GameObject::Create("Cross", go->transform());
    struct Case {
        int state;
        GameMapElementDoor::State want;
        // Filled from the door's own fields, so a changed default colour does not break the test.
        engine::Color colour;
        bool cross;
    };
    // One door goes through the cases in turn, so their order matters: the cross shown by 3 is
    // still there after 1 and goes at 0. The 7 keeps Locked because 2 came just before it.
    const Case cases[] = {
        {3, GameMapElementDoor::State::Broken, door->brokenDoorColor, true},
        {1, GameMapElementDoor::State::Opened, door->openedDoorColor, true},  // opening leaves the cross
        {0, GameMapElementDoor::State::Unknown, door->baseDoorColor, false},
        {2, GameMapElementDoor::State::Locked, door->lockedDoorColor, false},
        {7, GameMapElementDoor::State::Locked, door->lockedDoorColor, false},  // no such state: nothing changes
    };
    for (const Case& c : cases) {
        door->SetState(c.state);
        EXPECT_EQ(door->state, c.want) << c.state;
        EXPECT_EQ(door->image->color(), c.colour) << c.state;
        EXPECT_EQ(door->crossGo->activeSelf(), c.cross) << c.state;
    }
}

}  // namespace
