/*
 * Stores items as real objects: each cell is a child of the bag or storage object, and a stack is
 * the first child of its cell, so the hierarchy itself is the only record of what is held.
 * ItemCells does the work on cells for both owners. The bag limits its searches to the first
 * activeSlots cells, while the storage uses all of its cells. Saving writes object names and
 * counts, and restoring clears the cells and builds the stacks again from templates of those
 * names.
 */
#include "game/items/player_bag.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/resources.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra {

namespace {

engine::Transform* Cell(const engine::GameObject& owner, int cell) {
    // Lets the -1 of a failed GetFreeSlotIndex end as null in Place instead of reaching GetChild.
    if (cell < 0) return nullptr;
    return owner.transform()->GetChild(cell);
}

// Room left in a stack; a stack already over its limit has none.
int RoomIn(const GameItem& stack) { return std::max(0, stack.maxStackInBag - stack.currStackCount); }

}  // namespace

// ---- cells ----

int ItemCells::CellCount(const engine::GameObject& owner) { return owner.transform()->childCount(); }

GameItem* ItemCells::ItemIn(const engine::GameObject& owner, int cell) {
    engine::Transform* c = Cell(owner, cell);
    if (!c || c->childCount() == 0) return nullptr;
    engine::GameObject* go = c->GetChild(0)->gameObject();
    // A stack waiting for destruction counts as no item.
    if (!go || go->IsPendingDestroy()) return nullptr;
    return go->GetComponent<GameItem>();
}

GameItem* ItemCells::Place(engine::GameObject& owner, const GameItem& item, int cell, int count) {
    engine::Transform* c = Cell(owner, cell);
    // An occupied cell is refused, never overwritten or merged; topping up is left to the callers.
    if (!c || c->childCount() > 0) return nullptr;
    engine::GameObject* copy = engine::Instantiate(item.gameObject(), c);
    if (!copy) return nullptr;
    // The name is also the template key: Saved stores it and Restore loads by it, so the copy must
    // carry the source's name exactly.
    copy->SetName(item.gameObject()->name());
    copy->SetActive(true);
    auto* stack = copy->GetComponent<GameItem>();
    if (stack) {
        // The copy starts as a fresh stack with the asked count, whatever the source's own count
        // and used flags were.
        stack->currStackCount = count;
        stack->isPickedup = false;
        stack->_alreadyUsed = false;
    }
    return stack;
}

GameItem* ItemCells::PlaceTemplate(engine::GameObject& owner, const std::string& objName, int cell, int count) {
    engine::Transform* c = Cell(owner, cell);
    if (!c || c->childCount() > 0) return nullptr;
    engine::GameObject* go = engine::Resources::InstantiateTemplate(GameItem::kTemplateFolder + objName, c);
    if (!go) {
        engine::Log::Warning("[PlayerBag] no item template \"" + objName + "\"; cell " + std::to_string(cell) +
                             " stays empty");
        return nullptr;
    }
    go->SetName(objName);
    auto* stack = go->GetComponent<GameItem>();
    if (!stack) {
        engine::Log::Warning("[PlayerBag] template \"" + objName + "\" has no GameItem; cell " + std::to_string(cell) +
                             " stays empty");
        // The wrong object is taken out of the cell as RemoveStack does it, so the cell can be
        // filled again at once.
        go->SetActive(false);
        go->transform()->SetParent(nullptr, false);
        engine::Destroy(go);
        return nullptr;
    }
    stack->currStackCount = count;
    return stack;
}

void ItemCells::RemoveStack(GameItem* stack) {
    if (!stack) return;
    engine::GameObject* go = stack->gameObject();
    go->SetActive(false);
    // Detached before Destroy so that the cell has no child from this moment on; a restore clears
    // and refills the same cells in one go, and Place and PlaceTemplate refuse a cell with a
    // child.
    go->transform()->SetParent(nullptr, false);
    engine::Destroy(go);
}

SavedItemCells ItemCells::Saved(const engine::GameObject& owner, int cells) {
    SavedItemCells out;
    out.activeCells = cells;
    for (int i = 0; i < cells; ++i)
        if (GameItem* s = ItemIn(owner, i)) out.filled.push_back({i, s->gameObject()->name(), s->ident, s->currStackCount});
    return out;
}

void ItemCells::Restore(engine::GameObject& owner, const SavedItemCells& cells) {
    for (const SavedItemCell& c : cells.filled) {
        // Entries beyond the active count are dropped: with 4 active cells, one for cell 5 is not
        // placed.
        if (c.cell >= cells.activeCells) continue;
        // A missing template leaves only its own cell empty; the remaining entries are still
        // placed.
        PlaceTemplate(owner, c.objName, c.cell, c.count);
    }
}

// ---- bag ----

void PlayerBag::Awake() {}

// The field may ask for more than exists: 12 active slots on 8 cells give 8, and a negative number
// gives 0.
int PlayerBag::ActiveCellCount() const { return std::clamp(activeSlots, 0, ItemCells::CellCount(*gameObject())); }

bool PlayerBag::HaveItemInBag(const std::string& itemIdent) const { return GetItemInBag(itemIdent) != nullptr; }

// The lowest free active cell, or -1 when the bag is full.
int PlayerBag::GetFreeSlotIndex() const {
    for (int i = 0, n = ActiveCellCount(); i < n; ++i)
        if (!ItemCells::ItemIn(*gameObject(), i)) return i;
    return -1;
}

int PlayerBag::FreeSlotCount() const {
    int free = 0;
    for (int i = 0, n = ActiveCellCount(); i < n; ++i)
        if (!ItemCells::ItemIn(*gameObject(), i)) ++free;
    return free;
}

// Not limited to the active cells, unlike the searches by ident.
GameItem* PlayerBag::GetItemInSlot(int targetSlotIndex) const { return ItemCells::ItemIn(*gameObject(), targetSlotIndex); }

GameItem* PlayerBag::GetItemInBag(const std::string& itemIdent) const {
    for (int i = 0, n = ActiveCellCount(); i < n; ++i)
        if (GameItem* s = ItemCells::ItemIn(*gameObject(), i); s && s->ident == itemIdent) return s;
    return nullptr;
}

// The list is in cell order; topping up runs through it forwards and removal by count backwards.
std::vector<GameItem*> PlayerBag::GetItemsListInBag(const std::string& itemIdent) const {
    std::vector<GameItem*> out;
    for (int i = 0, n = ActiveCellCount(); i < n; ++i)
        if (GameItem* s = ItemCells::ItemIn(*gameObject(), i); s && s->ident == itemIdent) out.push_back(s);
    return out;
}

int PlayerBag::GetItemCountInBag(const std::string& itemIdent) const {
    int total = 0;
    for (GameItem* s : GetItemsListInBag(itemIdent)) total += s->currStackCount;
    return total;
}

GameItem* PlayerBag::AddItemInBag(const GameItem& item, int targetSlot, int count) {
    return ItemCells::Place(*gameObject(), item, targetSlot, count);
}

// Returns the units that found no place. With a limit of 5, one stack of 3 and one free cell, 9
// units top up by 2, make a new stack of 5 and return 2. The source item's own count is neither
// read nor changed.
int PlayerBag::DistributeItemInBag(const GameItem& item, int count) {
    int left = std::max(0, count);
    for (GameItem* s : GetItemsListInBag(item.ident)) {
        if (left == 0) break;
        const int put = std::min(RoomIn(*s), left);
        s->currStackCount += put;
        left -= put;
    }
    const int limit = std::max(1, item.maxStackInBag);
    while (left > 0) {
        const int cell = GetFreeSlotIndex();
        if (cell < 0) break;
        const int put = std::min(limit, left);
        // Without this exit a refused cell would be found free again and the loop would never end.
        if (!AddItemInBag(item, cell, put)) break;
        left -= put;
    }
    return left;
}

// Removes the whole first stack of the ident, whatever its count; an unknown ident does nothing.
void PlayerBag::RemoveItemFromBag(const std::string& itemIdent) { ItemCells::RemoveStack(GetItemInBag(itemIdent)); }

// Takes units from the last stacks first, so the early cells stay full. Removing 6 from stacks of
// 5, 5 and 3 uses up the 3, leaves 2 in the middle one and does not touch the first. Asking for
// more than the bag holds removes every stack of the ident.
void PlayerBag::RemoveItemFromBag(const std::string& itemIdent, int count) {
    std::vector<GameItem*> stacks = GetItemsListInBag(itemIdent);
    std::vector<GameItem*> marked;
    int left = count;
    for (auto it = stacks.rbegin(); it != stacks.rend(); ++it) {
        GameItem* s = *it;
        // Strictly less, so a stack that is used up exactly is removed and not left at 0.
        if (left < s->currStackCount) {
            s->currStackCount -= left;
            break;
        }
        marked.push_back(s);
        left -= s->currStackCount;
    }
    for (GameItem* s : marked) ItemCells::RemoveStack(s);
}

void PlayerBag::RemoveItemFromBagSlot(int targetSlotIndex) { ItemCells::RemoveStack(GetItemInSlot(targetSlotIndex)); }

void PlayerBag::RemoveItemFromBagSlot(int targetSlotIndex, int count) {
    GameItem* s = GetItemInSlot(targetSlotIndex);
    if (!s) return;
    s->currStackCount -= count;
    // A count above the stack's also ends here; other stacks of the ident are not drawn on.
    if (s->currStackCount <= 0) ItemCells::RemoveStack(s);
}

void PlayerBag::ClearAllBagSlots() {
    // Runs over all cells, not just the active ones, so nothing stays behind in a cell that is
    // switched off.
    for (int i = 0, n = ItemCells::CellCount(*gameObject()); i < n; ++i) ItemCells::RemoveStack(GetItemInSlot(i));
}

SavedItemCells PlayerBag::SavedCells() const { return ItemCells::Saved(*gameObject(), ActiveCellCount()); }

void PlayerBag::RestoreCells(const SavedItemCells& cells) {
    // Must come first, since filled cells refuse a template.
    ClearAllBagSlots();
    // Set before the stacks are placed, because the clamped number also decides which saved
    // entries are kept.
    activeSlots = std::clamp(cells.activeCells, 0, ItemCells::CellCount(*gameObject()));
    ItemCells::Restore(*gameObject(), {activeSlots, cells.filled});
}

// ---- storage ----

int PlayerStorage::GetFreeSlotIndex() const {
    // The storage has no active limit: every child cell can be used.
    for (int i = 0, n = ItemCells::CellCount(*gameObject()); i < n; ++i)
        if (!ItemCells::ItemIn(*gameObject(), i)) return i;
    return -1;
}

GameItem* PlayerStorage::GetItemInSlot(int targetSlotIndex) const {
    return ItemCells::ItemIn(*gameObject(), targetSlotIndex);
}

bool PlayerStorage::HaveItemInStorage(const std::string& itemIdent) const {
    return GetItemInStorage(itemIdent) != nullptr;
}

GameItem* PlayerStorage::GetItemInStorage(const std::string& itemIdent) const {
    for (int i = 0, n = ItemCells::CellCount(*gameObject()); i < n; ++i)
        if (GameItem* s = ItemCells::ItemIn(*gameObject(), i); s && s->ident == itemIdent) return s;
    return nullptr;
}

std::vector<GameItem*> PlayerStorage::GetItemsListInStorage(const std::string& itemIdent) const {
    std::vector<GameItem*> out;
    for (int i = 0, n = ItemCells::CellCount(*gameObject()); i < n; ++i)
        if (GameItem* s = ItemCells::ItemIn(*gameObject(), i); s && s->ident == itemIdent) out.push_back(s);
    return out;
}

int PlayerStorage::GetItemCountInStorage(const std::string& itemIdent) const {
    int total = 0;
    for (GameItem* s : GetItemsListInStorage(itemIdent)) total += s->currStackCount;
    return total;
}

GameItem* PlayerStorage::AddItemInStorage(const GameItem& item, int targetSlot) {
    // Moves in the item's whole present count.
    return AddItemInStorage(item, targetSlot, item.currStackCount);
}

GameItem* PlayerStorage::AddItemInStorage(const GameItem& item, int targetSlot, int count) {
    return ItemCells::Place(*gameObject(), item, targetSlot, count);
}

void PlayerStorage::RemoveItemFromStorageSlot(int targetSlotIndex) {
    ItemCells::RemoveStack(GetItemInSlot(targetSlotIndex));
}

void PlayerStorage::RemoveItemFromStorage(const std::string& itemIdent) {
    ItemCells::RemoveStack(GetItemInStorage(itemIdent));
}

void PlayerStorage::RemoveItemFromBag(const std::string& itemIdent, int count) {
    // Works on the first storage stack of the ident and removes it once its count reaches 0 or
    // less.
    GameItem* s = GetItemInStorage(itemIdent);
    if (!s) return;
    s->currStackCount -= count;
    if (s->currStackCount <= 0) ItemCells::RemoveStack(s);
}

void PlayerStorage::ClearAllStorageSlots() {
    for (int i = 0, n = ItemCells::CellCount(*gameObject()); i < n; ++i) ItemCells::RemoveStack(GetItemInSlot(i));
}

SavedItemCells PlayerStorage::SavedCells() const {
    return ItemCells::Saved(*gameObject(), ItemCells::CellCount(*gameObject()));
}

void PlayerStorage::RestoreCells(const SavedItemCells& cells) {
    ClearAllStorageSlots();
    // A save from a storage of 30 cells loaded into one of 20 loses the entries from cell 20 up.
    const int n = std::min(cells.activeCells, ItemCells::CellCount(*gameObject()));
    ItemCells::Restore(*gameObject(), {n, cells.filled});
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::PlayerBag) {
    using B = ProjectHalcyra::PlayerBag;
    // activeSlots is registered as the raw number; ActiveCellCount limits it at each use.
    type.Field("activeSlots", &B::activeSlots).Method("ClearAllBagSlots", &B::ClearAllBagSlots);
}

YUVO_REGISTER(ProjectHalcyra::PlayerStorage) {
    using S = ProjectHalcyra::PlayerStorage;
    type.Method("ClearAllStorageSlots", &S::ClearAllStorageSlots);
}
