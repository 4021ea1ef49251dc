/*
 * Advances the registered animators and animations once per frame and teaches Resources to load
 * their clips and controllers. The first Add hooks Update into the frame; `depth_` tells Remove
 * whether a pass is running, which decides between blanking an entry and erasing it.
 */
#include "engine/anim/anim_system.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadClip(const std::string& path) {
    auto clip = AnimationClip::FromFile(AnimationClip::FileFor(path));
    clip->path = path;
    return clip;
}

std::shared_ptr<Asset> LoadController(const std::string& path) {
    auto c = AnimatorController::FromFile(AnimatorController::FileFor(path));
    c->path = path;
    c->name = std::filesystem::path(path).filename().string();
    return c;
}

// Runs during static initialisation; the returned value exists only so that the registration has a
// variable to initialise.
const bool g_loaders = [] {
    Resources::RegisterLoader<AnimationClip>(LoadClip);
    Resources::RegisterLoader<RuntimeAnimatorController>(LoadController);
    return true;
}();

template <class T>
void Erase(std::vector<T*>& list, T* p, int depth) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return;
    // Erasing now would shift later entries down and make the running loop skip one. With A, B, C,
    // removing B during A's update leaves C at index 2.
    if (depth > 0) *it = nullptr;  // compacted after the pass
    else list.erase(it);
}

}  // namespace

std::vector<Animator*>& AnimSystem::Animators() {
    // Never freed, so the list still exists for objects that unregister during static destruction.
    static auto* v = new std::vector<Animator*>();
    return *v;
}

std::vector<Animation*>& AnimSystem::Animations() {
    static auto* v = new std::vector<Animation*>();
    return *v;
}

void AnimSystem::EnsureHooked() {
    if (hooked_) return;
    hooked_ = true;
    Application::AddHook(FrameStage::Update, [] { Update(); });
}

void AnimSystem::Add(Animator* a) {
    EnsureHooked();
    // A duplicate entry would be advanced twice per frame.
    if (std::find(Animators().begin(), Animators().end(), a) == Animators().end()) Animators().push_back(a);
}
void AnimSystem::Remove(Animator* a) { Erase(Animators(), a, depth_); }
void AnimSystem::Add(Animation* a) {
    EnsureHooked();
    if (std::find(Animations().begin(), Animations().end(), a) == Animations().end()) Animations().push_back(a);
}
void AnimSystem::Remove(Animation* a) { Erase(Animations(), a, depth_); }

void AnimSystem::Update() {
    ++depth_;
    // Ones enabled during the pass wait for the next frame.
    size_t n = Animators().size();
    for (size_t i = 0; i < n && i < Animators().size(); ++i)
        if (Animator* a = Animators()[i]) a->Update(a->FrameDelta());
    // Counted after the animators ran, so an Animation they added is still ticked this frame.
    n = Animations().size();
    for (size_t i = 0; i < n && i < Animations().size(); ++i)
        if (Animation* a = Animations()[i]) a->Tick(a->FrameDelta());
    --depth_;
    // Only the outermost pass compacts, since a nested one would shift entries under the loop
    // around it.
    if (depth_ == 0) {
        std::erase(Animators(), nullptr);
        std::erase(Animations(), nullptr);
    }
}

}  // namespace engine
