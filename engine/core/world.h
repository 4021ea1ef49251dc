#pragma once
// The live state behind objects, scenes and the frame: lifecycle of
// behaviours, the update list, routines, delayed calls and destruction.
// Engine-internal; game code uses GameObject, Behaviour and SceneManager.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class World {
public:
    static World& Get();
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // At process exit: frees routines and objects while the lists their
    // destructors touch are still alive; no callbacks run this late.
    ~World();

    // ---- scenes ----
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, in load order
    Scene* activeScene = nullptr;
    Scene* dontDestroyScene = nullptr;  // "DontDestroyOnLoad"; created on first use
    int nextSceneHandle = 1;
    Scene* NewScene(const std::string& name);
    Scene* DontDestroyScene();
    void RemoveScene(Scene* scene);  // destroys its objects at once

    // ---- building: objects made while > 0 stay dormant (no Awake) ----
    int buildDepth = 0;

    // ---- lifecycle ----
    void OnAttached(GameObject* go, Component* c);  // a component was added
    void RefreshActive(GameObject* go);             // after SetActive or reparenting
    void Activate(GameObject* go);
    void Deactivate(GameObject* go);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);

    // ---- per-frame ----
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void RunFixedUpdate();
    void RunRoutines(WaitSpec::Kind phase);  // NextFrame covers the normal pass
    void RunInvokes();
    void RunDestruction();

    // ---- routines ----
    RoutineHandle StartRoutine(Behaviour* owner, Routine::Handle h);
    void StopRoutine(const std::shared_ptr<RoutineState>& state);
    void StopRoutinesOf(const Behaviour* owner);

    // ---- delayed calls ----
    struct InvokeEntry {
        Ref<Behaviour> target;
        std::string method;
        double time;
        float repeat;  // <= 0: once
        bool dead = false;
    };
    std::vector<InvokeEntry> invokes;

    // ---- destruction ----
    void QueueDestroy(Object* obj);
    void QueueDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    std::vector<std::unique_ptr<GameObject>> pendingObjects;  // detached, dying at frame end
    std::vector<Component*> pendingComponents;
    struct TimedDestroy {
        Ref<Object> target;
        double time;
    };
    std::vector<TimedDestroy> timedDestroys;

    // Error boundary for callbacks: logs the exception with the object path.
    template <class F>
    void Guard(const Component* c, const char* what, F&& f);
    void LogCallbackError(const Component* c, const char* what, const char* message);

    // Removes everything (tests).
    void Reset();

    // Set by the awaiters; a pass over routines waiting for the end of the
    // frame or a fixed step runs only when one may be waiting.
    bool endOfFrameWaiters = false;
    bool fixedStepWaiters = false;

    std::vector<Behaviour*> updateList;  // live behaviours; null slots are compacted
    std::vector<Ref<Behaviour>> startQueue;

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        std::shared_ptr<RoutineState> state;
        bool running = false;
        bool dead = false;
    };
    void Resume(size_t index);
    void Finish(size_t index);
    void Cancel(RoutineEntry& e);
    bool Ready(const RoutineEntry& e, WaitSpec::Kind phase) const;
    std::vector<RoutineEntry> routines_;
    int routineDepth_ = 0;
    int deadRoutines_ = 0;
    int updateDepth_ = 0;
    bool needsCompact_ = false;
    void CompactUpdateList();
    template <class F>
    void Pass(const char* what, F call);
    void DestroyObjectTree(GameObject* go);
    void MarkTreePending(GameObject* go);
};

template <class F>
void World::Guard(const Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogCallbackError(c, what, e.what());
    } catch (...) {
        LogCallbackError(c, what, "unknown exception");
    }
}

}  // namespace engine
