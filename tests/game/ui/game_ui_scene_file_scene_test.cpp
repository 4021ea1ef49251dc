// The HUD as "Yuvo Player" lays it out: every reference of the HUD is set,
// every label's text id is in the text table, and the shortcuts reach the
// scene's own pages and windows.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "foundation/ui/localized/vrax_localizator_text.h"
#include "game/core/widget_fields.h"
#include "game/ui/game_ui.h"
#include "game/ui/pause_holds.h"
#include "engine/io/prefs.h"
#include "game/player/touch_controls.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;

namespace {

// Loads the scene by name instead of building a HUD in code, so a reference or child missing from
// the scene's own data shows up here.
class GameUISceneFile : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Input is shared by the whole process, so a key left down by an earlier test would
        // otherwise act in this scene's first frame.
        engine::Input::Reset();
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        // The hook has to sit between these two steps: after UseFile, so the values go to the
        // scratch file, and before LoadScene, so the HUD finds them when it starts.
        Prefs();
        // A failed ASSERT ends SetUp at once and GoogleTest then skips the test body, so the tests
        // can use ui without checking it.
        ASSERT_NE(engine::SceneManager::LoadScene("Yuvo Player"), nullptr) << ::testing::PrintToString(log.Texts());
        ui = GameUI::Instance();
        ASSERT_NE(ui, nullptr) << ::testing::PrintToString(log.Texts());
        // One frame passes so that the Start methods have run before a test looks at the HUD.
        Step();
    }
    void TearDown() override {
        // Holds are static and outlast the scene; one left by an open menu would keep time stopped
        // in the next test.
        PauseHolds::ReleaseAll();
        engine::Input::Reset();
        EngineTest::TearDown();
        engine::PlayerPrefs::UseFile({});
    }
    virtual void Prefs() {}
    // Takes two frames, one with the key down and one with it up, so pressing the same key again
    // counts as a new press.
    void Press(engine::KeyCode k) {
        engine::Input::FeedKey(k, true);
        Step();
        engine::Input::FeedKey(k, false);
        Step();
    }
    testing_support::ScratchDir dir;
    GameUI* ui = nullptr;
};

// Differs from its base only in the stored preferences. No battery setting is written, so that
// indicator shows what happens to a key that is absent.
class GameUISceneFileWithSettings : public GameUISceneFile {
    void Prefs() override {
        engine::PlayerPrefs::SetInt("settings_joystick_type", 1);
        engine::PlayerPrefs::SetInt("settings_system_time_show", 1);
        engine::PlayerPrefs::SetFloat("settings_screen_aspect_ratio", 0.25f);
    }
};

TEST_F(GameUISceneFile, ByDefaultTheIndicatorsStayHiddenAndTheCanvasMatchesHeight) {
    EXPECT_FALSE(ChildAt(ui->systemStatusContainer.get(), "SystemTime")->activeSelf());
    EXPECT_FALSE(ChildAt(ui->systemStatusContainer.get(), "BatteryStatus")->activeSelf());
    EXPECT_EQ(ui->moveArea->type, YuvoPlayer::JoystickArea::Type::Dynamic);
    EXPECT_EQ(ManagerUI::Instance()->scaler()->matchWidthOrHeight(), 1);
}

// Each expected value differs from the default checked in the test above, such as 0.25 against 1
// for the aspect, so defaults alone cannot pass. The battery indicator stays hidden, which shows
// that the two indicators are switched separately.
TEST_F(GameUISceneFileWithSettings, StartAppliesTheStoredJoystickIndicatorsAndAspect) {
    EXPECT_TRUE(ChildAt(ui->systemStatusContainer.get(), "SystemTime")->activeSelf());
    EXPECT_FALSE(ChildAt(ui->systemStatusContainer.get(), "BatteryStatus")->activeSelf());
    EXPECT_EQ(ui->moveArea->type, YuvoPlayer::JoystickArea::Type::Fixed);
    EXPECT_FLOAT_EQ(ManagerUI::Instance()->scaler()->matchWidthOrHeight(), 0.25f);
}

TEST_F(GameUISceneFile, EveryHudReferenceIsSetAndTheManagerHoldsTheHud) {
    const engine::TypeInfo& type = GameUI::StaticType();
    // Walks the registered fields instead of naming them, so a reference registered later is
    // checked without a change here.
    for (const auto& f : type.fields) {
        engine::Value v = f.get(ui);
        // This field is a list, so its size and each of its elements are checked on their own and
        // the general check is skipped.
        if (f.name == "hitBloodUiFabs") {
            EXPECT_EQ(ui->hitBloodUiFabs.size(), 2u);
            for (auto& fab : ui->hitBloodUiFabs) EXPECT_NE(fab.get(), nullptr);
            continue;
        }
        EXPECT_FALSE(v.IsNone()) << f.name << " is not set";
    }
    ASSERT_NE(ManagerUI::Instance(), nullptr);
    EXPECT_EQ(ManagerUI::Instance()->gameUI.get(), ui);
    EXPECT_NE(ManagerUI::Instance()->scaler(), nullptr);
    // From here on children are looked up by name or path. No field refers to them in the loop
    // above, so a renamed object would be noticed only by these checks.
    for (const char* name : {"ButtonHelper", "ButtonGameMap", "ButtonDocuments"})
        EXPECT_NE(ChildAt(ui->gameMenu.get(), name), nullptr) << name;
    for (const char* name : {"EditInterfacePanel", "GameSettings", "MobileWeaponSwitcherPanel", "ToBeContinued",
                             "RewardForRateMe"})
        EXPECT_NE(ChildAt(ui->windowsContainer.get(), name), nullptr) << name;
    for (const char* path : {"Ammo/_currAmmo", "Ammo/_bagAmmo"})
        EXPECT_NE(ChildAt(ui->attackButtonMain.get(), path), nullptr) << path;
    for (const char* path : {"ButtonFlashlight/Icon_Off", "ButtonFlashlight/Icon_On", "ButtonSelectWeapon"})
        EXPECT_NE(ChildAt(ui->mobileExtraButtonsContainer.get(), path), nullptr) << path;
    EXPECT_NE(ChildAt(ui->singlePausedTextPanel.get(), "TextFrame/_text"), nullptr);
    EXPECT_NE(ChildAt(ui->buttonInteract.get(), "Text"), nullptr);
    EXPECT_NE(ChildAt(ui->focusMarkerUI.get(), "FAB/Canvas/TextBackground/_name"), nullptr);
    for (const char* name : {"SystemTime", "BatteryStatus"})
        EXPECT_NE(ChildAt(ui->systemStatusContainer.get(), name), nullptr) << name;
    for (const char* path : {"Notification/_icon", "Notification/_name"})
        EXPECT_NE(ChildAt(ui->pickupNotificationFab.get(), path), nullptr) << path;
    EXPECT_NE(ChildAt(ui->saveGameNotificationFab.get(), "Notification/Background"), nullptr);
    for (const char* name : {"Helper", "GameMap", "Documents", "Status", "System"})
        EXPECT_NE(ChildAt(ui->menuPanels.get(), name), nullptr) << name;
    // Covers messages logged while the scene loaded as well, since log has been collecting since
    // SetUp.
    EXPECT_FALSE(log.ContainsPart("not found"));
}

TEST_F(GameUISceneFile, EveryLocalizedLabelNamesARecordOfTheTextTable) {
    auto json = engine::Resources::LoadJson("localization/texts");
    ASSERT_TRUE(json);
    std::set<int> ids;
    for (const auto& t : json->at("texts")) ids.insert(t.at("id").get<int>());
    // The search starts at the HUD's parent, so labels beside the HUD count too, and passing true
    // takes in inactive objects, without which the hidden pages and windows would be left out.
    auto labels = ui->transform()->parent()->gameObject()->GetComponentsInChildren<VRAX::VRAXLocalizatorText>(true);
    // Guards the loop below, which would pass without checking anything if the search found no
    // labels.
    EXPECT_GT(labels.size(), 20u);
    for (auto* l : labels) EXPECT_TRUE(ids.count(l->bdID)) << l->gameObject()->name() << " names id " << l->bdID;
}

// Follows two overlapping holds on time. M opens the map and stops time, and Q opens the switcher
// over it. The second Q closes the switcher, yet time stays at 0 because the menu is still open;
// only the second M brings it back to 1.
TEST_F(GameUISceneFile, TheShortcutsReachTheScenesPagesAndWindows) {
    Press(engine::KeyCode::M);
    EXPECT_TRUE(ui->menuPanels->activeSelf());
    EXPECT_TRUE(ChildAt(ui->menuPanels.get(), "GameMap")->activeSelf());
    Press(engine::KeyCode::Q);
    EXPECT_TRUE(ChildAt(ui->windowsContainer.get(), "MobileWeaponSwitcherPanel")->activeSelf());
    Press(engine::KeyCode::Q);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Press(engine::KeyCode::M);
    EXPECT_FALSE(ui->menuPanels->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
