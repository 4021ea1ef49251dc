// An automatic save (slot 0) of a level with 300 saved objects: the global
// and level documents built, written into the staging folder, the working
// folder's level file refreshed and copied, and the folders swapped. The CPU
// time is the main thread's (the disk's flushes are waits, not work); the
// goal is 4 ms. `BuildAndSerialise` is the same two documents made into text
// without touching the disk.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/io/paths.h"
#include "foundation/components/game_trigger.h"
#include "foundation/level/game_level.h"
#include "foundation/level/level_scene.h"
#include "foundation/level/scene_game_object.h"
#include "foundation/savedata/save_data_engine.h"
#include "foundation/variables/global_variables.h"
#include "game/core/bd.h"
#include "game/core/provider.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/save/save_game_module.h"
#include "tests/support/scratch_dir.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

constexpr int kRooms = 6;
constexpr int kObjectsPerRoom = 50;  // 300 in all

// The complete state a save needs, built by the constructor and torn down by the destructor, so
// each call of a benchmark function starts from a new one. The scratch directory is a member and
// therefore exists before the constructor's body runs and outlives the destructor's.
struct World {
    testing_support::ScratchDir dir;
    SaveGameModule* saver = nullptr;

    World() {
        Log::SetTerminalEnabled(false);
        // Set before Init, so that the engine is already pointed at the scratch directory when it
        // starts and the saves land there.
        Paths::SetDataDirOverride(dir.str());
        AppOptions o;
        o.headless = true;
        Application::Init(o);
        SceneManager::Reset();
        SceneManager::CreateScene("Bench");
        auto* managers = GameObject::Create("[MANAGERS]");
        managers->AddComponent<Provider>();
        auto* bd = managers->AddComponent<BD>();
        auto* vars = managers->AddComponent<GlobalVariables>();
        saver = managers->AddComponent<SaveGameModule>();
        for (int i = 0; i < 60; ++i) vars->appGlobalVars.push_back({"app_var_" + std::to_string(i), "0", "0", GameVar::VarType::Int});
        // Every second document gets true as its first value, 20 of the 40.
        for (int i = 0; i < 40; ++i) bd->gameDocuments.push_back({i % 2 == 0, "document_" + std::to_string(i)});

        auto* level = GameObject::Create("[LEVEL]");
        auto* gameLevel = level->AddComponent<GameLevel>();
        for (int i = 0; i < 30; ++i) gameLevel->levelVars.push_back({"level_var_" + std::to_string(i), "1", "0", GameVar::VarType::Int});
        auto* rooms = GameObject::Create("Rooms", level->transform());
        int id = 0;
        for (int r = 0; r < kRooms; ++r) {
            auto* room = GameObject::Create("Room " + std::to_string(r), rooms->transform());
            auto* scene = room->AddComponent<LevelScene>();
            scene->sceneLayers = {{"Base Layer", true}, {"Night", false}, {"Blood", false}};
            const char* groups[] = {"[INTERACTS]", "[ENEMIES]", "[GAME_ITEMS]"};
            for (const char* g : groups) {
                auto* group = GameObject::Create(g, room->transform());
                // 50 does not divide by three, so the first group takes the remainder: 18 + 16 +
                // 16 = 50 objects per room. Comparing pointers is enough here, as g is copied from
                // the same array.
                for (int k = 0; k < kObjectsPerRoom / 3 + (g == groups[0] ? kObjectsPerRoom % 3 : 0); ++k) {
                    auto* obj = GameObject::Create("Trigger " + std::to_string(id), group->transform());
                    // The counter runs on across rooms, which gives every object its own id from 0
                    // to 299.
                    obj->AddComponent<SceneGameObject>()->objectId = id++;
                    // id has already moved on to the next object, so the flag is set for ids 2, 5,
                    // 8 and so on, 100 of the 300.
                    obj->AddComponent<GameTrigger>()->_entered = (id % 3) == 0;
                }
            }
        }
        auto* playerObj = GameObject::Create("Player");
        playerObj->AddComponent<YuvoPlayer::Player>();
        auto* loader = GameObject::Create("[YUVO_ENGINE]")->AddComponent<YuvoPlayer::YuvoEngine>();
        // No level is loaded here, so the loader's references are filled in by hand. The scene
        // name also names the level's file in the slot, which the autosave benchmark looks up as
        // Bench.asset.
        loader->myPlayer = playerObj;
        loader->currLevelObject = level;
        loader->currGameLevel = gameLevel;
        loader->currLevelVexelSceneName = "Bench";
        // One frame before any timing, so the new components' first frame is not part of a
        // measured save.
        Application::Step(1.0f / 60);
    }
    // The application shuts down while the override still holds, so anything it touches on the way
    // out stays in the scratch directory.
    ~World() {
        Application::Shutdown();
        Paths::ClearDataDirOverride();
    }
};

void BM_AutosaveOf300SavedObjects(benchmark::State& state) {
    World w;
    // The world is not stepped between saves, so each iteration writes the same content to the
    // same slot, and from the second one on there is an earlier save to replace.
    for (auto _ : state)
        if (!w.saver->SaveGame(0)) state.SkipWithError("the save failed");
    state.counters["objects"] = kRooms * kObjectsPerRoom;
    // Read after the timed loop and while w is still alive, since the file lies in its scratch
    // directory.
    state.counters["level_bytes"] = static_cast<double>(
        std::filesystem::file_size(SaveGameModule::SlotFolder(0) / "Bench.asset"));
}
BENCHMARK(BM_AutosaveOf300SavedObjects)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Both documents are built anew in each iteration, so the walk over the scene is timed along with
// the text. What BM_AutosaveOf300SavedObjects takes beyond this is mainly the file work.
void BM_BuildAndSerialise(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        std::string global = SaveDataEngine::WriteToString(*w.saver->BuildGlobalDocument());
        // A static call without arguments: the level has to be reachable through the objects that
        // World set up.
        std::string level = SaveDataEngine::WriteToString(*SaveGameModule::BuildLevelDocument());
        benchmark::DoNotOptimize(global.data());
        benchmark::DoNotOptimize(level.data());
    }
}
BENCHMARK(BM_BuildAndSerialise)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
