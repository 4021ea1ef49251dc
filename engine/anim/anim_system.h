#pragma once
// Evaluation of animators and legacy animations, once per frame in the
// Update stage (Application::AddHook(FrameStage::Update): after behaviours'
// Update and routines, before LateUpdate), each with its own game or real
// frame time. Hooked in when the first one is enabled. Also registers the
// asset loaders of clips (assets/PATH.anim.json) and controllers
// (assets/PATH.controller.json).

#include <vector>

namespace engine {

class Animator;
class Animation;

class AnimSystem {
public:
    static void Add(Animator* a);
    static void Remove(Animator* a);
    static void Add(Animation* a);
    static void Remove(Animation* a);
    static void Update();

private:
    static void EnsureHooked();
    static std::vector<Animator*>& Animators();  // never destroyed
    static std::vector<Animation*>& Animations();
    static inline bool hooked_ = false;
    static inline int depth_ = 0;
};

}  // namespace engine
