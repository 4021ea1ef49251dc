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

World& World::Get() {
    static World w;
    return w;
}

World::~World() {
    for (auto& e : routines_) {
        if (e.handle && !e.running) e.handle.destroy();
        e.handle = nullptr;
        e.dead = true;
    }
    routines_.clear();
    pendingObjects.clear();
    while (!scenes.empty()) {
        std::unique_ptr<Scene> last = std::move(scenes.back());
        scenes.pop_back();
        last.reset();
    }
    activeScene = nullptr;
    dontDestroyScene = nullptr;
}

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
    Scene* raw = s.get();
    // The keep-alive scene stays last so that scene order follows load order.
    auto pos = scenes.end();
    if (dontDestroyScene)
        pos = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == dontDestroyScene; });
    scenes.insert(pos, std::move(s));
    return raw;
}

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

void World::RemoveScene(Scene* scene) {
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (it == scenes.end()) return;
    scene->loaded_ = false;
    // Roots go in order; objects made by OnDestroy calls go in the next round.
    while (!scene->roots_.empty()) {
        std::vector<std::unique_ptr<GameObject>> roots = std::move(scene->roots_);
        scene->roots_.clear();
        for (auto& root : roots) DestroyObjectTree(root.get());
    }
    if (activeScene == scene) activeScene = nullptr;
    if (dontDestroyScene == scene) dontDestroyScene = nullptr;
    std::unique_ptr<Scene> keep = std::move(*it);
    scenes.erase(std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return !p || p.get() == scene; }));
    if (!activeScene)
        for (auto& s : scenes)
            if (s.get() != dontDestroyScene) {
                activeScene = s.get();
                break;
            }
}

// ---- lifecycle ----

void World::RefreshActive(GameObject* go) {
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

void World::Activate(GameObject* go) {
    go->activeInHierarchy_ = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        if (!b || b->IsPendingDestroy()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            Guard(b, "Awake", [&] { b->Awake(); });
        }
        if (ref && b->enabled_ && !b->live_ && go->activeInHierarchy_) EnableBehaviour(b);
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : go->children_) kids.emplace_back(ch.get());
    for (auto& k : kids) {
        GameObject* ch = k.get();
        if (ch && go->activeInHierarchy_ && ch->activeSelf_ && !ch->activeInHierarchy_) Activate(ch);
    }
}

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

void World::EnableBehaviour(Behaviour* b) {
    b->live_ = true;
    b->updateSlot_ = static_cast<int>(updateList.size());
    updateList.push_back(b);
    if (!b->started_) startQueue.emplace_back(b);
    Guard(b, "OnEnable", [&] { b->OnEnable(); });
}

void World::DisableBehaviour(Behaviour* b) {
    b->live_ = false;
    if (b->updateSlot_ >= 0 && b->updateSlot_ < static_cast<int>(updateList.size()) &&
        updateList[b->updateSlot_] == b)
        updateList[b->updateSlot_] = nullptr;
    b->updateSlot_ = -1;
    needsCompact_ = true;
    StopRoutinesOf(b);
    Guard(b, "OnDisable", [&] { b->OnDisable(); });
}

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
    if (!needsCompact_ || updateDepth_ > 0) return;
    size_t out = 0;
    for (size_t i = 0; i < updateList.size(); ++i)
        if (Behaviour* b = updateList[i]) {
            b->updateSlot_ = static_cast<int>(out);
            updateList[out++] = b;
        }
    updateList.resize(out);
    needsCompact_ = false;
}

void World::RunStarts() {
    while (!startQueue.empty()) {
        std::vector<Ref<Behaviour>> queue;
        queue.swap(startQueue);
        for (auto& ref : queue) {
            Behaviour* b = ref.get();
            if (!b || b->started_ || !b->live_ || b->IsPendingDestroy()) continue;
            b->started_ = true;
            Guard(b, "Start", [&] { b->Start(); });
        }
    }
}

// One pass over the live behaviours. A single try block covers the loop (an
// exception resumes the loop after the behaviour that raised it), which keeps
// the per-behaviour cost at a plain virtual call.
template <class F>
void World::Pass(const char* what, F call) {
    ++updateDepth_;
    const size_t n = updateList.size();
    size_t i = 0;
    while (i < n) {
        try {
            for (; i < n; ++i) {
                Behaviour* b = updateList[i];
                if (b && b->started_ && !b->IsPendingDestroy()) call(b);
            }
        } catch (const std::exception& e) {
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

void World::RunUpdate() {
    Pass("Update", [](Behaviour* b) { b->Update(); });
}

void World::RunLateUpdate() {
    Pass("LateUpdate", [](Behaviour* b) { b->LateUpdate(); });
}

void World::RunFixedUpdate() {
    Pass("FixedUpdate", [](Behaviour* b) { b->FixedUpdate(); });
}

// ---- routines ----

RoutineHandle World::StartRoutine(Behaviour* owner, Routine::Handle h) {
    if (!h) return {};
    h.promise().owner = owner;
    RoutineEntry e;
    e.handle = h;
    e.owner = owner;
    e.state = h.promise().state;
    RoutineHandle handle(e.state);
    routines_.push_back(std::move(e));
    Resume(routines_.size() - 1);
    return handle;
}

// Entries live by value in one vector for a cache-friendly pass; a running
// routine may start others (the vector grows), so entries are found again by
// index after every resume.
void World::Resume(size_t i) {
    Routine::Handle h = routines_[i].handle;
    routines_[i].running = true;
    h.resume();
    RoutineEntry& e = routines_[i];
    e.running = false;
    if (e.dead) {
        if (e.handle) e.handle.destroy();
        e.handle = nullptr;
        return;
    }
    if (e.handle.done()) Finish(i);
}

void World::Finish(size_t i) {
    {
        RoutineEntry& e = routines_[i];
        if (auto ex = e.handle.promise().exception) {
            try {
                std::rethrow_exception(ex);
            } catch (const std::exception& err) {
                LogCallbackError(e.owner, "routine", err.what());
            } catch (...) {
                LogCallbackError(e.owner, "routine", "unknown exception");
            }
        }
        e.state->done = true;
        e.handle.destroy();
        e.handle = nullptr;
        e.dead = true;
        ++deadRoutines_;
    }
    // A routine waiting on this one goes on in the same frame.
    const RoutineState* done = routines_[i].state.get();
    for (size_t j = 0; j < routines_.size(); ++j) {
        RoutineEntry& p = routines_[j];
        if (p.dead || p.running || !p.handle) continue;
        const WaitSpec& w = p.handle.promise().wait;
        if (w.kind == WaitSpec::Kind::Routine && w.child.get() == done) Resume(j);
    }
}

void World::Cancel(RoutineEntry& e) {
    e.state->cancelled = true;
    e.dead = true;
    ++deadRoutines_;
    if (!e.running) {
        e.handle.destroy();
        e.handle = nullptr;
    }
}

void World::StopRoutine(const std::shared_ptr<RoutineState>& state) {
    if (!state) return;
    for (auto& e : routines_)
        if (!e.dead && e.state == state) Cancel(e);
}

void World::StopRoutinesOf(const Behaviour* owner) {
    if (!owner) return;
    for (auto& e : routines_)
        if (!e.dead && e.owner == owner) Cancel(e);
}

bool World::Ready(const RoutineEntry& e, WaitSpec::Kind phase) const {
    const WaitSpec& w = e.handle.promise().wait;
    if (phase == WaitSpec::Kind::EndOfFrame || phase == WaitSpec::Kind::FixedUpdate) return w.kind == phase;
    if (w.kind == WaitSpec::Kind::NextFrame) return Time::frameCount() > w.setOnFrame;
    switch (w.kind) {
        case WaitSpec::Kind::EndOfFrame:
        case WaitSpec::Kind::FixedUpdate: return false;
        case WaitSpec::Kind::Routine: return !w.child || w.child->done || w.child->cancelled;
        default: break;
    }
    if (Time::frameCount() <= w.setOnFrame) return false;
    switch (w.kind) {
        case WaitSpec::Kind::GameTime: return Time::timeAsDouble() + kTimeEpsilon >= w.until;
        case WaitSpec::Kind::RealTime: return Time::unscaledTimeAsDouble() + kTimeEpsilon >= w.until;
        case WaitSpec::Kind::Condition: {
            bool ok = false;
            try {
                ok = w.condition ? w.condition() : true;
            } catch (const std::exception& err) {
                const_cast<World*>(this)->LogCallbackError(e.owner, "routine wait", err.what());
                ok = true;
            }
            return ok;
        }
        default: return false;
    }
}

void World::RunRoutines(WaitSpec::Kind phase) {
    if (phase == WaitSpec::Kind::EndOfFrame) {
        if (!endOfFrameWaiters) return;
        endOfFrameWaiters = false;
    } else if (phase == WaitSpec::Kind::FixedUpdate) {
        if (!fixedStepWaiters) return;
        fixedStepWaiters = false;
    }
    ++routineDepth_;
    const size_t n = routines_.size();
    const long long frame = Time::frameCount();
    const bool normal = phase == WaitSpec::Kind::NextFrame;
    for (size_t i = 0; i < n; ++i) {
        const RoutineEntry& e = routines_[i];
        if (e.dead || e.running || !e.handle) continue;
        const WaitSpec& w = e.handle.promise().wait;
        if (normal && w.kind == WaitSpec::Kind::NextFrame ? frame > w.setOnFrame : Ready(e, phase)) Resume(i);
    }
    --routineDepth_;
    if (routineDepth_ == 0 && deadRoutines_ > 0) {
        std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.running; });
        deadRoutines_ = 0;
        for (const RoutineEntry& e : routines_) deadRoutines_ += e.dead ? 1 : 0;
    }
}

// ---- delayed calls ----

void World::RunInvokes() {
    const size_t n = invokes.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes[i].dead) continue;
        Behaviour* b = invokes[i].target.get();
        if (!b) {
            invokes[i].dead = true;
            continue;
        }
        if (Time::timeAsDouble() + kTimeEpsilon < invokes[i].time) continue;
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
    if (!obj || obj->IsPendingDestroy() || !obj->life()->alive) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        Scene* scene = go->scene();
        // Leave the parent at once so that child counts drop in this frame.
        auto& list = go->parent_ ? go->parent_->children_ : scene->roots_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == go) {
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
    c->MarkPendingDestroy();
    pendingComponents.push_back(c);
}

void World::QueueDestroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay <= 0) {
        QueueDestroy(obj);
        return;
    }
    timedDestroys.push_back({Ref<Object>(obj), Time::timeAsDouble() + delay});
}

void World::MarkTreePending(GameObject* go) {
    go->MarkPendingDestroy();
    for (auto& c : go->components_) c->MarkPendingDestroy();
    for (auto& ch : go->children_) MarkTreePending(ch.get());
}

namespace {
void CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->transform()->childCount(); ++i) CollectTree(go->transform()->GetChild(i)->gameObject(), out);
}
}  // namespace

void World::DestroyObjectTree(GameObject* go) {
    if (go->activeInHierarchy_) Deactivate(go);
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree)
        for (auto& c : g->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) {
                b->awoken_ = false;
                Guard(b, "OnDestroy", [b] { b->OnDestroy(); });
            }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            StopRoutinesOf(dynamic_cast<Behaviour*>(c.get()));
            c->MarkDead();
        }
        g->MarkDead();
    }
}

void World::DestroyNow(Object* obj) {
    if (!obj || !obj->life()->alive) return;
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
        StopRoutinesOf(b);
    }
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

void World::RunDestruction() {
    for (auto& t : timedDestroys)
        if (Object* o = t.target.get(); o && Time::timeAsDouble() + kTimeEpsilon >= t.time) {
            QueueDestroy(o);
            t.target.reset();
        }
    timedDestroys.erase(std::remove_if(timedDestroys.begin(), timedDestroys.end(),
                                       [](const TimedDestroy& t) { return !t.target; }),
                        timedDestroys.end());
    // OnDestroy may destroy more; repeat until nothing is left.
    for (int guard = 0; guard < 64 && (!pendingObjects.empty() || !pendingComponents.empty()); ++guard) {
        std::vector<Component*> comps;
        comps.swap(pendingComponents);
        for (Component* c : comps)
            if (c->life()->alive) DestroyNow(c);
        std::vector<std::unique_ptr<GameObject>> objs;
        objs.swap(pendingObjects);
        for (auto& go : objs) DestroyObjectTree(go.get());
        objs.clear();
    }
}

void World::Reset() {
    for (auto& e : routines_) {
        if (e.handle && !e.running) e.handle.destroy();
        e.handle = nullptr;
        e.dead = true;
    }
    routines_.clear();
    deadRoutines_ = 0;
    while (!scenes.empty()) RemoveScene(scenes.front().get());
    for (auto& go : pendingObjects) DestroyObjectTree(go.get());
    pendingObjects.clear();
    pendingComponents.clear();
    timedDestroys.clear();
    invokes.clear();
    updateList.clear();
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
    Time::fixedDeltaTime_ = 0.02f;
}

}  // namespace engine
