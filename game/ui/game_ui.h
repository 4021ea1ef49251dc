#pragma once
// The HUD of the player scene. `GameUI` holds every in-game window and
// on-screen control, runs the keyboard shortcuts each frame, opens and closes
// the menu pages, and offers the HUD services gameplay code calls: the
// interact button, the modal paused text, toasts, the confirm question, the
// death panel, the focus marker, the cut-scene strips, the touch controls,
// the hit effect and the attack and reload buttons. `ManagerUI` is the root
// of the player scene's canvas. Both are single instances set when their
// scene objects are created.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "engine/math/vector.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "game/ui/hud_panels.h"
#include "game/ui/in_game_aim.h"
#include "game/ui/slider_with_visual_changes.h"

namespace engine {
class Sprite;
}
namespace ProjectHalcyra {
class FpsCounter;
class InventoryPanel;
class ItemReceivedPanel;
class PickupPanel;
}
namespace ProjectHalcyra::YuvoPlayer {
class JoystickArea;
class SlidingArea;
}  // namespace ProjectHalcyra::YuvoPlayer

namespace ProjectHalcyra {

// What the interact button acts on: a usable object's component implements it.
class HudInteractTarget {
public:
    virtual ~HudInteractTarget() = default;
    virtual std::string GetActivateText() const = 0;
    virtual void OnInteract() = 0;
};

// The held weapon as the attack and reload buttons show it.
struct HudWeaponState {
    bool held = false;
    bool distance = false;
    int currAmmo = 0;
    int bagAmmo = 0;
};

// Calls the HUD makes into combat and saving; their modules fill them, an
// unset one does nothing.
struct HudLinks {
    static inline std::function<void()> attack;
    static inline std::function<void()> beginReload;
    static inline std::function<bool()> reloadProcess;
    static inline std::function<void(bool)> forceBreakReload;
    static inline std::function<HudWeaponState()> weaponState;
    // Loads the last written slot (the death panel's Continue).
    static inline std::function<void()> continueFromLastSave;

    static void Reset() {
        attack = {};
        beginReload = {};
        reloadProcess = {};
        forceBreakReload = {};
        weaponState = {};
        continueFromLastSave = {};
    }
};

class GameUI : public engine::Behaviour, public engine::SingleInstance<GameUI> {
    YUVO_COMPONENT(GameUI, engine::Behaviour)
public:
    static constexpr const char* kPausedTextAction = "single_paused_text";

    engine::Ref<engine::GameObject> gameMenu;
    engine::Ref<engine::GameObject> menuPanels;
    engine::Ref<engine::GameObject> sliderHP;
    engine::Ref<InGameAim> aim;
    engine::Ref<engine::GameObject> attackButtonMain;
    engine::Ref<engine::GameObject> attackButtonSecond;
    engine::Ref<engine::GameObject> reloadButton;
    engine::Ref<engine::GameObject> mobileExtraButtonsContainer;
    engine::Ref<engine::GameObject> deathPanel;
    engine::Ref<YuvoPlayer::JoystickArea> moveArea;
    engine::Ref<YuvoPlayer::SlidingArea> rotationArea;
    engine::Ref<engine::GameObject> buttonInteract;
    engine::Ref<engine::GameObject> singlePausedTextPanel;
    engine::Ref<GameConfirmPanel> confirmPanel;
    engine::Ref<PuzzleHelperPanel> puzzleHelperPanel;
    engine::Ref<engine::GameObject> windowsContainer;
    engine::Ref<GameMapWindow> gameMap;
    engine::Ref<StatusWindow> statusWindow;
    engine::Ref<DocumentsWindow> documentsWindow;
    engine::Ref<SystemWindow> systemWindow;
    engine::Ref<GameHintsWindow> gameHintsWindow;
    engine::Ref<engine::GameObject> systemStatusContainer;
    engine::Ref<engine::GameObject> pickupNotificationsContainer;
    engine::Ref<engine::GameObject> focusMarkerUI;
    engine::Ref<engine::GameObject> blackTintPanel;
    engine::Ref<engine::GameObject> cinematicLines;
    engine::Ref<engine::GameObject> hitFx;
    engine::Ref<engine::GameObject> reloadingCooldownMainAttackButton;
    engine::Ref<engine::GameObject> reloadingCooldownSecondAttackButton;
    engine::Ref<FpsCounter> fpsCounter;
    engine::Ref<engine::GameObject> pickupNotificationFab;
    engine::Ref<engine::GameObject> saveGameNotificationFab;
    std::vector<engine::Ref<engine::GameObject>> hitBloodUiFabs;
    engine::Ref<PickupPanel> pickupPanel;
    engine::Ref<ItemReceivedPanel> itemReceivedPanel;
    engine::Ref<InventoryPanel> inventoryPanel;

    std::string activeAction;
    engine::Ref<engine::GameObject> _targetInteractObject;
    std::function<void()> EventAfterEndSinglePausedText;
    bool _attackButtonHolded = false;

    // Menu and pages.
    void ClickGameMenuButton(const std::string& category);
    void ShowMenuPanels();
    void HideMenuPanels();
    bool MenuShown() const;

    // Interaction.
    void ShowButtonInteract(engine::GameObject* targetObj);
    void HideButtonInteract();
    void ClickOnButtonInteract();
    void ShowFocusMarker(engine::GameObject* targetObj, engine::Vector3 posOffset, const std::string& name);
    void ShowFocusMarker(engine::Vector3 targetPos, const std::string& name);
    void HideFocusMarker();

    // Combat controls.
    void AttackButtonDown() { _attackButtonHolded = true; }
    void AttackButtonUp() { _attackButtonHolded = false; }
    void AttackButtonDrag(engine::ui::PointerEventData& data);
    void ClickReloadButton();
    void SwitchFlashlight();
    void UpdateAttackButtons();

    // Status.
    void UpdateStatus();
    void SetHpSliderValueWithVisualChange(float targetValue);
    void ShowHitFx();

    // Messages.
    void ShowSinglePausedTextPanel(const std::string& targetText, std::function<void()> eventAfterEndPanel = {});
    void HideSinglePausedTextPanel();
    void ShowPickupNotification(std::shared_ptr<engine::Sprite> icon, const std::string& text);
    void ShowSaveGameNotification(bool isAutoSave);
    static void ShowConfirmPanel(const std::string& t, std::function<void()> confirmData);

    // Death.
    void ShowDeathPanel();
    void DeathPanelClickContinue();
    void DeathPanelClickToMainMenu();

    // Cut-scenes and touch controls.
    void ShowCinematicLines(bool instantly);
    void HideCinematicLines(bool instantly);
    void EnableMobileController();
    void DisableMobileController();
    void ShowToBeContinued();
    void SetFlashlightIcons(bool on);

    // For scene-bound events.
    void LightVibrate();
    void MediumVibrate();
    void PlaySound(const std::string& ident);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HookItemPanels();
    HudPanel* Page(const std::string& category) const;
    HudPanel* Window(const char* name) const;
    bool ConfirmShown() const;
};

class ManagerUI : public engine::Behaviour, public engine::SingleInstance<ManagerUI> {
    YUVO_COMPONENT(ManagerUI, engine::Behaviour)
public:
    engine::Ref<GameUI> gameUI;
    engine::Ref<engine::GameObject> cinematicLines;

    engine::ui::CanvasScaler* scaler() const;
    void SetSortingOrder(int order);
};

// Sits on each attack button: holds the attack while a pointer is down and
// turns the view while that finger moves.
class HudAttackButton : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IDragHandler {
    YUVO_COMPONENT(HudAttackButton, engine::Behaviour)
public:
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
};

}  // namespace ProjectHalcyra
