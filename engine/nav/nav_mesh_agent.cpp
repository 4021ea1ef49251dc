/*
 * Turns the wishes of a game object into calls on the shared NavWorld, where the agent lives under
 * id_. NavScene::Register hands out id_ and placed_, and while id_ is negative the path and
 * velocity getters answer with empty values. SetDestination searches at once, slides the end of
 * the current path, or leaves pendingRequest_ set for NavScene::UpdateAgent to carry out. The
 * flags wantsPath_, pendingRequest_ and arrived_ are shared with that frame loop, so code that
 * drops the path has to clear all three.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_scene.h"

namespace engine {

YUVO_REGISTER(NavMeshAgent) {
    type.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Method("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
nav::NavWorld& W() { return NavScene::Get().world(); }
constexpr double kReplanInterval = 0.25;
}  // namespace

void NavMeshAgent::OnEnable() { NavScene::Get().Register(this); }

void NavMeshAgent::OnDisable() {
    NavScene::Get().Unregister(this);
    // destination_ keeps its value, but without wantsPath_ an agent enabled again does not resume
    // its old path.
    wantsPath_ = false;
    pendingRequest_ = false;
    arrived_ = false;
}

nav::AgentParams NavMeshAgent::Params() const {
    nav::AgentParams p;
    p.radius = radius;
    p.height = height;
    p.maxSpeed = speed;
    p.maxAcceleration = acceleration;
    p.avoidanceQuality = obstacleAvoidanceType;
    return p;
}

void NavMeshAgent::WriteTransform() {
    if (id_ < 0) return;
    Transform* t = transform();
    Vector3 p = W().Position(id_) + Vector3(0, baseOffset, 0);
    if ((t->position() - p).sqrMagnitude() > 1e-12f) t->SetPosition(p);
    // Taken even when nothing was written, so that UpdateAgent does not mistake the agent's own
    // position for a move by hand.
    stamp_ = t->changeStamp();
}

bool NavMeshAgent::Request(Vector3 target) {
    remainingAt_ = -1;
    // Counted from the attempt, not from its success, so failed searches are spaced out as well.
    lastRequestTime_ = Time::timeAsDouble();
    pendingRequest_ = false;
    plannedDestination_ = target;
    arrived_ = false;
    return W().RequestTarget(id_, target);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (id_ < 0 || !isActiveAndEnabled()) {
        Log::Error("[NavMeshAgent] " + DebugPath() +
                   ": \"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    remainingAt_ = -1;
    Vector3 previous = destination_;
    bool had = wantsPath_;
    destination_ = target;
    wantsPath_ = true;
    if (!placed_ || !W().IsPlaced(id_)) {
        // The mesh is still to be built: the path follows once the agent stands on it.
        if (NavScene::Get().buildPending()) {
            pendingRequest_ = true;
            return true;
        }
        Log::Error("[NavMeshAgent] " + DebugPath() +
                   ": \"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        wantsPath_ = false;
        return false;
    }
    // A valid path is reused: a target within 0.0001 of the last one (1e-8 squared) changes
    // nothing, and a larger shift first tries AdjustTarget, which needs no new search.
    if (had && !pendingRequest_ && W().targetState(id_) == nav::TargetState::Valid) {
        if ((target - previous).sqrMagnitude() < 1e-8f) return true;
        if (W().AdjustTarget(id_, target)) return true;
    }
    // With the last search at 10.0 s, a call at 10.1 s is deferred, and UpdateAgent searches in
    // the first frame from 10.25 s on.
    if (Time::timeAsDouble() - lastRequestTime_ >= kReplanInterval) return Request(target);
    pendingRequest_ = true;
    return true;
}

bool NavMeshAgent::hasPath() const {
    return id_ >= 0 && wantsPath_ && !pendingRequest_ && W().targetState(id_) == nav::TargetState::Valid;
}

bool NavMeshAgent::pathPending() const {
    // Covers a search waiting for its turn here as well as one running in the crowd; hasPath
    // excludes both, so the two are not true together.
    return id_ >= 0 && wantsPath_ && (pendingRequest_ || W().targetState(id_) == nav::TargetState::Pending);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath()) return NavMeshPathStatus::PathInvalid;
    return W().pathPartial(id_) ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

const NavMeshPath& NavMeshAgent::path() const {
    path_.ClearCorners();
    if (!hasPath()) return path_;
    W().PathCorners(id_, path_.corners);
    path_.status = pathStatus();
    return path_;
}

float NavMeshAgent::remainingDistance() const {
    if (pathPending()) return std::numeric_limits<float>::infinity();
    if (!hasPath()) return 0;
    // Agents move once per frame: one walk of the path per move is enough.
    long long moves = NavScene::Get().updateCount();
    // Request, Move and ResetPath store -1, which no update count equals, so the next call
    // measures afresh.
    if (remainingAt_ != moves) {
        remainingAt_ = moves;
        remaining_ = W().RemainingDistance(id_);
    }
    return remaining_;
}

Vector3 NavMeshAgent::velocity() const { return id_ >= 0 ? W().Velocity(id_) : Vector3::zero(); }
Vector3 NavMeshAgent::desiredVelocity() const { return id_ >= 0 ? W().DesiredVelocity(id_) : Vector3::zero(); }

void NavMeshAgent::ResetPath() {
    remainingAt_ = -1;
    wantsPath_ = false;
    pendingRequest_ = false;
    arrived_ = false;
    if (id_ >= 0) W().ResetTarget(id_);
}

void NavMeshAgent::Move(Vector3 offset) {
    if (id_ < 0 || !W().IsPlaced(id_)) {
        if (!warned_ && isActiveAndEnabled()) {
            Log::Error("[NavMeshAgent] " + DebugPath() + ": \"Move\" called on an agent that is not on a NavMesh.");
            warned_ = true;
        }
        return;
    }
    remainingAt_ = -1;
    W().Move(id_, offset);
    if (updatePosition) WriteTransform();
}

bool NavMeshAgent::Warp(Vector3 position) {
    if (id_ < 0) return false;
    // With baseOffset 1 a position at height 5 puts the feet at 4; WriteTransform adds the offset
    // back.
    Vector3 feet = position - Vector3(0, baseOffset, 0);
    // Asked first because Place takes the agent out of the crowd before it looks for a new spot.
    if (!W().CanPlace(feet)) return false;
    remainingAt_ = -1;
    wantsPath_ = false;
    pendingRequest_ = false;
    arrived_ = false;
    placed_ = W().Place(id_, feet);
    if (placed_) WriteTransform();
    return placed_;
}

bool NavMeshAgent::isOnNavMesh() const { return id_ >= 0 && W().IsPlaced(id_); }

}  // namespace engine
