#pragma once
// The controller of the "Main Menu" scene: Continue (the newest readable
// save), New Game, the load window, settings and quit behind a question.
// A pressed main button first plays its own animation; the end of that
// animation runs the chosen step, which hands over to the player scene
// through Provider and loads it. Each button takes one press.

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"

namespace ProjectHalcyra {

class GameConfirmPanel;
class LoadGameWindow;

class MainMenu : public engine::Behaviour, public engine::SingleInstance<MainMenu> {
    YUVO_COMPONENT(MainMenu, engine::Behaviour)
public:
    static constexpr const char* kPlayerScene = "Yuvo Player";
    static constexpr const char* kAspectRatioPref = "settings_screen_aspect_ratio";

    engine::Ref<engine::GameObject> mainButtonsContent;
    // The settings window; none until it is built, then the entry does nothing.
    engine::Ref<engine::GameObject> gameSettingsWindowMobile;
    engine::Ref<LoadGameWindow> loadGameWindow;
    engine::Ref<GameConfirmPanel> confirmPanel;
    engine::Ref<engine::GameObject> versionText;
    engine::Ref<engine::GameObject> black;

    int loadSlotForContinueButton = -1;
    std::function<void()> delayedAction;

    void ClickContinueGame();
    void ClickStartNewGame();
    void ClickSettings();
    void ClickHideSettings();
    void ClickLoadGame();
    void ClickQuit();
    void ConfirmQuit();
    void ContinueGame();
    void StartNewGame();
    void StartTransitionBlackFade();
    void CallDelayedEvent();
    void LightVibrate();
    void MediumVibrate();
    void PlaySound(const std::string& ident);
    void SetPositiveSliderValue(float targetValue);

    // Moves the named main button under the menu object and plays its own
    // animation; the animation's end runs `delayedAction` (at once when the
    // button has none). False once a press was taken: every choice leaves
    // the menu, so the buttons take no second one.
    bool PressMainButton(const std::string& buttonName, std::function<void()> action);
    bool pressUnderWay() const { return pressed_; }

    void Awake() override;
    void Start() override;

private:
    bool pressed_ = false;
};

// Sits on each main button: its animation's events reach the menu through it.
class MainMenuButton : public engine::Behaviour {
    YUVO_COMPONENT(MainMenuButton, engine::Behaviour)
public:
    // The clip the press plays.
    std::string pressClip;

    void StartTransitionBlackFade();
    void CallDelayedEvent();
    void LightVibrate();
    void MediumVibrate();
    void PlaySound(const std::string& ident);
};

}  // namespace ProjectHalcyra
