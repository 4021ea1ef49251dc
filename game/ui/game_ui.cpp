/*
 * Runs the in-game HUD: menu pages, the interact button, attack controls, health, messages, death
 * and cut-scene overlays. Player and item code reach it through function hooks in PlayerHud and
 * ItemLinks, which Awake fills and OnDestroy empties; in the other direction it calls weapon and
 * save code through HudLinks, whose hooks may be unset. Screens that stop the game take a named
 * hold in PauseHolds and must release it when they close, along with the movement lock where they
 * took one. Update maps keys to the same methods that the on-screen buttons use, so both ways keep
 * the same state.
 */
#include "game/ui/game_ui.h"

#include <array>

#include "engine/anim/animation.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/prefs.h"
#include "engine/math/random.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/ui/indicators/indicators.h"
#include "foundation/ui/localized/vrax_localizator_text.h"
#include "foundation/vibration/vibration.h"
#include "game/audio/audio_player.h"
#include "game/core/common.h"
#include "game/core/widget_fields.h"
#include "game/items/game_item.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/player/player_flashlight.h"
#include "game/player/player_hud.h"
#include "game/player/player_movement.h"
#include "game/player/touch_controls.h"
#include "game/ui/inventory_panel.h"
#include "game/ui/pause_holds.h"
#include "game/ui/pickup_panel.h"

namespace ProjectHalcyra {

using YuvoPlayer::PlayerHud;
using YuvoPlayer::PlayerMovement;
using YuvoPlayer::YuvoEngine;
using YuvoPlayer::Audio::AudioPlayer;

namespace {
// The menu pages in the order they are closed.
constexpr std::array<const char*, 5> kPages = {"Helper", "GameMap", "Documents", "Status", "System"};

// Used both for the label's id and for the text written at once, so the two must stay the same
// entry.
constexpr int kAutoSaveTextId = 178;

// One pair for loaded rounds and one for rounds in the bag; the red of each pair is used when its
// count is zero.
constexpr engine::Color kAmmoLoaded{1, 1, 1, 1};
constexpr engine::Color kAmmoLoadedEmpty{0.6f, 0, 0, 1};
constexpr engine::Color kAmmoBag{0.7f, 0.7f, 0.7f, 1};
constexpr engine::Color kAmmoBagEmpty{0.5f, 0, 0, 1};

// Accepts null, so callers can pass the result of a Ref or a child lookup directly and a missing
// widget is skipped.
void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
void SetInteractable(engine::GameObject* go, bool on) {
    if (!go) return;
    if (auto* s = go->GetComponent<engine::ui::Selectable>()) s->SetInteractable(on);
}
void SetColor(engine::GameObject* go, engine::Color c) {
    if (!go) return;
    if (auto* g = go->GetComponent<engine::ui::Graphic>()) g->SetColor(c);
}
// An empty name plays the component's default clip, which is how ShowHitFx uses it.
void PlayClip(engine::GameObject* go, const std::string& clip) {
    if (!go) return;
    if (auto* a = go->GetComponent<engine::Animation>()) clip.empty() ? a->Play() : a->Play(clip);
}
}  // namespace

// ---- menu and pages ----

HudPanel* GameUI::Page(const std::string& category) const {
    // The names must match kPages exactly, since the closing loops look up each page through this
    // method. A page known here but absent from kPages could be opened but would not be closed by
    // them; an unknown name gives null.
    if (category == "Helper") return gameHintsWindow.get();
    if (category == "GameMap") return gameMap.get();
    if (category == "Documents") return documentsWindow.get();
    if (category == "Status") return statusWindow.get();
    if (category == "System") return systemWindow.get();
    return nullptr;
}

HudPanel* GameUI::Window(const char* name) const {
    // Returns the base panel type, so callers that need a specific window cast it and treat null
    // as a missing window or one of another type.
    engine::GameObject* go = ChildAt(windowsContainer.get(), name);
    return go ? go->GetComponent<HudPanel>() : nullptr;
}

bool GameUI::MenuShown() const {
    auto* m = menuPanels.get();
    return m && m->activeSelf();
}

// Works as a toggle for each page. With the menu closed, "GameMap" opens the menu and the map;
// "Status" then swaps the page without reopening the menu; "Status" again closes everything. An
// unknown category leaves the menu open with no page.
void GameUI::ClickGameMenuButton(const std::string& category) {
    HudPanel* page = Page(category);
    if (page && MenuShown() && page->IsShown()) {
        HideMenuPanels();
    } else {
        // Called only when the menu is hidden, so changing pages does not take the movement lock a
        // second time.
        if (!MenuShown()) ShowMenuPanels();
        for (const char* name : kPages)
            if (HudPanel* p = Page(name); p && p->IsShown()) p->Hide();
        if (page) page->Show();
    }
    Vibration::LightVibrate();
}

// Everything taken here, the movement lock, the Menu hold and the dull sound, is given back in
// HideMenuPanels; a new step added to one needs its opposite in the other.
void GameUI::ShowMenuPanels() {
    SetShown(menuPanels.get(), true);
    if (auto* m = PlayerMovement::Instance()) m->LockMovementAndRotation();
    PauseHolds::Take(PauseHold::Menu);
    if (auto* c = Common::Instance()) c->SetDullSound(true);
}

void GameUI::HideMenuPanels() {
    SetShown(menuPanels.get(), false);
    // Each shown page gets its own Hide call; switching off the container alone would leave the
    // pages marked as shown.
    for (const char* name : kPages)
        if (HudPanel* p = Page(name); p && p->IsShown()) p->Hide();
    PauseHolds::Release(PauseHold::Menu);
    if (auto* m = PlayerMovement::Instance()) m->UnlockMovementAndRotation();
    if (auto* c = Common::Instance()) c->SetDullSound(false);
}

// ---- interaction ----

void GameUI::ShowButtonInteract(engine::GameObject* targetObj) {
    // Kept for the later click, which carries no object of its own.
    _targetInteractObject = targetObj;
    auto* target = targetObj ? targetObj->GetComponent<HudInteractTarget>() : nullptr;
    // An object without a HudInteractTarget still gets the button, with an empty label that also
    // clears the previous target's text.
    SetLabelText(ChildAt(buttonInteract.get(), "Text"), target ? target->GetActivateText() : std::string());
    SetShown(buttonInteract.get(), true);
}

void GameUI::HideButtonInteract() {
    SetShown(buttonInteract.get(), false);
    // The target is dropped with the button, so the E key does nothing while no button is offered.
    _targetInteractObject.reset();
}

void GameUI::ClickOnButtonInteract() {
    engine::GameObject* go = _targetInteractObject.get();
    // Empty when nothing is in reach or the object has gone since the button was shown.
    if (!go) return;
    auto* target = go->GetComponent<HudInteractTarget>();
    // Hidden before OnInteract, because the action may offer a new target; hiding afterwards would
    // wipe that one out. The component is looked up first, since this call clears the stored
    // target.
    HideButtonInteract();
    if (target) target->OnInteract();
    // Both hooks are tested, since calling an empty std::function throws. A reload in progress is
    // broken off after the interaction.
    if (HudLinks::reloadProcess && HudLinks::reloadProcess() && HudLinks::forceBreakReload)
        HudLinks::forceBreakReload(true);
    Vibration::LightVibrate();
}

void GameUI::ShowFocusMarker(engine::GameObject* targetObj, engine::Vector3 posOffset, const std::string& name) {
    if (!targetObj) return;
    // The position is read once, so the marker does not follow a moving object. The offset is
    // added along the world axes and is not turned with the target.
    engine::Vector3 p = targetObj->transform()->position();
    ShowFocusMarker(engine::Vector3{p.x + posOffset.x, p.y + posOffset.y, p.z + posOffset.z}, name);
}

void GameUI::ShowFocusMarker(engine::Vector3 targetPos, const std::string& name) {
    engine::GameObject* marker = focusMarkerUI.get();
    if (!marker) return;
    // Placed and labelled before it is shown, so it does not appear for a moment at its previous
    // spot.
    marker->transform()->SetPosition(targetPos);
    SetLabelText(ChildAt(marker, "FAB/Canvas/TextBackground/_name"), name);
    marker->SetActive(true);
}

void GameUI::HideFocusMarker() { SetShown(focusMarkerUI.get(), false); }

// ---- combat controls ----

void GameUI::AttackButtonDrag(engine::ui::PointerEventData& data) {
    auto* area = rotationArea.get();
    if (!area) return;
    // The flag is raised just around the forwarded call, so the rotation area handles a drag that
    // began on an attack button, and the finger that attacks can also drag there.
    area->_work = true;
    area->OnDrag(data);
    area->_work = false;
}

void GameUI::ClickReloadButton() {
    if (HudLinks::beginReload) HudLinks::beginReload();
}

void GameUI::SwitchFlashlight() {
    // The vibration and the click sound come even when there is no player or flashlight. The icons
    // are not touched here; SetFlashlightIcons does that through its PlayerHud hook.
    auto* player = YuvoPlayer::Player::Instance();
    if (auto* f = player ? player->flashlight.get() : nullptr) f->SetActive(!f->enabled());
    Vibration::LightVibrate();
    AudioPlayer::PlaySound2DWithRandomPitch(std::string("Click6"));
}

void GameUI::UpdateAttackButtons() {
    // Without a weapon hook, or with nothing held, the buttons keep their last state.
    if (!HudLinks::weaponState) return;
    HudWeaponState w = HudLinks::weaponState();
    if (!w.held) return;
    // A weapon that does not work at a distance needs no ammunition, so both attack buttons are
    // enabled without looking at the counts.
    if (!w.distance) {
        SetInteractable(attackButtonMain.get(), true);
        SetInteractable(attackButtonSecond.get(), true);
        return;
    }
    engine::GameObject* curr = ChildAt(attackButtonMain.get(), "Ammo/_currAmmo");
    engine::GameObject* bag = ChildAt(attackButtonMain.get(), "Ammo/_bagAmmo");
    SetLabelText(curr, std::to_string(w.currAmmo));
    SetLabelText(bag, std::to_string(w.bagAmmo));
    SetColor(curr, w.currAmmo > 0 ? kAmmoLoaded : kAmmoLoadedEmpty);
    SetColor(bag, w.bagAmmo > 0 ? kAmmoBag : kAmmoBagEmpty);
    // Spare rounds are enough to keep attack enabled. With 0 loaded and 12 in the bag, the loaded
    // count is red and both attack and reload work; with 5 and 0, attack works but reload does
    // not; with 0 and 0, all three buttons are disabled.
    bool canAttack = w.currAmmo > 0 || w.bagAmmo > 0;
    SetInteractable(attackButtonMain.get(), canAttack);
    SetInteractable(attackButtonSecond.get(), canAttack);
    SetInteractable(reloadButton.get(), w.bagAmmo > 0);
}

// ---- status ----

void GameUI::UpdateStatus() {
    auto* player = YuvoPlayer::Player::Instance();
    engine::GameObject* bar = sliderHP.get();
    if (!player || !bar) return;
    // The slider gets current health divided by the maximum. Setting it without notification keeps
    // listeners from taking this for a change made by the player.
    if (auto* s = bar->GetComponent<engine::ui::Slider>()) s->SetValueWithoutNotify(player->currHp / player->GetMaxHP());
}

// Addresses the same bar as UpdateStatus but through its SliderWithVisualChanges component, and
// passes the value on unscaled, so the caller must supply it in the slider's own range.
void GameUI::SetHpSliderValueWithVisualChange(float targetValue) {
    engine::GameObject* bar = sliderHP.get();
    if (auto* v = bar ? bar->GetComponent<SliderWithVisualChanges>() : nullptr) v->ChangeSliderValue(targetValue);
}

void GameUI::ShowHitFx() {
    // Shown unless the player has turned it off, as a missing setting counts as 1. Turning it off
    // also skips the vibration at the end.
    if (engine::PlayerPrefs::GetInt("settings_player_hit_show", 1) != 1) return;
    engine::GameObject* fx = hitFx.get();
    PlayClip(fx, {});
    if (fx && !hitBloodUiFabs.empty()) {
        // The index must stay below the size, so this relies on Range leaving out its upper bound:
        // three prefabs must give 0, 1 or 2. The emptiness test above rules out an empty range.
        auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(hitBloodUiFabs.size())));
        if (engine::GameObject* fab = hitBloodUiFabs[i].get()) {
            engine::GameObject* splash = engine::Instantiate(fab, fx->transform());
            // The copy is switched on explicitly, since a template may be stored inactive.
            splash->SetActive(true);
        }
    }
    Vibration::MediumVibrate();
}

// ---- messages ----

void GameUI::ShowSinglePausedTextPanel(const std::string& targetText, std::function<void()> eventAfterEndPanel) {
    // Replaces any follow-up still waiting. Setting activeAction makes Update ignore the E key and
    // treat the next tap as the request to close this text.
    EventAfterEndSinglePausedText = std::move(eventAfterEndPanel);
    activeAction = kPausedTextAction;
    engine::GameObject* text = ChildAt(singlePausedTextPanel.get(), "TextFrame/_text");
    SetShown(text, true);
    SetLabelText(text, targetText);
    SetShown(singlePausedTextPanel.get(), true);
    PauseHolds::Take(PauseHold::PausedText);
    if (auto* m = PlayerMovement::Instance()) {
        m->LockMovementAndRotation();
        m->StopMovement();
    }
}

// Undoes what ShowSinglePausedTextPanel took before the follow-up runs. If the follow-up opens
// another text, that text's hold, lock and activeAction are therefore set last and survive.
void GameUI::HideSinglePausedTextPanel() {
    SetShown(singlePausedTextPanel.get(), false);
    if (auto* m = PlayerMovement::Instance()) m->UnlockMovementAndRotation();
    PauseHolds::Release(PauseHold::PausedText);
    activeAction.clear();
    // Taken first: the follow-up may open a new paused text.
    auto after = std::move(EventAfterEndSinglePausedText);
    // A moved-from std::function may still hold something, so the member is emptied explicitly
    // before the call.
    EventAfterEndSinglePausedText = {};
    if (after) after();
}

void GameUI::ShowPickupNotification(std::shared_ptr<engine::Sprite> icon, const std::string& text) {
    engine::GameObject* fab = pickupNotificationFab.get();
    engine::GameObject* parent = pickupNotificationsContainer.get();
    // Without a template or a container the notice is dropped, and the game goes on without it.
    if (!fab || !parent) return;
    engine::GameObject* toast = engine::Instantiate(fab, parent->transform());
    toast->SetActive(true);
    if (engine::GameObject* i = ChildAt(toast, "Notification/_icon"))
        if (auto* img = i->GetComponent<engine::ui::Image>()) img->SetSprite(std::move(icon));
    SetLabelText(ChildAt(toast, "Notification/_name"), text);
}

void GameUI::ShowSaveGameNotification(bool isAutoSave) {
    engine::GameObject* fab = saveGameNotificationFab.get();
    engine::GameObject* parent = pickupNotificationsContainer.get();
    if (!fab || !parent) return;
    engine::GameObject* toast = engine::Instantiate(fab, parent->transform());
    toast->SetActive(true);
    // A save made by the player keeps the template's look; only an automatic one loses its
    // background and gets another text.
    if (!isAutoSave) return;
    if (engine::GameObject* bg = ChildAt(toast, "Notification/Background"))
        if (auto* img = bg->GetComponent<engine::ui::Image>()) img->SetEnabled(false);
    engine::GameObject* name = ChildAt(toast, "Notification/_name");
    // The template's own localized label would put its text back on refresh.
    if (auto* l = name ? name->GetComponent<VRAX::VRAXLocalizatorText>() : nullptr) l->bdID = kAutoSaveTextId;
    // Written directly as well, so the text is right at once and not only after the label's next
    // refresh.
    SetLabelText(name, VRAX::VRAXLocalizator::GetText(kAutoSaveTextId));
}

void GameUI::ShowConfirmPanel(const std::string& t, std::function<void()> confirmData) {
    // Goes through the current HUD instance. If there is none, or it has no confirm panel, the
    // request is dropped and confirmData is not run.
    GameUI* ui = Instance();
    if (auto* p = ui ? ui->confirmPanel.get() : nullptr) p->ShowPanel(t, std::move(confirmData));
}

bool GameUI::ConfirmShown() const {
    auto* p = confirmPanel.get();
    // Tests the whole parent chain, unlike MenuShown, because a panel under a hidden parent must
    // not block the hotkeys in Update.
    return p && p->gameObject()->activeInHierarchy();
}

// ---- death ----

void GameUI::ShowDeathPanel() {
    engine::GameObject* panel = deathPanel.get();
    // Zeroed before the panel is shown, so it starts from invisible and not from the alpha left by
    // an earlier death.
    SetGroupAlpha(panel, 0);
    SetShown(panel, true);
    PauseHolds::Take(PauseHold::Death);
    AudioPlayer::PlayMusic(std::string("GameOver"), false, 1, true);
}

void GameUI::DeathPanelClickContinue() {
    AudioPlayer::StopMusic(false, true);
    SetShown(deathPanel.get(), false);
    // Releases more than the Death hold: the player may have died with the menu or a paused text
    // open, and a hold left behind would keep the continued game paused.
    PauseHolds::ReleaseAll();
    if (HudLinks::continueFromLastSave) HudLinks::continueFromLastSave();
}

void GameUI::DeathPanelClickToMainMenu() {
    AudioPlayer::StopMusic(false, true);
    // The loader screen goes up before the scene load is requested, so it can cover the change.
    if (auto* loader = YuvoEngine::Instance()) SetShown(loader->loaderUI.get(), true);
    // Holds are not tied to this scene's objects, so they are cleared before leaving for the menu.
    PauseHolds::ReleaseAll();
    engine::SceneManager::LoadScene("Main Menu");
}

// ---- cut-scenes and touch controls ----

void GameUI::ShowCinematicLines(bool instantly) {
    SetShown(cinematicLines.get(), true);
    // An instant show skips the clip and only activates the object. The extra touch buttons are
    // hidden either way.
    if (!instantly) PlayClip(cinematicLines.get(), "CinematicLines_Show");
    SetShown(mobileExtraButtonsContainer.get(), false);
}

void GameUI::HideCinematicLines(bool instantly) {
    // Only the instant form deactivates the lines here. The animated form leaves the object
    // active, since its clip has to run on it.
    if (instantly)
        SetShown(cinematicLines.get(), false);
    else
        PlayClip(cinematicLines.get(), "CinematicLines_Hide");
    // The buttons return at once, even while the hide clip is still playing.
    SetShown(mobileExtraButtonsContainer.get(), true);
}

void GameUI::EnableMobileController() {
    // Whole objects are switched, not just the components, so a disabled stick is neither visible
    // nor touchable.
    if (auto* a = moveArea.get()) a->gameObject()->SetActive(true);
    if (auto* a = rotationArea.get()) a->gameObject()->SetActive(true);
}

void GameUI::DisableMobileController() {
    if (auto* a = moveArea.get()) a->gameObject()->SetActive(false);
    if (auto* a = rotationArea.get()) a->gameObject()->SetActive(false);
}

void GameUI::ShowToBeContinued() {
    // The cast gives null for a missing window as well as for one of another type, and both are
    // skipped.
    if (auto* p = dynamic_cast<ToBeContinuedPanel*>(Window("ToBeContinued"))) p->ShowPanel();
}

void GameUI::SetFlashlightIcons(bool on) {
    engine::GameObject* button = ChildAt(mobileExtraButtonsContainer.get(), "ButtonFlashlight");
    // The two icons are set to opposite states in one call, so exactly one is shown when both
    // exist.
    SetShown(ChildAt(button, "Icon_Off"), !on);
    SetShown(ChildAt(button, "Icon_On"), on);
}

// Thin wrappers that give static services a member form, which the registration at the end can
// list by name.
void GameUI::LightVibrate() { Vibration::LightVibrate(); }
void GameUI::MediumVibrate() { Vibration::MediumVibrate(); }
void GameUI::PlaySound(const std::string& ident) { AudioPlayer::PlaySound2D(ident); }

// ---- lifecycle ----

void GameUI::Awake() {
    // The reload progress is shown by radial fills over the attack buttons.
    for (auto& ref : {reloadingCooldownMainAttackButton, reloadingCooldownSecondAttackButton}) {
        // Fill amounts affect only images of the filled type, so it is set here and does not
        // depend on how the scene was stored.
        engine::GameObject* go = ref.get();
        if (auto* img = go ? go->GetComponent<engine::ui::Image>() : nullptr) img->SetType(engine::ui::Image::Type::Filled);
    }
    // These hooks capture a bare this and so are valid only as long as this HUD; OnDestroy has to
    // clear them. A hook added here to PlayerHud relies on its Reset for that.
    PlayerHud::showButtonInteract = [this](engine::GameObject* go) { ShowButtonInteract(go); };
    PlayerHud::hideButtonInteract = [this] { HideButtonInteract(); };
    PlayerHud::showHitFx = [this] { ShowHitFx(); };
    PlayerHud::setHpSliderValueWithVisualChange = [this](float v) { SetHpSliderValueWithVisualChange(v); };
    PlayerHud::updateStatus = [this] { UpdateStatus(); };
    PlayerHud::showDeathPanel = [this] { ShowDeathPanel(); };
    PlayerHud::setFlashlightIcons = [this](bool on) { SetFlashlightIcons(on); };
    PlayerHud::lastFpsCount = [this] {
        auto* f = fpsCounter.get();
        // With no counter the caller gets an empty string, so it need not test for one.
        return f ? f->GetLastFpsCount() : std::string();
    };
    HookItemPanels();
}

void GameUI::HookItemPanels() {
    // The panels sit hidden until used, so the HUD answers for them.
    ItemLinks::showPickupPanel = [this](GameItem* item) {
        if (PickupPanel* p = pickupPanel.get()) p->ShowPanel(item);
    };
    ItemLinks::bagChanged = [this] {
        if (InventoryPanel* p = inventoryPanel.get()) p->BagChanged();
    };
    ItemLinks::bagCellsRestored = [this](int n) {
        if (InventoryPanel* p = inventoryPanel.get()) p->UpdateVisibleActiveBagSlotsCount(n);
    };
    ItemLinks::bagCellAdded = [this] {
        if (InventoryPanel* p = inventoryPanel.get()) p->AddNewBagSlot(true);
    };
}

// Clears the hooks only if this HUD is still the current one or none is. If a new scene's HUD has
// already taken over, its Awake has filled the same hooks, and clearing them here would cut the
// new HUD off.
void GameUI::OnDestroy() {
    if (Instance() == this || !Instance()) {
        ItemLinks::showPickupPanel = {};
        ItemLinks::bagChanged = {};
        ItemLinks::bagCellsRestored = {};
        ItemLinks::bagCellAdded = {};
    }
    if (Instance() == this || !Instance()) PlayerHud::Reset();
}

// Applies the saved interface settings, with defaults for a player who has never changed them.
void GameUI::Start() {
    if (auto* layout = dynamic_cast<EditInterfaceLayoutPanel*>(Window("EditInterfacePanel"))) layout->LoadInterface();
    if (auto* a = moveArea.get()) a->SwitchTypeNamed(engine::PlayerPrefs::GetInt("settings_joystick_type", 0));
    // Only switches the clock on; at 0 it stays as the scene has it. The battery display below
    // works the same way.
    if (engine::PlayerPrefs::GetInt("settings_system_time_show", 0) == 1)
        SetShown(ChildAt(systemStatusContainer.get(), "SystemTime"), true);
    if (engine::PlayerPrefs::GetInt("settings_battery_status_show", 0) == 1)
        SetShown(ChildAt(systemStatusContainer.get(), "BatteryStatus"), true);
    if (auto* m = ManagerUI::Instance())
        if (auto* s = m->scaler())
            s->SetMatchWidthOrHeight(engine::PlayerPrefs::GetFloat("settings_screen_aspect_ratio", 1));
}

void GameUI::Update() {
    using engine::Input;
    using engine::KeyCode;
    // A gated key with the hotkeys off ends this frame's handling; with them
    // on it acts only while the confirm panel is hidden.
    bool stop = false;
    // The calls below share the stop flag, so their order matters. If M is pressed with hotkeys
    // off, stop is set and the later gated keys, the tap test and the held attack button are all
    // skipped for this frame. With hotkeys on and the confirm panel shown, the key is ignored but
    // the frame goes on.
    auto gated = [&](bool test, auto&& action) {
        if (stop || !test) return;
        if (!Common::hotkeysWork) {
            stop = true;
            return;
        }
        if (!ConfirmShown()) action();
    };
    // Uses GetKey where the other keys use GetKeyDown, so holding Space calls the attack hook
    // every frame and the weapon side must limit the rate.
    gated(Input::GetKey(KeyCode::Space), [] {
        if (HudLinks::attack) HudLinks::attack();
    });
    if (stop) return;
    // Not gated: E works with hotkeys off and with the confirm panel shown. It is blocked only by
    // a running action such as a paused text, or by Space having stopped the frame.
    if (Input::GetKeyDown(KeyCode::E) && activeAction.empty()) ClickOnButtonInteract();
    gated(Input::GetKeyDown(KeyCode::M), [this] { ClickGameMenuButton("GameMap"); });
    gated(Input::GetKeyDown(KeyCode::J), [this] { ClickGameMenuButton("Documents"); });
    gated(Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::I), [this] { ClickGameMenuButton("Status"); });
    gated(Input::GetKeyDown(KeyCode::Escape), [this] { ClickGameMenuButton("System"); });
    gated(Input::GetKeyDown(KeyCode::F), [this] { SwitchFlashlight(); });
    gated(Input::GetKeyDown(KeyCode::Q), [this] {
        // The cast result is tested first, so a scene without this window simply ignores Q.
        if (auto* p = dynamic_cast<MobileWeaponSwitcherPanel*>(Window("MobileWeaponSwitcherPanel")))
            p->IsShown() ? p->HidePanel() : p->ShowPanel();
    });
    gated(Input::GetKeyDown(KeyCode::R), [this] { ClickReloadButton(); });
    if (stop) return;
    bool tapped = Input::GetMouseButtonDown(0);
    // Ends at the first finger that went down in this frame. Fingers held from earlier frames do
    // not count, so one that was already down does not close a text that has just opened.
    for (int i = 0; !tapped && i < Input::touchCount(); ++i)
        tapped = Input::GetTouch(i).phase == engine::TouchPhase::Began;
    if (tapped && activeAction == kPausedTextAction) HideSinglePausedTextPanel();
    // Repeats every frame while the button is held, like Space above. It stands last, so a frame
    // stopped by a gated key does not attack.
    if (_attackButtonHolded && HudLinks::attack) HudLinks::attack();
}

// ---- ManagerUI ----

engine::ui::CanvasScaler* ManagerUI::scaler() const { return gameObject()->GetComponent<engine::ui::CanvasScaler>(); }

void ManagerUI::SetSortingOrder(int order) {
    // A manager object without a canvas is left unchanged.
    if (auto* c = gameObject()->GetComponent<engine::ui::Canvas>()) c->SetSortingOrder(order);
}

// ---- attack buttons ----

void HudAttackButton::OnPointerDown(engine::ui::PointerEventData&) {
    // The button stores no reference to the HUD but looks it up on each event, so it works with
    // whichever instance is current and ignores touches when there is none.
    if (auto* ui = GameUI::Instance()) ui->AttackButtonDown();
}
void HudAttackButton::OnPointerUp(engine::ui::PointerEventData&) {
    if (auto* ui = GameUI::Instance()) ui->AttackButtonUp();
}
void HudAttackButton::OnDrag(engine::ui::PointerEventData& e) {
    // Passed on so that one finger can hold the attack and drag the rotation area at the same
    // time; see AttackButtonDrag.
    if (auto* ui = GameUI::Instance()) ui->AttackButtonDrag(e);
}

}  // namespace ProjectHalcyra

// Methods that take objects or callbacks, such as ShowFocusMarker, ShowPickupNotification and
// ShowSinglePausedTextPanel, are not listed, so they are reached from C++ and not by registered
// name.
YUVO_REGISTER(ProjectHalcyra::GameUI) {
    using G = ProjectHalcyra::GameUI;
    type.Field("gameMenu", &G::gameMenu)
        .Field("menuPanels", &G::menuPanels)
        .Field("sliderHP", &G::sliderHP)
        .Field("aim", &G::aim)
        .Field("attackButtonMain", &G::attackButtonMain)
        .Field("attackButtonSecond", &G::attackButtonSecond)
        .Field("reloadButton", &G::reloadButton)
        .Field("mobileExtraButtonsContainer", &G::mobileExtraButtonsContainer)
        .Field("deathPanel", &G::deathPanel)
        .Field("moveArea", &G::moveArea)
        .Field("rotationArea", &G::rotationArea)
        .Field("buttonInteract", &G::buttonInteract)
        .Field("singlePausedTextPanel", &G::singlePausedTextPanel)
        .Field("confirmPanel", &G::confirmPanel)
        .Field("puzzleHelperPanel", &G::puzzleHelperPanel)
        .Field("windowsContainer", &G::windowsContainer)
        .Field("gameMap", &G::gameMap)
        .Field("statusWindow", &G::statusWindow)
        .Field("documentsWindow", &G::documentsWindow)
        .Field("systemWindow", &G::systemWindow)
        .Field("gameHintsWindow", &G::gameHintsWindow)
        .Field("systemStatusContainer", &G::systemStatusContainer)
        .Field("pickupNotificationsContainer", &G::pickupNotificationsContainer)
        .Field("focusMarkerUI", &G::focusMarkerUI)
        .Field("blackTintPanel", &G::blackTintPanel)
        .Field("cinematicLines", &G::cinematicLines)
        .Field("hitFx", &G::hitFx)
        .Field("reloadingCooldownMainAttackButton", &G::reloadingCooldownMainAttackButton)
        .Field("reloadingCooldownSecondAttackButton", &G::reloadingCooldownSecondAttackButton)
        .Field("fpsCounter", &G::fpsCounter)
        .Field("pickupNotificationFab", &G::pickupNotificationFab)
        .Field("saveGameNotificationFab", &G::saveGameNotificationFab)
        .Field("hitBloodUiFabs", &G::hitBloodUiFabs)
        .Field("pickupPanel", &G::pickupPanel)
        .Field("itemReceivedPanel", &G::itemReceivedPanel)
        .Field("inventoryPanel", &G::inventoryPanel)
        .Method("ClickGameMenuButton", &G::ClickGameMenuButton)
        .Method("ShowMenuPanels", &G::ShowMenuPanels)
        .Method("HideMenuPanels", &G::HideMenuPanels)
        .Method("HideButtonInteract", &G::HideButtonInteract)
        .Method("ClickOnButtonInteract", &G::ClickOnButtonInteract)
        .Method("HideFocusMarker", &G::HideFocusMarker)
        .Method("AttackButtonDown", &G::AttackButtonDown)
        .Method("AttackButtonUp", &G::AttackButtonUp)
        .Method("ClickReloadButton", &G::ClickReloadButton)
        .Method("SwitchFlashlight", &G::SwitchFlashlight)
        .Method("UpdateAttackButtons", &G::UpdateAttackButtons)
        .Method("UpdateStatus", &G::UpdateStatus)
        .Method("SetHpSliderValueWithVisualChange", &G::SetHpSliderValueWithVisualChange)
        .Method("ShowHitFx", &G::ShowHitFx)
        .Method("HideSinglePausedTextPanel", &G::HideSinglePausedTextPanel)
        .Method("ShowSaveGameNotification", &G::ShowSaveGameNotification)
        .Method("ShowDeathPanel", &G::ShowDeathPanel)
        .Method("DeathPanelClickContinue", &G::DeathPanelClickContinue)
        .Method("DeathPanelClickToMainMenu", &G::DeathPanelClickToMainMenu)
        .Method("ShowCinematicLines", &G::ShowCinematicLines)
        .Method("HideCinematicLines", &G::HideCinematicLines)
        .Method("EnableMobileController", &G::EnableMobileController)
        .Method("DisableMobileController", &G::DisableMobileController)
        .Method("ShowToBeContinued", &G::ShowToBeContinued)
        .Method("LightVibrate", &G::LightVibrate)
        .Method("MediumVibrate", &G::MediumVibrate)
        .Method("PlaySound", &G::PlaySound);
}
YUVO_REGISTER(ProjectHalcyra::ManagerUI) {
    using M = ProjectHalcyra::ManagerUI;
    type.Field("gameUI", &M::gameUI).Field("cinematicLines", &M::cinematicLines).Method("SetSortingOrder", &M::SetSortingOrder);
}
// No fields to register, as the button finds its HUD through GameUI::Instance(); the entry only
// makes the type itself known.
YUVO_REGISTER(ProjectHalcyra::HudAttackButton) {}
