#pragma once
// Plain descriptions of what one camera draws: the views, items, lights,
// projectors and environment that the scene renderer consumes. Components
// fill them each frame; tools and tests may build them by hand.

#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/matrix.h"
#include "engine/render/gl.h"

namespace engine {

class Mesh;
class Material;

// Numbers as the engine's enumerations have them; values outside the list are kept as they are.
enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderLight {
    LightType type = LightType::Point;
    LightRenderMode renderMode = LightRenderMode::Auto;
    Vector3 position;
    Vector3 direction{0, 0, 1};
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    int cullingMask = -1;
};

struct RenderItem {
    Mesh* mesh = nullptr;
    int submesh = 0;
    Material* material = nullptr;
    Matrix4x4 model;
    Bounds bounds;  // world space
    int layer = 0;
    int sortingOrder = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

struct RenderProjector {
    Material* material = nullptr;
    Matrix4x4 viewProj;  // world to the projector's clip space
    Vector3 position;
    Vector3 direction{0, 0, 1};
    Bounds bounds;  // world bounds of its frustum
    int ignoreLayers = 0;
};

struct RenderEnvironment {
    Color ambient{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    float fogDensity = 0.01f;
    Material* skybox = nullptr;
};

struct RenderView {
    Matrix4x4 view;  // world to GL eye space
    Matrix4x4 proj;
    Vector3 position;
    Vector3 forward{0, 0, 1};
    Vector3 right{1, 0, 0};
    Vector3 up{0, 1, 0};
    RectInt viewport;  // pixels in the target, from the lower left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background{0.19f, 0.3f, 0.47f, 0};
    int cullingMask = -1;
    bool orthographic = false;
};

struct RenderFrameData {
    std::vector<RenderItem> items;
    std::vector<RenderLight> lights;
    std::vector<RenderProjector> projectors;
    RenderEnvironment env;
};

struct RenderTargetRef {
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
};

}  // namespace engine
