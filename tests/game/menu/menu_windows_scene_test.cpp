// The main menu and the save and load windows over real save slots: what the
// slot buttons show, when a save asks first, the save count, Continue and New
// Game hand-overs, one press per button and the reminder to save.

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/io/atomic_file.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/vrax_localizator.h"
#include "engine/ui/text.h"
#include "game/core/widget_fields.h"
#include "game/menu/main_menu.h"
#include "game/menu/save_load_windows.h"
#include "game/ui/game_ui.h"
#include "tests/game/save/save_fixture.h"

namespace savetest {
namespace {

using engine::GameObject;

// A null parent makes a root object. Passing false leaves the object inactive, so a caller can add
// components and fill in their references before a window is opened.
GameObject* Make(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    go->SetActive(active);
    return go;
}
GameObject* Label(GameObject* parent, const std::string& name) {
    GameObject* go = Make(parent, name);
    go->AddComponent<engine::ui::Text>();
    return go;
}
// A container of four slot buttons laid out as the scenes have them.
GameObject* Slots(GameObject* parent) {
    // Child order is the slot number, and the tests reach the parts below by path, for instance
    // "content/_saves", so names and order must stay in step with them.
    GameObject* c = Make(parent, "Slots");
    for (int i = 0; i < 4; ++i) {
        GameObject* b = Make(c, "Slot" + std::to_string(i));
        b->AddComponent<engine::ui::Button>();
        GameObject* content = Make(b, "content");
        for (const char* t : {"_saveDate", "_levelName", "_saves", "_time"}) Label(content, t);
        // This one and noSave carry no text, because the tests only ask whether they are active.
        Make(content, "_difficult");
        Make(b, "noSave");
    }
    return c;
}
std::string TextOf(GameObject* go) { return GetWidgetField(go, "text").AsString(); }

// A HUD with the confirm panel, the save and load windows and the reminder under one GameUI
// object. The panel and both windows start inactive, so a test sees them active only after
// something has opened them. Real slot files come from the base fixture, and the vector-free state
// is read back through the component pointers kept below.
class MenuWindowsTest : public SaveSlotsTest {
protected:
    void SetUp() override {
        SaveSlotsTest::SetUp();
        GameObject* hud = Make(nullptr, "GameUI");
        ui = hud->AddComponent<GameUI>();
        GameObject* confirm = Make(hud, "GameConfirmPanel", false);
        ui->confirmPanel = confirm->AddComponent<GameConfirmPanel>();
        ui->confirmPanel->questionText = Label(confirm, "Question");
        GameObject* sw = Make(hud, "SaveWindow", false);
        saveWindow = sw->AddComponent<SaveGameWindow>();
        saveWindow->slotsContainer = Slots(sw);
        GameObject* lw = Make(hud, "LoadWindow", false);
        loadWindow = lw->AddComponent<LoadGameWindow>();
        loadWindow->slotsContainer = Slots(lw);
        GameObject* rem = Make(hud, "SmartReminder");
        Make(rem, "Panel");
        reminder = rem->AddComponent<SmartReminder>();
        reminder->reminderText = Label(rem, "Text");
        // One frame runs before the test body, after the references above are in place.
        Step();
    }
    // Reads the running global variable and not a slot file, so a test can compare it with the
    // count stored in the slot's own data.
    int Saved() { return vars->GetAppGlobalVarIntValue("total_game_saved"); }
    GameObject* SlotButton(LoadGameWindow* w, int i) { return ChildAt(w->slotsContainer.get(), i); }
    // Looks at the panel's own flag, which is enough because its parent HUD object is active.
    bool ConfirmShown() const { return ui->confirmPanel->gameObject()->activeSelf(); }

    GameUI* ui = nullptr;
    SaveGameWindow* saveWindow = nullptr;
    LoadGameWindow* loadWindow = nullptr;
    SmartReminder* reminder = nullptr;
};

TEST_F(MenuWindowsTest, PlayTimeShowsTheDayPartAsTwoDigitHoursMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    // Fractions are cut off, so 59.9 shows 59 seconds. Whole days are dropped: 90061 is 86400 +
    // 3661, which leaves 01:01:01. A negative time shows as zero.
    for (const Case& c : {Case{0, "00:00:00"}, Case{59.9f, "00:00:59"}, Case{3600, "01:00:00"},
                          Case{86399, "23:59:59"}, Case{90061, "01:01:01"}, Case{-5, "00:00:00"}})
        EXPECT_EQ(FormatGameTime(c.seconds), c.shown) << c.seconds;
}

TEST_F(MenuWindowsTest, AnEmptySlotSavesAtOnceAndAUsedOneAsksFirstThenTheSlotShowsTheSave) {
    EnterCellar();
    // One day, one hour, one minute and one second, so the slot label checked below must show
    // 01:01:01 without the day.
    provider->gameTime = 90061;
    saveWindow->ShowWindow();
    saveWindow->ClickOnSlot(2);
    EXPECT_FALSE(ConfirmShown());
    EXPECT_FALSE(saveWindow->gameObject()->activeSelf());
    EXPECT_EQ(Saved(), 1);
    // A manual save sets the reminder's countdown to 180 seconds.
    EXPECT_FLOAT_EQ(reminder->_timerToSaveGame, 180);

    // The save closed the window, so it is shown again before its labels are read.
    saveWindow->ShowWindow();
    GameObject* slot2 = ChildAt(saveWindow->slotsContainer.get(), 2);
    EXPECT_TRUE(ChildAt(slot2, "content")->activeSelf());
    EXPECT_FALSE(ChildAt(slot2, "noSave")->activeSelf());
    EXPECT_FALSE(ChildAt(slot2, "content/_difficult")->activeSelf());
    EXPECT_EQ(TextOf(ChildAt(slot2, "content/_saveDate")), "12/26/2026 23:40:05");
    // The count and the play time are searched for from the colon on, so the wording in front of
    // it is not checked.
    EXPECT_NE(TextOf(ChildAt(slot2, "content/_saves")).find(": 1"), std::string::npos) << "the count saved raised";
    EXPECT_NE(TextOf(ChildAt(slot2, "content/_time")).find(": 01:01:01"), std::string::npos);
    EXPECT_TRUE(ChildAt(ChildAt(saveWindow->slotsContainer.get(), 3), "noSave")->activeSelf());

    saveWindow->ClickOnSlot(2);
    ASSERT_TRUE(ConfirmShown()) << "a used slot asks";
    EXPECT_EQ(TextOf(ui->confirmPanel->questionText.get()), VRAX::VRAXLocalizator::GetText(169));
    // Asking does not save by itself: the count stays at 1 until the panel is confirmed.
    EXPECT_EQ(Saved(), 1);
    ui->confirmPanel->ClickConfirm();
    EXPECT_EQ(Saved(), 2);
    // The slot's stored count includes the save that wrote it, so the count has to be raised
    // before the slot data is written.
    EXPECT_EQ(loadModule->GetSaveLoadSlotsData()[2].totalGameSaved, 2);
}

// The count goes up before the files are written, so a failed write has to bring it from 1 back to
// 0. The window stays open and the reminder keeps its time, as nothing was saved.
TEST_F(MenuWindowsTest, AFailedSaveTakesTheCountBackAndKeepsTheWindowOpen) {
    EnterCellar();
    saveWindow->ShowWindow();
    // Any value other than 180 will do here, because a countdown restarted by mistake would then
    // show.
    reminder->_timerToSaveGame = 50;
    {
        // The predicate matches on the file name alone, in any folder and at any write stage. The
        // enclosing block ends the fault before the slots are read back.
        engine::ScopedAtomicWriteFault fault(
            [](engine::AtomicWriteStage, const std::filesystem::path& p) { return p.filename() == "global.asset"; });
        saveWindow->ClickOnSlot(1);
    }
    EXPECT_EQ(Saved(), 0);
    EXPECT_TRUE(saveWindow->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(reminder->_timerToSaveGame, 50);
    EXPECT_FALSE(loadModule->GetSaveLoadSlotsData()[1].haveData);
}

TEST_F(MenuWindowsTest, TheInGameLoadWindowGreysEmptySlotsAndAsksBeforeLoading) {
    EnterCellar();
    ASSERT_TRUE(saver->SaveGame(1));
    loadWindow->ShowWindow();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SlotButton(loadWindow, i)->GetComponent<engine::ui::Button>()->interactable(), i == 1) << i;
    // The method is called directly, which goes past the greyed button, so the window itself has
    // to ignore an empty slot.
    loadWindow->ClickOnSlot(3);
    EXPECT_FALSE(ConfirmShown()) << "an empty slot does nothing";
    loadWindow->ClickOnSlot(1);
    ASSERT_TRUE(ConfirmShown());
    // The slot is already stored at the click, while the question is still open; confirming then
    // loads that slot.
    EXPECT_EQ(loadModule->slotForLoad, 1);
    // Set low so that the restart to 180 on loading can be told from a countdown that was simply
    // left alone.
    reminder->_timerToSaveGame = 20;
    ui->confirmPanel->ClickConfirm();
    EXPECT_FLOAT_EQ(reminder->_timerToSaveGame, 180);
    EXPECT_FALSE(loadWindow->gameObject()->activeSelf());
    EXPECT_TRUE(StepUntilIdle());
    EXPECT_FALSE(log.ContainsPart("cannot be loaded"));
}

// Starting from 240, reminders fall due at about 240 and 420 seconds of play; the one after that
// would be due around 600, where the loop ends.
TEST_F(MenuWindowsTest, TheReminderComesAfter240SecondsOfPlayThenEvery180AndOnlyAManualSaveResetsIt) {
    EnterCellar();
    reminder->_timerToSaveGame = 240;
    constexpr float kDt = 0.25f;
    std::vector<float> at;  // seconds of play at each reminder
    float t = 0;
    engine::Time::SetTimeScale(0);
    // These 200 frames of 0.25 add up to 50 seconds. If they counted, the first reminder would
    // come near 190 and not near 240.
    Step(200, kDt);  // paused time does not count
    engine::Time::SetTimeScale(1);
    for (; t < 600; t += kDt) {
        const float before = reminder->_timerToSaveGame;
        Step(1, kDt);
        // The countdown only falls between reminders, so a rise over one frame means that a
        // reminder came and started the next wait.
        if (reminder->_timerToSaveGame > before) at.push_back(t + kDt);
    }
    ASSERT_EQ(at.size(), 2u);
    // The tolerance is a little over two frames of 0.25 seconds.
    EXPECT_NEAR(at[0], 240, 0.6f);
    EXPECT_NEAR(at[1] - at[0], 180, 0.6f);
    EXPECT_EQ(TextOf(reminder->reminderText.get()), VRAX::VRAXLocalizator::GetText(171));

    reminder->_timerToSaveGame = 30;
    saver->SaveGameAutomatic();
    EXPECT_FLOAT_EQ(reminder->_timerToSaveGame, 30) << "an automatic save leaves the timer";
    // Goes straight to the saving step, past the click and any question.
    saveWindow->ConfirmSaveInSlot(3);
    EXPECT_FLOAT_EQ(reminder->_timerToSaveGame, 180);
}

// Adds a main menu to the windows fixture. The menu is not built in SetUp, because it picks the
// slot for Continue as it starts: a test arranges its save files first and calls BuildMenu
// afterwards.
class MainMenuTest : public MenuWindowsTest {
protected:
    void BuildMenu() {
        GameObject* root = Make(nullptr, "[MAIN_MENU]");
        GameObject* buttons = Make(root, "MainButtonsContent");
        // These buttons are bare objects without a press animation, so a click on the menu takes
        // effect within the same call and the tests need no frames in between.
        for (const char* b : {"ButtonContinue", "ButtonNewGame", "ButtonLoadGame"}) Make(buttons, b);
        GameObject* lw = Make(root, "LoadWindow", false);
        menuLoad = lw->AddComponent<LoadGameWindow>();
        // With this set the window loads a used slot without asking, unlike the in-game window of
        // the base fixture.
        menuLoad->isMainMenuWindow = true;
        menuLoad->slotsContainer = Slots(lw);
        // The root is already active, so the references below must be filled in before the Step
        // that ends this method runs the menu's first frame.
        menu = root->AddComponent<MainMenu>();
        menu->mainButtonsContent = buttons;
        menu->loadGameWindow = menuLoad;
        menu->versionText = Label(root, "Version");
        Step();
    }
    MainMenu* menu = nullptr;
    LoadGameWindow* menuLoad = nullptr;
};

TEST_F(MainMenuTest, ContinueHandsOverTheNewestSlotOnceAndIsHiddenWithoutASave) {
    EnterCellar();
    using namespace std::chrono_literals;
    // Slot 1 is dated an hour back because two saves made in a row could carry nearly the same
    // time. Slot 0 is then clearly the newest, although its number is lower.
    const auto t0 = std::filesystem::file_time_type::clock::now() - 1h;
    ASSERT_TRUE(saver->SaveGame(1));
    std::filesystem::last_write_time(Slot(1) / "global.asset", t0);
    ASSERT_TRUE(saver->SaveGame(0));
    BuildMenu();
    EXPECT_EQ(menu->loadSlotForContinueButton, 0);
    EXPECT_TRUE(ChildAt(menu->mainButtonsContent.get(), "ButtonContinue")->activeSelf());
    EXPECT_NE(TextOf(menu->versionText.get()).find(engine::Application::version()), std::string::npos);
    // Emptied first, so that a handler found after the click must have been set by the click.
    provider->yuvoPlayerSceneInitializeEvent = {};
    menu->ClickContinueGame();
    EXPECT_EQ(loadModule->slotForLoad, 0);
    EXPECT_TRUE(static_cast<bool>(provider->yuvoPlayerSceneInitializeEvent));
    // The lookup starts at the menu's root and not at the container, so it finds the button only
    // if it has been moved up.
    EXPECT_EQ(ChildAt(menu->gameObject(), "ButtonContinue")->transform()->parent(), menu->transform())
        << "the pressed button leaves the buttons' container";
}

TEST_F(MainMenuTest, ContinueIsHiddenWhenNoSlotReads) {
    engine::Files::CreateDirectories(Slot(2));
    // The text breaks off inside a tag, so the file exists but cannot be read. A slot with such a
    // file must not count as a save.
    engine::Files::WriteAllText(Slot(2) / "global.asset", "<GLOBAL><Game");
    BuildMenu();
    // -1 means that no slot can be continued.
    EXPECT_EQ(menu->loadSlotForContinueButton, -1);
    EXPECT_FALSE(ChildAt(menu->mainButtonsContent.get(), "ButtonContinue")->activeSelf());
}

TEST_F(MainMenuTest, AMainButtonTakesOnePressWhileItsAnimationRuns) {
    BuildMenu();
    GameObject* button = ChildAt(menu->mainButtonsContent.get(), "ButtonNewGame");
    // A press animation that never reaches its end event in this test.
    auto* anim = button->AddComponent<engine::Animation>();
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->SetLength(5);
    anim->AddClip(clip, "Press");
    button->AddComponent<MainMenuButton>()->pressClip = "Press";
    int runs = 0;
    EXPECT_TRUE(menu->PressMainButton("ButtonNewGame", [&] { ++runs; }));
    // This step would add 10 where the first adds 1, so the total tells which of them ran.
    EXPECT_FALSE(menu->PressMainButton("ButtonNewGame", [&] { runs += 10; }));
    // One running press blocks the other main buttons as well, so the load window stays closed.
    menu->ClickContinueGame();
    menu->ClickLoadGame();
    EXPECT_FALSE(menuLoad->gameObject()->activeSelf());
    EXPECT_EQ(runs, 0);
    // Called by hand in place of the animation's end event. It runs the step kept by the first
    // press and drops it, so the second call finds nothing to run.
    button->GetComponent<MainMenuButton>()->CallDelayedEvent();
    EXPECT_EQ(runs, 1);
    button->GetComponent<MainMenuButton>()->CallDelayedEvent();
    EXPECT_EQ(runs, 1) << "the step runs once";
    menu->ClickStartNewGame();
    EXPECT_EQ(runs, 1) << "the menu is being left";
}

// Starting a new game touches only the running state and the working folder; no slot is written,
// neither the used one nor an empty one.
TEST_F(MainMenuTest, NewGameLeavesEverySlotAsItWasAndEmptiesTheWorkingFolder) {
    EnterCellar();
    ASSERT_TRUE(saver->SaveGame(2));
    const std::string before = engine::Files::ReadAllText(Slot(2) / "global.asset");
    // A leftover level file from the game before, which must not carry over into the new one.
    engine::Files::WriteAllText(Slot(SaveGameModule::kTempSlot) / "Cellar.asset", "x");
    provider->gameTime = 500;
    BuildMenu();
    menu->ClickStartNewGame();
    EXPECT_FLOAT_EQ(provider->gameTime, 0);
    EXPECT_TRUE(FileNames(Slot(SaveGameModule::kTempSlot)).empty());
    EXPECT_EQ(engine::Files::ReadAllText(Slot(2) / "global.asset"), before);
    for (int s : {0, 1, 3}) EXPECT_FALSE(loadModule->GetSaveLoadSlotsData()[s].haveData) << s;
}

TEST_F(MainMenuTest, TheMenusLoadWindowLoadsAUsedSlotThroughTheLoadButton) {
    EnterCellar();
    ASSERT_TRUE(saver->SaveGame(3));
    BuildMenu();
    menu->ClickLoadGame();
    ASSERT_TRUE(menuLoad->gameObject()->activeSelf());
    // Slot 2 has no save here, only slot 3 does.
    menuLoad->ClickOnSlot(2);
    EXPECT_TRUE(menuLoad->gameObject()->activeSelf()) << "an empty slot does nothing";
    provider->yuvoPlayerSceneInitializeEvent = {};
    menuLoad->ClickOnSlot(3);
    EXPECT_FALSE(menuLoad->gameObject()->activeSelf());
    EXPECT_FALSE(ConfirmShown()) << "the menu asks nothing";
    EXPECT_EQ(loadModule->slotForLoad, 3);
    EXPECT_TRUE(static_cast<bool>(provider->yuvoPlayerSceneInitializeEvent));
}

}  // namespace
}  // namespace savetest

// The small level's saved objects carry it.
YUVO_REGISTER(savetest::SavedCounter) {
    type.Field("key", &savetest::SavedCounter::key).Field("value", &savetest::SavedCounter::value);
}
