/*
 * Moves a content rect behind a view rect. Drag and wheel handlers compute a new anchored
 * position, while scrollbars come in through listeners that set a normalized position. LateUpdate
 * then applies the elastic pull, coasting and clamping, and reports changes to the scrollbars and
 * onValueChanged. All of them work on viewBounds_ and contentBounds_, both in the view's local
 * space, so UpdateBounds has to run before CalculateOffset or any other use of them.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

YUVO_REGISTER(engine::ui::ScrollRect) {
    type.Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("movementType", &ScrollRect::movementType_)
        .Field("elasticity", &ScrollRect::elasticity_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar_)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar_)
        .Field("horizontalScrollbarVisibility", &ScrollRect::horizontalScrollbarVisibility_)
        .Field("verticalScrollbarVisibility", &ScrollRect::verticalScrollbarVisibility_)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Method("StopMovement", &ScrollRect::StopMovement)
        .Method("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

namespace engine::ui {

namespace {
bool SameBounds(const Bounds& a, const Bounds& b) { return Same(a.center, b.center) && Same(a.extents, b.extents); }
}  // namespace

// Without a viewport, the object's own rect serves as the view.
RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

// Listens only while this component is active and enabled. hListening_ records the scrollbar that
// really holds the listener, so the right one is released even if horizontalScrollbar_ was written
// directly as a field.
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = hListening_.get()) old->onValueChanged.RemoveListener(hListener_);
    hListening_.reset();
    horizontalScrollbar_ = Ref<Scrollbar>(s);
    if (s && isActiveAndEnabled()) {
        hListening_ = Ref<Scrollbar>(s);
        hListener_ = s->onValueChanged.AddListener(
            std::function<void(const Value&)>([this](const Value& v) { SetHorizontalNormalizedPosition(v.AsFloat()); }));
    }
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = vListening_.get()) old->onValueChanged.RemoveListener(vListener_);
    vListening_.reset();
    verticalScrollbar_ = Ref<Scrollbar>(s);
    if (s && isActiveAndEnabled()) {
        vListening_ = Ref<Scrollbar>(s);
        vListener_ = s->onValueChanged.AddListener(
            std::function<void(const Value&)>([this](const Value& v) { SetVerticalNormalizedPosition(v.AsFloat()); }));
    }
}

void ScrollRect::OnEnable() {
    UIBehaviour::OnEnable();
    // Passing each scrollbar back to its setter attaches the listener that OnDisable removed, or
    // that could not be attached while disabled.
    SetHorizontalScrollbar(horizontalScrollbar_.get());
    SetVerticalScrollbar(verticalScrollbar_.get());
}

// Besides detaching the listeners, ends a running drag and stops all motion, so that enabling
// again does not resume either.
void ScrollRect::OnDisable() {
    if (Scrollbar* s = hListening_.get()) s->onValueChanged.RemoveListener(hListener_);
    if (Scrollbar* s = vListening_.get()) s->onValueChanged.RemoveListener(vListener_);
    hListening_.reset();
    vListening_.reset();
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
    UIBehaviour::OnDisable();
}

// Positions depend on finished layout sizes, so pending changes are processed first. During a
// rebuild this does nothing, which prevents re-entering it.
void ScrollRect::EnsureLayoutHasRebuilt() {
    UISystem& ui = UISystem::Get();
    if (!ui.isRebuildingLayout() && ui.isDirty()) ui.UpdateIfDirty();
}

// Takes the content's world corners into view space and encloses them, so scale and rotation are
// accounted for.
Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content_.get();
    if (!c) return Bounds();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Matrix4x4 toView = viewRect()->worldToLocalMatrix();
    Vector3 mn = toView.MultiplyPoint3x4(corners[0]), mx = mn;
    for (int i = 1; i < 4; ++i) {
        Vector3 p = toView.MultiplyPoint3x4(corners[i]);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    return b;
}

void ScrollRect::UpdateBounds() {
    Rect vr = viewRect()->rect();
    viewBounds_ = Bounds(Vector3(vr.center()), Vector3(vr.size()));
    contentBounds_ = ContentBounds();
    RectTransform* c = content_.get();
    if (!c) return;
    // Content smaller than the view grows (on the side away from its pivot) to fill it.
    Vector3 size = contentBounds_.size(), pos = contentBounds_.center;
    Vector2 pivot = c->pivot();
    Vector3 excess = viewBounds_.size() - size;
    // With a view from -200 to 200 and content from -200 to 100 at pivot 0, the excess is 100. The
    // centre moves from -50 to 0 and the width becomes 400, so the left edge stays and the right
    // one grows.
    if (excess.x > 0) {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = Bounds(pos, size);
}

// Returns the correction that closes a gap between content and view edges once the content has
// moved by delta. For a view of -200 to 200 and content of -300 to 300, a delta of 150 puts the
// left edge at -150, so the offset is -50. Unrestricted movement and disabled axes give zero.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector3 mn = contentBounds_.min(), mx = contentBounds_.max();
    Vector3 vmn = viewBounds_.min(), vmx = viewBounds_.max();
    if (horizontal_) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = vmx.x - mx.x, minOffset = vmn.x - mn.x;
        // The small tolerance keeps rounding errors from counting as a gap.
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = vmx.y - mx.y, minOffset = vmn.y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Damps a pull past the edge: the result grows ever more slowly and stays below the view size. A
// pull of 100 in a view of 400 gives about 48. An empty view returns 0, which avoids dividing by
// zero.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 p) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // A disabled axis keeps its current value, whatever the caller computed.
    if (!horizontal_) p.x = cur.x;
    if (!vertical_) p.y = cur.y;
    if (!Same(p, cur)) {
        c->SetAnchoredPosition(p);
        // Brings the bounds up to date after a move, so callers can go on using them.
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // Stops content that is still coasting before a drag begins.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
    UpdateBounds();
    pointerStartLocalCursor_ = {};
    RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                             pointerStartLocalCursor_);
    // OnDrag measures from this start position and the start cursor instead of adding up steps, so
    // errors do not accumulate.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    // The velocity is kept, so LateUpdate can let the content coast on.
    dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // dragging_ also turns away drags whose start was refused in OnBeginDrag.
    if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), local))
        return;
    UpdateBounds();
    Vector2 pointerDelta = local - pointerStartLocalCursor_;
    Vector2 position = contentStartPosition_ + pointerDelta;
    // Asks for the correction of the whole step from the current position to the wanted one, then
    // applies it, which puts the content at the edge.
    Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    position += offset;
    // Elastic movement gives part of the overshoot back. With an offset of -100 in a view of 400,
    // the content ends up about 48 past the edge instead of 100.
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0) position.x = position.x - RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y = position.y - RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content_) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Wheel up shows what lies above: the content moves down.
    delta.y *= -1;
    // With a single scrolling axis, the stronger wheel direction drives it, so an ordinary
    // vertical wheel also scrolls a horizontal list.
    if (vertical_ && !horizontal_) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Tells the next LateUpdate to pull back more gently; it is cleared there.
    if (e.IsScrolling()) scrolling_ = true;
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Only clamped movement is corrected at once. Elastic movement may overshoot here and is drawn
    // back in LateUpdate.
    if (movementType_ == MovementType::Clamped) position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    // A zero time step would break the division for the drag velocity below.
    if (dt > 0) {
        if (!dragging_ && (offset.sqrMagnitude() > 0 || velocity_.sqrMagnitude() > 0)) {
            Vector2 position = c->anchoredPosition();
            for (int axis = 0; axis < 2; ++axis) {
                // The spring's target is the current position plus the offset, which is the point
                // where the gap closes. While the wheel is turning, the smoothing time is tripled.
                if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
                    float speed = velocity_[axis];
                    float smoothTime = elasticity_;
                    if (scrolling_) smoothTime *= 3.0f;
                    position[axis] = Mathf::SmoothDamp(c->anchoredPosition()[axis], c->anchoredPosition()[axis] + offset[axis],
                                                       speed, smoothTime, Mathf::Infinity, dt);
                    // Speeds below 1 are dropped so that the motion comes to rest.
                    if (std::fabs(speed) < 1) speed = 0;
                    velocity_[axis] = speed;
                } else if (inertia_) {
                    // Raising the rate to the power of dt makes the decay independent of the frame
                    // rate: at a rate of 0.1, a speed of 1000 falls to 100 after one second,
                    // however many frames that takes.
                    velocity_[axis] *= std::pow(decelerationRate_, dt);
                    if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                    position[axis] += velocity_[axis] * dt;
                } else {
                    velocity_[axis] = 0;
                }
            }
            if (movementType_ == MovementType::Clamped) {
                // Coasting stops at the edge. The new offset is also the one passed to
                // UpdateScrollbars.
                offset = CalculateOffset(position - c->anchoredPosition());
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        // Tracks the drag's speed for coasting after release, blended to smooth out jitter: at dt
        // = 0.02 the newest measurement counts for 20 percent.
        if (dragging_ && inertia_) {
            Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
            velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
        }
    }
    // The first pass has nothing to compare with, so it updates the scrollbars and records the
    // state without calling onValueChanged.
    if (!hasPrev_ || !SameBounds(viewBounds_, prevViewBounds_) || !SameBounds(contentBounds_, prevContentBounds_) ||
        !Same(c->anchoredPosition(), prevPosition_)) {
        UpdateScrollbars(offset);
        if (hasPrev_) onValueChanged.Invoke(Value(normalizedPosition()));
        // Recorded after the listeners have run, so a move made by a listener is not reported
        // again in the next frame.
        UpdatePrevData();
    }
    UpdateScrollbarVisibility();
    scrolling_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (Scrollbar* h = horizontalScrollbar_.get()) {
        float cs = contentBounds_.size().x;
        // The handle shows the visible share: a view of 400 over content of 1000 gives 0.4, and an
        // overshoot of 100 shrinks it to 0.3.
        h->SetSize(cs > 0 ? Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) / cs) : 1);
        // Setting the value silently keeps the scrollbar from calling back into
        // SetHorizontalNormalizedPosition, which could stop the motion.
        h->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = verticalScrollbar_.get()) {
        float cs = contentBounds_.size().y;
        v->SetSize(cs > 0 ? Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) / cs) : 1);
        v->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

void ScrollRect::UpdateScrollbarVisibility() {
    auto apply = [](Scrollbar* s, ScrollbarVisibility vis, bool needed) {
        // A permanent scrollbar is switched back on if something hid it; the others follow whether
        // the content exceeds the view.
        if (!s || vis == ScrollbarVisibility::Permanent) {
            if (s && !s->gameObject()->activeSelf()) s->gameObject()->SetActive(true);
            return;
        }
        if (s->gameObject()->activeSelf() != needed) s->gameObject()->SetActive(needed);
    };
    // Smaller content was grown to the view's size by UpdateBounds, and the 0.01 margin keeps
    // rounding from making the scrollbar flicker.
    apply(horizontalScrollbar_.get(), horizontalScrollbarVisibility_, contentBounds_.size().x > viewBounds_.size().x + 0.01f);
    apply(verticalScrollbar_.get(), verticalScrollbarVisibility_, contentBounds_.size().y > viewBounds_.size().y + 0.01f);
}

// 0 means the left edges meet, 1 the right edges. A view from -200 to 200 over content from -300
// to 700 gives 100 / 600, about 0.17. When nothing is hidden there is no range to divide by, so
// the answer is just 0 or 1.
float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min().x > contentBounds_.min().x ? 1.0f : 0.0f;
    return (viewBounds_.min().x - contentBounds_.min().x) / (cs - vs);
}

// Here 0 is the bottom of the content and 1 the top.
float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || Mathf::Approximately(cs, vs)) return viewBounds_.min().y > contentBounds_.min().y ? 1.0f : 0.0f;
    return (viewBounds_.min().y - contentBounds_.min().y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

// Reverses the calculation of the getters. With the same view and content, 0.5 of the hidden 600
// puts the content's left edge at -200 - 300 = -500, a shift of -200. Unlike
// SetContentAnchoredPosition, this also moves an axis whose scrolling is disabled.
void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float hidden = contentBounds_.size()[axis] - viewBounds_.size()[axis];
    float contentMin = viewBounds_.min()[axis] - value * hidden;
    float newLocal = c->localPosition()[axis] + contentMin - contentBounds_.min()[axis];
    Vector3 lp = c->localPosition();
    // Tiny differences are ignored, so setting the current position again does not stop a running
    // motion.
    if (std::fabs(lp[axis] - newLocal) > 0.01f) {
        lp[axis] = newLocal;
        // This goes through the Transform interface; the rect transform takes the move into its
        // anchored position at its next sync.
        c->SetLocalPosition(lp);
        velocity_[axis] = 0;
        UpdateBounds();
    }
}

}  // namespace engine::ui
