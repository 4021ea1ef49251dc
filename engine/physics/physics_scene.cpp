/*
 * Keeps the collision world in step with the game objects, and answers the Physics queries from
 * it. A fixed step syncs object poses and fields into the world, advances it, writes moved bodies
 * back to their transforms and then sends trigger events. Queries go through QueryWorld(), which
 * syncs first when the scene is dirty or the frame has changed. Each collider caches what the
 * world last received, so a sync pushes only the differences. Trigger callbacks can run arbitrary
 * game code, so components are held through Ref and checked again before each call.
 */
#include "engine/physics/physics_scene.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/pointer_events.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
const Vector3 kDefaultGravity{0, -9.81f, 0};

// The owner travels as void*, so Register must store exactly a Collider* for this cast back to be
// valid.
Collider* ColliderOf(const phys::Entry* e) { return static_cast<Collider*>(phys::World::Owner(e)); }
}  // namespace

// Never destroyed: components may still leave it while statics are torn down.
PhysicsScene& PhysicsScene::Get() {
    static auto* scene = new PhysicsScene();
    return *scene;
}

PhysicsScene::PhysicsScene() {
    world_.SetGravity(kDefaultGravity);
    EnsureHooks();
}

void PhysicsScene::EnsureHooks() {
    // Hooks are added once; a second set would run FixedStep twice for each fixed step.
    if (hooked_) return;
    hooked_ = true;
    // The lambda looks the scene up when it runs. Calling Get() directly in the constructor would
    // re-enter the initialisation of its static.
    Application::AddHook(FrameStage::FixedStep, [] { PhysicsScene::Get().FixedStep(Time::fixedDeltaTime()); });
    Application::AddHook(FrameStage::Input, [] { PointerEvents::Process(); });
    Application::AddHook(FrameStage::Shutdown, [] {
        PhysicsScene::Get().ResetSettings();
        PointerEvents::Reset();
    });
}

// The scene outlives a shutdown, so settings changed during play are put back by hand. Registered
// colliders and bodies are left alone.
void PhysicsScene::ResetSettings() {
    world_.ResetLayerCollisions();
    world_.SetGravity(kDefaultGravity);
    Physics::queriesHitTriggers = true;
    Physics::queriesHitBackfaces = false;
}

// Tells whether a collider counts towards staticVersion_: terrain does even when its object is not
// marked static, a trigger does not. It reads the cached flags, not the live ones, so it describes
// the state the world last received.
bool PhysicsScene::IsStaticSource(const Collider* c) {
    if (c->trigger_) return false;
    return c->static_ || dynamic_cast<const TerrainCollider*>(c) != nullptr;
}

// Walks from the collider's own object up through its parents, and the nearest registered body
// wins. A Rigidbody without a world body is passed over, so the search goes on to an outer one.
Rigidbody* PhysicsScene::BodyFor(const Collider* c) const {
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->body_) return rb;
    return nullptr;
}

namespace {
// A moving body needs convex shapes: its mesh colliders become hulls.
void FinishDesc(phys::ShapeDesc& d, const Rigidbody* body) {
    if (d.kind == phys::ShapeKind::Mesh && body && !body->isKinematic) d.kind = phys::ShapeKind::ConvexMesh;
}
}  // namespace

// ---- colliders ----

void PhysicsScene::Register(Collider* c) {
    if (c->entry_) return;
    GameObject* go = c->gameObject();
    Transform* t = go->transform();
    // The body is found before the shape is finished, because it decides whether a mesh becomes a
    // hull.
    c->body_ = BodyFor(c);
    c->FillShape(c->desc_);
    c->desc_.scale = t->lossyScale();
    FinishDesc(c->desc_, c->body_);
    phys::EntryDesc d;
    d.shape = c->desc_;
    d.pose = {t->position(), t->rotation()};
    d.layer = go->layer();
    d.trigger = c->isTrigger;
    d.isStatic = go->isStatic();
    d.owner = c;
    c->entry_ = world_.Add(d);
    // The caches take the values just given to the world, so the next sync finds nothing to push.
    c->stamp_ = t->changeStamp();
    c->parent_ = t->parent();
    c->layer_ = d.layer;
    c->trigger_ = d.trigger;
    c->static_ = d.isStatic;
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
    if (c->body_) world_.Attach(c->entry_, c->body_->body_);
    // Has to follow the assignments to trigger_ and static_ above, which IsStaticSource reads.
    if (IsStaticSource(c)) ++staticVersion_;
    dirty_ = true;
}

void PhysicsScene::Unregister(Collider* c) {
    if (!c->entry_) return;
    if (IsStaticSource(c)) ++staticVersion_;
    std::vector<void*> partners;
    // Partners are collected as the entry goes. FixedStep drops events whose entry is no longer
    // found, so their exits have to be sent from here.
    world_.Remove(c->entry_, &partners);
    c->entry_ = nullptr;
    int slot = c->slot_;
    if (slot >= 0 && slot < static_cast<int>(colliders_.size()) && colliders_[slot] == c) {
        // Removal fills the gap with the last collider, so order is not kept: with slots 0 to 3,
        // removing slot 1 moves the collider in slot 3 to slot 1.
        colliders_[slot] = colliders_.back();
        colliders_[slot]->slot_ = slot;
        colliders_.pop_back();
    }
    // Comes after the swap, which writes slot_ back when the collider being removed is itself the
    // last one.
    c->slot_ = -1;
    dirty_ = true;
    // entry_ is already null, so a callback that disables the collider again returns at once.
    // body_ is still set, so the exit also reaches the body's object.
    SendExits(c, partners);
    c->body_ = nullptr;
}

void PhysicsScene::Attach(Collider* c) {
    Rigidbody* want = BodyFor(c);
    if (want == c->body_) return;
    if (c->body_) world_.Detach(c->entry_);
    c->body_ = want;
    FinishDesc(c->desc_, want);
    // FinishDesc turns triangles into a hull but never back, so this catches a mesh joining a
    // moving body. When a collider leaves one, SyncCollider fills the shape afresh right after
    // calling Attach.
    if (c->desc_.kind != phys::World::Shape(c->entry_).kind) {
        c->FillShape(c->desc_);
        FinishDesc(c->desc_, want);
        world_.SetShape(c->entry_, c->desc_);
    }
    if (want) world_.Attach(c->entry_, want->body_);
    dirty_ = true;
}

// ---- bodies ----

void PhysicsScene::Register(Rigidbody* b) {
    if (b->body_) return;
    Transform* t = b->transform();
    // body_ must be set before the colliders below are revisited, since BodyFor ignores a
    // Rigidbody without it.
    b->body_ = world_.AddBody(b->Desc(), {t->position(), t->rotation()}, b);
    b->stamp_ = t->changeStamp();
    b->slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(b);
    // Colliders may be enabled before their body, so those under this transform search again.
    // Attach changes nothing for a collider that a nearer body still claims.
    std::vector<Collider*> under;
    for (Collider* c : colliders_)
        if (c->transform()->IsChildOf(t)) under.push_back(c);
    for (Collider* c : under) Attach(c);
    dirty_ = true;
}

void PhysicsScene::Unregister(Rigidbody* b) {
    if (!b->body_) return;
    phys::Body* body = b->body_;
    // Cleared first so that the BodyFor calls below pass over this body and can find an outer one.
    b->body_ = nullptr;
    int slot = b->slot_;
    if (slot >= 0 && slot < static_cast<int>(bodies_.size()) && bodies_[slot] == b) {
        bodies_[slot] = bodies_.back();
        bodies_[slot]->slot_ = slot;
        bodies_.pop_back();
    }
    b->slot_ = -1;
    std::vector<Collider*> parts;
    for (Collider* c : colliders_)
        if (c->body_ == b) parts.push_back(c);
    world_.RemoveBody(body);
    for (Collider* c : parts) {
        c->body_ = nullptr;
        // A mesh goes back to triangles, or the collider joins an outer body.
        c->FillShape(c->desc_);
        Rigidbody* outer = BodyFor(c);
        FinishDesc(c->desc_, outer);
        // The shape is replaced only when it differs; a box, for example, keeps its shape when its
        // body goes.
        if (!c->desc_.SameAs(phys::World::Shape(c->entry_))) world_.SetShape(c->entry_, c->desc_);
        if (outer) {
            c->body_ = outer;
            world_.Attach(c->entry_, outer->body_);
        }
    }
    dirty_ = true;
}

// ---- sync ----

void PhysicsScene::SyncCollider(Collider* c, std::vector<Collider*>& dying) {
    GameObject* go = c->gameObject();
    if (c->IsPendingDestroy() || go->IsPendingDestroy()) {
        // Removal waits until Sync has finished its loop: Unregister moves the last collider into
        // the freed slot, which the loop would then skip, and it also sends exit callbacks.
        dying.push_back(c);
        return;
    }
    Transform* t = go->transform();
    // Taken before any cache changes, for the comparison at the end.
    bool sourceBefore = IsStaticSource(c);
    bool changed = false;
    if (Transform* parent = t->parent(); parent != c->parent_) {
        c->parent_ = parent;
        // Runs before the shape is rebuilt below, because FinishDesc needs the new body.
        Attach(c);
    }
    unsigned long long stamp = t->changeStamp();
    bool moved = stamp != c->stamp_;
    // World scale is worked out again only when the transform has changed; otherwise the last
    // value is reused.
    Vector3 scale = moved ? t->lossyScale() : c->desc_.scale;
    // Fields are plain members that change without notice, so the shape is refilled on every sync
    // and then compared with the world's.
    c->FillShape(c->desc_);
    c->desc_.scale = scale;
    FinishDesc(c->desc_, c->body_);
    if (!c->desc_.SameAs(phys::World::Shape(c->entry_))) {
        world_.SetShape(c->entry_, c->desc_);
        changed = true;
    }
    if (moved) {
        world_.SetPose(c->entry_, {t->position(), t->rotation()});
        c->stamp_ = stamp;
        changed = true;
    }
    if (go->layer() != c->layer_) {
        c->layer_ = go->layer();
        world_.SetLayer(c->entry_, c->layer_);
    }
    if (c->isTrigger != c->trigger_) {
        c->trigger_ = c->isTrigger;
        world_.SetTrigger(c->entry_, c->trigger_);
    }
    if (go->isStatic() != c->static_) {
        c->static_ = go->isStatic();
        world_.SetStatic(c->entry_, c->static_);
    }
    // The version rises when a static source moves or changes shape, or when a collider becomes or
    // stops being one. A static wall made a trigger goes from true to false and counts; a moving
    // crate that is not static does not.
    if ((changed && sourceBefore) || IsStaticSource(c) != sourceBefore) ++staticVersion_;
}

void PhysicsScene::SyncBody(Rigidbody* b) {
    Transform* t = b->transform();
    unsigned long long stamp = t->changeStamp();
    world_.SetBodyDesc(b->body_, b->Desc());
    // The description is pushed every time, but the pose only after the transform changed, so a
    // sync does not overwrite the simulated pose without cause.
    if (stamp != b->stamp_) {
        world_.SetBodyPose(b->body_, {t->position(), t->rotation()});
        b->stamp_ = stamp;
    }
}

void PhysicsScene::Sync() {
    std::vector<Rigidbody*> bodies = bodies_;
    for (Rigidbody* b : bodies)
        if (b->body_) SyncBody(b);
    std::vector<Collider*> dying;
    // Indexing with a fresh size check stays valid if the list grows while a shape is being
    // filled.
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(colliders_[i], dying);
    for (Collider* c : dying) Unregister(c);
    syncedFrame_ = Time::frameCount();
    // Cleared last because Unregister sets it.
    dirty_ = false;
}

void PhysicsScene::SyncForQuery() {
    // Two queries in frame 120 share one sync unless something marks the scene dirty between them.
    // Moving a transform by hand does not mark it.
    if (dirty_ || syncedFrame_ != Time::frameCount()) Sync();
}

// ---- stepping and callbacks ----

void PhysicsScene::FixedStep(float dt) {
    Sync();
    world_.Step(dt);
    bool moved = false;
    world_.ForEachMovedBody([&](phys::Body* body) {
        auto* rb = static_cast<Rigidbody*>(phys::World::Owner(body));
        phys::Pose p = world_.BodyPose(body);
        rb->transform()->SetPositionAndRotation(p.position, p.rotation);
        // Records the stamp of our own write, so the next sync does not take it for a move made by
        // hand.
        rb->stamp_ = rb->transform()->changeStamp();
        moved = true;
    });
    // Colliders carried by a moved body have new world poses too, so the next query has to sync.
    if (moved) dirty_ = true;
    // Callbacks may add, remove or move colliders: each event is checked
    // against the world before it is sent.
    std::vector<phys::PairEvent> events = world_.events();
    for (const phys::PairEvent& ev : events) {
        phys::Entry* a = world_.Find(ev.a);
        phys::Entry* b = world_.Find(ev.b);
        if (!a || !b) continue;
        SendPair(ColliderOf(a), ColliderOf(b), ev.phase);
    }
}

void PhysicsScene::SendToBehaviours(GameObject* go, const char* what, const std::function<void(Behaviour*)>& fn) {
    if (!go || !go->activeInHierarchy()) return;
    // The behaviours are listed up front because a callback may add or remove components. Each is
    // checked again just before its call, so one destroyed or disabled by an earlier callback is
    // skipped.
    std::vector<Ref<Behaviour>> list;
    for (auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) list.emplace_back(b);
    for (auto& ref : list) {
        Behaviour* b = ref.get();
        if (!b || b->IsPendingDestroy() || !b->isActiveAndEnabled()) continue;
        World::Get().Guard(b, what, [&] { fn(b); });
    }
}

// Tells both sides about one event, a's side first. With a collider on a hand and its body on the
// player, the hand's behaviours hear first, then the player's, and both are given the other
// collider. If a callback destroys either collider, the remaining calls are dropped.
void PhysicsScene::SendPair(Collider* a, Collider* b, phys::PairPhase phase) {
    Ref<Collider> ra(a), rb(b);
    const char* what = phase == phys::PairPhase::Enter  ? "OnTriggerEnter"
                       : phase == phys::PairPhase::Stay ? "OnTriggerStay"
                                                         : "OnTriggerExit";
    auto send = [&](Collider* self, Collider* other) {
        // The collider's object, and its rigid body's object when that is another one.
        GameObject* targets[2] = {self->gameObject(), nullptr};
        // The body's object is added only when it is a different one; otherwise its behaviours
        // would hear the event twice.
        if (Rigidbody* body = self->attachedRigidbody(); body && body->gameObject() != targets[0])
            targets[1] = body->gameObject();
        // Held by Ref because callbacks on the first object may destroy the second.
        Ref<GameObject> second(targets[1]);
        for (int i = 0; i < 2; ++i) {
            GameObject* go = i == 0 ? targets[0] : second.get();
            if (!go || !ra || !rb) continue;
            SendToBehaviours(go, what, [&](Behaviour* bh) {
                if (!ra || !rb) return;
                if (phase == phys::PairPhase::Enter)
                    bh->OnTriggerEnter(other);
                else if (phase == phys::PairPhase::Stay)
                    bh->OnTriggerStay(other);
                else
                    bh->OnTriggerExit(other);
            });
        }
    };
    send(a, b);
    if (ra && rb) send(b, a);
}

// Sends the exits for a collider that has left the world, with each partner's side told before the
// leaving one. Objects that are already inactive hear nothing, as SendToBehaviours skips them. The
// loop stops if a callback destroys the leaving collider.
void PhysicsScene::SendExits(Collider* gone, const std::vector<void*>& partners) {
    std::vector<Ref<Collider>> others;
    for (void* p : partners) others.emplace_back(static_cast<Collider*>(p));
    Ref<Collider> self(gone);
    for (auto& o : others) {
        if (!self) return;
        if (Collider* other = o.get()) SendPair(other, gone, phys::PairPhase::Exit);
    }
}

// ---- Physics ----

namespace {

phys::QueryFilter Filter(int layerMask, QueryTriggerInteraction q) {
    phys::QueryFilter f;
    // The mask is reinterpreted bit for bit: AllLayers (~0) becomes 0xFFFFFFFF, and
    // DefaultRaycastLayers (~4) becomes 0xFFFFFFFB, which leaves out layer 2.
    f.layerMask = static_cast<std::uint32_t>(layerMask);
    // UseGlobal reads the global flag at the time of the call; Ignore gives false and Collide
    // gives true whatever the flag says.
    f.hitTriggers = q == QueryTriggerInteraction::UseGlobal ? Physics::queriesHitTriggers
                                                            : q == QueryTriggerInteraction::Collide;
    f.hitBackfaces = Physics::queriesHitBackfaces;
    return f;
}

RaycastHit Convert(const phys::Hit& h) {
    RaycastHit r;
    r.collider = ColliderOf(h.entry);
    r.rigidbody = r.collider ? r.collider->attachedRigidbody() : nullptr;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    r.triangleIndex = h.triangleIndex;
    return r;
}

std::vector<RaycastHit> ConvertAll(const std::vector<phys::Hit>& hits) {
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (const phys::Hit& h : hits) out.push_back(Convert(h));
    return out;
}

phys::World& QueryWorld() {
    PhysicsScene& s = PhysicsScene::Get();
    // Syncing may remove dying colliders and send their exit callbacks, so even a query can run
    // game code.
    s.SyncForQuery();
    return s.world();
}

}  // namespace

Transform* RaycastHit::transform() const {
    if (rigidbody) return rigidbody->transform();
    // A default RaycastHit has neither pointer set and gives null, which gameObject() passes on.
    return collider ? collider->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    Transform* t = transform();
    return t ? t->gameObject() : nullptr;
}

Vector3 Physics::gravity() { return PhysicsScene::Get().world().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsScene::Get().world().SetGravity(g); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    phys::Hit h;
    return QueryWorld().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), h);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    phys::Hit h;
    // A miss returns before the conversion, so `hit` keeps its earlier contents.
    if (!QueryWorld().Raycast(origin, direction, maxDistance, Filter(layerMask, triggers), h)) return false;
    hit = Convert(h);
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask, QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float len = d.magnitude();
    // A segment of no length has no direction to cast along, so it hits nothing. From (0,0,0) to
    // (0,3,4), the cast gets direction (0,3,4) and a limit of 5.
    if (len <= 0) return false;
    return Raycast(start, d, hit, len, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<phys::Hit> hits;
    QueryWorld().RaycastAll(origin, direction, maxDistance, Filter(layerMask, triggers), hits);
    return ConvertAll(hits);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    phys::Hit h;
    if (!QueryWorld().SphereCast(origin, radius, direction, maxDistance, Filter(layerMask, triggers), h)) return false;
    hit = Convert(h);
    return true;
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<phys::Hit> hits;
    QueryWorld().SphereCastAll(ray.origin, radius, ray.direction, maxDistance, Filter(layerMask, triggers), hits);
    return ConvertAll(hits);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<phys::Entry*> found;
    QueryWorld().OverlapSphere(position, radius, Filter(layerMask, triggers), found);
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (phys::Entry* e : found) out.push_back(ColliderOf(e));
    return out;
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    // Gathers the full overlap list just to see whether it is empty, so it costs as much as
    // OverlapSphere. The default masks differ: this one leaves out layer 2, OverlapSphere does
    // not.
    return !OverlapSphere(position, radius, layerMask, triggers).empty();
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // Goes straight to the world without a sync, and lasts until changed again or until
    // ResetSettings runs at shutdown.
    PhysicsScene::Get().world().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsScene::Get().world().GetIgnoreLayerCollision(layer1, layer2);
}

// Syncs even when the scene is not dirty, which is how transforms moved earlier in the same frame
// become visible to queries.
void Physics::SyncTransforms() { PhysicsScene::Get().Sync(); }

// Runs the whole fixed step with `step` as its length, including the sync, the write-back to
// transforms and the trigger callbacks.
void Physics::Simulate(float step) { PhysicsScene::Get().FixedStep(step); }

}  // namespace engine
