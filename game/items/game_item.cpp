/*
 * Implements an item in its two lives, lying in a level and sitting as a stack in a cell, together
 * with the effects of using it. In the world, focus swaps the floating marker for the HUD's one,
 * and interaction hands the item to the pickup panel through ItemLinks. From the inventory,
 * UseItem calls the effect component on the same object, and that effect takes the used units out
 * of the bag. Two separate pairs of load and save methods keep the item's state under different
 * keys.
 */
#include "game/items/game_item.h"

#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/ui/toasts/system_notifications.h"
#include "game/audio/audio_player.h"
#include "game/items/player_bag.h"
#include "game/player/player.h"

namespace ProjectHalcyra {

// ---- item ----

std::string GameItem::GetName(bool withCurrStackCount) const {
    std::string name = itemName.GetLocalizationText();
    // A stack of 5 with a limit of 10 reads "Name [5]"; an item with a limit of 1 shows no count.
    if (withCurrStackCount && maxStackInBag > 1) name += " [" + std::to_string(currStackCount) + "]";
    return name;
}

std::string GameItem::GetDescr() const { return descr.GetLocalizationText(); }

engine::GameObject* GameItem::Model() const {
    engine::Transform* first = transform()->GetChild(0);
    return first ? first->gameObject() : nullptr;
}

void GameItem::OnInteract() {
    // Nothing is taken here: the count and the picked-up state stay as they are until the panel's
    // side acts.
    if (ItemLinks::showPickupPanel) ItemLinks::showPickupPanel(this);
}

void GameItem::OnFocus() {
    if (GameUI* ui = GameUI::Instance()) {
        // A set marker point gives a position in the world; without one the HUD gets the object
        // itself and an offset.
        if (engine::Transform* point = focusMarkerPoint.get())
            ui->ShowFocusMarker(point->position(), GetName(true));
        else
            ui->ShowFocusMarker(gameObject(), focusMarkerPosOffset, GetName(true));
    }
    // The item's own marker gives way to the HUD's while focused; OnUnfocus brings it back unless
    // it was stopped.
    SetMarkerShown(false);
}

void GameItem::OnUnfocus() {
    if (GameUI* ui = GameUI::Instance()) ui->HideFocusMarker();
    SetMarkerShown(true);
}

void GameItem::SetUsed() {
    // The object is switched off, not destroyed, so it can still be saved as picked up and stay
    // gone after a load.
    gameObject()->SetActive(false);
    currStackCount = 0;
    isPickedup = true;
    _alreadyUsed = true;
}

void GameItem::UseItem(int count) {
    // Lowering the stack is the effect's job; an item without an effect only plays its sound and
    // keeps its count.
    if (auto* effect = GetComponent<UseGameItemEvent>()) effect->UseItem(count);
    if (useSound) YuvoPlayer::Audio::AudioPlayer::PlaySound2D(useSound);
}

bool GameItem::LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) {
    // False tells the caller that the record belongs to another object; nothing has been changed
    // then.
    if (!IsOwnObjectId(*this, objId)) return false;
    // A record without a count keeps the template's.
    if (data.GetParameterValue("StackCount")) currStackCount = data.GetParameterIntValue("StackCount");
    isPickedup = data.GetParameterBoolValue("IsPickedUp", false);
    // Comes after the count is read because SetUsed zeroes it: a record with StackCount 3 and
    // IsPickedUp true ends at 0.
    if (isPickedup) SetUsed();
    return true;
}

ParameterMapPtr GameItem::SaveGameComponentData(ParameterMapPtr oParams) {
    oParams->Add("StackCount", currStackCount);
    oParams->Add("IsPickedUp", isPickedup);
    return oParams;
}

void GameItem::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    // Unlike StackCount above, a missing ItemCount gives 0 and does not keep the present count.
    currStackCount = data.GetParameterIntValue("ItemCount", 0);
    eventAfterPickedup = data.GetParameterStringValue("PickupEvent", "");
    autoSaveGameAfterPickedup = data.GetParameterBoolValue("AutoSaveGamePickedup", false);
}

ParameterMapPtr GameItem::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("ItemCount", currStackCount);
    oParams->Add("PickupEvent", eventAfterPickedup);
    oParams->Add("AutoSaveGamePickedup", autoSaveGameAfterPickedup);
    return oParams;
}

// ---- use effects ----

void UseGameItemEvent::ShowCantUseNotification() const {
    if (cantUseLocalizatorIdText == -1) return;
    if (auto* toasts = VRAX::SystemNotifications::Instance())
        toasts->ShowNotification(VRAX::VRAXLocalizator::GetText(cantUseLocalizatorIdText));
}

void UseGameItemEvent::RemoveItemFromPlayerBag(int count) {
    PlayerBag* bag = PlayerBag::Instance();
    engine::Transform* cell = transform()->parent();
    // Goes on only if the object's grandparent is the bag itself; an item in the world or in a
    // storage cell is left alone.
    if (!bag || !cell || cell->parent() != bag->transform()) return;
    // Cells are the bag's direct children, so the parent's sibling index is the slot number.
    bag->RemoveItemFromBagSlot(cell->GetSiblingIndex(), count);
    // Told after the removal, so that the listener reads the new count.
    if (ItemLinks::bagChanged) ItemLinks::bagChanged();
}

bool ItemHealthRecovery::CanUseItem() const {
    auto* p = YuvoPlayer::Player::Instance();
    // False at full health and also when there is no player.
    return p && p->currHp < p->GetMaxHP();
}

void ItemHealthRecovery::UseItem(int count) {
    // The share is taken of the maximum, not of the current health: 25 percent of 80 gives 20.
    if (auto* p = YuvoPlayer::Player::Instance()) p->ChangeHP(recoveryHpInPercent * p->GetMaxHP() / 100, true);
    RemoveItemFromPlayerBag(count);
}

// CanUseItem is not overridden, so this effect may be used at full health.
void ItemIncreaseMaxHp::UseItem(int count) {
    if (auto* p = YuvoPlayer::Player::Instance()) {
        // The bonus is raised first, then the same amount is passed on as a change of current
        // health; an increase of 10 uses 10 for both.
        p->maxHpBonus += increaseValue;
        p->ChangeHP(increaseValue, false);
    }
    RemoveItemFromPlayerBag(count);
    if (auto* toasts = VRAX::SystemNotifications::Instance())
        toasts->ShowNotification(VRAX::VRAXLocalizator::GetText(kIncreasedTextId), engine::Color(0, 0, 0, 1),
                                 engine::Color(1, 1, 1, 1), VRAX::SystemNotifications::ShowPosition::Top);
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::GameItem) {
    using G = ProjectHalcyra::GameItem;
    // The quoted names are what lookups by name see; renaming a member leaves them as they are.
    type.Field("ident", &G::ident)
        .Field("itemType", &G::itemType)
        .Field("itemName", &G::itemName)
        .Field("descr", &G::descr)
        .Field("icon", &G::icon)
        .Field("canUseFromInventory", &G::canUseFromInventory)
        .Field("canDestroy", &G::canDestroy)
        .Field("canStorage", &G::canStorage)
        .Field("maxStackInBag", &G::maxStackInBag)
        .Field("currStackCount", &G::currStackCount)
        .Field("pickupPreviewSize", &G::pickupPreviewSize)
        .Field("pickupSound", &G::pickupSound)
        .Field("useSound", &G::useSound)
        .Field("eventAfterPickedup", &G::eventAfterPickedup)
        .Field("autoSaveGameAfterPickedup", &G::autoSaveGameAfterPickedup)
        .Field("isEquipped", &G::isEquipped)
        .Field("isPickedup", &G::isPickedup);
}

YUVO_REGISTER(ProjectHalcyra::UseGameItemEvent) {
    type.Field("cantUseLocalizatorIdText", &ProjectHalcyra::UseGameItemEvent::cantUseLocalizatorIdText);
}

YUVO_REGISTER(ProjectHalcyra::ItemHealthRecovery) {
    type.Field("recoveryHpInPercent", &ProjectHalcyra::ItemHealthRecovery::recoveryHpInPercent);
}

YUVO_REGISTER(ProjectHalcyra::ItemIncreaseMaxHp) {
    type.Field("increaseValue", &ProjectHalcyra::ItemIncreaseMaxHp::increaseValue);
}
