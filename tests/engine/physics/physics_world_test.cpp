/*
 * Tests the physics world on its own, without scenes or game objects. Entries are described by an
 * EntryDesc, added to a World, changed through its setters and then found again by ray, sphere
 * cast or overlap under a QueryFilter. Queries see such changes without a step, while trigger
 * pairs are worked out by Step and read from events() after it. Bodies are separate from entries:
 * attaching links them, but the caller copies a body's pose to its entry. Owners are plain
 * pointers, which the trigger tests use as printable names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"

using namespace engine;
using namespace engine::phys;

namespace {

// The size is the full edge length around the centre: a depth of 1 at z = 3 spans 2.5 to 3.5. The
// owner is left unset, so a test that prints events has to fill it in.
EntryDesc Box(Vector3 pos, Vector3 size, int layer = 0, bool trigger = false) {
    EntryDesc d;
    d.shape.kind = ShapeKind::Box;
    d.shape.size = size;
    d.pose.position = pos;
    d.layer = layer;
    d.trigger = trigger;
    return d;
}

EntryDesc Sphere(Vector3 pos, float r, int layer = 0, bool trigger = false) {
    EntryDesc d;
    d.shape.kind = ShapeKind::Sphere;
    d.shape.radius = r;
    d.pose.position = pos;
    d.layer = layer;
    d.trigger = trigger;
    return d;
}

// Unsigned, so that a shift up to layer 31 stays well defined.
std::uint32_t Bit(int layer) { return 1u << layer; }

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// A small corridor along +Z: a box on layer 8 at z = 3, a box on layer 0 at z = 5,
// a trigger sphere on layer 0 between them.
class Queries : public ::testing::Test {
public:
    // The order of adding matters: the overlap test expects its results as near, far, trigger.
    void SetUp() override {
        Log::SetTerminalEnabled(false);
        near = world.Add(Box({0, 0, 3}, {2, 2, 1}, 8));
        far = world.Add(Box({0, 0, 5}, {2, 2, 1}, 0));
        trigger = world.Add(Sphere({0, 0, 4}, 0.25f, 0, true));
    }
    World world;
    Entry* near = nullptr;
    Entry* far = nullptr;
    Entry* trigger = nullptr;
};

TEST_F(Queries, RayHitsNearestEntryOfTheMaskedLayersOnly) {
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 dir;
        float maxDistance;
        std::uint32_t mask;
        bool hitTriggers;
        // A pointer to a fixture member, resolved for the running test with this->*. Null marks a
        // ray that must miss.
        Entry* Queries::*expected;
        float distance;
        Vector3 normal;
    };
    // In the side-face row the direction has length 3, yet the distance is 4 m, from x = -5 to the
    // face at -1, so it does not scale with the direction. In the row that starts inside the near
    // box, the ray goes on to the far one: 4.5 - 3 = 1.5.
    const Case cases[] = {
        {"all layers: the nearest box", {0, 0, 0}, {0, 0, 1}, Mathf::Infinity, 0xffffffffu, true, &Queries::near, 2.5f, {0, 0, -1}},
        {"layer 8 masked out: the far box", {0, 0, 0}, {0, 0, 1}, 100, ~Bit(8), false, &Queries::far, 4.5f, {0, 0, -1}},
        {"layer 8 out, triggers in: the sphere", {0, 0, 0}, {0, 0, 1}, 100, ~Bit(8), true, &Queries::trigger, 3.75f, {0, 0, -1}},
        {"only layer 8, from the far side", {0, 0, 10}, {0, 0, -1}, 100, Bit(8), true, &Queries::near, 6.5f, {0, 0, 1}},
        {"side face, unnormalised direction", {-5, 0.5f, 3.2f}, {3, 0, 0}, 100, 0xffffffffu, true, &Queries::near, 4.0f, {-1, 0, 0}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 2.4f, 0xffffffffu, true, nullptr, 0, {}},
        {"starts inside the near box: it is not hit", {0, 0, 3}, {0, 0, 1}, 100, Bit(8) | Bit(0), false, &Queries::far, 1.5f, {0, 0, -1}},
        {"no layer", {0, 0, 0}, {0, 0, 1}, 100, 0, true, nullptr, 0, {}},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, 0xffffffffu, true, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryFilter f;
        f.layerMask = c.mask;
        f.hitTriggers = c.hitTriggers;
        Hit hit;
        bool got = world.Raycast(c.origin, c.dir, c.maxDistance, f, hit);
        if (!c.expected) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        EXPECT_EQ(hit.entry, this->*c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        ExpectNear(hit.normal, c.normal);
        // The expected point is rebuilt from the normalised direction, so it tests that point and
        // distance agree.
        ExpectNear(hit.point, c.origin + c.dir.normalized() * c.distance);
    }
}

TEST_F(Queries, RaycastAllReturnsOneHitPerEntrySortedByDistance) {
    Entry* wall = world.Add(Box({0, 0, 8}, {10, 10, 0.2f}, 14));
    std::vector<Hit> hits;
    // The default filter lets triggers and the layers used here through, so the sphere is listed
    // between the boxes.
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, QueryFilter{}, hits);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].entry, near);
    EXPECT_EQ(hits[1].entry, trigger);
    EXPECT_EQ(hits[2].entry, far);
    EXPECT_EQ(hits[3].entry, wall);
    EXPECT_NEAR(hits[3].distance, 7.9f, 1e-3f);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    QueryFilter solids;
    solids.hitTriggers = false;
    solids.layerMask = ~Bit(8);
    // The vector still holds four hits from the first call. The size of 2 shows that the query
    // replaces its contents and does not append.
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, solids, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].entry, far);
    EXPECT_EQ(hits[1].entry, wall);
    // At a length of 5 the far box at 4.5 is within reach and the wall at 7.9 is not.
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 5, solids, hits);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(Queries, SphereCastReportsTheDistanceTheCentreTravels) {
    QueryFilter solids;
    solids.hitTriggers = false;
    Hit hit;
    ASSERT_TRUE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100, solids, hit));
    EXPECT_EQ(hit.entry, near);
    // The front of the sphere meets the face at 2.5 when its centre has moved 2.5 - 0.5 = 2. The
    // hit point lies on the face, not at the centre.
    EXPECT_NEAR(hit.distance, 2.0f, 2e-3f);
    ExpectNear(hit.normal, {0, 0, -1}, 2e-3f);
    EXPECT_NEAR(hit.point.z, 2.5f, 2e-3f);
    // Passing beside the box within the radius still touches it.
    ASSERT_TRUE(world.SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, 100, solids, hit));
    EXPECT_EQ(hit.entry, near);
    // The box ends at x = 1. From 1.3 the sphere reaches in to 0.8 and touches; from 1.6 it
    // reaches only 1.1 and passes by.
    EXPECT_FALSE(world.SphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}, 100, solids, hit));
    // A sphere that starts inside the near box finds the far one.
    ASSERT_TRUE(world.SphereCast({0, 0, 3}, 0.5f, {0, 0, 1}, 100, solids, hit));
    EXPECT_EQ(hit.entry, far);
    // The front starts at 3 + 0.5 = 3.5 and the far box begins at 4.5, so 1 m is left to travel.
    EXPECT_NEAR(hit.distance, 1.0f, 2e-3f);
    // Contact needs 2 m of travel, so a cast of 1.9 m ends just before it.
    EXPECT_FALSE(world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 1.9f, solids, hit));

    std::vector<Hit> all;
    // The trigger is touched after 4 - 0.25 - 0.5 = 3.25 m, between the near box at 2 and the far
    // one at 4.
    world.SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 100, QueryFilter{}, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].entry, near);
    EXPECT_EQ(all[1].entry, trigger);
    EXPECT_EQ(all[2].entry, far);
}

TEST_F(Queries, OverlapSphereFindsTouchingEntriesOfTheMask) {
    std::vector<Entry*> found;
    world.OverlapSphere({0, 0, 4}, 0.6f, QueryFilter{}, found);
    // The near box ends at 3.5 and the far one starts at 4.5, both 0.5 m from the centre and so
    // within 0.6. The result is in the order of adding and not by distance, since the trigger
    // around the centre comes last.
    EXPECT_EQ(found, (std::vector<Entry*>{near, far, trigger}));
    QueryFilter f;
    f.layerMask = Bit(8);
    world.OverlapSphere({0, 0, 4}, 0.6f, f, found);
    EXPECT_EQ(found, std::vector<Entry*>{near});
    f.layerMask = 0xffffffffu;
    f.hitTriggers = false;
    // A radius of 0.4 falls short of both faces, and the trigger it does touch is filtered out.
    world.OverlapSphere({0, 0, 4}, 0.4f, f, found);
    EXPECT_TRUE(found.empty());
}

TEST_F(Queries, MovingReshapingAndRemovingEntriesShowInQueries) {
    QueryFilter f;
    f.layerMask = Bit(8);
    Hit hit;
    // No step is run in this test; the new front face at 6 - 0.5 = 5.5 has to show at once.
    world.SetPose(near, {{0, 0, 6}, Quaternion::identity()});
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, f, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    // Works on a copy: the entry keeps its old shape until SetShape hands the new one in.
    ShapeDesc s = World::Shape(near);
    // The pose stays at z = 6. The centre offset of -1 times the scale of 2 moves the box to 4,
    // and its depth becomes 1 x 2 = 2.
    s.center = {0, 0, -1};
    s.scale = {1, 1, 2};  // the centre is scaled too: the box now spans z 3..5
    world.SetShape(near, s);
    ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, f, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The filter still asks for layer 8 only, so the box drops out of the query although it has
    // not moved.
    world.SetLayer(near, 9);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}, 100, f, hit));
    world.Remove(far);
    world.Remove(trigger);
    f.layerMask = 0xffffffffu;
    std::vector<Hit> hits;
    world.RaycastAll({0, 0, 0}, {0, 0, 1}, 100, f, hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].entry, near);
}

TEST(Shapes, CapsuleLiesAlongItsDirectionAndRotatesWithItsObject) {
    World world;
    EntryDesc d;
    d.shape.kind = ShapeKind::Capsule;
    d.shape.radius = 0.5f;
    // The height includes both caps, so the ends lie 2 m from the centre and a ray from 10 m out
    // travels 8 m along the axis, but 9.5 m across it.
    d.shape.height = 4;  // end to end
    struct Case {
        int direction;
        Quaternion rotation;
        float alongZ, alongY, alongX;  // distance of a hit from 10 m out on each axis
    };
    const Case cases[] = {
        {2, Quaternion::identity(), 8.0f, 9.5f, 9.5f},
        {1, Quaternion::identity(), 9.5f, 8.0f, 9.5f},
        {0, Quaternion::identity(), 9.5f, 9.5f, 8.0f},
        {2, Quaternion::Euler(0, 90, 0), 9.5f, 9.5f, 8.0f},  // Z turned onto X
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        d.shape.direction = c.direction;
        d.pose.rotation = c.rotation;
        Entry* e = world.Add(d);
        Hit hit;
        ASSERT_TRUE(world.Raycast({0, 0, 10}, {0, 0, -1}, 100, QueryFilter{}, hit));
        EXPECT_NEAR(hit.distance, c.alongZ, 1e-3f);
        ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 100, QueryFilter{}, hit));
        EXPECT_NEAR(hit.distance, c.alongY, 1e-3f);
        ASSERT_TRUE(world.Raycast({10, 0, 0}, {-1, 0, 0}, 100, QueryFilter{}, hit));
        EXPECT_NEAR(hit.distance, c.alongX, 1e-3f);
        // Removed before the next case, so the rays meet one capsule at a time.
        world.Remove(e);
    }
}

TEST(Shapes, MeshFacesAreOneSidedAndBadMeshesAreEmpty) {
    Log::SetTerminalEnabled(false);
    World world;
    auto quad = std::make_shared<TriangleMeshData>();
    // A floor square at y = 0, front face up.
    quad->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    // Two triangles share the diagonal from corner 0 to corner 2. The order of the corners decides
    // which side is the front.
    quad->indices = {0, 1, 2, 0, 2, 3};
    EntryDesc d;
    d.shape.kind = ShapeKind::Mesh;
    d.shape.mesh = quad;
    d.pose.position = {0, 1, 0};
    Entry* floor = world.Add(d);
    Hit hit;
    ASSERT_TRUE(world.Raycast({0.2f, 5, 0.3f}, {0, -1, 0}, 100, QueryFilter{}, hit));
    EXPECT_EQ(hit.entry, floor);
    // The pose lifts the floor to y = 1, so a ray from 5 travels 4 m.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    ExpectNear(hit.normal, {0, 1, 0});
    EXPECT_GE(hit.triangleIndex, 0);
    // From below the ray meets only back faces, which the default filter ignores; the same ray
    // hits once hitBackfaces is set.
    EXPECT_FALSE(world.Raycast({0.2f, -5, 0.3f}, {0, 1, 0}, 100, QueryFilter{}, hit));
    QueryFilter both;
    both.hitBackfaces = true;
    EXPECT_TRUE(world.Raycast({0.2f, -5, 0.3f}, {0, 1, 0}, 100, both, hit));

    // Starts before the faulty mesh is added, so that the message written by Add is caught.
    LogCapture log;
    auto bad = std::make_shared<TriangleMeshData>();
    bad->vertices = {{0, 0, 0}, {1, 0, 0}};
    bad->indices = {0, 1, 7};
    d.shape.mesh = bad;
    d.pose.position = {0, 3, 0};
    // A rejected mesh still gets an entry, only without triangles. It stands at y = 3, above the
    // floor, so the ray below would stop there first if anything of it could be hit.
    Entry* broken = world.Add(d);
    EXPECT_TRUE(log.ContainsPart("index 7 outside its 2 vertices"));
    ASSERT_TRUE(world.Raycast({0.2f, 5, 0.3f}, {0, -1, 0}, 100, QueryFilter{}, hit));
    EXPECT_EQ(hit.entry, floor);
    // The mesh is shared with d.shape, so this edit reaches the description passed to SetShape.
    // Two indices cannot make up a group of three.
    bad->indices = {0, 1};
    world.SetShape(broken, d.shape);
    EXPECT_TRUE(log.ContainsPart("not a whole number of triangles"));
}

TEST(Shapes, HeightFieldStartsAtItsCornerAndFollowsItsVersion) {
    Log::SetTerminalEnabled(false);
    World world;
    auto hf = std::make_shared<HeightFieldData>();
    hf->resolution = 3;
    // Heights rise along +X: 0, 0.5, 1 of a 10 m tall terrain; 20 x 20 m.
    hf->heights = {0, 0.5f, 1, 0, 0.5f, 1, 0, 0.5f, 1};
    hf->size = {20, 10, 20};
    EntryDesc d;
    d.shape.kind = ShapeKind::HeightField;
    d.shape.heightField = hf;
    // This is the terrain's corner: it covers x from 100 to 120 and z from 50 to 70, and its
    // heights count from y = -2.
    d.pose.position = {100, -2, 50};
    Entry* e = world.Add(d);
    Hit hit;
    // At x = 105 (a quarter across) the ground is at 2.5 m above the corner.
    ASSERT_TRUE(world.Raycast({105, 50, 57}, {0, -1, 0}, 100, QueryFilter{}, hit));
    EXPECT_EQ(hit.entry, e);
    // Samples are 20 / 2 = 10 m apart, so x = 105 lies halfway between heights 0 and 0.5. That
    // gives 0.25 x 10 = 2.5 above the corner, or 2.5 - 2 = 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Rising 10 m over 20 m gives a normal of about (-0.45, 0.89, 0).
    EXPECT_GT(hit.normal.y, 0.8f);
    EXPECT_LT(hit.normal.x, -0.1f);  // the slope faces -X
    // One metre before the corner there is no ground to hit.
    EXPECT_FALSE(world.Raycast({99, 50, 57}, {0, -1, 0}, 100, QueryFilter{}, hit));

    // Flattened at 0.2: the collider follows once its shape is rebuilt.
    for (float& h : hf->heights) h = 0.2f;
    ++hf->version;
    ShapeDesc s = World::Shape(e);
    // The entry's description keeps the version it was built with, so editing the data does not
    // update it. The caller compares the two and passes the new version in through SetShape.
    EXPECT_FALSE(s.heightVersion == hf->version);
    s.heightVersion = hf->version;
    world.SetShape(e, s);
    ASSERT_TRUE(world.Raycast({105, 50, 57}, {0, -1, 0}, 100, QueryFilter{}, hit));
    // 0.2 x 10 = 2 above a corner at -2 gives 0.
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

    LogCapture log;
    // Leaves 8 heights where a resolution of 3 needs 9. The change is reported and the entry can
    // no longer be hit, so no partial surface remains.
    hf->heights.pop_back();
    s.heightVersion = ++hf->version;
    world.SetShape(e, s);
    EXPECT_TRUE(log.ContainsPart("8 heights do not fill a grid of resolution 3"));
    EXPECT_FALSE(world.Raycast({105, 50, 57}, {0, -1, 0}, 100, QueryFilter{}, hit));
}

namespace {

// Turns pair events into lines such as "enter zone-walker". Owners are read as C strings, so an
// entry that can appear in an event needs a null-terminated name as its owner.
struct EventLog {
    std::vector<std::string> lines;
    // Call it after each Step: the events are those of the latest step, and lines gather here
    // until Pop.
    void Take(const World& w) {
        for (const PairEvent& e : w.events()) {
            const char* p = e.phase == PairPhase::Enter ? "enter" : e.phase == PairPhase::Stay ? "stay" : "exit";
            lines.push_back(std::string(p) + " " + static_cast<const char*>(e.ownerA) + "-" +
                            static_cast<const char*>(e.ownerB));
        }
    }
    std::vector<std::string> Pop() {
        auto l = lines;
        lines.clear();
        return l;
    }
};

}  // namespace

TEST(Triggers, PairsEnterStayEachStepAndExit) {
    World world;
    // Arrays and not string literals, because an owner is a pointer to non-const data.
    char zoneName[] = "zone", walkerName[] = "walker", wallName[] = "wall";
    EntryDesc zone = Box({0, 0, 0}, {2, 2, 2}, 0, true);
    zone.owner = zoneName;
    zone.isStatic = true;
    EntryDesc walker = Sphere({0, 0, -5}, 0.5f);
    walker.owner = walkerName;
    EntryDesc wall = Box({0.5f, 0, 0}, {0.5f, 4, 4});
    wall.owner = wallName;
    wall.isStatic = true;  // static against static: never an event
    world.Add(zone);
    Entry* w = world.Add(walker);
    world.Add(wall);
    EventLog log;
    world.Step(0.02f);
    log.Take(world);
    EXPECT_TRUE(log.Pop().empty());

    // The sphere's front is at -1.4 + 0.5 = -0.9, just past the zone's face at -1.
    world.SetPose(w, {{0, 0, -1.4f}, Quaternion::identity()});  // touches the zone
    world.Step(0.02f);
    log.Take(world);
    EXPECT_EQ(log.Pop(), std::vector<std::string>{"enter zone-walker"});
    for (int i = 0; i < 3; ++i) {
        world.Step(0.02f);
        log.Take(world);
    }
    EXPECT_EQ(log.Pop(), (std::vector<std::string>{"stay zone-walker", "stay zone-walker", "stay zone-walker"}));
    // At -1.6 the front is at -1.1, outside the zone again.
    world.SetPose(w, {{0, 0, -1.6f}, Quaternion::identity()});
    world.Step(0.02f);
    log.Take(world);
    EXPECT_EQ(log.Pop(), std::vector<std::string>{"exit zone-walker"});

    // Ignored layers stop the pair; removal ends it at once and names the partner.
    world.SetPose(w, {{0, 0, 0}, Quaternion::identity()});
    world.Step(0.02f);
    log.Take(world);
    EXPECT_EQ(log.Pop(), std::vector<std::string>{"enter zone-walker"});
    // The walker stays inside the zone while its layer changes to 3, so the exit below comes from
    // the ignore setting and not from a move.
    world.SetLayer(w, 3);
    world.IgnoreLayerCollision(0, 3, true);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(3, 0));
    world.Step(0.02f);
    log.Take(world);
    EXPECT_EQ(log.Pop(), std::vector<std::string>{"exit zone-walker"});
    world.IgnoreLayerCollision(0, 3, false);
    world.Step(0.02f);
    log.Take(world);
    EXPECT_EQ(log.Pop(), std::vector<std::string>{"enter zone-walker"});
    std::vector<void*> partners;
    // Removal hands back the owners of the pairs it ended. The next step reports no exit for them,
    // so the caller has to tell the partners itself.
    world.Remove(w, &partners);
    EXPECT_EQ(partners, std::vector<void*>{zoneName});
    world.Step(0.02f);
    log.Take(world);
    EXPECT_TRUE(log.Pop().empty());
}

// A trigger room with crates resting in it (their pairs keep the broadphase
// busy), and a small box that is lifted out by hand, as an editor or a script
// would: the zone must hear it leave once, wherever it stood.
TEST(Triggers, AColliderMovedOutByHandExitsOnceWhereverItStoodAndWhateverItIs) {
    // The three ways an entry can be held: on its own, marked static, or attached to a kinematic
    // body. They share the same expected events.
    enum class Mover { Free, Static, Kinematic };
    struct Case {
        Vector3 start;
        Mover mover;
        const char* what;
    };
    // The box leaves towards -Z through a zone that spans z = -1.5 to 1.5, so a start at 1.2 is
    // far from the wall it leaves by and one at -1.2 is close to it.
    const Case cases[] = {
        {{0, 1, 1.2f}, Mover::Free, "near the far wall"},
        {{0, 1, 1.0f}, Mover::Free, "a little further in"},
        {{0, 0.5f, 1.2f}, Mover::Free, "near the floor"},
        {{0, 1, -1.2f}, Mover::Free, "near the wall it leaves by"},
        {{0, 1, 1.2f}, Mover::Static, "static, near the far wall"},
        {{0, 1, 1.2f}, Mover::Kinematic, "on a kinematic body, near the far wall"},
        {{0, 1, 1.0f}, Mover::Kinematic, "on a kinematic body, a little further in"},
    };
    const Pose out{{0, 1, -5}, Quaternion::identity()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        char zoneName[] = "zone", boxName[] = "box", crateName[] = "crate";
        EntryDesc zone = Box({0, 1, 0}, {4, 2, 3}, 0, true);
        zone.owner = zoneName;
        world.Add(zone);
        // Three crates in a row, 0.4 m apart with 0.2 m edges, inside the zone but clear of each
        // other and of the box.
        for (float x : {-1.0f, -0.6f, -0.2f}) {
            EntryDesc crate = Box({x, 0.5f, -0.5f}, {0.2f, 0.2f, 0.2f});
            crate.owner = crateName;
            world.Add(crate);
        }
        EntryDesc box = Box(c.start, {0.3f, 0.3f, 0.3f});
        box.owner = boxName;
        box.isStatic = c.mover == Mover::Static;
        Entry* e = world.Add(box);
        Body* body = nullptr;
        if (c.mover == Mover::Kinematic) {
            BodyDesc kinematic;
            kinematic.kinematic = true;
            // The body starts at the pose of the entry, so the two agree before they are attached.
            body = world.AddBody(kinematic, box.pose, boxName);
            world.Attach(e, body);
        }
        // A new log per call holds the latest step only. Lines without "box" are dropped, since
        // the crates report their own pairs with the zone.
        auto boxEvents = [&] {
            std::vector<std::string> lines;
            EventLog log;
            log.Take(world);
            for (const std::string& l : log.Pop())
                if (l.find("box") != std::string::npos) lines.push_back(l);
            return lines;
        };
        world.Step(0.02f);
        EXPECT_EQ(boxEvents(), std::vector<std::string>{"enter zone-box"});
        for (int i = 0; i < 3; ++i) {
            world.Step(0.02f);
            EXPECT_EQ(boxEvents(), std::vector<std::string>{"stay zone-box"});
        }
        // The body and its entry are moved separately, because moving the body does not carry the
        // attached entry along.
        if (body) world.SetBodyPose(body, out);
        world.SetPose(e, out);
        std::vector<std::string> after;
        // Twenty steps gather whatever follows, so an exit that is missing or repeated and a stray
        // Stay would all change the list.
        for (int i = 0; i < 20; ++i) {
            world.Step(0.02f);
            for (const std::string& l : boxEvents()) after.push_back(l);
        }
        EXPECT_EQ(after, std::vector<std::string>{"exit zone-box"});
    }
}

TEST(Bodies, FallRestOnSolidsTakeImpulsesAndCarryTheirColliders) {
    World world;
    world.Add(Box({0, -0.5f, 0}, {20, 1, 20}));  // the ground, top at y = 0
    int tag = 0;
    // Only the address of tag matters; it is the owner that Owner(body) must return.
    Body* body = world.AddBody(BodyDesc{}, {{0, 3, 0}, Quaternion::identity()}, &tag);
    Entry* part = world.Add(Box({0, 3, 0}, {1, 1, 1}, 5));
    world.Attach(part, body);
    // 150 steps of 0.02 s make 3 s, enough for the 2.5 m fall and for the body to settle with its
    // centre half an edge above the ground.
    for (int i = 0; i < 150; ++i) world.Step(0.02f);
    Pose p = world.BodyPose(body);
    EXPECT_NEAR(p.position.y, 0.5f, 0.05f);
    EXPECT_NEAR(p.position.x, 0.0f, 0.05f);
    // Queries see the part where the engine side put it, never the body itself.
    world.SetPose(part, p);
    Hit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 0}, {0, -1, 0}, 100, QueryFilter{}, hit));
    EXPECT_EQ(hit.entry, part);
    EXPECT_EQ(World::AttachedBody(hit.entry), body);
    EXPECT_EQ(World::Owner(body), &tag);

    world.AddImpulse(body, {0, 5, 0});  // 5 m/s up for a 1 kg body
    EXPECT_NEAR(world.Velocity(body).y, 5.0f, 1e-3f);
    world.Step(0.02f);
    // One step at 5 m/s lifts the body by nearly 0.1 m from its rest at about 0.5.
    EXPECT_GT(world.BodyPose(body).position.y, 0.55f);

    // Gravity is switched off and the upward speed cleared before the body is placed at y = 4. If
    // either were left, ten steps would carry it out of the narrow margin.
    BodyDesc floating;
    floating.useGravity = false;
    world.SetBodyDesc(body, floating);
    world.SetVelocity(body, {0, 0, 0});
    world.SetBodyPose(body, {{0, 4, 0}, Quaternion::identity()});
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_NEAR(world.BodyPose(body).position.y, 4.0f, 1e-3f);

    // Removing the body only detaches the part; the entry itself stays and can still be asked
    // about its body.
    world.RemoveBody(body);
    EXPECT_EQ(World::AttachedBody(part), nullptr);
    EXPECT_EQ(world.bodyCount(), 0);
}
