#pragma once
// Draws one view of a scene description into a target: clear (colour, sky or
// depth), opaque items front to back, projectors, transparent items back to
// front. Each item is lit by up to eight lights chosen by importance; the
// most important spot light with shadows (the flashlight) casts them through
// one shadow map.

#include "engine/render/render_types.h"

namespace engine {

class Shader;

class SceneRenderer {
public:
    static SceneRenderer& Instance();

    void Render(const RenderView& view, const RenderFrameData& data, const RenderTargetRef& target);
    // Forgets GL objects (the context is going away).
    void Release();

    struct Stats {
        int drawCalls = 0;
        int culled = 0;
        int shadowDraws = 0;
        int lightsUsed = 0;
    };
    Stats stats;
    // Lights per object drawn per pixel under the automatic mode; the rest per vertex.
    int pixelLightCount = 4;
    bool shadowsEnabled = true;
    int shadowResolution = 1024;

    // Frustum test used for culling (planes from a view-projection matrix).
    static bool BoundsInFrustum(const Matrix4x4& viewProj, const Bounds& b);

private:
    struct LightPack;
    void EnsureObjects();
    bool RenderShadowMap(const RenderLight& light, const RenderFrameData& data, Matrix4x4& shadowMatrix);
    void DrawSky(const RenderView& view, const RenderEnvironment& env, const Matrix4x4& viewProj);
    void SetState(int blend, bool zWrite, int cull);

    unsigned gen_ = 0;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0, dummyShadow_ = 0;
    int shadowSize_ = 0;
    int curBlend_ = -1, curCull_ = -1;
    int curZWrite_ = -1;
};

}  // namespace engine
