#pragma once
// Dragging on UI elements: a list whose rows are reordered by dragging one
// of them, and a panel whose size follows the pointer.

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace ProjectHalcyra {

// On a row (or its handle): press takes the row's list, drag moves the row
// vertically and swaps it with a row it comes within 10 units of, release
// puts it into its slot and runs onEndDrag with its new index.
class ListDragHandler : public engine::Behaviour,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(ListDragHandler, engine::Behaviour)
public:
    static constexpr int kSwapDistance = 10;

    engine::Ref<engine::Transform> currentTransform;  // the row; none: this object
    engine::ActionList onEndDrag;
    engine::Ref<engine::Transform> mainContent;
    engine::Vector3 currentPossition;
    int totalChild = 0;

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;

private:
    engine::Transform* Row() const;
    bool pressed_ = false;
};

// Resizes objectForResize while dragged: Vertical adds the pointer's vertical
// movement to its height, Horizontal the horizontal movement to its width,
// Both does both; each within its bounds.
class PanelSizeChangeHandler : public engine::Behaviour,
                               public engine::ui::IPointerDownHandler,
                               public engine::ui::IDragHandler,
                               public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(PanelSizeChangeHandler, engine::Behaviour)
public:
    enum class Direction { Vertical = 0, Horizontal = 1, Both = 2 };
    engine::Ref<engine::ui::RectTransform> objectForResize;
    Direction direction = Direction::Vertical;
    float minSizeVertical = 0;
    float maxSizeVertical = 10000;
    float minSizeHorizontal = 0;
    float maxSizeHorizontal = 10000;
    engine::ActionList onEndResize;
    bool _work = false;

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
};

}  // namespace ProjectHalcyra
