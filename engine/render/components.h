#pragma once
// Scene components of the renderer: Camera, Skybox, Light, MeshFilter,
// Renderer with MeshRenderer and SpriteRenderer, Projector. Particles and
// terrains have headers of their own. Each registers its fields for scene
// files; enabled components on active objects take part in rendering.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/field_traits.h"
#include "engine/core/resources.h"
#include "engine/math/geometry.h"
#include "engine/render/canvas2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

class Camera : public Behaviour {
    YUVO_COMPONENT(Camera, Behaviour)
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    float depth = 0;  // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0};
    Rect rect{0, 0, 1, 1};  // viewport, fractions of the target
    int cullingMask = -1;
    // Draw into this texture instead of the frame.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera".
    static Camera* main();
    // The camera drawing right now (during rendering), else none.
    static Camera* current();
    static std::vector<Camera*> allCameras();  // enabled ones, in depth order
    static int allCamerasCount();

    float aspect() const;
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

    // Screen points are pixels from the lower left of the target, z the
    // distance in front of the camera in world units.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Renders this camera once now, into targetTexture or the frame.
    void Render();
    RenderView BuildView(int targetWidth, int targetHeight) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    int targetWidth() const;
    int targetHeight() const;
};

// A camera's own sky, replacing RenderSettings::skybox for it.
class Skybox : public Behaviour {
    YUVO_COMPONENT(Skybox, Behaviour)
public:
    std::shared_ptr<Material> material;
};

class Light : public Behaviour {
    YUVO_COMPONENT(Light, Behaviour)
public:
    LightType type = LightType::Point;
    LightRenderMode renderMode = LightRenderMode::Auto;
    float range = 10;
    float spotAngle = 30;
    float intensity = 1;
    Color color = Color::white();
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    float bounceIntensity = 1;
    int cullingMask = -1;

    static std::vector<Light*> allLights();  // enabled lights on active objects
    RenderLight Describe() const;
    void OnEnable() override;
    void OnDisable() override;
};

class MeshFilter : public Component {
    YUVO_COMPONENT(MeshFilter, Component)
public:
    // The shared mesh (an asset or a primitive).
    std::shared_ptr<Mesh> sharedMesh;
    // This filter's own copy of the mesh, made on first use, for editing.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> m) { sharedMesh = std::move(m); }

private:
    bool ownsCopy_ = false;
};

class Camera;

class Renderer : public Behaviour {
    YUVO_COMPONENT(Renderer, Behaviour)
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its first material, made on first use (the
    // shared one is left as it is); later calls return the same copy.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m);
    // Own copies of every material.
    std::vector<Material*> materials();
    // The shader of every material (own copies are made first).
    void SetShader(Shader* shader);

    // World-space bounds of what is drawn.
    virtual Bounds bounds() const;
    bool isVisible() const { return visible_; }
    // Adds this renderer's draw items for the camera.
    virtual void Collect(const Camera& camera, RenderFrameData& out);

    void OnEnable() override;
    void OnDisable() override;
    static std::vector<Renderer*> allRenderers();

protected:
    friend class RenderSystem;
    std::vector<bool> instanced_;
    bool visible_ = false;
};

class MeshRenderer : public Renderer {
    YUVO_COMPONENT(MeshRenderer, Renderer)
public:
    Bounds bounds() const override;
    void Collect(const Camera& camera, RenderFrameData& out) override;
};

// A picture cut from a texture: rect in texture pixels, pivot 0..1, size in
// world units = pixels / pixelsPerUnit; border for nine-slice use.
class Sprite : public Asset {
public:
    std::shared_ptr<Texture2D> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    SliceBorder border;
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {}, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);
    // Texture coordinates of rect (0..1, lower left).
    Rect textureRect() const;
    Vector2 worldSize() const;
};

class SpriteRenderer : public Renderer {
    YUVO_COMPONENT(SpriteRenderer, Renderer)
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    // A world-space billboard: always turned to face the camera.
    bool faceCamera = false;

    Bounds bounds() const override;
    void Collect(const Camera& camera, RenderFrameData& out) override;

private:
    void RebuildMesh();
    std::shared_ptr<Mesh> mesh_;
    const Sprite* builtFor_ = nullptr;
    Color builtColor_;
    bool builtFlipX_ = false, builtFlipY_ = false;
};

// Casts a material onto the scene along its view (orthographic or perspective).
class Projector : public Behaviour {
    YUVO_COMPONENT(Projector, Behaviour)
public:
    std::shared_ptr<Material> material;
    float nearClipPlane = 0.1f;
    float farClipPlane = 100;
    float fieldOfView = 60;
    float aspectRatio = 1;
    bool orthographic = false;
    float orthographicSize = 10;
    int ignoreLayers = 0;

    Matrix4x4 viewProjection() const;
    RenderProjector Describe() const;
    void OnEnable() override;
    void OnDisable() override;
    static std::vector<Projector*> allProjectors();
};

// Adds a mesh filter and mesh renderer with a primitive and the default material.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "");
std::shared_ptr<Material> DefaultMaterial();

}  // namespace engine

namespace engine {

// Scene-wide render settings carried by a scene object; applied when it
// becomes live (so a loaded scene brings its ambient light, fog and sky).
class SceneRenderSettings : public Behaviour {
    YUVO_COMPONENT(SceneRenderSettings, Behaviour)
public:
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    float fogDensity = 0.01f;
    std::shared_ptr<Material> skybox;

    void Apply();
    void OnEnable() override { Apply(); }
};

}  // namespace engine

namespace engine {

// A line of text drawn over the frame (titles, debug read-outs, the demo's
// caption): a box of width x height pixels centred at anchor (0..1 of the
// screen) plus offset, laid out by the text module.
class OverlayText : public Behaviour {
    YUVO_COMPONENT(OverlayText, Behaviour)
public:
    std::string text;
    Vector2 anchor{0.5f, 0.5f};
    Vector2 offset;
    Vector2 size{600, 60};
    int fontSize = 24;
    Color color = Color::white();
    int alignment = 4;  // TextAnchor: 4 middle centre
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Draws every enabled overlay text (inside the render system's 2D pass).
    static void DrawAll();
    Rect screenRect() const;
};

}  // namespace engine
