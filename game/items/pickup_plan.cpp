/*
 * Works out a pickup without touching the bag, then applies such a plan in a separate step. With a
 * limit of 10, stacks of 7 and 10 and one free cell, 25 units give appends of 3 and 0, one new
 * stack of 10 and 12 left over.
 */
#include "game/items/pickup_plan.h"

#include <algorithm>

#include "game/items/player_bag.h"

namespace ProjectHalcyra {

PickupPlan CalculateSlotsForAppend(const PlayerBag& bag, const GameItem& item) {
    PickupPlan plan;
    int r = std::max(0, item.currStackCount);
    for (GameItem* s : bag.GetItemsListInBag(item.ident)) {
        const int room = std::max(0, s->maxStackInBag - s->currStackCount);
        plan.itemsForAppend.push_back(s);
        const int put = std::min(room, r);
        plan.appendsCount.push_back(put);
        r -= put;
        if (r == 0) break;
    }
    // At least 1, or a limit of 0 would place empty stacks.
    const int limit = std::max(1, item.maxStackInBag);
    for (int free = bag.FreeSlotCount(); r > 0 && free > 0; --free) {
        const int put = std::min(limit, r);
        plan.newStacks.push_back(put);
        r -= put;
    }
    plan.leftAddInFreeSlot = !plan.newStacks.empty();
    plan.leftInThisItem = r;
    return plan;
}

void ApplyPickupPlan(PlayerBag& bag, const GameItem& item, const PickupPlan& plan) {
    for (std::size_t i = 0; i < plan.itemsForAppend.size() && i < plan.appendsCount.size(); ++i)
        plan.itemsForAppend[i]->currStackCount += plan.appendsCount[i];
    // The free cell is looked up each time, as the stack just added filled the last one.
    for (int units : plan.newStacks) bag.AddItemInBag(item, bag.GetFreeSlotIndex(), units);
}

}  // namespace ProjectHalcyra
