/*
 * Shows the player's bag as cell views and turns clicks into actions on its items. The view at
 * child position i stands for bag slot i, and SlotView creates views that do not exist yet.
 * Clicking a cell leads to SelectBagSlot, which fills the description and offers the fitting
 * buttons; their handlers then work from _selectedBagIndex, which is -1 when nothing is selected.
 * Item data is read from PlayerBag on each redraw, and the work flag blocks cell clicks while a
 * new cell is being animated in.
 */
#include "game/ui/inventory_panel.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "foundation/localization/vrax_localizator.h"
#include "game/core/widget_fields.h"
#include "game/items/player_bag.h"
#include "game/player/player_movement.h"
#include "game/ui/game_ui.h"

namespace ProjectHalcyra {

namespace {

// Accepts null, and leaves an object alone that is already in the wanted state, so callers can run
// it on every redraw.
void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

void SetColor(engine::GameObject* go, engine::Color c) {
    if (auto* g = go ? go->GetComponent<engine::ui::Image>() : nullptr) g->SetColor(c);
}

}  // namespace

// ---- cell view ----

void BagSlot::UpdateBagSlot() {
    PlayerBag* bag = PlayerBag::Instance();
    GameItem* item = bag ? bag->GetItemInSlot(index) : nullptr;
    // The badge is the parent of the ammo label, so hiding it takes the label and whatever else
    // sits under it along.
    engine::GameObject* ammoBadge = ammoText ? ammoText->transform()->parent()->gameObject() : nullptr;
    // A missing bag looks the same as an empty slot.
    if (!item) {
        SetColor(bacgkroundImage.get(), emptySlotColor);
        SetShown(iconImage.get(), false);
        SetShown(equipText.get(), false);
        SetShown(countText.get(), false);
        SetShown(ammoBadge, false);
        return;
    }
    SetColor(bacgkroundImage.get(), fillderSlotColor);
    if (auto* img = iconImage ? iconImage->GetComponent<engine::ui::Image>() : nullptr) img->SetSprite(item->icon);
    SetShown(iconImage.get(), true);
    SetShown(equipText.get(), item->isEquipped);
    SetLabelText(countText.get(), std::to_string(item->currStackCount));
    // The stack limit decides, not the count: one item of a stack of up to 10 shows "1", while an
    // item with a limit of 1 shows no number.
    SetShown(countText.get(), item->maxStackInBag > 1);
    const bool ranged = item->itemType == GameItem::ItemType::WeaponRange;
    // Shows 0 as long as no weaponAmmo link is set.
    if (ranged) SetLabelText(ammoText.get(), std::to_string(ItemLinks::weaponAmmo ? ItemLinks::weaponAmmo(item->ident) : 0));
    SetShown(ammoBadge, ranged);
}

void BagSlot::ClickOnBagSlot() {
    InventoryPanel* p = inventoryPanel.get();
    if (p && p->work) p->SelectBagSlot(index);
}

void BagSlot::OnPointerClick(engine::ui::PointerEventData&) { ClickOnBagSlot(); }

// ---- panel ----

void InventoryPanel::OnEnable() {
    // Runs on each showing, so cells added or changed while the panel was hidden are picked up
    // here.
    const PlayerBag* bag = PlayerBag::Instance();
    UpdateVisibleActiveBagSlotsCount(bag ? bag->activeSlots : PlayerBag::kNewGameActiveSlots);
}

// Hiding the status page clears the selection.
void InventoryPanel::OnDisable() { UnselectBagSlot(); }

void InventoryPanel::BagChanged() {
    UpdatePanel();
    PlayerBag* bag = PlayerBag::Instance();
    // The selection survives a bag change as long as its slot still holds an item; otherwise the
    // buttons would act on an empty slot.
    if (_selectedBagIndex >= 0 && (!bag || !bag->GetItemInSlot(_selectedBagIndex))) UnselectBagSlot();
}

int InventoryPanel::SlotViewCount() const {
    return bagSlotsContent ? bagSlotsContent->transform()->childCount() : 0;
}

// Returns the view of slot i, growing the row when needed: with 12 views, asking for index 14 adds
// BagSlot12 to BagSlot14. For an existing index it is a plain lookup. With no child at all there
// is nothing to copy, so none is added.
BagSlot* InventoryPanel::SlotView(int i) {
    engine::GameObject* content = bagSlotsContent.get();
    if (!content || i < 0) return nullptr;
    engine::Transform* t = content->transform();
    // Every bag cell gets a view: missing ones are copies of the last.
    while (t->childCount() <= i && t->childCount() > 0) {
        engine::GameObject* last = t->GetChild(t->childCount() - 1)->gameObject();
        engine::GameObject* copy = engine::Instantiate(last, t);
        // The count already includes the copy, so the copy's own position is one less.
        const int n = t->childCount() - 1;
        copy->SetName("BagSlot" + std::to_string(n));
        if (auto* s = copy->GetComponent<BagSlot>()) {
            // The copy carries the index of the view it was made from; without this a click on it
            // would select that other slot.
            s->index = n;
            s->inventoryPanel = this;
        }
        // The copied view may have been the selected one, so its focus frame is switched off.
        SetShown(ChildAt(copy, "focus"), false);
        // New views start hidden: the callers decide when to show them, and AddNewBagSlot looks
        // for a hidden one.
        copy->SetActive(false);
    }
    engine::Transform* c = t->GetChild(i);
    return c ? c->gameObject()->GetComponent<BagSlot>() : nullptr;
}

void InventoryPanel::UpdatePanel() {
    // Hidden views are skipped, so a view must be shown before this call or updated on its own
    // afterwards.
    for (int i = 0; i < SlotViewCount(); ++i)
        if (BagSlot* s = SlotView(i); s && s->gameObject()->activeSelf()) s->UpdateBagSlot();
}

// Sizes the background for the given number of cells, at least one, and sets the description
// panel's y to minus that height so it moves along as the background grows.
void InventoryPanel::ApplyLayout(int cells) {
    const float h = BackgroundHeight(std::max(1, cells));
    if (auto* rt = slotsBackgroundImage ? slotsBackgroundImage->GetComponent<engine::ui::RectTransform>() : nullptr)
        rt->SetSizeDelta({rt->sizeDelta().x, h});
    if (auto* rt = descrPanel ? descrPanel->GetComponent<engine::ui::RectTransform>() : nullptr)
        rt->SetAnchoredPosition({rt->anchoredPosition().x, -h});
}

void InventoryPanel::UpdateVisibleActiveBagSlotsCount(int activeSlotsCount) {
    // Called only for its side effect of creating views up to the last active slot.
    if (activeSlotsCount > 0) SlotView(activeSlotsCount - 1);
    // With 8 active slots and 12 views, 0 to 7 are shown and 8 to 11 hidden.
    for (int i = 0; i < SlotViewCount(); ++i) SetShown(SlotView(i)->gameObject(), i < activeSlotsCount);
    ApplyLayout(activeSlotsCount);
    UpdatePanel();
}

void InventoryPanel::SelectBagSlot(int slotIndex) {
    // Clearing first means that a click on an empty cell simply ends the current selection.
    UnselectBagSlot();
    PlayerBag* bag = PlayerBag::Instance();
    GameItem* item = bag ? bag->GetItemInSlot(slotIndex) : nullptr;
    if (!item) return;
    _selectedBagIndex = slotIndex;
    if (BagSlot* s = SlotView(slotIndex)) SetShown(ChildAt(s->gameObject(), "focus"), true);
    // Name and description are found by child position 0 and 2, so the order of the panel's
    // children matters.
    SetLabelText(ChildAt(descrPanel.get(), 0), item->GetName(true));
    SetLabelText(ChildAt(descrPanel.get(), 2), item->GetDescr());
    SetShown(descrPanel.get(), true);
    engine::GameObject* actions = actionPanel.get();
    if (!actions) return;
    // All buttons go off first, then the fitting ones come on. A usable weapon that is equipped
    // gets ButtonUnequip, and ButtonDestroy too if canDestroy is set.
    for (int i = 0; i < actions->transform()->childCount(); ++i) SetShown(ChildAt(actions, i), false);
    if (item->canUseFromInventory) {
        using T = GameItem::ItemType;
        if (item->itemType == T::WeaponMelee || item->itemType == T::WeaponRange)
            SetShown(ChildAt(actions, item->isEquipped ? "ButtonUnequip" : "ButtonEquip"), true);
        else if (item->itemType == T::Consumable)
            SetShown(ChildAt(actions, "ButtonUse"), true);
    }
    if (item->canDestroy) SetShown(ChildAt(actions, "ButtonDestroy"), true);
    SetShown(actions, true);
}

// Does nothing without a selection, so handlers and OnDisable can call it freely. The index is
// reset last because the focus frame is looked up through it.
void InventoryPanel::UnselectBagSlot() {
    if (_selectedBagIndex < 0) return;
    if (BagSlot* s = SlotView(_selectedBagIndex)) SetShown(ChildAt(s->gameObject(), "focus"), false);
    SetShown(actionPanel.get(), false);
    SetShown(descrPanel.get(), false);
    _selectedBagIndex = -1;
}

void InventoryPanel::ClickUseItem() {
    PlayerBag* bag = PlayerBag::Instance();
    GameItem* item = bag ? bag->GetItemInSlot(_selectedBagIndex) : nullptr;
    if (!item) return;
    auto* effect = item->GetComponent<UseGameItemEvent>();
    // A refused use keeps the selection, so the player sees the notice with the item still chosen.
    // Items without a UseGameItemEvent skip this check.
    if (effect && !effect->CanUseItem()) {
        effect->ShowCantUseNotification();
        return;
    }
    item->UseItem(1);
    UnselectBagSlot();
    UpdatePanel();
}

void InventoryPanel::ClickEquipItem() {
    PlayerBag* bag = PlayerBag::Instance();
    GameItem* item = bag ? bag->GetItemInSlot(_selectedBagIndex) : nullptr;
    if (item && ItemLinks::switchWeapon) ItemLinks::switchWeapon(item);
    // The menu closes whether or not a weapon was switched.
    if (GameUI* ui = GameUI::Instance()) ui->HideMenuPanels();
}

void InventoryPanel::ClickUnequipItem() {
    if (ItemLinks::disarm) ItemLinks::disarm();
    if (GameUI* ui = GameUI::Instance()) ui->HideMenuPanels();
}

void InventoryPanel::ClickDestroyItem() {
    // The slot number is copied because the selection may be cleared before the question is
    // answered.
    const int cell = _selectedBagIndex;
    if (cell < 0) return;
    engine::Ref<InventoryPanel> self = this;
    GameUI::ShowConfirmPanel(VRAX::VRAXLocalizator::GetText(kDestroyQuestionTextId), [self, cell] {
        // The panel is looked up again through the Ref, as it may be gone by the time the player
        // confirms.
        if (InventoryPanel* p = self.get()) p->RemoveItemFromBagSlot(cell);
    });
}

void InventoryPanel::RemoveItemFromBagSlot(int targetSlot) {
    if (PlayerBag* bag = PlayerBag::Instance()) bag->RemoveItemFromBagSlot(targetSlot);
    UnselectBagSlot();
    UpdatePanel();
}

void InventoryPanel::AddNewBagSlot(bool withAnimation) {
    const PlayerBag* bag = PlayerBag::Instance();
    // The bag's count is taken as the new total, so it has to include the added slot before this
    // call. Without a bag, one more than the existing views is used.
    const int cells = bag ? bag->activeSlots : SlotViewCount() + 1;
    // Makes sure a view for the new slot exists: for a total of 9 this asks for index 8, and a
    // fresh copy is hidden and so found by the search below.
    SlotView(cells - 1);
    // The first hidden view, or the first one when all are shown.
    BagSlot* slot = nullptr;
    for (int i = 0; i < SlotViewCount() && !slot; ++i)
        if (BagSlot* s = SlotView(i); s && !s->gameObject()->activeSelf()) slot = s;
    if (!slot) slot = SlotView(0);
    ApplyLayout(cells);
    if (!slot) return;
    // When the panel is not on screen the cell is just switched on, without pausing the game for
    // an animation.
    if (!withAnimation || !gameObject()->activeInHierarchy()) {
        SetShown(slot->gameObject(), true);
        slot->UpdateBagSlot();
        return;
    }
    StartCoroutine(AddSlotAnimation(slot));
}

// Takes about 1.3 s of real time: 0.4 fade, 0.6 fill, 0.3 wait. The parent, work, the movement
// lock and the time scale are changed at the start and put back only after the last wait, so any
// new early exit has to restore all four.
engine::Routine InventoryPanel::AddSlotAnimation(BagSlot* slot) {
    // Over the dimmed screen with time stopped: the panel fades in, the new
    // cell fills, the panel goes back to the status page.
    GameUI* ui = GameUI::Instance();
    engine::GameObject* tint = ui ? ui->blackTintPanel.get() : nullptr;
    engine::Transform* home = transform()->parent();
    auto* group = GetComponent<engine::ui::CanvasGroup>();
    if (group) group->SetAlpha(0);
    if (tint) {
        transform()->SetParent(tint->transform(), false);
        tint->SetActive(true);
    }
    UpdatePanel();
    slot->UpdateBagSlot();
    work = false;
    if (auto* m = YuvoPlayer::PlayerMovement::Instance()) m->LockMovementAndRotation();
    engine::Time::SetTimeScale(0);
    // Counts unscaled time, because scaled time stands still at time scale 0 and the loop would
    // not end.
    for (float t = 0; t < 0.4f; t += engine::Time::unscaledDeltaTime()) {
        if (group) group->SetAlpha(t / 0.4f);
        co_await engine::NextFrame{};
    }
    // The loop stops short of the full value, for example at 0.39 / 0.4, so the end value is set
    // explicitly.
    if (group) group->SetAlpha(1);
    auto* back = static_cast<engine::ui::Image*>(nullptr);
    if (engine::GameObject* b = ChildAt(slot->gameObject(), "BackSprite")) back = b->GetComponent<engine::ui::Image>();
    // Emptied before the cell is switched on, so it does not flash up full for a frame.
    if (back) back->SetFillAmount(0);
    slot->gameObject()->SetActive(true);
    slot->UpdateBagSlot();
    for (float t = 0; t < 0.6f; t += engine::Time::unscaledDeltaTime()) {
        if (back) back->SetFillAmount(t / 0.6f);
        co_await engine::NextFrame{};
    }
    if (back) back->SetFillAmount(1);
    co_await engine::WaitForSecondsRealtime(0.3f);
    if (tint) tint->SetActive(false);
    if (home) {
        transform()->SetParent(home, false);
        // The panel returns as the first child, which puts it behind its siblings in drawing
        // order.
        transform()->SetSiblingIndex(0);
    }
    work = true;
    engine::Time::SetTimeScale(1);
    if (auto* m = YuvoPlayer::PlayerMovement::Instance()) m->UnlockMovementAndRotation();
}

}  // namespace ProjectHalcyra

// The registered names are separate strings, so renaming a C++ member does not change the name it
// is exposed under.
YUVO_REGISTER(ProjectHalcyra::BagSlot) {
    using S = ProjectHalcyra::BagSlot;
    type.Field("index", &S::index)
        .Field("inventoryPanel", &S::inventoryPanel)
        .Field("bacgkroundImage", &S::bacgkroundImage)
        .Field("iconImage", &S::iconImage)
        .Field("equipText", &S::equipText)
        .Field("countText", &S::countText)
        .Field("ammoText", &S::ammoText)
        .Field("emptySlotColor", &S::emptySlotColor)
        .Field("fillderSlotColor", &S::fillderSlotColor)
        .Method("ClickOnBagSlot", &S::ClickOnBagSlot);
}

YUVO_REGISTER(ProjectHalcyra::InventoryPanel) {
    using P = ProjectHalcyra::InventoryPanel;
    // The selected index is not registered; it is set only through selecting and unselecting.
    type.Field("work", &P::work)
        .Field("bagSlotsContent", &P::bagSlotsContent)
        .Field("actionPanel", &P::actionPanel)
        .Field("descrPanel", &P::descrPanel)
        .Field("slotsBackgroundImage", &P::slotsBackgroundImage)
        .Method("UpdatePanel", &P::UpdatePanel)
        .Method("ClickUseItem", &P::ClickUseItem)
        .Method("ClickEquipItem", &P::ClickEquipItem)
        .Method("ClickUnequipItem", &P::ClickUnequipItem)
        .Method("ClickDestroyItem", &P::ClickDestroyItem)
        .Method("UnselectBagSlot", &P::UnselectBagSlot);
}
