#pragma once
// The player's bag and storage: rows of cells, each a child object of the
// component's object; a filled cell holds one stack, a copy of a
// `GameItem`'s object, as its first child. Only the bag's first
// `activeSlots` cells take part in searches, counts and saves; the storage
// uses all of its cells. No stack ever holds more than its limit.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "game/items/game_item.h"
#include "game/save/item_cells.h"

namespace ProjectHalcyra {

// Cells as children of an object, shared by the bag and the storage.
class ItemCells {
public:
    static GameItem* ItemIn(const engine::GameObject& owner, int cell);
    // A copy of item's object named as it, holding count; none for a cell
    // that does not exist.
    static GameItem* Place(engine::GameObject& owner, const GameItem& item, int cell, int count);
    // The template "GameItems/" + objName in the cell, holding count.
    static GameItem* PlaceTemplate(engine::GameObject& owner, const std::string& objName, int cell, int count);
    // Detached at once (the cell is empty this frame), then destroyed.
    static void RemoveStack(GameItem* stack);
    static int CellCount(const engine::GameObject& owner);
    static SavedItemCells Saved(const engine::GameObject& owner, int cells);
    static void Restore(engine::GameObject& owner, const SavedItemCells& cells);
};

class PlayerBag : public engine::Behaviour, public engine::SingleInstance<PlayerBag> {
    YUVO_COMPONENT(PlayerBag, engine::Behaviour)
public:
    static constexpr int kNewGameActiveSlots = 5;
    int activeSlots = kNewGameActiveSlots;

    // The active cells, at most the cells the scene gives the bag.
    int ActiveCellCount() const;
    bool HaveItemInBag(const std::string& itemIdent) const;
    bool HaveFreeSlot() const { return GetFreeSlotIndex() >= 0; }
    int GetFreeSlotIndex() const;
    int FreeSlotCount() const;
    GameItem* GetItemInSlot(int targetSlotIndex) const;
    GameItem* GetItemInBag(const std::string& itemIdent) const;
    std::vector<GameItem*> GetItemsListInBag(const std::string& itemIdent) const;
    int GetItemCountInBag(const std::string& itemIdent) const;
    // A copy of item with count into an empty cell; none when targetSlot is
    // not a cell (a full bag's -1) or is filled.
    GameItem* AddItemInBag(const GameItem& item, int targetSlot, int count);
    // Tops up stacks of the kind, then splits the rest over free cells by the
    // limit; gives what fitted nowhere.
    int DistributeItemInBag(const GameItem& item, int count);
    void RemoveItemFromBag(const std::string& itemIdent);
    void RemoveItemFromBag(const std::string& itemIdent, int count);
    void RemoveItemFromBagSlot(int targetSlotIndex);
    void RemoveItemFromBagSlot(int targetSlotIndex, int count);
    void ClearAllBagSlots();

    SavedItemCells SavedCells() const;
    void RestoreCells(const SavedItemCells& cells);

    void Awake() override;
};

class PlayerStorage : public engine::Behaviour, public engine::SingleInstance<PlayerStorage> {
    YUVO_COMPONENT(PlayerStorage, engine::Behaviour)
public:
    bool HaveFreeSlot() const { return GetFreeSlotIndex() >= 0; }
    int GetFreeSlotIndex() const;
    bool HaveItemInStorage(const std::string& itemIdent) const;
    GameItem* GetItemInSlot(int targetSlotIndex) const;
    GameItem* GetItemInStorage(const std::string& itemIdent) const;
    std::vector<GameItem*> GetItemsListInStorage(const std::string& itemIdent) const;
    int GetItemCountInStorage(const std::string& itemIdent) const;
    GameItem* AddItemInStorage(const GameItem& item, int targetSlot);
    GameItem* AddItemInStorage(const GameItem& item, int targetSlot, int count);
    void RemoveItemFromStorageSlot(int targetSlotIndex);
    void RemoveItemFromStorage(const std::string& itemIdent);
    // Only the first stack of that ident loses count.
    void RemoveItemFromBag(const std::string& itemIdent, int count);
    void ClearAllStorageSlots();

    SavedItemCells SavedCells() const;
    void RestoreCells(const SavedItemCells& cells);
};

}  // namespace ProjectHalcyra
