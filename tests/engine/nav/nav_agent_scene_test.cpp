/*
 * Runs navigation agents and obstacles in a small scene of colliders, from which the navigation
 * mesh is built. Tests place their objects, step the engine so that the mesh takes them in, then
 * give orders and step on while watching position, speed and path. They cover walking, stopping,
 * retargeting, direct moves, warping, carving obstacles, terrain and the errors of an agent
 * without a mesh. Limits are loose where the mesh only approximates the colliders.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/shape_data.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

// A 20 x 20 m floor (top at y = 0) and a wall across it at z = 0 from x = -6
// to 6: z = -5 and z = 5 see each other only around the wall's ends.
class Agents : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Positions are box centres: the floor is 1 m thick around y = -0.5, which puts its top at
        // 0, and the wall's long faces stand at z = -0.2 and 0.2.
        StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
        StaticBox("Wall", {0, 1, 0}, {12, 2, 0.4f});
    }
    BoxCollider* StaticBox(const char* name, Vector3 pos, Vector3 size) {
        GameObject* go = GameObject::Create(name);
        go->SetStatic(true);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    // The object is placed before the agent is added, so the agent never sees a position other
    // than pos.
    NavMeshAgent* MakeAgent(const char* name, Vector3 pos) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        return go->AddComponent<NavMeshAgent>();
    }
    // Steps until done() or the time runs out; true when done.
    template <class F>
    bool StepUntil(float seconds, F done) {
        // Counts a step as 0.02 s, so 20 seconds are about 1000 steps. done() runs once after each
        // step and never before the first, which lets callers gather data in it, such as a top
        // speed.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }
    // True when the mesh has a point within 0.1 m of p; the point itself isn't needed.
    static bool OnGround(Vector3 p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 0.1f);
    }
};

TEST_F(Agents, AnAgentWalksAroundTheWallToItsDestinationAndStops) {
    NavMeshAgent* agent = MakeAgent("Enemy", {0, 0.3f, -5});
    Step(2);  // the mesh builds once the new colliders settled
    ASSERT_TRUE(agent->isOnNavMesh());
    // The agent started at 0.3, outside this tolerance, so it must have been set down onto the
    // mesh.
    EXPECT_NEAR(agent->transform()->position().y, 0, 0.25f);
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    // The search may finish at once or later, so either state is accepted here.
    EXPECT_TRUE(agent->pathPending() || agent->hasPath());

    Vector3 last = agent->transform()->position();
    bool crossedThroughWall = false;
    float maxSpeed = 0;
    bool arrived = StepUntil(20, [&] {
        Vector3 p = agent->transform()->position();
        // A change of sign in z means the wall's line was crossed in this step. With x within 6 m
        // of the middle, that can only have been through the wall, since the way round passes
        // beyond its ends.
        if ((last.z < 0) != (p.z < 0) && std::fabs(p.x) < 6) crossedThroughWall = true;
        last = p;
        maxSpeed = std::max(maxSpeed, agent->velocity().magnitude());
        // The pending check comes first because the remaining distance alone can mislead: it also
        // reads 0 when there is no path.
        return !agent->pathPending() && agent->remainingDistance() < 0.1f && agent->velocity().magnitude() < 0.01f;
    });
    ASSERT_TRUE(arrived);
    EXPECT_FALSE(crossedThroughWall);
    EXPECT_LE(maxSpeed, agent->speed + 0.01f);
    // Arriving doesn't drop the path; only the ResetPath further down clears it.
    EXPECT_TRUE(agent->hasPath());
    Vector3 at = agent->transform()->position();
    EXPECT_LT(Vector3::Distance(at, {0, 0, 5}), 0.15f);
    Step(50);  // and it stays
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), at), 0.01f);

    // With a stopping distance it halts that far short of the end.
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({0, 0, -5}));
    ASSERT_TRUE(StepUntil(20, [&] {
        // hasPath() guards against the 0 that a missing path reports, which would pass as having
        // arrived.
        return agent->hasPath() && agent->remainingDistance() < 2.05f && agent->velocity().magnitude() < 0.01f;
    }));
    // The lower limit catches an agent that brakes too late and slides well inside its 2 m.
    EXPECT_GT(agent->remainingDistance(), 1.7f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0);
}

TEST_F(Agents, AStoppedAgentKeepsItsPathAndWalksOnWhenReleased) {
    NavMeshAgent* agent = MakeAgent("Enemy", {-8, 0, -8});
    Step(2);
    ASSERT_TRUE(agent->SetDestination({-8, 0, 8}));
    // Half a second of walking, so that the stop has to brake an agent already under way.
    Step(25);
    agent->isStopped = true;
    Step(40);  // it brakes to a halt
    Vector3 held = agent->transform()->position();
    Step(10);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    // No new destination is given: the agent must finish on the path it kept while stopped.
    EXPECT_TRUE(StepUntil(10, [&] { return Vector3::Distance(agent->transform()->position(), {-8, 0, 8}) < 0.15f; }));
}

TEST_F(Agents, TerrainsAreWalkedOnAtTheirHeight) {
    auto data = std::make_shared<HeightFieldData>();
    // 9 x 9 samples over 16 x 16 m, stored row by row along z. Heights are fractions of size.y, so
    // the last column's 0.5 stands for 2 m.
    data->resolution = 9;
    data->size = {16, 4, 16};
    // A gentle ramp rising along +X from 0 to 2 m.
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) data->heights.push_back(0.5f * x / 8.0f);
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->transform()->SetPosition({20, 0, -8});
    terrain->AddComponent<TerrainCollider>()->terrainData = data;
    NavMeshAgent* agent = MakeAgent("Walker", {24, 3, 0});
    Step(2);
    ASSERT_TRUE(agent->isOnNavMesh());
    // The terrain begins at x = 20, so x = 24 is 4 m along a 16 m ramp that climbs 2 m, giving
    // 0.5. The goal at x = 34 works out the same way: 14 / 16 * 2 = 1.75.
    EXPECT_NEAR(agent->transform()->position().y, 0.5f, 0.25f);
    ASSERT_TRUE(agent->SetDestination({34, 0, 0}));
    ASSERT_TRUE(StepUntil(10, [&] { return Vector3::Distance(agent->transform()->position(), {34, 1.75f, 0}) < 0.3f; }));
}

TEST_F(Agents, ADestinationMovingEveryFrameIsFollowedWithoutASearchEveryFrame) {
    NavMeshAgent* agent = MakeAgent("Enemy", {-8, 0, -8});
    Step(2);
    // The counter belongs to the whole navigation world, so only its growth from here on is
    // judged.
    long long before = NavMesh::world().pathRequests();
    Vector3 target{-8, 0, 8};
    float first = 0;
    for (int i = 0; i < 150; ++i) {
        target.x += 0.05f;  // 2.5 m/s across the room
        ASSERT_TRUE(agent->SetDestination(target));
        Step();
        if (i == 0) first = Vector3::Distance(agent->transform()->position(), target);
    }
    long long searches = NavMesh::world().pathRequests() - before;
    EXPECT_GE(searches, 1);
    // 150 new destinations may cost at most 6 searches, so most changes have to be met without a
    // fresh one.
    EXPECT_LE(searches, 6);
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), target), first);
    // The path's end must still keep up with the target, which has moved 7.5 m to x = -0.5 by now,
    // even when the latest change started no search.
    EXPECT_NEAR(agent->path().corners.back().x, target.x, 0.1f);
}

TEST_F(Agents, MoveSlidesAlongWallsAndNeverLeavesWalkableGround) {
    NavMeshAgent* player = MakeAgent("Player", {3, 0, -2});
    player->radius = 0.3f;
    Step(2);
    ASSERT_TRUE(player->isOnNavMesh());
    struct Case {
        const char* what;
        Vector3 step;
        int times;
    };
    // The cases run in order and each starts where the last one left the player. Every push is
    // longer than the room it has: 60 steps of 0.1 m make 6 m, from a start only 2 m from the
    // wall's middle. The y parts must not lift or sink the player.
    const Case cases[] = {
        {"into the wall", {0, 0, 0.1f}, 60},
        {"along the wall and on into it", {0.1f, 0.5f, 0.05f}, 40},
        {"off the floor's edge", {0.2f, 0, 0}, 80},
        {"a diagonal into the corner", {-0.15f, -1, -0.15f}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.times; ++i) {
            player->Move(c.step);
            // Move acts on the transform at once, so each call is checked without a step in
            // between.
            Vector3 p = player->transform()->position();
            ASSERT_TRUE(OnGround(p)) << p.x << " " << p.y << " " << p.z;
            // Clear of the wall face by the build radius, less a voxel.
            if (std::fabs(p.x) < 6) {
                // The wall's face is at -0.2 and the radius is 0.3, which with 0.1 of slack gives
                // a limit of z = -0.4.
                ASSERT_LE(p.z, -0.2f - 0.3f + 0.1f);
            }
            ASSERT_LE(std::fabs(p.x), 10 - 0.25f);
            ASSERT_NEAR(p.y, 0, 0.25f);
        }
        Step();
    }
}

TEST_F(Agents, WarpingAndSwitchingBackOnKeepTheAgentOnTheMesh) {
    NavMeshAgent* agent = MakeAgent("Enemy", {0, 0, -5});
    Step(2);
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    Step(10);
    // Warping works from 1.5 m above the floor, keeps x and z, and drops the path that led to the
    // old destination.
    ASSERT_TRUE(agent->Warp({8, 1.5f, 8}));
    EXPECT_FALSE(agent->hasPath());
    Vector3 p = agent->transform()->position();
    EXPECT_NEAR(p.x, 8, 0.05f);
    EXPECT_NEAR(p.z, 8, 0.05f);
    EXPECT_TRUE(OnGround(p));
    EXPECT_FALSE(agent->Warp({50, 0, 50}));  // no mesh there: nothing moves
    EXPECT_LT(Vector3::Distance(agent->transform()->position(), p), 1e-4f);
    EXPECT_TRUE(agent->isOnNavMesh());

    // Off, placed by hand, on again: it lands at the new place.
    struct Case {
        Vector3 place;
        Vector3 lands;
    };
    // The starts are above the floor, below it and inside the wall. The last, at z = 0.1, is
    // pushed out to the nearer side: the face at 0.2 plus about 0.3 of clearance gives 0.5.
    const Case cases[] = {{{-8, 1.5f, 8}, {-8, 0, 8}}, {{5, -0.3f, -7}, {5, 0, -7}}, {{0, 0, 0.1f}, {0, 0, 0.5f}}};
    for (const Case& c : cases) {
        // The order matters: while switched off the agent has no place on the mesh, and switching
        // it on looks for one at the transform's new position, before any step runs.
        agent->SetEnabled(false);
        EXPECT_FALSE(agent->isOnNavMesh());
        agent->transform()->SetPosition(c.place);
        agent->SetEnabled(true);
        ASSERT_TRUE(agent->isOnNavMesh());
        Step();
        Vector3 q = agent->transform()->position();
        EXPECT_NEAR(q.x, c.lands.x, 0.05f);
        EXPECT_NEAR(q.y, c.lands.y, 0.25f);
        EXPECT_NEAR(q.z, c.lands.z, 0.15f);  // out of the wall by the agent's clearance
        EXPECT_TRUE(OnGround(q));
    }
    // Moved by hand while on: the agent goes along.
    agent->transform()->SetPosition({-3, 0, -8});
    Step();
    EXPECT_NEAR(agent->transform()->position().x, -3, 0.05f);
    ASSERT_TRUE(agent->SetDestination({-3, 0, -4}));
    EXPECT_TRUE(StepUntil(5, [&] { return Vector3::Distance(agent->transform()->position(), {-3, 0, -4}) < 0.1f; }));
}

TEST_F(Agents, AnObstacleSwitchedOnAtRunTimeTurnsAgentsAway) {
    GameObject* block = GameObject::Create("StopCollision");
    block->transform()->SetPosition({8, 1, 0});
    auto* obstacle = block->AddComponent<NavMeshObstacle>();
    // Centred on x = 8, the block reaches from 5.8 to 10.2 and so closes the whole gap between the
    // wall's end at 6 and the floor's edge at 10.
    obstacle->size = {4.4f, 2, 0.2f};
    // Switched off before the first step, so the mesh starts with both gaps open.
    obstacle->SetEnabled(false);
    Step(2);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({4, 0, -3}, {4, 0, 3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Corner 0 is the start, so corner 1 is the first turn and shows which end of the wall the
    // path takes.
    EXPECT_GT(path.corners[1].x, 5.0f);  // the east gap

    obstacle->SetEnabled(true);
    // The hole is cut during a step; asking for a path straight after switching on could still
    // meet the old mesh.
    Step();
    EXPECT_TRUE(obstacle->isCarving());
    ASSERT_TRUE(NavMesh::CalculatePath({4, 0, -3}, {4, 0, 3}, NavMesh::AllAreas, path));
    EXPECT_LT(path.corners[1].x, -5.0f);  // the west gap

    NavMeshAgent* agent = MakeAgent("Enemy", {4, 0, -3});
    Step();
    ASSERT_TRUE(agent->SetDestination({4, 0, 3}));
    // Starts far above any x in the scene so that the first sample replaces it. The smallest x
    // then proves the agent really walked round the west end.
    float minX = 100;
    ASSERT_TRUE(StepUntil(30, [&] {
        minX = std::min(minX, agent->transform()->position().x);
        return Vector3::Distance(agent->transform()->position(), {4, 0, 3}) < 0.15f;
    }));
    EXPECT_LT(minX, -5.0f);

    // Moved out of the gap, it carves again where it stands.
    block->transform()->SetPosition({8, 1, -6});
    Step();
    ASSERT_TRUE(NavMesh::CalculatePath({4, 0, -3}, {4, 0, 3}, NavMesh::AllAreas, path));
    // The east gap is open again although the obstacle is still on, so the old hole must have been
    // filled when the new one was cut.
    EXPECT_GT(path.corners[1].x, 5.0f);
    obstacle->SetEnabled(false);
    EXPECT_FALSE(obstacle->isCarving());
}

TEST_F(Agents, AgentsOffTheMeshAreReportedAndScenesSetTheirFields) {
    // The floor ends 10 m from the centre, so there is no mesh anywhere near this agent.
    NavMeshAgent* lost = MakeAgent("Lost", {50, 0, 50});
    Step(2);
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_TRUE(log.ContainsPart("[NavMeshAgent] Lost"));
    EXPECT_TRUE(log.ContainsPart("Failed to create agent because it is not close enough to the NavMesh"));
    // Without a mesh the order is refused with false and a logged error, and Move leaves the
    // transform exactly where it was.
    EXPECT_FALSE(lost->SetDestination({0, 0, 0}));
    EXPECT_TRUE(log.ContainsPart("\"SetDestination\" can only be called on an active agent"));
    lost->Move({1, 0, 0});
    EXPECT_EQ(lost->transform()->position(), Vector3(50, 0, 50));

    const TypeInfo* t = TypeRegistry::Find("NavMeshAgent");
    ASSERT_NE(t, nullptr);
    // Fields are found by these exact strings, so renaming one in the registry breaks whatever
    // looks it up by name.
    for (const char* f : {"speed", "angularSpeed", "acceleration", "radius", "height", "stoppingDistance", "baseOffset",
                          "autoBraking", "isStopped"})
        EXPECT_NE(t->FindField(f), nullptr) << f;
    EXPECT_NE(t->FindMethod("ResetPath"), nullptr);
    const TypeInfo* o = TypeRegistry::Find("NavMeshObstacle");
    ASSERT_NE(o, nullptr);
    LoadContext ctx;
    // Adding by type name returns the base Component, hence the casts below.
    Component* c = GameObject::Create("Blocker")->AddComponent("NavMeshObstacle");
    // Enums are read from their number, and 0 is Capsule here.
    o->FindField("shape")->fromJson(c, Json(0), ctx);
    o->FindField("radius")->fromJson(c, Json(1.25), ctx);
    EXPECT_EQ(static_cast<NavMeshObstacle*>(c)->shape, NavMeshObstacleShape::Capsule);
    EXPECT_FLOAT_EQ(static_cast<NavMeshObstacle*>(c)->radius, 1.25f);
}
