/*
 * Builds, finds, messages and copies objects in the scene tree. A parent owns its children, a
 * scene its roots, and an object its components, with the Transform kept at index 0. Creating,
 * activating and cloning an object end in World::RefreshActive. Instantiate works in phases that
 * must keep their order: build the tree, copy the fields, set the enabled flags, then attach to
 * the parent and refresh.
 */
#include "engine/core/game_object.h"

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

// The parent link is set before the Transform is added, so code that runs on attachment can
// already walk up the tree. scene_ is not set for a child, because scene() reads it from the root.
// Without a parent the object becomes a root of the active scene, and a scene named Untitled is
// made when there is none.
GameObject* GameObject::Create(std::string name, Transform* parent) {
    if (parent) {
        auto* go = new GameObject();
        go->name_ = std::move(name);
        go->parent_ = parent->gameObject();
        parent->gameObject()->children_.emplace_back(go);
        go->transform_ = go->AddComponent<Transform>();
        World::Get().RefreshActive(go);
        return go;
    }
    World& w = World::Get();
    Scene* scene = w.activeScene ? w.activeScene : w.NewScene("Untitled");
    if (!w.activeScene) w.activeScene = scene;
    return CreateIn(std::move(name), scene);
}

GameObject* GameObject::CreateIn(std::string name, Scene* scene) {
    auto* go = new GameObject();
    go->name_ = std::move(name);
    go->scene_ = scene;
    scene->roots_.emplace_back(go);
    go->transform_ = go->AddComponent<Transform>();
    World::Get().RefreshActive(go);
    return go;
}

// Children go first, while this object's own components still exist.
GameObject::~GameObject() {
    children_.clear();
    components_.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("[GameObject] layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->parent_) g = g->parent_;
    return g->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Get().RefreshActive(this);
}

void GameObject::AttachComponent(Component* c) {
    c->gameObject_ = this;
    // A rect transform (or another Transform subclass) replaces the plain one.
    if (auto* t = dynamic_cast<Transform*>(c); t && transform_ && t != transform_) {
        // The pose is read before reset(c) below destroys the old Transform. The new one takes
        // over index 0, which CopyTree relies on when it starts its component loop at 1.
        // OnAttached is not called for a replacement.
        t->SetLocalPosition(transform_->localPosition());
        t->SetLocalRotation(transform_->localRotation());
        t->SetLocalScale(transform_->localScale());
        components_[0].reset(c);
        transform_ = t;
        return;
    }
    components_.emplace_back(c);
    World::Get().OnAttached(this, c);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.addTo) {
        Log::Error("[GameObject] cannot add component of type " + type.name);
        return nullptr;
    }
    return type.addTo(this);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t || !t->isComponent) {
        Log::Error("[GameObject] unknown component type " + std::string(typeName));
        return nullptr;
    }
    return AddComponent(*t);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const TypeInfo* t = TypeRegistry::Find(typeName);
    if (!t) return nullptr;
    for (auto& c : components_)
        if (c->GetType().IsA(*t) && Listed(c.get())) return c.get();
    return nullptr;
}

namespace {
// Decides whether a message argument suits a method. Int and Float pass for each other, and no
// argument passes as a null object, but an Object sent to an Int method does not fit.
bool ArgFits(ValueKind want, const Value& arg) {
    if (want == ValueKind::None) return true;  // an argument for a no-argument method is dropped
    ValueKind have = arg.kind();
    if (have == want) return true;
    if ((want == ValueKind::Float && have == ValueKind::Int) || (want == ValueKind::Int && have == ValueKind::Float))
        return true;
    return want == ValueKind::Object && have == ValueKind::None;
}
}  // namespace

// Calls the components that have a registered method of this name and a fitting argument, and
// passes over the rest silently, so a wrong argument type can end in the no-receiver error.
// Whether the object is active is not checked here.
int GameObject::SendMessage(std::string_view method, const Value& arg, SendMessageOptions options) {
    int called = 0;
    // Components may be added or removed by the calls; walk a snapshot.
    std::vector<Ref<Component>> snapshot;
    for (auto& c : components_) snapshot.emplace_back(c.get());
    for (auto& ref : snapshot) {
        Component* c = ref.get();
        // Null when an earlier call destroyed this component.
        if (!c) continue;
        const MethodInfo* m = c->GetType().FindMethod(method);
        if (!m || !ArgFits(m->argKind, arg)) continue;
        ++called;
        World::Get().Guard(c, m->name.c_str(), [&] { m->call(c, arg); });
    }
    if (called == 0 && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(method) + " has no receiver! (" + Path() + ")");
    return called;
}

int GameObject::BroadcastMessage(std::string_view method, const Value& arg, SendMessageOptions options) {
    int called = 0;
    std::function<void(GameObject*)> walk = [&](GameObject* g) {
        // An inactive object ends the walk for its whole branch.
        if (!g->activeInHierarchy()) return;
        // Sent without the receiver check, so a missing receiver is reported once for the whole
        // tree and not per object.
        called += g->SendMessage(method, arg, SendMessageOptions::DontRequireReceiver);
        // Handlers may destroy or add children during the walk, so it follows a snapshot of Refs
        // and skips those that became null.
        std::vector<Ref<GameObject>> kids;
        for (auto& ch : g->children_) kids.emplace_back(ch.get());
        for (auto& k : kids)
            if (k) walk(k.get());
    };
    walk(this);
    if (called == 0 && options == SendMessageOptions::RequireReceiver)
        Log::Error("BroadcastMessage " + std::string(method) + " has no receiver! (" + Path() + ")");
    return called;
}

namespace {
// Lists an object before its children, which gives Find its search order. With includeInactive
// false, an inactive object drops its whole subtree.
void Collect(GameObject* g, bool includeInactive, std::vector<GameObject*>& out) {
    if (!includeInactive && !g->activeInHierarchy()) return;
    out.push_back(g);
    for (int i = 0; i < g->transform()->childCount(); ++i)
        Collect(g->transform()->GetChild(i)->gameObject(), includeInactive, out);
}
}  // namespace

std::vector<GameObject*> AllGameObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (auto& s : World::Get().scenes)
        for (auto& r : s->roots()) Collect(r.get(), includeInactive, out);
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    // A slash path names a descendant chain from a root.
    if (name.find('/') != std::string_view::npos) {
        std::string_view path = name;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        // For "Root/Child/Leaf", first is "Root" and the rest, "Child/Leaf", is looked up below an
        // active root of that name. When the target is absent or inactive, the search goes on to
        // the next matching root.
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (auto& s : World::Get().scenes)
            for (auto& r : s->roots())
                if (r->name() == first && r->activeInHierarchy())
                    if (Transform* t = r->transform()->Find(path.substr(slash + 1));
                        t && t->gameObject()->activeInHierarchy())
                        return t->gameObject();
        return nullptr;
    }
    // With duplicate names, the first active match in scene and tree order wins.
    for (GameObject* g : AllGameObjects(false))
        if (g->name() == name) return g;
    return nullptr;
}

GameObject* GameObject::FindIncludingInactive(std::string_view name) {
    for (GameObject* g : AllGameObjects(true))
        if (g->name() == name) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : AllGameObjects(false))
        if (g->tag() == tag) out.push_back(g);
    return out;
}

std::string GameObject::Path() const {
    std::string p = name_;
    // Ancestors are put in front one by one: Leaf becomes Child/Leaf, then Root/Child/Leaf.
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

// ---- copies ----

namespace {
// Recreates an object and its subtree, and records sources with their copies in ctx.map and pairs.
// Registered fields are left to Instantiate, since a reference may name an object that comes later
// in the walk. scene matters for the root alone; children reach theirs through the parent.
GameObject* CopyTree(const GameObject* src, Transform* parent, Scene* scene, CloneContext& ctx,
                     std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject* dst = parent ? GameObject::Create(src->name(), parent) : GameObject::CreateIn(src->name(), scene);
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    dst->SetStatic(src->isStatic());
    ctx.map[src] = dst;
    Transform* st = src->transform();
    // A Transform subclass (rect transform) is copied as its own type.
    if (&st->GetType() != &Transform::StaticType()) dst->AddComponent(st->GetType());
    // dst->transform() is fetched anew because adding a subclass above replaces the plain
    // Transform.
    dst->transform()->SetLocalPosition(st->localPosition());
    dst->transform()->SetLocalRotation(st->localRotation());
    dst->transform()->SetLocalScale(st->localScale());
    ctx.map[st] = dst->transform();
    pairs.emplace_back(st, dst->transform());
    for (size_t i = 1; i < src->components().size(); ++i) {
        const Component* c = src->components()[i].get();
        Component* copy = dst->AddComponent(c->GetType());
        if (!copy) continue;
        ctx.map[c] = copy;
        pairs.emplace_back(c, copy);
    }
    for (int i = 0; i < st->childCount(); ++i)
        CopyTree(st->GetChild(i)->gameObject(), dst->transform(), scene, ctx, pairs);
    if (!src->activeSelf()) dst->SetActive(false);
    return dst;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) return nullptr;
    World& w = World::Get();
    Scene* scene = w.activeScene ? w.activeScene : original->scene();
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* copy;
    // While this is raised, SetEnabled records the flag without running callbacks on a half-copied
    // behaviour. It must drop again on the exception path too, or later SetEnabled calls would go
    // on doing nothing more than that.
    ++w.buildDepth;
    try {
        copy = CopyTree(original, nullptr, scene, ctx, pairs);
        // Runs once the whole tree is in ctx.map, so a field that points at a sibling or child can
        // be remapped to its copy.
        for (auto& [src, dst] : pairs)
            for (const FieldInfo* f : src->GetType().AllFields()) f->copy(dst, src, ctx);
        for (auto& [src, dst] : pairs) {
            auto* sb = dynamic_cast<const Behaviour*>(src);
            auto* db = dynamic_cast<Behaviour*>(dst);
            if (sb && db && !sb->enabled()) db->SetEnabled(false);
        }
    } catch (...) {
        --w.buildDepth;
        throw;
    }
    --w.buildDepth;
    // The copy was built as a root and joins its parent when complete. RefreshActive follows, so
    // that it sees the final ancestors and a buildDepth that is back down.
    if (parent) copy->transform()->SetParent(parent, worldPositionStays);
    w.RefreshActive(copy);
    return copy;
}

void Destroy(Object* obj) { World::Get().QueueDestroy(obj); }
void Destroy(Object* obj, float delaySeconds) { World::Get().QueueDestroy(obj, delaySeconds); }
void DestroyImmediate(Object* obj) { World::Get().DestroyNow(obj); }

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The whole tree moves, since scenes hold roots: passing a leaf takes its root and siblings
    // along.
    GameObject* root = obj->transform()->root()->gameObject();
    SceneManager::MoveGameObjectToScene(root, World::Get().DontDestroyScene());
}

}  // namespace engine
