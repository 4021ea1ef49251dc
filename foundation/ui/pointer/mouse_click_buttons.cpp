/*
 * Runs action lists from pointer events on UI elements, and holds the left-click series that the
 * click buttons in the world use too. A click runs its button's list and, for the left button,
 * then feeds the series, which Update ages until it expires. The hold buttons run their list on
 * the press and afterwards from Update, with a separate timer for each mouse button.
 */
#include "foundation/ui/pointer/mouse_click_buttons.h"

#include "engine/core/time.h"
#include "foundation/ui/pointer/mouse_click_3d_buttons.h"

YUVO_REGISTER(ProjectHalcyra::MouseClickButtons) {
    type.Field("interactable", &MouseClickButtons::interactable)
        .Field("clickMaxDelay", &MouseClickButtons::clickMaxDelay)
        .Field("LeftClick", &MouseClickButtons::LeftClick)
        .Field("MiddleClick", &MouseClickButtons::MiddleClick)
        .Field("RightClick", &MouseClickButtons::RightClick)
        .Field("DoubleLeftClick", &MouseClickButtons::DoubleLeftClick)
        .Method("ResetLeftClicks", &MouseClickButtons::ResetLeftClicks);
}

YUVO_REGISTER(ProjectHalcyra::MouseHoldAutoClickButtons) {
    type.Field("interactable", &MouseHoldAutoClickButtons::interactable)
        .Field("leftClickHoldDelay", &MouseHoldAutoClickButtons::leftClickHoldDelay)
        .Field("rightClickHoldDelay", &MouseHoldAutoClickButtons::rightClickHoldDelay)
        .Field("LeftClick", &MouseHoldAutoClickButtons::LeftClick)
        .Field("RightClick", &MouseHoldAutoClickButtons::RightClick)
        .Method("ResetLeftHold", &MouseHoldAutoClickButtons::ResetLeftHold)
        .Method("ResetRightHold", &MouseHoldAutoClickButtons::ResetRightHold);
}

namespace ProjectHalcyra {

using engine::ui::InputButton;

// ---- the left-click series ----

bool LeftClickSeries::Click() {
    // No time is compared here: a click counts as the second one as long as Tick has not ended the
    // series.
    _isLeftClicked = true;
    _leftClickTimer = 0;
    startFrame = engine::Time::frameCount();
    if (++_leftClickCount < 2) return false;
    // Starting over at once makes a third quick click the first of a new series, not another
    // double click.
    Reset();
    return true;
}

void LeftClickSeries::Tick(float maxDelay) {
    if (!_isLeftClicked || engine::Time::frameCount() == startFrame) return;
    _leftClickTimer += engine::Time::unscaledDeltaTime();
    // A timer equal to maxDelay keeps the series open. With a maxDelay of 0.4 and frames of 0.25
    // seconds, the series ends on the second frame after the click, at 0.5.
    if (_leftClickTimer > maxDelay) Reset();
}

void LeftClickSeries::Reset() {
    _isLeftClicked = false;
    _leftClickTimer = 0;
    _leftClickCount = 0;
    startFrame = -1;
}

// ---- MouseClickButtons ----

void MouseClickButtons::OnPointerClick(engine::ui::PointerEventData& eventData) {
    if (!interactable) return;
    switch (eventData.button) {
        case InputButton::Left: {
            LeftClick.Invoke();
            // LeftClick runs for both clicks of a double click, the second time just before
            // DoubleLeftClick.
            if (series_.Click()) DoubleLeftClick.Invoke();
            break;
        }
        case InputButton::Middle: MiddleClick.Invoke(); break;
        case InputButton::Right: RightClick.Invoke(); break;
    }
}

// ---- MouseHoldAutoClickButtons ----

void MouseHoldAutoClickButtons::OnEnable() {
    // A hold left over from before the object was switched off would otherwise go on repeating
    // without a new press.
    ResetLeftHold();
    ResetRightHold();
}

void MouseHoldAutoClickButtons::OnPointerDown(engine::ui::PointerEventData& eventData) {
    if (!interactable) return;
    Hold* hold = nullptr;
    if (eventData.button == InputButton::Left) {
        LeftClick.Invoke();
        hold = &left_;
    } else if (eventData.button == InputButton::Right) {
        RightClick.Invoke();
        hold = &right_;
    }
    // Set after the list has run, so a reset made by the list does not keep the hold from
    // starting.
    if (hold) *hold = {true, 0, engine::Time::frameCount()};
}

void MouseHoldAutoClickButtons::OnPointerUp(engine::ui::PointerEventData& eventData) {
    // Works whatever interactable says, so a release ends a hold even if the buttons were disabled
    // meanwhile.
    if (eventData.button == InputButton::Left) ResetLeftHold();
    else if (eventData.button == InputButton::Right) ResetRightHold();
}

void MouseHoldAutoClickButtons::Tick(Hold& hold, float delay, const engine::ActionList& action) {
    // The press frame's time is not counted: the press ran the action already.
    if (!hold.held || engine::Time::frameCount() == hold.startFrame) return;
    hold.timer += engine::Time::unscaledDeltaTime();
    if (hold.timer > delay) {
        // The excess is dropped and one frame runs the action at most once. With a delay of 0.2
        // and frames of 0.15 seconds, it runs every second frame, 0.3 seconds apart.
        hold.timer = 0;
        action.Invoke();
    }
}

void MouseHoldAutoClickButtons::Update() {
    Tick(left_, leftClickHoldDelay, LeftClick);
    Tick(right_, rightClickHoldDelay, RightClick);
}

// ---- MouseClick3DButtons: the UI side of its hooks ----

std::function<bool()> MouseClick3DButtons::pointerOverUI = [] {
    auto* es = engine::ui::EventSystem::current();
    // Without a current event system the pointer counts as not being over the UI.
    return es && es->IsPointerOverGameObject();
};

}  // namespace ProjectHalcyra
