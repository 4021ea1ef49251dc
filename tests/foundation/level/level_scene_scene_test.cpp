// A level scene file as the level loader meets it: "[LEVEL]" with its
// GameLevel, the room container as its child 0, rooms with their groups,
// layers as records, placed objects referring to their rooms, and the level
// script on "_LEVEL_EXTRA_DATA_".

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "foundation/level/game_level.h"
#include "foundation/level/level_scene.h"
#include "foundation/level/level_special_class.h"
#include "foundation/level/scene_game_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;

namespace {

// A concrete level script that the scene text names by its type. It can be created from the file
// only because the registration at the end of this file makes the type known under that name.
class TestLevelScript : public LevelSpecialClass {
    YUVO_COMPONENT(TestLevelScript, LevelSpecialClass)
public:
    int lightsOut = 0;
    // Reached by name through SendMessage rather than by a direct call. It turns on a layer that
    // the file leaves hidden, so the candle on that layer becomes active.
    void EventLightsOut() {
        ++lightsOut;
        Hall()->SwitchSceneLayer("Night", true);
    }
    // Needs a level whose first child is the room container with a room named Hall in it, since
    // each step is dereferenced without a check.
    LevelScene* Hall() const {
        return currLevel->transform()->GetChild(0)->Find("Hall")->gameObject()->GetComponent<LevelScene>();
    }
};

// Object references are written as paths from a root object. The hall's record names the lamp and
// candle before their own entries appear further down, so paths can be resolved only once the
// objects exist. Some fields are left out on purpose to bring out defaults: Night has no "show",
// the lamp has no "currentLayer", and the cellar has nothing but its type.
constexpr const char* kScene = R"({
  "name": "House",
  "objects": [
    {"name": "[LEVEL]", "components": [{"type": "GameLevel", "levelIdent": "house",
        "levelName": {"rusText": "Дом", "engText": "House"},
        "levelVars": [{"ident": "doors", "value": "2", "defaultValue": "0", "varType": 1}],
        "levelClusterNames": ["Ground floor", "Cellar"]}],
     "children": [
       {"name": "Rooms", "children": [
         {"name": "Hall", "components": [{"type": "LevelScene", "globalLightEnable": true,
             "globalLight": "[LEVEL]/Rooms/Hall/Sun", "baseAmbienceColor": "#202030",
             "sceneLayers": [{"layerName": "Base Layer", "show": true}, {"layerName": "Night"}],
             "sceneGameObjects": ["[LEVEL]/Rooms/Hall/[INTERACTS]/Lamp", "[LEVEL]/Rooms/Hall/[INTERACTS]/Candle"]}],
          "children": [
            {"name": "Sun"},
            {"name": "[INTERACTS]", "children": [
              {"name": "Lamp", "components": [{"type": "SceneGameObject", "objectId": 12,
                  "currLevelScene": "[LEVEL]/Rooms/Hall"}]},
              {"name": "Candle", "active": false, "components": [{"type": "SceneGameObject", "objectId": 13,
                  "currLevelScene": "[LEVEL]/Rooms/Hall", "currentLayer": "Night"}]}]},
            {"name": "[ENEMIES]"}, {"name": "[GAME_ITEMS]"}]},
         {"name": "Cellar", "components": [{"type": "LevelScene"}]}]}]},
    {"name": "_LEVEL_EXTRA_DATA_", "components": [{"type": "TestLevelScript", "currLevel": "[LEVEL]"}]}
  ]
})";

// Writes the scene text into a scratch folder and points the scene manager there, so the name
// "House" leads to House.scene.json. Nothing is loaded in SetUp: a test that needs the level loads
// it itself, and the one about the abstract base runs without it.
class LevelSceneFile : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream(dir / "House.scene.json") << kScene;
        engine::SceneManager::SetSceneFolder(dir.str());
    }
    testing_support::ScratchDir dir;
};

TEST_F(LevelSceneFile, SetsTheFieldsOfLevelRoomsLayersAndPlacedObjects) {
    ASSERT_NE(engine::SceneManager::LoadScene("House", engine::LoadSceneMode::Additive), nullptr);
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty log.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts().front();
    engine::GameObject* levelObj = engine::GameObject::Find("[LEVEL]");
    ASSERT_NE(levelObj, nullptr);
    GameLevel* level = levelObj->GetComponent<GameLevel>();
    EXPECT_EQ(GameLevel::Instance(), level);
    EXPECT_EQ(level->levelIdent, "house");
    EXPECT_EQ(level->levelName.engText, "House");
    EXPECT_EQ(level->levelName.rusText, "Дом");
    ASSERT_EQ(level->levelVars.size(), 1u);
    // The file holds the value as the string "2" and it is read back as the number 2. The default
    // there is "0", so taking the wrong field would show.
    EXPECT_EQ(level->GetVariableIntValue("doors"), 2);
    EXPECT_EQ(level->levelClusterNames, (std::vector<std::string>{"Ground floor", "Cellar"}));

    // Child 0 of the level is the container "Rooms", and child 0 of that is the hall.
    auto* hall = levelObj->transform()->GetChild(0)->GetChild(0)->gameObject()->GetComponent<LevelScene>();
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->globalLightEnable);
    EXPECT_EQ(hall->globalLight.get(), hall->transform()->Find("Sun")->gameObject());
    // Each pair of hex digits is divided by 255, so 0x20 becomes 32/255, about 0.125. The text
    // gives no alpha digits, and alpha comes out as 1.
    EXPECT_EQ(hall->baseAmbienceColor, (engine::Color{0x20 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1}));
    // The hall's record does not mention this colour, so it keeps its default beside the ambience
    // colour that was set.
    EXPECT_EQ(hall->baseGlobalLightColor, engine::Color::white());
    ASSERT_EQ(hall->sceneLayers.size(), 2u);
    EXPECT_EQ(hall->sceneLayers[0].layerName, "Base Layer");
    EXPECT_TRUE(hall->sceneLayers[0].show);
    EXPECT_FALSE(hall->sceneLayers[1].show);
    ASSERT_EQ(hall->sceneGameObjects.size(), 2u);
    SceneGameObject* lamp = hall->sceneGameObjects[0].get();
    SceneGameObject* candle = hall->sceneGameObjects[1].get();
    ASSERT_TRUE(lamp && candle);
    EXPECT_EQ(lamp->objectId, 12);
    EXPECT_EQ(lamp->currLevelScene.get(), hall);
    EXPECT_EQ(lamp->currentLayer, "Base Layer");
    // The path begins below the room and ends above the object, so neither of their names is in
    // it.
    EXPECT_EQ(lamp->GetPathInScene(), "[INTERACTS]");
    EXPECT_EQ(candle->currentLayer, "Night");
}

// The cellar's record holds only its type, so what is read from it are the component's own
// defaults. The layer record and the placed object are made in code instead, which shows their
// defaults without a file.
TEST_F(LevelSceneFile, FieldsLeftOutKeepTheirDefaults) {
    ASSERT_NE(engine::SceneManager::LoadScene("House", engine::LoadSceneMode::Additive), nullptr);
    auto* cellar = engine::GameObject::Find("Cellar")->GetComponent<LevelScene>();
    EXPECT_FALSE(cellar->firstVisitComplete);
    EXPECT_FALSE(cellar->alwaysShow);
    EXPECT_FALSE(cellar->globalLightEnable);
    EXPECT_EQ(cellar->baseGlobalLightColor, engine::Color::white());
    EXPECT_EQ(cellar->baseAmbienceColor, engine::Color::white());
    EXPECT_TRUE(cellar->sceneLayers.empty());
    LevelSceneLayer fresh;
    EXPECT_EQ(fresh.layerName, "");
    EXPECT_FALSE(fresh.show);
    auto* placed = engine::GameObject::Create("New")->AddComponent<SceneGameObject>();
    EXPECT_EQ(placed->objectId, -1);
    EXPECT_EQ(placed->currentLayer, "Base Layer");
    EXPECT_FALSE(placed->dontShow);
}

TEST_F(LevelSceneFile, ANamedEventReachesTheLevelScriptWhichSwitchesARoomLayer) {
    ASSERT_NE(engine::SceneManager::LoadScene("House", engine::LoadSceneMode::Additive), nullptr);
    engine::GameObject* extra = engine::GameObject::Find(LevelSpecialClass::kObjectName);
    ASSERT_NE(extra, nullptr);
    // Asking for the base type finds the script without the caller knowing its concrete class.
    auto* script = extra->GetComponent<LevelSpecialClass>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->currLevel.get(), GameLevel::Instance());
    EXPECT_EQ(extra->SendMessage("EventLightsOut"), 1);
    // The candle was saved inactive, so the lookup has to include inactive objects. If the switch
    // had no effect, the check below then fails instead of dereferencing null.
    engine::GameObject* candle = engine::GameObject::FindIncludingInactive("Candle");
    EXPECT_TRUE(candle->activeSelf());
    EXPECT_TRUE(engine::GameObject::Find("Lamp")->activeSelf());
}

// The base is registered and can be found by name, but adding it by that name gives null because
// it is abstract. A derived script still counts as one of its kind through IsA.
TEST_F(LevelSceneFile, TheLevelScriptBaseIsNotPlacedOnItsOwn) {
    const engine::TypeInfo* base = engine::TypeRegistry::Find("LevelSpecialClass");
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isAbstract);
    EXPECT_EQ(engine::GameObject::Create("X")->AddComponent("LevelSpecialClass"), nullptr);
    EXPECT_TRUE(engine::TypeRegistry::Find("TestLevelScript")->IsA(*base));
}

TEST_F(LevelSceneFile, UnloadingTheLevelLeavesNoCurrentLevel) {
    ASSERT_NE(engine::SceneManager::LoadScene("House", engine::LoadSceneMode::Additive), nullptr);
    // Checked before unloading, so that the null at the end is known to come from the unload and
    // not from a level that was never current.
    ASSERT_NE(GameLevel::Instance(), nullptr);
    EXPECT_TRUE(engine::SceneManager::UnloadScene("House"));
    EXPECT_EQ(GameLevel::Instance(), nullptr);
}

}  // namespace

// SendMessage finds the method by this string, so the string has to stay equal to the event name
// that callers send.
YUVO_REGISTER(TestLevelScript) { type.Method("EventLightsOut", &TestLevelScript::EventLightsOut); }
