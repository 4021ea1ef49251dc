// The menu's and the HUD's scene files as they are laid out: the main menu's
// references, its scaling preference, and the HUD's reminder playing its
// slide-in clip, holding its timer while the notice shows.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/io/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/widget_fields.h"
#include "game/menu/main_menu.h"
#include "game/menu/save_load_windows.h"
#include "game/ui/hud_panels.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;

namespace {

// Keeps the preferences in a scratch file, so the values a test writes do not reach the usual one.
class MenuSceneFiles : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PlayerPrefs::UseFile({});
    }
    testing_support::ScratchDir dir;
};

TEST_F(MenuSceneFiles, TheMainMenuSetsEveryReferenceAndScalesByTheStoredMatch) {
    for (int pref : {0, 1}) {
        // Written before the load, so the menu finds it on starting; 0 must come out as match 0
        // and 1 as match 1.
        engine::PlayerPrefs::SetInt(MainMenu::kAspectRatioPref, pref);
        ASSERT_NE(engine::SceneManager::LoadScene("Main Menu"), nullptr) << ::testing::PrintToString(log.Texts());
        Step();
        MainMenu* menu = MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->mainButtonsContent && menu->loadGameWindow && menu->confirmPanel && menu->versionText &&
                    menu->black);
        EXPECT_TRUE(menu->loadGameWindow->isMainMenuWindow);
        EXPECT_EQ(menu->loadGameWindow->slotsContainer->transform()->childCount(), 4);
        for (const char* b : {"ButtonContinue", "ButtonNewGame", "ButtonLoadGame"}) {
            engine::GameObject* go = ChildAt(menu->mainButtonsContent.get(), b);
            ASSERT_NE(go, nullptr) << b;
            EXPECT_NE(go->GetComponent<MainMenuButton>(), nullptr) << b;
        }
        auto* scaler = menu->GetComponentInParent<engine::ui::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), static_cast<float>(pref));
        EXPECT_FALSE(log.ContainsPart("has no press animation"));
    }
}

TEST_F(MenuSceneFiles, TheHudsReminderSlidesInAndCountsAgainOnlyAfterItsClip) {
    ASSERT_NE(engine::SceneManager::LoadScene("Yuvo Player"), nullptr) << ::testing::PrintToString(log.Texts());
    Step();
    SmartReminder* r = SmartReminder::Instance();
    ASSERT_NE(r, nullptr);
    auto* panel = ChildAt(r->gameObject(), 0)->GetComponent<engine::ui::RectTransform>();
    // Cuts the wait short: 5 frames of 0.02 s make 0.1 s, enough to pass 0.05, show the notice and
    // set the timer back to 180.
    r->_timerToSaveGame = 0.05f;
    Step(5, 0.02f);
    EXPECT_TRUE(r->_nowShowReminder);
    EXPECT_FLOAT_EQ(r->_timerToSaveGame, 180);
    // Another second lets the slide-in clip bring the panel down; y under 0 is below the top edge,
    // while the hidden place is 50.
    Step(50, 0.02f);
    EXPECT_LT(panel->anchoredPosition().y, 0) << "shown below the top edge";
    // With 3 s more, about 4 in all, the notice still shows, so the timer must not have moved.
    Step(60, 0.05f);
    EXPECT_TRUE(r->_nowShowReminder);
    EXPECT_FLOAT_EQ(r->_timerToSaveGame, 180) << "no count while the notice shows";
    // Another 2 s carry it past the end of the clip; from then on the timer counts again and drops
    // below 180.
    Step(40, 0.05f);
    EXPECT_FALSE(r->_nowShowReminder);
    EXPECT_LT(r->_timerToSaveGame, 180);
    // Hiding by force puts the panel back at 50 directly, with no frame run in between.
    r->ForceHideReminder();
    EXPECT_FLOAT_EQ(panel->anchoredPosition().y, 50);
}

}  // namespace
