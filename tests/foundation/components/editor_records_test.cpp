// The editor records of the placeable components: exact keys in order with
// their texts, and what loading a record does to a fresh template.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "foundation/components/analytic_trigger.h"
#include "foundation/components/game_light.h"
#include "foundation/components/game_trigger.h"
#include "foundation/components/placeable_editor_components.h"
#include "tests/foundation/components/record_text.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;
using recordtest::Pairs;
using recordtest::Read;
using recordtest::Texts;

namespace {

ParameterMapPtr NewMap() { return std::make_shared<ParameterMap>(); }

template <class C>
Pairs Saved(C* c) {
    // A new map for each save keeps entries of an earlier one out of the comparison. The component
    // must return a map, since the result is dereferenced at once.
    return Texts(*c->SaveTavrelComponentData(NewMap()));
}

// Children are appended, so the order of the calls decides the index that GetChild takes; several
// tests depend on it.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
    return engine::GameObject::Create(name, parent->transform());
}

class EditorRecordsTest : public testsupport::EngineTest {};

// ---- triggers

TEST_F(EditorRecordsTest, TriggerRecords) {
    auto* t = engine::GameObject::Create("Trigger")->AddComponent<GameTrigger>();
    t->exciter = GameTrigger::Exciter::Mix;
    t->delayForInvoke = 0.5f;
    t->eventName = "EventSay";
    t->eventParam = "hi";
    const Pairs saved = {{"TriggerExciter", "2"}, {"OnceExecute", "True"}, {"DelayForInvoke", "0.5"},
                         {"EventName", "EventSay"}, {"EventParam", "hi"}};
    EXPECT_EQ(Saved(t), saved);

    auto* fresh = engine::GameObject::Create("Trigger")->AddComponent<GameTrigger>();
    // Loading into a second component and saving that again must give the same pairs, which checks
    // reading and writing against each other.
    fresh->LoadTavrelComponentData(Read(saved));
    EXPECT_EQ(Saved(fresh), saved);
    // OnceExecute shows the difference: t never set it and saved True, so the template starts with
    // true, yet a missing key reads as False.
    fresh->LoadTavrelComponentData(Read(Pairs{}));  // absent keys: their defaults, not the template's
    EXPECT_EQ(Saved(fresh), (Pairs{{"TriggerExciter", "0"}, {"OnceExecute", "False"}, {"DelayForInvoke", "0"},
                                   {"EventName", ""}, {"EventParam", ""}}));
    log.Clear();
    // A number outside the known exciters falls back to the player, and the warning names the
    // object and the number.
    fresh->LoadTavrelComponentData(Read(Pairs{{"TriggerExciter", "9"}}));
    EXPECT_EQ(fresh->exciter, GameTrigger::Exciter::Player);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"[GameTrigger] Trigger: unknown exciter 9, the player is taken"});

    auto* a = engine::GameObject::Create("Place")->AddComponent<AnalyticTrigger>();
    a->eventName = "level_place";
    a->paramName = "zone";
    a->paramValue = "roof";
    const Pairs analytic = {{"OnceExecute", "True"}, {"EventName", "level_place"}, {"ParamName", "zone"},
                            {"ParamValue", "roof"}, {"SendImmediately", "False"}};
    EXPECT_EQ(Saved(a), analytic);
    auto* b = engine::GameObject::Create("Place")->AddComponent<AnalyticTrigger>();
    // OnceExecute is left out on purpose: as with the other trigger, the missing key turns once
    // off although a new component has it on.
    b->LoadTavrelComponentData(Read(Pairs{{"EventName", "x"}, {"SendImmediately", "True"}}));
    EXPECT_FALSE(b->once);
    EXPECT_TRUE(b->sendImmediately);
    EXPECT_EQ(b->paramName, "");

    // After import the editor gizmo (the first child) goes off.
    auto* gizmo = Child(t->gameObject(), "Gizmo");
    t->EventAfterImport();
    EXPECT_FALSE(gizmo->activeSelf());
}

// ---- light

class GameLightTest : public EditorRecordsTest {
protected:
    // A light template: gizmo with its two children, a beam with two shapes, dust.
    GameLight* Template() {
        auto* go = engine::GameObject::Create("Lamp");
        // There for the import test, which expects EventAfterImport to remove the collider.
        go->AddComponent<engine::BoxCollider>();
        auto* light = go->AddComponent<engine::Light>();
        auto* g = GameLight::AddTo(go);
        g->lightComponent = light;
        g->gizmo = Child(go, "Gizmo");
        // The order counts: child 0 is shown for a spot light and child 1 for the other types
        // tested.
        Child(g->gizmo.get(), "Spot");
        Child(g->gizmo.get(), "Point");
        g->beamObj = Child(go, "Beam");
        // The filter receives the chosen beam mesh and the renderer's material receives the tint.
        g->beamObj->AddComponent<engine::MeshFilter>();
        g->beamObj->AddComponent<engine::MeshRenderer>();
        // Two meshes make 0 and 1 the valid beam indices; the tests use 2 and -1 as bad ones.
        g->beamMeshes = {engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube),
                         engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cylinder)};
        g->dustParticlesObj = Child(go, "Dust");
        g->dustParticlesObj->AddComponent<engine::ParticleSystem>();
        return g;
    }
    engine::ParticleSystem* Dust(GameLight* g) { return g->dustParticlesObj->GetComponent<engine::ParticleSystem>(); }
};

TEST_F(GameLightTest, ASpotLightRoundTripsThroughItsRecord) {
    GameLight* g = Template();
    engine::Light* light = g->lightComponent.get();
    light->type = engine::LightType::Spot;
    light->renderMode = engine::LightRenderMode::ForcePixel;
    light->range = 12.5f;
    light->spotAngle = 45;
    light->intensity = 2;
    // The record has this as "#FF8040": 0.5 becomes 128 or hex 80, and 0.25 becomes 64 or hex 40.
    // The alpha of 0.5 is left out.
    light->color = {1, 0.5f, 0.25f, 0.5f};
    g->SwitchVolumetricBeamMesh(0);
    g->beamObj->transform()->SetLocalScale({1, 2, 3});
    // The tint is written with its alpha: 51, 102, 153 and 128 give "#33669980".
    g->beamTint = {0.2f, 0.4f, 0.6f, 0.5f};
    g->SetDustParticlesSize(0.01f);
    g->SetDustParticlesAmount(3);
    // The setter takes the index of an offered shape, while the record holds the particle system's
    // own number: index 2 selects the box, which is saved as 5.
    g->SetDustParticlesShape(2);
    g->SetDustParticlesShapeRadius(0.75f);
    g->SetDustParticlesShapeAngle(15);
    g->SetDustParticlesShapeScale({2, 1, 2});
    const Pairs saved = {{"LightType", "0"},
                         {"RenderMode", "1"},
                         {"Range", "12.5"},
                         {"SpotAngle", "45"},
                         {"Intensity", "2"},
                         {"Color", "#FF8040"},
                         {"VolumetricLightBeamActive", "True"},
                         {"VolumetricBeamMesh", "0"},
                         {"VolumetricBeamScl", "(1.00, 2.00, 3.00)"},
                         {"VolumetricBeamTintColor", "#33669980"},
                         {"DustParticlesActive", "True"},
                         {"DustParticlesSize", "0.01"},
                         {"DustParticlesAmount", "3"},
                         {"DustParticlesShape", "5"},
                         {"DustParticlesShapeRadius", "0.75"},
                         {"DustParticlesShapeAngle", "15"},
                         {"DustParticlesShapeScl", "(2.00, 1.00, 2.00)"}};
    EXPECT_EQ(Saved(g), saved);

    GameLight* fresh = Template();
    fresh->LoadTavrelComponentData(Read(saved));
    EXPECT_EQ(Saved(fresh), saved);
    engine::Light* l = fresh->lightComponent.get();
    EXPECT_EQ(l->type, engine::LightType::Spot);
    EXPECT_FLOAT_EQ(l->spotAngle, 45);
    EXPECT_FLOAT_EQ(l->color.a, 1);  // "#RRGGBB" drops the alpha
    EXPECT_TRUE(fresh->gizmo->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_FALSE(fresh->gizmo->transform()->GetChild(1)->gameObject()->activeSelf());
    EXPECT_NEAR(fresh->beamTint.a, 128 / 255.0f, 1e-6);  // "#RRGGBBAA" keeps it
    // The tint must reach the beam's material as well as the field, or the loaded beam would keep
    // its former colour.
    EXPECT_EQ(fresh->beamObj->GetComponent<engine::Renderer>()->material()->GetColor("_Color"), fresh->beamTint);
    EXPECT_EQ(fresh->beamObj->GetComponent<engine::MeshFilter>()->sharedMesh, fresh->beamMeshes[0]);
    // The particle size is a range that starts at the recorded number and ends a fifth above it:
    // 0.01 gives 0.01 to 0.012.
    const engine::MinMaxCurve& size = Dust(fresh)->main.startSize;
    EXPECT_FLOAT_EQ(size.constantMin, 0.01f);
    EXPECT_FLOAT_EQ(size.constantMax, 0.012f);
}

TEST_F(GameLightTest, NumbersFromTheFileAreCheckedAndTheOfferedShapesMapped) {
    GameLight* g = Template();
    using S = engine::ParticleSystemShapeType;
    // Indices 0 and 1 have shapes of their own, while the others tried here, -1 included, end up
    // as the box.
    struct Shape {
        int value;
        S shape;
    } offered[] = {{0, S::ConeVolume}, {1, S::Sphere}, {2, S::Box}, {3, S::Box}, {-1, S::Box}};
    for (const auto& c : offered) {
        g->SetDustParticlesShape(c.value);
        EXPECT_EQ(Dust(g)->shape.shapeType, c.shape) << c.value;
    }

    // Records use the particle system's numbers, so 4 is the plain cone, whereas index 0 of the
    // setter gives the cone volume. The first row sets a valid cone and mesh 1; the later rows
    // each spoil one value, and the expected state shows that the earlier setting stays.
    struct Case {
        Pairs record;
        S shape;
        int beamMesh;
        const char* warning;
    } cases[] = {
        {{{"DustParticlesShape", "4"}, {"VolumetricBeamMesh", "1"}}, S::Cone, 1, ""},
        {{{"DustParticlesShape", "99"}, {"VolumetricBeamMesh", "1"}}, S::Cone, 1,
         "[GameLight] Lamp: unknown particle shape 99"},
        {{{"DustParticlesShape", "4"}, {"VolumetricBeamMesh", "2"}}, S::Cone, 1, "[GameLight] Lamp: no beam mesh 2 (of 2)"},
        {{{"DustParticlesShape", "4"}, {"VolumetricBeamMesh", "-1"}}, S::Cone, 1,
         "[GameLight] Lamp: no beam mesh -1 (of 2)"},
    };
    for (const auto& c : cases) {
        log.Clear();
        g->LoadTavrelComponentData(Read(c.record));
        EXPECT_EQ(Dust(g)->shape.shapeType, c.shape);
        EXPECT_EQ(g->currBeamMeshIndex, c.beamMesh);
        auto warnings = log.Texts(engine::LogLevel::Warning);
        // The expected warning is searched for among those logged, so others do not fail the row.
        // A row without a warning demands that there are none.
        if (*c.warning)
            EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end()) << c.warning;
        else
            EXPECT_TRUE(warnings.empty());
    }
}

TEST_F(GameLightTest, AfterImportTheBakedLightTakesTheFourSettings) {
    struct Case {
        engine::LightType type;
        ProjectHalcyra::BakedPointLight::Projection projection;
        // Only the spot light passes on its own angle of 50. The other types get 30, although the
        // light's spotAngle is 50 for them too.
        float angle;
        bool spotGizmo, pointGizmo;
    } cases[] = {{engine::LightType::Spot, BakedPointLight::Projection::Cookie, 50, true, false},
                 {engine::LightType::Point, BakedPointLight::Projection::Omni, 30, false, true},
                 {engine::LightType::Area, BakedPointLight::Projection::Omni, 30, false, true}};
    for (const auto& c : cases) {
        GameLight* g = Template();
        engine::Light* l = g->lightComponent.get();
        l->type = c.type;
        l->spotAngle = 50;
        l->color = {0.5f, 0.25f, 1, 1};
        l->intensity = 3;
        l->range = 7;
        // The type was set directly on the light, which leaves the gizmo as it was. Loading the
        // component's own record runs the switch that shows the matching gizmo child.
        g->LoadTavrelComponentData(Read(Saved(g)));
        EXPECT_EQ(g->gizmo->transform()->GetChild(0)->gameObject()->activeSelf(), c.spotGizmo);
        EXPECT_EQ(g->gizmo->transform()->GetChild(1)->gameObject()->activeSelf(), c.pointGizmo);
        g->EventAfterImport();
        // The removal of the collider takes effect during a step, so it is looked for after this.
        Step();
        EXPECT_FALSE(g->gizmo->activeSelf());
        EXPECT_EQ(g->GetComponent<engine::BoxCollider>(), nullptr);
        auto* baked = g->GetComponent<BakedPointLight>();
        ASSERT_NE(baked, nullptr);
        // The light's colour is read after the load, so both sides carry the same rounding from
        // the hex text.
        EXPECT_EQ(baked->color, l->color);
        EXPECT_FLOAT_EQ(baked->intensity, 3);
        EXPECT_FLOAT_EQ(baked->cutoff, 7);
        EXPECT_EQ(baked->projection, c.projection);
        EXPECT_FLOAT_EQ(baked->angle, c.angle);
    }
}

// ---- model variants, projector, blocker, detail parts

TEST_F(EditorRecordsTest, ModelVariantsSwitchChildrenOrMeshesWithinTheirCount) {
    auto* go = engine::GameObject::Create("Shelf");
    for (const char* n : {"A", "B", "C", "D"}) Child(go, n);
    auto* v = go->AddComponent<GameModelVariants>();
    v->SwitchVariant(2);
    // Exactly one child may be on; the three others must be off.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(go->transform()->GetChild(i)->gameObject()->activeSelf(), i == 2) << i;
    EXPECT_EQ(Saved(v), (Pairs{{"CurrVariant", "2"}}));

    v->LoadTavrelComponentData(Read(Pairs{}));  // no key: variant 0
    EXPECT_EQ(v->currVariant, 0);
    EXPECT_TRUE(go->transform()->GetChild(0)->gameObject()->activeSelf());
    log.Clear();
    // Four children make 0 to 3 valid, so 4 is one past the end. The variant shown before stays,
    // and a warning gives the count.
    v->LoadTavrelComponentData(Read(Pairs{{"CurrVariant", "4"}}));
    EXPECT_EQ(v->currVariant, 0);
    EXPECT_TRUE(go->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"[GameModelVariants] Shelf: no variant 4 (of 4)"});

    auto* meshObj = engine::GameObject::Create("Bottle");
    auto* mv = meshObj->AddComponent<GameModelVariants>();
    // In this mode the variant picks a mesh for the filter, so the limit is the number of meshes
    // and not of children.
    mv->workType = GameModelVariants::WorkType::SwitchMesh;
    mv->targetMeshFilter = meshObj->AddComponent<engine::MeshFilter>();
    mv->meshVariants = {engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube),
                        engine::Mesh::CreatePrimitive(engine::PrimitiveType::Sphere)};
    mv->LoadTavrelComponentData(Read(Pairs{{"CurrVariant", "1"}}));
    EXPECT_EQ(mv->targetMeshFilter->sharedMesh, mv->meshVariants[1]);
    // There are two meshes, so index 2 is refused and variant 1 stays.
    mv->SwitchVariant(2);
    EXPECT_EQ(mv->currVariant, 1);

    v->EventAfterImport();  // removes itself; the chosen variant stays shown
    // The component goes away during the step; v must not be used after it.
    Step();
    EXPECT_EQ(go->GetComponent<GameModelVariants>(), nullptr);
    EXPECT_TRUE(go->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(EditorRecordsTest, ProjectorFadeTakesItsOwnTintedColourMaterial) {
    auto* go = engine::GameObject::Create("Shadow");
    go->AddComponent<engine::BoxCollider>();
    auto* gizmo = Child(go, "GIZMO");
    auto* f = go->AddComponent<ProjectorFade>();
    f->projector = go->AddComponent<engine::Projector>();
    f->blackMaterial = std::make_shared<engine::Material>();
    f->colorMaterial = std::make_shared<engine::Material>();
    // Green, so that a red tint written into the shared asset by mistake would be noticed below.
    f->colorMaterial->SetColor("_Color", {0, 1, 0, 1});

    // FadeType 1 selects the colour material. The projector gets a copy of it with the recorded
    // colour, so that several projectors can differ without changing the asset they share.
    f->LoadTavrelComponentData(Read(Pairs{{"FadeColor", "#FF000080"},
                                         {"FadeType", "1"},
                                         {"ProjectorOrthographic", "True"},
                                         {"ProjectorRatio", "1.5"},
                                         {"ProjectorOrthoSize", "4"}}));
    ASSERT_NE(f->projector->material, nullptr);
    EXPECT_NE(f->projector->material, f->colorMaterial);
    // The alpha hex 80 is 128 of 255, about 0.502 and not exactly 0.5.
    EXPECT_EQ(f->projector->material->GetColor("_Color"), (engine::Color{1, 0, 0, 128 / 255.0f}));
    EXPECT_EQ(f->colorMaterial->GetColor("_Color"), (engine::Color{0, 1, 0, 1}));  // the shared asset is untouched
    EXPECT_TRUE(f->projector->orthographic);
    EXPECT_EQ(Saved(f), (Pairs{{"FadeColor", "#FF000080"},
                               {"FadeType", "1"},
                               {"ProjectorOrthographic", "True"},
                               {"ProjectorRatio", "1.5"},
                               {"ProjectorOrthoSize", "4"}}));
    // Type 0 uses the black material itself and not a copy, so comparing the pointers is enough.
    f->SwitchType(0);
    EXPECT_EQ(f->projector->material, f->blackMaterial);
    f->SwitchType(5);  // set, but nothing further
    EXPECT_EQ(f->projector->material, f->blackMaterial);

    f->EventAfterImport();
    Step();
    EXPECT_FALSE(gizmo->activeSelf());
    EXPECT_EQ(go->GetComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(EditorRecordsTest, StopCollisionSwitchesOnlyWhenItWorksAtRunTime) {
    for (bool runtime : {false, true}) {
        auto* go = engine::GameObject::Create("Blocker");
        auto* s = go->AddComponent<StopCollision>();
        s->gizmoObj = Child(go, "Gizmo");
        s->navmeshCollision = go->AddComponent<engine::NavMeshObstacle>();
        // Starts disabled, so that the run with True proves that loading enables the obstacle.
        s->navmeshCollision->SetEnabled(false);
        s->LoadTavrelComponentData(Read(Pairs{{"RuntimeCollision", runtime ? "True" : "False"}}));
        EXPECT_EQ(s->runtimeCollision, runtime);
        // The gizmo shows the opposite of the setting: it is visible while the blocker does not
        // work at run time.
        EXPECT_EQ(s->gizmoObj->activeSelf(), !runtime);
        EXPECT_EQ(s->navmeshCollision->enabled(), runtime);
        EXPECT_EQ(Saved(s), (Pairs{{"RuntimeCollision", runtime ? "True" : "False"}}));

        auto page = s->GenerateTavrelCustomInspector();
        EXPECT_EQ(page.componentTitle, "Stop Collision");
        ASSERT_EQ(page.fields.size(), 1u);
        EXPECT_EQ(page.fields[0].title, "Runtime Collision");
        EXPECT_EQ(page.fields[0].fieldName, "runtimeCollision");
        EXPECT_EQ(page.fields[0].FieldTypeName(), "Boolean");
        s->EventAfterImport();
        // After import the gizmo is off for both settings, including the one that showed it until
        // now.
        EXPECT_FALSE(s->gizmoObj->activeSelf());
    }
}

TEST_F(EditorRecordsTest, DetailPartsAndTheirCopiesMoveAsRecordedWithinTheTemplate) {
    auto* go = engine::GameObject::Create("Desk");
    auto* d = go->AddComponent<DetailObjectsForEdit>();
    auto* drawer = Child(go, "Drawer");
    auto* lamp = Child(go, "Lamp");
    auto* lampFar = Child(go, "Lamp LOD1");
    auto* lampFarther = Child(go, "Lamp LOD2");
    d->detailTransforms.resize(2);
    d->detailTransforms[0].transform = drawer->transform();
    d->detailTransforms[1].transform = lamp->transform();
    // The second part has two copies for farther distances. They are not recorded themselves but
    // follow the part they belong to.
    d->detailTransforms[1].lodTransforms = {lampFar->transform(), lampFarther->transform()};
    drawer->transform()->SetLocalPosition({0, 0.5f, 0.25f});
    lamp->transform()->SetLocalPosition({1, 2, 3});
    lamp->transform()->SetLocalEulerAngles({0, 90, 0});
    // Parts are numbered from 0 in the order of detailTransforms, and positions and angles are
    // written with two decimals.
    const Pairs saved = {{"DetailsCount", "2"},
                         {"DetailPos0", "(0.00, 0.50, 0.25)"},
                         {"DetailRot0", "(0.00, 0.00, 0.00)"},
                         {"DetailPos1", "(1.00, 2.00, 3.00)"},
                         {"DetailRot1", "(0.00, 90.00, 0.00)"}};
    EXPECT_EQ(Saved(d), saved);

    // Compares positions as text with two decimals, so small float errors do not matter.
    auto moved = [&](engine::GameObject* g) { return engine::text::FormatVector3(g->transform()->localPosition()); };
    // Puts everything at a place no record names, so that a later match can come only from the
    // load.
    for (auto* g : {drawer, lamp, lampFar, lampFarther}) g->transform()->SetLocalPosition({9, 9, 9});
    // The count decides how many parts are read: with 0 the position that is present is ignored
    // and the drawer stays at 9.
    d->LoadTavrelComponentData(Read(Pairs{{"DetailsCount", "0"}, {"DetailPos0", "(1, 1, 1)"}}));
    EXPECT_EQ(moved(drawer), "(9.00, 9.00, 9.00)");

    d->LoadTavrelComponentData(Read(saved));
    EXPECT_EQ(moved(drawer), "(0.00, 0.50, 0.25)");
    for (auto* g : {lamp, lampFar, lampFarther}) {
        EXPECT_EQ(moved(g), "(1.00, 2.00, 3.00)") << g->name();
        EXPECT_EQ(engine::text::FormatVector3(g->transform()->localEulerAngles()), "(0.00, 90.00, 0.00)") << g->name();
    }

    // More parts than the template has: the ones it has are placed, the rest reported.
    log.Clear();
    Pairs tooMany = saved;
    // The first pair is DetailsCount. The record now claims 5 parts and has a position for a
    // third, while the object has 2, so the load must stop at the object's count and not reach
    // past its list.
    tooMany[0].second = "5";
    tooMany.push_back({"DetailPos2", "(7, 7, 7)"});
    d->LoadTavrelComponentData(Read(tooMany));
    EXPECT_EQ(moved(lamp), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"[DetailObjectsForEdit] Desk: the record holds 5 detail parts, the object 2"});
}

}  // namespace
