#pragma once
// The bag's page of the status menu: one cell view per bag cell (child i of
// bagSlotsContent shows bag cell i), the selected item's name and
// description, and its actions (use, equip, unequip, destroy). It grows by a
// cell, over a dimmed screen, when a bag item is picked up. The panel never
// owns items: it reads `PlayerBag` and calls its operations.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/single_instance.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"

namespace ProjectHalcyra {

class GameItem;
class InventoryPanel;

class BagSlot : public engine::Behaviour, public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(BagSlot, engine::Behaviour)
public:
    int index = 0;
    engine::Ref<InventoryPanel> inventoryPanel;
    engine::Ref<engine::GameObject> bacgkroundImage;
    engine::Ref<engine::GameObject> iconImage;
    engine::Ref<engine::GameObject> equipText;
    engine::Ref<engine::GameObject> countText;
    engine::Ref<engine::GameObject> ammoText;
    engine::Color emptySlotColor{0.06f, 0.055f, 0.06f, 0.85f};
    engine::Color fillderSlotColor{0.16f, 0.12f, 0.11f, 0.95f};

    void UpdateBagSlot();
    void ClickOnBagSlot();
    void OnPointerClick(engine::ui::PointerEventData& e) override;
};

class InventoryPanel : public engine::Behaviour, public engine::SingleInstance<InventoryPanel> {
    YUVO_COMPONENT(InventoryPanel, engine::Behaviour)
public:
    static constexpr int kDestroyQuestionTextId = 63;
    static constexpr int kCellsPerRow = 5;

    bool work = true;
    engine::Ref<engine::GameObject> bagSlotsContent;
    engine::Ref<engine::GameObject> actionPanel;
    engine::Ref<engine::GameObject> descrPanel;
    engine::Ref<engine::GameObject> slotsBackgroundImage;
    int _selectedBagIndex = -1;

    // The background's height for n cells in rows of five.
    static float BackgroundHeight(int cells) { return 115.f + 85.f * static_cast<float>((cells - 1) / kCellsPerRow); }

    void UpdatePanel();
    void UpdateVisibleActiveBagSlotsCount(int activeSlotsCount);
    void SelectBagSlot(int slotIndex);
    void UnselectBagSlot();
    void ClickUseItem();
    void ClickEquipItem();
    void ClickUnequipItem();
    void ClickDestroyItem();
    void RemoveItemFromBagSlot(int targetSlot);
    void AddNewBagSlot(bool withAnimation);

    // The cell view of bag cell i; made from the last one when the bag has
    // more cells than views.
    BagSlot* SlotView(int i);
    int SlotViewCount() const;

    // A use from the bag changed it: the cells again, the selection dropped
    // when its stack is gone.
    void BagChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    void ApplyLayout(int cells);
    engine::Routine AddSlotAnimation(BagSlot* slot);
};

}  // namespace ProjectHalcyra
