#pragma once
// Shows each change of a bar slider as a coloured band. The slider jumps to
// the new value at once; a gain is a band that the bar's fill grows into, a
// loss a band between the old and the new value that shrinks away. Runs in
// unscaled time, so the bar also moves while the game is paused.

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace ProjectHalcyra {

class SliderWithVisualChanges : public engine::Behaviour {
    YUVO_COMPONENT(SliderWithVisualChanges, engine::Behaviour)
public:
    float changeSpeed = 0.5f;
    float delayBeforeProcess = 0.2f;
    engine::Color positiveColor{0.35f, 0.55f, 0.35f, 1};
    engine::Color negativeColor{0.75f, 0.1f, 0.08f, 1};
    engine::Ref<engine::ui::Slider> targetSlider;
    engine::Ref<engine::GameObject> visualChangesObj;
    engine::Ref<engine::ui::Image> backgroundMaskImage, backgroundFilledImage;
    engine::Ref<engine::ui::Image> foregroundMaskImage, foregroundFilledImage;
    engine::ActionList OnCompleteChangeEvent;

    bool _positiveProcess = false;
    bool _negativeProcess = false;
    float _targetValue = 0;
    float _delayTimer = 0;

    void ChangeSliderValue(float targetValue);
    void ShowPositiveChange(float currSliderValue, float targetSliderValue, bool changeOriginalSliderValueToTarget);
    void ShowNegativeChange(float currSliderValue, float targetSliderValue, bool changeOriginalSliderValueToTarget);
    void StopImmediately();

    void Awake() override;
    void Update() override;

private:
    void Begin(float target, bool positive, bool changeSlider);
    void Complete(engine::ui::Image* moving);
};

}  // namespace ProjectHalcyra
