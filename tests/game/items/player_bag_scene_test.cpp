// The bag's and the storage's cells: adding, distributing, removing, and the
// active cells.

#include <gtest/gtest.h>

#include "tests/game/items/items_fixture.h"

namespace itemstest {
namespace {

using BagTest = ItemsTest;

TEST_F(BagTest, DistributingFillsStacksOfTheKindFirstAndSplitsTheRestOverFreeCellsByTheLimit) {
    struct Case {
        const char* what;
        std::vector<int> before;  // 5 active cells
        int limit;
        int offered;
        std::vector<int> after;
        int left;
    };
    // First case: cell 0 takes 2 and cell 2 takes 1 of the 7, both reaching 5, and the remaining 4
    // go to free cell 1. Last case: cell 1 has room for 1 of the 3, so 2 come back.
    const Case cases[] = {
        {"7 with limit 5 into 3 and 4", {3, 0, 4, 0, 0}, 5, 7, {5, 4, 5, 0, 0}, 0},
        {"a stack over its limit takes nothing", {9, 0, 0, 0, 0}, 5, 3, {9, 3, 0, 0, 0}, 0},
        {"more than one cell holds", {0, 0, 0, 0, 0}, 5, 12, {5, 5, 2, 0, 0}, 0},
        {"no free cell: the rest is given back", {5, 4, 5, 5, 5}, 5, 3, {5, 5, 5, 5, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bag->ClearAllBagSlots();
        GameItem* ammo = Item("ammo", c.limit, 1);
        // Fill adds with a given count, which is not cut to the limit; that is how the case with 9
        // over a limit of 5 comes about.
        Fill(*ammo, c.before);
        EXPECT_EQ(bag->DistributeItemInBag(*ammo, c.offered), c.left);
        EXPECT_EQ(Counts(), c.after);
        // New stacks must carry the source object's name, since saved cells are restored by it.
        for (GameItem* s : bag->GetItemsListInBag("ammo")) EXPECT_EQ(s->gameObject()->name(), "Ammo");
    }
}

// Cells are used up from the back: cell 2 gives its 5 and cell 0 the missing 1, leaving 4.
TEST_F(BagTest, RemovingACountUsesUpTheLastStacksFirst) {
    GameItem* ammo = Item("ammo", 5, 1);
    Fill(*ammo, {5, 0, 5, 0, 0});
    bag->RemoveItemFromBag("ammo", 6);
    EXPECT_EQ(Counts(), (std::vector<int>{4, 0, 0, 0, 0}));
    // The emptied cell is free in the same frame.
    EXPECT_EQ(bag->GetFreeSlotIndex(), 1);

    // Asking for 50 with 4 left takes what there is.
    bag->RemoveItemFromBag("ammo", 50);
    EXPECT_FALSE(bag->HaveItemInBag("ammo"));
}

TEST_F(BagTest, WholeStackAndCellRemovals) {
    GameItem* ammo = Item("ammo", 30, 1);
    Fill(*ammo, {0, 20, 7, 0, 0});
    bag->RemoveItemFromBag("ammo");  // the lowest cell's stack, however full
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 7, 0, 0}));
    bag->RemoveItemFromBagSlot(2, 7);  // exactly used up
    EXPECT_EQ(Counts(), (std::vector<int>{0, 0, 0, 0, 0}));
    bag->RemoveItemFromBagSlot(3, 1);  // an empty cell: nothing
    EXPECT_EQ(bag->GetItemCountInBag("ammo"), 0);
}

// Counting, listing and the free-cell search stop at the 5 active cells of 8, while access by
// index and clearing reach further, so the key in cell 6 is not counted but is still cleared.
TEST_F(BagTest, CellsBeyondTheActiveOnesAreSeenOnlyByIndex) {
    GameItem* key = Item("key", 1, 1, "Key");
    Fill(*key, {1, 1, 1, 1, 1});
    ASSERT_TRUE(bag->AddItemInBag(*key, 6, 1));  // by index, past the active cells
    EXPECT_EQ(bag->GetItemCountInBag("key"), 5);
    EXPECT_EQ(bag->GetItemsListInBag("key").size(), 5u);
    EXPECT_FALSE(bag->HaveFreeSlot());
    EXPECT_NE(bag->GetItemInSlot(6), nullptr);
    bag->ClearAllBagSlots();
    EXPECT_EQ(bag->GetItemInSlot(6), nullptr);
}

TEST_F(BagTest, AFullBagOrAFilledCellTakesNothing) {
    GameItem* key = Item("key", 1, 1, "Key");
    Fill(*key, {1, 1, 1, 1, 1});
    // With no free cell, the index from GetFreeSlotIndex goes straight into the add, which has to
    // answer null. The same holds for 0, a filled cell, and for 99, past the 8 cells.
    EXPECT_EQ(bag->AddItemInBag(*key, bag->GetFreeSlotIndex(), 1), nullptr);
    EXPECT_EQ(bag->AddItemInBag(*key, 0, 1), nullptr);
    EXPECT_EQ(bag->AddItemInBag(*key, 99, 1), nullptr);
    EXPECT_EQ(bag->GetItemCountInBag("key"), 5);
}

TEST_F(BagTest, StorageUsesEveryCellAndItsCountRemovalTouchesOnlyTheFirstStack) {
    GameItem* ammo = Item("ammo", 30, 12);
    // Without a count the stack takes the item's own, here 12.
    ASSERT_TRUE(storage->AddItemInStorage(*ammo, 0));
    ASSERT_TRUE(storage->AddItemInStorage(*ammo, 3, 4));
    EXPECT_EQ(storage->GetItemInSlot(0)->currStackCount, 12);
    EXPECT_EQ(storage->GetItemCountInStorage("ammo"), 16);
    EXPECT_EQ(storage->GetFreeSlotIndex(), 1);
    // Unlike the bag, the storage does not carry the request over: the 12 in cell 0 go, and the
    // other 8 are not taken from cell 3.
    storage->RemoveItemFromBag("ammo", 20);
    EXPECT_EQ(storage->GetItemInSlot(0), nullptr);
    EXPECT_EQ(storage->GetItemInSlot(3)->currStackCount, 4);
}

TEST_F(BagTest, SavedCellsComeBackFromTheirTemplates) {
    engine::Resources::SetAssetsFolder(YUVO_SOURCE_ASSETS_DIR);
    // The object's name has to be that of a real template, as restoring builds the stack from it.
    GameItem* ammo = Item("ammo_handgun", 30, 1, "HandgunAmmo");
    Fill(*ammo, {0, 17, 0, 0, 0});
    SavedItemCells saved = bag->SavedCells();
    ASSERT_EQ(saved.activeCells, 5);
    ASSERT_EQ(saved.filled.size(), 1u);
    EXPECT_EQ(saved.filled[0].objName, "HandgunAmmo");

    bag->ClearAllBagSlots();
    saved.activeCells = 6;
    // A record that names no template must leave its cell empty without upsetting the ammo in cell
    // 1.
    saved.filled.push_back({4, "NoSuchItem", "x", 1});
    bag->RestoreCells(saved);
    EXPECT_EQ(bag->activeSlots, 6);
    GameItem* back = bag->GetItemInSlot(1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->gameObject()->name(), "HandgunAmmo");
    EXPECT_EQ(back->ident, "ammo_handgun");
    EXPECT_EQ(back->currStackCount, 17);
    EXPECT_EQ(bag->GetItemInSlot(4), nullptr);
    engine::Resources::SetAssetsFolder("");
}

}  // namespace
}  // namespace itemstest
