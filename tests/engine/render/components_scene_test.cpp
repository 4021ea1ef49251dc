// Render components without a display: stored numbers, cameras' geometry,
// material instances, particles.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/pointer_events.h"
#include "engine/physics/screen_ray.h"
#include "engine/render/components.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "engine/core/scene.h"
#include "engine/render/material.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace engine;

namespace {

// Counts the pointer presses that reach its object.
class PressProbe : public Behaviour {
    YUVO_COMPONENT(PressProbe, Behaviour)
public:
    int downs = 0;
    int clicks = 0;
    // Presses and completed clicks are counted apart, so a press that arrives without its click
    // shows up as a difference between the two.
    void OnMouseDown() override { ++downs; }
    void OnMouseUpAsButton() override { ++clicks; }
};
YUVO_REGISTER(PressProbe) {}

// The tests rest on the 1280 by 720 screen set in SetUp: pixel literals such as the centre (640,
// 360) and the top right corner (1280, 720) hold for that size only.
class RenderComponentsTest : public testsupport::EngineTest {
protected:
    // Turns the JSON of one object into a live object in the test's scene. Whatever the parser or
    // the builder throws reaches the caller unchanged, which is how a test can expect a bad field
    // value to be refused.
    GameObject* Build(const char* json) {
        // As a scene load does: built dormant, fields set, then made live.
        World& w = World::Get();
        LoadContext ctx;
        // Raised outside the try block and lowered once on either way out, so the count is back at
        // its old value whether the build returns or throws.
        ++w.buildDepth;
        GameObject* go = nullptr;
        try {
            go = SceneLoader::BuildObject(Json::parse(json), nullptr, scene, ctx);
        } catch (...) {
            // Without this the exception would leave the depth one too high for whatever the test
            // does next.
            --w.buildDepth;
            throw;
        }
        --w.buildDepth;
        // The roots have to be filled in before ResolveAll runs on the context, and the object is
        // refreshed as active only after that.
        ctx.roots = {go};
        ctx.ResolveAll();
        w.RefreshActive(go);
        return go;
    }
    void SetUp() override {
        EngineTest::SetUp();
        Screen::defaultWidth = 1280;
        Screen::defaultHeight = 720;
    }
};

// Writes each number through the reflected field and reads it back four ways: by field name, by
// the second name, from the C++ member and from Describe(). The types 7 and -1 are none of the
// four named ones and still must come back as they went in, without clamping.
TEST_F(RenderComponentsTest, LightTypeAndRenderModeNumbersAreKeptIncludingUnknownOnes) {
    GameObject* go = GameObject::Create("L");
    Light* l = go->AddComponent<Light>();
    const TypeInfo& t = Light::StaticType();
    struct Case {
        int type;
        int mode;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 5}, {-1, 9}};
    for (const auto& c : cases) {
        t.FindField("type")->set(l, Value(c.type));
        t.FindField("renderMode")->set(l, Value(c.mode));
        EXPECT_EQ(t.FindField("type")->get(l).AsInt(), c.type);
        // "lightType" is a second name for the same stored value, so setting "type" has to show
        // here too.
        EXPECT_EQ(t.FindField("lightType")->get(l).AsInt(), c.type);
        EXPECT_EQ(static_cast<int>(l->renderMode), c.mode);
        EXPECT_EQ(static_cast<int>(l->Describe().type), c.type);
    }
    // Scene files hold these as bare numbers, so the enum's order is part of the file format.
    // Renumbering would turn the "lightType": 3 of the next test into something other than an area
    // light.
    EXPECT_EQ(static_cast<int>(LightType::Spot), 0);
    EXPECT_EQ(static_cast<int>(LightType::Directional), 1);
    EXPECT_EQ(static_cast<int>(LightType::Point), 2);
    EXPECT_EQ(static_cast<int>(LightType::Area), 3);
}

TEST_F(RenderComponentsTest, SceneFileSetsLightAndParticleNumbers) {
    GameObject* go = Build(R"({"name": "Lamp", "components": [
        {"type": "Light", "lightType": 3, "renderMode": 2, "range": 4.5, "spotAngle": 70, "intensity": 0.5,
         "color": "#FF8000"},
        {"type": "ParticleSystem", "shape": {"shapeType": 17, "radius": 0.3, "angle": 12, "scale": [1, 2, 3]},
         "main": {"startSize": {"mode": 3, "constantMin": 0.01, "constantMax": 0.012}, "playOnAwake": false},
         "emission": {"rateOverTime": 25}}]})");
    ASSERT_NE(go, nullptr);
    Light* l = go->GetComponent<Light>();
    EXPECT_EQ(l->type, LightType::Area);
    EXPECT_EQ(l->renderMode, LightRenderMode::ForceVertex);
    EXPECT_FLOAT_EQ(l->range, 4.5f);
    // Hex 80 is 128, hence 128/255 for green. The string has no alpha digits and the colour comes
    // out opaque.
    EXPECT_EQ(l->color, Color(1, 128 / 255.0f, 0, 1));
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_EQ(static_cast<int>(ps->shape.shapeType), 17);  // donut: kept, emitted like a sphere
    EXPECT_EQ(ps->shape.scale, Vector3(1, 2, 3));
    // The file gives a plain 25, not a curve object, and it reads back as the rate's multiplier.
    EXPECT_FLOAT_EQ(ps->emission.rateOverTimeMultiplier(), 25);
    // Mode 3 in the file is the two-constants mode, the one that goes with constantMin and
    // constantMax.
    EXPECT_EQ(ps->main.startSize.mode, ParticleSystemCurveMode::TwoConstants);
    // A bad value is reported, not half-applied.
    EXPECT_THROW(Build(R"({"name": "Bad", "components": [{"type": "Light", "range": "far"}]})"), std::exception);
}

TEST_F(RenderComponentsTest, ParticleShapeNumbersIncludingUnknownOnesEmit) {
    for (int shape : {0, 4, 5, 8, 2, 10, 18, 99}) {
        GameObject* go = GameObject::Create("P" + std::to_string(shape));
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->shape.shapeType = static_cast<ParticleSystemShapeType>(shape);
        ps->shape.radius = 0.5f;
        ps->shape.length = 1;  // cone volume depth
        // Set before the particles are emitted, so the run does not depend on a seed chosen
        // elsewhere.
        ps->randomSeed = 1234;
        ps->Clear();
        ps->Emit(20);
        // Emission may treat an unknown shape like another one, but it must not rewrite the stored
        // number: 99 stays 99.
        EXPECT_EQ(static_cast<int>(ps->shape.shapeType), shape);
        EXPECT_EQ(ps->particleCount(), 20) << shape;
        for (const auto& p : ps->particles()) {
            EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.velocity.z)) << shape;
            // The object sits at the origin, so the magnitude is the distance from the emitter.
            // The furthest expected point is 0.5 + 1 = 1.5, and 1.6 leaves a little slack.
            EXPECT_LT(p.position.magnitude(), 1.6f) << shape;  // radius plus depth
        }
    }
}

TEST_F(RenderComponentsTest, ParticleStartSizeBetweenTwoValuesAndRateMultiplier) {
    GameObject* go = GameObject::Create("Dust");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.startSize = MinMaxCurve(0.01f, 0.012f);
    ps->Emit(200);
    // Both start outside the tested range of 0.01 to 0.012, so the first particle replaces them.
    // With no particles mn would stay 1 and the upper checks would fail.
    float mn = 1, mx = 0;
    for (const auto& p : ps->particles()) {
        mn = std::min(mn, p.size);
        mx = std::max(mx, p.size);
    }
    EXPECT_GE(mn, 0.01f);
    EXPECT_LE(mx, 0.012f);
    // The range is only 0.002 wide. 200 draws are expected to cover more than half of it, while a
    // constant size would give a spread of 0.
    EXPECT_GT(mx - mn, 0.001f);  // really random between the two
    // Rate over time: 30 a second for one second of frames.
    ps->Clear();
    // Ten seconds outlasts the one second simulated below, so no particle dies before the count is
    // taken.
    ps->main.startLifetime = MinMaxCurve(10.0f);
    ps->emission.SetRateOverTimeMultiplier(30);
    ps->Play();
    // 50 steps of 0.02 s make one second. Each frame is due only 30 * 0.02 = 0.6 of a particle, so
    // the fraction has to carry over between frames; dropping it each time would emit nothing. The
    // tolerance of 1 allows for the last unfinished fraction.
    Step(50, 0.02f);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(RenderComponentsTest, ParticlesPlayOnActivationAndClearThenPlay) {
    GameObject* go = GameObject::Create("Dust");
    // Switched off before the component is added, so that activation, not creation, is what starts
    // the particles.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Step(10, 0.02f);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    // Play has to work again after an explicit stop, not only on the first activation.
    ps->Stop();
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    // Not playing on awake: stays still until asked.
    auto* quiet = GameObject::Create("Quiet")->AddComponent<ParticleSystem>();
    // The object was created active, so the system may already have started with its default
    // settings. It is switched off, told not to play on awake and stopped; only then does
    // switching it on test the flag.
    quiet->gameObject()->SetActive(false);
    quiet->main.playOnAwake = false;
    quiet->Stop();
    quiet->gameObject()->SetActive(true);
    Step(5, 0.02f);
    EXPECT_EQ(quiet->particleCount(), 0);
}

TEST_F(RenderComponentsTest, ScreenAndWorldPointsRoundTrip) {
    GameObject* go = GameObject::Create("Cam");
    go->SetTag("MainCamera");
    Camera* cam = go->AddComponent<Camera>();
    go->transform()->SetPosition({1, 2, -3});
    go->transform()->SetRotation(Quaternion::Euler(10, 30, 0));
    ASSERT_EQ(Camera::main(), cam);
    // The screen centre at distance 5 lies 5 units ahead.
    Vector3 centre = cam->ScreenToWorldPoint({640, 360, 5});
    // (640, 360) is half of 1280 by 720, and the z of a screen point is the distance along the
    // camera's forward axis, here 5.
    EXPECT_LT(Vector3::Distance(centre, go->transform()->position() + go->transform()->forward() * 5), 1e-3f);
    // Two opposite corners and an arbitrary point, each at another depth, so an error that cancels
    // out at the centre still shows.
    for (Vector3 s : {Vector3{0, 0, 2}, Vector3{1280, 720, 10}, Vector3{100, 600, 0.5f}}) {
        Vector3 w = cam->ScreenToWorldPoint(s);
        Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, s.x, 0.05f);
        EXPECT_NEAR(back.y, s.y, 0.05f);
        EXPECT_NEAR(back.z, s.z, 1e-3f);
        Ray r = cam->ScreenPointToRay(s);
        // Drops the world point onto the ray: the dot product is the distance along it, which
        // holds because the direction has unit length. If the nearest point on the ray is the
        // point itself, the ray passes through it.
        Vector3 onRay = r.origin + r.direction * Vector3::Dot(w - r.origin, r.direction);
        EXPECT_LT(Vector3::Distance(onRay, w), 1e-3f);
    }
    // Up on screen is up in the world; the lower left is the origin.
    EXPECT_GT(cam->WorldToScreenPoint(centre + Vector3::up() * 0.1f).y, 360);
    // Orthographic: rays are parallel to the view.
    cam->orthographic = true;
    // This is half the height of the view, so the view is 4 units high and 4 * 1280 / 720, about
    // 7.11, units wide.
    cam->orthographicSize = 2;
    Ray a = cam->ScreenPointToRay({0, 0, 0}), b = cam->ScreenPointToRay({1280, 720, 0});
    EXPECT_LT(Vector3::Distance(a.direction, b.direction), 1e-4f);
    // The two origins lie at opposite corners of the view, so they are its diagonal apart: the
    // root of 4² + 7.11², about 8.16.
    EXPECT_NEAR(Vector3::Distance(a.origin, b.origin), std::sqrt(4 * 4 + (4 * 1280 / 720.0f) * (4 * 1280 / 720.0f)), 1e-2f);
}

TEST_F(RenderComponentsTest, MainCameraFollowsTagAndActiveFlagAndCamerasSortByDepth) {
    GameObject* a = GameObject::Create("A");
    Camera* ca = a->AddComponent<Camera>();
    ca->depth = 5;
    GameObject* b = GameObject::Create("B");
    b->SetTag("MainCamera");
    Camera* cb = b->AddComponent<Camera>();
    cb->depth = -1;
    EXPECT_EQ(Camera::main(), cb);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    // The lowest depth comes first: -1 before 5, although the camera with depth 5 was created
    // earlier.
    EXPECT_EQ(all[0], cb);
    EXPECT_EQ(all[1], ca);
    b->SetActive(false);
    // The untagged camera A is still active but does not step in; without an active tagged camera
    // there is no main one.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
    b->SetActive(true);
    // Disabling the component alone, with its object still active, has to count the same as
    // switching the object off.
    cb->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Viewport rect in pixels.
    ca->rect = {0.5f, 0, 0.5f, 0.5f};
    // x is 0.5 * 1280 = 640, the width also 640, the height 0.5 * 720 = 360. The aspect is taken
    // from this rectangle; as both sides are halved it stays at about 1.78.
    EXPECT_EQ(ca->pixelRect(), Rect(640, 0, 640, 360));
    EXPECT_FLOAT_EQ(ca->aspect(), 640.0f / 360.0f);
}

TEST_F(RenderComponentsTest, MaterialIsCopiedOnWriteAndSharedOtherwise) {
    auto shared = Material::Create("Standard");
    shared->SetColor(Color::green());
    GameObject* a = CreatePrimitive(PrimitiveType::Cube, "A");
    GameObject* b = CreatePrimitive(PrimitiveType::Cube, "B");
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    ra->SetSharedMaterial(shared);
    rb->SetSharedMaterial(shared);
    // The first call makes the renderer's own copy and puts it in place of the shared material, so
    // from here on sharedMaterial() of this renderer returns the copy as well.
    Material* own = ra->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(ra->material(), own);  // the same copy again
    own->SetColor(Color::red());
    // The write went to the copy only: the original keeps its green, and the other renderer still
    // points to it.
    EXPECT_EQ(shared->color(), Color::green());
    EXPECT_EQ(rb->sharedMaterial(), shared);
    EXPECT_EQ(ra->sharedMaterial().get(), own);
    // Shader by name on a renderer; transparency is asked for by name.
    Shader* t = Shader::Find("Transparent/Diffuse");
    ASSERT_NE(t, nullptr);
    // Setting a shader is a write too, so this renderer also moves to a copy, and the original
    // stays with "Standard" as checked below.
    rb->SetShader(t);
    EXPECT_EQ(rb->sharedMaterial()->shader(), t);
    EXPECT_EQ(shared->shader(), Shader::Find("Standard"));
    EXPECT_GE(rb->sharedMaterial()->renderQueue(), RenderQueue::Transparent);
    // An unknown name gives a null pointer and a log entry instead of a substitute shader, so
    // callers have to check the result.
    EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
    EXPECT_TRUE(log.ContainsPart("unknown shader"));
    // Texture offset and scale of _MainTex.
    own->SetMainTextureScale({2, 3});
    own->SetMainTextureOffset({0.5f, 0.25f});
    EXPECT_EQ(own->mainTextureScale(), Vector2(2, 3));
    // The main-texture accessors and the access by property name reach the same stored values.
    EXPECT_EQ(own->GetTextureOffset("_MainTex"), Vector2(0.5f, 0.25f));
}

TEST_F(RenderComponentsTest, SceneRenderSettingsApplyFogAndAmbient) {
    // The settings are static and outlive a test, so they are reset before the build and again at
    // the end.
    RenderSettings::Reset();
    Build(R"({"name": "Env", "components": [{"type": "SceneRenderSettings", "ambientLight": [0.1, 0.2, 0.3],
              "fog": true, "fogMode": 1, "fogStartDistance": 2, "fogEndDistance": 16.5}]})");
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 16.5f);
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.1f, 0.2f, 0.3f, 1));
    RenderSettings::Reset();
}

TEST_F(RenderComponentsTest, AScenesSkyReplacesThePreviousOneAndNoSkyClearsIt) {
    testing_support::ScratchDir dir;
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before any scene is loaded.
    std::ofstream(dir / "Bare.scene.json") << R"({"name": "Bare", "objects": [{"name": "Thing"}]})";
    std::ofstream(dir / "Dark.scene.json")
        << R"({"name": "Dark", "objects": [{"name": "Env", "components": [{"type": "SceneRenderSettings", "fog": true}]}]})";
    SceneManager::SetSceneFolder(dir.str());
    struct Case {
        const char* scene;
        LoadSceneMode mode;
        // Whether the sky set just before the load is still there afterwards. A scene with
        // settings decides the sky even when added; one without settings clears it only in a
        // single load.
        bool skyKept;
    } cases[] = {
        {"Dark", LoadSceneMode::Single, false},    // its settings name no sky
        {"Dark", LoadSceneMode::Additive, false},
        {"Bare", LoadSceneMode::Single, false},    // no settings at all: none of the last scene's
        {"Bare", LoadSceneMode::Additive, true},   // added beside: the shown scenes keep theirs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.mode == LoadSceneMode::Single ? " single" : " additive"));
        // Each case starts again from one empty scene, so nothing loaded by the case before can
        // affect the sky.
        SceneManager::Reset();
        SceneManager::CreateScene("Test");
        auto sky = Material::Create("Skybox/Gradient");
        RenderSettings::skybox = sky;
        ASSERT_TRUE(SceneManager::LoadScene(c.scene, c.mode));
        Step();
        // Compares pointers: a kept sky has to be the very same material, not an equal one.
        EXPECT_EQ(RenderSettings::skybox, c.skyKept ? sky : nullptr);
    }
    // The folder is static state as well, and it names this test's scratch directory, so it must
    // not carry over to later tests.
    SceneManager::SetSceneFolder({});
    RenderSettings::Reset();
}

TEST_F(RenderComponentsTest, PointerPressesPickThroughTheMainCameraUnlessAProviderIsSet) {
    GameObject* camObject = GameObject::Create("Eye");
    Camera* cam = camObject->AddComponent<Camera>();
    camObject->transform()->SetPosition({1, 2, -3});
    camObject->transform()->SetRotation(Quaternion::Euler(10, 20, 0));
    // The camera's rays are the shared screen rays of its pose and lens.
    for (Vector2 p : {Vector2{640, 360}, Vector2{0, 0}, Vector2{1280, 720}, Vector2{-1, 10}}) {
        Ray mine = cam->ScreenPointToRay({p.x, p.y, 0});
        // The free function of the same name gets position, rotation and lens explicitly. The two
        // have to agree even for (-1, 10), a point just outside the screen.
        Ray shared = ScreenPointToRay(p, camObject->transform()->position(), camObject->transform()->rotation(),
                                      cam->fieldOfView, cam->pixelRect(), cam->nearClipPlane, cam->farClipPlane);
        EXPECT_LT(Vector3::Distance(mine.origin, shared.origin), 1e-4f);
        EXPECT_LT(Vector3::Distance(mine.direction, shared.direction), 1e-5f);
    }

    GameObject* button = GameObject::Create("Button");
    // 8 units straight ahead, so the button projects to the screen centre. Its screen point is
    // worked out once below, so the camera must not move afterwards.
    button->transform()->SetPosition(camObject->transform()->position() + camObject->transform()->forward() * 8);
    button->AddComponent<BoxCollider>();
    auto* probe = button->AddComponent<PressProbe>();
    Vector3 onScreen = cam->WorldToScreenPoint(button->transform()->position());
    // Press and release each get a frame of their own, so both changes are seen as separate
    // events.
    auto click = [&] {
        Input::FeedMousePosition({onScreen.x, onScreen.y});
        Input::FeedMouseButton(0, true);
        Step();
        Input::FeedMouseButton(0, false);
        Step();
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        int downs;
    };
    // The cases run in order and build on each other: the tag from the second stays on to the end,
    // and the provider from the third stays until the fourth drops it. Reordering them changes the
    // expected counts.
    const Case cases[] = {
        {"no main camera", [] {}, 0},
        {"the camera tagged MainCamera", [&] { camObject->SetTag("MainCamera"); }, 1},
        {"a provider of its own (pointer over the UI)",
         [] { PointerEvents::SetRayProvider([](Vector2, Ray&, float&) { return false; }); }, 0},
        {"that provider dropped", [] { PointerEvents::Reset(); }, 1},
        {"main camera switched off", [&] { camObject->SetActive(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        probe->downs = probe->clicks = 0;
        c.before();
        click();
        EXPECT_EQ(probe->downs, c.downs);
        // A press that reached the button must also end as a click on it, and one that missed must
        // not produce a click.
        EXPECT_EQ(probe->clicks, c.downs);
    }
}

TEST_F(RenderComponentsTest, MeshCollidersTakeTheMeshOfTheirObjectAndFollowItsChanges) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Crate");
    auto* collider = go->AddComponent<MeshCollider>();
    auto* filter = go->GetComponent<MeshFilter>();
    struct Case {
        const char* what;
        std::function<void()> change;
        float top;  // where a ray from above meets it; NaN: nothing
    };
    // Each change applies on top of the ones before. The boxes are centred on the origin, so the
    // top is half the height: 1 gives 0.5 and 3 gives 1.5. Moving the vertices up by 1 makes that
    // 2.5, and the collider's own box of height 0.5 gives 0.25.
    const Case cases[] = {
        {"the cube of its filter", [] {}, 0.5f},
        {"the filter's mesh swapped", [&] { filter->SetMesh(Mesh::Box({1, 3, 1})); }, 1.5f},
        {"its own copy edited",
         [&] {
             Mesh* m = filter->mesh();
             for (Vector3& v : m->vertices) v.y += 1;
             // Writing to the vertices directly does not renew the cached collision triangles;
             // without this call the ray would still meet the old top at 1.5.
             m->MarkDirty();
         },
         2.5f},
        {"triangles given to the collider win",
         [&] { collider->SetSharedMesh(Mesh::Box({1, 0.5f, 1})->collisionData()); }, 0.25f},
        {"given ones dropped, filter removed",
         [&] {
             // Both sources have to go. With only the given triangles dropped, the collider would
             // fall back to the filter's mesh and the ray would still hit.
             collider->SetSharedMesh(nullptr);
             DestroyImmediate(filter);
         },
         NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        RaycastHit hit;
        bool got = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit);
        // NaN compares unequal even to itself, so it has to be tested with isnan.
        if (std::isnan(c.top)) {
            EXPECT_FALSE(got);
            EXPECT_EQ(collider->sharedMesh(), nullptr);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(hit.collider, collider);
            EXPECT_NEAR(hit.point.y, c.top, 1e-4f);
        }
    }
    // The triangles are shared, not copied per collider, until the mesh changes.
    auto mesh = Mesh::Box({1, 1, 1});
    EXPECT_EQ(mesh->collisionData(), mesh->collisionData());
    auto before = mesh->collisionData();
    mesh->MarkDirty();
    // Marking the mesh dirty makes the next request build a new set, while the one already handed
    // out stays as it was: 6 faces of 2 triangles, 36 indices.
    EXPECT_NE(mesh->collisionData(), before);
    EXPECT_EQ(before->indices.size(), 36u);
}

TEST_F(RenderComponentsTest, TerrainCollidersShareTheHeightsOfTheirTerrain) {
    // Makes a 40 by 40 terrain of even height. Heights are stored as fractions of the vertical
    // size, so flat(8, 0.25f) stands 8 * 0.25 = 2 units high.
    auto flat = [](float height, float fraction) {
        auto d = std::make_shared<TerrainData>();
        d->SetHeightmapResolution(33);
        d->SetSize({40, height, 40});
        d->SetHeights(0, 0, std::vector<std::vector<float>>(33, std::vector<float>(33, fraction)));
        return d;
    };
    GameObject* go = GameObject::Create("Terrain");
    // Shifts the terrain by half its size, so the rays at x = z = 0 meet its middle, sample 16 of
    // 0 to 32.
    go->transform()->SetPosition({-20, 0, -20});
    auto* terrain = go->AddComponent<Terrain>();
    terrain->terrainData = flat(8, 0.25f);
    auto* collider = go->AddComponent<TerrainCollider>();  // added later, given nothing
    EXPECT_EQ(collider->heightData(), terrain->terrainData->heightField());  // the same store, no copy
    struct Case {
        const char* what;
        std::function<void()> change;
        float ground;
    };
    // The cases build on each other. Sculpting sets samples 15 and 16 on both axes to 0.5, which
    // includes the middle: 8 * 0.5 = 4. Raising the size to 16 keeps the fractions and doubles
    // that to 8. The new store gives 20 * 0.5 = 10, and the collider's own heights 4 * 0.25 = 1.
    const Case cases[] = {
        {"the terrain's heights", [] {}, 2},
        {"sculpted", [&] { terrain->terrainData->SetHeights(15, 15, {{0.5f, 0.5f}, {0.5f, 0.5f}}); }, 4},
        {"raised", [&] { terrain->terrainData->SetSize({40, 16, 40}); }, 8},
        {"another store", [&] { terrain->terrainData = flat(20, 0.5f); }, 10},
        {"heights of the collider's own", [&] { collider->terrainData = flat(4, 0.25f)->heightField(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 50, 0}, {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.point.y, c.ground, 1e-3f);
        // A ground of 1 occurs only in the last case, where the collider has left the terrain: the
        // ray meets the collider's heights while the terrain itself still reports 10.
        EXPECT_NEAR(terrain->SampleHeight({0, 0, 0}), c.ground == 1 ? 10 : c.ground, 1e-3f);
    }
}

TEST_F(RenderComponentsTest, ScreenOrientationFollowsTheFrameShape) {
    struct Case {
        int w, h;
        ScreenOrientation o;
    };
    // The orientation comes from comparing width and height alone, so a square frame has none. The
    // next test gets its 1280 by 720 back from SetUp.
    const Case cases[] = {{1280, 720, ScreenOrientation::LandscapeLeft},
                          {720, 1280, ScreenOrientation::Portrait},
                          {800, 800, ScreenOrientation::Unknown}};
    for (const Case& c : cases) {
        Screen::defaultWidth = c.w;
        Screen::defaultHeight = c.h;
        EXPECT_EQ(Screen::orientation(), c.o) << c.w << "x" << c.h;
    }
    EXPECT_EQ(static_cast<int>(ScreenOrientation::LandscapeRight), 4);
}

TEST_F(RenderComponentsTest, RendererAndColliderBoundsAreInWorldSpaceAndFollowAMeshSwap) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Crate");
    go->transform()->SetPosition({1, 2, 3});
    go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    go->transform()->SetLocalScale({2, 1, 1});
    auto* box = go->AddComponent<BoxCollider>();
    auto* renderer = go->GetComponent<MeshRenderer>();
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector3 size;
    };
    // The scale makes the unit cube 2 by 1 by 1, and the quarter turn about y swaps x and z,
    // giving 1 by 1 by 2. The taller mesh changes only y to 3. Moving must leave the size alone
    // and shift the centre.
    const Case cases[] = {
        {"a turned, stretched cube", [] {}, {1, 1, 2}},
        {"its mesh swapped", [&] { go->GetComponent<MeshFilter>()->SetMesh(Mesh::Box({1, 3, 1})); }, {1, 3, 2}},
        {"moved", [&] { go->transform()->SetPosition({0, 0, 0}); }, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Step();
        Bounds b = renderer->bounds();
        EXPECT_LT(Vector3::Distance(b.size(), c.size), 1e-4f);
        EXPECT_LT(Vector3::Distance(b.center, go->transform()->position()), 1e-4f);
    }
    // The collider's size is in local units like the mesh, so the same numbers go through the same
    // scale and turn and must give the same world box.
    box->size = {1, 3, 1};
    Step();
    EXPECT_LT(Vector3::Distance(box->bounds().size(), renderer->bounds().size()), 1e-4f);
    EXPECT_LT(Vector3::Distance(box->bounds().center, Vector3::zero()), 1e-4f);
}

}  // namespace
