/*
 * Maps a number to the anchors of a handle or fill rect, and maps pointer and move input back to
 * the number. Slider and Scrollbar share one path: input works out a value, then Set clamps it,
 * stores it, redraws through UpdateVisuals and, when asked, raises onValueChanged. An unchanged
 * value stops in Set before the redraw. Since the rects are placed by anchors, they need a rect
 * transform as parent. Starting a press or drag fixes offset_, which the drag events after it rely
 * on.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"

YUVO_REGISTER(engine::ui::Slider) {
    type.Field("fillRect", &Slider::fillRect_)
        .Field("handleRect", &Slider::handleRect_)
        .Field("direction", &Slider::direction_)
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("wholeNumbers", &Slider::wholeNumbers_)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue)
        .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

YUVO_REGISTER(engine::ui::Scrollbar) {
    type.Field("handleRect", &Scrollbar::handleRect_)
        .Field("direction", &Scrollbar::direction_)
        .Field("value", &Scrollbar::value_)
        .Field("size", &Scrollbar::size_)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps_)
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Method("SetValue", &Scrollbar::SetValue)
        .Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
}

namespace engine::ui {

namespace {
// Passes null through, so callers can hand over an unset handle or fill and test only the result.
RectTransform* ParentRectOf(RectTransform* r) { return r ? AsRect(r->parent()) : nullptr; }
}  // namespace

// ---- slider ----

float Slider::ClampValue(float v) const {
    // Sorting the two ends lets a slider whose minimum is above its maximum still clamp properly.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    // NaN has to go before the clamp: it compares unequal to everything, itself included, so Set
    // would take it for a change on each call.
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool sendCallback) {
    float nv = ClampValue(v);
    if (nv == value_) return;
    // Value and visuals are both up to date before the callback, so a listener that reads the
    // slider sees the new state.
    value_ = nv;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(Value(value_));
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    if (v == minValue_) return;
    minValue_ = v;
    Set(value_, true);
    // Needed besides Set, which returns early when the value still fits. With value 5, moving the
    // range from 0..10 to 5..10 leaves the value alone but moves the handle from the middle to the
    // start.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    if (v == maxValue_) return;
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
    if (on == wholeNumbers_) return;
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range has no position to report, and the interpolation would divide by about zero.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

// The input is clamped first, so the unclamped interpolation stays between the two ends. It also
// works for a reversed range: 0.25 between 10 and 0 gives 7.5.
void Slider::SetNormalizedValue(float v) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(v))); }

void Slider::SetFillRect(RectTransform* r) {
    fillRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float nv = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect_.get(); fill && ParentRectOf(fill)) {
        Vector2 amin{0, 0}, amax{1, 1};
        // The registered graphic is tried first. The component lookup is the fallback when that
        // slot is empty or holds something other than an Image.
        Image* img = dynamic_cast<Image*>(fill->parts().graphic);
        if (!img) img = fill->GetComponent<Image>();
        if (img && img->type() == Image::Type::Filled) {
            // A filled image shows the value by its fill amount, so its anchors stay at the full
            // parent. Moving them as well would apply the value twice.
            img->SetFillAmount(nv);
        } else if (reverse()) {
            // The fill grows from the far end. At 0.25 it spans 0.75 to 1 here, against 0 to 0.25
            // in the forward direction.
            amin[a] = 1 - nv;
        } else {
            amax[a] = nv;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect_.get(); handle && ParentRectOf(handle)) {
        Vector2 amin{0, 0}, amax{1, 1};
        // Both anchors meet at one point along the slider's axis, so the handle keeps its own
        // length there, while across the axis it stretches with the parent.
        amin[a] = amax[a] = reverse() ? 1 - nv : nv;
        handle->SetAnchors(amin, amax);
    }
}

bool Slider::MayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The handle's parent is the track to measure against; the fill's parent serves a slider
    // without a handle. With neither, the drag is ignored.
    RectTransform* clickRect = ParentRectOf(handleRect_.get());
    if (!clickRect) clickRect = ParentRectOf(fillRect_.get());
    if (!clickRect) return;
    Rect r = clickRect->rect();
    int a = axis();
    // A track with no length would lead to a division by zero below.
    if (r.size()[a] <= 0) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, e.position, e.pressEventCamera(), local))
        return;
    // Moves the origin to the corner of the track. On a track 200 wide, a point 150 from that
    // corner with no offset gives 0.75, or 0.25 when reversed.
    local -= r.position();
    float val = Mathf::Clamp01((local - offset_)[a] / r.size()[a]);
    SetNormalizedValue(reverse() ? 1 - val : val);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    // Cleared on each press so that an offset from an earlier grab does not shift this one.
    offset_ = {};
    RectTransform* handle = handleRect_.get();
    if (handle && ParentRectOf(handle) &&
        RectTransformUtility::RectangleContainsScreenPoint(handle, e.pointerPressRaycast.screenPosition,
                                                           e.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.pointerPressRaycast.screenPosition,
                                                                     e.pressEventCamera(), local))
            offset_ = local;
    } else {
        UpdateDrag(e);
    }
}

void Slider::OnDrag(PointerEventData& e) {
    if (!MayDrag(e)) return;
    UpdateDrag(e);
}

// Without a threshold the drag starts at the first movement, so small adjustments are not
// swallowed.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Uses the signed range, so with a reversed range the step is negative and still leads towards
    // maxValue. A range of 0 to 5 gives steps of 0.5.
    float step = wholeNumbers_ ? 1.0f : (maxValue_ - minValue_) * 0.1f;
    int a = axis();
    bool horizontalMove = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right;
    // None needs its own test: it counts as not horizontal, so a vertical slider would otherwise
    // take it for a move. Moves across the axis return without Use, leaving the event unconsumed.
    if ((a == 0) != horizontalMove || e.moveDir == MoveDirection::None) return;
    bool towardsEnd = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    if (reverse()) towardsEnd = !towardsEnd;
    SetValue(value_ + (towardsEnd ? step : -step));
    e.Use();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // The registered field can set value_ without passing through Set, so the range is applied
    // here. No callback is raised.
    value_ = ClampValue(value_);
    UpdateVisuals();
}

void Slider::Start() { UpdateVisuals(); }


// ---- scrollbar ----

float Scrollbar::ClampValue(float v) const {
    if (!std::isfinite(v)) v = 0;
    v = Mathf::Clamp01(v);
    // Values snap to evenly spaced stops that include both ends. With 5 steps there are 4 gaps, so
    // 0.6 becomes round(2.4) / 4 = 0.5. A count of 0 or 1 leaves the value continuous, and 1 would
    // otherwise divide by zero.
    if (numberOfSteps_ > 1) {
        float steps = static_cast<float>(numberOfSteps_ - 1);
        v = std::round(v * steps) / steps;
    }
    return v;
}

void Scrollbar::Set(float v, bool sendCallback) {
    float nv = ClampValue(v);
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (sendCallback) onValueChanged.Invoke(Value(value_));
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::SetSize(float s) {
    s = Mathf::Clamp01(s);
    if (s == size_) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int n) {
    numberOfSteps_ = std::max(0, n);
    // Snaps the current value to the new stops, with a callback if that changes it.
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    UpdateVisuals();
}

void Scrollbar::SetHandleRect(RectTransform* r) {
    handleRect_ = Ref<RectTransform>(r);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect_.get();
    if (!handle || !ParentRectOf(handle)) return;
    int a = axis();
    Vector2 amin{0, 0}, amax{1, 1};
    // The handle covers size_ of the track, so only the rest is left to travel. Value 0.25 with
    // size 0.2 gives 0.2, which puts the handle at 0.2 to 0.4, or at 0.6 to 0.8 when reversed.
    float movement = Mathf::Clamp01(value_) * (1 - size_);
    if (reverse()) {
        amin[a] = 1 - movement - size_;
        amax[a] = 1 - movement;
    } else {
        amin[a] = movement;
        amax[a] = movement + size_;
    }
    handle->SetAnchors(amin, amax);
}

bool Scrollbar::MayDrag(const PointerEventData& e) const {
    return isActiveAndEnabled() && IsInteractable() && e.button == InputButton::Left;
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    RectTransform* handle = handleRect_.get();
    RectTransform* container = ParentRectOf(handle);
    if (!container) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(container, e.position, e.pressEventCamera(), local))
        return;
    Rect cr = container->rect();
    Vector2 handleCenterFromCorner = local - offset_ - cr.position();
    // Steps back from the handle's centre to its starting corner. Taking sizeDelta out leaves just
    // the length that comes from the anchors, which is the part size_ describes.
    Vector2 handleCorner = handleCenterFromCorner - (handle->rect().size() - handle->sizeDelta()) * 0.5f;
    int a = axis();
    float parentSize = cr.size()[a];
    float remaining = parentSize * (1 - size_);
    // A handle as long as the track has nowhere to go, and the divisions below would be by zero.
    if (remaining <= 0) return;
    switch (direction_) {
        // On a track of 200 with size 0.25, the handle takes 50 and 150 remain. A centre at 100
        // puts the corner at 75, which gives 0.5.
        case Direction::LeftToRight: SetValue(Mathf::Clamp01(handleCorner.x / remaining)); break;
        case Direction::RightToLeft: SetValue(Mathf::Clamp01(1 - handleCorner.x / remaining)); break;
        case Direction::BottomToTop: SetValue(Mathf::Clamp01(handleCorner.y / remaining)); break;
        case Direction::TopToBottom: SetValue(Mathf::Clamp01(1 - handleCorner.y / remaining)); break;
    }
}

void Scrollbar::ClickRepeat(const PointerEventData& e) {
    RectTransform* handle = handleRect_.get();
    if (!handle) return;
    // Ends the paging once the handle has come under the pointer; otherwise it would jump back and
    // forth around it.
    if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.position, e.enterEventCamera())) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.position, e.pressEventCamera(), local))
        return;
    float coord = local[axis()];
    // Moves by one handle length towards the pointer. From 0.5 with size 0.2, a press on the
    // negative side leads to 0.3, or to 0.7 when the direction is reversed.
    float change = coord < 0 ? size_ : -size_;
    SetValue(value_ + (reverse() ? change : -change));
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!MayDrag(e)) return;
    Selectable::OnPointerDown(e);
    pointerDownAndNotDragging_ = true;
    // The id is stored and not the event, so that Update can ask the event system for the
    // pointer's current data.
    pressPointer_ = e.pointerId;
    ClickRepeat(e);
}

void Scrollbar::OnPointerUp(PointerEventData& e) {
    Selectable::OnPointerUp(e);
    pointerDownAndNotDragging_ = false;
}

void Scrollbar::Update() {
    if (!pointerDownAndNotDragging_) return;
    EventSystem* es = EventSystem::current();
    const PointerEventData* e = es ? es->GetPointerEventData(pressPointer_) : nullptr;
    // Also ends the paging when the pointer is gone or no longer counts as a click, even if
    // OnPointerUp never arrives here.
    if (!e || !e->eligibleForClick) {
        pointerDownAndNotDragging_ = false;
        return;
    }
    ClickRepeat(*e);
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    // Cleared before the checks, so paging stops as soon as a drag begins and the two do not both
    // move the value.
    pointerDownAndNotDragging_ = false;
    if (!MayDrag(e) || !handleRect_) return;
    offset_ = {};
    RectTransform* handle = handleRect_.get();
    if (RectTransformUtility::RectangleContainsScreenPoint(handle, e.pointerPressRaycast.screenPosition,
                                                           e.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, e.pointerPressRaycast.screenPosition,
                                                                     e.pressEventCamera(), local))
            offset_ = local - handle->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!MayDrag(e) || !handleRect_) return;
    UpdateDrag(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnMove(AxisEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // With steps, one move goes exactly one stop: 5 steps give 0.25. A smaller move could round
    // back to the current stop in ClampValue and have no effect.
    float step = numberOfSteps_ > 1 ? 1.0f / static_cast<float>(numberOfSteps_ - 1) : 0.1f;
    int a = axis();
    bool horizontalMove = e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right;
    if ((a == 0) != horizontalMove || e.moveDir == MoveDirection::None) return;
    bool towardsEnd = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    if (reverse()) towardsEnd = !towardsEnd;
    SetValue(value_ + (towardsEnd ? step : -step));
    e.Use();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    // Brings a value written straight to the field into 0..1 and onto a stop before it is drawn,
    // without a callback.
    value_ = ClampValue(value_);
    UpdateVisuals();
}


}  // namespace engine::ui
