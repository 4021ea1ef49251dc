/*
 * Runs the two item panels and the preview rig they share. Awake ties a texture to the rig's
 * camera; ShowPanel then fills in the text, builds the model copy and locks the player's movement,
 * and HidePanel reverses the showing and the lock. Refresh turns the state of the bag into both
 * the plan and the visible widgets. ClickConfirm calls it again before it moves anything, so the
 * amounts applied are those of the moment of the click. Each path that takes something passes
 * through HidePanel, which gives movement back.
 */
#include "game/ui/pickup_panel.h"

#include <numeric>

#include "engine/core/application.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "engine/render/components.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "foundation/components/named_level_event.h"
#include "foundation/localization/vrax_localizator.h"
#include "game/audio/audio_player.h"
#include "game/core/widget_fields.h"
#include "game/items/player_bag.h"
#include "game/player/player_movement.h"
#include "game/save/save_game_module.h"
#include "game/ui/game_ui.h"

namespace ProjectHalcyra {

namespace {

using YuvoPlayer::PlayerMovement;
using YuvoPlayer::Audio::AudioPlayer;

// The search goes on after the inserted text, so a replacement that contains the placeholder is
// not expanded again. The placeholder must not be empty, since an empty one matches everywhere and
// the loop would not end.
void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Walks the whole subtree, so nested parts of a model get the layer too. Unlike SetShown, it needs
// a non-null object.
void SetLayerDeep(engine::GameObject* go, int layer) {
    go->SetLayer(layer);
    engine::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) SetLayerDeep(t->GetChild(i)->gameObject(), layer);
}

void Lock(bool locked) {
    if (auto* m = PlayerMovement::Instance()) locked ? m->LockMovementAndRotation() : m->UnlockMovementAndRotation();
}

void Toast(const GameItem& item, const std::string& text) {
    if (GameUI* ui = GameUI::Instance()) ui->ShowPickupNotification(item.icon, text);
}

}  // namespace

std::string WithItemName(const std::string& text, const GameItem& item) {
    std::string out = text;
    ReplaceAll(out, "$item_name", engine::text::ToLowerInvariant(item.GetName(true)));
    return out;
}

// ---- preview ----

void ItemPreview::Build(engine::GameObject* previewParent, const GameItem& item, const std::string& shaderName,
                        bool setCameraSize) {
    if (!previewParent) return;
    engine::Transform* holder = previewParent->transform()->GetChild(0);
    if (!holder) return;
    // Detaching each old copy lowers childCount at once, so the loop ends whenever Destroy takes
    // effect. It also makes the new copy child 0, the one PickupPanel::Update turns.
    while (holder->childCount() > 0) {
        engine::GameObject* old = holder->GetChild(0)->gameObject();
        old->SetActive(false);
        old->transform()->SetParent(nullptr, false);
        engine::Destroy(old);
    }
    if (engine::GameObject* model = item.Model()) {
        engine::GameObject* copy = engine::Instantiate(model, holder);
        copy->SetActive(true);
        // Clears any offset or rotation the source model had, so the copy sits at the holder's
        // origin.
        copy->transform()->SetLocalPosition({});
        copy->transform()->SetLocalRotation(engine::Quaternion::identity());
        SetLayerDeep(copy, previewParent->layer());
        // When no shader has this name, the copy keeps the shaders of its own materials.
        engine::Shader* shader = engine::Shader::Find(shaderName);
        for (auto* r : copy->GetComponentsInChildren<engine::MeshRenderer>(true))
            for (engine::Material* m : r->materials())
                if (shader) m->SetShader(shader);
    }
    // The tilt is on the holder while PickupPanel::Update rotates the child, so the turning leaves
    // it alone.
    holder->SetLocalEulerAngles({15, 0, 0});
    // ItemReceivedPanel passes false and keeps the size its camera already has.
    if (!setCameraSize) return;
    if (engine::Transform* cam = previewParent->transform()->GetChild(1))
        if (auto* c = cam->gameObject()->GetComponent<engine::Camera>()) c->orthographicSize = item.pickupPreviewSize;
}

// Returns null when the rig has no camera. The image is optional: without it the camera still gets
// its texture.
std::shared_ptr<engine::RenderTexture> ItemPreview::Attach(engine::GameObject* previewParent,
                                                           engine::GameObject* previewImage) {
    engine::Transform* cam = previewParent ? previewParent->transform()->GetChild(1) : nullptr;
    auto* c = cam ? cam->gameObject()->GetComponent<engine::Camera>() : nullptr;
    if (!c) return nullptr;
    auto texture = std::make_shared<engine::RenderTexture>(kTextureSize, kTextureSize, 24, 4);
    c->targetTexture = texture;
    if (auto* img = previewImage ? previewImage->GetComponent<engine::ui::RawImage>() : nullptr) img->SetTexture(texture);
    return texture;
}

// ---- pickup ----

void PickupPanel::Awake() {
    // A headless run leaves texture_ null; showing the panel and taking the item do not use it.
    if (!engine::Application::isHeadless()) texture_ = ItemPreview::Attach(previewParent.get(), previewImage.get());
}

void PickupPanel::Update() {
    // The preview turns slowly so the item reads from every side.
    if (!IsShown()) return;
    engine::Transform* holder = previewParent ? previewParent->transform()->GetChild(0) : nullptr;
    engine::Transform* model = holder ? holder->GetChild(0) : nullptr;
    // Unscaled time keeps the model turning at time scale 0. At 40 degrees per second a full turn
    // takes 9 seconds.
    if (model) model->Rotate({0, previewTurnSpeed * engine::Time::unscaledDeltaTime(), 0});
}

// Clears the plan and hides all three widgets first, so nothing stays from an earlier item. It
// then shows either the confirm button or the no-space text; without an item everything stays
// hidden.
bool PickupPanel::Refresh() {
    plan = {};
    GameItem* item = _item.get();
    engine::GameObject* confirm = ChildAt(gameObject(), "ButtonConfirm");
    engine::GameObject* count = ChildAt(gameObject(), "ButtonConfirm/_count");
    engine::GameObject* noSpace = ChildAt(gameObject(), "NoFreeSpaceText");
    SetShown(confirm, false);
    SetShown(count, false);
    SetShown(noSpace, false);
    if (!item) return false;
    PlayerBag* bag = PlayerBag::Instance();
    bool fits = false;
    // A bag item needs no free cell, because it is never stored in one.
    if (item->itemType == GameItem::ItemType::Bag) {
        fits = true;
    } else if (!item->IsStackable()) {
        fits = bag && bag->HaveFreeSlot();
    } else if (bag) {
        plan = CalculateSlotsForAppend(*bag, *item);
        // Fits as soon as one unit can go in. For a stack of 30, 12 left over fits and shows the
        // partial count, 0 left over fits without it, and 30 left over does not fit.
        fits = plan.leftInThisItem < item->currStackCount;
        if (fits && plan.leftInThisItem > 0) {
            std::string t = VRAX::VRAXLocalizator::GetText(kPartialTakeTextId);
            ReplaceAll(t, "$only", std::to_string(plan.Taken(item->currStackCount)));
            ReplaceAll(t, "$from", std::to_string(item->currStackCount));
            SetLabelText(count, t);
            SetShown(count, true);
        }
    }
    SetShown(fits ? confirm : noSpace, true);
    return fits;
}

// The item has to be stored before Refresh, which reads _item. The panel opens even when nothing
// fits, with the no-space text in place of the confirm button.
void PickupPanel::ShowPanel(GameItem* targetItem) {
    if (!targetItem) return;
    _item = targetItem;
    SetLabelText(detailText.get(), WithItemName(VRAX::VRAXLocalizator::GetText(kDetailTextId), *targetItem));
    Refresh();
    ItemPreview::Build(previewParent.get(), *targetItem, shaderForPrevObj, true);
    SetShown(previewParent.get(), true);
    gameObject()->SetActive(true);
    if (GameUI* ui = GameUI::Instance()) ui->HideFocusMarker();
    Lock(true);
}

void PickupPanel::HidePanel() {
    gameObject()->SetActive(false);
    SetShown(previewParent.get(), false);
    Lock(false);
}

// If the second Refresh finds that nothing fits any more, the click takes nothing and the panel
// stays open with the no-space text.
void PickupPanel::ClickConfirm() {
    GameItem* item = _item.get();
    PlayerBag* bag = PlayerBag::Instance();
    if (!item || !bag) return;
    // The bag may have changed since the panel opened.
    if (!Refresh()) return;

    if (item->itemType == GameItem::ItemType::Bag) {
        item->SetUsed();
        HidePanel();
        AudioPlayer::PlaySound2D(std::string("StylizedNotification"));
        // Growth stops at the number CellCount gives: with 20 cells, 19 active become 20, and 20
        // stay 20.
        if (bag->activeSlots < ItemCells::CellCount(*bag->gameObject())) ++bag->activeSlots;
        // Optional callback; by now the panel is hidden and the lock released.
        if (ItemLinks::bagCellAdded) ItemLinks::bagCellAdded();
        return;
    }

    if (!item->IsStackable()) {
        Toast(*item, item->GetName(true));
        // The free cell index can be used unchecked because Refresh has just found a free slot.
        bag->AddItemInBag(*item, bag->GetFreeSlotIndex(), 1);
        item->SetUsed();
        if (!item->eventAfterPickedup.empty()) SendNamedLevelEvent(item->eventAfterPickedup);
        // Saving comes after the item is in the bag and marked used, and after its event is sent,
        // so the save is made with those steps done.
        if (item->autoSaveGameAfterPickedup) {
            if (SaveGameModule* s = SaveGameModule::Instance()) s->SaveGame(0);
            if (GameUI* ui = GameUI::Instance()) ui->ShowSaveGameNotification(true);
        }
    } else {
        // Read before the plan is applied, so the amount in the toast does not depend on what
        // ApplyPickupPlan does to the item.
        const int offered = item->currStackCount;
        ApplyPickupPlan(*bag, *item, plan);
        // With 12 left over, the world item keeps a count of 12 and is not marked used; only a
        // stack taken whole is.
        if (plan.leftInThisItem != 0) {
            Toast(*item, item->GetName(false) + " [" + std::to_string(plan.Taken(offered)) + "]");
            item->currStackCount = plan.leftInThisItem;
        } else {
            Toast(*item, item->GetName(true));
            item->SetUsed();
        }
    }
    // Reached after both branches above, when the bag's contents have changed; the bag item path
    // has already returned.
    if (GameUI* ui = GameUI::Instance()) ui->UpdateAttackButtons();
    HidePanel();
    if (item->pickupSound) AudioPlayer::PlaySound2D(item->pickupSound);
    AudioPlayer::PlaySound2D(std::string("StylizedNotification"));
}

// ---- received ----

void ItemReceivedPanel::Awake() {
    if (!engine::Application::isHeadless()) texture_ = ItemPreview::Attach(previewParent.get(), previewImage.get());
}

// Only displays: it neither checks for space nor touches the bag. The class has no Update of its
// own, so the model stands still.
void ItemReceivedPanel::ShowPanel(GameItem* targetItem) {
    if (!targetItem) return;
    _item = targetItem;
    SetLabelText(detailText.get(), WithItemName(VRAX::VRAXLocalizator::GetText(kReceivedTextId), *targetItem));
    ItemPreview::Build(previewParent.get(), *targetItem, shaderForPrevObj, false);
    SetShown(previewParent.get(), true);
    gameObject()->SetActive(true);
    Lock(true);
    AudioPlayer::PlaySound2D(std::string("PickupImpact"));
}

void ItemReceivedPanel::HidePanel() {
    gameObject()->SetActive(false);
    SetShown(previewParent.get(), false);
    Lock(false);
}

}  // namespace ProjectHalcyra

// The strings are the names these members are registered under, so renaming a C++ member must
// leave its string alone. The run-time state, _item and plan, is not registered.
YUVO_REGISTER(ProjectHalcyra::PickupPanel) {
    using P = ProjectHalcyra::PickupPanel;
    type.Field("detailText", &P::detailText)
        .Field("previewParent", &P::previewParent)
        .Field("previewImage", &P::previewImage)
        .Field("shaderForPrevObj", &P::shaderForPrevObj)
        .Field("previewTurnSpeed", &P::previewTurnSpeed)
        .Method("ClickConfirm", &P::ClickConfirm)
        .Method("HidePanel", &P::HidePanel);
}

YUVO_REGISTER(ProjectHalcyra::ItemReceivedPanel) {
    using P = ProjectHalcyra::ItemReceivedPanel;
    type.Field("detailText", &P::detailText)
        .Field("previewParent", &P::previewParent)
        .Field("previewImage", &P::previewImage)
        .Field("shaderForPrevObj", &P::shaderForPrevObj)
        .Method("HidePanel", &P::HidePanel);
}
