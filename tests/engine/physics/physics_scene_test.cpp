/*
 * Drives colliders, rigid bodies, physics queries, trigger callbacks and pointer presses through
 * game objects, so both the physics and its link to the object layer are tested. A test builds its
 * objects with Make, lets the engine run with Step, then queries Physics or compares the callbacks
 * that Probe wrote to the shared Calls() list. TakeCalls empties that list, so an expectation
 * covers only what was logged since the previous take. Order matters: a pose or field changed
 * after a query needs a Step before the next query is expected to see it, while enabling or
 * deactivating shows at once.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/pointer_events.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/screen_ray.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testsupport::Calls;

namespace {

// Logs trigger and pointer callbacks as "self:Callback:other".
class Probe : public Behaviour {
    YUVO_COMPONENT(Probe, Behaviour)
public:
    void Add(const char* what, Collider* other) {
        // Pointer callbacks pass null, which leaves out the second colon as well as the name:
        // "Button:Down" against "Zone:Enter:Walker".
        Calls().push_back(name() + ":" + what + (other ? ":" + other->name() : std::string()));
    }
    void OnTriggerEnter(Collider* c) override { Add("Enter", c); }
    void OnTriggerStay(Collider* c) override { Add("Stay", c); }
    void OnTriggerExit(Collider* c) override { Add("Exit", c); }
    void OnMouseDown() override { Add("Down", nullptr); }
    void OnMouseUp() override { Add("Up", nullptr); }
    void OnMouseUpAsButton() override { Add("Click", nullptr); }
};

// Sits beside a collider so that a test can go from a hit to another component on the same object.
class BodyPart : public Behaviour {
    YUVO_COMPONENT(BodyPart, Behaviour)
public:
    int part = 0;
};

}  // namespace

YUVO_REGISTER(Probe) {}
YUVO_REGISTER(BodyPart) { type.Field("part", &BodyPart::part); }

class PhysicsScenes : public testsupport::EngineTest {
protected:
    // The call list is shared between tests, so it is cleared last, after the base set-up, and
    // drops whatever was logged before.
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
    }
    // Takes a copy before clearing, because Calls() hands out the shared list itself.
    std::vector<std::string> TakeCalls() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
    // Layer and position are set before the collider is added, so it starts with both in place.
    // The position is in world space even under a parent: Head made at z = 6 below Enemy at z = 6
    // stays at 6 and does not move to 12.
    template <class C = BoxCollider>
    C* Make(const char* name, Vector3 pos, int layer = 0, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->SetLayer(layer);
        go->transform()->SetPosition(pos);
        return go->AddComponent<C>();
    }
};

// Three boxes stand on the +Z axis: Glass from z = 2.5 to 3.5, Head from 5.75 to 6.25, Wall from
// 9.5 to 10.5. Which one a ray reports depends on its mask and length.
TEST_F(PhysicsScenes, RayHitsTheNearestMaskedColliderAndNamesItsBodyObjectTagAndLayer) {
    BoxCollider* wall = Make("Wall", {0, 0, 10}, 14);
    wall->size = {10, 10, 1};
    wall->gameObject()->SetTag("Obstacle");
    Make("Glass", {0, 0, 3}, 2);  // "Ignore Raycast": the default mask passes through it
    GameObject* enemy = GameObject::Create("Enemy");
    enemy->transform()->SetPosition({0, 0, 6});
    enemy->AddComponent<Rigidbody>()->useGravity = false;
    // Head has its own layer but no body. The hit keeps Head as its collider, while rigidbody and
    // transform() lead up to Enemy, which carries the Rigidbody.
    BoxCollider* head = Make("Head", {0, 0, 6}, 21, enemy->transform());
    head->gameObject()->AddComponent<BodyPart>()->part = 0;
    head->size = {0.5f, 0.5f, 0.5f};

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.rigidbody, enemy->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), enemy->transform());  // the body's object
    EXPECT_EQ(hit.collider->gameObject()->layer(), 21);
    ASSERT_NE(hit.collider->GetComponent<BodyPart>(), nullptr);
    // Centre 6 minus half of the 0.5 edge gives 5.75.
    EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // The mask names layers 13 and 14 only, so the ray passes Glass on 2 and Head on 21 and
    // reaches the wall's front at 10 - 0.5 = 9.5.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, (1 << 13) | (1 << 14)));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_TRUE(hit.collider->gameObject()->CompareTag("Obstacle"));
    // Without a body, transform() falls back to the object that holds the collider.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), wall->transform());
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);

    // One collider alone, whatever its layer.
    ASSERT_TRUE(wall->Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The same collider is missed when the ray points away from it.
    EXPECT_FALSE(wall->Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit, 100));
    EXPECT_NEAR(wall->bounds().size().x, 10, 1e-3f);

    // AllLayers includes layer 2, which the default mask leaves out, so Glass joins the list as
    // its nearest hit.
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->name(), "Glass");
    EXPECT_EQ(all[1].collider, head);
    EXPECT_EQ(all[2].collider, wall);
    // Glass has its front face at 3 - 0.5 = 2.5, just past the end of a 2.4 m ray.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 2.4f, Physics::AllLayers));

    // Fields and poses changed by hand count from the next query of a later frame.
    wall->transform()->SetPosition({0, 0, 20});
    // With a depth of 4 the front face moves to 20 - 2 = 18.
    wall->size = {10, 10, 4};
    Step();
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit, 100, 1 << 14));
    EXPECT_NEAR(hit.distance, 18.0f, 1e-3f);
    // No Step follows: disabling the collider or deactivating its object has to hide it from the
    // very next query.
    wall->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1 << 14));
    // Enabled again so that the miss below comes from the inactive object alone.
    wall->SetEnabled(true);
    wall->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1 << 14));
}

TEST_F(PhysicsScenes, MasksOfTheFixedLayersSkipWhatTheyLeaveOut) {
    auto bits = [](std::initializer_list<int> layers) {
        // Built unsigned because layer 31 lands on the sign bit of an int; the cast then passes on
        // the same bit pattern.
        unsigned m = 0;
        for (int l : layers) m |= 1u << l;
        return static_cast<int>(m);
    };
    // One collider per layer along +Z, nearest first.
    const int order[] = {6, 15, 16, 30, 31, 3, 8, 9, 7, 21, 13, 14};
    // Boxes 0.2 deep at a spacing of 1 leave gaps between them, so no two share a hit distance.
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i)
        Make(("L" + std::to_string(order[i])).c_str(), {0, 0, 2.0f + i}, order[i])->size = {1, 1, 0.2f};
    struct Case {
        const char* what;
        int mask;
        // Name of the nearest box the mask lets through; null when the ray must find nothing.
        const char* first;
    };
    // Each row's answer follows from the positions. For the shots mask, layer 21 at z = 11 comes
    // before 13 at z = 12 and 14 at z = 13, so L21 is expected although its number is the highest.
    const Case cases[] = {
        {"editor pointer: all but 6, 15, 16, 30, 31", ~bits({6, 15, 16, 30, 31}), "L3"},
        {"floor-only brush: 6 and 30", bits({6, 30}), "L6"},
        {"free brush: all but 15, 16, 31", ~bits({15, 16, 31}), "L6"},
        {"terrain tool: 6 only (mask 64)", 64, "L6"},
        {"item detector: 8, 9, 14", bits({8, 9, 14}), "L8"},
        {"enemy sight: 3, 14", bits({3, 14}), "L3"},
        {"shots: 13, 14, 21", bits({13, 14, 21}), "L21"},
        {"neighbours: 7", bits({7}), "L7"},
        {"footsteps: 14", bits({14}), "L14"},
        {"layer 31 alone", bits({31}), "L31"},
        {"nothing", 0, nullptr},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Mathf::Infinity, c.mask);
        if (!c.first) {
            EXPECT_FALSE(got) << c.what;
            continue;
        }
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(hit.collider->name(), c.first) << c.what;
    }
    // Every hit along the ray, nearest first, through all of them.
    auto all = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), Mathf::Infinity, ~bits({6, 15, 16, 30, 31}));
    std::vector<std::string> names;
    for (auto& h : all) names.push_back(h.collider->name());
    EXPECT_EQ(names, (std::vector<std::string>{"L3", "L8", "L9", "L7", "L21", "L13", "L14"}));
}

TEST_F(PhysicsScenes, ShapesFollowScaleAndDirection) {
    struct Case {
        int direction;
        Vector3 scale;
        float hitFromZ;  // distance of the hit of a ray from z = 10 down -Z
        float hitFromY;
    };
    // A distance is 10 minus the capsule's half extent towards the ray. The default half length is
    // 1 and the radius 0.5. A scale of 3 along the axis gives 10 - 3 = 7. A scale of 2 across it
    // gives radius 1, equal to the half length, so the capsule becomes a ball and both rays travel
    // 9.
    const Case cases[] = {
        {2, {1, 1, 1}, 9.0f, 9.5f},    // a 2 m capsule lying on Z
        {1, {1, 1, 1}, 9.5f, 9.0f},    // standing
        {2, {1, 1, 3}, 7.0f, 9.5f},    // stretched along its axis
        {2, {2, 2, 1}, 9.0f, 9.0f},    // thicker: radius 1, caps swallow the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.scale.x << "," << c.scale.y << "," << c.scale.z);
        auto* cap = Make<CapsuleCollider>("Capsule", {0, 0, 0});
        cap->direction = c.direction;
        cap->transform()->SetLocalScale(c.scale);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
        EXPECT_NEAR(hit.distance, c.hitFromZ, 1e-3f);
        ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.distance, c.hitFromY, 1e-3f);
        // Removed at once and not with a deferred Destroy, since no Step runs between the cases
        // and a capsule left at the origin could answer the next case's rays.
        DestroyImmediate(cap->gameObject());
    }
}

TEST_F(PhysicsScenes, SphereCastAndOverlapSeeCollidersByLayer) {
    BoxCollider* wall = Make("Wall", {0, 1, 1}, 14);
    wall->size = {4, 4, 0.2f};
    Make<SphereCollider>("Enemy", {1, 0, -3}, 7);
    Make<SphereCollider>("Other", {-1, 0, -3}, 8);
    RaycastHit hit;
    // The hands' probe: a 0.5 m sphere pushed half a metre forward; its front
    // starts 0.1 m before the wall.
    ASSERT_TRUE(Physics::SphereCast({0, 1, 0.3f}, 0.5f, {0, 0, 1}, hit, 0.5f, 1 << 14));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 0.1f, 2e-3f);
    // From z = -2 the front gets no further than -2 + 0.5 + 0.5 = -1, well short of the wall.
    EXPECT_FALSE(Physics::SphereCast({0, 1, -2}, 0.5f, {0, 0, 1}, hit, 0.5f, 1 << 14));
    // Both spheres lie 1 m from the probe's centre, within reach of its 1.5 m radius, so the layer
    // mask alone decides which are returned.
    auto near = Physics::OverlapSphere({0, 0, -3}, 1.5f, 1 << 7);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->name(), "Enemy");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, -3}, 1.5f).size(), 2u);
    EXPECT_TRUE(Physics::CheckSphere({0, 0, -3}, 1.5f, 1 << 8));
    // The centres are 1 m away and the radii 0.5, so the nearest surface is 0.5 m off and a 0.4 m
    // probe touches nothing.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, -3}, 0.4f));
}

// A static trigger box spans -1 to 1 on each axis and a sphere of radius 0.5 waits outside it on
// layer 3. Neither has a Rigidbody, so the tests also show that trigger callbacks arrive without
// one.
class Triggers : public PhysicsScenes {
protected:
    void SetUp() override {
        PhysicsScenes::SetUp();
        zone = Make("Zone", {0, 0, 0});
        zone->size = {2, 2, 2};
        zone->isTrigger = true;
        zone->gameObject()->SetStatic(true);
        zone->gameObject()->AddComponent<Probe>();
        walker = Make<SphereCollider>("Walker", {0, 0, -5}, 3);
        walker->gameObject()->AddComponent<Probe>();
        // Runs one step with the pair apart and drops what it logged, so a test starts from a
        // known state with an empty list.
        Step();
        TakeCalls();
    }
    // Changes only the transform; the callbacks that follow from the move are expected after the
    // next Step.
    void MoveWalker(Vector3 p) { walker->transform()->SetPosition(p); }
    BoxCollider* zone = nullptr;
    SphereCollider* walker = nullptr;
};

TEST_F(Triggers, EnterStayEveryFixedStepAndExitOnBothSides) {
    MoveWalker({0, 0, 0});
    Step();
    // The order is part of the expectation: the zone hears the pair before the walker does.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Enter:Walker", "Walker:Enter:Zone"}));
    // Stay is sent per fixed step and not per frame, so this frame delivers the pair of calls
    // twice.
    Step(1, 0.04f);  // two fixed steps in one frame
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Stay:Walker", "Walker:Stay:Zone", "Zone:Stay:Walker",
                                                     "Walker:Stay:Zone"}));
    Step(1, 0.01f);  // no fixed step due yet
    EXPECT_TRUE(TakeCalls().empty());
    MoveWalker({0, 0, 5});
    // With the frame before, this adds up to 0.02 s, half of the 0.04 s that held two fixed steps.
    // The move out shows as one exit on each side.
    Step(1, 0.01f);
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Exit:Walker", "Walker:Exit:Zone"}));
    Step(3);
    EXPECT_TRUE(TakeCalls().empty());

    // A disabled behaviour hears nothing; the other side still does.
    walker->GetComponent<Probe>()->SetEnabled(false);
    MoveWalker({0, 0, 0});
    Step();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"Zone:Enter:Walker"});
}

// Stopping time pauses the pair without ending it: no exit is logged, and when time runs again the
// next call is a Stay and not a second Enter.
TEST_F(Triggers, NoStaysWhileTimeIsStopped) {
    MoveWalker({0, 0, 0});
    Step();
    TakeCalls();
    Time::SetTimeScale(0);
    Step(5);
    EXPECT_TRUE(TakeCalls().empty());
    // The scale is put back before the last Step, which could deliver no Stay at scale 0.
    Time::SetTimeScale(1);
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Stay:Walker", "Walker:Stay:Zone"}));
}

// Which side hears the exit depends on what was switched off. If the walker's object goes inactive
// or is destroyed, its own Probe goes with it and only the zone is told. If just the collider is
// disabled or destroyed, the Probe is still active and both sides hear it.
TEST_F(Triggers, LeavingByDeactivationDisablingOrDestructionExits) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*leave)(SphereCollider*);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"object deactivated", [](SphereCollider* w) { w->gameObject()->SetActive(false); },
         {"Zone:Exit:Walker"}},
        {"collider disabled", [](SphereCollider* w) { w->SetEnabled(false); },
         {"Zone:Exit:Walker", "Walker:Exit:Zone"}},
        {"parent deactivated", [](SphereCollider* w) { w->transform()->parent()->gameObject()->SetActive(false); },
         {"Zone:Exit:Walker"}},
        {"object destroyed", [](SphereCollider* w) { Destroy(w->gameObject()); }, {"Zone:Exit:Walker"}},
        {"collider destroyed", [](SphereCollider* w) { Destroy(w); }, {"Zone:Exit:Walker", "Walker:Exit:Zone"}},
        {"object destroyed at once", [](SphereCollider* w) { DestroyImmediate(w->gameObject()); },
         {"Zone:Exit:Walker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parent lets one case deactivate the walker from above, and destroying it clears the
        // case away whatever state the walker is in.
        GameObject* holder = GameObject::Create("Holder");
        // Replaces the pointer from SetUp. The earlier walker stays in the scene at z = -5,
        // outside the zone, and logs nothing.
        walker = Make<SphereCollider>("Walker", {0, 0, 0}, 3, holder->transform());
        walker->gameObject()->AddComponent<Probe>();
        Step();
        EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Enter:Walker", "Walker:Enter:Zone"}));
        c.leave(walker);
        // A deferred Destroy and an immediate one are both checked after this Step, so the exit
        // has to have arrived by then.
        Step();
        EXPECT_EQ(TakeCalls(), c.expected);
        // Two more steps show that the exit is not repeated and that no Stay follows it.
        Step(2);
        EXPECT_TRUE(TakeCalls().empty());
        DestroyImmediate(holder);
        // Drops anything the clean-up itself logged before the next case starts.
        TakeCalls();
    }
}

TEST_F(Triggers, IgnoredLayersDoNotMeetAndTheMatrixResetsOnShutdown) {
    Physics::IgnoreLayerCollision(0, 3);
    // Asked with the layers swapped: ignoring 0 against 3 also ignores 3 against 0.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 0));
    MoveWalker({0, 0, 0});
    Step(3);
    EXPECT_TRUE(TakeCalls().empty());
    Physics::IgnoreLayerCollision(0, 3, false);
    // The walker has not moved. Lifting the ignore while the two overlap is enough for an Enter.
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Enter:Walker", "Walker:Enter:Zone"}));
    // Ignoring the layers during an overlap ends the pair with an exit on both sides, as a move
    // out would.
    Physics::IgnoreLayerCollision(3, 0);
    Step();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Zone:Exit:Walker", "Walker:Exit:Zone"}));
    // The pair is ignored at this point, so the check below can pass only if the shutdown resets
    // the matrix.
    Application::Shutdown();
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 3));
}

TEST_F(Triggers, BodiesHearTheirChildCollidersAndStaticPairsStayQuiet) {
    // A static wall inside the static zone: no events at all (nor between the
    // two solids, wall and foot).
    BoxCollider* wall = Make("Wall", {0.5f, 0, 0});
    wall->gameObject()->SetStatic(true);
    wall->gameObject()->AddComponent<Probe>();
    // A body whose child collider walks in: the body's object hears it too.
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 0, -5});
    body->AddComponent<Probe>();
    // Kinematic, so gravity does not pull the body away from the height of the zone.
    body->AddComponent<Rigidbody>()->isKinematic = true;
    Make<SphereCollider>("Foot", {0, 0, -5}, 0, body->transform());
    Step();
    EXPECT_TRUE(TakeCalls().empty());
    // Moving the body carries Foot along as its child: the sphere now spans z = -1.5 to -0.5 and
    // reaches into the zone, whose face is at -1.
    body->transform()->SetPosition({0, 0, -1});
    Step();
    auto calls = TakeCalls();
    // Sorted because the order in which the listeners are called is not what this test is about.
    std::sort(calls.begin(), calls.end());
    // The zone is told about Foot, the collider that entered, while the body's object hears about
    // the zone although its collider sits on a child.
    EXPECT_EQ(calls, (std::vector<std::string>{"Body:Enter:Zone", "Zone:Enter:Foot"}));
}

TEST_F(PhysicsScenes, RigidBodiesFallRestTakeImpulsesAndLeaveStaticCollidersWhenRemoved) {
    BoxCollider* ground = Make("Ground", {0, -0.5f, 0});
    ground->size = {20, 1, 20};
    ground->gameObject()->SetStatic(true);
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 2, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    crate->AddComponent<BoxCollider>();
    Step(100);
    // The ground's top is at y = 0, so a crate with 1 m edges comes to rest with its centre at
    // 0.5.
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(rb->isInWorld());

    // A velocity change can be read back at once, before any step has run.
    rb->AddForce({0, 4, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().y, 4.0f, 1e-3f);
    Step();
    EXPECT_GT(crate->transform()->position().y, 0.55f);

    // Teleport by hand, then remove the body: the collider stays where it is.
    rb->SetVelocity(Vector3::zero());
    crate->transform()->SetPosition({5, 3, 0});
    Step();
    EXPECT_NEAR(crate->transform()->position().x, 5.0f, 1e-3f);
    // The collider remains on the object without a body. Ten more steps must not make it fall, and
    // the 0.05 margin covers the little it dropped in the step after the teleport.
    Destroy(rb);
    Step(10);
    EXPECT_NEAR(crate->transform()->position().y, 3.0f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Centre 3 plus half the 1 m edge puts the top at 3.5.
    EXPECT_NEAR(hit.point.y, 3.5f, 0.06f);
}

TEST_F(PhysicsScenes, MeshCollidersBecomeHullsOnMovingBodies) {
    BoxCollider* ground = Make("Ground", {0, -0.5f, 0});
    ground->size = {20, 1, 20};
    // A unit cube as triangles, front faces out.
    std::vector<Vector3> v;
    // The low three bits of i choose the signs of x, y and z: i = 5 is binary 101 and gives (0.5,
    // -0.5, 0.5).
    for (int i = 0; i < 8; ++i) v.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    // Twelve triangles, two per face. The first two, 2-6-7 and 2-7-3, use the corners with y = 0.5
    // and form the top that the ray meets. The corner order sets the front side, so swapping two
    // indices would turn a face inwards.
    std::vector<int> idx = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 1, 3, 7, 1, 7, 5,
                            0, 4, 6, 0, 6, 2, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
    GameObject* piece = GameObject::Create("Fragment");
    piece->transform()->SetPosition({0, 3, 0});
    auto* mesh = piece->AddComponent<MeshCollider>();
    mesh->SetTriangles(v, idx);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    // Without a body the collider still stands as its triangles, so the hit can name the one it
    // struck.
    ASSERT_GE(hit.triangleIndex, 0);
    // On a moving body the triangles stand as their hull, so it lands on the ground.
    piece->AddComponent<Rigidbody>();
    Step(100);
    EXPECT_NEAR(piece->transform()->position().y, 0.5f, 0.06f);
}

TEST_F(PhysicsScenes, TerrainCollidersFollowTheirSharedHeights) {
    auto data = std::make_shared<HeightFieldData>();
    data->resolution = 5;
    // A resolution of 5 needs 5 x 5 = 25 samples.
    data->heights.assign(25, 0.25f);
    data->size = {40, 8, 40};
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->SetLayer(6);
    // The terrain extends from its corner and not around its centre, so -20 on both axes centres
    // the 40 m square on the origin.
    terrain->transform()->SetPosition({-20, 0, -20});
    // The collider shares the height data with this test, which later edits it in place.
    terrain->AddComponent<TerrainCollider>()->terrainData = data;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 50, 3}, {0, -1, 0}, hit, Mathf::Infinity, 1 << 6));
    // Heights are fractions of the 8 m in size.y: 0.25 x 8 = 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // Sculpted: the collider takes the new heights once the version moves.
    for (float& h : data->heights) h = 0.5f;
    // Raising the version marks the in-place edit; the Step after it gives the collider the chance
    // to rebuild, and the ground rises to 0.5 x 8 = 4.
    ++data->version;
    Step();
    ASSERT_TRUE(Physics::Raycast({3, 50, 3}, {0, -1, 0}, hit, Mathf::Infinity, 1 << 6));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
}

TEST_F(PhysicsScenes, PointerPressesReachTheObjectUnderThePointer) {
    Make("Button", {0, 0, 5})->gameObject()->AddComponent<Probe>();
    Make("Other", {3, 0, 5})->gameObject()->AddComponent<Probe>();
    const Rect viewport(0, 0, 800, 600);
    // A camera at the origin looking down +Z; the screen centre sees the button.
    PointerEvents::SetRayProvider([&](Vector2 p, Ray& ray, float& maxDistance) {
        ray = ScreenPointToRay(p, Vector3::zero(), Quaternion::identity(), 60, viewport);
        maxDistance = 1000;
        return true;
    });
    Ray centre = ScreenPointToRay({400, 300}, Vector3::zero(), Quaternion::identity(), 60, viewport);
    EXPECT_NEAR(centre.direction.z, 1, 1e-5f);
    EXPECT_NEAR(centre.origin.z, 0.3f, 1e-4f);

    // Press and release each get their own Step, so they arrive in separate frames.
    auto click = [&](Vector2 down, Vector2 up) {
        Input::FeedMousePosition(down);
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMousePosition(up);
        Input::FeedMouseButton(0, false);
        Step();
    };
    // Ten pixels is about 0.1 m at the button's distance, within its 0.5 m half height, so the
    // release still lands on it and counts as a click.
    click({400, 300}, {400, 310});
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Button:Down", "Button:Up", "Button:Click"}));
    // The pressed object is remembered: it hears Up wherever the pointer is released, while Click
    // also needs the release to be over it.
    click({400, 300}, {10, 10});  // released off the button: up, but no click
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"Button:Down", "Button:Up"}));
    click({10, 10}, {400, 300});  // pressed on nothing
    EXPECT_TRUE(TakeCalls().empty());

    // Returning false means there is no ray for this pointer, so the button hears nothing although
    // it is in line.
    PointerEvents::SetRayProvider([](Vector2, Ray&, float&) { return false; });  // over the UI
    click({400, 300}, {400, 300});
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(PhysicsScenes, SceneFilesPlaceCollidersWithTheirFields) {
    namespace fs = std::filesystem;
    // The process id keeps runs that go on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("yuvo_physics_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the scene is loaded.
    std::ofstream(dir / "Colliders.scene.json") << R"({
      "objects": [
        {"name": "Door", "layer": 14, "static": true, "position": [0, 0, 4],
         "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 0.2], "isTrigger": false}]},
        {"name": "Detector", "position": [0, 0, -4],
         "components": [{"type": "SphereCollider", "radius": 1.5, "isTrigger": true},
                        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "direction": 2,
                         "providesContacts": true, "enabled": false}]},
        {"name": "Piece", "components": [{"type": "Rigidbody", "mass": 2.5, "useGravity": false, "isKinematic": true},
                                         {"type": "MeshCollider", "convex": true}]}
      ]})";
    SceneManager::SetSceneFolder(dir.string());
    ASSERT_NE(SceneManager::LoadScene("Colliders"), nullptr);
    SceneManager::SetSceneFolder("");
    // The scene is loaded by now. Removing the folder before the checks means a failed ASSERT
    // below cannot leave it behind.
    fs::remove_all(dir);

    GameObject* door = GameObject::Find("Door");
    ASSERT_NE(door, nullptr);
    auto* box = door->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vector3(2, 2, 0.2f));
    RaycastHit hit;
    // The door stands at y = 0 with its box centre 1 m up and a height of 2, so a ray at y = 1.5
    // meets it and one at 2.5 passes above.
    ASSERT_TRUE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit, 10, 1 << 14));
    EXPECT_EQ(hit.collider, box);
    EXPECT_FALSE(Physics::Raycast({0, 2.5f, 0}, {0, 0, 1}, 10, 1 << 14));  // the centre lifts it to 0..2

    GameObject* det = GameObject::Find("Detector");
    EXPECT_TRUE(det->GetComponent<SphereCollider>()->isTrigger);
    auto* cap = det->GetComponent<CapsuleCollider>();
    EXPECT_EQ(cap->direction, 2);
    EXPECT_TRUE(cap->providesContacts);
    EXPECT_FALSE(cap->enabled());
    // A collider loaded as disabled exists as a component but has no place in the physics world.
    EXPECT_FALSE(cap->isInWorld());
    auto* rb = GameObject::Find("Piece")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass, 2.5f);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(GameObject::Find("Piece")->GetComponent<MeshCollider>()->convex);
    // Scene files name their components by string, so these names have to be found in the
    // registry.
    for (const char* name : {"Collider", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "TerrainCollider", "Rigidbody"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    EXPECT_FALSE(TypeRegistry::Find("Collider")->addTo);  // abstract
}
