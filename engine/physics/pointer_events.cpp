#include "engine/physics/pointer_events.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_scene.h"

namespace engine {

namespace {
PointerEvents::RayProvider g_provider;
// Set during static initialisation by another file: a function-local static
// is made before its first use, whatever the order of initialisation.
PointerEvents::RayProvider& DefaultProvider() {
    static PointerEvents::RayProvider p;
    return p;
}
const PointerEvents::RayProvider& Provider() { return g_provider ? g_provider : DefaultProvider(); }
Ref<Collider> g_pressedCollider;
Ref<GameObject> g_pressedTarget;

// The collider under the pointer and the object its presses go to (the
// rigid body's object when the collider belongs to one).
Collider* Pick(GameObject*& target) {
    target = nullptr;
    Vector3 mp = Input::mousePosition();
    Ray ray;
    float maxDistance = Mathf::Infinity;
    const PointerEvents::RayProvider& provider = Provider();
    if (!provider || !provider({mp.x, mp.y}, ray, maxDistance)) return nullptr;
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, maxDistance, PointerEvents::layerMask)) return nullptr;
    target = hit.gameObject();
    return hit.collider;
}
}  // namespace

void PointerEvents::SetRayProvider(RayProvider provider) {
    g_provider = std::move(provider);
    // Hooks come with the physics scene; make sure it exists.
    (void)PhysicsScene::Get();
}

void PointerEvents::SetDefaultRayProvider(RayProvider provider) { DefaultProvider() = std::move(provider); }

bool PointerEvents::hasRayProvider() { return static_cast<bool>(Provider()); }

Collider* PointerEvents::pressed() { return g_pressedCollider.get(); }

void PointerEvents::Reset() {
    g_provider = nullptr;
    g_pressedCollider.reset();
    g_pressedTarget.reset();
    layerMask = Physics::DefaultRaycastLayers;
}

void PointerEvents::Process() {
    if (!Provider()) return;
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    if (!down && !up) return;
    if (down) {
        GameObject* target = nullptr;
        Collider* under = Pick(target);
        g_pressedCollider = under;
        g_pressedTarget = target;
        if (target)
            PhysicsScene::SendToBehaviours(target, "OnMouseDown", [](Behaviour* b) { b->OnMouseDown(); });
    }
    if (up) {
        GameObject* target = g_pressedTarget.get();
        bool had = static_cast<bool>(g_pressedCollider);
        Collider* pressedCollider = g_pressedCollider.get();
        g_pressedCollider.reset();
        g_pressedTarget.reset();
        if (!had || !target) return;
        Ref<GameObject> keep(target);
        PhysicsScene::SendToBehaviours(target, "OnMouseUp", [](Behaviour* b) { b->OnMouseUp(); });
        GameObject* now = nullptr;
        Collider* under = Pick(now);
        if (keep && under && under == pressedCollider)
            PhysicsScene::SendToBehaviours(keep.get(), "OnMouseUpAsButton", [](Behaviour* b) { b->OnMouseUpAsButton(); });
    }
}

}  // namespace engine
