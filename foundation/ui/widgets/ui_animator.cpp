/*
 * Puts a window's own clips into a shared animator controller and plays them by trigger. Prepare
 * must have run before a trigger can play those clips; Awake sees to it unless a caller already
 * did. OnEnable then starts the show animation if asked to.
 */
#include "foundation/ui/widgets/ui_animator.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

YUVO_REGISTER(VRAX::UI::UIAnimator) {
    type.Field("animator", &UIAnimator::animator)
        .Field("playShowOnEnable", &UIAnimator::playShowOnEnable)
        .Field("canvasGroupToZeroBeforeShow", &UIAnimator::canvasGroupToZeroBeforeShow)
        .Field("showAnimation", &UIAnimator::showAnimation)
        .Field("hideAnimation", &UIAnimator::hideAnimation)
        .Field("customAnimation1", &UIAnimator::customAnimation1)
        .Field("customAnimation2", &UIAnimator::customAnimation2)
        .Field("customAnimation3", &UIAnimator::customAnimation3)
        .Method("Prepare", &UIAnimator::Prepare)
        .Method("PlayShowAnimation", &UIAnimator::PlayShowAnimation)
        .Method("PlayHideAnimation", &UIAnimator::PlayHideAnimation)
        .Method("PlayCustom1Animation", &UIAnimator::PlayCustom1Animation)
        .Method("PlayCustom2Animation", &UIAnimator::PlayCustom2Animation)
        .Method("PlayCustom3Animation", &UIAnimator::PlayCustom3Animation);
}

namespace VRAX::UI {

void UIAnimator::Awake() {
    // Preparing again would wrap the override controller in another one.
    if (!alreadyPrepared) Prepare();
}

void UIAnimator::OnEnable() {
    if (playShowOnEnable) PlayShowAnimation();
}

void UIAnimator::Prepare() {
    engine::Animator* a = animator.get();
    // Returns with alreadyPrepared still false, so a later call can try again once the animator
    // has a controller.
    if (!a || !a->runtimeAnimatorController) return;
    overrideController = std::make_shared<engine::AnimatorOverrideController>(a->runtimeAnimatorController);
    const std::pair<const char*, const std::shared_ptr<engine::AnimationClip>*> clips[] = {
        {"Sample_Show", &showAnimation},       {"Sample_Hide", &hideAnimation},
        {"Sample_Custom1", &customAnimation1}, {"Sample_Custom2", &customAnimation2},
        {"Sample_Custom3", &customAnimation3},
    };
    // A clip left unset keeps the sample clip of the shared controller.
    for (const auto& [sample, clip] : clips)
        if (*clip) overrideController->SetOverride(sample, *clip);
    a->SetController(overrideController);
    alreadyPrepared = true;
}

void UIAnimator::Fire(const char* trigger) {
    if (engine::Animator* a = animator.get()) a->SetTrigger(trigger);
}

void UIAnimator::PlayShowAnimation() {
    // Leaves before the opacity is cleared: with no clip to raise it again, the window would stay
    // invisible.
    if (!showAnimation) return;
    if (canvasGroupToZeroBeforeShow)
        if (auto* group = GetComponent<engine::ui::CanvasGroup>()) group->SetAlpha(0);
    // Fired after the opacity is zeroed, so the window is not seen at its old opacity before the
    // animation takes over.
    Fire("Show");
}

void UIAnimator::PlayHideAnimation() {
    // With no hide clip nothing happens, and the window stays as it is.
    if (hideAnimation) Fire("Hide");
}

// Unlike show and hide, the custom triggers fire without checking that a clip is set.
void UIAnimator::PlayCustom1Animation() { Fire("Custom1"); }
void UIAnimator::PlayCustom2Animation() { Fire("Custom2"); }
void UIAnimator::PlayCustom3Animation() { Fire("Custom3"); }

}  // namespace VRAX::UI
