#pragma once
// The player's side of the save slots: the in-game save window (the three
// manual slots), the load window (all four slots; one in the main menu, one
// in the HUD) and the reminder to save, first after 240 s and then every
// 180 s of unpaused play.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "game/save/load_game_module.h"

namespace ProjectHalcyra {

// Fills one slot button ("content" with its texts, or "noSave").
void FillSlotButton(engine::GameObject* button, const SaveLoadSlot& slot);
// Hours of the day part, minutes and seconds: "HH:MM:SS".
std::string FormatGameTime(float seconds);

class SaveGameWindow : public engine::Behaviour {
    YUVO_COMPONENT(SaveGameWindow, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> slotsContainer;

    void ShowWindow();
    void HideWindow();
    void UpdateWindow();
    void ClickOnSlot(int index);
    // Counts the save, writes the slot and tells the player; a failed write
    // takes the count back and keeps the window open.
    void ConfirmSaveInSlot(int index);
};

class LoadGameWindow : public engine::Behaviour {
    YUVO_COMPONENT(LoadGameWindow, engine::Behaviour)
public:
    bool isMainMenuWindow = false;
    engine::Ref<engine::GameObject> slotsContainer;

    void ShowWindow();
    void HideWindow();
    void UpdateWindow();
    void ClickOnSlot(int index);
    void ConfirmLoadTargetSlot();

private:
    std::vector<SaveLoadSlot> slots_;
};

class SmartReminder : public engine::Behaviour, public engine::SingleInstance<SmartReminder> {
    YUVO_COMPONENT(SmartReminder, engine::Behaviour)
public:
    static constexpr float kFirstDelay = 240;
    static constexpr float kRepeatDelay = 180;

    float _timerToSaveGame = kFirstDelay;
    engine::Ref<engine::GameObject> reminderText;
    bool _nowShowReminder = false;

    void ShowReminder(const std::string& text);
    // The end of the show animation calls it.
    void CompleteShowReminder();
    void ForceHideReminder();

    void Update() override;
};

}  // namespace ProjectHalcyra
