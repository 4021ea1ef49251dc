#pragma once
// The pickup panel: opened by a world item's use, it shows the item turning
// in a small preview rendered to a texture, asks whether to take it, and its
// confirm button moves into the bag what fits (stacks topped up first, the
// rest into free cells) and leaves the rest in the world. A bag item adds a
// cell instead. `ItemReceivedPanel` is its display-only twin for items a
// quest object has already put into the bag.

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/single_instance.h"
#include "game/items/game_item.h"
#include "game/items/pickup_plan.h"

namespace engine {
class RenderTexture;
}

namespace ProjectHalcyra {

// The preview rig both panels share: child 0 of previewParent holds the copy
// of the item's model, child 1 is the orthographic camera drawing it into
// the texture that previewImage shows.
class ItemPreview {
public:
    static constexpr int kTextureSize = 512;
    // Replaces the holder's children with a copy of item's model, drawn with
    // shaderName, on the rig's layer; the camera's size set when asked.
    static void Build(engine::GameObject* previewParent, const GameItem& item, const std::string& shaderName,
                      bool setCameraSize);
    // A render texture for the rig's camera, shown by the image.
    static std::shared_ptr<engine::RenderTexture> Attach(engine::GameObject* previewParent,
                                                         engine::GameObject* previewImage);
};

class PickupPanel : public engine::Behaviour, public engine::SingleInstance<PickupPanel> {
    YUVO_COMPONENT(PickupPanel, engine::Behaviour)
public:
    static constexpr int kDetailTextId = 64;
    static constexpr int kPartialTakeTextId = 65;

    engine::Ref<engine::GameObject> detailText;
    engine::Ref<engine::GameObject> previewParent;
    engine::Ref<engine::GameObject> previewImage;
    std::string shaderForPrevObj = "Standard";
    // Degrees per second the preview turns.
    float previewTurnSpeed = 40;

    engine::Ref<GameItem> _item;
    PickupPlan plan;

    void ShowPanel(GameItem* targetItem);
    // Works the plan out again (the bag may have changed behind the panel),
    // then takes what fits.
    void ClickConfirm();
    void HidePanel();
    bool IsShown() const { return gameObject()->activeSelf(); }

    void Awake() override;
    void Update() override;

private:
    // The plan and the buttons for the bag as it is now; false when nothing fits.
    bool Refresh();
    std::shared_ptr<engine::RenderTexture> texture_;
};

class ItemReceivedPanel : public engine::Behaviour, public engine::SingleInstance<ItemReceivedPanel> {
    YUVO_COMPONENT(ItemReceivedPanel, engine::Behaviour)
public:
    static constexpr int kReceivedTextId = 93;

    engine::Ref<engine::GameObject> detailText;
    engine::Ref<engine::GameObject> previewParent;
    engine::Ref<engine::GameObject> previewImage;
    std::string shaderForPrevObj = "Standard";
    engine::Ref<GameItem> _item;

    void ShowPanel(GameItem* targetItem);
    void HidePanel();

    void Awake() override;

private:
    std::shared_ptr<engine::RenderTexture> texture_;
};

// "$item_name" in a text replaced by the item's lower-cased name with count.
std::string WithItemName(const std::string& text, const GameItem& item);

}  // namespace ProjectHalcyra
