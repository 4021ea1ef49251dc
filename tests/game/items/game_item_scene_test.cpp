// Items: their names, their save record, their use effects from the bag, and
// the interactable's label and marker conventions.

#include <gtest/gtest.h>

#include "foundation/level/scene_game_object.h"
#include "foundation/savedata/save_data.h"
#include "game/player/player.h"
#include "tests/game/items/items_fixture.h"

namespace itemstest {
namespace {

// Adds a player to the bag and storage that the base fixture builds, so that a used item has
// someone to act on. InBag prepares a stack with one effect for the two tests that use items.
class GameItemTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        player = engine::GameObject::Create("Player")->AddComponent<YuvoPlayer::Player>();
        Step();
    }
    // A health item of `percent` in cell 0, two of them.
    template <class Effect>
    Effect* InBag(float value) {
        // The effect has to be on the kind before the add, because the returned pointer is looked
        // up on the stack's own object and not on the kind.
        GameItem* kind = Item("med", 5, 1, "Medkit");
        auto* effect = kind->gameObject()->AddComponent<Effect>();
        // The two effects keep their value in fields of different names, so the branch must be
        // settled at compile time.
        if constexpr (std::is_same_v<Effect, ItemHealthRecovery>)
            effect->recoveryHpInPercent = value;
        else
            effect->increaseValue = value;
        GameItem* stack = bag->AddItemInBag(*kind, 0, 2);
        return stack->gameObject()->GetComponent<Effect>();
    }
    YuvoPlayer::Player* player = nullptr;
};

// A limit of 30 makes the item stackable, so the count shows when asked for; with a limit of 1 the
// name stays bare even then.
TEST_F(GameItemTest, TheNameCarriesTheCountOnlyForStackingItemsWhenAsked) {
    EXPECT_EQ(Item("Cartridges", 30, 12)->GetName(true), "Cartridges [12]");
    EXPECT_EQ(Item("Cartridges", 30, 12)->GetName(false), "Cartridges");
    EXPECT_EQ(Item("Key", 1, 1)->GetName(true), "Key");
}

// Worked through: 10 + 25 = 35; 40 + 25 = 65 is cut to 50; at 50 the item cannot be used, so the
// stack stays at 2.
TEST_F(GameItemTest, HealthItemsHealByTheirShareOfTheMaximumAndNeverAboveIt) {
    struct Case {
        float hpBefore;
        bool usable;
        float hpAfter;
        int left;
    };
    // 50 % of the maximum 50 heals 25.
    const Case cases[] = {{10, true, 35, 1}, {40, true, 50, 1}, {50, false, 50, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hpBefore);
        // A filled cell takes nothing, so the stack of the case before must go, or InBag would get
        // null back and dereference it.
        bag->ClearAllBagSlots();
        player->currHp = c.hpBefore;
        auto* effect = InBag<ItemHealthRecovery>(50);
        EXPECT_EQ(effect->CanUseItem(), c.usable);
        if (effect->CanUseItem()) effect->GetComponent<GameItem>()->UseItem(1);
        EXPECT_FLOAT_EQ(player->currHp, c.hpAfter);
        EXPECT_EQ(bag->GetItemCountInBag("med"), c.left);
    }
}

// The value is added as it is and not as a share: the maximum goes from 50 to 60 and health from
// 30 to 40.
TEST_F(GameItemTest, AMaximumHealthItemRaisesBothByItsValueAndTheLastOneLeavesTheCell) {
    player->currHp = 30;
    auto* effect = InBag<ItemIncreaseMaxHp>(10);
    // InBag puts two in the cell; with one left, this use empties it.
    bag->GetItemInSlot(0)->currStackCount = 1;
    effect->GetComponent<GameItem>()->UseItem(1);
    EXPECT_FLOAT_EQ(player->GetMaxHP(), 60);
    EXPECT_FLOAT_EQ(player->currHp, 40);
    EXPECT_EQ(bag->GetItemInSlot(0), nullptr);
}

TEST_F(GameItemTest, ThePlacedItemsRecordKeepsTheTemplateCountWhenItHasNone) {
    GameItem* ammo = Item("ammo", 30, 20);
    ammo->gameObject()->AddComponent<SceneGameObject>()->objectId = 5;
    // As read from a file: every value is text.
    auto record = [](std::initializer_list<std::pair<const char*, const char*>> keys) {
        auto r = SaveDataNodeParameters::Create("GameObject", std::make_shared<ParameterMap>());
        for (auto& [k, v] : keys) r->AddParameter(k, std::string(v));
        return r;
    };
    // The item's id is 5, so a record offered for id 6 is refused, and the count of 20 checked
    // below shows that it changed nothing.
    EXPECT_FALSE(ammo->LoadGameComponentData(6, *record({{"StackCount", "1"}})));
    EXPECT_TRUE(ammo->LoadGameComponentData(5, *record({{"IsPickedUp", "False"}})));
    EXPECT_EQ(ammo->currStackCount, 20);
    EXPECT_TRUE(ammo->LoadGameComponentData(5, *record({{"StackCount", "5"}, {"IsPickedUp", "False"}})));
    EXPECT_EQ(ammo->currStackCount, 5);
    EXPECT_TRUE(ammo->gameObject()->activeSelf());
    EXPECT_TRUE(ammo->LoadGameComponentData(5, *record({{"StackCount", "5"}, {"IsPickedUp", "True"}})));
    EXPECT_FALSE(ammo->gameObject()->activeSelf());
    EXPECT_TRUE(ammo->isPickedup);
}

TEST_F(GameItemTest, AStoppedMarkerStaysHiddenWhenTheItemLosesFocus) {
    GameItem* key = Item("key", 1, 1, "Key");
    auto* marker = engine::GameObject::Create("Marker")->AddComponent<InteractMarker>();
    key->markerUI = marker->gameObject();
    key->OnFocus();
    EXPECT_FALSE(marker->gameObject()->activeSelf());
    key->OnUnfocus();
    EXPECT_TRUE(marker->gameObject()->activeSelf());
    // Up to here losing focus brings the marker back; after StopWorking the same call must leave
    // it hidden.
    marker->StopWorking();
    key->OnUnfocus();
    EXPECT_FALSE(marker->gameObject()->activeSelf());
}

}  // namespace
}  // namespace itemstest
