/*
 * Builds a small map drawing out of game objects and checks how a room paints its floor, finds
 * door and extra markers and switches its blinkers, and how a map gets its location name and loads
 * from scene data. MapRoom creates one hall with "FLOOR", "DOORS" and "EXTRA" parts, and the tests
 * call GameMapScene methods that search this tree. The test components are reached through
 * registered names or through interfaces. Child order matters, because a tile's first child is its
 * face and the first fitting door wins.
 */
#include "foundation/mapdoc/game_map.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/scene.h"
#include "tests/foundation/localization/localizator_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;
using State = GameMapScene::SceneState;
using engine::Color;

namespace maptest {

// Stand-ins for the widgets and game elements of a map drawing.
class TestImage : public engine::Behaviour {
    YUVO_COMPONENT(TestImage, engine::Behaviour)
public:
    // Equal to kStart, so a face that was not painted can be recognised.
    Color color{0.1f, 0.2f, 0.3f, 1};
};

// Blinkers are known by their type's name.
class PingPongColor : public engine::Behaviour {
    YUVO_COMPONENT(PingPongColor, engine::Behaviour)
};

// A blinker under another type name, so the search by name has to accept derived types as well.
class FastPingPongColor : public PingPongColor {
    YUVO_COMPONENT(FastPingPongColor, PingPongColor)
};

// The search returns the interface, so a component of another type can serve as a door marker if
// it implements it.
class TestDoor : public engine::Behaviour, public IGameMapDoorMarker {
    YUVO_COMPONENT(TestDoor, engine::Behaviour)
public:
    std::string doorIdent;
    std::string GetDoorIdent() const override { return doorIdent; }
};

class TestExtra : public engine::Behaviour, public IGameMapExtraMarker {
    YUVO_COMPONENT(TestExtra, engine::Behaviour)
public:
    std::string ident;
    std::string GetExtraIdent() const override { return ident; }
};

// The three colours differ from each other and from kStart, so painting with the wrong state's
// colour is noticed.
class TestMapWindow : public engine::Behaviour, public IGameMapFloorColors {
    YUVO_COMPONENT(TestMapWindow, engine::Behaviour)
public:
    Color GetBaseFloorColor() const override { return {0.2f, 0.2f, 0.2f, 1}; }
    Color GetSearchFloorColor() const override { return {0.8f, 0.6f, 0, 1}; }
    Color GetCompleteFloorColor() const override { return {0, 0.7f, 0, 1}; }
};

}  // namespace maptest

using namespace maptest;

namespace {

constexpr Color kStart{0.1f, 0.2f, 0.3f, 1};

// Creation order becomes child order, on which the first-child and first-match checks below
// depend.
engine::GameObject* Child(const char* name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent->transform());
}

// Map / Hall:
//   FLOOR: Tile0/Face0 (+ Extra0), Tile1/Face1, Tile2 (no face)
//   DOORS: D1 "hall_kitchen", Group/D2 "hall_cellar", D3 "hall_attic" (hidden),
//          Hidden (hidden)/D4 "hall_roof", D5 "hall_cellar", D6 "hall_pantry"
//          (hidden) then D7 "hall_pantry"
//   EXTRA: quest (hidden), storage, Box/deep "deep"
class MapRoom : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* windowObj = engine::GameObject::Create("GameMap");
        // The floor colours have to be found on this component even though its object is switched
        // off next.
        window = windowObj->AddComponent<TestMapWindow>();
        windowObj->SetActive(false);  // the map page is closed
        mapObj = engine::GameObject::Create("house");
        map = mapObj->AddComponent<GameMap>();
        hallObj = Child("Hall", mapObj);
        engine::GameObject* floor = Child("FLOOR", hallObj);
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* face = Child("Face", Child("Tile", floor));
            faces.push_back(face->AddComponent<TestImage>());
            // One tile gets the base type and the other the derived one; both are kept as base
            // pointers.
            blinkers.push_back(i == 0 ? face->AddComponent<PingPongColor>() : face->AddComponent<FastPingPongColor>());
        }
        // Climbs from the face to its tile and adds a second child there, whose image and blinker
        // must stay untouched.
        engine::GameObject* second = Child("Second", faces[0]->gameObject()->transform()->parent()->gameObject());
        secondImage = second->AddComponent<TestImage>();
        secondBlinker = second->AddComponent<PingPongColor>();
        Child("Tile", floor);  // a tile without a face
        engine::GameObject* doors = Child("DOORS", hallObj);
        d1 = Door("D1", doors, "hall_kitchen");
        d2 = Door("D2", Child("Group", doors), "hall_cellar");
        Door("D3", doors, "hall_attic")->gameObject()->SetActive(false);
        engine::GameObject* hidden = Child("Hidden", doors);
        Door("D4", hidden, "hall_roof");
        // D4 keeps its own active flag and is hidden only through this parent.
        hidden->SetActive(false);
        Door("D5", doors, "hall_cellar");
        Door("D6", doors, "hall_pantry")->gameObject()->SetActive(false);
        d7 = Door("D7", doors, "hall_pantry");
        engine::GameObject* extra = Child("EXTRA", hallObj);
        quest = Extra("quest", extra);
        quest->SetActive(false);
        storage = Extra("storage", extra);
        Extra("deep", Child("Box", extra));

        GameMapScene hall;
        hall.sceneName = "Hall";
        hall.sceneTransform = hallObj->transform();
        // The list stores a copy of the record, so tests have to change the room through hall().
        map->mapScenes = {hall};
        // Drops messages from the setup, so that a test can demand an empty log.
        log.Clear();
    }
    static TestDoor* Door(const char* name, engine::GameObject* parent, const char* ident) {
        auto* d = Child(name, parent)->AddComponent<TestDoor>();
        d->doorIdent = ident;
        return d;
    }
    // The object's name and its marker's ident start out equal; a test later changes the idents to
    // tell the two apart.
    static engine::GameObject* Extra(const char* ident, engine::GameObject* parent) {
        engine::GameObject* go = Child(ident, parent);
        go->AddComponent<TestExtra>()->ident = ident;
        return go;
    }
    // Returns a reference into the list, so a state set through it is stored in the map itself.
    GameMapScene& hall() { return map->mapScenes[0]; }

    TestMapWindow* window = nullptr;
    engine::GameObject* mapObj = nullptr;
    GameMap* map = nullptr;
    engine::GameObject* hallObj = nullptr;
    std::vector<TestImage*> faces;
    std::vector<PingPongColor*> blinkers;
    TestImage* secondImage = nullptr;
    PingPongColor* secondBlinker = nullptr;
    TestDoor* d1 = nullptr;
    TestDoor* d2 = nullptr;
    TestDoor* d7 = nullptr;
    engine::GameObject* quest = nullptr;
    engine::GameObject* storage = nullptr;
};

// The rows run in sequence on one room. The row with 3 keeps NotCompleteSearch because the row
// before stored it, yet the floor is painted transparent, so after an invalid value the colour no
// longer matches the stored state.
TEST_F(MapRoom, SetStatePaintsTheFaceOfEveryTileWithTheStatesColourAndStoresIt) {
    struct Case {
        int state;
        Color colour;
        State stored;
    } cases[] = {
        {2, window->GetCompleteFloorColor(), State::CompleteSearch},
        {1, window->GetSearchFloorColor(), State::NotCompleteSearch},
        {0, window->GetBaseFloorColor(), State::Unknown},
        {1, window->GetSearchFloorColor(), State::NotCompleteSearch},
        {3, Color::clear(), State::NotCompleteSearch},  // not a state: transparent, the state stays
        {-1, Color::clear(), State::NotCompleteSearch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        hall().SetState(static_cast<State>(c.state));
        EXPECT_EQ(hall().sceneState, c.stored);
        for (TestImage* face : faces) EXPECT_EQ(face->color, c.colour);
        EXPECT_EQ(secondImage->color, kStart);  // only a tile's first child is its face
    }
    // Invalid states leave no message either.
    EXPECT_TRUE(log.Texts().empty());
}

// Storing the state does not depend on finding colours: the new state is kept, the faces keep
// their starting colour, and the log names the room.
TEST_F(MapRoom, WithoutAMapWindowTheStateIsStoredAndTheFloorLeftAsItIs) {
    engine::DestroyImmediate(window->gameObject());
    hall().SetState(State::CompleteSearch);
    EXPECT_EQ(hall().sceneState, State::CompleteSearch);
    for (TestImage* face : faces) EXPECT_EQ(face->color, kStart);
    EXPECT_TRUE(log.Contains("[GameMapScene] no map window for the floor colours of 'Hall'"));
}

// A marker counts as shown when it and its parents up to and including "DOORS" are active; the map
// object above them is not considered. The walk goes depth first in child order, so "hall_cellar"
// gives D2 inside Group, where a search level by level would give D5.
TEST_F(MapRoom, DoorSearchFindsTheFirstShownMarkerAtAnyDepth) {
    struct Case {
        const char* ident;
        TestDoor* expected;
    } cases[] = {
        {"hall_kitchen", d1},
        {"hall_cellar", d2},    // one group deeper, before D5
        {"hall_attic", nullptr},  // hidden
        {"hall_roof", nullptr},   // shown itself, but in a hidden group
        {"hall_pantry", d7},      // the hidden D6 is passed over
        {"HALL_KITCHEN", nullptr},
        {"", nullptr},
    };
    for (int drawingShown : {1, 0}) {
        mapObj->SetActive(drawingShown);  // a map that is not on screen is searched alike
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.ident) + (drawingShown ? "" : " (map hidden)"));
            IGameMapDoorMarker* found = hall().GetDoorInScene(c.ident);
            // TestDoor has two base classes, so the expected pointer is converted to the interface
            // before the comparison.
            EXPECT_EQ(found, c.expected ? static_cast<IGameMapDoorMarker*>(c.expected) : nullptr);
        }
    }
}

TEST_F(MapRoom, RoomsWithoutShownDoorMarkersGiveNone) {
    GameMapScene bare;
    bare.sceneName = "Cellar";
    EXPECT_EQ(bare.GetDoorInScene("hall_kitchen"), nullptr);  // no drawing
    engine::GameObject* cellar = Child("Cellar", mapObj);
    bare.sceneTransform = cellar->transform();
    EXPECT_EQ(bare.GetDoorInScene("hall_kitchen"), nullptr);  // no "DOORS"
    Child("DOORS", cellar);
    EXPECT_EQ(bare.GetDoorInScene("hall_kitchen"), nullptr);  // an empty one
    // The markers below keep their own flags; switching off the part alone is enough to hide them.
    hall().DrawingPart("DOORS")->gameObject()->SetActive(false);
    EXPECT_EQ(hall().GetDoorInScene("hall_kitchen"), nullptr);  // all hidden
}

// Differs from the door search in both respects: an inactive marker is returned, and one nested
// inside another child is not.
TEST_F(MapRoom, ExtraMarkersAreDirectChildrenFoundShownOrHidden) {
    EXPECT_EQ(hall().GetExtraObjectInScene("quest"), quest);
    EXPECT_EQ(hall().GetExtraObjectInScene("storage"), storage);
    EXPECT_EQ(hall().GetExtraObjectInScene("deep"), nullptr);
    EXPECT_EQ(hall().GetExtraObjectInScene("Box"), nullptr);  // a child without a marker
    storage->GetComponent<TestExtra>()->ident = "quest";      // the marker's ident decides, first one wins
    quest->GetComponent<TestExtra>()->ident = "old";
    EXPECT_EQ(hall().GetExtraObjectInScene("quest"), storage);
    EXPECT_EQ(GameMapScene{}.GetExtraObjectInScene("quest"), nullptr);
}

TEST_F(MapRoom, FloorBlinkSwitchesTheBlinkerOnTheFaceOfEveryTile) {
    // Begins with false because the blinkers start enabled, so each of the three passes is a real
    // change.
    for (bool on : {false, true, false}) {
        hall().FloorBlinkPingPongSetActive(on);
        for (PingPongColor* b : blinkers) EXPECT_EQ(b->enabled(), on);
        // This blinker sits on the tile's second child, so no pass may switch it.
        EXPECT_TRUE(secondBlinker->enabled());
    }
    for (TestImage* face : faces) EXPECT_EQ(face->color, kStart);
}

class MapLocation : public loctest::LocalizatorTest {};

// The text is looked up on each call, so a language change takes effect without touching the map.
TEST_F(MapLocation, IsTheLocalizedTextOfItsKey) {
    table->bd = {loctest::Item(1, "loc_house", "Дом", "House")};
    auto* map = engine::GameObject::Create("house")->AddComponent<GameMap>();
    map->locationName = "loc_house";
    loc->currLanguage = VRAX::VRAXLanguage::Russian;
    EXPECT_EQ(map->GetLocationName(), "Дом");
    loc->currLanguage = VRAX::VRAXLanguage::English;
    EXPECT_EQ(map->GetLocationName(), "House");
    map->locationName = "loc_mall";  // not in the table: the key
    EXPECT_EQ(map->GetLocationName(), "loc_mall");
}

class MapFile : public testsupport::EngineTest {};

// The state is stored as a number, with 2 read as CompleteSearch, and the transform as a path,
// which resolves although the child is declared after the component that refers to it. Members
// left out, as in "Attic", give the Unknown state and no transform.
TEST_F(MapFile, MapScenesAreRecordsOfSceneData) {
    testing_support::ScratchDir dir;
    std::ofstream(dir / "Map.scene.json") << R"({"name": "Map", "objects": [
        {"name": "house", "components": [{"type": "GameMap", "locationName": "loc_house", "mapScenes": [
            {"sceneName": "Hall", "sceneState": 2, "sceneTransform": "house/Hall"}, {"sceneName": "Attic"}]}],
         "children": [{"name": "Hall"}]}]})";
    engine::SceneManager::SetSceneFolder(dir.str());
    ASSERT_NE(engine::SceneManager::LoadScene("Map", engine::LoadSceneMode::Additive), nullptr);
    auto* map = engine::GameObject::Find("house")->GetComponent<GameMap>();
    ASSERT_EQ(map->mapScenes.size(), 2u);
    EXPECT_EQ(map->mapScenes[0].sceneName, "Hall");
    EXPECT_EQ(map->mapScenes[0].sceneState, State::CompleteSearch);
    EXPECT_EQ(map->mapScenes[0].sceneTransform.get(), engine::GameObject::Find("Hall")->transform());
    EXPECT_EQ(map->mapScenes[1].sceneState, State::Unknown);
    EXPECT_FALSE(map->mapScenes[1].sceneTransform);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace

// The image implements no interface, so painting can reach its colour only through the registered
// name "color". The markers and the window need no fields, because they are reached through their
// interfaces.
YUVO_REGISTER(maptest::TestImage) { type.Field("color", &maptest::TestImage::color); }
YUVO_REGISTER(maptest::PingPongColor) {}
YUVO_REGISTER(maptest::FastPingPongColor) {}
YUVO_REGISTER(maptest::TestDoor) {}
YUVO_REGISTER(maptest::TestExtra) {}
YUVO_REGISTER(maptest::TestMapWindow) {}
