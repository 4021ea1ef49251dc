/*
 * Runs the main menu, from the opening fade to the jump into the player scene. A click on continue
 * or new game goes through PressMainButton, which stores the real work in delayedAction and plays
 * the button's clip; CallDelayedEvent then runs it. That work leaves a hand-over in the Provider
 * before loading the scene, where the player scene's controller picks it up. MainMenuButton sits
 * on the buttons and passes its calls on to the single menu.
 */
#include "game/menu/main_menu.h"

#include "engine/anim/animation.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/variables/global_variables.h"
#include "foundation/vibration/vibration.h"
#include "game/audio/audio_player.h"
#include "game/core/common.h"
#include "game/core/provider.h"
#include "game/core/widget_fields.h"
#include "game/menu/save_load_windows.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"
#include "game/ui/hud_panels.h"
#include "game/ui/slider_with_visual_changes.h"

namespace ProjectHalcyra {

using VRAX::VRAXLocalizator;
using YuvoPlayer::Audio::AudioPlayer;

namespace {
// The last step of both continue and new game. The hand-over must be set before it, as the new
// scene reads it on waking.
void LoadPlayerScene() { engine::SceneManager::LoadScene(MainMenu::kPlayerScene); }
}  // namespace

void MainMenu::Awake() {
    if (auto* b = black.get()) {
        // Made fully opaque first, so the fade starts from solid black whatever colour the scene
        // stored.
        if (auto* img = b->GetComponent<engine::ui::Image>()) img->SetColor({0, 0, 0, 1});
        b->SetActive(true);
        if (auto* a = b->GetComponent<engine::Animation>()) a->Play("Black_FadeOUT");
    }
}

void MainMenu::Start() {
    SetLabelText(versionText.get(), VRAXLocalizator::GetText(185) + ": " + engine::Application::version());
    if (auto* load = LoadGameModule::Instance()) {
        load->slots = load->GetSaveLoadSlotsData();
        loadSlotForContinueButton = load->GetLastWriteSlotForContinue();
    }
    // Continue without a readable save would load nothing.
    if (loadSlotForContinueButton < 0)
        if (auto* c = ChildAt(mainButtonsContent.get(), "ButtonContinue")) c->SetActive(false);
    AudioPlayer::PlayMusic(std::string("MainMenu"), false, 1, true);
    // Without a stored choice the value is 1.
    if (auto* scaler = GetComponentInParent<engine::ui::CanvasScaler>())
        scaler->SetMatchWidthOrHeight(static_cast<float>(engine::PlayerPrefs::GetInt(kAspectRatioPref, 1)));
}

// Takes one press: pressed_ stays set afterwards, so a second call returns false and leaves the
// first action in place. True means the press was taken, even if no clip played.
bool MainMenu::PressMainButton(const std::string& buttonName, std::function<void()> action) {
    if (pressed_) return false;
    pressed_ = true;
    // Stored before the clip starts, so the action is there whenever CallDelayedEvent comes.
    delayedAction = std::move(action);
    engine::GameObject* button = ChildAt(mainButtonsContent.get(), buttonName);
    // Buttons outside the main content are looked for under the menu itself.
    if (!button) button = ChildAt(gameObject(), buttonName);
    auto* anim = button ? button->GetComponent<engine::Animation>() : nullptr;
    auto* relay = button ? button->GetComponent<MainMenuButton>() : nullptr;
    // Moved directly under the menu, so hiding the main content no longer hides the pressed
    // button.
    if (button) button->transform()->SetParent(transform(), true);
    // A pressClip named on the button wins; an empty one, or no MainMenuButton, plays the default
    // clip. The result is false for a missing button, a missing animation or a clip that does not
    // start.
    const bool playing = anim && (relay && !relay->pressClip.empty() ? anim->Play(relay->pressClip) : anim->Play());
    if (!playing) {
        engine::Log::Warning("[MainMenu] " + buttonName + " has no press animation");
        // No clip means nothing would trigger the action later, so it runs at once and the button
        // still works.
        CallDelayedEvent();
    }
    return true;
}

void MainMenu::ClickContinueGame() {
    // Checked before the sounds, so a repeated tap neither stops the music again nor clicks again.
    if (pressUnderWay()) return;
    AudioPlayer::StopMusic(false, true);
    AudioPlayer::PlaySound2D(std::string("StylizedClick"));
    PressMainButton("ButtonContinue", [this] { ContinueGame(); });
}

void MainMenu::ClickStartNewGame() {
    if (pressUnderWay()) return;
    AudioPlayer::StopMusic(false, true);
    AudioPlayer::PlaySound2D(std::string("StylizedClick"));
    // The reset happens at the click, ahead of the press clip; StartNewGame runs only once the
    // delayed action is called.
    if (auto* c = Common::Instance()) c->ResetGameStateToDefault();
    if (auto* v = GlobalVariables::Instance()) v->SetAppGlobalVarValue("global_hint_step", 0);
    PressMainButton("ButtonNewGame", [this] { StartNewGame(); });
}

void MainMenu::ClickSettings() {
    // Without a settings window the main buttons stay, since hiding them would leave the player
    // with neither.
    if (!gameSettingsWindowMobile) return;
    if (auto* m = mainButtonsContent.get()) m->SetActive(false);
    gameSettingsWindowMobile->SetActive(true);
}

void MainMenu::ClickHideSettings() {
    if (auto* m = mainButtonsContent.get()) m->SetActive(true);
    if (auto* s = gameSettingsWindowMobile.get()) s->SetActive(false);
}

void MainMenu::ClickLoadGame() {
    if (pressUnderWay()) return;
    if (auto* w = loadGameWindow.get()) w->ShowWindow();
}

void MainMenu::ClickQuit() {
    if (pressUnderWay()) return;
    // The panel receives a callback that points at this menu, so it must not be called after the
    // menu is destroyed.
    if (auto* p = confirmPanel.get()) p->ShowPanel(VRAXLocalizator::GetText(70), [this] { ConfirmQuit(); });
}

void MainMenu::ConfirmQuit() { engine::Application::Quit(); }

void MainMenu::ContinueGame() {
    auto* load = LoadGameModule::Instance();
    if (!load) return;
    // The slot is left in the module for the hand-over, which takes no arguments.
    load->slotForLoad = loadSlotForContinueButton;
    engine::Log::Info("[MainMenu] continue from slot " + std::to_string(loadSlotForContinueButton));
    // Runs in the player scene, when this menu may be gone. It therefore captures nothing and
    // looks the module up again.
    if (auto* p = Provider::Instance())
        p->yuvoPlayerSceneInitializeEvent = [] {
            if (auto* l = LoadGameModule::Instance()) l->StartLoadSaveGameProcess();
        };
    LoadPlayerScene();
}

void MainMenu::StartNewGame() {
    auto* p = Provider::Instance();
    if (p)
        p->yuvoPlayerSceneInitializeEvent = [] {
            if (auto* q = Provider::Instance()) q->YuvoPlayerStartGameIntro();
        };
    if (auto* s = SaveGameModule::Instance()) s->ClearTempFolder();
    if (p) {
        // A new game counts its time from zero, and the fader is up before the scene change
        // begins.
        p->gameTime = 0;
        p->ShowFader();
    }
    LoadPlayerScene();
}

// The counterpart of the fade in Awake: the same black object is shown again and its other clip
// played.
void MainMenu::StartTransitionBlackFade() {
    auto* b = black.get();
    if (!b) return;
    b->SetActive(true);
    if (auto* a = b->GetComponent<engine::Animation>()) a->Play("Black_FadeIN");
}

// The action is moved to a local and the member emptied before it runs. A second call then does
// nothing, and the action may store a new one without overwriting itself while running.
void MainMenu::CallDelayedEvent() {
    auto action = std::move(delayedAction);
    delayedAction = {};
    if (action) action();
}

void MainMenu::LightVibrate() { Vibration::LightVibrate(); }
void MainMenu::MediumVibrate() { Vibration::MediumVibrate(); }
void MainMenu::PlaySound(const std::string& ident) { AudioPlayer::PlaySound2D(ident); }

void MainMenu::SetPositiveSliderValue(float targetValue) {
    if (auto* go = ChildAt(gameObject(), "Slider/VisualChanges"))
        if (auto* s = go->GetComponent<SliderWithVisualChanges>()) s->ChangeSliderValue(targetValue);
}

// Builds a MainMenuButton method that forwards to the menu, or does nothing when there is none.
// Expr is pasted in as written, so it must use the parameter names given in Call, like ident in
// PlaySound.
#define YUVO_MENU_RELAY(Call, Expr)                 \
    void MainMenuButton::Call {                     \
        if (auto* m = MainMenu::Instance()) m->Expr; \
    }
YUVO_MENU_RELAY(StartTransitionBlackFade(), StartTransitionBlackFade())
YUVO_MENU_RELAY(CallDelayedEvent(), CallDelayedEvent())
YUVO_MENU_RELAY(LightVibrate(), LightVibrate())
YUVO_MENU_RELAY(MediumVibrate(), MediumVibrate())
YUVO_MENU_RELAY(PlaySound(const std::string& ident), PlaySound(ident))
#undef YUVO_MENU_RELAY

}  // namespace ProjectHalcyra

// The quoted names are what the registry knows, so renaming a C++ member does not change them,
// while changing a string breaks whatever still uses the old one.
YUVO_REGISTER(ProjectHalcyra::MainMenu) {
    using M = ProjectHalcyra::MainMenu;
    type.Field("mainButtonsContent", &M::mainButtonsContent)
        .Field("gameSettingsWindowMobile", &M::gameSettingsWindowMobile)
        .Field("loadGameWindow", &M::loadGameWindow)
        .Field("confirmPanel", &M::confirmPanel)
        .Field("versionText", &M::versionText)
        .Field("black", &M::black)
        .Method("ClickContinueGame", &M::ClickContinueGame)
        .Method("ClickStartNewGame", &M::ClickStartNewGame)
        .Method("ClickSettings", &M::ClickSettings)
        .Method("ClickHideSettings", &M::ClickHideSettings)
        .Method("ClickLoadGame", &M::ClickLoadGame)
        .Method("ClickQuit", &M::ClickQuit)
        .Method("ConfirmQuit", &M::ConfirmQuit)
        .Method("StartTransitionBlackFade", &M::StartTransitionBlackFade)
        .Method("CallDelayedEvent", &M::CallDelayedEvent)
        .Method("LightVibrate", &M::LightVibrate)
        .Method("MediumVibrate", &M::MediumVibrate)
        .Method("PlaySound", &M::PlaySound)
        .Method("SetPositiveSliderValue", &M::SetPositiveSliderValue);
}
YUVO_REGISTER(ProjectHalcyra::MainMenuButton) {
    using B = ProjectHalcyra::MainMenuButton;
    // Set per button, so each can have its own press clip.
    type.Field("pressClip", &B::pressClip)
        .Method("StartTransitionBlackFade", &B::StartTransitionBlackFade)
        .Method("CallDelayedEvent", &B::CallDelayedEvent)
        .Method("LightVibrate", &B::LightVibrate)
        .Method("MediumVibrate", &B::MediumVibrate)
        .Method("PlaySound", &B::PlaySound);
}
