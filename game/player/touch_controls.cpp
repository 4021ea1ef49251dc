/*
 * Turns pointer events into input for the player. The joystick keeps its handle's offset for
 * GetValue to be polled, while the sliding area pushes drag deltas out as an event. In both, a
 * press raises _work, drags count only while it is up, and a release or ClearInput lowers it.
 * Awake has to run before SwitchType and GetValue, since it measures the handle's limits and
 * stores the layout the dynamic type returns to.
 */
#include "game/player/touch_controls.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "game/core/common.h"

namespace ProjectHalcyra::YuvoPlayer {

namespace {
// A finger (not the mouse) on the touch controls switches the controller.
void TouchControlsUsed(const engine::ui::PointerEventData& e) {
    // Negative ids belong to the mouse, so a mouse press leaves the controller type as it is.
    if (e.pointerId < 0) return;
    if (Common* c = Common::Instance()) c->SwitchControllerType(Common::ControllerType::Mobile, false);
}
}  // namespace

void JoystickArea::Awake() {
    if (auto* a = area.get()) {
        _startingAreaSize = a->sizeDelta();
        _startingAreaPos = a->anchoredPosition();
    }
    if (auto* j = joystick.get()) {
        // Half the rect is the handle's reach on each axis: a 200 by 160 joystick gives limits of
        // 100 and 80.
        engine::Rect r = j->rect();
        horizontalHandleLimit = r.width / 2;
        verticalHandleLimit = r.height / 2;
    }
}

void JoystickArea::SwitchType(Type t) {
    type = t;
    auto* a = area.get();
    if (t == Type::Fixed) {
        if (a) {
            a->SetPivot({0.5f, 0.5f});
            a->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            a->SetSizeDelta({200, 200});
            a->SetAnchoredPosition(fixedTypePos);
        }
        if (auto* g = canvasGroup.get()) g->SetAlpha(1);
    } else {
        if (a) {
            a->SetPivot({0, 0});
            a->SetAnchors({0, 0}, {0, 0});
            a->SetAnchoredPosition(_startingAreaPos);
            a->SetSizeDelta(_startingAreaSize);
        }
        // The dynamic type stays invisible until OnPointerDown puts it under the finger.
        if (auto* g = canvasGroup.get()) g->SetAlpha(0);
    }
}

void JoystickArea::OnPointerDown(engine::ui::PointerEventData& eventData) {
    _work = true;
    if (type == Type::Dynamic) {
        if (auto* j = joystick.get()) j->SetPosition({eventData.position.x, eventData.position.y, 0});
        if (auto* g = canvasGroup.get()) g->SetAlpha(1);
    }
    TouchControlsUsed(eventData);
    clickEvent.Invoke();
}

void JoystickArea::OnDrag(engine::ui::PointerEventData& eventData) {
    if (!_work) return;
    auto* h = handle.get();
    if (!h) return;
    engine::Vector3 p = h->position();
    switch (direction) {
        case Direction::Horizontal_Vertical: p = {eventData.position.x, eventData.position.y, 0}; break;
        case Direction::Horizontal: p = {eventData.position.x, p.y, 0}; break;
        case Direction::Vertical: p = {p.x, eventData.position.y, 0}; break;
    }
    h->SetPosition(p);
    // The clamp comes after the move because the finger's position is set through SetPosition
    // while the limits apply to the local position. With a limit of 100, a local x of 160 ends at
    // 100.
    ClampHandlePosition();
}

void JoystickArea::ClampHandlePosition() {
    auto* h = handle.get();
    if (!h) return;
    engine::Vector3 p = h->localPosition();
    p.x = std::clamp(p.x, -horizontalHandleLimit, horizontalHandleLimit);
    p.y = std::clamp(p.y, -verticalHandleLimit, verticalHandleLimit);
    h->SetLocalPosition(p);
}

void JoystickArea::OnPointerUp(engine::ui::PointerEventData&) { ClearInput(); }

void JoystickArea::ClearInput() {
    _work = false;
    if (auto* j = joystick.get()) j->SetAnchoredPosition({0, 0});
    if (auto* h = handle.get()) h->SetAnchoredPosition({0, 0});
    if (type == Type::Dynamic)
        if (auto* g = canvasGroup.get()) g->SetAlpha(0);
}

// With limits of 100 and a dead zone of 0.2, an offset of (30, 0) gives (0.3, 0), while (15, 10)
// has a length of about 0.18 and gives zero. The axes are clamped separately, so a corner reads
// (1, 1), longer than 1.
engine::Vector2 JoystickArea::GetValue() {
    if (!_work) return {0, 0};
    auto* h = handle.get();
    // Limits still at zero, as before Awake, would make the division below meaningless.
    if (!h || horizontalHandleLimit <= 0 || verticalHandleLimit <= 0) return {0, 0};
    engine::Vector2 a = h->anchoredPosition();
    value = {a.x / horizontalHandleLimit, a.y / verticalHandleLimit, 0};
    if (value.magnitude() > deadZone) return {value.x, value.y};
    return {0, 0};
}

void JoystickArea::EnableJoysticArea() { gameObject()->SetActive(true); }

void JoystickArea::DisableJoysticArea() {
    // Cleared before the object goes inactive, so the area comes back without a held finger.
    ClearInput();
    gameObject()->SetActive(false);
}

void SlidingArea::OnPointerDown(engine::ui::PointerEventData& eventData) {
    _work = true;
    TouchControlsUsed(eventData);
    clickEvent.Invoke();
}

void SlidingArea::OnDrag(engine::ui::PointerEventData& eventData) {
    // After ClearInput the rest of a running drag is dropped until the next press.
    if (_work) onAreaDrag.Invoke(eventData.delta);
}

void SlidingArea::OnPointerUp(engine::ui::PointerEventData&) { _work = false; }

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::JoystickArea) {
    using J = ProjectHalcyra::YuvoPlayer::JoystickArea;
    // The name "SwitchType" is bound to the int version: 0 selects Dynamic, 1 Fixed.
    type.Field("type", &J::type)
        .Field("direction", &J::direction)
        .Field("deadZone", &J::deadZone)
        .Field("fixedTypePos", &J::fixedTypePos)
        .Field("area", &J::area)
        .Field("joystick", &J::joystick)
        .Field("handle", &J::handle)
        .Field("canvasGroup", &J::canvasGroup)
        .Field("clickEvent", &J::clickEvent)
        .Method("SwitchType", &J::SwitchTypeNamed)
        .Method("ClearInput", &J::ClearInput)
        .Method("EnableJoysticArea", &J::EnableJoysticArea)
        .Method("DisableJoysticArea", &J::DisableJoysticArea);
}

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::SlidingArea) {
    using S = ProjectHalcyra::YuvoPlayer::SlidingArea;
    type.Field("clickEvent", &S::clickEvent).Method("ClearInput", &S::ClearInput);
}
