#pragma once
// An agent that walks the navigation mesh (DetourCrowd): it follows a path
// to its destination, steers around other agents and stops at its stopping
// distance. Move steps it by hand along walkable ground. While enabled it is
// on the mesh at the nearest walkable point; disabling takes it off, and
// enabling again places it where its object is then. The agent writes its
// object's position (and turns it towards where it walks) every frame;
// moving the object by hand puts the agent there too.
//
// Paths are searched when the destination is first set or jumps; a
// destination that moves a little each frame slides the end of the current
// path instead, and full searches come at most every 0.25 s.

#include "engine/core/behaviour.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class NavScene;

class NavMeshAgent : public Behaviour {
    YUVO_COMPONENT(NavMeshAgent, Behaviour)
public:
    float speed = 3.5f;
    float angularSpeed = 120;  // degrees per second
    float acceleration = 8;
    float radius = 0.5f;
    float height = 2;
    float stoppingDistance = 0;
    float baseOffset = 0;      // the object stands this high above the agent's feet
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    int obstacleAvoidanceType = 4;  // 0 none .. 4 high quality
    bool isStopped = false;         // keeps the path but does not walk it

    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    // Corners from the agent to the end of its path.
    const NavMeshPath& path() const;
    float remainingDistance() const;
    Vector3 velocity() const;
    Vector3 desiredVelocity() const;
    void ResetPath();
    // A relative step along walkable ground (its height is ignored).
    void Move(Vector3 offset);
    // Puts the agent at the nearest walkable point to position and drops its
    // path; false (and nothing moves) when there is no mesh near it.
    bool Warp(Vector3 position);
    bool isOnNavMesh() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavScene;
    nav::AgentParams Params() const;
    void WriteTransform();
    bool Request(Vector3 target);

    nav::AgentId id_ = -1;
    int slot_ = -1;
    bool placed_ = false;
    Vector3 destination_;
    bool wantsPath_ = false;
    bool pendingRequest_ = false;
    bool arrived_ = false;
    double lastRequestTime_ = -1e9;
    Vector3 plannedDestination_;
    nav::AgentParams applied_;
    unsigned long long stamp_ = 0;
    bool warned_ = false;
    mutable NavMeshPath path_;
    mutable long long remainingAt_ = -1;
    mutable float remaining_ = 0;
};

}  // namespace engine
