/*
 * Pins down the conventions of the math types: left-handed axes with Y up, angles in degrees, and
 * camera matrices that look down negative Z. Expected values are worked out by hand or built a
 * second way, such as Euler angles against three axis rotations. Vectors are compared through a
 * shared helper with an absolute tolerance per component, since the results carry float rounding.
 */
#include <gtest/gtest.h>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/matrix.h"
#include "engine/math/quaternion.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, EulerFollowsLeftHandedYUpConventions) {
    struct Case { Vector3 euler; Vector3 in; Vector3 out; };
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},   // yaw right
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},    // positive pitch looks down
        {{0, 0, 90}, Vector3::right(), Vector3::up()},        // roll
        {{0, 180, 0}, Vector3::right(), Vector3::left()},
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    // Z first, then X, then Y.
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so this product reads backwards: roll 50, then
    // pitch 30, then yaw 40.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    EXPECT_TRUE(q == manual);
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30}, {350, 5, 0}, {0, 270, 0}, {45, 300, 359}, {-10, -20, -30}, {0, 0, 0}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.x << " " << e.y << " " << e.z;
        // Angles can be compared one by one only because no pitch here lies between 90 and 270,
        // where another triple describes the same rotation. Negative input wraps, so -10 must come
        // back as 350, and a 0 read back as 359.99 would fail.
        ExpectNear(back, {Mathf::Repeat(e.x, 360), Mathf::Repeat(e.y, 360), Mathf::Repeat(e.z, 360)}, 2e-3f);
    }
    // Straight down is the gimbal case: the rotation still survives.
    Quaternion down = Quaternion::Euler(90, 30, 0);
    // At pitch 90 yaw and roll turn about the same line, so the angles may come back split
    // differently; only the rotation is compared.
    EXPECT_TRUE(Quaternion::Euler(down.eulerAngles()) == down);
}

TEST(Quaternion, LookRotationFromToAndRotateTowards) {
    Vector3 dir = Vector3(1, -1, 2).normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::forward(), dir);
    // Many rotations take forward to dir; this one must also keep its up side upward.
    EXPECT_GT((Quaternion::LookRotation(dir) * Vector3::up()).y, 0.0f);
    ExpectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());

    // Opposite vectors have a zero cross product, so it gives no turning axis and any
    // perpendicular one will do.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(), Vector3::back());
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(), Vector3::right());

    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    // The two rotations are 90 degrees apart: a step of 30 gives 30, a step of 120 stops at b, and
    // halfway is 45.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-3f);
    EXPECT_TRUE(Quaternion::RotateTowards(a, b, 120) == b);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
}

TEST(Mathf, HelpersMatchEngineMeaning) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // The shorter way round wins: 350 - 10 = 340, less a full turn, is -20. An exact half turn
    // stays positive.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    // The value climbs from 0 to 2 and turns back, so 3 is one past the top and gives 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Equal ends would mean dividing by zero; the result is 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);

    float v = 0, x = 0;
    // v carries the speed from one call to the next and must outlive the loop body. 200 steps of
    // 0.02 s make 4 s, over 13 smoothing times, enough to settle.
    for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 0.02f);
    EXPECT_NEAR(x, 10, 1e-2f);
    float v2 = 0, y = 0;
    for (int i = 0; i < 500; ++i) {
        y = Mathf::SmoothDamp(y, 1, v2, 0.1f, Mathf::Infinity, 0.02f);
        EXPECT_LE(y, 1.0f);  // never overshoots
    }
}

TEST(Matrix4x4, TrsInverseAndCameraView) {
    Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
    Vector3 p{0.5f, -1, 4};
    ExpectNear(trs.inverse().MultiplyPoint(trs.MultiplyPoint(p)), p);
    // Directions take the scale of 2 and the rotation but not the translation.
    ExpectNear(trs.MultiplyVector(Vector3::forward()), Quaternion::Euler(10, 20, 30) * Vector3::forward() * 2);

    // A camera at the origin looking down +Z sees a point ahead on GL's -Z.
    Matrix4x4 view = Matrix4x4::WorldToCamera({0, 0, 0}, Quaternion::identity());
    ExpectNear(view.MultiplyPoint({0, 0, 5}), {0, 0, -5});
    Matrix4x4 proj = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 100);
    // The view is applied before the projection, and the result must be divided by w: clip z is
    // about 4.43 with w = 5, which gives 0.886. Undivided, it would fail the upper limit.
    Vector3 ndc = (proj * view).MultiplyPoint({0, 0, 5});
    EXPECT_NEAR(ndc.x, 0, 1e-5f);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

TEST(Geometry, RectsBoundsRaysPlanes) {
    Rect r(10, 20, 30, 40);
    // The rect spans x 10 to 40 and y 20 to 60. The low edges belong to it and the high ones
    // don't, so x = 40 is outside and a rect that only touches there doesn't overlap.
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 20}));
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));

    Bounds b({0, 0, 0}, {2, 2, 2});
    float d = 0;
    ASSERT_TRUE(b.IntersectRay(Ray({0, 0, -5}, {0, 0, 1}), d));
    // A size of 2 puts the near face at z = -1, 4 units from the ray's start at -5.
    EXPECT_NEAR(d, 4, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray({0, 3, -5}, {0, 0, 1}), d));
    b.Encapsulate(Vector3{5, 0, 0});
    ExpectNear(b.max(), {5, 1, 1});

    Plane ground(Vector3::up(), Vector3::zero());
    float enter = 0;
    ASSERT_TRUE(ground.Raycast(Ray({0, 2, 0}, {0, -1, 1}), enter));
    // The direction isn't of unit length, so the hit is checked as a point on an equal ray instead
    // of as a bare distance.
    ExpectNear(Ray({0, 2, 0}, {0, -1, 1}).GetPoint(enter), {0, 0, 2});
    // 0.5 * 255 is 127.5, which must round up to 128 and not be cut to 127.
    EXPECT_EQ(Color32::FromColor(Color(0.5f, 1, 0, 1)), (Color32{128, 255, 0, 255}));
}
