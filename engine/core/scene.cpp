/*
 * Loads, activates, unloads and looks up scenes held in the World's list. A load has two halves:
 * Build makes the objects in a scene outside that list, and Activate puts the scene into the list,
 * wakes its objects and tells the listeners. LoadScene runs both at once, while the async calls
 * queue operations that Tick advances one at a time, in order. The World's don't-destroy scene
 * stays out of name lookup, counting and single-mode unloading.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

namespace {

std::string g_sceneFolder;

// A scene that is built but not yet in the World's list; dropping it destroys its objects.
struct PendingScene {
    std::unique_ptr<Scene> scene;
    LoadContext ctx;
};

// The stage says what the next Tick does for a load: 0 reads the file into data, 1 builds pending
// from it, 2 activates pending. An unload uses only the name and finishes in one Tick.
struct SceneOp {
    enum class Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;
    int stage = 0;
    Json data;
    std::unique_ptr<PendingScene> pending;
};

struct Listeners {
    int next = 1;
    std::vector<std::pair<int, std::function<void(Scene*, LoadSceneMode)>>> loaded;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> unloaded;
};
Listeners& SceneListeners() {
    static Listeners l;
    return l;
}

// Calls go through a copy, so a listener may add or remove listeners while running. One added
// during the round waits for the next event, and one removed during it is still called this time.
// A listener that throws a std::exception is logged and the others still run.
void NotifyLoaded(Scene* s, LoadSceneMode mode) {
    auto copy = SceneListeners().loaded;
    for (auto& [id, fn] : copy) {
        try {
            fn(s, mode);
        } catch (const std::exception& e) {
            Log::Error(std::string("[SceneManager] scene-loaded listener failed: ") + e.what());
        }
    }
}

void NotifyUnloaded(const std::string& name) {
    auto copy = SceneListeners().unloaded;
    for (auto& [id, fn] : copy) {
        try {
            fn(name);
        } catch (const std::exception& e) {
            Log::Error(std::string("[SceneManager] scene-unloaded listener failed: ") + e.what());
        }
    }
}

std::deque<SceneOp>& Ops() {
    static std::deque<SceneOp> ops;
    return ops;
}

std::string ScenePath(const std::string& name) {
    return (std::filesystem::path(SceneManager::SceneFolder()) / (name + ".scene.json")).string();
}

}  // namespace

// Gathers the code that reaches into Scene's own fields, so that the free functions and
// SceneManager need not.
struct SceneAccess {
// Builds the scene's objects dormant, outside the list of loaded scenes.
static std::unique_ptr<PendingScene> Build(const std::string& name, const Json& data) {
    World& w = World::Get();
    auto p = std::make_unique<PendingScene>();
    p->scene = std::make_unique<Scene>();
    // The name inside the file wins over the requested one, and later lookups by name use it.
    p->scene->name_ = data.value("name", name);
    p->scene->handle_ = w.nextSceneHandle++;
    p->ctx.source = "scene " + name;
    ++w.buildDepth;
    try {
        if (!data.is_object()) throw SceneFormatError("a scene file must hold a JSON object");
        if (auto objs = data.find("objects"); objs != data.end()) {
            if (!objs->is_array()) throw SceneFormatError("'objects' must be a list");
            for (const Json& o : *objs) SceneLoader::BuildObject(o, nullptr, p->scene.get(), p->ctx);
        }
        // References are resolved only after the whole list is built, so an object can refer to
        // one that comes later in the file.
        for (auto& r : p->scene->roots_) p->ctx.roots.push_back(r.get());
        p->ctx.ResolveAll();
    } catch (...) {
        --w.buildDepth;
        // Destroys the objects built so far while their scene still exists, then passes the error
        // on to the caller, which logs it.
        p->scene->roots_.clear();
        throw;
    }
    --w.buildDepth;
    return p;
}

// Order matters: in Single mode the old scenes go first, then the new one is listed and made
// active, then its objects wake, and listeners hear of it last, when it is ready for use.
static Scene* Activate(std::unique_ptr<PendingScene> p, LoadSceneMode mode) {
    World& w = World::Get();
    if (mode == LoadSceneMode::Single) {
        // Gathered first, because removing scenes while walking the World's list would upset the
        // iteration.
        std::vector<Scene*> old;
        for (auto& s : w.scenes)
            if (s.get() != w.dontDestroyScene) old.push_back(s.get());
        for (Scene* s : old) {
            // Copied because the scene may be gone once it is removed, while listeners still need
            // its name.
            std::string name = s->name();
            w.RemoveScene(s);
            NotifyUnloaded(name);
        }
    }
    Scene* raw = p->scene.get();
    raw->loaded_ = true;
    // New scenes go in just before the don't-destroy scene: with A and that scene listed, adding B
    // gives A, B, then the don't-destroy scene.
    auto pos = w.scenes.end();
    if (w.dontDestroyScene)
        pos = std::find_if(w.scenes.begin(), w.scenes.end(), [&](auto& s) { return s.get() == w.dontDestroyScene; });
    w.scenes.insert(pos, std::move(p->scene));
    // An additive load takes over as active scene only when there is none.
    if (mode == LoadSceneMode::Single || !w.activeScene) w.activeScene = raw;
    if (mode == LoadSceneMode::Single) Time::levelLoadTime_ = Time::time_;
    // Waking one root can run code that destroys or adds others, so the loop walks a separate list
    // of references and tests each before use.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : raw->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (r) w.RefreshActive(r.get());
    NotifyLoaded(raw, mode);
    return raw;
}

// Moves ownership of a root object between scenes. The two lists are distinct after the early
// return, so the push_back cannot invalidate the iterator used by the erase. An object that is not
// among the roots is left alone.
static void MoveRoot(GameObject* go, Scene* scene) {
    Scene* from = go->scene();
    if (from == scene) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == go) {
            scene->roots_.push_back(std::move(*it));
            roots.erase(it);
            go->scene_ = scene;
            return;
        }
}
};

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    std::unique_ptr<PendingScene> p;
    try {
        // Reading and building finish before anything is unloaded, so a broken file returns null
        // and leaves the current scenes as they were.
        p = SceneAccess::Build(name, SceneLoader::ReadJsonFile(ScenePath(name)));
    } catch (const std::exception& e) {
        Log::Error("[SceneManager] cannot load scene '" + name + "': " + e.what());
        return nullptr;
    }
    return SceneAccess::Activate(std::move(p), mode);
}

// Only queues the work; reading starts in a later Tick, and errors show up in the returned
// operation rather than here.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneOp op;
    op.kind = SceneOp::Kind::Load;
    op.name = name;
    op.mode = mode;
    op.op = std::make_shared<AsyncOperation>();
    auto result = op.op;
    Ops().push_back(std::move(op));
    return result;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    SceneOp op;
    op.kind = SceneOp::Kind::Unload;
    op.name = name;
    op.op = std::make_shared<AsyncOperation>();
    auto result = op.op;
    Ops().push_back(std::move(op));
    return result;
}

bool SceneManager::UnloadScene(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) return false;
    // Copied before the removal, since the argument itself may refer to the scene's own name.
    std::string n = s->name();
    World::Get().RemoveScene(s);
    NotifyUnloaded(n);
    return true;
}

// Works on the front operation only, so a load held back from activation also holds up those
// queued behind it. An unhindered load takes two Ticks: the first reads the file and sets progress
// to 0.3, the second builds and activates.
void SceneManager::Tick() {
    auto& ops = Ops();
    if (ops.empty()) return;
    // A deque keeps this reference valid when a listener queues more operations at the back during
    // activation.
    SceneOp& op = ops.front();
    auto finish = [&](bool failed) {
        // Keeps the operation alive past pop_front, which destroys the queue entry. The entry goes
        // before the callback runs, so the callback sees a queue without it. After finish, op must
        // not be used again.
        auto a = op.op;
        a->progress_ = 1.0f;
        a->done_ = true;
        a->failed_ = failed;
        ops.pop_front();
        if (a->completed) a->completed();
    };
    if (op.kind == SceneOp::Kind::Unload) {
        bool ok = SceneManager::UnloadScene(op.name);
        if (!ok) Log::Error("[SceneManager] cannot unload scene '" + op.name + "': not loaded");
        finish(!ok);
        return;
    }
    try {
        switch (op.stage) {
            case 0:
                op.data = SceneLoader::ReadJsonFile(ScenePath(op.name));
                op.op->progress_ = 0.3f;
                op.stage = 1;
                return;
            case 1:
                op.pending = SceneAccess::Build(op.name, op.data);
                // The parsed file is no longer needed, and the scene may be held at the next stage
                // for a long time.
                op.data = Json();
                op.op->progress_ = 0.9f;
                op.stage = 2;
                [[fallthrough]];
            case 2:
                if (!op.op->allowSceneActivation) return;  // held at 0.9
                SceneAccess::Activate(std::move(op.pending), op.mode);
                finish(false);
                return;
        }
    } catch (const std::exception& e) {
        Log::Error("[SceneManager] cannot load scene '" + op.name + "': " + e.what());
        // A failed load is also marked done, so waiting code does not hang, and the queue moves
        // on.
        finish(true);
    }
}

Scene* SceneManager::GetActiveScene() { return World::Get().activeScene; }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || !scene->isLoaded()) return false;
    World::Get().activeScene = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().scenes)
        if (s->name() == name && s.get() != World::Get().dontDestroyScene) return s.get();
    return nullptr;
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : World::Get().scenes)
        if (s.get() != World::Get().dontDestroyScene) ++n;
    return n;
}

Scene* SceneManager::GetSceneAt(int index) {
    int n = 0;
    for (auto& s : World::Get().scenes) {
        if (s.get() == World::Get().dontDestroyScene) continue;
        // Counts like sceneCount, skipping the don't-destroy scene: with A, that scene and B
        // listed, index 1 gives B. A negative or too large index gives null.
        if (n++ == index) return s.get();
    }
    return nullptr;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    World& w = World::Get();
    Scene* s = w.NewScene(name);
    if (!w.activeScene) w.activeScene = s;
    return s;
}

void SceneManager::MoveGameObjectToScene(GameObject* go, Scene* scene) {
    // A child is held by its parent and not by the scene's root list, so only root objects can be
    // moved.
    if (!go || !scene || go->transform()->parent()) return;
    SceneAccess::MoveRoot(go, scene);
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene*, LoadSceneMode)> fn) {
    // Both kinds of listener draw ids from one counter, so an id is unique across the two lists
    // and RemoveListener can search both without knowing the kind.
    int id = SceneListeners().next++;
    SceneListeners().loaded.emplace_back(id, std::move(fn));
    return id;
}

int SceneManager::AddSceneUnloadedListener(std::function<void(const std::string&)> fn) {
    int id = SceneListeners().next++;
    SceneListeners().unloaded.emplace_back(id, std::move(fn));
    return id;
}

void SceneManager::RemoveListener(int id) {
    std::erase_if(SceneListeners().loaded, [id](auto& p) { return p.first == id; });
    std::erase_if(SceneListeners().unloaded, [id](auto& p) { return p.first == id; });
}

void SceneManager::SetSceneFolder(const std::string& folder) { g_sceneFolder = folder; }

std::string SceneManager::SceneFolder() {
    if (!g_sceneFolder.empty()) return g_sceneFolder;
    return Resources::FullPath("scenes");
}

void SceneManager::Reset() {
    // Dropped operations are never marked done and their callbacks do not run. Scenes still
    // pending are destroyed here, before the World is reset.
    Ops().clear();
    World::Get().Reset();
}

}  // namespace engine
