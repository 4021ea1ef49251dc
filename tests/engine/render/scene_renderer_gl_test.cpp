// The scene renderer drawing plain descriptions: colours, culling, lights, fog, sky.

#include <functional>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

// Shared helpers for the tests below: View describes a camera, Item an object, and Draw renders
// both into the frame that FramePixel reads. The GL context is opened and closed around each test,
// so no GL state is carried from one to the next.
class SceneRendererTest : public rendertest::GLTest {
protected:
    // The matrices and the direction vectors come from the same position and rotation, and must
    // stay in agreement if a test changes one of them by hand.
    RenderView View(Vector3 pos, Quaternion rot, float fov = 60) {
        RenderView v;
        v.view = Matrix4x4::WorldToCamera(pos, rot);
        // The cast keeps the aspect ratio at 4:3; integer division of 160 by 120 would give 1.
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
        // The item holds bare pointers, so the caller must keep the mesh and the material alive
        // until the draw is done.
        RenderItem it;
        it.mesh = m.get();
        it.material = mat;
        it.model = Matrix4x4::TRS(pos, rot, scale);
        Bounds b = m->bounds();
        // The box is centred on the position and enlarged to leave room for rotation: a unit cube
        // has a diagonal of about 1.73, which 1.8 covers. A flat mesh still gets a box of zero
        // thickness.
        it.bounds = Bounds(pos, Vector3::Scale(b.size(), scale) * 1.8f);
        return it;
    }
    void Draw(const RenderView& v, const RenderFrameData& d) {
        SceneRenderer::Instance().Render(v, d, {Display::frameFramebuffer(), kWidth, kHeight});
    }
    // Built together with the fixture object, before SetUp opens the GL context, so creating a
    // primitive must work without one.
    std::shared_ptr<Mesh> cube = Mesh::CreatePrimitive(PrimitiveType::Cube);
};

TEST_F(SceneRendererTest, UnlitRedBoxShowsRedAndCulledBackgroundStaysClear) {
    auto red = Material::Create("Unlit/Color");
    red->SetColor(Color::red());
    RenderFrameData d;
    // The front face lies at z = 2.5, where the view reaches about 1.44 up and down. The box
    // therefore fills roughly a third of the height, and the corner pixel stays background.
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
    // The capture has been running since the fixture was built, so this covers both draws.
    EXPECT_FALSE(log.ContainsPart("GL error"));
}

TEST_F(SceneRendererTest, LitColourFollowsLightAndAmbient) {
    auto red = Material::Create("Standard");
    red->SetColor(Color::red());
    RenderFrameData d;
    d.env.ambient = Color::black();
    // The face towards the camera is at z = 2.5, and the light added later stands at z = 1,
    // between the two.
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
    // No colour is set, so the expected 255 also relies on the material starting out white.
    auto white = Material::Create("Unlit/Color");
    RenderFrameData d;
    d.items.push_back(Item(quad, white.get(), {0, 0, 2}, {3, 3, 1}));
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2).r, 255);
    // The camera moves to z = 4 and turns round, so the quad is again 2 units away in the middle
    // of the view. Only the side it shows has changed, and the black background gives the 0.
    Draw(View({0, 0, 4}, Quaternion::Euler(0, 180, 0)), d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2).r, 0);
}

}  // namespace

namespace {

TEST_F(SceneRendererTest, SkyGradientClearsWithSkyAboveAndGroundBelow) {
    auto sky = Material::Create("Skybox/Gradient");
    sky->SetColor("_SkyColor", Color::blue());
    sky->SetColor("_HorizonColor", Color::gray());
    sky->SetColor("_GroundColor", Color::green());
    RenderFrameData d;
    d.env.skybox = sky.get();
    // A negative pitch looks up and a positive one looks down. The limits leave room for a little
    // of the horizon colour, since the view is one degree off vertical.
    RenderView up = View({0, 0, 0}, Quaternion::Euler(-89, 0, 0));
    up.clearFlags = CameraClearFlags::Skybox;
    Draw(up, d);
    Color32 c = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.g, 60);
    // This camera stands away from the origin, yet must still see plain ground colour: the
    // gradient depends on the direction of view and not on the position.
    RenderView down = View({5, 1, 3}, Quaternion::Euler(89, 0, 0));
    down.clearFlags = CameraClearFlags::Skybox;
    Draw(down, d);
    c = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.b, 60);
    // Solid colour ignores the sky.
    down.clearFlags = CameraClearFlags::SolidColor;
    down.background = Color::red();
    Draw(down, d);
    EXPECT_EQ(FramePixel(kWidth / 2, kHeight / 2), (Color32{255, 0, 0, 255}));
}

TEST_F(SceneRendererTest, ProjectorDarkensOnlyInsideItsView) {
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto white = Material::Create("Unlit/Color");
    auto black = Material::Create("Projector/Multiply");
    black->SetColor(Color::black());
    RenderFrameData d;
    // At z = 3 the view reaches about 2.3 sideways and 1.7 up, so a quad reaching 3 each way fills
    // the frame and the corner pixel is white unless the projector touches it.
    d.items.push_back(Item(quad, white.get(), {0, 0, 3}, {6, 6, 1}));
    RenderProjector pj;
    pj.material = black.get();
    // The projector covers a straight box one unit wide around the view axis, from z = 0.1 to 10.
    // The centre pixel falls inside it, while pixel (5, 5) lies more than 2 units to the side.
    pj.viewProj = Matrix4x4::Ortho(-0.5f, 0.5f, -0.5f, 0.5f, 0.1f, 10) *
                  Matrix4x4::WorldToCamera({0, 0, 0}, Quaternion::identity());
    pj.direction = Vector3::forward();
    Matrix4x4 inv = pj.viewProj.inverse();
    // The clip-space origin is carried back into the world to find the middle of the projector's
    // box.
    pj.bounds = Bounds(inv.MultiplyPoint({0, 0, 0}), {1, 1, 10});
    d.projectors.push_back(pj);
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_LT(FramePixel(kWidth / 2, kHeight / 2).r, 10);
    EXPECT_EQ(FramePixel(5, 5).r, 255);
    // A tinting projector multiplies by its colour, alpha included.
    black->SetColor({1, 0, 0, 0.5f});
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    Color32 c = FramePixel(kWidth / 2, kHeight / 2);
    EXPECT_EQ(c.r, 255);
    EXPECT_NEAR(c.g, 128, 3);
}

TEST_F(SceneRendererTest, TransparentDiffuseBlendsOverWhatIsBehind) {
    auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
    auto red = Material::Create("Unlit/Color");
    red->SetColor(Color::red());
    auto glass = Material::Create("Transparent/Diffuse");
    glass->SetColor({0, 0, 1, 0.5f});
    glass->SetColor("_EmissionColor", {0, 0, 0.5f, 0});  // lit by nothing: emission shows the blue
    RenderFrameData d;
    d.env.ambient = Color::black();
    d.items.push_back(Item(quad, glass.get(), {0, 0, 2}, {4, 4, 1}));  // listed first, drawn after the opaque one
    d.items.push_back(Item(quad, red.get(), {0, 0, 4}, {8, 8, 1}));
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    Color32 c = FramePixel(kWidth / 2, kHeight / 2);
    // Half of the red behind remains, 255 * 0.5 = 128. The emission of 0.5 is itself weighted by
    // alpha, 0.5 * 0.5 * 255 = 64. Drawn in list order, the red quad would not show through.
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 64, 3);
}

TEST_F(SceneRendererTest, EightLightsEachAddLightAndPerVertexLightsToo) {
    auto sphere = Mesh::CreatePrimitive(PrimitiveType::Sphere);
    auto grey = Material::Create("Standard");
    RenderFrameData d;
    d.env.ambient = Color::black();
    d.items.push_back(Item(sphere, grey.get(), {0, 0, 3}, {2, 2, 2}));
    float last = 0;
    for (int n = 1; n <= 8; ++n) {
        RenderLight l;
        l.type = LightType::Point;
        l.position = {0, 0, 0.5f};
        l.range = 20;
        // Kept low so that the sum of eight lights stays below full white; a clipped pixel could
        // not grow any further and the comparison below would fail.
        l.intensity = 0.08f;
        // Lights 7 and 8 are forced to the per-vertex path, the first six are left to the
        // renderer.
        l.renderMode = n > 6 ? LightRenderMode::ForceVertex : LightRenderMode::Auto;
        d.lights.push_back(l);
        Draw(View({0, 0, 0}, Quaternion::identity()), d);
        float now = Luma(FramePixel(kWidth / 2, kHeight / 2));
        // The light list grows by one each round, so each step must brighten the same pixel by
        // more than 3 levels. A light that is ignored fails at its own number.
        EXPECT_GT(now, last + 3) << n << " lights";
        last = now;
    }
    EXPECT_EQ(SceneRenderer::Instance().stats.lightsUsed, 8);
    // A ninth, far weaker light is dropped, not mixed in.
    RenderLight weak = d.lights[0];
    weak.intensity = 0.001f;
    d.lights.push_back(weak);
    Draw(View({0, 0, 0}, Quaternion::identity()), d);
    EXPECT_EQ(SceneRenderer::Instance().stats.lightsUsed, 8);
}

TEST_F(SceneRendererTest, SpotLightShadowDarkensBehindAnOccluder) {
    auto floor = Mesh::CreatePrimitive(PrimitiveType::Plane);
    auto grey = Material::Create("Standard");
    RenderFrameData d;
    d.env.ambient = Color::black();
    d.items.push_back(Item(floor, grey.get(), {0, 0, 0}));
    // The plane has no thickness, so the box from Item would be flat; this one gives it some
    // height.
    d.items.back().bounds = Bounds({0, 0, 0}, {10, 0.1f, 10});
    // The box spans y = 1.2 to 1.8 and reaches 0.3 to each side. From the light at height 4, its
    // upper edge casts a shadow 0.3 * 4 / 2.2, about 0.55, to each side on the floor.
    d.items.push_back(Item(cube, grey.get(), {0, 1.5f, 0}, {0.6f, 0.6f, 0.6f}));
    RenderLight spot;
    spot.type = LightType::Spot;
    spot.position = {0, 4, 0};
    spot.direction = Vector3::down();
    spot.spotAngle = 60;
    spot.range = 10;
    spot.intensity = 1;
    spot.shadows = LightShadows::Hard;
    d.lights.push_back(spot);
    // Seen from the side, so the floor under the box shows.
    Vector3 eye{3, 5, 0}, under{-0.4f, 0, 0}, beside{-1.5f, 0, 0};
    RenderView v = View(eye, Quaternion::LookRotation(under - eye));
    auto px = [&](Vector3 w) {
        // The projected point runs from -1 to 1 and is scaled to pixels, so 0 falls in the middle,
        // at x = 80 and y = 60. The camera is aimed at the shadowed point, which therefore lands
        // there.
        Vector3 p = (v.proj * v.view).MultiplyPoint(w);
        return Luma(FramePixel(static_cast<int>((p.x * 0.5f + 0.5f) * kWidth), static_cast<int>((p.y * 0.5f + 0.5f) * kHeight)));
    };
    Draw(v, d);
    EXPECT_GT(SceneRenderer::Instance().stats.shadowDraws, 0);
    // Both values are read before the next draw overwrites the frame.
    float shadowed = px(under), lit = px(beside);
    // The same pixel drawn without shadows is the reference, so distance and angle to the light
    // cancel out of the comparison.
    d.lights[0].shadows = LightShadows::None;
    Draw(v, d);
    float unshadowed = px(under);
    EXPECT_GT(lit, 30);
    EXPECT_GT(unshadowed, 30);
    EXPECT_LT(shadowed, unshadowed * 0.3f) << "shadowed " << shadowed << " unshadowed " << unshadowed;
    // Anything logged while drawing counts as a failure and is shown with its text.
    for (auto& t : log.Texts()) ADD_FAILURE() << t;
}

TEST_F(SceneRendererTest, LinearFogFadesToTheFogColour) {
    auto white = Material::Create("Unlit/Color");
    RenderFrameData d;
    d.env.fog = true;
    d.env.fogMode = FogMode::Linear;
    d.env.fogColor = Color::blue();
    d.env.fogStart = 2;
    d.env.fogEnd = 10;
    // Draws a single box whose front face is at depth z: the box is one unit deep, so its centre
    // goes half a unit further back.
    auto at = [&](float z) {
        d.items.assign(1, Item(cube, white.get(), {0, 0, z + 0.5f}, {4, 4, 1}));
        Draw(View({0, 0, 0}, Quaternion::identity()), d);
        return FramePixel(kWidth / 2, kHeight / 2);
    };
    EXPECT_EQ(at(1.5f).r, 255);        // before the start
    // The fog share is (6 - 2) / (10 - 2) = 0.5, which leaves half of the white's red, about 128.
    EXPECT_NEAR(at(6).r, 128, 4);      // half way
    Color32 far = at(11);              // past the end: the fog colour
    EXPECT_LT(far.r, 3);
    EXPECT_GT(far.b, 250);
}

TEST_F(SceneRendererTest, OpenGLES30ContextDrawsTheSameShaders) {
    // SetUp has already opened a context, which must be closed before another kind can be
    // requested.
    Display::Shutdown();
    DisplayOptions o;
    o.headless = true;
    o.width = kWidth;
    o.height = kHeight;
    o.gles = true;
    std::string err;
    // A machine without this context skips the test instead of failing it.
    if (!Display::Init(o, &err)) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << err;
    ASSERT_TRUE(Display::IsES());
    // One scene brings together sky, fog, a lit box, a transparent box, a shadowing spot light and
    // a projector, so that a single draw exercises many shaders under this context.
    auto sky = Material::Create("Skybox/Gradient");
    sky->SetColor("_HorizonColor", Color::gray());
    auto lit = Material::Create("Standard");
    lit->SetColor(Color::red());
    auto glass = Material::Create("Transparent/Diffuse");
    auto proj = Material::Create("Projector/Multiply");
    RenderFrameData d;
    d.env.skybox = sky.get();
    d.env.fog = true;
    d.items.push_back(Item(cube, lit.get(), {0, 0, 3}));
    d.items.push_back(Item(cube, glass.get(), {1, 0, 3}));
    RenderLight spot;
    spot.type = LightType::Spot;
    spot.position = {0, 0, 0};
    spot.shadows = LightShadows::Hard;
    spot.intensity = 3;
    d.lights.push_back(spot);
    RenderProjector pj;
    pj.material = proj.get();
    pj.viewProj = Matrix4x4::Perspective(30, 1, 0.1f, 10);
    pj.bounds = Bounds({0, 0, 3}, {10, 10, 10});
    d.projectors.push_back(pj);
    RenderView v = View({0, 0, 0}, Quaternion::identity());
    v.clearFlags = CameraClearFlags::Skybox;
    Draw(v, d);
    // Also asks for shaders that the scene does not use. The log is checked after this loop, so
    // messages from looking them up are reported as well.
    for (const char* name : {"Standard", "Transparent/Diffuse", "Unlit/Transparent", "Sprites/Default",
                             "Particles/Additive", "Skybox/Panoramic", "Projector/Light", "Nature/Terrain/Diffuse",
                             "UI/Default", "Hidden/Depth"})
        EXPECT_TRUE(Shader::Find(name)->isSupported()) << name;
    // The red box covers the centre; the transparent one begins half a unit to the right.
    EXPECT_GT(FramePixel(kWidth / 2, kHeight / 2).r, 100);
    for (auto& t : log.Texts()) ADD_FAILURE() << t;
}

}  // namespace

namespace {

// Colour, vector and whole-number properties of a small shader of its own:
// red from _Tint (a vec3), green from _Offset, blue from _Flag.
constexpr const char* kPropsVertex = R"(
layout(location = 0) in vec3 a_Position;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
void main() { gl_Position = u_ViewProj * u_Model * vec4(a_Position, 1.0); }
)";
// Values set as _Tint, _Offset and _Flag arrive here under u_ names. Each output channel depends
// on just one of them, so a value left over from another material shows up in its own channel.
constexpr const char* kPropsFragment = R"(
uniform vec3 u_Tint;
uniform vec4 u_Offset;
uniform int u_Flag;
out vec4 o_Color;
void main() { o_Color = vec4(u_Tint.r, u_Offset.g, u_Flag != 0 ? 1.0 : 0.0, 1.0); }
)";

TEST_F(SceneRendererTest, AMaterialDrawsWithItsOwnPropertiesNotThoseOfTheOneDrawnBefore) {
    // The case table keeps only a bare pointer to this shader, so this variable must live as long
    // as the loop.
    auto props = Shader::FromSource("Test/Props", kPropsVertex, kPropsFragment);
    auto black = std::make_shared<Texture2D>(1, 1);
    black->SetPixel(0, 0, Color::black());
    black->Apply();
    // Each case has one material that sets something and a second with the same shader that sets
    // nothing. The second must show the defaults, even though the first was drawn just before it.
    struct Case {
        const char* what;
        Shader* shader;
        std::function<void(Material&)> setFirst;
        Color32 plain;  // the second one, which sets nothing
    };
    const Case cases[] = {
        {"emission", Shader::Find("Standard"),
         [](Material& m) { m.SetColor("_EmissionColor", {1, 1, 0.8f, 1}); }, {128, 128, 128, 255}},
        {"alpha cut-off", Shader::Find("Transparent/Cutout/Diffuse"), [](Material& m) { m.SetFloat("_Cutoff", 2); },
         {128, 128, 128, 255}},
        {"texture", Shader::Find("Unlit/Texture"), [&](Material& m) { m.SetMainTexture(black); },
         {255, 255, 255, 255}},
        {"colour, vector and flag", props.get(),
         [](Material& m) {
             // A colour has four components but the uniform is a vec3. GL rejects an upload of the
             // wrong size or type with an error, which the log check at the end would find.
             m.SetColor("_Tint", Color::red());
             m.SetVector("_Offset", {0, 1, 0, 0});
             m.SetInt("_Flag", 1);
         },
         {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto quad = Mesh::CreatePrimitive(PrimitiveType::Quad);
        auto first = std::make_shared<Material>(c.shader);
        c.setFirst(*first);
        // Both queues are set by hand because the shaders can have different ones of their own,
        // and the order of the two draws is the point of the test.
        first->SetRenderQueue(RenderQueue::Geometry);
        auto plain = std::make_shared<Material>(c.shader);
        plain->SetRenderQueue(RenderQueue::Geometry + 1);  // drawn after the first
        RenderFrameData d;
        d.env.ambient = Color::gray();  // a lit white face shows mid grey
        // Listed first but drawn second. This quad spans x = 0.5 to 2.5 and the other -2.5 to
        // -0.5, so they do not overlap.
        d.items.push_back(Item(quad, plain.get(), {1.5f, 0, 4}, {2, 2, 1}));
        d.items.push_back(Item(quad, first.get(), {-1.5f, 0, 4}, {2, 2, 1}));
        RenderView v = View({0, 0, 0}, Quaternion::identity());
        // This blue, about 102, with no red or green matches none of the expected colours, so a
        // quad that was not drawn cannot pass.
        v.background = {0, 0, 0.4f, 1};
        Draw(v, d);
        // Both quads must really be drawn, otherwise the first could leave nothing behind.
        EXPECT_EQ(SceneRenderer::Instance().stats.drawCalls, 2);
        // Three quarters across is about x = 1.56 at depth 4, well inside the quad that sets
        // nothing.
        Color32 got = FramePixel(kWidth * 3 / 4, kHeight / 2);
        EXPECT_NEAR(got.r, c.plain.r, 3);
        EXPECT_NEAR(got.g, c.plain.g, 3);
        EXPECT_NEAR(got.b, c.plain.b, 3);
    }
    EXPECT_FALSE(log.ContainsPart("GL error"));
}

}  // namespace
