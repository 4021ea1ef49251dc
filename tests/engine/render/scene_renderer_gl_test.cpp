// The scene renderer drawing plain descriptions: colours, culling, lights, fog, sky.

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

class SceneRendererTest : public rendertest::GLTest {
protected:
    RenderView View(Vector3 pos, Quaternion rot, float fov = 60) {
        RenderView v;
        v.view = Matrix4x4::WorldToCamera(pos, rot);
        v.proj = Matrix4x4::Perspective(fov, static_cast<float>(kWidth) / kHeight, 0.1f, 100.0f);
        v.position = pos;
        v.forward = rot * Vector3::forward();
        v.right = rot * Vector3::right();
        v.up = rot * Vector3::up();
        v.viewport = {0, 0, kWidth, kHeight};
        v.clearFlags = CameraClearFlags::SolidColor;
        v.background = Color::black();
        return v;
    }
    RenderItem Item(const std::shared_ptr<Mesh>& m, Material* mat, Vector3 pos, Vector3 scale = Vector3::one(),
                    Quaternion rot = Quaternion::identity()) {
        RenderItem it;
        it.mesh = m.get();
        it.material = mat;
        it.model = Matrix4x4::TRS(pos, rot, scale);
        Bounds b = m->bounds();
        it.bounds = Bounds(pos, Vector3::Scale(b.size(), scale) * 1.8f);
        return it;
    }
    void Draw(const RenderView& v, const RenderFrameData& d) {
        SceneRenderer::Instance().Render(v, d, {Display::frameFramebuffer(), kWidth, kHeight});
    }
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
};

TEST_F(SceneRendererTest, UnlitRedBoxShowsRedAndCulledBackgroundStaysClear) {
    auto red = Material::Create("Unlit/Color");
    red->SetColor(Color::red());
    RenderFrameData d;
    d.items.push_back(Item(cube, red.get(), {0, 0, 3}));
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    Color32 centre = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(FramePixel(2, 2), (Color32{0, 0, 0, 255}));
    // Behind the camera: culled, nothing drawn.
    d.items[0] = Item(cube, red.get(), {0, 0, -3});
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(SceneRenderer::Instance().stats.culled, 1);
    EXPECT_FALSE(log.ContainsPart("GL error"));
}

TEST_F(SceneRendererTest, LitColourFollowsLightAndAmbient) {
    auto red = Material::Create("Standard");
    red->SetColor(Color::red());
    RenderFrameData d;
    d.env.ambient = Color::black();
    d.items.push_back(Item(cube, red.get(), {0, 0, 3}));
    // No light, no ambient: black.
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_LT(FramePixel(kWidth / 2, kHeight / 2).r, 5);
    // A white point light in front of the face: red, no green or blue.
    RenderLight l;
    l.type = LightType::Point;
    l.position = {0, 0, 1};
    l.range = 10;
    l.intensity = 2;
    d.lights.push_back(l);
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    Color32 c = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.r, 100);
    EXPECT_LT(c.g, 5);
    EXPECT_LT(c.b, 5);
}

TEST_F(SceneRendererTest, FrontFacesDrawnBackFacesCulled) {
    // A quad faces -Z: seen from in front it shows, from behind it does not.
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto white = Material::Create("Unlit/Color");
    RenderFrameData d;
    d.items.push_back(Item(quad, white.get(), {0, 0, 2}, {3, 3, 1}));
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2).r, 255);
    Draw(View({0, 0, 4}, Quaternion::Euler(0, 180, 0)), d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2).r, 0);
}

}  // namespace
