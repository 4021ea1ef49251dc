#pragma once
// How much of a world item fits into the bag: the stacks of its ident are
// topped up in cell order (room counted from 0, never negative), the rest is
// split over free cells by the stack limit, and what fits nowhere stays in
// the world. Worked out when the pickup panel opens and again at confirm.

#include <vector>

namespace ProjectHalcyra {

class GameItem;
class PlayerBag;

struct PickupPlan {
    std::vector<GameItem*> itemsForAppend;  // in cell order, full stacks with 0
    std::vector<int> appendsCount;
    std::vector<int> newStacks;  // units for each free cell taken, in cell order
    bool leftAddInFreeSlot = false;
    int leftInThisItem = 0;

    int Taken(int offered) const { return offered - leftInThisItem; }
};

PickupPlan CalculateSlotsForAppend(const PlayerBag& bag, const GameItem& item);
// Carries the plan out on the bag; the world item is left alone.
void ApplyPickupPlan(PlayerBag& bag, const GameItem& item, const PickupPlan& plan);

}  // namespace ProjectHalcyra
