// The pickup panel's buttons and confirm, the bag page's layout, selection
// and destroy question, over the small HUD with a bag of 8 cells.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/io/paths.h"
#include "game/save/save_game_module.h"
#include "foundation/components/named_level_event.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/localization/vrax_localizator_bd.h"
#include "foundation/ui/toasts/system_notifications.h"
#include "game/items/player_bag.h"
#include "game/player/player.h"
#include "game/ui/inventory_panel.h"
#include "game/ui/pickup_panel.h"
#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

// The level script's side of a pickup event: notes the event and whether the
// automatic slot existed at that moment.
class PickupEventSink : public engine::Behaviour {
    // Stands in the scene as the receiver of an event that is sent by method name, so the method
    // has to be registered under that name at the end of the file.
    YUVO_COMPONENT(PickupEventSink, engine::Behaviour)
public:
    // Static, so the test can read the record without a pointer to the component; SetUp empties it
    // because it outlives each test.
    static inline std::vector<std::string> seen;
    // Called while the event is being handled, which is how the record shows what existed at that
    // moment. When unset, the record says "no".
    static inline std::function<bool()> check;
    void TakeSledgehammer() {
        seen.push_back(std::string("event, slot 0 written: ") + (check && check() ? "yes" : "no"));
    }
};

// Extends the HUD with a bag, a pickup panel, a bag page and the English text table, wired
// together as the panels expect. The bag has 8 cells but starts with 5 active, and the page has 5
// cell views to match. A test usually fills the bag with AmmoBag, shows a world item in the pickup
// panel, confirms, and then compares the bag, the world item and the toast.
class ItemPanelsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        auto* bagObj = engine::GameObject::Create("[BAG]");
        // The cells are made before PlayerBag is added to their parent, so they are already its
        // children when the component starts.
        for (int i = 0; i < 8; ++i) engine::GameObject::Create("Cell", bagObj->transform())->SetActive(false);
        bag = bagObj->AddComponent<PlayerBag>();

        GameObject* notes = Rect(root, "Notifications");
        ui->pickupNotificationsContainer = notes;
        // The template stays inactive under its own parent, apart from the container, so LastToast
        // never mistakes it for a toast that was shown.
        GameObject* toast = Rect(Rect(root, "Templates"), "PickupNotification", false);
        Label(Rect(toast, "Notification"), "_name");
        ui->pickupNotificationFab = toast;

        GameObject* panel = Rect(ui->windowsContainer.get(), "PickupPanel", false);
        pickup = panel->AddComponent<PickupPanel>();
        pickup->detailText = Label(panel, "DetailText");
        Label(Rect(panel, "ButtonConfirm"), "_count");
        Label(panel, "NoFreeSpaceText");
        ui->pickupPanel = pickup;

        GameObject* status = ui->statusWindow->gameObject();
        GameObject* invObj = Rect(status, "Inventory");
        inventory = invObj->AddComponent<InventoryPanel>();
        inventory->slotsBackgroundImage = Rect(invObj, "SlotsBackground");
        GameObject* content = Rect(invObj, "BagSlots");
        inventory->bagSlotsContent = content;
        // One view for each cell active at the start; the page has to make further views itself
        // when the bag grows.
        for (int i = 0; i < 5; ++i) {
            GameObject* cell = Rect(content, "BagSlot" + std::to_string(i));
            Rect(cell, "focus", false);
            auto* slot = cell->AddComponent<BagSlot>();
            slot->index = i;
            slot->inventoryPanel = inventory;
            slot->iconImage = Rect(cell, "Icon", false);
            slot->countText = Label(cell, "Count");
        }
        GameObject* descr = Rect(invObj, "DescrPanel", false);
        Label(descr, "Name");
        Rect(descr, "Rule");
        Label(descr, "Descr");
        inventory->descrPanel = descr;
        GameObject* actions = Rect(invObj, "ActionPanel", false);
        // The buttons start hidden, so one that is active after a selection was switched on by the
        // page.
        for (const char* b : {"ButtonUse", "ButtonEquip", "ButtonUnequip", "ButtonDestroy"}) Rect(actions, b, false);
        inventory->actionPanel = actions;
        ui->inventoryPanel = inventory;
        PickupEventSink::seen.clear();

        // The game's own text table, read in English.
        VRAX::VRAXLocalizator::deviceLocaleSource = [] { return std::string("en_US"); };
        GameObject* locObj = engine::GameObject::Create(VRAX::VRAXLocalizator::kObjectName);
        // The object is off while the table is attached and handed over, so the localizator does
        // not become active before bd is set.
        locObj->SetActive(false);
        auto* table = locObj->AddComponent<VRAX::VRAXLocalizatorBD>();
        table->tableAsset = "localization/texts";
        locObj->AddComponent<VRAX::VRAXLocalizator>()->bd = table;
        locObj->SetActive(true);
        Step();
    }
    void TearDown() override {
        // The locale source is static and would otherwise carry over into tests that do not use
        // this fixture.
        VRAX::VRAXLocalizator::deviceLocaleSource = nullptr;
        HudTest::TearDown();
    }

    // Makes an item lying in the world. The Model child is what the preview copies, and the fixed
    // English name is what the pickup toasts print. The limit is the largest stack one bag cell
    // may hold, and count is how many this object holds.
    GameItem* Item(const std::string& ident, int limit, int count, const std::string& objName = "HandgunAmmo") {
        auto* go = engine::GameObject::Create(objName);
        engine::GameObject::Create("Model", go->transform());
        auto* item = go->AddComponent<GameItem>();
        item->ident = ident;
        item->maxStackInBag = limit;
        item->currStackCount = count;
        item->itemName.engText = "Cartridges";
        return item;
    }
    // Looks at the object's own flag, so a count label can read as shown while the button above it
    // is hidden.
    bool Shown(const char* path) const { return ChildAt(pickup->gameObject(), path)->activeSelf(); }
    std::string LabelOf(GameObject* go) const { return GetWidgetField(go, "text").AsString(); }
    // Takes the last child of the container as the newest toast; gives "" when there is none.
    std::string LastToast() const {
        engine::Transform* t = ui->pickupNotificationsContainer->transform();
        return t->childCount() ? LabelOf(ChildAt(t->GetChild(t->childCount() - 1)->gameObject(), "Notification/_name")) : "";
    }
    // Ammo of limit 30 in the first cells, the rest of the 5 active cells
    // taken by keys unless `freeCell`.
    GameItem* AmmoBag(std::vector<int> stacks, bool freeCell) {
        GameItem* kind = Item("ammo", 30, 1);
        GameItem* key = Item("key", 1, 1, "KeyHouse");
        int cell = 0;
        // The amount is passed separately, so the single-count item serves as the pattern for a
        // stack of any size.
        for (int n : stacks) bag->AddItemInBag(*kind, cell++, n);
        // With stacks {25, 30} and a free cell, ammo takes cells 0 and 1, keys take 2 and 3, and
        // cell 4 stays empty. Without a free cell a key takes cell 4 too. Keys have a stack limit
        // of 1, and their different ident keeps them out of the ammo counts.
        for (; cell < (freeCell ? 4 : 5); ++cell) bag->AddItemInBag(*key, cell, 1);
        return kind;
    }

    PlayerBag* bag = nullptr;
    PickupPanel* pickup = nullptr;
    InventoryPanel* inventory = nullptr;
};

TEST_F(ItemPanelsTest, APartialTakeShowsHowManyFitAndLeavesTheRestInTheWorld) {
    AmmoBag({25, 30}, false);
    GameItem* world = Item("ammo", 30, 12);
    pickup->ShowPanel(world);
    EXPECT_TRUE(Shown("ButtonConfirm"));
    EXPECT_TRUE(Shown("ButtonConfirm/_count"));
    EXPECT_FALSE(Shown("NoFreeSpaceText"));
    EXPECT_EQ(LabelOf(ChildAt(pickup->gameObject(), "ButtonConfirm/_count")), "Only 5 of 12 will fit");
    // One entry per ammo stack already in the bag: the 25 has room for 5, the full 30 for none.
    EXPECT_EQ(pickup->plan.appendsCount, (std::vector<int>{5, 0}));

    pickup->ClickConfirm();
    // 12 - 5 = 7 stay in the world item, which remains active so that it can be picked up later;
    // the bag goes from 55 to 60.
    EXPECT_EQ(world->currStackCount, 7);
    EXPECT_TRUE(world->gameObject()->activeSelf());
    EXPECT_EQ(bag->GetItemCountInBag("ammo"), 60);
    EXPECT_EQ(LastToast(), "Cartridges [5]");
    EXPECT_FALSE(pickup->IsShown());
}

TEST_F(ItemPanelsTest, WithAFreeCellTheRestGoesIntoANewStackAndTheWorldItemIsUsed) {
    AmmoBag({25, 30}, true);
    GameItem* world = Item("ammo", 30, 12);
    pickup->ShowPanel(world);
    // The count label appears only for a partial take; here all 12 find a place.
    EXPECT_FALSE(Shown("ButtonConfirm/_count"));
    pickup->ClickConfirm();
    EXPECT_EQ(bag->GetItemInSlot(0)->currStackCount, 30);
    // 5 cartridges top up the first stack to 30, and the other 7 start a new stack in the free
    // cell.
    EXPECT_EQ(bag->GetItemInSlot(4)->currStackCount, 7);
    EXPECT_FALSE(world->gameObject()->activeSelf());
    EXPECT_TRUE(world->isPickedup);
    // The toast gives the whole amount taken, not the size of the new stack.
    EXPECT_EQ(LastToast(), "Cartridges [12]");
}

TEST_F(ItemPanelsTest, OnlyAFullStackAndNoFreeCellShowsTheNoSpaceText) {
    struct Case {
        const char* what;
        std::vector<int> stacks;
        bool freeCell;
        bool noSpace;
    };
    // A full stack needs a free cell to take more, while 25 of 30 still takes 5 without one, so
    // the text appears only in the first row.
    const Case cases[] = {{"30/30, no free cell", {30}, false, true},
                          {"30/30 and a free cell", {30}, true, false},
                          {"25/30, no free cell", {25}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's stacks and keys would otherwise still fill the cells.
        bag->ClearAllBagSlots();
        AmmoBag(c.stacks, c.freeCell);
        pickup->ShowPanel(Item("ammo", 30, 12));
        EXPECT_EQ(Shown("NoFreeSpaceText"), c.noSpace);
        EXPECT_EQ(Shown("ButtonConfirm"), !c.noSpace);
        pickup->HidePanel();
    }
}

TEST_F(ItemPanelsTest, ConfirmWorksThePlanOutAgainWhenTheBagChangedBehindThePanel) {
    GameItem* kind = AmmoBag({25, 30}, true);
    GameItem* world = Item("ammo", 30, 12);
    pickup->ShowPanel(world);
    // The plan made on showing the panel puts 5 into the first stack and 7 into cell 4, so the
    // label is hidden.
    ASSERT_FALSE(Shown("ButtonConfirm/_count"));
    // The free cell is taken while the panel is open.
    bag->AddItemInBag(*kind, 4, 30);
    pickup->ClickConfirm();
    // Following the old plan would put 7 more on the full stack in cell 4. Worked out again, just
    // the 5 for cell 0 fit and 7 stay behind; the bag holds 30 + 30 + 30 = 90.
    EXPECT_EQ(world->currStackCount, 7);
    EXPECT_TRUE(world->gameObject()->activeSelf());
    EXPECT_EQ(bag->GetItemCountInBag("ammo"), 90);
    for (GameItem* s : bag->GetItemsListInBag("ammo")) EXPECT_LE(s->currStackCount, 30);
}

TEST_F(ItemPanelsTest, ABagItemIsAlwaysTakenAndAddsACellView) {
    // One ammo stack and four keys fill all 5 active cells, so an ordinary item of a new kind
    // would find no room.
    AmmoBag({30}, false);
    GameItem* satchel = Item("bag", 1, 1, "Bag");
    satchel->itemType = GameItem::ItemType::Bag;
    pickup->ShowPanel(satchel);
    EXPECT_TRUE(Shown("ButtonConfirm"));
    pickup->ClickConfirm();
    // The satchel is used up to open one more cell and is not stored itself, so the new cell 5 is
    // empty.
    EXPECT_EQ(bag->activeSlots, 6);
    EXPECT_FALSE(satchel->gameObject()->activeSelf());
    EXPECT_EQ(bag->GetItemInSlot(5), nullptr);
    // The page had 5 cell views: the sixth is made for the new cell.
    ASSERT_EQ(inventory->SlotViewCount(), 6);
    EXPECT_EQ(inventory->SlotView(5)->index, 5);
}

TEST_F(ItemPanelsTest, ASingleItemWithAnEventAndTheSaveFlagSendsTheEventBeforeTheAutomaticSave) {
    // The save folder moves into the scratch directory, so slot 0 cannot exist before this test
    // and no real save is touched.
    engine::Paths::SetDataDirOverride(dir / "home");
    engine::GameObject::Create("SaveModule")->AddComponent<SaveGameModule>();
    // The event receiver has to be in the scene before the pickup, since the event is sent while
    // the confirm is handled.
    engine::GameObject::Create("_LEVEL_EXTRA_DATA_")->AddComponent<PickupEventSink>();
    const auto slot0 = SaveGameModule::SlotFolder(0) / "global.asset";
    PickupEventSink::check = [&] { return std::filesystem::exists(slot0); };
    GameItem* hammer = Item("sledgehammer", 1, 1, "Sledgehammer");
    // Must match the name under which the sink's method is registered.
    hammer->eventAfterPickedup = "TakeSledgehammer";
    hammer->autoSaveGameAfterPickedup = true;
    pickup->ShowPanel(hammer);
    pickup->ClickConfirm();
    // The event saw no slot yet; the slot is there afterwards.
    EXPECT_EQ(PickupEventSink::seen, (std::vector<std::string>{"event, slot 0 written: no"}));
    EXPECT_TRUE(std::filesystem::exists(slot0));
    // The pickup itself is complete as well: the item is in the first cell and its world object is
    // off.
    EXPECT_EQ(bag->GetItemInSlot(0)->gameObject()->name(), "Sledgehammer");
    EXPECT_FALSE(hammer->gameObject()->activeSelf());
    // The check refers to the local slot0, so it must be cleared before this test returns.
    PickupEventSink::check = {};
    engine::Paths::ClearDataDirOverride();
}

TEST_F(ItemPanelsTest, AnInteractableAtItsDefaultLabelShowsItInThePlayersLanguage) {
    auto* box = engine::GameObject::Create("Box")->AddComponent<InteractObject>();
    ui->ShowButtonInteract(box->gameObject());
    // The box keeps its default label, and the text table turns that into the English word.
    EXPECT_EQ(LabelOf(ChildAt(ui->buttonInteract.get(), "Text")), "Examine");
    box->activateText = "Pull the lever";  // no record: the text itself
    ui->ShowButtonInteract(box->gameObject());
    EXPECT_EQ(LabelOf(ChildAt(ui->buttonInteract.get(), "Text")), "Pull the lever");
}

TEST_F(ItemPanelsTest, ThePreviewHoldsACopyOfTheItemsModelTiltedAndSizedByTheItem) {
    GameObject* rig = engine::GameObject::Create("[PICKUP_PREVIEW]");
    // The layer is set on the rig alone; the copied model must take it over, down to its children.
    rig->SetLayer(30);
    GameObject* holder = engine::GameObject::Create("Holder", rig->transform());
    // Left over from an earlier preview; the child count of 1 below shows that it was replaced and
    // not added to.
    engine::GameObject::Create("Old", holder->transform());
    auto* cam = engine::GameObject::Create("Camera", rig->transform())->AddComponent<engine::Camera>();
    cam->orthographic = true;
    pickup->previewParent = rig;
    GameItem* kit = Item("medkit", 2, 1, "Medkit");
    kit->pickupPreviewSize = 0.25f;
    // Gives the model a child of its own, to check that the copy includes the whole tree and that
    // the layer reaches below the top object.
    engine::GameObject::Create("Cross", kit->Model()->transform());
    pickup->ShowPanel(kit);
    Step();
    ASSERT_EQ(holder->transform()->childCount(), 1);
    GameObject* copy = holder->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->gameObject()->layer(), 30);
    EXPECT_NEAR(holder->transform()->localEulerAngles().x, 15, 1e-3);
    // The item's preview size goes straight to the orthographic camera, so a smaller value shows
    // the model larger.
    EXPECT_FLOAT_EQ(cam->orthographicSize, 0.25f);
    EXPECT_TRUE(rig->activeSelf());
    pickup->HidePanel();
    EXPECT_FALSE(rig->activeSelf());
}

TEST_F(ItemPanelsTest, UsingFromTheBagShowsTheEffectsToastsAndARefusedUseKeepsTheItem) {
    GameObject* holder = engine::GameObject::Create("SystemNotifications");
    // Kept off until the toast template is assigned, so the component does not become active
    // without it.
    holder->SetActive(false);
    auto* toasts = holder->AddComponent<VRAX::SystemNotifications>();
    GameObject* layer = Rect(MakeCanvas("Toasts")->gameObject(), "Layer");
    layer->transform()->SetParent(holder->transform(), false);
    // The background is added first and the text second; the check at the end fetches the label as
    // child 1.
    GameObject* fab = Rect(layer, "Toast");
    GameObject* back = Rect(fab, "Background");
    back->AddComponent<engine::ui::Image>();
    Label(fab, "Text");
    toasts->fab = fab;
    holder->SetActive(true);
    auto* player = engine::GameObject::Create("Player")->AddComponent<YuvoPlayer::Player>();
    Step();

    struct Case {
        const char* what;
        bool raisesMax;
        float hp;
        const char* toast;
        int left;
    };
    // In this order: the toast keeps the last text shown.
    const Case cases[] = {{"health item when hurt", false, 20, "", 0},
                          {"health item at full health", false, 50, "Your health is already full.", 1},
                          {"maximum health item", true, 50, "Maximum health increased", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->currHp = c.hp;
        GameItem* kind = Item(c.raisesMax ? "max_hp_up" : "medkit", 2, 1, "Medkit");
        kind->canUseFromInventory = true;
        if (c.raisesMax) {
            kind->gameObject()->AddComponent<ItemIncreaseMaxHp>()->increaseValue = 10;
        } else {
            auto* heal = kind->gameObject()->AddComponent<ItemHealthRecovery>();
            heal->recoveryHpInPercent = 50;
            heal->cantUseLocalizatorIdText = 1052;
        }
        // Added to cell 0 directly, without the pickup panel, so no pickup text gets involved.
        bag->AddItemInBag(*kind, 0, 1);
        inventory->SelectBagSlot(0);
        // Stops here if the use button is not offered, because calling the click directly would
        // not show that.
        ASSERT_TRUE(ChildAt(inventory->actionPanel.get(), "ButtonUse")->activeSelf());
        inventory->ClickUseItem();
        EXPECT_EQ(toasts->CurrentText(), c.toast);
        EXPECT_EQ(bag->GetItemCountInBag(kind->ident), c.left);
        // The refused use leaves an item in cell 0, which the next row needs free.
        bag->ClearAllBagSlots();
        inventory->UnselectBagSlot();
    }
    // The last row raises the maximum from 50 to 60 and fills the current health by the same 10,
    // from 50 to 60.
    EXPECT_FLOAT_EQ(player->GetMaxHP(), 60);
    EXPECT_FLOAT_EQ(player->currHp, 60);
    auto* label = fab->transform()->GetChild(1)->gameObject()->GetComponent<uitest::Text>();
    EXPECT_EQ(label->color(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(back->GetComponent<engine::ui::Image>()->color(), engine::Color(1, 1, 1, 1));
}

TEST_F(ItemPanelsTest, TheBagBackgroundGrowsByARowForEveryFiveCells) {
    struct Case {
        int cells;
        float height;
    };
    // The height is 115 for the first row and 85 more for each further one: 11 cells need 3 rows,
    // 115 + 2 * 85 = 285. 5 and 10 still fit their rows exactly, while 6 and 11 start new ones.
    const Case cases[] = {{1, 115}, {5, 115}, {6, 200}, {10, 200}, {11, 285}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        // The count is passed in directly, so it can go past the 8 cells that the bag itself has.
        inventory->UpdateVisibleActiveBagSlotsCount(c.cells);
        auto* bg = inventory->slotsBackgroundImage->GetComponent<engine::ui::RectTransform>();
        auto* descr = inventory->descrPanel->GetComponent<engine::ui::RectTransform>();
        EXPECT_FLOAT_EQ(bg->sizeDelta().y, c.height);
        // The description panel hangs right below the background, so it has to move down by the
        // same height.
        EXPECT_FLOAT_EQ(descr->anchoredPosition().y, -c.height);
        // Every active cell has a view, shown; the others are hidden.
        ASSERT_GE(inventory->SlotViewCount(), c.cells);
        for (int i = 0; i < inventory->SlotViewCount(); ++i)
            EXPECT_EQ(inventory->SlotView(i)->gameObject()->activeSelf(), i < c.cells) << i;
    }
}

TEST_F(ItemPanelsTest, SelectingACellOffersItsActionsAndCancellingTheDestroyKeepsTheBag) {
    GameItem* key = Item("key", 1, 1, "KeyHouse");
    key->canDestroy = true;
    bag->AddItemInBag(*key, 2, 1);
    // The item went into the bag directly, so the page has to be refreshed before its views show
    // it.
    inventory->UpdatePanel();
    EXPECT_FALSE(inventory->SlotView(2)->countText->activeSelf());  // a single item shows no count

    inventory->SelectBagSlot(2);
    GameObject* actions = inventory->actionPanel.get();
    EXPECT_TRUE(actions->activeSelf());
    EXPECT_FALSE(ChildAt(actions, "ButtonUse")->activeSelf());  // a key cannot be used from the bag
    EXPECT_TRUE(ChildAt(actions, "ButtonDestroy")->activeSelf());

    inventory->ClickDestroyItem();
    ASSERT_TRUE(ui->confirmPanel->IsShown());
    // Cancelling keeps the selection too: the second destroy below works without choosing the cell
    // again.
    ui->confirmPanel->ClickCancel();
    EXPECT_NE(bag->GetItemInSlot(2), nullptr);

    inventory->ClickDestroyItem();
    ui->confirmPanel->ClickConfirm();
    EXPECT_EQ(bag->GetItemInSlot(2), nullptr);
    // -1 means that no cell is selected; after the destroy the old index would point at an empty
    // cell.
    EXPECT_EQ(inventory->_selectedBagIndex, -1);

    inventory->SelectBagSlot(3);  // an empty cell only clears the selection
    EXPECT_FALSE(actions->activeSelf());
}

}  // namespace
}  // namespace hudtest

// Makes the method reachable by its name; the save test's event string depends on this entry.
YUVO_REGISTER(hudtest::PickupEventSink) { type.Method("TakeSledgehammer", &hudtest::PickupEventSink::TakeSledgehammer); }
