/*
 * Draws one camera view per Render call with OpenGL. Render fills a shadow map for at most one
 * spot light, clears the target, draws the sky, culls and sorts the items, then draws opaque
 * items, projector overlays and transparent items in that order. SetState skips GL calls whose
 * cached blend, depth-write and cull values already match, so those must not be changed behind its
 * back during a frame. The GL object ids belong to one context generation, so EnsureObjects has to
 * run before anything uses them.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

// Sizes the LightPack arrays. packLights cuts its list to this length before writing, so the last
// float it touches is 7 * 4 + 3 = 31 of 32.
constexpr int kMaxLights = 8;

// Six planes built from the rows of a view-projection matrix. A point is inside when x, y and z
// lie between -w and w in clip space, and each of those limits becomes a sum or difference of two
// rows. With the identity matrix p[0] is (1, 0, 0, 1), meaning x + 1 >= 0. The planes are not
// normalised, so only the sign of the result counts, not its size.
struct Frustum {
    Vector4 p[6];
    explicit Frustum(const Matrix4x4& m) {
        auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
        Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        p[0] = r3 + r0;
        p[1] = r3 - r0;
        p[2] = r3 + r1;
        p[3] = r3 - r1;
        p[4] = r3 + r2;
        p[5] = r3 - r2;
    }
    bool Test(const Bounds& b) const {
        Vector3 mn = b.min(), mx = b.max();
        for (const auto& pl : p) {
            // Only the box corner furthest along the plane's normal is tested; if that one is
            // behind, the whole box is. For the plane (1, 0, 0, 1) and a box from x = -3 to -2 the
            // corner has x = -2, and -2 + 1 < 0 rejects it. A box outside near a frustum edge can
            // still pass, which costs a draw but loses nothing visible.
            Vector3 v{pl.x >= 0 ? mx.x : mn.x, pl.y >= 0 ? mx.y : mn.y, pl.z >= 0 ? mx.z : mn.z};
            if (pl.x * v.x + pl.y * v.y + pl.z * v.z + pl.w < 0) return false;
        }
        return true;
    }
};

// Clamping the point to the box gives the box's nearest point, so a point inside yields 0. For a
// box from 0 to 1 on each axis, (3, 0.5, 0.5) clamps to (1, 0.5, 0.5) and the result is 2.
float DistanceToBounds(const Bounds& b, Vector3 p) {
    Vector3 mn = b.min(), mx = b.max();
    Vector3 q{std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z)};
    return Vector3::Distance(p, q);
}

// The number reaches the shader as the fourth float of the light's position, so changing one here
// means changing the shader code as well.
int ShaderLightType(LightType t) {
    switch (t) {
        case LightType::Directional: return 0;
        case LightType::Spot: return 2;
        case LightType::Area: return 3;
        default: return 1;  // point, and numbers outside the list
    }
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale, where the
// model matrix would tilt them. The upper 3x3 is written column by column because the upload does
// not transpose: row 2 of column 1 lands in out[5].
void NormalMatrix(const Matrix4x4& model, float out[9]) {
    Matrix4x4 n = model.inverse().transpose();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = n(r, c);
}

// Only these kinds get light uniforms in drawItem; a new kind whose shader reads lights has to be
// added here.
bool IsLit(ShaderKind k) { return k == ShaderKind::Lit || k == ShaderKind::Terrain; }

}  // namespace

// Lights of one item, four floats each to match vec4 uniform arrays. pos holds position and type,
// color the colour times intensity and the range, dir the direction and outer cone cosine, params
// the inner cone cosine, per-vertex flag, shadow flag and a zero. Slots from count onwards may be
// stale or unset and are not uploaded.
struct SceneRenderer::LightPack {
    int count = 0;
    float pos[kMaxLights * 4], color[kMaxLights * 4], dir[kMaxLights * 4], params[kMaxLights * 4];
};

SceneRenderer& SceneRenderer::Instance() {
    static SceneRenderer r;
    return r;
}

bool SceneRenderer::BoundsInFrustum(const Matrix4x4& viewProj, const Bounds& b) { return Frustum(viewProj).Test(b); }

void SceneRenderer::Release() {
    // Ids are deleted only while the context that made them is current; in a newer context the
    // same numbers could name other objects. They are zeroed either way, so the next Render
    // creates everything again.
    if (gen_ == gl::Generation() && gl::Ready()) {
        if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
        if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
        if (shadowTex_) glDeleteTextures(1, &shadowTex_);
        if (dummyShadow_) glDeleteTextures(1, &dummyShadow_);
    }
    emptyVao_ = shadowFbo_ = shadowTex_ = dummyShadow_ = 0;
    shadowSize_ = 0;
    gen_ = 0;
}

void SceneRenderer::EnsureObjects() {
    if (gen_ != gl::Generation()) {
        emptyVao_ = shadowFbo_ = shadowTex_ = dummyShadow_ = 0;
        shadowSize_ = 0;
        gen_ = gl::Generation();
    }
    // The sky is drawn without vertex buffers, but a core profile context still needs some vertex
    // array bound.
    if (!emptyVao_) glGenVertexArrays(1, &emptyVao_);
    auto depthTex = [](GLuint& tex, int size) {
        if (!tex) glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // The default minifying filter expects mipmaps, and this single-level texture would be
        // incomplete with it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Lookups return the result of a depth comparison, as shadow samplers require. The dummy
        // needs the same setup as the real map because it takes its place in shaders.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    };
    if (!dummyShadow_) depthTex(dummyShadow_, 1);
    // Other code may have changed the GL state since the last frame. No requested value equals -1,
    // so the first SetState sends all three settings.
    curBlend_ = curCull_ = curZWrite_ = -1;
}

void SceneRenderer::SetState(int blend, bool zWrite, int cull) {
    if (blend != curBlend_) {
        curBlend_ = blend;
        switch (static_cast<BlendMode>(blend)) {
            case BlendMode::Opaque: glDisable(GL_BLEND); break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                // Alpha gets its own factors so that the target's alpha adds up as coverage: 0.5
                // drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. The colour factors would give only
                // 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE);
                break;
            case BlendMode::Multiply:
                glEnable(GL_BLEND);
                glBlendFunc(GL_DST_COLOR, GL_ZERO);
                break;
            case BlendMode::Premultiplied:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
        }
    }
    if (static_cast<int>(zWrite) != curZWrite_) {
        curZWrite_ = zWrite;
        glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
    }
    if (cull != curCull_) {
        curCull_ = cull;
        if (cull == static_cast<int>(CullMode::Off)) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == static_cast<int>(CullMode::Front) ? GL_FRONT : GL_BACK);
        }
    }
}

// Renders the casters' depth as seen from the spot light and gives back the matrix from world
// space to shadow map coordinates. On false shadowMatrix is untouched. Framebuffer, viewport and
// scissor setting are left changed, so Render has to set them again afterwards.
bool SceneRenderer::RenderShadowMap(const RenderLight& light, const RenderFrameData& data, Matrix4x4& shadowMatrix) {
    Shader* depth = Shader::Find("Hidden/Depth");
    if (!depth || !depth->Use()) return false;
    int size = std::clamp(shadowResolution, 64, 4096);
    // Storage is reallocated only when the clamped size changes. shadowSize_ is stored after the
    // completeness check, so a failed setup is tried again on the next call.
    if (!shadowFbo_ || shadowSize_ != size) {
        if (!shadowTex_) glGenTextures(1, &shadowTex_);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
        GLenum none = GL_NONE;
        // There is no colour attachment, and some GL versions call a framebuffer incomplete if its
        // draw or read buffer names a missing one.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        shadowSize_ = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, size, size);
    // glClear obeys both the scissor box and the depth mask, so the scissor goes off and depth
    // writes go on before the map is cleared.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);  // depth is only written with the test on
    glDepthFunc(GL_LEQUAL);
    SetState(static_cast<int>(BlendMode::Opaque), true, static_cast<int>(CullMode::Off));
    glClear(GL_DEPTH_BUFFER_BIT);
    // The near plane grows with the range to save depth precision: range 20 gives 0.1, while range
    // 5 would give 0.025 and is raised to 0.05. The far plane is at least twice as far, so a range
    // of 0 still makes a valid projection.
    float nearClip = std::max(0.05f, light.range * 0.005f);
    Vector3 dir = light.direction.normalized();
    // The up vector must not be parallel to the direction. A light within about 8 degrees of
    // vertical (cosine above 0.99) uses forward instead.
    Vector3 up = std::fabs(Vector3::Dot(dir, Vector3::up())) > 0.99f ? Vector3::forward() : Vector3::up();
    Matrix4x4 view = Matrix4x4::WorldToCamera(light.position, Quaternion::LookRotation(dir, up));
    // The two extra degrees leave a margin around the cone, so an angle of 60 renders 62.
    Matrix4x4 proj = Matrix4x4::Perspective(std::clamp(light.spotAngle + 2.0f, 1.0f, 170.0f), 1.0f, nearClip,
                                            std::max(light.range, nearClip * 2));
    Matrix4x4 vp = proj * view;
    glUniformMatrix4fv(depth->Uniform("u_ViewProj"), 1, GL_FALSE, vp.m);
    GLint modelLoc = depth->Uniform("u_Model");
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more so on steep slopes, so that lit surfaces
    // do not shadow themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    Frustum fr(vp);
    // Casters are tested against the light's frustum and not the camera's, because an item out of
    // view can still throw its shadow into it.
    for (const auto& it : data.items) {
        if (!it.castShadows || !it.mesh || !it.material || !it.material->shader()) continue;
        Shader* s = it.material->shader();
        if (s->kind() != ShaderKind::Lit && s->kind() != ShaderKind::Unlit && s->kind() != ShaderKind::Terrain) continue;
        if (s->renderQueue >= 2500 || !fr.Test(it.bounds)) continue;
        if (!it.mesh->Bind()) continue;
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, it.model.m);
        it.mesh->DrawSubmesh(it.submesh);
        ++stats.shadowDraws;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Moves clip coordinates from -1..1 to the 0..1 of texture lookups: after the divide by w, -1
    // becomes -0.5 + 0.5 = 0 and 1 becomes 1.
    Matrix4x4 bias = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
    shadowMatrix = bias * vp;
    return true;
}

void SceneRenderer::DrawSky(const RenderView& view, const RenderEnvironment& env, const Matrix4x4& viewProj) {
    Shader* s = env.skybox ? env.skybox->shader() : nullptr;
    if (!s || s->kind() != ShaderKind::Skybox || !s->Use()) return;
    SetState(static_cast<int>(BlendMode::Opaque), false, static_cast<int>(CullMode::Off));
    // The sky comes right after the clear and neither tests nor writes depth, so all later drawing
    // covers it.
    glDisable(GL_DEPTH_TEST);
    // Rotation only: the sky is infinitely far away.
    Matrix4x4 v = view.view;
    // Elements 12 to 14 are the translation of the column-major matrix.
    v.m[12] = v.m[13] = v.m[14] = 0;
    (void)viewProj;
    Matrix4x4 vpNoTranslate = view.proj * v;
    Matrix4x4 inv = vpNoTranslate.inverse();
    glUniformMatrix4fv(s->Uniform("u_InvViewProj"), 1, GL_FALSE, inv.m);
    env.skybox->Bind(*s);
    // No vertex attributes are supplied, so the vertex shader has to work out the three corners
    // from the vertex index.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glEnable(GL_DEPTH_TEST);
}

void SceneRenderer::Render(const RenderView& view, const RenderFrameData& data, const RenderTargetRef& target) {
    if (!gl::Ready()) return;
    EnsureObjects();
    stats = Stats{};
    Matrix4x4 viewProj = view.proj * view.view;
    Frustum frustum(viewProj);

    // Shadow map of the most important spot light that asks for shadows.
    const RenderLight* shadowLight = nullptr;
    Matrix4x4 shadowMatrix;
    if (shadowsEnabled) {
        float best = 1e30f;
        // There is one shadow map, so among the spot lights whose surrounding box touches the view
        // the one nearest the camera gets it.
        for (const auto& l : data.lights) {
            if (l.type != LightType::Spot || l.shadows == LightShadows::None || l.intensity <= 0) continue;
            if (!frustum.Test(Bounds(l.position, Vector3::one() * (l.range * 2)))) continue;
            float d = Vector3::Distance(l.position, view.position);
            if (d < best) {
                best = d;
                shadowLight = &l;
            }
        }
        // Without a shadow light perShader binds the dummy map with strength 0 and packLights
        // raises no shadow flag, so the frame goes on unshadowed.
        if (shadowLight && !RenderShadowMap(*shadowLight, data, shadowMatrix)) shadowLight = nullptr;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height);
    // The scissor confines the clear, which ignores the viewport, so other views in the same
    // target survive.
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // fronts wind clockwise on screen
    // Has to precede the clears below, since a depth clear has no effect while depth writes are
    // off.
    SetState(static_cast<int>(BlendMode::Opaque), true, static_cast<int>(CullMode::Back));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bool sky = view.clearFlags == CameraClearFlags::Skybox && data.env.skybox && data.env.skybox->shader() &&
               data.env.skybox->shader()->kind() == ShaderKind::Skybox;
    switch (view.clearFlags) {
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
        // Skybox comes here too, so the background colour shows if the sky cannot be drawn.
        default:
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
    }
    if (sky) DrawSky(view, data.env, viewProj);

    // Cull and sort.
    struct Entry {
        const RenderItem* item;
        int queue;
        float dist;
    };
    std::vector<Entry> opaque, transparent;
    for (const auto& it : data.items) {
        if (!it.mesh || !it.material || !it.material->shader()) continue;
        // The & 31 keeps the shift within an int: layer 33 tests bit 1.
        if (!(view.cullingMask & (1 << (it.layer & 31)))) continue;
        if (!frustum.Test(it.bounds)) {
            ++stats.culled;
            continue;
        }
        int q = it.material->renderQueue();
        // Depth along the viewing direction, not straight-line distance; it serves only as a sort
        // key.
        float d = Vector3::Dot(it.bounds.center - view.position, view.forward);
        (q >= 2500 ? transparent : opaque).push_back({&it, q, d});
    }
    // Shader and material rank above depth to save state changes in drawItem, so front to back
    // holds only among items that share queue, shader and material.
    std::sort(opaque.begin(), opaque.end(), [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->material->shader() != b.item->material->shader())
            return a.item->material->shader() < b.item->material->shader();
        if (a.item->material != b.item->material) return a.item->material < b.item->material;
        return a.dist < b.dist;
    });
    // Blending depends on order, so far items come first within a queue and sortingOrder. The
    // stable sort keeps submission order on ties, which stops equal items from swapping places
    // between frames.
    std::stable_sort(transparent.begin(), transparent.end(), [](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.item->sortingOrder != b.item->sortingOrder) return a.item->sortingOrder < b.item->sortingOrder;
        return a.dist > b.dist;
    });

    // Lights of each item.
    std::vector<float> scores;
    std::vector<int> order;
    // Picks and packs the lights that reach one item. scores is indexed by light and order lists
    // the candidates; both live outside the lambda so that their memory is reused for the next
    // item.
    auto packLights = [&](const RenderItem& it, LightPack& pack) {
        order.clear();
        scores.assign(data.lights.size(), 0.0f);
        for (std::size_t i = 0; i < data.lights.size(); ++i) {
            const RenderLight& l = data.lights[i];
            if (l.intensity <= 0 || !(l.cullingMask & (1 << (it.layer & 31)))) continue;
            float score;
            if (l.type == LightType::Directional) {
                score = 1000.0f + l.intensity;
            } else {
                float d = DistanceToBounds(it.bounds, l.position);
                if (d > l.range) continue;
                // At ordinary intensities directional lights rank first, forced per-pixel ones
                // next, and the rest by intensity fading to 0 at the range. Intensity 2 and range
                // 10 at distance 5 score 2 * (1 - 0.5) = 1.
                score = l.intensity * (1.0f - d / std::max(l.range, 1e-4f)) + (l.renderMode == LightRenderMode::ForcePixel ? 500.0f : 0.0f);
            }
            scores[i] = score;
            order.push_back(static_cast<int>(i));
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return scores[a] > scores[b]; });
        if (order.size() > kMaxLights) order.resize(kMaxLights);
        pack.count = static_cast<int>(order.size());
        int pixel = 0;
        for (int k = 0; k < pack.count; ++k) {
            const RenderLight& l = data.lights[static_cast<std::size_t>(order[k])];
            Color c = l.color * l.intensity;
            Vector3 dir = l.direction.normalized();
            float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad;
            // Forced per-pixel lights use up the budget but are not refused by it. With
            // pixelLightCount 4 and six automatic lights, the best four are per pixel and the last
            // two per vertex.
            bool vertex = l.renderMode == LightRenderMode::ForceVertex ||
                          (l.renderMode != LightRenderMode::ForcePixel && pixel >= pixelLightCount);
            if (!vertex) ++pixel;
            float* p = &pack.pos[k * 4];
            p[0] = l.position.x;
            p[1] = l.position.y;
            p[2] = l.position.z;
            p[3] = static_cast<float>(ShaderLightType(l.type));
            float* cc = &pack.color[k * 4];
            cc[0] = c.r;
            cc[1] = c.g;
            cc[2] = c.b;
            cc[3] = std::max(l.range, 1e-3f);
            float* d = &pack.dir[k * 4];
            d[0] = dir.x;
            d[1] = dir.y;
            d[2] = dir.z;
            d[3] = std::cos(half);
            float* pr = &pack.params[k * 4];
            // The inner cone is three quarters of the half angle: a spotAngle of 60 gives cos 30 =
            // 0.866 outside and cos 22.5 = 0.924 inside.
            pr[0] = std::cos(half * 0.75f);
            pr[1] = vertex ? 1.0f : 0.0f;
            // Comparing addresses works because shadowLight points into the same data.lights that
            // l refers to.
            pr[2] = (&l == shadowLight && it.receiveShadows && !vertex) ? 1.0f : 0.0f;
            pr[3] = 0;
        }
        stats.lightsUsed = std::max(stats.lightsUsed, pack.count);
    };

    Shader* current = nullptr;
    const Material* currentMat = nullptr;
    LightPack pack;
    // Sends what stays the same for the whole view. s must already be in use, since glUniform
    // calls act on the current program.
    auto perShader = [&](Shader* s) {
        GLint loc;
        if ((loc = s->Uniform("u_ViewProj")) >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, viewProj.m);
        if ((loc = s->Uniform("u_CameraPos")) >= 0) glUniform3f(loc, view.position.x, view.position.y, view.position.z);
        if ((loc = s->Uniform("u_CameraRight")) >= 0) glUniform3f(loc, view.right.x, view.right.y, view.right.z);
        if ((loc = s->Uniform("u_CameraUp")) >= 0) glUniform3f(loc, view.up.x, view.up.y, view.up.z);
        const RenderEnvironment& e = data.env;
        if ((loc = s->Uniform("u_Ambient")) >= 0) glUniform3f(loc, e.ambient.r, e.ambient.g, e.ambient.b);
        if ((loc = s->Uniform("u_FogParams")) >= 0)
            glUniform4f(loc, e.fog ? static_cast<float>(e.fogMode) : 0.0f, e.fogStart, e.fogEnd, e.fogDensity);
        if ((loc = s->Uniform("u_FogColor")) >= 0) glUniform3f(loc, e.fogColor.r, e.fogColor.g, e.fogColor.b);
        int unit = s->SamplerUnit("u_ShadowMap");
        if (unit >= 0) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, shadowLight ? shadowTex_ : dummyShadow_);
            glActiveTexture(GL_TEXTURE0);
            if ((loc = s->Uniform("u_ShadowMatrix")) >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, shadowMatrix.m);
            if ((loc = s->Uniform("u_ShadowParams")) >= 0)
                glUniform4f(loc, shadowLight ? 1.0f : 0.0f, shadowLight ? shadowLight->shadowStrength : 0.0f, 0, 0);
        }
    };
    auto drawItem = [&](const RenderItem& it, Shader* s, const Material& mat) {
        if (s != current) {
            if (!s->Use()) return;
            current = s;
            // The program still holds the values of whichever material used it last, so the
            // material has to be bound again.
            currentMat = nullptr;
            perShader(s);
        }
        SetState(static_cast<int>(s->blend), s->zWrite, static_cast<int>(s->cull));
        if (&mat != currentMat) {
            mat.Bind(*s);
            currentMat = &mat;
        }
        GLint loc;
        if ((loc = s->Uniform("u_Model")) >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, it.model.m);
        if ((loc = s->Uniform("u_NormalMatrix")) >= 0) {
            float nm[9];
            NormalMatrix(it.model, nm);
            glUniformMatrix3fv(loc, 1, GL_FALSE, nm);
        }
        if (IsLit(s->kind())) {
            packLights(it, pack);
            // A count of 0 is sent too, otherwise the shader would keep the previous item's
            // lights.
            glUniform1i(s->Uniform("u_LightCount"), pack.count);
            if (pack.count > 0) {
                glUniform4fv(s->Uniform("u_LightPos[0]"), pack.count, pack.pos);
                glUniform4fv(s->Uniform("u_LightColor[0]"), pack.count, pack.color);
                glUniform4fv(s->Uniform("u_LightDir[0]"), pack.count, pack.dir);
                glUniform4fv(s->Uniform("u_LightParams[0]"), pack.count, pack.params);
            }
        }
        if (!it.mesh->Bind()) return;
        it.mesh->DrawSubmesh(it.submesh);
        ++stats.drawCalls;
    };

    for (const auto& e : opaque) drawItem(*e.item, e.item->material->shader(), *e.item->material);

    // Projectors: receivers drawn again with the projector's material, blended onto what is there.
    if (!data.projectors.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Receivers are drawn again at their own depth; the negative offset pulls them towards the
        // camera so that they pass the depth test.
        glPolygonOffset(-1.0f, -2.0f);
        for (const auto& pj : data.projectors) {
            if (!pj.material) continue;
            Shader* s = pj.material->shader();
            if (!s || s->kind() != ShaderKind::Projector) s = Shader::Find("Projector/Multiply");
            if (!s || !s->Use()) continue;
            // Setting current keeps drawItem from repeating this setup, and clearing currentMat
            // makes it bind this projector's material even if the previous projector used the same
            // shader.
            current = s;
            currentMat = nullptr;
            perShader(s);
            glUniformMatrix4fv(s->Uniform("u_Projector"), 1, GL_FALSE, pj.viewProj.m);
            Vector3 pd = pj.direction.normalized();
            glUniform3f(s->Uniform("u_ProjectorDir"), pd.x, pd.y, pd.z);
            Frustum pf(pj.viewProj);
            for (const auto& e : opaque) {
                const RenderItem& it = *e.item;
                if (pj.ignoreLayers & (1 << (it.layer & 31))) continue;
                if (!pf.Test(it.bounds)) continue;
                drawItem(it, s, *pj.material);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    for (const auto& e : transparent) drawItem(*e.item, e.item->material->shader(), *e.item->material);

    glBindVertexArray(0);
    // Turns depth writes back on, which a transparent item may have left off.
    SetState(static_cast<int>(BlendMode::Opaque), true, static_cast<int>(CullMode::Back));
    glDisable(GL_SCISSOR_TEST);
    gl::CheckError("SceneRenderer::Render");
}

}  // namespace engine
