// How much of a world item the bag takes: stacks topped up first, the rest
// split over free cells by the limit, what fits nowhere left in the world.

#include <gtest/gtest.h>

#include "game/items/pickup_plan.h"
#include "tests/game/items/items_fixture.h"

namespace itemstest {
namespace {

using PlanTest = ItemsTest;

TEST_F(PlanTest, ThePlanTopsUpStacksInCellOrderThenFillsFreeCellsAndLeavesTheRest) {
    struct Case {
        const char* what;
        std::vector<int> bag;  // 5 active cells, ammo of limit 30; -1: a key
        int offered;
        std::vector<int> appends;
        std::vector<int> newStacks;
        int left;
    };
    const Case cases[] = {
        {"25/30 and 30/30, no free cell", {25, 30, -1, -1, -1}, 12, {5, 0}, {}, 7},
        {"25/30 and 30/30 with a free cell", {25, 30, -1, -1, 0}, 12, {5, 0}, {7}, 0},
        {"only 30/30, no free cell", {30, -1, -1, -1, -1}, 12, {0}, {}, 12},
        {"a stack over its limit gives no room", {35, -1, -1, -1, 0}, 12, {0}, {12}, 0},
        {"more than a cell holds goes over two cells", {0, 0, -1, -1, -1}, 70, {}, {30, 30}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag->ClearAllBagSlots();
        GameItem* ammo = Item("ammo", 30, 1);
        GameItem* key = Item("key", 1, 1, "Key");
        for (int i = 0; i < 5; ++i) {
            if (c.bag[i] > 0) bag->AddItemInBag(*ammo, i, c.bag[i]);
            if (c.bag[i] < 0) bag->AddItemInBag(*key, i, 1);
        }
        ammo->currStackCount = c.offered;
        PickupPlan plan = CalculateSlotsForAppend(*bag, *ammo);
        EXPECT_EQ(plan.appendsCount, c.appends);
        EXPECT_EQ(plan.newStacks, c.newStacks);
        EXPECT_EQ(plan.leftInThisItem, c.left);
        EXPECT_EQ(plan.leftAddInFreeSlot, !c.newStacks.empty());

        ApplyPickupPlan(*bag, *ammo, plan);
        EXPECT_EQ(bag->GetItemCountInBag("ammo"), [&] {
            int before = 0;
            for (int n : c.bag) before += n > 0 ? n : 0;
            return before + c.offered - c.left;
        }());
        // New stacks never pass the limit.
        for (std::size_t i = 0; i < c.newStacks.size(); ++i) EXPECT_LE(c.newStacks[i], ammo->maxStackInBag);
    }
}

}  // namespace
}  // namespace itemstest
