// A frame of the House with the player walking round it (keys and mouse
// held, the detectors, footsteps, head bob, flashlight and hands on), beside
// the bare frame of the same scenes with the player switched off, and the
// player's own work alone: its components' callbacks of one frame, timed by
// hand while the engine runs the rest of the frame untimed. Headless: the
// frame is the CPU work of update, physics, navigation and animation.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "game/player/detectors.h"
#include "game/player/footsteps.h"
#include "game/player/game_camera.h"
#include "game/player/hands_closer_fixer.h"
#include "game/player/player.h"
#include "game/player/player_flashlight.h"
#include "game/player/player_movement.h"
#include "game/player/player_sounds.h"

using namespace engine;
using namespace ProjectHalcyra::YuvoPlayer;

namespace {

constexpr float kDt = 1.0f / 60;

struct PlayerParts {
    GameObject* body = nullptr;
    Player* player = nullptr;
    PlayerMovement* movement = nullptr;
    GameCamera* rig = nullptr;
    PlayerFlashlight* flashlight = nullptr;
    HandsCloserFixer* fixer = nullptr;
    InteractObjectsDetector* objects = nullptr;
    GameItemsDetector* items = nullptr;
};

// The player scene and the House, the player at its spawn point; false when
// either scene does not load.
bool Open(PlayerParts& p, bool playerOn) {
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::Reset();
    if (!SceneManager::LoadScene("Yuvo Player")) return false;
    if (!SceneManager::LoadScene("House", LoadSceneMode::Additive)) return false;
    // Step sounds are counted, not mixed: the audio output is not the player's work.
    PlayerSounds::play = [](const std::shared_ptr<AudioClip>&, bool, Vector3, float) {};
    p.player = Player::Instance();
    if (!p.player) return false;
    p.body = p.player->gameObject();
    p.movement = p.body->GetComponent<PlayerMovement>();
    p.rig = GameCamera::Instance();
    p.flashlight = p.player->flashlight.get();
    p.objects = p.player->interactObjectsDetector.get();
    p.items = p.player->gameItemsDetector.get();
    p.fixer = GameObject::FindObjectOfType<HandsCloserFixer>(true);
    p.player->TeleportToObject("PlayerSpawn");
    p.body->SetActive(playerOn);
    for (int i = 0; i < 10; ++i) Application::Step(kDt);  // navigation mesh, Start, first frames
    return true;
}

void Close() {
    Input::SetAxisOverride("Vertical", NAN);
    Input::SetAxisOverride("Mouse X", NAN);
    PlayerSounds::play = {};
    Application::Shutdown();
}

// Walking forward while turning: a circle of about 2 m round the middle of the room.
void HoldWalkingInput() {
    Input::SetAxisOverride("Vertical", 1);
    Input::SetAxisOverride("Mouse X", 0.25f);
}

void BM_HouseFrame_Bare(benchmark::State& state) {
    PlayerParts p;
    if (!Open(p, false)) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    for (auto _ : state) Application::Step(kDt);
    Close();
}
BENCHMARK(BM_HouseFrame_Bare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_HouseFrame_PlayerWalking(benchmark::State& state) {
    PlayerParts p;
    if (!Open(p, true)) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    HoldWalkingInput();
    for (auto _ : state) Application::Step(kDt);
    state.counters["moving"] = p.movement->_moveProcess ? 1 : 0;
    Close();
}
BENCHMARK(BM_HouseFrame_PlayerWalking)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The player's components are switched off so the frame leaves them out,
// and their callbacks of one frame are called here in the frame's order.
void BM_PlayerOwnWork(benchmark::State& state) {
    PlayerParts p;
    if (!Open(p, true)) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    HoldWalkingInput();
    Behaviour* parts[] = {p.player, p.movement, p.rig, p.flashlight, p.fixer};
    for (Behaviour* b : parts) b->SetEnabled(false);
    Collider* floor = GameObject::Find("Floor") ? GameObject::Find("Floor")->GetComponent<Collider>() : nullptr;
    GameObject* table = GameObject::Find("Table");
    for (auto _ : state) {
        Application::Step(kDt);
        auto t0 = std::chrono::steady_clock::now();
        p.movement->Update();
        p.player->Update();
        p.rig->Update();
        p.flashlight->Update();
        p.fixer->LateUpdate();
        // What the volumes get in a step: a stay of the ground, one sight test.
        if (floor) p.objects->OnTriggerStay(floor);
        if (table) benchmark::DoNotOptimize(p.items->CheckAvailable(table));
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    Close();
}
BENCHMARK(BM_PlayerOwnWork)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
