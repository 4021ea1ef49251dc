// The HUD's CPU work per frame: the player scene headless with its HUD live
// (shortcut handling, the aim fed a new concentration, the ammo texts and
// button states rewritten and the health bar's change band animating, then
// the canvas pass), beside the same frame with the HUD's canvas switched off.
// The difference is the HUD's cost; it aims at well under 1 ms.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_system.h"
#include "game/ui/game_ui.h"
#include "game/ui/pause_holds.h"

using namespace engine;
using namespace ProjectHalcyra;

namespace {

constexpr float kDt = 1.0f / 60;

GameUI* Open(bool hudOn) {
    Log::SetTerminalEnabled(false);
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::Reset();
    ui::UISystem::Get().SetScreenSize({1280, 720});
    if (!SceneManager::LoadScene("Yuvo Player")) return nullptr;
    GameUI* hud = GameUI::Instance();
    if (!hud) return nullptr;
    if (!hudOn) hud->transform()->parent()->gameObject()->SetActive(false);
    static HudWeaponState weapon;
    HudLinks::weaponState = [] { return weapon; };
    weapon = {true, true, 6, 12};
    for (int i = 0; i < 10; ++i) Application::Step(kDt);
    return hud;
}

void Frame(GameUI* hud, int i, bool hudOn) {
    if (hudOn) {
        if (auto* aim = hud->aim.get()) {
            if (i == 0) aim->EnableAim("Handgun");
            aim->SetConcentration(0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.05f));
        }
        HudLinks::weaponState = [i] { return HudWeaponState{true, true, i % 7, (i / 7) % 13}; };
        hud->UpdateAttackButtons();
        if (i % 60 == 0) hud->SetHpSliderValueWithVisualChange((i / 60) % 2 ? 0.4f : 0.9f);
    }
    Application::Step(kDt);
}

void Run(benchmark::State& state, bool hudOn) {
    GameUI* hud = Open(hudOn);
    if (!hud) {
        state.SkipWithError("the player scene did not load");
        return;
    }
    int i = 0;
    for (auto _ : state) Frame(hud, i++, hudOn);
    HudLinks::Reset();
    PauseHolds::ReleaseAll();
    Application::Shutdown();
}

void BM_PlayerSceneFrameWithTheHud(benchmark::State& state) { Run(state, true); }
void BM_PlayerSceneFrameWithoutTheHud(benchmark::State& state) { Run(state, false); }

}  // namespace

BENCHMARK(BM_PlayerSceneFrameWithTheHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayerSceneFrameWithoutTheHud)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
