#pragma once
// Click buttons on a UI element with separate action lists for the left,
// middle and right mouse buttons and for a double left click (two left clicks
// within clickMaxDelay seconds of real time), and buttons that repeat while held.

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/ui/event_system.h"
#include "foundation/ui/pointer/click_series.h"

namespace ProjectHalcyra {

class MouseClickButtons : public engine::Behaviour, public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(MouseClickButtons, engine::Behaviour)
public:
    bool interactable = true;
    float clickMaxDelay = 0.4f;
    engine::ActionList LeftClick;
    engine::ActionList MiddleClick;
    engine::ActionList RightClick;
    engine::ActionList DoubleLeftClick;

    void ResetLeftClicks() { series_.Reset(); }
    const LeftClickSeries& series() const { return series_; }

    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void OnEnable() override { ResetLeftClicks(); }
    void Update() override { series_.Tick(clickMaxDelay); }

private:
    LeftClickSeries series_;
};

// Buttons that run their action when pressed and again every hold delay of
// real time while held.
class MouseHoldAutoClickButtons : public engine::Behaviour,
                                  public engine::ui::IPointerDownHandler,
                                  public engine::ui::IPointerUpHandler {
    YUVO_COMPONENT(MouseHoldAutoClickButtons, engine::Behaviour)
public:
    bool interactable = true;
    float leftClickHoldDelay = 0.2f;
    float rightClickHoldDelay = 0.2f;
    engine::ActionList LeftClick;
    engine::ActionList RightClick;

    void ResetLeftHold() { left_ = {}; }
    void ResetRightHold() { right_ = {}; }
    bool leftHeld() const { return left_.held; }
    bool rightHeld() const { return right_.held; }

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnEnable() override;
    void Update() override;

private:
    struct Hold {
        bool held = false;
        float timer = 0;
        long long startFrame = -1;
    };
    static void Tick(Hold& hold, float delay, const engine::ActionList& action);
    Hold left_;
    Hold right_;
};

}  // namespace ProjectHalcyra
