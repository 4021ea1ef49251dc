#pragma once
// Scene objects: a name, tag, layer (0..31), active flag, a transform, ordered
// children and ordered components. A parent owns its children; a scene owns
// its root objects.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

namespace engine {

class Scene;
class Transform;

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class GameObject : public Object {
public:
    // Creates an active object under parent, or at the root of the active
    // scene. Its components' Awake/OnEnable run as they are added.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Same, in the given scene.
    static GameObject* CreateIn(std::string name, Scene* scene);

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool isStatic() const { return static_; }
    void SetStatic(bool s) { static_ = s; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const;

    // Components, in order; index 0 is the transform.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::string_view typeName);  // none when the name is not registered
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named registered method on every component of this object that
    // has it; with RequireReceiver an error is logged when none has it.
    // Returns the number of components called.
    int SendMessage(std::string_view method, const Value& arg = {},
                    SendMessageOptions options = SendMessageOptions::RequireReceiver);
    // Same, on this object and every descendant that is active.
    int BroadcastMessage(std::string_view method, const Value& arg = {},
                         SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // Searches every loaded scene for an active object with this name.
    static GameObject* Find(std::string_view name);
    // Including inactive objects.
    static GameObject* FindIncludingInactive(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // Slash path from the scene root, e.g. "[LEVEL]/Rooms/Hall".
    std::string Path() const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend struct SceneAccess;
    GameObject() = default;
    void AttachComponent(Component* c);
    bool Listed(const Component* c) const;

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool static_ = false;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // roots only; children ask their root
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
};

// Every object of every loaded scene, depth-first pre-order, roots in scene
// order. Inactive ones are included when asked.
std::vector<GameObject*> AllGameObjects(bool includeInactive);

// Duplicates an object (deep copy: names, active flags, component order and
// registered fields; references inside the copy point into the copy).
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* component, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(component->gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}

// Takes effect at the end of the frame; a destroyed object leaves its parent at once.
void Destroy(Object* obj);
void Destroy(Object* obj, float delaySeconds);
void DestroyImmediate(Object* obj);
// Keeps a root object (or the root of obj) across single scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    T* c = new T(std::forward<Args>(args)...);
    AttachComponent(c);
    return c;
}

// A component destroyed on its own is gone for lookups at once; the components
// of an object that is being destroyed stay readable until the frame ends (so
// that trigger exits and OnDestroy can still look at them).
inline bool GameObject::Listed(const Component* c) const { return !c->IsPendingDestroy() || IsPendingDestroy(); }

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()); p && Listed(c.get())) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get()); p && Listed(c.get())) out.push_back(p);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (auto& ch : children_)
        if (T* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* p : GetComponents<T>()) out.push_back(p);
    for (auto& ch : children_)
        for (T* p : ch->GetComponentsInChildren<T>(includeInactive)) out.push_back(p);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (T* p = g->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (GameObject* g : AllGameObjects(includeInactive))
        if (T* p = g->GetComponent<T>()) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* g : AllGameObjects(includeInactive))
        for (T* p : g->GetComponents<T>()) out.push_back(p);
    return out;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
