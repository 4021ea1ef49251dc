#pragma once
// Pointer presses on colliders: the behaviours of the object under the
// pointer get OnMouseDown when the left button goes down over its collider,
// OnMouseUp when the button is released (wherever the pointer is then), and
// OnMouseUpAsButton when it is released over the same collider.
//
// The ray comes from a provider: the one set with SetRayProvider, else the
// default one, which the render layer sets to the main camera. Without either
// nothing is picked. A provider that returns false (no camera, pointer over
// the UI) picks nothing for that frame.

#include <functional>

#include "engine/math/geometry.h"
#include "engine/physics/physics.h"

namespace engine {

class Collider;

class PointerEvents {
public:
    // screenPoint in pixels, origin lower left; fills the world ray and its length.
    using RayProvider = std::function<bool(Vector2 screenPoint, Ray& ray, float& maxDistance)>;
    static void SetRayProvider(RayProvider provider);
    // Used while no provider is set; Reset keeps it.
    static void SetDefaultRayProvider(RayProvider provider);
    static bool hasRayProvider();

    // Layers the pointer ray can hit.
    static inline int layerMask = Physics::DefaultRaycastLayers;

    // Reads the mouse and sends the callbacks; the main loop calls it once per
    // frame after input (tests may call it directly).
    static void Process();
    // The collider that took the last press, while the button is held.
    static Collider* pressed();
    // Drops the provider set with SetRayProvider, the press and the mask.
    static void Reset();
};

}  // namespace engine
