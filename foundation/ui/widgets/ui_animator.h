#pragma once
// Plays a window's show, hide and three custom animations through one shared
// animator controller whose sample clips ("Sample_Show", "Sample_Hide",
// "Sample_Custom1..3") are replaced by this window's clips, on the triggers
// "Show", "Hide", "Custom1", "Custom2" and "Custom3".

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace VRAX::UI {

class UIAnimator : public engine::Behaviour {
    YUVO_COMPONENT(UIAnimator, engine::Behaviour)
public:
    engine::Ref<engine::Animator> animator;
    bool playShowOnEnable = true;
    bool canvasGroupToZeroBeforeShow = false;
    std::shared_ptr<engine::AnimationClip> showAnimation;
    std::shared_ptr<engine::AnimationClip> hideAnimation;
    std::shared_ptr<engine::AnimationClip> customAnimation1;
    std::shared_ptr<engine::AnimationClip> customAnimation2;
    std::shared_ptr<engine::AnimationClip> customAnimation3;
    bool alreadyPrepared = false;
    std::shared_ptr<engine::AnimatorOverrideController> overrideController;

    // Wraps the animator's controller in an override with this window's clips.
    // Callers that animate an object right after making it call this first.
    void Prepare();
    void PlayShowAnimation();
    void PlayHideAnimation();
    void PlayCustom1Animation();
    void PlayCustom2Animation();
    void PlayCustom3Animation();

    void Awake() override;
    void OnEnable() override;

private:
    void Fire(const char* trigger);
};

}  // namespace VRAX::UI
