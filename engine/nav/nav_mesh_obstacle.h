#pragma once
// An obstacle that carves its footprint (grown by the agents' radius) out of
// the navigation mesh while it is enabled on an active object, so agents path
// around it. Carving uses DetourTileCache; it always carves (carving is kept
// for scene files). A moving obstacle carves again once it moved further than
// carvingMoveThreshold. Boxes turn with their object's yaw only.

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_world.h"

namespace engine {

class NavScene;

enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Behaviour {
    YUVO_COMPONENT(NavMeshObstacle, Behaviour)
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    bool carving = true;
    float carvingMoveThreshold = 0.1f;

    bool isCarving() const { return id_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavScene;
    struct Placed {
        NavMeshObstacleShape shape{};
        Vector3 center, size;
        float radius = 0, height = 0, yaw = 0;
    };
    Placed Current() const;
    void Carve();
    void Uncarve();
    nav::ObstacleId id_ = -1;
    int slot_ = -1;
    Placed placed_;
};

}  // namespace engine
