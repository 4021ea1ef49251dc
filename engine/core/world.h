#pragma once
// The live state behind objects, scenes and the frame: lifecycle of
// behaviours, the update list, routines, delayed calls and destruction.
// Engine-internal; game code uses GameObject, Behaviour and SceneManager.

#include <memory>
#include <string>
#include <unordered_map>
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
    // Clears the behaviour's slot in the update lists (a behaviour being freed).
    void LeaveUpdateList(Behaviour* b);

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

    std::vector<Behaviour*> updateList;  // live behaviours; null slots are compacted
    std::vector<Ref<Behaviour>> startQueue;

private:
    // Routines live in slots (reused through a free list). A routine waits in
    // exactly one place, picked when it suspends: frame waits in a list, timers
    // in a queue by due time (game and real apart), conditions in a list polled
    // each pass, end-of-frame and fixed-step waits in lists of their own, and a
    // routine awaiting another one in no list at all (the child wakes it). A
    // list entry names its slot and the slot's ticket at the time it was queued;
    // the ticket moves on with every resume and free, so stale entries are
    // skipped. Routines that become ready in one pass resume in start order.
    struct RoutineSlot {  // read on every pass
        Routine::Handle handle;
        unsigned ticket = 0;
        bool used = false;
        bool running = false;
        bool dead = false;  // stopped while running; freed when it yields
    };
    struct RoutineInfo {
        Behaviour* owner = nullptr;
        std::shared_ptr<RoutineState> state;
        unsigned long long seq = 0;          // start order
        int ownerPrev = -1, ownerNext = -1;  // the owner's routines, linked
    };
    struct Waiting {
        unsigned long long seq;
        int slot;
        unsigned ticket;
    };
    struct Timer {
        double until;
        Waiting who;
    };
    // A list of waits filled by index: the common append stays a few inline
    // instructions (no call into the vector's growth path).
    struct WaitList {
        std::vector<Waiting> items;  // the first n are in use
        size_t n = 0;
        bool sorted = true;  // by seq
        [[gnu::always_inline]] void Add(const Waiting& w) {
            if (n == items.size()) Grow();
            if (n > 0 && items[n - 1].seq > w.seq) sorted = false;
            items[n++] = w;
        }
        void Grow() { items.resize(items.size() < 64 ? 64 : items.size() * 2); }
        void Clear() {
            n = 0;
            sorted = true;
        }
        void Sort();
        Waiting* begin() { return items.data(); }
        Waiting* end() { return items.data() + n; }
        bool empty() const { return n == 0; }
    };
    static bool TimerLater(const Timer& a, const Timer& b);
    static bool BySeq(const Waiting& a, const Waiting& b);
    void Resume(int slot, unsigned long long seq);
    void Settle(int slot, unsigned long long seq);
    void Finish(int slot);
    void Cancel(int slot);
    void Free(int slot);
    void Enqueue(int slot, unsigned long long seq);
    void Wake(const RoutineState& child);
    bool Current(const Waiting& w) const;
    bool ConditionHolds(int slot);
    void RunPhaseList(WaitList& list);
    std::vector<RoutineSlot> routines_;
    std::vector<RoutineInfo> routineInfo_;
    std::vector<int> freeSlots_;
    std::unordered_map<const Behaviour*, int> ownerHeads_;
    unsigned long long nextSeq_ = 0;
    WaitList frameWaits_, conditionWaits_, woken_, endOfFrameWaits_, fixedWaits_;
    std::vector<Timer> gameTimers_, realTimers_;  // min-heaps by due time
    WaitList pass_, extras_;                       // scratch of a pass
    // Beside updateList: the behaviour where it has started and is not being
    // destroyed, else null, so that the pass reads one list and no flags from
    // the objects themselves.
    std::vector<Behaviour*> updateCalls_;
    void SetUpdateReady(Behaviour* b, bool on);
    void MarkComponentPending(Component* c);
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
