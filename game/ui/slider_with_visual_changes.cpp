/*
 * Shows a slider change by overlapping filled images and moving one of them over time.
 * ChangeSliderValue picks gain or loss, the matching Show method lays out the fills, and Begin
 * stores the target and restarts the delay. Update then moves a single fill until Complete puts it
 * on the target, hides the band and raises the event. Slider values are used directly as fill
 * amounts, so they are expected to lie between 0 and 1.
 */
#include "game/ui/slider_with_visual_changes.h"

#include "engine/core/registry.h"
#include "engine/core/time.h"

namespace ProjectHalcyra {

namespace {
// Fill origin 0 fills from the bar's start side, 1 from its far side.
constexpr int kStart = 0;
constexpr int kFar = 1;

void Fill(engine::ui::Image* img, int origin, float amount) {
    if (!img) return;
    img->SetFillOrigin(origin);
    img->SetFillAmount(amount);
}
}  // namespace

void SliderWithVisualChanges::Awake() {
    // The band and the bar fill are filled images whatever the scene says.
    for (auto* img : {backgroundMaskImage.get(), backgroundFilledImage.get(), foregroundMaskImage.get(),
                      foregroundFilledImage.get()})
        if (img) img->SetType(engine::ui::Image::Type::Filled);
}

// The slider already stands at the last target while a band is running, so a new change starts
// from there and replaces that band. An equal value changes nothing and lets a running band go on.
void SliderWithVisualChanges::ChangeSliderValue(float targetValue) {
    auto* s = targetSlider.get();
    if (!s) return;
    float curr = s->value();
    if (targetValue > curr)
        ShowPositiveChange(curr, targetValue, true);
    else if (targetValue < curr)
        ShowNegativeChange(curr, targetValue, true);
}

void SliderWithVisualChanges::ShowPositiveChange(float curr, float target, bool changeSlider) {
    Fill(backgroundMaskImage.get(), kStart, target);
    // The sum equals 1 - curr. Going from 0.3 to 0.5, this fill covers 0.3 to 1 and the mask 0 to
    // 0.5, so they overlap in the band from 0.3 to 0.5.
    Fill(backgroundFilledImage.get(), kFar, (1 - target) + (target - curr));
    if (auto* b = backgroundFilledImage.get()) b->SetColor(positiveColor);
    Fill(foregroundMaskImage.get(), kFar, 1);
    Fill(foregroundFilledImage.get(), kStart, curr);
    Begin(target, true, changeSlider);
}

void SliderWithVisualChanges::ShowNegativeChange(float curr, float target, bool changeSlider) {
    // Going from 0.5 to 0.3, the mask covers 0.3 to 1 and the fill 0 to 0.5. The overlap is the
    // lost part, and it shrinks as Update lowers the fill to 0.3.
    Fill(backgroundMaskImage.get(), kFar, 1 - target);
    Fill(backgroundFilledImage.get(), kStart, curr);
    if (auto* b = backgroundFilledImage.get()) b->SetColor(negativeColor);
    Fill(foregroundMaskImage.get(), kFar, 1);
    Fill(foregroundFilledImage.get(), kStart, target);
    Begin(target, false, changeSlider);
}

void SliderWithVisualChanges::Begin(float target, bool positive, bool changeSlider) {
    _targetValue = target;
    _positiveProcess = positive;
    // Exactly one flag is set, which Update relies on when it treats everything but a gain as a
    // loss.
    _negativeProcess = !positive;
    _delayTimer = 0;
    if (auto* o = visualChangesObj.get()) o->SetActive(true);
    if (changeSlider)
        if (auto* s = targetSlider.get()) s->SetValue(target);
}

// Leaves the fills where they are and does not raise the completion event.
void SliderWithVisualChanges::StopImmediately() {
    if (auto* o = visualChangesObj.get()) o->SetActive(false);
    _positiveProcess = false;
    _negativeProcess = false;
}

// Setting the exact target removes the overshoot of the last step. The flags are cleared before
// the event, so a change started by a handler is not stopped again.
void SliderWithVisualChanges::Complete(engine::ui::Image* moving) {
    moving->SetFillAmount(_targetValue);
    StopImmediately();
    OnCompleteChangeEvent.Invoke();
}

void SliderWithVisualChanges::Update() {
    if (!_positiveProcess && !_negativeProcess) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // The frame that uses up the delay returns too, so movement starts on the next one. With the
    // defaults, a band of 0.2 waits 0.2 seconds and then takes about 0.4 seconds at speed 0.5.
    if (_delayTimer < delayBeforeProcess) {
        _delayTimer += dt;
        return;
    }
    if (_positiveProcess) {
        auto* fg = foregroundFilledImage.get();
        // Without the image to move the target could never be reached, so the process ends here,
        // without the event.
        if (!fg) return StopImmediately();
        if (fg->fillAmount() < _targetValue) fg->SetFillAmount(fg->fillAmount() + changeSpeed * dt);
        if (fg->fillAmount() >= _targetValue) Complete(fg);
    } else {
        auto* bg = backgroundFilledImage.get();
        if (!bg) return StopImmediately();
        if (bg->fillAmount() > _targetValue) bg->SetFillAmount(bg->fillAmount() - changeSpeed * dt);
        if (bg->fillAmount() <= _targetValue) Complete(bg);
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::SliderWithVisualChanges) {
    using S = ProjectHalcyra::SliderWithVisualChanges;
    type.Field("changeSpeed", &S::changeSpeed)
        .Field("delayBeforeProcess", &S::delayBeforeProcess)
        .Field("positiveColor", &S::positiveColor)
        .Field("negativeColor", &S::negativeColor)
        .Field("targetSlider", &S::targetSlider)
        .Field("visualChangesObj", &S::visualChangesObj)
        .Field("backgroundMaskImage", &S::backgroundMaskImage)
        .Field("backgroundFilledImage", &S::backgroundFilledImage)
        .Field("foregroundMaskImage", &S::foregroundMaskImage)
        .Field("foregroundFilledImage", &S::foregroundFilledImage)
        .Field("OnCompleteChangeEvent", &S::OnCompleteChangeEvent)
        .Method("ChangeSliderValue", &S::ChangeSliderValue)
        .Method("StopImmediately", &S::StopImmediately);
}
