#pragma once
// The engine side of navigation: builds the mesh from the physics scene's
// static colliders, keeps agents and obstacles in step with their objects
// and moves the crowd once per frame (after Update). Engine-internal.

#include <vector>

#include "engine/nav/nav_world.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavScene {
public:
    static NavScene& Get();
    nav::NavWorld& world() { return world_; }

    void Register(NavMeshAgent* a);
    void Unregister(NavMeshAgent* a);
    void Register(NavMeshObstacle* o);
    void Unregister(NavMeshObstacle* o);

    bool Build();
    // Builds at once when the static colliders changed since the last build.
    void BuildIfStale();
    bool buildPending() const;
    long long buildCount() const { return builds_; }
    nav::BuildSettings settings;

    void Update(float dt);
    // Number of crowd moves so far.
    long long updateCount() const { return updates_; }
    void Reset();

    static void CollectGeometry(nav::Geometry& out);

private:
    NavScene();
    void UpdateAgent(NavMeshAgent* a, bool rebuilt);
    void AfterMove(NavMeshAgent* a, float dt);

    nav::NavWorld world_;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    unsigned long long builtVersion_ = ~0ull;
    unsigned long long seenVersion_ = ~0ull;
    long long builds_ = 0;
    long long placedBuild_ = -1;
    long long updates_ = 0;
};

}  // namespace engine
