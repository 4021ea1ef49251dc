/*
 * Shows the save slots as buttons, turns a click on one into a save or a load, and times the
 * reminder to save. Both windows read the slots afresh through LoadGameModule when they open; the
 * save window later looks a clicked slot up in the module's list, the load window in its own copy.
 * Overwriting a filled slot and loading during play ask first, and a successful save or a
 * confirmed load restarts the reminder's timer. In the main menu the load waits instead for the
 * button's animation and then for the player scene.
 */
#include "game/menu/save_load_windows.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/ui/widgets/ui_animator.h"
#include "foundation/variables/global_variables.h"
#include "game/audio/audio_player.h"
#include "game/core/provider.h"
#include "game/core/widget_fields.h"
#include "game/menu/main_menu.h"
#include "game/save/save_game_module.h"
#include "game/ui/game_ui.h"

namespace ProjectHalcyra {

using VRAX::VRAXLocalizator;
using YuvoPlayer::Audio::AudioPlayer;

namespace {
constexpr const char* kSavedCount = "total_game_saved";

void SetShown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The fresh list is also left in the module, because SaveGameWindow::ClickOnSlot looks slots up
// there. Without a module the list is empty and FillSlots falls back to default slots.
std::vector<SaveLoadSlot> ReadSlots() {
    auto* load = LoadGameModule::Instance();
    if (!load) return {};
    load->slots = load->GetSaveLoadSlotsData();
    return load->slots;
}

// Matches on slotIndex, not on the place in the list, so gaps and any order are fine. The pointer
// leads into the given list and goes stale once that list is replaced.
const SaveLoadSlot* SlotAt(const std::vector<SaveLoadSlot>& slots, int index) {
    for (const auto& s : slots)
        if (s.slotIndex == index) return &s;
    return nullptr;
}

// A slot that reads; an unreadable one is shown as empty and never used.
bool Usable(const SaveLoadSlot* s) { return s && s->haveData && !s->unreadable; }

// Child i of the container stands for slot i, so the order of the buttons matters. The save window
// passes 1 and leaves child 0, the automatic slot, untouched: with four children it fills 1, 2 and
// 3.
void FillSlots(engine::GameObject* container, const std::vector<SaveLoadSlot>& slots, int first) {
    if (!container) return;
    const int n = static_cast<int>(container->transform()->childCount());
    for (int i = first; i < n; ++i) {
        const SaveLoadSlot* s = SlotAt(slots, i);
        FillSlotButton(ChildAt(container, i), s ? *s : SaveLoadSlot{});
    }
}

void TimerTo(float seconds) {
    if (auto* r = SmartReminder::Instance()) r->_timerToSaveGame = seconds;
}
}  // namespace

// Fractions are dropped, a negative time counts as zero and the hours wrap after a day. For
// 90061.5 s the total is 90061, so h = 25 % 24 = 1, m = 1501 % 60 = 1 and s = 1, giving
// "01:01:01".
std::string FormatGameTime(float seconds) {
    long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const int h = static_cast<int>((total / 3600) % 24);
    const int m = static_cast<int>((total / 60) % 60);
    const int s = static_cast<int>(total % 60);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

void FillSlotButton(engine::GameObject* button, const SaveLoadSlot& slot) {
    if (!button) return;
    const bool data = slot.haveData && !slot.unreadable;
    engine::GameObject* content = ChildAt(button, "content");
    if (data) {
        SetLabelText(ChildAt(button, "content/_saveDate"), slot.saveDate);
        SetLabelText(ChildAt(button, "content/_levelName"), slot.gameLevelName);
        SetShown(ChildAt(button, "content/_difficult"), false);
        SetLabelText(ChildAt(button, "content/_saves"),
                     VRAXLocalizator::GetText(180) + ": " + std::to_string(slot.totalGameSaved));
        SetLabelText(ChildAt(button, "content/_time"), VRAXLocalizator::GetText(181) + ": " + FormatGameTime(slot.gameTime));
    }
    // Exactly one of the two parts is switched on. Texts of an earlier fill may remain in
    // "content", but they stay hidden while the slot has no data to show.
    SetShown(content, data);
    SetShown(ChildAt(button, "noSave"), !data);
}

// ---- save window ----

void SaveGameWindow::ShowWindow() {
    // Filled before it is activated, so the window does not appear with the slots of its last
    // opening.
    UpdateWindow();
    gameObject()->SetActive(true);
}

void SaveGameWindow::HideWindow() { gameObject()->SetActive(false); }

void SaveGameWindow::UpdateWindow() { FillSlots(slotsContainer.get(), ReadSlots(), 1); }

void SaveGameWindow::ClickOnSlot(int index) {
    if (index < 1) return;  // the automatic slot is not written from here
    auto* load = LoadGameModule::Instance();
    const SaveLoadSlot* s = load ? SlotAt(load->slots, index) : nullptr;
    // Tests haveData alone and not Usable, so an unreadable slot that reports data still brings up
    // the question, although its button looks empty. A slot missing from the list is written
    // without asking.
    if (!s || !s->haveData) return ConfirmSaveInSlot(index);
    GameUI::ShowConfirmPanel(VRAXLocalizator::GetText(169), [this, index] { ConfirmSaveInSlot(index); });
}

void SaveGameWindow::ConfirmSaveInSlot(int index) {
    auto* vars = GlobalVariables::Instance();
    auto* saver = SaveGameModule::Instance();
    // Raised first: the slot stores the count with this save in it.
    if (vars) vars->AddAppGlobalVarValue(kSavedCount, 1);
    // A missing saver takes the same path as a failed write. From a count of 7 the slot is written
    // with 8, and a failure brings the count back to 7.
    if (!saver || !saver->SaveGame(index)) {
        if (vars) vars->AddAppGlobalVarValue(kSavedCount, -1);
        engine::Log::Warning("[SaveGameWindow] the save into slot " + std::to_string(index) + " failed");
        return;
    }
    HideWindow();
    GameUI* ui = GameUI::Instance();
    if (ui) ui->ShowSaveGameNotification(false);
    AudioPlayer::PlaySound2D(std::string("StylizedNotification"));
    // The menu panels are closed only when the system window is really on screen, so a save made
    // from elsewhere leaves them alone.
    if (ui && ui->systemWindow && ui->systemWindow->gameObject()->activeInHierarchy()) ui->HideMenuPanels();
    // Without this the reminder could ask for a save moments after one was made.
    TimerTo(SmartReminder::kRepeatDelay);
    if (auto* p = Provider::Instance()) p->ShowInterstitialAd(120);
}

// ---- load window ----

void LoadGameWindow::ShowWindow() {
    UpdateWindow();
    gameObject()->SetActive(true);
}

void LoadGameWindow::HideWindow() { gameObject()->SetActive(false); }

// Starts at slot 0, since the automatic slot can be loaded even though the save window does not
// write it. Buttons of slots that cannot be loaded are also made unresponsive.
void LoadGameWindow::UpdateWindow() {
    slots_ = ReadSlots();
    FillSlots(slotsContainer.get(), slots_, 0);
    auto* c = slotsContainer.get();
    if (!c) return;
    const int n = static_cast<int>(c->transform()->childCount());
    for (int i = 0; i < n; ++i)
        if (auto* b = ChildAt(c, i)->GetComponent<engine::ui::Selectable>()) b->SetInteractable(Usable(SlotAt(slots_, i)));
}

void LoadGameWindow::ClickOnSlot(int index) {
    // Judged by the list of the last UpdateWindow, so before the first opening every index is
    // refused.
    if (!Usable(SlotAt(slots_, index))) return;
    auto* load = LoadGameModule::Instance();
    if (!load) return;
    if (!isMainMenuWindow) {
        // Stored before the question is shown, because ConfirmLoadTargetSlot takes no index.
        load->slotForLoad = index;
        GameUI::ShowConfirmPanel(VRAXLocalizator::GetText(170), [this] { ConfirmLoadTargetSlot(); });
        return;
    }
    MainMenu* menu = MainMenu::Instance();
    // Checked before anything changes: PressMainButton would refuse a second press, but by then
    // the window would be hidden and the music stopped.
    if (!menu || menu->pressUnderWay()) return;
    load->slotForLoad = index;
    HideWindow();
    AudioPlayer::StopMusic(false, true);
    AudioPlayer::PlaySound2D(std::string("StylizedClick"));
    // The outer step runs when the button's animation ends. It leaves the inner one with Provider
    // before the scene load, so that it is in place for the player scene. Neither captures this
    // window, so they do not depend on it surviving the scene change.
    menu->PressMainButton("ButtonLoadGame", [] {
        if (auto* p = Provider::Instance())
            p->yuvoPlayerSceneInitializeEvent = [] {
                if (auto* l = LoadGameModule::Instance()) l->StartLoadSaveGameProcess();
            };
        engine::SceneManager::LoadScene(MainMenu::kPlayerScene);
    });
}

// Loads within the running scene, so the windows and the death panel have to be put away by hand.
// The next reminder comes 180 s of play later, whatever was left on the timer.
void LoadGameWindow::ConfirmLoadTargetSlot() {
    AudioPlayer::StopMusic(false, true);
    TimerTo(SmartReminder::kRepeatDelay);
    HideWindow();
    if (GameUI* ui = GameUI::Instance()) {
        ui->HideMenuPanels();
        SetShown(ui->deathPanel.get(), false);
    }
    if (auto* l = LoadGameModule::Instance()) l->StartLoadSaveGameProcess();
}

// ---- reminder ----

void SmartReminder::ShowReminder(const std::string& text) {
    SetLabelText(reminderText.get(), text);
    // The end of the animation normally clears _nowShowReminder. With no animator nothing would,
    // and Update would stop counting, so the completion is called directly.
    if (auto* a = GetComponent<VRAX::UI::UIAnimator>())
        a->PlayShowAnimation();
    else
        CompleteShowReminder();
}

void SmartReminder::CompleteShowReminder() { _nowShowReminder = false; }

// Clears the flag itself, so the countdown goes on even if the show animation never reaches its
// end.
void SmartReminder::ForceHideReminder() {
    if (auto* panel = ChildAt(gameObject(), 0))
        if (auto* rt = panel->GetComponent<engine::ui::RectTransform>()) rt->SetAnchoredPosition({0, 50});
    _nowShowReminder = false;
}

// The countdown stands still while a reminder is showing. The timer is tested before it is
// lowered, so with 0.01 s left a frame of 0.016 s takes it to -0.006 and the reminder comes on the
// next call.
void SmartReminder::Update() {
    if (_nowShowReminder) return;
    if (_timerToSaveGame > 0) {
        _timerToSaveGame -= engine::Time::deltaTime();
        return;
    }
    _timerToSaveGame = kRepeatDelay;
    // Must be set before ShowReminder, which clears it at once when there is no animator. Set
    // afterwards, it would stay true and block the countdown until ForceHideReminder.
    _nowShowReminder = true;
    ShowReminder(VRAXLocalizator::GetText(171));
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::SaveGameWindow) {
    using W = ProjectHalcyra::SaveGameWindow;
    type.Field("slotsContainer", &W::slotsContainer)
        .Method("ShowWindow", &W::ShowWindow)
        .Method("HideWindow", &W::HideWindow)
        .Method("ClickOnSlot", &W::ClickOnSlot);
}
YUVO_REGISTER(ProjectHalcyra::LoadGameWindow) {
    using W = ProjectHalcyra::LoadGameWindow;
    type.Field("isMainMenuWindow", &W::isMainMenuWindow)
        .Field("slotsContainer", &W::slotsContainer)
        .Method("ShowWindow", &W::ShowWindow)
        .Method("HideWindow", &W::HideWindow)
        .Method("ClickOnSlot", &W::ClickOnSlot)
        .Method("ConfirmLoadTargetSlot", &W::ConfirmLoadTargetSlot);
}
YUVO_REGISTER(ProjectHalcyra::SmartReminder) {
    using R = ProjectHalcyra::SmartReminder;
    // CompleteShowReminder is registered by name because the end of the show animation has to
    // reach it.
    type.Field("_timerToSaveGame", &R::_timerToSaveGame)
        .Field("reminderText", &R::reminderText)
        .Method("CompleteShowReminder", &R::CompleteShowReminder)
        .Method("ForceHideReminder", &R::ForceHideReminder);
}
