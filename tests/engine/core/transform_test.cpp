/*
 * Checks the rotation conventions of `Transform` and how local and world values turn into each
 * other. The first two tests act on root objects, where local and world agree, and compare the
 * resulting axes and position with worked values. The last builds a chain of three objects and
 * goes both ways, reading world values from local ones and setting world values to see which local
 * ones come out. Comparisons allow 1e-4 for rounding.
 */
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
}  // namespace

using TransformTest = testsupport::EngineTest;

TEST_F(TransformTest, EulerAnglesApplyZXYLookDownWithPositivePitchAndReadBackFrom0To360) {
    struct Case {
        Vector3 set, readBack, forward;
    };
    // Angles read back wrapped into 0 to 360: -45 becomes 315 and 450 becomes 90. A pitch of 30
    // gives the forward (0, -sin 30, cos 30). The last case has three angles at once, so it fails
    // if the transform combines them in another order than `Quaternion::Euler`.
    const Case cases[] = {
        {{-90, 0, 0}, {270, 0, 0}, {0, 1, 0}},   // negative pitch looks up
        {{30, 0, 0}, {30, 0, 0}, {0, -0.5f, 0.8660254f}},
        {{0, -45, 0}, {0, 315, 0}, {-0.7071068f, 0, 0.7071068f}},
        {{0, 450, 0}, {0, 90, 0}, {1, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}, Quaternion::Euler(10, 20, 30) * Vector3::forward()},
    };
    for (const Case& c : cases) {
        Transform* t = GameObject::Create("t")->transform();
        t->SetLocalEulerAngles(c.set);
        ExpectNear(t->localEulerAngles(), c.readBack, "euler");
        ExpectNear(t->forward(), c.forward, "forward");
    }
}

TEST_F(TransformTest, RotateAboutOwnOrWorldAxesAndTranslateInEitherSpace) {
    struct Case {
        const char* what;
        std::function<void(Transform*)> act;
        Vector3 forward, up, position;
    };
    // Each starts facing world +X (yaw 90) at the origin.
    const Case cases[] = {
        {"pitch about its own right", [](Transform* t) { t->Rotate({30, 0, 0}, Space::Self); },
         {0.8660254f, -0.5f, 0}, {0.5f, 0.8660254f, 0}, {}},
        {"about world X, its own forward", [](Transform* t) { t->Rotate({30, 0, 0}, Space::World); },
         {1, 0, 0}, {0, 0.8660254f, 0.5f}, {}},
        {"axis and angle, world up", [](Transform* t) { t->Rotate(Vector3::up(), 90, Space::World); },
         {0, 0, -1}, {0, 1, 0}, {}},
        {"axis and angle, own forward", [](Transform* t) { t->Rotate(Vector3::forward(), 90, Space::Self); },
         {1, 0, 0}, {0, 0, 1}, {}},
        {"step forward in its own space", [](Transform* t) { t->Translate({0, 0, 2}); }, {1, 0, 0}, {0, 1, 0},
         {2, 0, 0}},
        {"step forward in world space", [](Transform* t) { t->Translate({0, 0, 2}, Space::World); }, {1, 0, 0},
         {0, 1, 0}, {0, 0, 2}},
        {"round a point", [](Transform* t) { t->RotateAround({0, 0, 1}, Vector3::up(), 180); }, {-1, 0, 0},
         {0, 1, 0}, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        Transform* t = GameObject::Create(c.what)->transform();
        // With yaw 90 the object's own right is world -Z, so the same `Rotate({30, 0, 0})` differs
        // by space. About its own right the forward dips to (0.866, -0.5, 0); about world X the
        // forward stays and the up tilts to (0, 0.866, 0.5). `RotateAround` moves the object as
        // well: half a turn about (0, 0, 1) carries the origin to (0, 0, 2).
        t->SetRotation(Quaternion::Euler(0, 90, 0));
        c.act(t);
        ExpectNear(t->forward(), c.forward, c.what);
        ExpectNear(t->up(), c.up, c.what);
        // Up cross forward gives right in this system, as (0,1,0) x (0,0,1) = (1,0,0); a mirrored
        // basis would fail here.
        ExpectNear(Vector3::Cross(t->up(), t->forward()), t->right(), c.what);  // left-handed axes
        ExpectNear(t->position(), c.position, c.what);
    }
}

TEST_F(TransformTest, WorldValuesComposeThroughTheParents) {
    Transform* grand = GameObject::Create("grand")->transform();
    grand->SetLocalPosition({10, 0, 0});
    grand->SetLocalScale({2, 2, 2});
    Transform* parent = GameObject::Create("parent", grand)->transform();
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    Transform* child = GameObject::Create("child", parent)->transform();
    child->SetLocalPosition({0, 0, 1});
    child->SetLocalScale({1, 3, 1});
    EXPECT_EQ(child->parent()->parent(), grand);
    EXPECT_EQ(child->root(), grand);
    ExpectNear(child->position(), {12, 0, 0}, "position");  // one step along the turned parent's forward, doubled
    // Scales multiply down the chain, 2 * 1 * 3 = 6 along Y. The grandparent's scale is uniform,
    // so the parent's turn does not mix the axes.
    ExpectNear(child->lossyScale(), {2, 6, 2}, "scale");
    ExpectNear(child->forward(), {1, 0, 0}, "forward");
    child->SetPosition({10, 4, 0});
    // World (10, 4, 0) less the grandparent's (10, 0, 0) leaves (0, 4, 0). The parent's yaw does
    // not touch Y, and dividing by 2 gives (0, 2, 0).
    ExpectNear(child->localPosition(), {0, 2, 0}, "local from world");
    child->SetRotation(Quaternion::identity());
    // The local rotation must cancel the parent's yaw of 90, so it is -90, read back as 270.
    ExpectNear(child->localEulerAngles(), {0, 270, 0}, "local rotation from world");
    // The uneven scale (1, 3, 1) is still in place, so the inverse has to undo scale, rotation and
    // position.
    ExpectNear(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3}, "round trip");
}
