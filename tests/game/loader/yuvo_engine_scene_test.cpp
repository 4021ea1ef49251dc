/*
 * Drives the level loader through whole loads, frame by frame, and checks what it leaves behind:
 * the current level, the ambient light, the loader panel and the loaded scenes. The first fixture
 * writes three small level scenes to a scratch directory and builds the loader by hand, while the
 * last test starts from the project's Initialize scene. LoadGameLevel starts or queues a load and
 * the work goes on in later frames, so a test steps until isLoading turns false before it checks
 * the outcome. The scene folder, the preferences file and the ambient light are shared static
 * state.
 */
#include "game/loader/yuvo_engine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/render/render_settings.h"
#include "game/core/common.h"
#include "game/core/provider.h"
#include "game/player/player.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/first_start_fixture.h"

namespace {

using ProjectHalcyra::Provider;
using ProjectHalcyra::YuvoPlayer::YuvoEngine;

// A level scene after the scene contract: "[LEVEL]" with its GameLevel,
// rooms as LevelScene under child 0, each with its groups.
std::string LevelScene(const std::string& name, const char* firstAmbience) {
    // The name serves as scene name and as levelIdent. The second room is inactive and has white
    // ambience, so taking the wrong room would show in the ambient light.
    return R"({"name": ")" + name + R"(", "objects": [
      {"name": "[LEVEL]", "components": [{"type": "GameLevel", "levelIdent": ")" + name + R"("}], "children": [
        {"name": "Rooms", "children": [
          {"name": "First", "components": [{"type": "LevelScene", "baseAmbienceColor": )" + firstAmbience + R"(}],
           "children": [{"name": "[INTERACTS]"}, {"name": "[ENEMIES]"}, {"name": "[GAME_ITEMS]"}]},
          {"name": "Second", "active": false, "components": [{"type": "LevelScene", "baseAmbienceColor": [1, 1, 1, 1]}],
           "children": [{"name": "[INTERACTS]"}, {"name": "[ENEMIES]"}, {"name": "[GAME_ITEMS]"}]}]}]},
      {"name": "_LEVEL_EXTRA_DATA_"}]})";
}

class LoaderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        // Each level has a colour of its own, so the ambient light tells which level was entered.
        for (auto [name, color] : {std::pair{"LevelA", "[0.1, 0, 0, 1]"}, std::pair{"LevelB", "[0, 0.2, 0, 1]"},
                                   std::pair{"LevelC", "[0, 0, 0.3, 1]"}})
            std::ofstream(dir / (std::string(name) + ".scene.json")) << LevelScene(name, color);
        engine::SceneManager::SetSceneFolder(dir.str());

        // The order of creation counts: Progress becomes child 0 and Overlay child 1 of the panel,
        // and a test below finds them by these indexes.
        auto* ui = engine::GameObject::Create("LoaderPanel");
        auto* progress = engine::GameObject::Create("Progress", ui->transform());
        engine::GameObject::Create("Overlay", ui->transform());
        auto* process = engine::GameObject::Create("PROCESS", progress->transform());
        engine::GameObject::Create("Slider", process->transform());
        ui->SetActive(false);
        auto* go = engine::GameObject::Create("[YUVO_ENGINE]");
        // The object stays inactive until a test activates it, by which time loaderUI is set.
        go->SetActive(false);
        loader = go->AddComponent<YuvoEngine>();
        loader->loaderUI = ui;
    }
    // The base goes first, while the scene folder and the preferences still point into dir; dir
    // itself is a member and lives on until after TearDown.
    void TearDown() override {
        EngineTest::TearDown();
        engine::SceneManager::SetSceneFolder({});
        engine::PlayerPrefs::UseFile({});
    }
    // The frame limit turns a load that never ends into a false result instead of a hang.
    bool StepUntilIdle(int maxFrames = 200) {
        for (int i = 0; i < maxFrames && loader->isLoading(); ++i) Step();
        return !loader->isLoading();
    }
    bool Loaded(const char* name) { return engine::SceneManager::GetSceneByName(name) != nullptr; }

    testing_support::ScratchDir dir;
    YuvoEngine* loader = nullptr;
};

TEST_F(LoaderTest, FirstLoadFindsTheLevelAndItsFirstRoomsAmbienceThenALaterLoadReplacesIt) {
    loader->gameObject()->SetActive(true);
    std::vector<float> bar;
    loader->LoadGameLevel("LevelA", nullptr, nullptr);
    while (loader->isLoading()) {
        bar.push_back(loader->loaderProgress());
        Step();
        ASSERT_LT(bar.size(), 200u);
    }
    ASSERT_FALSE(bar.empty());
    // Progress may stand still between frames but must not go back.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_FLOAT_EQ(loader->loaderProgress(), 100);
    EXPECT_EQ(loader->currLevelVexelSceneName, "LevelA");
    ASSERT_TRUE(loader->currGameLevel);
    EXPECT_EQ(loader->currGameLevel->levelIdent, "LevelA");
    EXPECT_EQ(engine::RenderSettings::ambientLight, engine::Color(0.1f, 0, 0, 1));
    EXPECT_FALSE(loader->loaderUI->activeSelf()) << "the level started: the panel is gone";

    loader->LoadGameLevel("LevelB", nullptr, nullptr);
    // The panel is up at once, before another frame has run.
    EXPECT_TRUE(loader->loaderUI->activeSelf());
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_FALSE(Loaded("LevelA"));
    EXPECT_EQ(loader->currGameLevel->levelIdent, "LevelB");
    EXPECT_EQ(engine::RenderSettings::ambientLight, engine::Color(0, 0.2f, 0, 1));
}

TEST_F(LoaderTest, TwoSwitchesAskedWhileOneLoadsAreQueuedInOrder) {
    loader->gameObject()->SetActive(true);
    loader->LoadGameLevel("LevelA", nullptr, nullptr);
    ASSERT_TRUE(StepUntilIdle());
    std::vector<std::string> order;
    // An entry records the level that is current when the action runs, so the list shows the order
    // of the calls and also when the current level changed. The text is captured by value because
    // the action runs after note has returned.
    auto note = [&](std::string what) { return [&order, what, this] { order.push_back(what + " " + loader->currLevelVexelSceneName); }; };
    loader->LoadGameLevel("LevelB", note("before B"), note("after B"));
    // One frame lets B get under way, so that C is asked for during a load.
    Step();
    loader->LoadGameLevel("LevelC", note("before C"), note("after C"));
    ASSERT_TRUE(StepUntilIdle());
    // The action before C sees LevelB: it runs when its own load begins, not when that load is
    // asked for.
    EXPECT_EQ(order, (std::vector<std::string>{"before B LevelA", "after B LevelB", "before C LevelB", "after C LevelC"}));
    EXPECT_FALSE(Loaded("LevelA"));
    EXPECT_FALSE(Loaded("LevelB"));
    EXPECT_TRUE(Loaded("LevelC"));
    EXPECT_EQ(loader->currLevelVexelSceneName, "LevelC");
}

TEST_F(LoaderTest, AnAfterActionThatClearsTheAutoStartKeepsThePanel) {
    loader->gameObject()->SetActive(true);
    // The after action runs before the loader decides on starting the level, so clearing the flag
    // here still takes effect.
    loader->LoadGameLevel("LevelA", nullptr, [this] { loader->autoStartLevelAfterLoad = false; });
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_TRUE(loader->loaderUI->activeSelf());
    loader->fadeAfterLoad = true;
    // With fadeAfterLoad set, starting leaves the panel up but swaps its content: Progress is
    // hidden and Overlay shown.
    loader->StartLevel();
    EXPECT_TRUE(loader->loaderUI->activeSelf());
    EXPECT_FALSE(loader->loaderUI->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(loader->loaderUI->transform()->GetChild(1)->gameObject()->activeSelf());
}

TEST_F(LoaderTest, AMissingLevelIsReportedAndTheQueueGoesOn) {
    loader->gameObject()->SetActive(true);
    // Both loads are asked for before a frame runs, so LevelB has to wait behind the one that
    // fails.
    loader->LoadGameLevel("Nowhere", nullptr, nullptr);
    loader->LoadGameLevel("LevelB", nullptr, nullptr);
    ASSERT_TRUE(StepUntilIdle());
    EXPECT_TRUE(log.Contains("[YuvoEngine] level scene 'Nowhere' did not load"));
    EXPECT_EQ(loader->currLevelVexelSceneName, "LevelB");
}

TEST_F(LoaderTest, TheProviderHoldsItsRoomWeaklyAndTheLevelSwitchEntersTheTargetRoom) {
    auto* provider = engine::GameObject::Create("[PROVIDER]")->AddComponent<Provider>();
    auto* common = engine::GameObject::Create("Common")->AddComponent<ProjectHalcyra::Common>();
    loader->gameObject()->SetActive(true);
    loader->LoadGameLevel("LevelA", nullptr, nullptr);
    ASSERT_TRUE(StepUntilIdle());
    // Second is inactive in the scene file, so finding it current and active below is the work of
    // CompleteSwitchGameLevel.
    common->targetLevelGameScene = "Second";
    loader->LoadGameLevel("LevelB", nullptr, [common] { common->CompleteSwitchGameLevel(); });
    ASSERT_TRUE(StepUntilIdle());
    ASSERT_TRUE(provider->currLevelScene);
    EXPECT_EQ(provider->currLevelScene->gameObject()->name(), "Second");
    EXPECT_TRUE(provider->currLevelScene->gameObject()->activeSelf());
    EXPECT_FALSE(loader->autoStartLevelAfterLoad);
    loader->UnloadGameLevel("LevelB");
    for (int i = 0; i < 10 && Loaded("LevelB"); ++i) Step();
    EXPECT_FALSE(Loaded("LevelB"));
    EXPECT_FALSE(provider->currLevelScene) << "the room went with its level";
}

// The real scenes: a first start with no save ends in "Yuvo Player" with
// "Intro" and "House" loaded, "House" current and its first room's ambience.
class FirstStartTest : public testsupport::FirstStartTestBase {};

TEST_F(FirstStartTest, WithNoSaveTheStartupReachesTheHouseInThePlayerScene) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Initialize"));
    YuvoEngine* loader = nullptr;
    // 1000 frames of 1/60 s give the startup about 16.7 s of game time.
    for (int i = 0; i < 1000; ++i) {
        Step(1, 1.0f / 60);
        // Asked for anew in each frame, since the loader may not exist yet. Being idle is not
        // enough to stop: the current level must be House as well.
        loader = YuvoEngine::Instance();
        if (loader && !loader->isLoading() && loader->currLevelVexelSceneName == "House") break;
    }
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->currLevelVexelSceneName, "House");
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Yuvo Player"));
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Intro"));
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Initialize"));
    ASSERT_TRUE(loader->currGameLevel);
    // The ident is lower case while the scene name is not, so the two cannot stand in for each
    // other.
    EXPECT_EQ(loader->currGameLevel->levelIdent, "house");
    EXPECT_EQ(engine::RenderSettings::ambientLight, engine::Color(0.06f, 0.05f, 0.055f, 1));
    ASSERT_TRUE(Provider::Instance());
    EXPECT_FLOAT_EQ(loader->myPlayer->transform()->position().x, 24);
    EXPECT_TRUE(loader->myPlayer->activeSelf());
    EXPECT_EQ(log.Count("Get Online Data Timed Out"), 0);
    EXPECT_FALSE(log.ContainsPart("Exception:"));
}

}  // namespace
