#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav_world.h"

using namespace engine;
using namespace engine::nav;

namespace {

float PathLength(Vector3 from, const std::vector<Vector3>& corners) {
    float d = 0;
    for (Vector3 c : corners) {
        d += Vector3::Distance(from, c);
        from = c;
    }
    return d;
}

// A 20 x 20 m floor (top at y = 0) with a wall across it at z = 0 from
// x = -6 to 6, so that z = -5 and z = 5 see each other only around its ends.
Geometry Room() {
    Geometry g;
    g.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, Quaternion::identity());
    g.AddBox({0, 1, 0}, {6, 1, 0.2f}, Quaternion::identity());
    return g;
}

}  // namespace

class Nav : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetTerminalEnabled(false);
        ASSERT_TRUE(world.Build(Room(), settings));
    }
    NavWorld world;
    BuildSettings settings;
};

TEST_F(Nav, PathsGoAroundWallsAndSamplesLandOnTheFloor) {
    std::vector<Vector3> corners;
    ASSERT_EQ(world.FindPath({0, 0, -5}, {0, 0, 5}, corners), PathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.back().z, 5, 0.05f);
    bool around = false;
    for (Vector3 c : corners) around |= std::fabs(c.x) > 6.0f;
    EXPECT_TRUE(around);
    EXPECT_GT(PathLength({0, 0, -5}, corners), 2 * std::sqrt(36.0f + 25.0f) - 0.5f);

    Vector3 p;
    ASSERT_TRUE(world.SamplePosition({2, 1.2f, 3}, 2, p));
    EXPECT_NEAR(p.y, 0, 0.25f);
    EXPECT_NEAR(p.x, 2, 1e-3f);
    // Inside the wall: the nearest walkable point keeps the agent radius off it.
    ASSERT_TRUE(world.SamplePosition({0, 0, 0}, 2, p));
    EXPECT_GE(std::fabs(p.z), 0.2f + settings.agentRadius - 0.1f);
    EXPECT_FALSE(world.SamplePosition({0, 0, 30}, 2, p));

    Vector3 hit;
    EXPECT_TRUE(world.Raycast({0, 0, -5}, {0, 0, 5}, hit));
    EXPECT_LT(hit.z, -0.2f);
    EXPECT_FALSE(world.Raycast({8, 0, -5}, {8, 0, 5}, hit));

    EXPECT_EQ(world.FindPath({0, 0, -5}, {0, 0, 40}, corners), PathStatus::Invalid);
}

TEST_F(Nav, ObstaclesCarveWhileTheyStandAndTurnWithTheirYaw) {
    std::vector<Vector3> corners;
    // A thin box across the east gap blocks it; the path takes the west one.
    ObstacleId gate = world.AddBox({8, 1, 0}, {2.2f, 1, 0.1f}, 0);
    world.UpdateObstacles();
    ASSERT_EQ(world.FindPath({4, 0, -3}, {4, 0, 3}, corners), PathStatus::Complete);
    EXPECT_LT(corners[1].x, -5.0f);
    // Turned by 90 degrees it lies along the gap and no longer closes it.
    world.RemoveObstacle(gate);
    gate = world.AddBox({8, 1, -4}, {2.2f, 1, 0.1f}, 90);
    world.UpdateObstacles();
    ASSERT_EQ(world.FindPath({4, 0, -3}, {4, 0, 3}, corners), PathStatus::Complete);
    EXPECT_GT(corners[1].x, 5.0f);
    // A cylinder in the gap closes it again; removing it opens it.
    ObstacleId post = world.AddCylinder({8, -0.5f, 0}, 2.5f, 3);
    world.UpdateObstacles();
    ASSERT_EQ(world.FindPath({4, 0, -3}, {4, 0, 3}, corners), PathStatus::Complete);
    EXPECT_LT(corners[1].x, -5.0f);
    world.RemoveObstacle(post);
    world.UpdateObstacles();
    ASSERT_EQ(world.FindPath({4, 0, -3}, {4, 0, 3}, corners), PathStatus::Complete);
    EXPECT_GT(corners[1].x, 5.0f);
    EXPECT_EQ(world.obstacleCount(), 1);

    // Yaw turns as the engine's Euler y does: +45 takes local +X towards -Z.
    ObstacleId diagonal = world.AddBox({-8, 1, 5}, {3, 1, 0.1f}, 45);
    world.UpdateObstacles();
    Vector3 p;
    EXPECT_FALSE(world.SamplePosition({-8 + 1.4f, 0, 5 - 1.4f}, 0.1f, p));
    EXPECT_TRUE(world.SamplePosition({-8 + 1.4f, 0, 5 + 1.4f}, 0.1f, p));
    world.RemoveObstacle(diagonal);

    // Obstacles outlive a rebuild.
    world.RemoveObstacle(gate);
    world.AddBox({8, 1, 0}, {2.2f, 1, 0.1f}, 0);
    ASSERT_TRUE(world.Build(Room(), settings));
    ASSERT_EQ(world.FindPath({4, 0, -3}, {4, 0, 3}, corners), PathStatus::Complete);
    EXPECT_LT(corners[1].x, -5.0f);
}

TEST_F(Nav, AgentsWalkAroundTheWallStopAndNeverLeaveTheMesh) {
    AgentId a = world.CreateAgent({0, 0.5f, -5}, AgentParams{});
    ASSERT_TRUE(world.IsPlaced(a));
    EXPECT_NEAR(world.Position(a).y, 0, 0.25f);
    ASSERT_TRUE(world.RequestTarget(a, {0, 0, 5}));
    EXPECT_EQ(world.pathRequests(), 1);
    for (int i = 0; i < 50 * 15; ++i) world.UpdateAgents(0.02f);
    EXPECT_LT(Vector3::Distance(world.Position(a), {0, 0, 5}), 0.3f);
    EXPECT_LT(world.Velocity(a).magnitude(), 0.3f);
    EXPECT_LT(world.RemainingDistance(a), 0.3f);

    // Pushing into the wall slides along it; the agent stays off it by its radius.
    for (int i = 0; i < 100; ++i) world.Move(a, {0.05f, 0, -0.1f});
    Vector3 p = world.Position(a);
    EXPECT_GE(p.z, 0.2f + settings.agentRadius - 0.1f);
    Vector3 on;
    EXPECT_TRUE(world.SamplePosition(p, 0.05f, on));

    // Placed somewhere else, the path is gone; placed nowhere, it is off the mesh.
    EXPECT_TRUE(world.Place(a, {-8, 1, -8}));
    EXPECT_EQ(world.targetState(a), TargetState::None);
    EXPECT_FALSE(world.Place(a, {50, 0, 50}));
    EXPECT_FALSE(world.IsPlaced(a));
    world.Move(a, {1, 0, 0});  // nothing to move
    EXPECT_TRUE(world.Place(a, {3, 0, 3}));

    // Agents outlive a rebuild and keep their places.
    ASSERT_TRUE(world.Build(Room(), settings));
    EXPECT_TRUE(world.IsPlaced(a));
    EXPECT_LT(Vector3::Distance(world.Position(a), {3, 0, 3}), 0.3f);
}

TEST_F(Nav, SmallTargetMovesFollowThePathEndWithoutASearch) {
    AgentId a = world.CreateAgent({-8, 0, -8}, AgentParams{});
    ASSERT_TRUE(world.RequestTarget(a, {-8, 0, 8}));
    world.UpdateAgents(0.02f);
    ASSERT_EQ(world.targetState(a), TargetState::Valid);
    EXPECT_TRUE(world.AdjustTarget(a, {-7.5f, 0, 8}));
    EXPECT_NEAR(world.TargetPosition(a).x, -7.5f, 0.05f);
    // Inside the wall: the end cannot get there, so the caller must search.
    EXPECT_FALSE(world.AdjustTarget(a, {0, 0, 0}));
    EXPECT_EQ(world.pathRequests(), 1);
}

TEST(NavBuild, BadOrUnwalkableGeometryLeavesNoMesh) {
    Log::SetTerminalEnabled(false);
    LogCapture log;
    NavWorld world;
    Geometry bad;
    bad.vertices = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    bad.triangles = {0, 1, 9};
    EXPECT_FALSE(world.Build(bad, BuildSettings{}));
    EXPECT_TRUE(log.ContainsPart("geometry index 9 outside its 3 vertices"));
    Geometry wall;
    wall.AddTriangle({0, 0, 0}, {0, 3, 0}, {3, 0, 0});  // upright: nothing to stand on
    EXPECT_FALSE(world.Build(wall, BuildSettings{}));
    EXPECT_FALSE(world.hasMesh());
    EXPECT_TRUE(log.ContainsPart("nothing walkable"));
    std::vector<Vector3> corners;
    EXPECT_EQ(world.FindPath({0, 0, 0}, {1, 0, 1}, corners), PathStatus::Invalid);
    // An agent made without a mesh waits and lands once there is one.
    AgentId a = world.CreateAgent({1, 0, 1}, AgentParams{});
    EXPECT_FALSE(world.IsPlaced(a));
    ASSERT_TRUE(world.Build(Room(), BuildSettings{}));
    EXPECT_TRUE(world.IsPlaced(a));
}

TEST(NavBuild, CrowdGrowsForManyAgentsAndWideOnes) {
    NavWorld world;
    ASSERT_TRUE(world.Build(Room(), BuildSettings{}));
    std::vector<AgentId> ids;
    for (int i = 0; i < 100; ++i)
        ids.push_back(world.CreateAgent({-9.0f + (i % 10) * 1.8f, 0, -9.0f + (i / 10) * 0.8f}, AgentParams{}));
    AgentParams wide;
    wide.radius = 1.5f;
    ids.push_back(world.CreateAgent({5, 0, 5}, wide));
    for (AgentId id : ids) EXPECT_TRUE(world.IsPlaced(id)) << id;
    EXPECT_EQ(world.agentCount(), 101);
}
