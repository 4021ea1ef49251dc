/*
 * Runs the life of scenes, objects and behaviours: activation, starts, update passes, routines,
 * delayed calls and destruction. Activation wakes behaviours and files them in the update list and
 * the start queue; RunStarts then makes them ready for the passes. User callbacks may add, stop or
 * destroy things at nearly any point, so the loops work on snapshots, swapped-out lists or fixed
 * counts. Routines live in reusable slots, and wait entries carry a ticket that goes stale once
 * the routine moves on. Queued destruction marks objects at once, but calls OnDestroy and frees
 * them in RunDestruction.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
// Frame deltas are floats; a wait of 0.1 s must end after five frames of 0.02 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// Built on the first call and destroyed at program exit.
World& World::Get() {
    static World w;
    return w;
}

// Routine frames go first, while the objects they may refer to still exist. A running routine is
// skipped, since destroying a coroutine that is not suspended is undefined. No OnDestroy calls are
// made from here.
World::~World() {
    for (auto& e : routines_) {
        if (e.handle && !e.running) e.handle.destroy();
        e.handle = nullptr;
        e.dead = true;
    }
    routines_.clear();
    pendingObjects.clear();
    while (!scenes.empty()) {
        // The scene leaves the vector before it is destroyed, so code reached from its destructor
        // does not find it half gone in the list.
        std::unique_ptr<Scene> last = std::move(scenes.back());
        scenes.pop_back();
        last.reset();
    }
    activeScene = nullptr;
    dontDestroyScene = nullptr;
}

// The component may be null, as for a routine without an owner; the place then reads "<engine>".
void World::LogCallbackError(const Component* c, const char* what, const char* message) {
    std::string where = c ? c->DebugPath() : std::string("<engine>");
    where += " (";
    where += what;
    where += ")";
    Log::Exception(message, where);
}

// ---- scenes ----

Scene* World::NewScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->handle_ = nextSceneHandle++;
    s->loaded_ = true;
    // Taken before the move below empties s; the scene itself stays at the same address.
    Scene* raw = s.get();
    // The keep-alive scene stays last so that scene order follows load order.
    auto pos = scenes.end();
    if (dontDestroyScene)
        pos = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == dontDestroyScene; });
    scenes.insert(pos, std::move(s));
    return raw;
}

// Made on first request and put at the back, where NewScene keeps it by inserting in front of it.
Scene* World::DontDestroyScene() {
    if (!dontDestroyScene) {
        auto s = std::make_unique<Scene>();
        s->name_ = "DontDestroyOnLoad";
        s->handle_ = nextSceneHandle++;
        s->loaded_ = true;
        s->dontDestroyOnLoad_ = true;
        dontDestroyScene = s.get();
        scenes.push_back(std::move(s));
    }
    return dontDestroyScene;
}

// Destroys the scene's objects while the scene is still listed, then drops it and chooses a new
// active scene if it was the active one. A scene that is not in the list is ignored.
void World::RemoveScene(Scene* scene) {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it == scenes.end()) return;
    Transform::TouchTree();
    scene->loaded_ = false;
    // Roots go in order; objects made by OnDestroy calls go in the next round.
    while (!scene->roots_.empty()) {
        // With the roots moved out, objects created by OnDestroy land in an empty list and do not
        // disturb this loop. The round's objects are freed when this vector goes out of scope.
        std::vector<std::unique_ptr<GameObject>> roots = std::move(scene->roots_);
        scene->roots_.clear();
        for (auto& root : roots) DestroyObjectTree(root.get());
    }
    if (activeScene == scene) activeScene = nullptr;
    if (dontDestroyScene == scene) dontDestroyScene = nullptr;
    // Keeps the scene alive until the function returns. Its entry is now null, which is why the
    // search below also matches empty pointers.
    std::unique_ptr<Scene> keep = std::move(*it);
    scenes.erase(std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return !p || p.get() == scene; }));
    // Takes the first scene left in load order; the keep-alive scene is never chosen, so the
    // result may be null.
    if (!activeScene)
        for (auto& s : scenes)
            if (s.get() != dontDestroyScene) {
                activeScene = s.get();
                break;
            }
}

// ---- lifecycle ----

void World::RefreshActive(GameObject* go) {
    // Brings the cached activeInHierarchy_ in line with the object's own switch and its
    // surroundings, and acts only on a change. A child needs an active parent; a root needs a
    // scene and must not be waiting for destruction. While buildDepth is above zero nothing is
    // activated.
    Transform::TouchTree();
    if (buildDepth > 0) return;
    bool should;
    if (go->parent_)
        should = go->activeSelf_ && go->parent_->activeInHierarchy_;
    else
        should = go->activeSelf_ && go->scene_ != nullptr && !go->IsPendingDestroy();
    if (should && !go->activeInHierarchy_)
        Activate(go);
    else if (!should && go->activeInHierarchy_)
        Deactivate(go);
}

// Wakes and enables the object's own behaviours first, then goes down into its children, so a
// parent's Awake and OnEnable come before its children's.
void World::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    // A snapshot of Refs, because Awake and OnEnable can add or remove components while the loop
    // runs; a removed one then reads as null.
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        if (!b || b->IsPendingDestroy()) continue;
        if (!b->awoken_) {
            // Set before the call, so that activating the object again from inside Awake does not
            // run Awake twice.
            b->awoken_ = true;
            Guard(b, "Awake", [&] { b->Awake(); });
        }
        // Checked again after Awake, which may have destroyed or disabled the behaviour, enabled
        // it already or switched the object off. ref has to come first, since b may be dangling by
        // then.
        if (ref && b->enabled_ && !b->live_ && go->activeInHierarchy_) EnableBehaviour(b);
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : go->children_) kids.emplace_back(ch.get());
    for (auto& k : kids) {
        GameObject* ch = k.get();
        if (ch && go->activeInHierarchy_ && ch->activeSelf_ && !ch->activeInHierarchy_) Activate(ch);
    }
}

// The flag drops before the callbacks, so OnDisable already sees an inactive object. Children go
// after the object's own behaviours, and those already inactive are skipped.
void World::Deactivate(GameObject* go) {
    go->activeInHierarchy_ = false;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (auto* b = dynamic_cast<Behaviour*>(ref.get()); b && b->live_) DisableBehaviour(b);
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : go->children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (GameObject* ch = k.get(); ch && ch->activeInHierarchy_) Deactivate(ch);
}

// updateList and updateCalls_ run in parallel under one index. The first holds the live
// behaviours, the second only those that may be called now, so a pass needs just a null test. A
// behaviour that has not started gets a null call entry until RunStarts turns it on.
void World::EnableBehaviour(Behaviour* b) {
    b->live_ = true;
    b->updateSlot_ = static_cast<int>(updateList.size());
    updateList.push_back(b);
    updateCalls_.resize(updateList.size());
    updateCalls_.back() = b->started_ && !b->IsPendingDestroy() ? b : nullptr;
    if (!b->started_) startQueue.emplace_back(b);
    Guard(b, "OnEnable", [&] { b->OnEnable(); });
}

// The entry is emptied, not erased, because a pass may be walking the list by index and other
// behaviours remember their slots. CompactUpdateList closes the gap later.
void World::LeaveUpdateList(Behaviour* b) {
    const int slot = b->updateSlot_;
    if (slot >= 0 && slot < static_cast<int>(updateList.size()) && updateList[slot] == b) {
        updateList[slot] = nullptr;
        if (static_cast<size_t>(slot) < updateCalls_.size()) updateCalls_[slot] = nullptr;
        needsCompact_ = true;
    }
}

// Routines are stopped before OnDisable runs, so one started inside OnDisable is not stopped by
// this call.
void World::DisableBehaviour(Behaviour* b) {
    b->live_ = false;
    LeaveUpdateList(b);
    b->updateSlot_ = -1;
    StopRoutinesOf(b);
    Guard(b, "OnDisable", [&] { b->OnDisable(); });
}

// Turns the calls on or off without giving up the slot. Asking for on has no effect before Start
// or once destruction is pending.
void World::SetUpdateReady(Behaviour* b, bool on) {
    const int slot = b->updateSlot_;
    if (slot >= 0 && slot < static_cast<int>(updateList.size()) && updateList[slot] == b)
        updateCalls_[slot] = on && b->started_ && !b->IsPendingDestroy() ? b : nullptr;
}

// Ends the update calls at once, although the component itself stays until RunDestruction.
void World::MarkComponentPending(Component* c) {
    c->MarkPendingDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c)) SetUpdateReady(b, false);
}

// Covers a component added to an object that is already active, where Awake and OnEnable are due
// immediately. In the other cases Awake is left to Activate.
void World::OnAttached(GameObject* go, Component* c) {
    if (buildDepth > 0 || !go->activeInHierarchy_) return;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->awoken_ = true;
    Guard(b, "Awake", [&] { b->Awake(); });
    if (b->enabled_ && !b->live_ && go->activeInHierarchy_ && !b->IsPendingDestroy()) EnableBehaviour(b);
}

// ---- per-frame ----

void World::CompactUpdateList() {
    // Moves live entries down over the gaps in order: a, null, c becomes a, c, and c's slot
    // changes from 2 to 1. It must wait until no pass is running, since a pass would otherwise
    // skip the entries that moved under its index.
    if (!needsCompact_ || updateDepth_ > 0) return;
    size_t out = 0;
    updateCalls_.resize(updateList.size());
    for (size_t i = 0; i < updateList.size(); ++i)
        if (Behaviour* b = updateList[i]) {
            b->updateSlot_ = static_cast<int>(out);
            updateCalls_[out] = updateCalls_[i];
            updateList[out++] = b;
        }
    updateList.resize(out);
    updateCalls_.resize(out);
    needsCompact_ = false;
}

void World::RunStarts() {
    // Start may enable further behaviours, which queue up for another round; the loop ends when a
    // round adds none.
    while (!startQueue.empty()) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(startQueue);
        for (auto& ref : queue) {
            Behaviour* b = ref.get();
            // A behaviour disabled before its turn is dropped here. It is still unstarted, so
            // EnableBehaviour queues it again when it comes back.
            if (!b || b->started_ || !b->live_ || b->IsPendingDestroy()) continue;
            b->started_ = true;
            SetUpdateReady(b, true);
            Guard(b, "Start", [&] { b->Start(); });
        }
    }
}

// One pass over the live behaviours. A single try block covers the loop (an
// exception resumes the loop after the behaviour that raised it), which keeps
// the per-behaviour cost at a plain virtual call.
// Most behaviours override their callbacks: guessing the base's empty one
// only adds a compare per call.
#define YUVO_PLAIN_CALLS __attribute__((optimize("no-devirtualize-speculatively")))

template <class F>
YUVO_PLAIN_CALLS void World::Pass(const char* what, F call) {
    ++updateDepth_;
    // The count is fixed at the start: behaviours enabled during the pass are appended beyond n
    // and get their first call in a later pass.
    const size_t n = updateList.size();
    updateCalls_.resize(n);
    size_t i = 0;
    while (i < n) {
        try {
            // A call may grow the list and move it: each entry is read from
            // the list as it is then (one load, cheaper than a check for a
            // move after every call).
            for (; i < n; ++i)
                if (Behaviour* b = updateCalls_.data()[i]) call(b);
        } catch (const std::exception& e) {
            // The list entry is null if the behaviour disabled itself before raising; the error is
            // then logged without a component. Stepping i past it keeps the loop from calling the
            // same behaviour again.
            LogCallbackError(updateList[i], what, e.what());
            ++i;
        } catch (...) {
            LogCallbackError(updateList[i], what, "unknown exception");
            ++i;
        }
    }
    --updateDepth_;
    CompactUpdateList();
}

YUVO_PLAIN_CALLS void World::RunUpdate() {
    Pass("Update", [](Behaviour* b) YUVO_PLAIN_CALLS { b->Update(); });
}

YUVO_PLAIN_CALLS void World::RunLateUpdate() {
    Pass("LateUpdate", [](Behaviour* b) YUVO_PLAIN_CALLS { b->LateUpdate(); });
}

YUVO_PLAIN_CALLS void World::RunFixedUpdate() {
    Pass("FixedUpdate", [](Behaviour* b) YUVO_PLAIN_CALLS { b->FixedUpdate(); });
}

// ---- routines ----

bool World::TimerLater(const Timer& a, const Timer& b) {
    // The standard heap functions keep the greatest item in front, so ordering by "later" puts the
    // earliest timer there. With equal times the lower seq, the routine started first, wins.
    return a.until != b.until ? a.until > b.until : a.who.seq > b.who.seq;
}

bool World::BySeq(const Waiting& a, const Waiting& b) { return a.seq < b.seq; }

// Runs the routine at once up to its first wait, inside this call. An empty coroutine handle gives
// back an empty RoutineHandle.
RoutineHandle World::StartRoutine(Behaviour* owner, Routine::Handle h) {
    if (!h) return {};
    h.promise().owner = owner;
    int slot;
    if (!freeSlots_.empty()) {
        // A reused slot keeps its old ticket count, so entries left over from its former routine
        // cannot match the new one.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(routines_.size());
        routines_.emplace_back();
        routineInfo_.emplace_back();
    }
    RoutineSlot& e = routines_[slot];
    e.handle = h;
    e.used = true;
    e.running = false;
    e.dead = false;
    RoutineInfo& info = routineInfo_[slot];
    info.owner = owner;
    info.state = h.promise().state;
    info.seq = nextSeq_++;
    info.ownerPrev = -1;
    info.ownerNext = -1;
    if (owner) {
        // The routines of one owner form a doubly linked list through ownerPrev and ownerNext,
        // with the newest at the head. If slot 2 is the head and slot 5 is added, 5 points on to 2
        // and becomes the head.
        auto [it, fresh] = ownerHeads_.try_emplace(owner, slot);
        if (!fresh) {
            info.ownerNext = it->second;
            routineInfo_[it->second].ownerPrev = slot;
            it->second = slot;
        }
    }
    // Taken before the resume, because a routine that finishes right away is freed there and its
    // info.state is cleared.
    RoutineHandle handle(info.state);
    Resume(slot, info.seq);
    return handle;
}

// The ticket moves on with every resume and free, so a matching ticket means
// the slot is in use and still waiting where this entry filed it.
bool World::Current(const Waiting& w) const { return routines_[w.slot].ticket == w.ticket; }

// A running routine may start others (the slot vectors grow), so its slot is
// looked up again after the resume. Kept inline for the pass; anything but a
// new frame wait goes on in Settle.
[[gnu::always_inline]] inline void World::Resume(int slot, unsigned long long seq) {
    Routine::Handle h = routines_[slot].handle;
    routines_[slot].running = true;
    // Makes the entry that led here stale, along with others filed for the same wait.
    ++routines_[slot].ticket;
    h.resume();
    RoutineSlot& e = routines_[slot];
    e.running = false;
    // A routine stopped while it was running is only flagged dead, so it must go to Settle even if
    // it has set a new wait.
    if (!e.dead && !h.done() && h.promise().wait.kind == WaitSpec::Kind::NextFrame)
        frameWaits_.Add(Waiting{seq, slot, e.ticket});
    else
        Settle(slot, seq);
}

void World::Settle(int slot, unsigned long long seq) {
    RoutineSlot& e = routines_[slot];
    // Cancel could not destroy the frame while it was running; now that it is suspended or
    // finished, this can be done.
    if (e.dead) {
        e.handle.destroy();
        Free(slot);
    } else if (e.handle.done()) {
        Finish(slot);
    } else {
        Enqueue(slot, seq);
    }
}

// Files a suspended routine under its wait.
void World::Enqueue(int slot, unsigned long long seq) {
    const Routine::promise_type& pr = routines_[slot].handle.promise();
    const WaitSpec& w = pr.wait;
    // Uses the ticket as raised by the last resume, so the entry is good for this wait only.
    const Waiting who{seq, slot, routines_[slot].ticket};
    switch (w.kind) {
        case WaitSpec::Kind::NextFrame: frameWaits_.Add(who); break;
        case WaitSpec::Kind::GameTime:
            gameTimers_.push_back({w.until, who});
            std::push_heap(gameTimers_.begin(), gameTimers_.end(), TimerLater);
            break;
        case WaitSpec::Kind::RealTime:
            realTimers_.push_back({w.until, who});
            std::push_heap(realTimers_.begin(), realTimers_.end(), TimerLater);
            break;
        case WaitSpec::Kind::Condition: conditionWaits_.Add(who); break;
        case WaitSpec::Kind::EndOfFrame: endOfFrameWaits_.Add(who); break;
        case WaitSpec::Kind::FixedUpdate: fixedWaits_.Add(who); break;
        case WaitSpec::Kind::Routine: {
            // A child that is already over will send no further wake-up, so the parent goes
            // straight to the woken list and continues in the next pass.
            RoutineState* child = pr.state->child.get();
            if (!child || child->done || child->cancelled) {
                woken_.Add(who);
            } else {
                // No list holds the parent in this case: the child remembers it, and Finish or
                // Wake uses the ticket to check that it is still waiting.
                child->waiter = slot;
                child->waiterTicket = who.ticket;
            }
            break;
        }
    }
}

void World::Free(int slot) {
    RoutineInfo& info = routineInfo_[slot];
    if (info.owner) {
        // Unlinks the slot from its owner's list. Without a previous entry it was the head, so the
        // next one takes over, or the owner's map entry goes if there is none.
        if (info.ownerPrev >= 0)
            routineInfo_[info.ownerPrev].ownerNext = info.ownerNext;
        else if (info.ownerNext >= 0)
            ownerHeads_[info.owner] = info.ownerNext;
        else
            ownerHeads_.erase(info.owner);
        if (info.ownerNext >= 0) routineInfo_[info.ownerNext].ownerPrev = info.ownerPrev;
    }
    info.owner = nullptr;
    if (info.state) {
        info.state->condition = nullptr;  // captures die with the routine
        info.state->child.reset();
        info.state.reset();
    }
    RoutineSlot& e = routines_[slot];
    e.handle = nullptr;
    e.used = false;
    e.running = false;
    e.dead = false;
    // Turns entries still sitting in timers or wait lists stale before the slot is handed out
    // again.
    ++e.ticket;
    freeSlots_.push_back(slot);
}

void World::Finish(int slot) {
    // Holds the state past Free, which drops the slot's own reference; the waiter is read from it
    // afterwards.
    std::shared_ptr<RoutineState> state = routineInfo_[slot].state;
    // Logged before Free, while the slot still knows its owner.
    if (auto ex = routines_[slot].handle.promise().exception) {
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& err) {
            LogCallbackError(routineInfo_[slot].owner, "routine", err.what());
        } catch (...) {
            LogCallbackError(routineInfo_[slot].owner, "routine", "unknown exception");
        }
    }
    state->done = true;
    routines_[slot].handle.destroy();
    Free(slot);
    // A routine waiting on this one goes on in the same frame.
    const int p = state->waiter;
    if (p < 0 || p >= static_cast<int>(routines_.size())) return;
    // Only slot and ticket count for this check, so the seq is left at 0. A mismatch means the
    // parent was stopped or has moved on.
    if (!Current(Waiting{0, p, state->waiterTicket})) return;
    const Routine::promise_type& pr = routines_[p].handle.promise();
    // The parent must still be waiting on this very child. If the resumed parent finishes too, its
    // own parent follows through the same path, so a whole chain can end in one call.
    if (pr.wait.kind == WaitSpec::Kind::Routine && pr.state->child == state) Resume(p, routineInfo_[p].seq);
}

// A stopped child lets its parent go on in the next pass.
void World::Wake(const RoutineState& child) {
    // A waiter below zero means no parent. The parent is filed and not resumed here, so stopping a
    // routine does not run other routine code inside the caller.
    const int p = child.waiter;
    if (p < 0 || p >= static_cast<int>(routines_.size())) return;
    Waiting who{routineInfo_[p].seq, p, child.waiterTicket};
    if (Current(who)) woken_.Add(who);
}

// A suspended routine is destroyed on the spot. One that stops itself, directly or through code it
// calls, is only marked dead, and Settle destroys it after it next suspends or ends.
void World::Cancel(int slot) {
    std::shared_ptr<RoutineState> state = routineInfo_[slot].state;
    state->cancelled = true;
    RoutineSlot& e = routines_[slot];
    if (e.running) {
        e.dead = true;
    } else {
        e.handle.destroy();
        Free(slot);
    }
    Wake(*state);
}

void World::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    // Stopping a routine that has finished or was already stopped does nothing.
    if (!state || state->done || state->cancelled) return;
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].used && !routines_[i].dead && routineInfo_[i].state == state) {
            Cancel(static_cast<int>(i));
            return;
        }
}

void World::StopRoutinesOf(const Behaviour* owner) {
    if (!owner) return;
    auto it = ownerHeads_.find(owner);
    if (it == ownerHeads_.end()) return;
    int slot = it->second;
    while (slot >= 0) {
        // Read before Cancel, which may free the slot and unlink it.
        const int next = routineInfo_[slot].ownerNext;
        if (!routines_[slot].dead) Cancel(slot);
        slot = next;
    }
}

// A missing condition counts as met. So does one that throws: the error is logged and the routine
// goes on, instead of raising again in each later pass.
bool World::ConditionHolds(int slot) {
    const std::shared_ptr<RoutineState> state = routineInfo_[slot].state;
    try {
        return state->condition ? state->condition() : true;
    } catch (const std::exception& err) {
        LogCallbackError(routineInfo_[slot].owner, "routine wait", err.what());
    } catch (...) {
        LogCallbackError(routineInfo_[slot].owner, "routine wait", "unknown exception");
    }
    return true;
}

void World::WaitList::Sort() {
    if (!sorted) std::sort(begin(), end(), BySeq);
    sorted = true;
}

void World::RunPhaseList(WaitList& list) {
    if (list.empty()) return;
    WaitList run;
    // Waits filed by the resumed routines land in the emptied list and stay for the next call, so
    // a routine waiting for this phase in a loop runs once per call.
    std::swap(run, list);
    run.Sort();
    for (const Waiting& w : run)
        if (Current(w)) Resume(w.slot, w.seq);
    if (list.empty() && list.items.size() < run.items.size()) {  // keep the larger buffer
        run.Clear();
        std::swap(run, list);
    }
}

// Only what may be ready is looked at: the frame waits, the timers that are
// due, the conditions and the woken parents, merged into start order. Waits
// set in this frame stay for a later one.
void World::RunRoutines(WaitSpec::Kind phase) {
    if (phase == WaitSpec::Kind::EndOfFrame) return RunPhaseList(endOfFrameWaits_);
    if (phase == WaitSpec::Kind::FixedUpdate) return RunPhaseList(fixedWaits_);

    const long long frame = Time::frameCount();
    // The working lists borrow the buffers kept in pass_ and extras_, so that a pass need not
    // allocate them anew; they are handed back at the end.
    WaitList run, extras;
    std::swap(run, pass_);
    std::swap(extras, extras_);
    run.Clear();
    extras.Clear();

    auto popDue = [&](std::vector<Timer>& heap, double now) {
        // The margin absorbs rounding: a timer due at 2.0 is taken at 1.999995, since adding
        // 0.00001 gives 2.000005.
        while (!heap.empty() && now + kTimeEpsilon >= heap.front().until) {
            std::pop_heap(heap.begin(), heap.end(), TimerLater);
            extras.Add(heap.back().who);
            heap.pop_back();
        }
    };
    // Stopped routines leave their timers behind until due: drop them when
    // they outnumber the live routines.
    const size_t live = routines_.size() - freeSlots_.size();
    // With 70 timers and 30 live routines a heap is cleaned, as 70 is above both 64 and 60; with
    // 40 live routines it is left alone.
    for (std::vector<Timer>* heap : {&gameTimers_, &realTimers_})
        if (heap->size() > 64 && heap->size() > 2 * live) {
            std::erase_if(*heap, [this](const Timer& t) { return !Current(t.who); });
            // Erasing from the middle breaks the heap order that popDue relies on.
            std::make_heap(heap->begin(), heap->end(), TimerLater);
        }
    popDue(gameTimers_, Time::timeAsDouble());
    popDue(realTimers_, Time::unscaledTimeAsDouble());
    extras.Sort();  // due timers come by due time
    for (WaitList* l : {&conditionWaits_, &woken_}) {
        if (l->empty()) continue;
        l->Sort();
        // Marks where the sorted part ends. The newly added part is sorted as well, so one merge
        // restores start order over the whole list.
        const auto mid = static_cast<std::ptrdiff_t>(extras.n);
        for (const Waiting& w : *l) extras.Add(w);
        l->Clear();
        std::inplace_merge(extras.begin(), extras.begin() + mid, extras.end(), BySeq);
        extras.sorted = true;
    }

    frameWaits_.Sort();
    if (extras.empty()) {
        // With nothing to merge, the lists trade buffers and no entry is copied; frameWaits_ gets
        // the empty one for new waits.
        std::swap(run, frameWaits_);
    } else {
        // The buffer only grows, and n says how much of it is in use: three frame waits and two
        // extras give n = 5, whatever the buffer's size.
        run.items.resize(std::max(run.items.size(), frameWaits_.n + extras.n));
        run.n = frameWaits_.n + extras.n;
        std::merge(frameWaits_.begin(), frameWaits_.end(), extras.begin(), extras.end(), run.begin(), BySeq);
        frameWaits_.Clear();
    }

    for (const Waiting& who : run) {
        // A routine earlier in this pass may have stopped this one or, by finishing, resumed it.
        if (!Current(who)) continue;
        const WaitSpec& w = routines_[who.slot].handle.promise().wait;
        switch (w.kind) {
            case WaitSpec::Kind::NextFrame:
                // A routine that began its wait in frame 10 is filed again if the pass of frame 10
                // meets it, and goes on in frame 11.
                if (frame > w.setOnFrame)
                    Resume(who.slot, who.seq);
                else
                    frameWaits_.Add(who);
                break;
            case WaitSpec::Kind::GameTime:
            case WaitSpec::Kind::RealTime:
                if (frame > w.setOnFrame) {
                    Resume(who.slot, who.seq);
                } else {
                    // popDue has already removed the timer, so it must go back into its heap or
                    // the routine would never wake.
                    auto& heap = w.kind == WaitSpec::Kind::GameTime ? gameTimers_ : realTimers_;
                    heap.push_back({w.until, who});
                    std::push_heap(heap.begin(), heap.end(), TimerLater);
                }
                break;
            case WaitSpec::Kind::Condition:
                if (frame > w.setOnFrame && ConditionHolds(who.slot))
                    Resume(who.slot, who.seq);
                else if (Current(who))
                    conditionWaits_.Add(who);
                break;
            // These are parents from the woken list whose child is over, so no frame check
            // applies.
            case WaitSpec::Kind::Routine: Resume(who.slot, who.seq); break;
            default: break;
        }
    }
    run.Clear();
    extras.Clear();
    std::swap(pass_, run);
    std::swap(extras_, extras);
}

// ---- delayed calls ----

void World::RunInvokes() {
    // Entries are reached by index up to a fixed count, since a called method may add delayed
    // calls and move the vector. Calls added that way wait for the next run.
    const size_t n = invokes.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes[i].dead) continue;
        Behaviour* b = invokes[i].target.get();
        if (!b) {
            invokes[i].dead = true;
            continue;
        }
        if (Time::timeAsDouble() + kTimeEpsilon < invokes[i].time) continue;
        // Copied because the entry may move during the call below.
        std::string method = invokes[i].method;
        if (invokes[i].repeat > 0)
            invokes[i].time += invokes[i].repeat;
        else
            invokes[i].dead = true;
        const MethodInfo* m = b->GetType().FindMethod(method);
        if (!m) {
            Log::Error("Trying to Invoke method: " + b->GetType().name + "." + method + " couldn't be called.");
            continue;
        }
        Guard(b, method.c_str(), [&] { m->call(b, Value()); });
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](const InvokeEntry& e) { return e.dead; }),
                  invokes.end());
}

// ---- destruction ----

void World::QueueDestroy(Object* obj) {
    // Repeated requests stop here, so an object is queued once.
    if (!obj || obj->IsPendingDestroy() || !obj->life()->alive) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        Transform::TouchTree();
        // Read before the parent link is cut and stored on the object below, so that the detached
        // root still has its scene until it is destroyed.
        Scene* scene = go->scene();
        // Leave the parent at once so that child counts drop in this frame.
        auto& list = go->parent_ ? go->parent_->children_ : scene->roots_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == go) {
                // Ownership passes to pendingObjects. OnDisable and OnDestroy have not run yet;
                // they follow in RunDestruction.
                pendingObjects.push_back(std::move(*it));
                list.erase(it);
                break;
            }
        go->parent_ = nullptr;
        go->scene_ = scene;
        MarkTreePending(go);
        return;
    }
    auto* c = static_cast<Component*>(obj);
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("[Destroy] a transform cannot be destroyed; destroy its object instead");
        return;
    }
    MarkComponentPending(c);
    pendingComponents.push_back(c);
}

// A delay of zero or less queues the object now. Otherwise only a Ref is kept, so an object
// destroyed earlier by other means simply drops out of the list.
void World::QueueDestroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        QueueDestroy(obj);
        return;
    }
    timedDestroys.push_back({Ref<Object>(obj), Time::timeAsDouble() + delay});
}

// Marks the descendants as well, which ends update calls in the whole tree from this moment.
void World::MarkTreePending(GameObject* go) {
    go->MarkPendingDestroy();
    for (auto& c : go->components_) MarkComponentPending(c.get());
    for (auto& ch : go->children_) MarkTreePending(ch.get());
}

namespace {
// Lists a parent before its children, which sets the order of the OnDestroy calls.
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) CollectTree(go->transform()->GetChild(i)->gameObject(), out);
}
}  // namespace

// Runs the callbacks and marks the tree dead but frees nothing; the caller owns the root. The
// steps go over the whole tree one after another, so during OnDestroy no object of this tree has
// been marked dead by this call yet.
void World::DestroyObjectTree(GameObject* go) {
    Transform::TouchTree();
    if (go->activeInHierarchy_) Deactivate(go);
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree)
        for (auto& c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) {
                // Cleared first, so OnDestroy runs once. Behaviours that never had Awake get no
                // OnDestroy.
                b->awoken_ = false;
                Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
            }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            // Catches routines started during OnDestroy. Components that are not behaviours give
            // null here, which StopRoutinesOf ignores.
            StopRoutinesOf(dynamic_cast<Behaviour*>(c.get()));
            c->MarkDead();
        }
        g->MarkDead();
    }
}

// Destroys and frees within the call, without waiting for RunDestruction.
void World::DestroyNow(Object* obj) {
    if (!obj || !obj->life()->alive) return;
    Transform::TouchTree();
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        std::unique_ptr<GameObject> owned;
        auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == go) {
                    owned = std::move(*it);
                    list.erase(it);
                    return true;
                }
            return false;
        };
        // Looks in the parent's children, then the scene's roots, and last among the objects
        // already queued, which have left both.
        if (!(go->parent_ && take(go->parent_->children_)) && !(go->scene_ && take(go->scene_->roots_)))
            take(pendingObjects);
        if (!owned) return;
        go->parent_ = nullptr;
        DestroyObjectTree(go);
        return;  // owned frees the tree
    }
    auto* c = static_cast<Component*>(obj);
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("[Destroy] a transform cannot be destroyed; destroy its object instead");
        return;
    }
    GameObject* go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->live_) DisableBehaviour(b);
        if (b->awoken_) {
            b->awoken_ = false;
            Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        // DisableBehaviour has stopped the earlier routines; this one gets those started in
        // OnDisable or OnDestroy.
        StopRoutinesOf(b);
    }
    // The queue holds raw pointers, so the component must leave it before it is freed.
    pendingComponents.erase(std::remove(pendingComponents.begin(), pendingComponents.end(), c), pendingComponents.end());
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> owned = std::move(*it);
            comps.erase(it);
            owned->MarkDead();
            break;
        }
}

// Due timed requests join the queue first, so they are carried out in this same call. The rounds
// stop at 64, which keeps callbacks that go on queueing objects from blocking the frame; what is
// left waits for the next call.
void World::RunDestruction() {
    for (auto& t : timedDestroys)
        if (Object* o = t.target.get(); o && Time::timeAsDouble() + kTimeEpsilon >= t.time) {
            QueueDestroy(o);
            // An emptied Ref marks the entry as handled; the cleanup below removes it together
            // with those whose target is gone.
            t.target.reset();
        }
    timedDestroys.erase(std::remove_if(timedDestroys.begin(), timedDestroys.end(),
                                       [](const TimedDestroy& t) { return !t.target; }),
                        timedDestroys.end());
    // OnDestroy may destroy more; repeat until nothing is left.
    for (int guard = 0; guard < 64 && (!pendingObjects.empty() || !pendingComponents.empty()); ++guard) {
        std::vector<Component*> comps;
        // Swapped out so that requests made by OnDestroy collect in the member list for the next
        // round.
        comps.swap(pendingComponents);
        for (Component* c : comps)
            if (c->life()->alive) DestroyNow(c);
        std::vector<std::unique_ptr<GameObject>> objs;
        objs.swap(pendingObjects);
        for (auto& go : objs) DestroyObjectTree(go.get());
        // Frees the round's objects only after the callbacks of all its trees have run.
        objs.clear();
    }
}

// Routines go first, so none of them continues while the scenes are torn down. The scenes follow
// with their usual OnDisable and OnDestroy calls.
void World::Reset() {
    for (auto& e : routines_) {
        if (e.used && e.handle && !e.running) e.handle.destroy();
        e.handle = nullptr;
    }
    routines_.clear();
    routineInfo_.clear();
    freeSlots_.clear();
    ownerHeads_.clear();
    for (WaitList* l : {&frameWaits_, &conditionWaits_, &woken_, &endOfFrameWaits_, &fixedWaits_}) l->Clear();
    gameTimers_.clear();
    realTimers_.clear();
    while (!scenes.empty()) RemoveScene(scenes.front().get());
    // Queued objects are no longer in a scene, so they need their OnDestroy calls here.
    for (auto& go : pendingObjects) DestroyObjectTree(go.get());
    pendingObjects.clear();
    pendingComponents.clear();
    timedDestroys.clear();
    invokes.clear();
    // The remaining lists are emptied only after the scenes are gone, because callbacks during
    // teardown may still have added to them.
    updateList.clear();
    updateCalls_.clear();
    startQueue.clear();
    activeScene = nullptr;
    dontDestroyScene = nullptr;
    buildDepth = 0;
    updateDepth_ = 0;
    needsCompact_ = false;
    Time::deltaTime_ = 0;
    Time::unscaledDeltaTime_ = 0;
    Time::timeScale_ = 1;
    Time::time_ = 0;
    Time::unscaledTime_ = 0;
    Time::levelLoadTime_ = 0;
    Time::frameCount_ = 0;
    // Back to the default step of 50 fixed updates per second of game time.
    Time::fixedDeltaTime_ = 0.02f;
}

}  // namespace engine
