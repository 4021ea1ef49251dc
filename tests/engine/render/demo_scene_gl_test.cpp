// The demo scene drawn off-screen: a dark room, the flashlight's cone, fog.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/components.h"
#include "engine/render/particle_system.h"
#include "engine/render/terrain.h"
#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen_capture.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Display, default screen size and captured frames all share this size, which is what lets a
// projected world point be used directly as a pixel position in a frame.
constexpr int kW = 320, kH = 180;

// Every test starts from a freshly loaded demo scene that has run for three frames, and draws it
// with the scene's own main camera unless it makes another.
class DemoSceneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::defaultWidth = kW;
        Screen::defaultHeight = kH;
        RenderSettings::Reset();
        // A fatal failure during set-up keeps the test body from running, so the bodies can use
        // the display and cam without checking them.
        ASSERT_TRUE(RenderSystem::EnsureDisplay(true, kW, kH));
        ASSERT_NE(SceneManager::LoadScene("Demo"), nullptr);
        Step(3, 0.02f);
        cam = Camera::main();
        ASSERT_NE(cam, nullptr);
    }
    void TearDown() override {
        // The base class cleans up first, while the display still exists; the renderer is shut
        // down last.
        EngineTest::TearDown();
        RenderSystem::Shutdown();
    }
    // Reads one pixel of a tightly packed image with three bytes per pixel and fills in an opaque
    // alpha. Row 0 is the bottom row, as for screen points, so no flip is needed. In a 320 wide
    // frame, (10, 2) starts at byte (2 * 320 + 10) * 3 = 1950. x and y must lie inside the image.
    static Color32 At(const Image& img, int x, int y) {
        const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
    // The weights add up to 1, so the result stays within 0 to 255: white gives 255, pure red
    // about 76.
    static float Luma(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
    // Drops the depth, so the caller has to know that the point is in front of the camera.
    Vector2 ScreenOf(Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Camera* cam = nullptr;
};

TEST_F(DemoSceneTest, FlashlightConeIsBrighterThanTheFoggedFarWall) {
    cam->Render();
    Image frame = ScreenCapture::ReadFrame();
    ASSERT_EQ(frame.width, kW);
    // Where the flashlight's axis meets the floor.
    Transform* fl = GameObject::Find("Flashlight")->transform();
    Ray axis(fl->position(), fl->forward());
    // Solves origin.y + t * direction.y = 0 for the floor plane y = 0. From a height of 1.5 with a
    // direction.y of -0.5, t is 3. A beam that points upwards gives a negative t, which the next
    // line rejects.
    float t = -axis.origin.y / axis.direction.y;
    ASSERT_GT(t, 0);
    Vector2 cone = ScreenOf(axis.GetPoint(t));
    Vector2 wall = ScreenOf({0, 2.6f, 12});
    // Both points index the frame below, so they have to be inside it before At reads them.
    ASSERT_TRUE(cone.x >= 0 && cone.x < kW && cone.y >= 0 && cone.y < kH);
    ASSERT_TRUE(wall.x >= 0 && wall.x < kW && wall.y >= 0 && wall.y < kH);
    float lit = Luma(At(frame, static_cast<int>(cone.x), static_cast<int>(cone.y)));
    float far = Luma(At(frame, static_cast<int>(wall.x), static_cast<int>(wall.y)));
    EXPECT_GT(lit, 50);
    // The factor alone would mean little next to a nearly black wall, so a fixed margin is added:
    // a wall of 0 asks for more than 20, a wall of 10 for more than 50.
    EXPECT_GT(lit, far * 3 + 20) << "cone " << lit << " at " << cone.x << "," << cone.y << " far wall " << far << " at " << wall.x << "," << wall.y;
    // Fog: the far wall is close to the fog colour, which is close to black.
    EXPECT_LT(far, 20);
    // Switching the flashlight off leaves the floor in the dark.
    fl->gameObject()->SetActive(false);
    cam->Render();
    Image dark = ScreenCapture::ReadFrame();
    // Measured against the lit value of the same pixel, so the check does not depend on how bright
    // the floor is in absolute terms.
    EXPECT_LT(Luma(At(dark, static_cast<int>(cone.x), static_cast<int>(cone.y))), lit * 0.3f);
}

TEST_F(DemoSceneTest, RedColorMaterialShowsRed) {
    cam->Render();
    Image frame = ScreenCapture::ReadFrame();
    Vector2 p = ScreenOf(GameObject::Find("RedBox")->transform()->position());
    Color32 c = At(frame, static_cast<int>(p.x), static_cast<int>(p.y));
    // The ratios below would also accept a nearly black pixel such as (3, 0, 0); this lower bound
    // rules it out.
    EXPECT_GT(c.r, 40);
    EXPECT_GT(c.r, c.g * 3);
    EXPECT_GT(c.r, c.b * 3);
    // Writing the renderer's own material changes that box only.
    auto* crate = GameObject::Find("Crate")->GetComponent<MeshRenderer>();
    // Has to be read before material() is called, because afterwards the renderer's shared
    // material is its own copy.
    auto shared = crate->sharedMaterial();
    crate->material()->SetColor({0, 0, 1, 1});
    EXPECT_NE(crate->sharedMaterial(), shared);
    EXPECT_NE(shared->color(), Color(0, 0, 1, 1));
}

TEST_F(DemoSceneTest, RenderTargetReadBackMatchesScreenCapture) {
    auto rt = std::make_shared<RenderTexture>(kW, kH, 16, 1);
    cam->targetTexture = rt;
    cam->Render();
    std::vector<Color32> tex = rt->ReadPixels32();
    // Sends the camera back to the display. With the texture still set, the second picture would
    // not reach the frame that ReadFrame reads.
    cam->targetTexture.reset();
    cam->Render();
    Image frame = ScreenCapture::ReadFrame();
    ASSERT_EQ(tex.size(), static_cast<std::size_t>(kW) * kH);
    int differing = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color32 a = tex[static_cast<std::size_t>(y) * kW + x], b = At(frame, x, y);
            // One step per channel is allowed for rounding; anything more counts as a different
            // pixel. Both pictures use the same row order, so they are compared index by index.
            if (std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(DemoSceneTest, AntiAliasedTargetResolvesToTheSamePicture) {
    // 8 samples, 16-bit depth, resolved: what the icon tool renders into.
    auto rt = std::make_shared<RenderTexture>(kW, kH, 16, 8);
    cam->targetTexture = rt;
    cam->Render();
    std::vector<Color32> aa = rt->ReadPixels32();
    cam->targetTexture.reset();
    cam->Render();
    Image frame = ScreenCapture::ReadFrame();
    // Sums the differences of all channels instead of counting pixels, because smoothed edges may
    // differ a lot in a few places.
    double diff = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color32 a = aa[static_cast<std::size_t>(y) * kW + x], b = At(frame, x, y);
            diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    // The sum is spread over 320 * 180 * 3 = 172800 channel values, so the pictures may differ by
    // less than 2 of 255 on average.
    EXPECT_LT(diff / (kW * kH * 3), 2.0);  // only edges differ
}

TEST_F(DemoSceneTest, FrameStepDrawsTheSceneAndCapturesAtTheEnd) {
    std::string dir = std::string(YUVO_TEST_BINARY_DIR) + "/render_demo_capture";
    // Removes the output of an earlier run, so that an old file cannot pass for a new one.
    std::filesystem::remove_all(dir);
    // Two flags tell a callback that never came from one that reported a failure. The callback
    // holds references to them, so it has to run before this test returns.
    bool done = false, ok = false;
    ScreenCapture::RequestScreenshot(dir + "/frame.png", [&](bool r, const std::string&) {
        done = true;
        ok = r;
    });
    long long before = RenderSystem::framesRendered();
    // The camera is not rendered by hand here: one frame step has to draw the scene, write the
    // file and call back.
    Step(1, 0.02f);
    EXPECT_EQ(RenderSystem::framesRendered(), before + 1);
    ASSERT_TRUE(done);
    EXPECT_TRUE(ok);
    std::vector<std::uint8_t> bytes;
    std::string err;
    ASSERT_TRUE(ReadFileBytes(dir + "/frame.png", bytes, err)) << err;
    Image png;
    // Decoding shows that the file is a complete picture of the full frame size, not merely that
    // something was written.
    ASSERT_TRUE(DecodePNG(bytes.data(), bytes.size(), png, err)) << err;
    EXPECT_EQ(png.width, kW);
    EXPECT_EQ(png.height, kH);
}

}  // namespace

namespace {

TEST_F(DemoSceneTest, DustParticlesShowInTheBeam) {
    auto* dust = GameObject::Find("Dust")->GetComponent<ParticleSystem>();
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->isPlaying());  // played on activation
    EXPECT_GT(dust->particleCount(), 0);
    // A bright puff right in front of the camera.
    dust->main.startSize = MinMaxCurve(0.5f);
    // With no speed and a tiny radius, the emitted particles stay together on one spot, so a
    // single pixel is enough to see them.
    dust->main.startSpeed = MinMaxCurve(0.0f);
    dust->main.startColor = Color::white();
    dust->shape.shapeType = ParticleSystemShapeType::Sphere;
    dust->shape.radius = 0.01f;
    dust->transform()->SetPosition(cam->transform()->position() + cam->transform()->forward() * 2);
    // Removes the particles that still have the old look. No frame is stepped between the two
    // pictures, so the five emitted particles are the only difference.
    dust->Clear();
    cam->Render();
    Image before = ScreenCapture::ReadFrame();
    dust->Emit(5);
    cam->Render();
    Image after = ScreenCapture::ReadFrame();
    Vector2 p = ScreenOf(dust->transform()->position());
    EXPECT_GT(Luma(At(after, static_cast<int>(p.x), static_cast<int>(p.y))),
              Luma(At(before, static_cast<int>(p.x), static_cast<int>(p.y))) + 30);
}

TEST_F(DemoSceneTest, TerrainDrawsItsPaintedLayers) {
    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(33);
    data->SetSize({10, 2, 10});
    auto green = std::make_shared<Texture2D>(4, 4);
    green->SetPixels(std::vector<Color>(16, Color::green()));
    auto red = std::make_shared<Texture2D>(4, 4);
    red->SetPixels(std::vector<Color>(16, Color::red()));
    auto lg = std::make_shared<TerrainLayer>(), lr = std::make_shared<TerrainLayer>();
    lg->diffuseTexture = green;
    lr->diffuseTexture = red;
    data->SetTerrainLayers({lg, lr});
    // The right half (x > 5) painted red.
    int n = data->alphamapResolution();
    // n rows by n / 2 columns with two layers: just the part to be painted. The loop gives full
    // weight to layer 1, the red one.
    Alphamaps half(n, n / 2, 2);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n / 2; ++c) half(r, c, 1) = 1;
    // The column offset comes first, so the block starts in the middle and fills the right half
    // from the first row on.
    data->SetAlphamaps(n / 2, 0, half);
    GameObject* t = GameObject::Create("Ground");
    // Local x from 0 to 10 becomes world x from -5 to 5, so the painted half is the one with
    // positive world x.
    t->transform()->SetPosition({-5, 10, -5});
    t->AddComponent<Terrain>()->terrainData = data;
    // Look straight down on it under a bright light.
    GameObject* top = GameObject::Create("Top");
    top->transform()->SetPosition({0, 18, 0});
    // A quarter turn about x tips the view from level to straight down and keeps world +x on the
    // right of the picture. The light is on the same object, so it shines straight down as well.
    top->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    Camera* c = top->AddComponent<Camera>();
    c->farClipPlane = 100;
    Light* sun = top->AddComponent<Light>();
    sun->type = LightType::Directional;
    RenderSettings::fog = false;
    c->Render();
    Image img = ScreenCapture::ReadFrame();
    // Projects through the new camera; ScreenOf would use the demo scene's own.
    auto px = [&](Vector3 w) {
        Vector3 s = c->WorldToScreenPoint(w);
        return At(img, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    Color32 left = px({-2.5f, 10, 0}), right = px({2.5f, 10, 0});
    EXPECT_GT(left.g, left.r * 3 + 10);
    EXPECT_GT(right.r, right.g * 3 + 10);
    // The heights were never set and count as 0. The result is not 10 because SampleHeight leaves
    // out the height of the terrain object itself.
    EXPECT_NEAR(t->GetComponent<Terrain>()->SampleHeight({0, 0, 0}), 0, 1e-4f);
}

}  // namespace

namespace {

TEST_F(DemoSceneTest, CaptionTextIsDrawnOverTheFrame) {
    auto* caption = GameObject::Find("Caption")->GetComponent<OverlayText>();
    ASSERT_NE(caption, nullptr);
    Rect r = caption->screenRect();
    // Counts bright pixels in the rows the caption covers, across the full width. The rows are cut
    // to the frame, as a rectangle reaching past its edge would lead At outside the image.
    auto brightIn = [&](const Image& img) {
        int n = 0;
        for (int y = std::max(0, static_cast<int>(r.yMin())); y < std::min(kH, static_cast<int>(r.yMax())); ++y)
            for (int x = 0; x < kW; ++x) n += Luma(At(img, x, y)) > 100;
        return n;
    };
    Step(1, 0.02f);
    int with = brightIn(ScreenCapture::ReadFrame());
    caption->gameObject()->SetActive(false);
    Step(1, 0.02f);
    int without = brightIn(ScreenCapture::ReadFrame());
    // The same rows are counted with and without the caption, so the bright pixels must come from
    // the text and not from the scene behind it.
    EXPECT_GT(with, 100);
    EXPECT_LT(without, 5);
}

}  // namespace

#include "engine/core/automation.h"

namespace {

TEST_F(DemoSceneTest, ScriptScreenshotWritesTheNextDrawnFrame) {
    std::string dir = std::string(YUVO_TEST_BINARY_DIR) + "/render_script_shot";
    std::filesystem::remove_all(dir);
    Automation script;
    std::string err;
    // The last line is already wrong here, yet loading succeeds: the missing file name is reported
    // only when the script gets to that line. The quotes allow the space in the first name.
    ASSERT_TRUE(script.LoadText("frames 1\nscreenshot \"" + dir + "/a b.png\"\nscreenshot\n", err)) << err;
    script.Start();
    // Limited to 10 frames, so a script that never finishes fails the checks below instead of
    // hanging the test.
    for (int i = 0; i < 10 && !script.finished(); ++i) Step(1, 0.02f);
    EXPECT_TRUE(std::filesystem::exists(dir + "/a b.png"));
    // The second line has no file name: the script stops there with a message.
    EXPECT_TRUE(script.failed());
    EXPECT_NE(script.failure().find("screenshot needs one file name"), std::string::npos) << script.failure();
}

}  // namespace

namespace {

TEST_F(DemoSceneTest, QualityAntiAliasingAndRenderDistanceApplyAtRunTime) {
    QualitySettings::SetAntiAliasing(4);
    EXPECT_EQ(QualitySettings::antiAliasing(), 4);
    Step(1, 0.02f);
    Image aa = ScreenCapture::ReadFrame();
    QualitySettings::SetAntiAliasing(3);  // not offered: rounded down
    EXPECT_EQ(QualitySettings::antiAliasing(), 2);
    // Switched off completely for the second picture, so four samples are compared with none.
    QualitySettings::SetAntiAliasing(0);
    Step(1, 0.02f);
    Image plain = ScreenCapture::ReadFrame();
    Vector2 red = ScreenOf(GameObject::Find("RedBox")->transform()->position());
    EXPECT_GT(At(aa, static_cast<int>(red.x), static_cast<int>(red.y)).r, 40);
    // The middle of the box lies inside one face, where all samples see the same colour, so
    // smoothing must not change it.
    EXPECT_EQ(At(aa, static_cast<int>(red.x), static_cast<int>(red.y)).r,
              At(plain, static_cast<int>(red.x), static_cast<int>(red.y)).r);
    // Render distance: a nearer far plane and fog end hide the red box.
    cam->farClipPlane = 3;
    // The fog ends at 2.5, before the far plane at 3, so surfaces fade out completely before they
    // are cut off. The box's pixel position was worked out earlier and still holds, as the camera
    // has not moved.
    RenderSettings::fogEndDistance = 2.5f;
    Step(1, 0.02f);
    Image near = ScreenCapture::ReadFrame();
    EXPECT_LT(At(near, static_cast<int>(red.x), static_cast<int>(red.y)).r, 10);
    for (auto& t : log.Texts(LogLevel::Error)) ADD_FAILURE() << t;
}

}  // namespace

namespace {

TEST_F(DemoSceneTest, SpriteColourBillboardAndProjectorComponents) {
    RenderSettings::fog = false;
    Transform* ct = cam->transform();
    Vector3 ahead = ct->position() + ct->forward() * 2;
    // A tinted sprite, turned away from the camera but facing it as a billboard.
    auto tex = std::make_shared<Texture2D>(8, 8);
    tex->SetPixels(std::vector<Color>(64, Color::white()));
    GameObject* s = GameObject::Create("Sign");
    s->transform()->SetPosition(ahead);
    s->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    auto* sr = s->AddComponent<SpriteRenderer>();
    // 8 pixels at 16 pixels per unit make 0.5 units. The pivot in the middle puts the sprite's
    // centre exactly on the point that is sampled.
    sr->sprite = Sprite::Create(tex, {}, {0.5f, 0.5f}, 16);  // half a metre wide
    sr->color = Color::green();
    sr->faceCamera = true;
    cam->Render();
    Vector2 p = ScreenOf(ahead);
    Color32 c = At(ScreenCapture::ReadFrame(), static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_GT(c.g, 200);
    EXPECT_LT(c.r, 40);
    // Hidden so that it cannot cover the floor in the next two pictures.
    s->SetActive(false);
    // A projector casting black onto the lit floor under the flashlight.
    Transform* fl = GameObject::Find("Flashlight")->transform();
    Ray axis(fl->position(), fl->forward());
    // The same step to the floor plane as in the flashlight test: the beam's axis is followed
    // until y is 0.
    Vector3 spot = axis.GetPoint(-axis.origin.y / axis.direction.y);
    cam->Render();
    Vector2 sp = ScreenOf(spot);
    float lit = Luma(At(ScreenCapture::ReadFrame(), static_cast<int>(sp.x), static_cast<int>(sp.y)));
    GameObject* pj = GameObject::Create("Fade");
    // The projector hangs 2 units above the spot and looks straight down, so the floor lies well
    // within its far plane of 5.
    pj->transform()->SetPosition(spot + Vector3::up() * 2);
    pj->transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    auto* proj = pj->AddComponent<Projector>();
    proj->orthographic = true;
    // Half the height of the projected area; with an aspect ratio of 1 it covers one by one unit
    // around the spot.
    proj->orthographicSize = 0.5f;
    proj->aspectRatio = 1;
    proj->farClipPlane = 5;
    proj->material = Material::Create("Projector/Multiply");
    // Multiplying by black takes the lit floor to about 0, which is why less than a fifth of the
    // light may remain.
    proj->material->SetColor({0, 0, 0, 1});
    cam->Render();
    float dark = Luma(At(ScreenCapture::ReadFrame(), static_cast<int>(sp.x), static_cast<int>(sp.y)));
    // Makes sure the floor was really lit beforehand, as darkening an already dark pixel would
    // prove little.
    EXPECT_GT(lit, 40);
    EXPECT_LT(dark, lit * 0.2f);
}

}  // namespace
