#pragma once
// A player bag of 8 cells (5 active) and a storage of 4, with world items
// made on the spot: an object with a GameItem and a cube as its model.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/items/player_bag.h"
#include "game/player/player.h"
#include "tests/support/engine_fixture.h"

namespace itemstest {

using namespace ProjectHalcyra;

class ItemsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        bag = MakeCells<PlayerBag>("Bag", 8);
        storage = MakeCells<PlayerStorage>("Storage", 4);
        Step();
    }

    template <class T>
    T* MakeCells(const std::string& name, int cells) {
        auto* go = engine::GameObject::Create(name);
        for (int i = 0; i < cells; ++i) engine::GameObject::Create("Cell" + std::to_string(i), go->transform());
        return go->AddComponent<T>();
    }

    GameItem* Item(const std::string& ident, int limit, int count, const std::string& objName = "Ammo") {
        auto* go = engine::GameObject::Create(objName);
        engine::GameObject::Create("Model", go->transform());
        auto* item = go->AddComponent<GameItem>();
        item->ident = ident;
        item->maxStackInBag = limit;
        item->currStackCount = count;
        item->itemName.engText = ident;
        return item;
    }

    // The bag's active cells as counts, 0 for an empty cell.
    std::vector<int> Counts() const {
        std::vector<int> out;
        for (int i = 0; i < bag->ActiveCellCount(); ++i) {
            GameItem* s = bag->GetItemInSlot(i);
            out.push_back(s ? s->currStackCount : 0);
        }
        return out;
    }

    // Fills the active cells with stacks of `ident` (0: the cell stays empty).
    void Fill(const GameItem& kind, const std::vector<int>& counts) {
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0) bag->AddItemInBag(kind, static_cast<int>(i), counts[i]);
    }

    PlayerBag* bag = nullptr;
    PlayerStorage* storage = nullptr;
};

}  // namespace itemstest
