/*
 * Turns scene components into the plain data the renderer draws from. Cameras, lights, renderers,
 * projectors and overlay texts enter a per-type live list when enabled and leave it when disabled;
 * the static queries filter that list by isActiveAndEnabled. BuildView, Describe and Collect then
 * flatten component state into views, lights, projectors and draw items. Those records hold raw
 * mesh and material pointers, so the components and their assets must stay alive while a frame
 * uses them. Scene-wide fog, ambient light and sky go a separate way, by being copied into the
 * RenderSettings statics.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/screen_ray.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// One list exists per component type T. Being a function-local static, it is built on first use,
// so it does not depend on the initialization order of other globals. The list does not own its
// pointers, which is why OnEnable and OnDisable have to stay paired.
template <class T>
std::vector<T*>& Live() {
    static std::vector<T*> v;
    return v;
}
// Enabling the same component twice leaves one entry, so it is not listed or drawn twice. New
// entries go to the end, which makes list order the order of enabling.
template <class T>
void AddLive(T* p) {
    auto& v = Live<T>();
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
// Removing a pointer that is not in the list does nothing, and the remaining entries keep their
// order.
template <class T>
void RemoveLive(T* p) {
    auto& v = Live<T>();
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The camera whose Render call is running, or null outside of one.
Camera* g_current = nullptr;

// Gives the axis-aligned box around a transformed box without visiting its eight corners: the
// absolute matrix entries add up how far each local half-size reaches along each world axis. A box
// with extents (1, 1, 1) turned 45 degrees about z gets an x extent of 0.707 + 0.707 = 1.414. The
// absolute values keep extents positive under mirroring scales.
Bounds TransformBounds(const Bounds& b, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(b.center);
    Vector3 e = b.extents;
    Vector3 ext;
    for (int r = 0; r < 3; ++r)
        ext[r] = std::fabs(m(r, 0)) * e.x + std::fabs(m(r, 1)) * e.y + std::fabs(m(r, 2)) * e.z;
    Bounds out;
    out.center = c;
    out.extents = ext;
    return out;
}

}  // namespace

// Created on the first call and shared by everyone after that, so a change to it shows on every
// object using it. Renderer::material() and materials() copy it before handing it out for editing.
std::shared_ptr<Material> DefaultMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto x = std::make_shared<Material>(Shader::Find("Standard"));
        x->name = "Default-Material";
        return x;
    }();
    return m;
}

// ---- Camera ----

YUVO_REGISTER(Camera) {
    type.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        .Field("cullingMask", &Camera::cullingMask)
        .Method("Render", &Camera::Render);
}

void Camera::OnEnable() { AddLive(this); }
void Camera::OnDisable() { RemoveLive(this); }

// Returns a snapshot, so a caller may enable or disable cameras while walking it. Lower depth
// comes first, and the stable sort keeps cameras of equal depth in list order.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> v;
    for (Camera* c : Live<Camera>())
        if (c->isActiveAndEnabled()) v.push_back(c);
    std::stable_sort(v.begin(), v.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return v;
}
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

// The first match in list order wins and depth plays no part. The result is null when no active
// camera carries the tag.
Camera* Camera::main() {
    for (Camera* c : Live<Camera>())
        if (c->isActiveAndEnabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}
Camera* Camera::current() { return g_current; }

int Camera::targetWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }

// The two edges are clamped, not the width, so a rect hanging over the target is cut instead of
// shifted. With x = -0.25 and width = 0.5 on an 800 pixel target the edges become 0 and 0.25,
// giving 200 pixels. A negative width or height ends up as 0.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}
int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }
// A view without height reports 1, which keeps the projection free of a division by zero.
float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::WorldToCamera(transform()->position(), transform()->rotation());
}

// The planes are forced apart so that the matrix never divides by zero: near 0 and far 0 become
// 0.0001 and 0.0011. orthographicSize is half the view's height, so size 5 at aspect 2 spans 20 by
// 10 units. BuildView repeats these limits, and the two must agree or picking will not match the
// picture.
Matrix4x4 Camera::projectionMatrix() const {
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, n, f);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 0.01f, 179.0f), aspect(), n, f);
}

// x and y come from the perspective divide, mapped from -1..1 to 0..1: clip.x = 2 with w = 4 gives
// 0.75. z is not clip depth but the point's z in the camera's local space, negative behind the
// camera, because ViewportToWorldPoint expects a distance there.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector4 clip = projectionMatrix() * (worldToCameraMatrix() * Vector4(world, 1));
    // A point in the camera's own plane has w = 0, and the tiny substitute keeps the division
    // finite.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vector3 eye = transform()->InverseTransformPoint(world);
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    // A point z units in front of the camera (along its view axis) on the ray through vp.
    Ray r = ViewportPointToRay(vp);
    Vector3 pos = transform()->position(), fwd = transform()->forward();
    // Orthographic rays start at different places, so the depth the origin already has is
    // subtracted before moving along the view axis.
    if (orthographic) return r.origin + fwd * (vp.z - Vector3::Dot(r.origin - pos, fwd));
    // vp.z is measured along the view axis, not along the ray, so the step is stretched by the
    // ray's slant. For a unit direction with along = 0.5, a depth of 10 needs 20 units of ray.
    float along = Vector3::Dot(r.direction, fwd);
    // A ray at right angles to the view axis never reaches the wanted depth, so the camera's
    // position is returned instead of dividing by nearly zero.
    if (std::fabs(along) < 1e-6f) return pos;
    return pos + r.direction * (vp.z / along);
}

// Screen pixels count from the whole target's corner, so the camera's own rectangle is taken off
// first. With a pixel rect of (400, 0, 400, 600), screen point (600, 300) becomes (0.5, 0.5). An
// empty rectangle yields 0, and z passes through as the depth.
Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    Rect p = pixelRect();
    return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}
Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    Rect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}
Vector3 Camera::WorldToScreenPoint(Vector3 w) const { return ViewportToScreenPoint(WorldToViewportPoint(w)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }
// Both go through the one screen-ray function that picking and tools use.
Ray Camera::ScreenPointToRay(Vector3 s) const {
    return engine::ScreenPointToRay({s.x, s.y}, worldToCameraMatrix(), projectionMatrix(), pixelRect());
}

Ray Camera::ViewportPointToRay(Vector3 vp) const {
    // Viewport coordinates are treated as pixels of a one by one screen, so no conversion to real
    // pixels is needed.
    return engine::ScreenPointToRay({vp.x, vp.y}, worldToCameraMatrix(), projectionMatrix(), Rect(0, 0, 1, 1));
}

// Takes the target's size from the caller rather than from targetTexture or the screen, so the
// view fits whatever is being drawn into. Everything is copied by value, and later changes to the
// camera do not reach a view already built.
RenderView Camera::BuildView(int tw, int th) const {
    RenderView v;
    Transform* t = transform();
    v.view = worldToCameraMatrix();
    v.position = t->position();
    Quaternion q = t->rotation();
    v.forward = q * Vector3::forward();
    v.right = q * Vector3::right();
    v.up = q * Vector3::up();
    float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
    float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
    v.viewport = {static_cast<int>(std::lround(x0 * tw)), static_cast<int>(std::lround(y0 * th)),
                  static_cast<int>(std::lround((x1 - x0) * tw)), static_cast<int>(std::lround((y1 - y0) * th))};
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    // The aspect comes from the rounded viewport, so the projection matches the pixels actually
    // covered.
    float asp = v.viewport.height > 0 ? static_cast<float>(v.viewport.width) / v.viewport.height : 1.0f;
    if (orthographic) {
        float h = orthographicSize, w = h * asp;
        v.proj = Matrix4x4::Ortho(-w, w, -h, h, n, f);
    } else {
        v.proj = Matrix4x4::Perspective(std::clamp(fieldOfView, 0.01f, 179.0f), asp, n, f);
    }
    v.clearFlags = clearFlags;
    v.background = backgroundColor;
    v.cullingMask = cullingMask;
    v.orthographic = orthographic;
    return v;
}

// The previous camera is put back rather than null, so a Render call nested inside another leaves
// the outer one current again.
void Camera::Render() {
    Camera* prev = g_current;
    g_current = this;
    RenderSystem::RenderCamera(*this);
    g_current = prev;
}

// ---- Skybox ----

YUVO_REGISTER(Skybox) { type.Field("material", &Skybox::material); }

// ---- Light ----

YUVO_REGISTER(Light) {
    // "type" names the component in scene files, so the light's kind is also "lightType" there.
    type.Field("type", &Light::type)
        .Field("lightType", &Light::type)
        .Field("renderMode", &Light::renderMode)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("intensity", &Light::intensity)
        .Field("color", &Light::color)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("bounceIntensity", &Light::bounceIntensity)
        .Field("cullingMask", &Light::cullingMask);
}

void Light::OnEnable() { AddLive(this); }
void Light::OnDisable() { RemoveLive(this); }
std::vector<Light*> Light::allLights() {
    std::vector<Light*> v;
    for (Light* l : Live<Light>())
        if (l->isActiveAndEnabled()) v.push_back(l);
    return v;
}

// A light shines along its transform's forward axis. Only shadowStrength is limited here, to 0..1;
// the other values pass through as set.
RenderLight Light::Describe() const {
    RenderLight l;
    l.type = type;
    l.renderMode = renderMode;
    l.position = transform()->position();
    l.direction = transform()->forward();
    l.color = color;
    l.intensity = intensity;
    l.range = range;
    l.spotAngle = spotAngle;
    l.shadows = shadows;
    l.shadowStrength = Mathf::Clamp01(shadowStrength);
    l.cullingMask = cullingMask;
    return l;
}

// ---- MeshFilter ----

YUVO_REGISTER(MeshFilter) { type.Field("mesh", &MeshFilter::sharedMesh); }

// Mesh colliders without triangles of their own take their object's mesh.
const bool g_meshColliderSource = [] {
    // Running this initializer is what installs the callback; the bool itself carries nothing. The
    // callback answers null when the object has no MeshFilter or the filter has no mesh.
    MeshCollider::SetMeshSource([](const GameObject& go) -> std::shared_ptr<const TriangleMeshData> {
        auto* filter = go.GetComponent<MeshFilter>();
        return filter && filter->sharedMesh ? filter->sharedMesh->collisionData() : nullptr;
    });
    return true;
}();

// Gives a mesh that may be edited without touching other users of the shared one. The first call
// swaps in a private copy and later calls return that same copy. With no mesh set, an empty one is
// created and counts as owned at once. Code that only reads should use sharedMesh, which avoids
// the copy.
Mesh* MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = std::make_shared<Mesh>();
        ownsCopy_ = true;
    } else if (!ownsCopy_) {
        auto copy = std::make_shared<Mesh>(*sharedMesh);
        copy->name = sharedMesh->name + " Instance";
        copy->path.clear();
        sharedMesh = copy;
        ownsCopy_ = true;
    }
    return sharedMesh.get();
}

// ---- Renderer ----

YUVO_REGISTER(Renderer) {
    // Scene data named "materials" fills the shared list directly and so creates no per-renderer
    // copies.
    type.Field("materials", &Renderer::sharedMaterials)
        .Field("castShadows", &Renderer::castShadows)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

void Renderer::OnEnable() { AddLive(this); }
void Renderer::OnDisable() { RemoveLive(this); }
std::vector<Renderer*> Renderer::allRenderers() {
    std::vector<Renderer*> v;
    for (Renderer* r : Live<Renderer>())
        if (r->isActiveAndEnabled()) v.push_back(r);
    return v;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
}

// Clearing the flag marks slot 0 as shared again, so the next material() call copies m instead of
// handing out the shared object for editing.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(m);
    if (!instanced_.empty()) instanced_[0] = false;
}

// instanced_ runs parallel to sharedMaterials and records which slots already hold this renderer's
// own copy. Only the first call copies, so pointers from repeated calls are the same. A null slot
// is filled with a copy of the default material.
Material* Renderer::material() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(DefaultMaterial());
    instanced_.resize(sharedMaterials.size(), false);
    if (!instanced_[0]) {
        const auto& src = sharedMaterials[0] ? sharedMaterials[0] : DefaultMaterial();
        auto copy = std::make_shared<Material>(*src);
        copy->name = src->name + " (Instance)";
        copy->path.clear();
        sharedMaterials[0] = copy;
        instanced_[0] = true;
    }
    return sharedMaterials[0].get();
}

// Unlike SetSharedMaterial, this marks the slot as already private, so material() returns m itself
// and makes no further copy.
void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    instanced_.resize(sharedMaterials.size(), false);
    sharedMaterials[0] = std::move(m);
    instanced_[0] = true;
}

// Does for each slot what material() does for the first, so the returned pointers line up with
// sharedMaterials by index. Slots already private are not copied again.
std::vector<Material*> Renderer::materials() {
    if (sharedMaterials.empty()) sharedMaterials.push_back(DefaultMaterial());
    instanced_.resize(sharedMaterials.size(), false);
    std::vector<Material*> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) {
        if (!instanced_[i]) {
            const auto& src = sharedMaterials[i] ? sharedMaterials[i] : DefaultMaterial();
            auto copy = std::make_shared<Material>(*src);
            copy->name = src->name + " (Instance)";
            copy->path.clear();
            sharedMaterials[i] = copy;
            instanced_[i] = true;
        }
        out.push_back(sharedMaterials[i].get());
    }
    return out;
}

void Renderer::SetShader(Shader* shader) {
    if (!shader) return;
    // Going through materials() gives every slot its own copy first, so other renderers sharing
    // those materials keep their shader.
    for (Material* m : materials()) m->SetShader(shader);
}

// The base class has no geometry, so its box is a point at the object's position and its Collect
// adds nothing.
Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero()); }
void Renderer::Collect(const Camera&, RenderFrameData&) {}

// ---- MeshRenderer ----

YUVO_REGISTER(MeshRenderer) {}

Bounds MeshRenderer::bounds() const {
    auto* mf = gameObject()->GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh) return Bounds(transform()->position(), Vector3::zero());
    return TransformBounds(mf->sharedMesh->bounds(), transform()->localToWorldMatrix());
}

void MeshRenderer::Collect(const Camera&, RenderFrameData& out) {
    auto* mf = gameObject()->GetComponent<MeshFilter>();
    if (!mf || !mf->sharedMesh || mf->sharedMesh->vertices.empty()) return;
    Mesh* mesh = mf->sharedMesh.get();
    Matrix4x4 model = transform()->localToWorldMatrix();
    // A zero-sized box on a mesh with vertices is taken as not yet measured. It has to be computed
    // before wb is derived, or the item would carry a mere point as its bounds.
    if (mesh->bounds().size() == Vector3::zero()) mesh->RecalculateBounds();
    Bounds wb = TransformBounds(mesh->bounds(), model);
    int layer = gameObject()->layer();
    // Extra materials draw the last sub-mesh again; sub-meshes without a material are not drawn.
    std::size_t n = sharedMaterials.empty() ? static_cast<std::size_t>(mesh->subMeshCount()) : sharedMaterials.size();
    // With two sub-meshes and three materials the items use sub-meshes 0, 1 and 1. With no
    // materials at all, each sub-mesh is drawn once with the default one.
    for (std::size_t i = 0; i < n; ++i) {
        Material* mat = sharedMaterials.empty() ? DefaultMaterial().get() : sharedMaterials[i].get();
        if (!mat) continue;
        RenderItem it;
        it.mesh = mesh;
        it.submesh = std::min(static_cast<int>(i), mesh->subMeshCount() - 1);
        it.material = mat;
        it.model = model;
        it.bounds = wb;
        it.layer = layer;
        it.sortingOrder = sortingOrder;
        it.castShadows = castShadows;
        it.receiveShadows = receiveShadows;
        out.items.push_back(it);
    }
}

// ---- Sprite, SpriteRenderer ----

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, Rect r, Vector2 pivot, float ppu) {
    auto s = std::make_shared<Sprite>();
    // A rect without width means the whole texture. The size has to be read here, before tex is
    // moved into the sprite.
    if (tex && r.width <= 0) r = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
    s->texture = std::move(tex);
    s->rect = r;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    return s;
}

// Converts the pixel rect to 0..1: (32, 0, 32, 64) in a 128 by 64 texture gives (0.25, 0, 0.25,
// 1). Without a usable texture the full range is returned, which also avoids dividing by zero.
Rect Sprite::textureRect() const {
    if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

// A rect 64 pixels wide at 100 pixels per unit is 0.64 world units wide.
Vector2 Sprite::worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

YUVO_REGISTER(SpriteRenderer) {
    type.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("faceCamera", &SpriteRenderer::faceCamera);
}

void SpriteRenderer::RebuildMesh() {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    mesh_->Clear();
    Vector2 size = sprite ? sprite->worldSize() : Vector2{1, 1};
    Vector2 piv = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    Rect uv = sprite ? sprite->textureRect() : Rect{0, 0, 1, 1};
    // The pivot is a fraction of the size and lands on the object's origin: a 2 unit wide sprite
    // spans -1..1 with pivot 0.5 and 0..2 with pivot 0.
    float x0 = -piv.x * size.x, x1 = x0 + size.x, y0 = -piv.y * size.y, y1 = y0 + size.y;
    float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
    // Flipping swaps texture coordinates only, so the quad stays in place and its winding does not
    // change.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    mesh_->vertices = {{x0, y0, 0}, {x1, y0, 0}, {x0, y1, 0}, {x1, y1, 0}};
    mesh_->normals.assign(4, Vector3::back());
    mesh_->uv = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    mesh_->colors.assign(4, color);
    // The corners are lower left, lower right, upper left, upper right. Both triangles run
    // clockwise when x points right and y up; reordering the corners means reordering these
    // indices too.
    mesh_->SetTriangles({0, 2, 1, 2, 3, 1});
    mesh_->RecalculateBounds();
    // Records what the mesh was built from; Collect compares these values to decide on a rebuild,
    // so any new input to the mesh needs an entry here and there.
    builtFor_ = sprite.get();
    builtColor_ = color;
    builtFlipX_ = flipX;
    builtFlipY_ = flipY;
}

Bounds SpriteRenderer::bounds() const {
    Vector2 size = sprite ? sprite->worldSize() : Vector2{1, 1};
    Vector3 s = transform()->lossyScale();
    // The size is enlarged by half as a margin: a 2 by 1 sprite at scale 1 reports 3 by 1.5.
    // Collect does not use this box but derives the item's from the mesh.
    return Bounds(transform()->position(), Vector3{size.x * std::fabs(s.x), size.y * std::fabs(s.y), 0.01f} * 1.5f);
}

void SpriteRenderer::Collect(const Camera& cam, RenderFrameData& out) {
    if (!mesh_ || builtFor_ != sprite.get() || builtColor_ != color || builtFlipX_ != flipX || builtFlipY_ != flipY)
        RebuildMesh();
    static std::shared_ptr<Material> spriteDefault = Material::Create("Sprites/Default");
    Material* mat = sharedMaterials.empty() || !sharedMaterials[0] ? spriteDefault.get() : sharedMaterials[0].get();
    // The sprite's texture shows through _MainTex unless the material brings its own.
    static std::map<std::pair<const Material*, const Texture2D*>, std::shared_ptr<Material>> withTexture;
    if (sprite && sprite->texture && !mat->GetTexture("_MainTex")) {
        // One copy is kept per pair of material and texture, so ten sprites sharing both also
        // share one material, and the original never receives a sprite's texture.
        auto& m = withTexture[{mat, sprite->texture.get()}];
        if (!m) {
            m = std::make_shared<Material>(*mat);
            m->SetMainTexture(sprite->texture);
        }
        mat = m.get();
    }
    Matrix4x4 model = transform()->localToWorldMatrix();
    if (faceCamera) {
        Vector3 camFwd = cam.transform()->forward();
        // Uses the camera's view direction rather than the direction to its position, so all such
        // sprites lie parallel to the image plane. The object's own rotation is dropped, while its
        // position and scale stay.
        model = Matrix4x4::TRS(transform()->position(), Quaternion::LookRotation(camFwd, cam.transform()->up()),
                               transform()->lossyScale());
    }
    RenderItem it;
    it.mesh = mesh_.get();
    it.material = mat;
    it.model = model;
    it.bounds = TransformBounds(mesh_->bounds(), model);
    // A flat quad has no thickness, so each half-size is raised to at least 0.01 to keep the box
    // from being empty along an axis.
    it.bounds.extents = Vector3::Max(it.bounds.extents, Vector3{0.01f, 0.01f, 0.01f});
    it.layer = gameObject()->layer();
    it.sortingOrder = sortingOrder;
    it.castShadows = false;
    out.items.push_back(it);
}

// ---- Projector ----

YUVO_REGISTER(Projector) {
    type.Field("material", &Projector::material)
        .Field("nearClipPlane", &Projector::nearClipPlane)
        .Field("farClipPlane", &Projector::farClipPlane)
        .Field("fieldOfView", &Projector::fieldOfView)
        .Field("aspectRatio", &Projector::aspectRatio)
        .Field("orthographic", &Projector::orthographic)
        .Field("orthographicSize", &Projector::orthographicSize)
        .Field("ignoreLayers", &Projector::ignoreLayers);
}

void Projector::OnEnable() { AddLive(this); }
void Projector::OnDisable() { RemoveLive(this); }
std::vector<Projector*> Projector::allProjectors() {
    std::vector<Projector*> v;
    for (Projector* p : Live<Projector>())
        if (p->isActiveAndEnabled()) v.push_back(p);
    return v;
}

// Built like a camera's matrix, with near kept at 0.001 or more and far at least 0.001 beyond it.
// A zero or negative aspect ratio counts as 1.
Matrix4x4 Projector::viewProjection() const {
    float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    float asp = aspectRatio > 0 ? aspectRatio : 1.0f;
    Matrix4x4 proj = orthographic ? Matrix4x4::Ortho(-orthographicSize * asp, orthographicSize * asp, -orthographicSize,
                                                     orthographicSize, n, f)
                                  : Matrix4x4::Perspective(std::clamp(fieldOfView, 0.1f, 179.0f), asp, n, f);
    return proj * Matrix4x4::WorldToCamera(transform()->position(), transform()->rotation());
}

RenderProjector Projector::Describe() const {
    RenderProjector p;
    p.material = material.get();
    p.viewProj = viewProjection();
    p.position = transform()->position();
    p.direction = transform()->forward();
    p.ignoreLayers = ignoreLayers;
    // The world box of the projected volume is found by sending the corners of the -1..1 clip cube
    // back through the inverse matrix. The box starts at the first corner, since starting from an
    // empty box at the origin would stretch it to there.
    Matrix4x4 inv = p.viewProj.inverse();
    Bounds b(inv.MultiplyPoint({-1, -1, -1}), Vector3::zero());
    // The three low bits of i choose the signs of x, y and z: i = 5, binary 101, is the corner (1,
    // -1, 1).
    for (int i = 1; i < 8; ++i)
        b.Encapsulate(inv.MultiplyPoint({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f}));
    p.bounds = b;
    return p;
}

// ---- helpers ----

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name) {
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    int idx = static_cast<int>(type);
    // A given name wins; otherwise the table supplies one, and the range test keeps an
    // out-of-range enum value from reading past it. The table's order must follow PrimitiveType.
    GameObject* go = GameObject::Create(name.empty() ? (idx >= 0 && idx < 6 ? names[idx] : "Primitive") : name);
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::BuiltinPrimitive(type);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return go;
}

}  // namespace engine

namespace engine {

YUVO_REGISTER(SceneRenderSettings) {
    type.Field("ambientLight", &SceneRenderSettings::ambientLight)
        .Field("fog", &SceneRenderSettings::fog)
        .Field("fogMode", &SceneRenderSettings::fogMode)
        .Field("fogColor", &SceneRenderSettings::fogColor)
        .Field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
        .Field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
        .Field("fogDensity", &SceneRenderSettings::fogDensity)
        .Field("skybox", &SceneRenderSettings::skybox)
        .Method("Apply", &SceneRenderSettings::Apply);
}

// The values are copied once, so editing the component afterwards changes nothing until Apply runs
// again. The ambient mode is set to Flat because the component offers just a single ambient color.
void SceneRenderSettings::Apply() {
    RenderSettings::ambientLight = ambientLight;
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::fogDensity = fogDensity;
    // No sky of its own: the scene shows none, never the last scene's.
    RenderSettings::skybox = skybox;
}

namespace {
// A scene loaded as the only one brings its own sky or none at all.
const bool g_skyFollowsScenes = [] {
    // Additive loads leave the current sky alone. After a single load the sky is dropped only if
    // no root, nor anything below one, has a SceneRenderSettings; one found anywhere ends the
    // search and leaves the sky as it is.
    SceneManager::AddSceneLoadedListener([](Scene* scene, LoadSceneMode mode) {
        if (!scene || mode != LoadSceneMode::Single) return;
        for (const auto& root : scene->roots())
            if (root->GetComponentInChildren<SceneRenderSettings>()) return;
        RenderSettings::skybox.reset();
    });
    return true;
}();
}  // namespace

}  // namespace engine

#include "engine/render/text/text.h"

namespace engine {

YUVO_REGISTER(OverlayText) {
    type.Field("text", &OverlayText::text)
        .Field("anchor", &OverlayText::anchor)
        .Field("offset", &OverlayText::offset)
        .Field("size", &OverlayText::size)
        .Field("fontSize", &OverlayText::fontSize)
        .Field("color", &OverlayText::color)
        .Field("alignment", &OverlayText::alignment)
        .Field("sortingOrder", &OverlayText::sortingOrder);
}

void OverlayText::OnEnable() { AddLive(this); }
void OverlayText::OnDisable() { RemoveLive(this); }

// The anchor is a fraction of the screen and marks the rectangle's center, not a corner. On an 800
// by 600 screen, anchor (0.5, 1) with offset (0, -20) and size (200, 30) centers at (400, 580) and
// gives (300, 565, 200, 30).
Rect OverlayText::screenRect() const {
    float cx = anchor.x * Screen::width() + offset.x, cy = anchor.y * Screen::height() + offset.y;
    return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

// Draws through Canvas2D, so it belongs between Canvas2D::Begin and End. Inactive and empty texts
// are left out first, and with none remaining the text system is not touched.
void OverlayText::DrawAll() {
    std::vector<OverlayText*> v;
    for (OverlayText* t : Live<OverlayText>())
        if (t->isActiveAndEnabled() && !t->text.empty()) v.push_back(t);
    if (v.empty()) return;
    // Higher sortingOrder is drawn later and so lands on top; equal orders keep the order of
    // enabling.
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
    TextSystem& ts = TextSystem::Default();
    for (OverlayText* t : v) {
        TextSettings s;
        s.width = std::max(1.0f, t->size.x);
        s.height = std::max(1.0f, t->size.y);
        s.fontSize = std::clamp(t->fontSize, 1, 500);
        s.color = t->color;
        // The plain integer is limited to 0..8 before the cast, so an out-of-range value from
        // scene data takes the nearest end: 12 becomes 8.
        s.alignment = static_cast<TextAnchor>(std::clamp(t->alignment, 0, 8));
        auto layout = ts.Layout(t->text, s);
        if (layout) Canvas2D::DrawTextLayout(ts, *layout, t->screenRect().position());
    }
}

}  // namespace engine
