// A representative level frame: the game started as a player starts it (no
// save), which loads "Yuvo Player" (the player, its camera and the HUD canvas)
// and the House with its rooms, lights and triggers; four agents walk the
// house on top. Reports the game's CPU per frame against the 2 ms budget
// ("budget_ms"), with what the frame holds.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/net/web_request.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "foundation/components/game_trigger.h"
#include "game/loader/yuvo_engine.h"
#include "tests/support/scratch_dir.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Runs the startup until the House is the current level; false if it never gets there.
bool StartIntoTheHouse() {
    SceneManager::LoadScene("Initialize");
    for (int i = 0; i < 3000; ++i) {
        Application::Step(kDt);
        auto* loader = ProjectHalcyra::YuvoPlayer::YuvoEngine::Instance();
        if (loader && !loader->isLoading() && loader->currLevelVexelSceneName == "House") return true;
    }
    return false;
}

void BM_HouseLevelFrame(benchmark::State& state) {
    Log::SetTerminalEnabled(false);
    testing_support::ScratchDir dir;
    Paths::SetDataDirOverride(dir.str());
    PlayerPrefs::UseFile((dir / "prefs.json").string());
    PlayerPrefs::SetInt("GDPR", 1);
    Net::SetReachabilityOverride(NetworkReachability::None);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::Reset();
    if (!StartIntoTheHouse()) {
        state.SkipWithError("the startup did not reach the House");
        Application::Shutdown();
        return;
    }
    auto* loader = ProjectHalcyra::YuvoPlayer::YuvoEngine::Instance();
    Vector3 at = loader->myPlayer ? loader->myPlayer->transform()->position() : Vector3{};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        GameObject* go = GameObject::Create("Agent" + std::to_string(i));
        go->transform()->SetPosition(at + Vector3{static_cast<float>(i) - 1.5f, 0, 2});
        agents.push_back(go->AddComponent<NavMeshAgent>());
    }
    // Trigger volumes along the hall, as the rooms' doors and pickups have them.
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::Create("Trigger" + std::to_string(i));
        go->transform()->SetPosition(at + Vector3{static_cast<float>(i) * 2 - 5, 1, 0});
        go->AddComponent<BoxCollider>()->isTrigger = true;
        go->AddComponent<ProjectHalcyra::GameTrigger>();
    }
    for (int i = 0; i < 60; ++i) Application::Step(kDt);  // settle: loads done, agents placed
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 120 == 0)
            for (size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination(at + Vector3{(frame / 120 % 2 ? 3.0f : -3.0f), 0, static_cast<float>(i)});
        Application::Step(kDt);
    }
    state.counters["budget_ms"] = 2;
    state.counters["objects"] = static_cast<double>(GameObject::FindObjectsOfType<Transform>(true).size());
    state.counters["behaviours"] = static_cast<double>(World::Get().updateList.size());
    state.counters["lights"] = static_cast<double>(GameObject::FindObjectsOfType<Light>().size());
    state.counters["triggers"] = static_cast<double>(GameObject::FindObjectsOfType<ProjectHalcyra::GameTrigger>().size());
    state.counters["canvases"] = static_cast<double>(GameObject::FindObjectsOfType<ui::Canvas>().size());
    state.counters["agents"] = static_cast<double>(agents.size());
    Application::Shutdown();
    Net::ClearReachabilityOverride();
    PlayerPrefs::UseFile({});
    Paths::ClearDataDirOverride();
}
BENCHMARK(BM_HouseLevelFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
