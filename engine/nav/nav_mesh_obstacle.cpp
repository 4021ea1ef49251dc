/*
 * Turns the component's shape and transform into a box or cylinder in the NavWorld. Carve stores
 * the world-space shape in placed_, and NavScene::Update compares it with Current to decide when
 * to call Uncarve and Carve again. Carve overwrites id_, so an old obstacle has to be removed
 * first.
 */
#include "engine/nav/nav_mesh_obstacle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_scene.h"

namespace engine {

YUVO_REGISTER(NavMeshObstacle) {
    type.Field("shape", &NavMeshObstacle::shape)
        .Field("center", &NavMeshObstacle::center)
        .Field("size", &NavMeshObstacle::size)
        .Field("radius", &NavMeshObstacle::radius)
        .Field("height", &NavMeshObstacle::height)
        .Field("carving", &NavMeshObstacle::carving)
        .Field("carvingMoveThreshold", &NavMeshObstacle::carvingMoveThreshold);
}

void NavMeshObstacle::OnEnable() { NavScene::Get().Register(this); }
void NavMeshObstacle::OnDisable() { NavScene::Get().Unregister(this); }

NavMeshObstacle::Placed NavMeshObstacle::Current() const {
    Transform* t = transform();
    Vector3 s = t->lossyScale();
    // Mirroring scales must not give negative extents.
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Placed p;
    p.shape = shape;
    p.center = t->TransformPoint(center);
    p.size = Vector3::Scale({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, s);
    // The wider horizontal scale counts: radius 0.5 under a scale of (2, 1, 3) gives 1.5.
    p.radius = std::fabs(radius) * std::max(s.x, s.z);
    p.height = std::fabs(height) * s.y;
    p.yaw = t->eulerAngles().y;
    return p;
}

void NavMeshObstacle::Carve() {
    placed_ = Current();
    nav::NavWorld& w = NavScene::Get().world();
    if (placed_.shape == NavMeshObstacleShape::Box)
        id_ = w.AddBox(placed_.center, placed_.size * 0.5f, placed_.yaw);
    else
        id_ = w.AddCylinder(placed_.center - Vector3(0, placed_.height * 0.5f, 0), placed_.radius, placed_.height);
}

void NavMeshObstacle::Uncarve() {
    if (id_ >= 0) NavScene::Get().world().RemoveObstacle(id_);
    // Makes a second call harmless and isCarving false.
    id_ = -1;
}

}  // namespace engine
