#pragma once
// What the user puts on a map: MapElement on every placed element (its
// picture is the first child), ObjectForBrush on every brush button, the
// Brush whose preview follows the pointer over the tile layer, and GridTile
// on every cell of that layer.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace Tavrel {
class ModuleCartographer;
}

namespace Tavrel::Cartographer {

class MapElement : public engine::Behaviour,
                   public engine::ui::IPointerClickHandler,
                   public engine::ui::IPointerEnterHandler,
                   public engine::ui::IPointerExitHandler {
    YUVO_COMPONENT(MapElement, engine::Behaviour)
public:
    std::string categoryInMap;  // the room group elements of this kind go into
    bool canScale = false;
    engine::Ref<ModuleCartographer> module;
    engine::Ref<engine::ui::Outline> outlineComponent;
    engine::Color selectedColor{1, 0.55f, 0.1f, 1};
    engine::Color highlightedForSelectColor{0.35f, 0.7f, 1, 1};
    engine::Color highlightedForEraseColor{1, 0.2f, 0.2f, 1};

    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;
    void HighlightIsSelected();
    void RemoveHighlight();

    // The element's picture (first child); none when it has no child.
    engine::GameObject* Picture() const;
    // The module: the field, or the module above the element.
    ModuleCartographer* Module() const;

private:
    void Outline(engine::Color c, bool on);
};

class ObjectForBrush : public engine::Behaviour, public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(ObjectForBrush, engine::Behaviour)
public:
    engine::Ref<engine::GameObject> targetObject;
    engine::Ref<ModuleCartographer> module;

    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    // What a click does.
    void Click();
};

class Brush : public engine::Behaviour {
    YUVO_COMPONENT(Brush, engine::Behaviour)
public:
    static constexpr engine::Color kPreviewOutline{0.75f, 0.75f, 0, 0.5f};

    bool work = false;
    engine::Ref<ObjectForBrush> activeObjectForBrush;
    engine::Ref<ModuleCartographer> module;

    void SetObjectForBrush(ObjectForBrush* targetObject);
    void ClearBrush();
    // A copy of the chosen template in the active room at the brush's place;
    // gives the copy (none without a template or an active room).
    engine::GameObject* CreateObjectOnWorkspace();
    engine::GameObject* Preview() const;
    void Update() override;

private:
    void DropPreview();
};

class GridTile : public engine::Behaviour,
                 public engine::ui::IPointerClickHandler,
                 public engine::ui::IPointerEnterHandler {
    YUVO_COMPONENT(GridTile, engine::Behaviour)
public:
    engine::Ref<ModuleCartographer> module;

    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void Click();
    void Enter();
};

}  // namespace Tavrel::Cartographer
