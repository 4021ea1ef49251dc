/*
 * Turns presses, drags and releases into a reordered list row or a resized panel. In both handlers
 * the press sets a flag, drags are ignored while it is clear, and the release clears it before
 * running the end list, so a release without a press runs nothing. The row handler also keeps,
 * from the press on, the row's parent and the position of the slot the row would land in.
 */
#include "foundation/ui/pointer/drag_handlers.h"

#include <algorithm>

#include "engine/core/game_object.h"

YUVO_REGISTER(ProjectHalcyra::ListDragHandler) {
    type.Field("currentTransform", &ListDragHandler::currentTransform).Field("onEndDrag", &ListDragHandler::onEndDrag);
}

YUVO_REGISTER(ProjectHalcyra::PanelSizeChangeHandler) {
    type.Field("objectForResize", &PanelSizeChangeHandler::objectForResize)
        .Field("direction", &PanelSizeChangeHandler::direction)
        .Field("minSizeVertical", &PanelSizeChangeHandler::minSizeVertical)
        .Field("maxSizeVertical", &PanelSizeChangeHandler::maxSizeVertical)
        .Field("minSizeHorizontal", &PanelSizeChangeHandler::minSizeHorizontal)
        .Field("maxSizeHorizontal", &PanelSizeChangeHandler::maxSizeHorizontal)
        .Field("onEndResize", &PanelSizeChangeHandler::onEndResize);
}

namespace ProjectHalcyra {

// ---- ListDragHandler ----

engine::Transform* ListDragHandler::Row() const {
    engine::Transform* row = currentTransform.get();
    return row ? row : transform();
}

void ListDragHandler::OnPointerDown(engine::ui::PointerEventData&) {
    engine::Transform* row = Row();
    currentPossition = row->position();
    mainContent = row->parent();
    totalChild = mainContent ? mainContent->childCount() : 0;
    pressed_ = true;
}

void ListDragHandler::OnDrag(engine::ui::PointerEventData& eventData) {
    engine::Transform* row = Row();
    engine::Transform* content = mainContent.get();
    // A row that has been moved under another parent since the press is left alone, as its sibling
    // index no longer refers to this list.
    if (!pressed_ || !content || row->parent() != content) return;
    engine::Vector3 p = row->position();
    row->SetPosition({p.x, eventData.position.y, p.z});
    // The smaller of the two counts keeps GetChild in range when rows are removed during the drag.
    const int count = std::min(totalChild, content->childCount());
    for (int i = 0; i < count; ++i) {
        // The row's index is read again on each pass because a swap below changes it.
        if (i == row->GetSiblingIndex()) continue;
        engine::Transform* other = content->GetChild(i);
        // The cast drops the fraction, so a distance of 10.9 still swaps and 11 does not. The
        // distance covers all three axes, not just the height.
        const int distance = static_cast<int>(engine::Vector3::Distance(row->position(), other->position()));
        if (distance > kSwapDistance) continue;
        const engine::Vector3 otherOld = other->position();
        // The two rows trade slots by height. With the free slot at 100 and the other row at 60,
        // dragging the row to 68 sends the other to 100, puts the row at 60 and makes 60 the new
        // free slot.
        other->SetPosition({otherOld.x, currentPossition.y, otherOld.z});
        const engine::Vector3 rowNow = row->position();
        row->SetPosition({rowNow.x, otherOld.y, rowNow.z});
        row->SetSiblingIndex(other->GetSiblingIndex());
        currentPossition = row->position();
    }
}

void ListDragHandler::OnPointerUp(engine::ui::PointerEventData&) {
    if (!pressed_) return;
    pressed_ = false;
    engine::Transform* row = Row();
    row->SetPosition(currentPossition);
    onEndDrag.Invoke(engine::Value(row->GetSiblingIndex()));
}

// ---- PanelSizeChangeHandler ----

void PanelSizeChangeHandler::OnPointerDown(engine::ui::PointerEventData&) { _work = true; }

void PanelSizeChangeHandler::OnDrag(engine::ui::PointerEventData& eventData) {
    engine::ui::RectTransform* panel = objectForResize.get();
    if (!_work || !panel) return;
    engine::Vector2 size = panel->sizeDelta();
    // The upper bound is applied last and wins over the lower one. A height of 290 with a movement
    // of 25 and a maximum of 300 gives 300; the excess 15 is not remembered, so moving back
    // shrinks the panel at once.
    if (direction == Direction::Vertical || direction == Direction::Both)
        size.y = std::min(std::max(size.y + eventData.delta.y, minSizeVertical), maxSizeVertical);
    if (direction == Direction::Horizontal || direction == Direction::Both)
        size.x = std::min(std::max(size.x + eventData.delta.x, minSizeHorizontal), maxSizeHorizontal);
    panel->SetSizeDelta(size);
}

void PanelSizeChangeHandler::OnPointerUp(engine::ui::PointerEventData&) {
    if (!_work) return;
    _work = false;
    onEndResize.Invoke();
}

}  // namespace ProjectHalcyra
