// The HUD's shortcuts, pages, paused text, interact button, attack and reload
// buttons, hit effect and death panel on a HUD built in code.

#include <gtest/gtest.h>

#include "tests/game/ui/hud_fixture.h"

YUVO_REGISTER(hudtest::TestInteractTarget) {}

namespace hudtest {
namespace {

using engine::Time;

// One row of the table: the keys are pressed in order and the other fields give the state expected
// after the last one. States in between are not checked.
struct ShortcutCase {
    // Also becomes the ending of the generated test's name, so it must be unique in the table and
    // hold only letters, digits or underscores.
    const char* name;
    std::vector<KeyCode> keys;
    std::string page;  // shown page; "" with the menu closed
    bool switcherShown;
    float timeScale;
};

// Adds nothing to HudTest but the parameter. It needs a name of its own because GoogleTest does
// not let TEST_F and TEST_P share one suite.
class GameUIShortcuts : public HudTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(GameUIShortcuts, KeysOpenAndCloseTheirPagesAndTimeRunsOnlyWithNothingOpen) {
    const ShortcutCase& c = GetParam();
    PressAll(c.keys);
    EXPECT_EQ(ShownPage(), c.page);
    EXPECT_EQ(ui->MenuShown(), !c.page.empty());
    EXPECT_EQ(switcher->IsShown(), c.switcherShown);
    EXPECT_EQ(Time::timeScale(), c.timeScale);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameUIShortcuts,
    ::testing::Values(ShortcutCase{"M", {KeyCode::M}, "GameMap", false, 0},
                      ShortcutCase{"MThenM", {KeyCode::M, KeyCode::M}, "", false, 1},
                      ShortcutCase{"MThenJ", {KeyCode::M, KeyCode::J}, "Documents", false, 0},
                      ShortcutCase{"Tab", {KeyCode::Tab}, "Status", false, 0},
                      ShortcutCase{"I", {KeyCode::I}, "Status", false, 0},
                      ShortcutCase{"TabThenI", {KeyCode::Tab, KeyCode::I}, "", false, 1},
                      ShortcutCase{"Escape", {KeyCode::Escape}, "System", false, 0},
                      ShortcutCase{"EscapeThenEscape", {KeyCode::Escape, KeyCode::Escape}, "", false, 1},
                      ShortcutCase{"Q", {KeyCode::Q}, "", true, 0},
                      ShortcutCase{"QThenQ", {KeyCode::Q, KeyCode::Q}, "", false, 1},
                      ShortcutCase{"QQWithTheMenuOpen", {KeyCode::M, KeyCode::Q, KeyCode::Q}, "GameMap", false, 0},
                      ShortcutCase{"MenuClosedUnderTheSwitcher", {KeyCode::Q, KeyCode::M, KeyCode::M}, "", true, 0},
                      ShortcutCase{"SwitcherThenMenuClosedInTurn",
                                   {KeyCode::M, KeyCode::Q, KeyCode::Q, KeyCode::M},
                                   "",
                                   false,
                                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudTest, ToastsAreCopiesOfTheirTemplatesAndTheAutosaveOneDropsItsBackground) {
    GameObject* container = Rect(root, "Notifications");
    ui->pickupNotificationsContainer = container;
    // Both templates are created inactive, while their copies are expected to be active, so
    // showing a toast has to switch the copy on.
    GameObject* pickup = Rect(root, "PickupFab", false);
    Label(Rect(pickup, "Notification"), "_name");
    Rect(ChildAt(pickup, "Notification"), "_icon")->AddComponent<uitest::Image>();
    ui->pickupNotificationFab = pickup;
    GameObject* save = Rect(root, "SaveFab", false);
    GameObject* note = Rect(save, "Notification");
    Rect(note, "Background")->AddComponent<uitest::Image>();
    SetLabelText(Label(note, "_name"), "Game saved");
    ui->saveGameNotificationFab = save;

    // The pickup comes without an icon, so the null case is covered as well.
    ui->ShowPickupNotification(nullptr, "Flashlight");
    ui->ShowSaveGameNotification(false);
    ui->ShowSaveGameNotification(true);
    // An ASSERT, because the lambdas below index these children. They stand in call order: 0 is
    // the pickup, 1 the plain save and 2 the autosave.
    ASSERT_EQ(container->transform()->childCount(), 3);
    auto toast = [&](int i) { return container->transform()->GetChild(i)->gameObject(); };
    auto background = [&](int i) { return ChildAt(toast(i), "Notification/Background")->GetComponent<uitest::Image>(); };
    EXPECT_EQ(GetWidgetField(ChildAt(toast(0), "Notification/_name"), "text").AsString(), "Flashlight");
    EXPECT_TRUE(toast(1)->activeSelf());
    EXPECT_TRUE(background(1)->enabled());
    EXPECT_EQ(GetWidgetField(ChildAt(toast(1), "Notification/_name"), "text").AsString(), "Game saved");
    EXPECT_FALSE(background(2)->enabled());
    // The autosave wording is not pinned down; the check is only that the template's own text was
    // replaced.
    EXPECT_NE(GetWidgetField(ChildAt(toast(2), "Notification/_name"), "text").AsString(), "Game saved");
    EXPECT_FALSE(pickup->activeSelf()) << "the templates stay hidden";
}

TEST_F(HudTest, ReloadKeyStartsAReload) {
    Press(KeyCode::R);
    EXPECT_EQ(reloads, 1);
}

// Each gated key held with the hotkeys off ends the frame's handling: the held
// attack button does not attack and no page opens.
TEST_F(HudTest, GatedKeysWithHotkeysOffStopTheRestOfTheFrame) {
    // E is left out on purpose of this list: it works with the hotkeys off, as a later test shows.
    for (KeyCode k : {KeyCode::Space, KeyCode::M, KeyCode::J, KeyCode::Tab, KeyCode::I, KeyCode::Escape, KeyCode::F,
                      KeyCode::Q, KeyCode::R}) {
        SCOPED_TRACE(engine::KeyName(k));
        Common::hotkeysWork = false;
        ui->AttackButtonDown();
        // Each round ends with one attack counted, so the counter has to go back to 0 before the
        // frame under test.
        attacks = 0;
        Input::FeedKey(k, true);
        Step();
        Input::FeedKey(k, false);
        EXPECT_EQ(attacks, 0);
        EXPECT_FALSE(ui->MenuShown());
        EXPECT_FALSE(switcher->IsShown());
        EXPECT_EQ(reloads, 0);
        // First frame without the key. The button is still held, so exactly one attack is due,
        // which proves that the 0 above came from the key and not from a button that had stopped
        // working.
        Step();
        EXPECT_EQ(attacks, 1) << "the held button attacks again once the key is up";
        ui->AttackButtonUp();
    }
}

// Three frames give three attacks. The release is fed without another step, so no fourth frame can
// blur the count.
TEST_F(HudTest, HeldSpaceAttacksEveryFrame) {
    Input::FeedKey(KeyCode::Space, true);
    Step(3);
    Input::FeedKey(KeyCode::Space, false);
    EXPECT_EQ(attacks, 3);
}

// Contrasts with the gated keys above: here M is ignored, but the rest of the frame still runs and
// the held button attacks once. Time staying at 1 shows that the question itself does not stop it.
TEST_F(HudTest, ShownConfirmPanelBlocksShortcutsButTheFrameGoesOn) {
    GameUI::ShowConfirmPanel("Quit?", [] {});
    ui->AttackButtonDown();
    Input::FeedKey(KeyCode::M, true);
    Step();
    Input::FeedKey(KeyCode::M, false);
    EXPECT_FALSE(ui->MenuShown());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(attacks, 1);
}

// A new question replaces the open one and drops its action. The second click reaches a closed
// panel and must run nothing, so the list holds "second" exactly once.
TEST_F(HudTest, ConfirmButtonRunsOnlyTheActionOfTheQuestionShown) {
    std::vector<std::string> ran;
    GameUI::ShowConfirmPanel("First?", [&] { ran.push_back("first"); });
    GameUI::ShowConfirmPanel("Second?", [&] { ran.push_back("second"); });
    EXPECT_EQ(Text("GameConfirmPanel/Question"), "Second?");
    ui->confirmPanel->ClickConfirm();
    ui->confirmPanel->ClickConfirm();
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_FALSE(ui->confirmPanel->IsShown());
}

// The first E uses the target, hides the button and forgets the target, so the second E finds
// nothing to use and the count stays at 1.
TEST_F(HudTest, KeyEUsesTheTargetAlsoWithHotkeysOffAndForgetsIt) {
    auto* target = GameObject::Create("Door")->AddComponent<TestInteractTarget>();
    ui->ShowButtonInteract(target->gameObject());
    EXPECT_TRUE(ui->buttonInteract->activeSelf());
    EXPECT_EQ(Text("ButtonInteract/Text"), "Open");
    Common::hotkeysWork = false;
    Press(KeyCode::E);
    Press(KeyCode::E);
    EXPECT_EQ(target->uses, 1);
    EXPECT_FALSE(ui->buttonInteract->activeSelf());
}

TEST_F(HudTest, PausedTextIgnoresKeyEAndATapClosesItBeforeItsFollowUpRuns) {
    auto* target = GameObject::Create("Door")->AddComponent<TestInteractTarget>();
    ui->ShowButtonInteract(target->gameObject());
    // Three outcomes stay apart: -1 if the follow-up never ran, 0 if it ran while time was still
    // stopped, and 1 if the panel had released its hold first, which is the one expected.
    float scaleInFollowUp = -1;
    ui->ShowSinglePausedTextPanel("Where am I?", [&] { scaleInFollowUp = Time::timeScale(); });
    EXPECT_EQ(Text("SinglePausedTextPanel/TextFrame/_text"), "Where am I?");
    EXPECT_EQ(Time::timeScale(), 0);
    // The target is still set here, so a count of 0 means that the paused text held the key back.
    Press(KeyCode::E);
    EXPECT_EQ(target->uses, 0);
    EXPECT_TRUE(ui->singlePausedTextPanel->activeSelf());
    Click({400, 300});
    EXPECT_FALSE(ui->singlePausedTextPanel->activeSelf());
    EXPECT_TRUE(ui->activeAction.empty());
    EXPECT_EQ(scaleInFollowUp, 1);
}

// Menu and paused text each hold time on their own, so closing the text gives back only its own
// hold. The empty follow-up also checks that a tap can close the panel with nothing to run.
TEST_F(HudTest, ClosingThePausedTextLeavesTimeStoppedUnderTheOpenMenu) {
    Press(KeyCode::M);
    ui->ShowSinglePausedTextPanel("Note", {});
    Click({400, 300});
    EXPECT_TRUE(ui->MenuShown());
    EXPECT_EQ(Time::timeScale(), 0);
}

// Rounds in the weapon and in the bag, then the colours and button states expected for them.
struct AmmoCase {
    int curr, bag;
    engine::Color currColor, bagColor;
    bool attack, reload;
};

// The attack buttons go off only when both counts are 0; at 0/5 they stay on although the weapon
// is empty. Reload depends on the bag alone, so 3/0 turns it off. Each count is coloured by
// itself: 0/5 reddens only the first and 3/0 only the second.
TEST_F(HudTest, DistanceWeaponAmmoColoursAndButtonStates) {
    const engine::Color white{1, 1, 1, 1}, darkRed{0.6f, 0, 0, 1}, grey{0.7f, 0.7f, 0.7f, 1}, bagRed{0.5f, 0, 0, 1};
    const AmmoCase cases[] = {
        {6, 12, white, grey, true, true},
        {0, 5, darkRed, grey, true, true},
        {3, 0, white, bagRed, true, false},
        {0, 0, darkRed, bagRed, false, false},
    };
    for (const AmmoCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.curr) + "/" + std::to_string(c.bag));
        // The first flag says that a weapon is held and the second that it is a distance weapon; a
        // value-initialized weapon therefore means empty hands.
        weapon = {true, true, c.curr, c.bag};
        ui->UpdateAttackButtons();
        EXPECT_EQ(Text("AttackButtonMain/Ammo/_currAmmo"), std::to_string(c.curr));
        EXPECT_EQ(Text("AttackButtonMain/Ammo/_bagAmmo"), std::to_string(c.bag));
        EXPECT_EQ(ColorAt("AttackButtonMain/Ammo/_currAmmo"), c.currColor);
        EXPECT_EQ(ColorAt("AttackButtonMain/Ammo/_bagAmmo"), c.bagColor);
        EXPECT_EQ(Interactable(ui->attackButtonMain.get()), c.attack);
        EXPECT_EQ(Interactable(ui->attackButtonSecond.get()), c.attack);
        EXPECT_EQ(Interactable(ui->reloadButton.get()), c.reload);
    }
}

TEST_F(HudTest, MeleeWeaponEnablesBothAttackButtonsAndLeavesReloadAlone) {
    // An empty distance weapon first turns all three buttons off. After the switch to melee the
    // two attack buttons must come back on, while reload, still off, shows that it was left
    // untouched.
    weapon = {true, true, 0, 0};
    ui->UpdateAttackButtons();
    weapon = {true, false, 0, 0};
    ui->UpdateAttackButtons();
    EXPECT_TRUE(Interactable(ui->attackButtonMain.get()));
    EXPECT_TRUE(Interactable(ui->attackButtonSecond.get()));
    EXPECT_FALSE(Interactable(ui->reloadButton.get()));
}

TEST_F(HudTest, NoHeldWeaponLeavesTheButtonsAsTheyAre) {
    // The buttons are turned off first, so finding one still off after the weapon is gone shows
    // that the update changed nothing.
    weapon = {true, true, 0, 0};
    ui->UpdateAttackButtons();
    weapon = {};
    ui->UpdateAttackButtons();
    EXPECT_FALSE(Interactable(ui->attackButtonMain.get()));
}

TEST_F(HudTest, HitEffectSpawnsOneSplashUnlessSwitchedOff) {
    GameObject* fab = Rect(root, "BloodFab", false);
    // With a single template in the list, it does not matter which one the HUD picks. It is
    // inactive, so the splash found active below must be a copy that was switched on.
    ui->hitBloodUiFabs = {fab};
    engine::PlayerPrefs::SetInt("settings_player_hit_show", 0);
    ui->ShowHitFx();
    EXPECT_EQ(ui->hitFx->transform()->childCount(), 0);
    engine::PlayerPrefs::SetInt("settings_player_hit_show", 1);
    ui->ShowHitFx();
    ASSERT_EQ(ui->hitFx->transform()->childCount(), 1);
    EXPECT_TRUE(ui->hitFx->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(HudTest, DeathPanelContinueReleasesEveryHoldAndLoads) {
    GameObject* death = Rect(root, "DeathPanel", false);
    // Set to 1 beforehand, so the 0 expected after showing the panel can only come from the call
    // itself.
    death->AddComponent<uitest::CanvasGroup>()->SetAlpha(1);
    ui->deathPanel = death;
    // Menu and switcher are both opened first, so several holds are pending when the player dies.
    // Releasing just the panel's own would leave time at 0; the expected 1 shows that Continue
    // clears them all.
    Press(KeyCode::M);
    Press(KeyCode::Q);
    YuvoPlayer::PlayerHud::ShowDeathPanel();
    EXPECT_TRUE(death->activeSelf());
    EXPECT_EQ(death->GetComponent<uitest::CanvasGroup>()->alpha(), 0);
    EXPECT_EQ(Time::timeScale(), 0);
    ui->DeathPanelClickContinue();
    EXPECT_FALSE(death->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(continues, 1);
}

}  // namespace
}  // namespace hudtest
