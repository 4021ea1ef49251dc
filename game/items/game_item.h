#pragma once
// `GameItem`: an item lying in a room that the player can pick up, and the
// copy of it that sits in a bag or storage cell afterwards. Its use from the
// inventory goes through the `UseGameItemEvent` beside it on the object.
// Templates load from "GameItems/" + the object's name.

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/components.h"
#include "foundation/localization/vrax_localizator_text_list.h"
#include "foundation/records/component_records.h"
#include "game/items/interact_object.h"

namespace ProjectHalcyra {

class GameItem : public InteractObject,
                 public IGameSaveLoadComponentData,
                 public Tavrel::ITavrelSaveLoadComponentData,
                 public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(GameItem, InteractObject)
public:
    static constexpr const char* kTemplateFolder = "GameItems/";
    enum class ItemType { None = 0, Consumable = 1, WeaponMelee = 2, WeaponRange = 3, Quest = 4, Bag = 5 };

    std::string ident;
    ItemType itemType = ItemType::Consumable;
    VRAX::VRAXLocalizatorTextList itemName;
    VRAX::VRAXLocalizatorTextList descr;
    std::shared_ptr<engine::Sprite> icon;
    bool canUseFromInventory = false;
    bool canDestroy = false;
    bool canStorage = true;
    int maxStackInBag = 1;
    int currStackCount = 1;
    float pickupPreviewSize = 0.4f;
    std::shared_ptr<engine::AudioClip> pickupSound;
    std::shared_ptr<engine::AudioClip> useSound;
    std::string eventAfterPickedup;
    bool autoSaveGameAfterPickedup = false;
    bool isEquipped = false;
    bool isPickedup = false;

    bool IsStackable() const { return maxStackInBag > 1; }
    // The name in the current language; with the count in brackets for a
    // stacking item when asked.
    std::string GetName(bool withCurrStackCount) const;
    std::string GetDescr() const;
    // The item's visible model: its object's first child.
    engine::GameObject* Model() const;

    Kind focusKind() const override { return Kind::GameItem; }
    void OnInteract() override;
    void OnEndInteract() override {}
    void OnFocus() override;
    void OnUnfocus() override;
    void SetUsed() override;
    // The use effect beside the item, then its use sound.
    void UseItem(int count);

    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override;
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    void EventAfterImport() override {}
};

// What the HUD opens when an item is used in the world: the pickup panel
// fills it; an unset one does nothing.
struct ItemLinks {
    static inline std::function<void(GameItem*)> showPickupPanel;
    // The bag changed under a shown inventory (a use from it).
    static inline std::function<void()> bagChanged;
    // A load set the bag's active cells: the inventory shows that many.
    static inline std::function<void(int)> bagCellsRestored;
    // A bag item raised the bag's active cells by one.
    static inline std::function<void()> bagCellAdded;
    // The combat controller's weapon change and disarm; its module fills them.
    static inline std::function<void(GameItem*)> switchWeapon;
    static inline std::function<void()> disarm;
    // The loaded ammunition of the weapon with that ident.
    static inline std::function<int(const std::string&)> weaponAmmo;
    static void Reset() {
        switchWeapon = {};
        disarm = {};
        weaponAmmo = {};
        bagCellAdded = {};
        showPickupPanel = {};
        bagChanged = {};
        bagCellsRestored = {};
    }
};

class UseGameItemEvent : public engine::Behaviour {
    YUVO_COMPONENT(UseGameItemEvent, engine::Behaviour)
public:
    // Text shown when the item cannot be used now; -1 for none.
    int cantUseLocalizatorIdText = -1;

    virtual void UseItem(int count) { (void)count; }
    virtual bool CanUseItem() const { return true; }
    void ShowCantUseNotification() const;
    // The object sits in a bag cell: the stack of that cell loses count.
    void RemoveItemFromPlayerBag(int count);
};

class ItemHealthRecovery : public UseGameItemEvent {
    YUVO_COMPONENT(ItemHealthRecovery, UseGameItemEvent)
public:
    float recoveryHpInPercent = 0;
    bool CanUseItem() const override;
    void UseItem(int count) override;
};

class ItemIncreaseMaxHp : public UseGameItemEvent {
    YUVO_COMPONENT(ItemIncreaseMaxHp, UseGameItemEvent)
public:
    static constexpr int kIncreasedTextId = 210;
    float increaseValue = 0;
    void UseItem(int count) override;
};

}  // namespace ProjectHalcyra
