/*
 * Builds a small game world in a scratch folder, so that saves, prefs and the level file stay
 * inside it. The set-up redirects the engine's folders first, then creates the managers, the
 * player and the loader, and steps once. A test next enters the Cellar through the loader, since
 * the rooms and saved objects exist only after that load. From then on it changes components,
 * saves or builds a document, and compares the result. The tear-down lifts the redirections last.
 */
#pragma once
// The save slots over a small level: managers, the loader with its panel, a
// bare player, and the level scene "Cellar" in a scratch scene folder. Its
// room "Stairs" is active with a hidden layer "Night"; "Boiler" is inactive.
// Saved objects: a real GameTrigger ("Wire", id 11), a counter one sub-group
// deep ("Crates/Crate", id 12), an object with two save components ("Lamp",
// id 13) and one in the inactive room ("Valve", id 21). The player carries a
// bag of 7 cells (5 active) and a storage of 3.

#include <fstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "foundation/level/scene_game_object.h"
#include "foundation/records/component_records.h"
#include "foundation/variables/global_variables.h"
#include "game/core/bd.h"
#include "game/core/common.h"
#include "game/core/provider.h"
#include "game/items/player_bag.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace savetest {

using namespace ProjectHalcyra;
using YuvoPlayer::Player;
using YuvoPlayer::YuvoEngine;

// A saved number under a key of its own; counts the records it took.
class SavedCounter : public engine::Behaviour, public IGameSaveLoadComponentData {
    YUVO_COMPONENT(SavedCounter, engine::Behaviour)
public:
    // Components on one object write into a shared set of parameters, so a second counter there
    // needs another key or the two would collide.
    std::string key = "Count";
    int value = 0;
    int loads = 0;
    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override {
        // A record meant for another object leaves both the value and the count of loads
        // untouched.
        if (!IsOwnObjectId(*this, objId)) return false;
        // The fallback of -1 tells a record without the key from a saved 0.
        value = data.GetParameterIntValue(key, -1);
        ++loads;
        return true;
    }
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override {
        // Adds to the map it was given and returns that same map, so what other components wrote
        // stays in it.
        oParams->Add(key, value);
        return oParams;
    }
};

// The extra components are pasted right after the SceneGameObject entry, so the text must be empty
// or begin with a comma. The name goes in as it is and must need no JSON escaping.
inline std::string Placed(const std::string& name, int id, const std::string& components) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "SceneGameObject", "objectId": )" + std::to_string(id) +
           "}" + components + "]}";
}

inline std::string CellarScene() {
    const std::string counter = R"(, {"type": "SavedCounter"})";
    // The raw string is closed and reopened around each Placed call, so the brackets balance only
    // over the whole expression.
    return R"({"name": "Cellar", "objects": [
      {"name": "[LEVEL]", "components": [{"type": "GameLevel", "levelIdent": "cellar",
         "levelVars": [{"ident": "boiler_fixed", "value": "0", "defaultValue": "0", "varType": 1}]}], "children": [
        {"name": "Rooms", "children": [
          {"name": "Stairs", "components": [{"type": "LevelScene", "sceneLayers": [
              {"layerName": "Base Layer", "show": true}, {"layerName": "Night", "show": false}]}],
           "children": [
             {"name": "[INTERACTS]", "children": [)" + Placed("Wire", 11, R"(, {"type": "GameTrigger"})") + R"(]},
             {"name": "[ENEMIES]", "children": [)" + Placed("Lamp", 13, counter + R"(, {"type": "SavedCounter", "key": "Fuel"})") + R"(]},
             {"name": "[GAME_ITEMS]", "children": [{"name": "Crates", "children": [)" + Placed("Crate", 12, counter) + R"(]}]}]},
          {"name": "Boiler", "active": false, "components": [{"type": "LevelScene", "sceneLayers": [{"layerName": "Base Layer", "show": true}]}],
           "children": [{"name": "[INTERACTS]", "children": [)" + Placed("Valve", 21, counter) + R"(]},
                        {"name": "[ENEMIES]"}, {"name": "[GAME_ITEMS]"}]}]}]},
      {"name": "_LEVEL_EXTRA_DATA_"}]})";
}

class SaveSlotsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetDataDirOverride(dir / "home");
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        // The folder must exist before the stream opens, as a stream creates no folders. The
        // stream is a temporary, so the file is closed and complete when the next statement ends.
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Cellar.scene.json") << CellarScene();
        engine::SceneManager::SetSceneFolder((dir / "scenes").string());
        // A fixed date lets a document be compared byte for byte.
        SaveGameModule::saveDateSource = [] { return std::string("12/26/2026 23:40:05"); };

        auto* managers = engine::GameObject::Create("[MANAGERS]");
        provider = managers->AddComponent<Provider>();
        common = managers->AddComponent<Common>();
        bd = managers->AddComponent<BD>();
        vars = managers->AddComponent<GlobalVariables>();
        saver = managers->AddComponent<SaveGameModule>();
        loadModule = managers->AddComponent<LoadGameModule>();
        loadModule->gameLevelScenes = {"Cellar"};
        // The documents list the variables in the order given here.
        vars->appGlobalVars = {{"total_game_saved", "0", "0", GameVar::VarType::Int},
                               {"flashlight_picked", "0", "0", GameVar::VarType::Int}};
        vars->projectVars = {{"door_code", "", "", GameVar::VarType::String}};
        bd->gameDocuments = {{false, "letter"}, {false, "diary"}};
        bd->gameItems = {"GameItems/Key", "GameItems/Bullets", "GameItems/HandgunAmmo", "GameItems/KeyHouse"};

        auto* ui = engine::GameObject::Create("LoaderPanel");
        // The inner Create runs first, which puts PROCESS under Progress and Progress under the
        // panel.
        engine::GameObject::Create("PROCESS", engine::GameObject::Create("Progress", ui->transform())->transform());
        engine::GameObject::Create("Overlay", ui->transform());
        ui->SetActive(false);
        auto* playerObj = engine::GameObject::Create("Player");
        player = playerObj->AddComponent<Player>();
        // The player scene's bag (7 cells, 5 active) and storage (3 cells).
        auto cells = [&](const char* name, int n) {
            auto* go = engine::GameObject::Create(name, playerObj->transform());
            // Every cell starts inactive; the number of active slots is not set in this fixture.
            for (int i = 0; i < n; ++i) engine::GameObject::Create("Cell", go->transform())->SetActive(false);
            return go;
        };
        // The cells are made before the component is added, so it has its children from the start.
        bag = cells("Bag", 7)->AddComponent<PlayerBag>();
        storage = cells("Storage", 3)->AddComponent<PlayerStorage>();
        auto* go = engine::GameObject::Create("[YUVO_ENGINE]");
        loader = go->AddComponent<YuvoEngine>();
        loader->loaderUI = ui;
        loader->myPlayer = playerObj;
        // One frame for the new components to start before the test uses them.
        Step();
    }
    void TearDown() override {
        SaveGameModule::saveDateSource = nullptr;
        // The base class tears down while the redirections still hold, so anything written at this
        // point stays in the scratch folder.
        EngineTest::TearDown();
        engine::SceneManager::SetSceneFolder({});
        engine::PlayerPrefs::UseFile({});
        engine::Paths::ClearDataDirOverride();
    }

    bool StepUntilIdle(int maxFrames = 300) {
        // The limit turns a load that never ends into a false result instead of a hang.
        for (int i = 0; i < maxFrames && loader->isLoading(); ++i) Step();
        // One more frame for whatever follows the end of loading; it also runs when nothing was
        // loading.
        Step();
        return !loader->isLoading();
    }
    // A new play-through of the Cellar, the player in "Stairs".
    void EnterCellar() {
        loader->LoadGameLevel("Cellar", nullptr, nullptr);
        ASSERT_TRUE(StepUntilIdle());
        // Set by hand, as the global document names the current room from it.
        provider->currLevelScene = LevelSceneOf(Room("Stairs"));
    }
    engine::GameObject* Room(const char* name) { return RoomObject(loader->currLevelObject.get(), name); }
    // Inside the class this name hides the free function that writes JSON. Without a type argument
    // it looks for a SavedCounter.
    template <class T = SavedCounter>
    T* Placed(const char* name) {
        // Has to see inactive objects too: the Valve sits in the inactive Boiler room. A missing
        // object gives null.
        auto* go = engine::GameObject::FindIncludingInactive(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    static std::filesystem::path Slot(int n) { return SaveGameModule::SlotFolder(n); }
    static std::vector<std::string> FileNames(const std::filesystem::path& folder) {
        std::vector<std::string> out;
        // Only the names are kept, so an expected list does not depend on where the scratch folder
        // lies.
        for (const auto& f : engine::Files::ListFiles(folder)) out.push_back(f.filename().string());
        return out;
    }
    // The log lines holding `part`, in order.
    std::vector<std::string> LinesWith(const std::string& part) {
        std::vector<std::string> out;
        for (const std::string& l : log.Texts())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    testing_support::ScratchDir dir;
    // Borrowed pointers: the components belong to their game objects, and the set-up fills these
    // in for each test.
    Provider* provider = nullptr;
    Common* common = nullptr;
    BD* bd = nullptr;
    GlobalVariables* vars = nullptr;
    SaveGameModule* saver = nullptr;
    LoadGameModule* loadModule = nullptr;
    Player* player = nullptr;
    PlayerBag* bag = nullptr;
    PlayerStorage* storage = nullptr;
    YuvoEngine* loader = nullptr;
};

}  // namespace savetest
