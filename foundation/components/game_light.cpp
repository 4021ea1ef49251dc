/*
 * Applies a level light's settings to three separate objects: the engine light, the beam object
 * and the dust particle system. The designer's setters change the beam and dust one value at a
 * time, while LoadTavrelComponentData applies a whole record, largely through those same setters.
 * SaveTavrelComponentData reads most values back from the live objects; only the beam mesh index
 * and the tint are kept in the component itself. Each of the three objects may be absent, and its
 * part is then skipped on load and written as defaults on save. EventAfterImport finally copies
 * the light's values to a BakedPointLight.
 */
#include "foundation/components/game_light.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "engine/physics/collider.h"

namespace ProjectHalcyra {

namespace {

// Highest shape number accepted from a record. A shape added to the engine's enum after
// SpriteRenderer would be refused until this bound moves.
constexpr int kLastShapeNumber = static_cast<int>(engine::ParticleSystemShapeType::SpriteRenderer);

// Does nothing when the parent is empty or has no child at that index, so a gizmo with fewer
// children needs no check by the caller.
void SetChildActive(engine::GameObject* parent, int index, bool on) {
    if (!parent) return;
    if (engine::Transform* t = parent->transform()->GetChild(index)) t->gameObject()->SetActive(on);
}

}  // namespace

// Looks the particle system up at each call, so a replaced dust object is picked up at once. Gives
// null both when no object is set and when the object has no particle system; the dust setters
// then do nothing.
engine::ParticleSystem* GameLight::Dust() const {
    engine::GameObject* d = dustParticlesObj.get();
    return d ? d->GetComponent<engine::ParticleSystem>() : nullptr;
}

// Switches this component's own enabled state along with the beam object. Saving reads the state
// back from the beam object, not from the component.
void GameLight::SetVolumetricLightBeamActive(bool value) {
    SetEnabled(value);
    if (engine::GameObject* b = beamObj.get()) b->SetActive(value);
}

void GameLight::SwitchVolumetricBeamMesh(int value) {
    // The sign is tested first because casting a negative index to size_t would turn it into a
    // huge number. With 3 meshes, 0 to 2 pass and 3 is reported.
    if (value < 0 || static_cast<std::size_t>(value) >= beamMeshes.size()) {
        engine::Log::Warning("[GameLight] " + gameObject()->Path() + ": no beam mesh " + std::to_string(value) + " (of " +
                             std::to_string(beamMeshes.size()) + ")");
        return;
    }
    // The index is kept even when there is no beam object or mesh filter, so the choice still
    // reaches the saved record.
    currBeamMeshIndex = value;
    if (engine::GameObject* b = beamObj.get())
        if (auto* filter = b->GetComponent<engine::MeshFilter>()) filter->SetMesh(beamMeshes[value]);
}

void GameLight::SetActiveDustParticles(bool value) {
    if (engine::GameObject* d = dustParticlesObj.get()) d->SetActive(value);
}

void GameLight::SetDustParticlesSize(float value) {
    // A value of 0.01 gives particles between 0.01 and 0.012. Saving writes the lower bound, so
    // loading 0.01 again restores the same range instead of widening it.
    if (auto* p = Dust()) p->main.startSize = engine::MinMaxCurve(value, value + 0.002f);
}

void GameLight::SetDustParticlesAmount(float value) {
    if (auto* p = Dust()) p->emission.SetRateOverTimeMultiplier(value);
}

// Takes a position in the short list offered to the designer, not an engine shape number. Records
// hold the engine number, so loading sets the shape directly; passing a record's value through
// here could select a different shape.
void GameLight::SetDustParticlesShape(int value) {
    using S = engine::ParticleSystemShapeType;
    static constexpr S kOffered[] = {S::ConeVolume, S::Sphere, S::Box};
    // The upper limit follows the length of kOffered; a fourth shape needs both changed.
    if (value < 0 || value > 2) return;
    if (auto* p = Dust()) p->shape.shapeType = kOffered[value];
}

void GameLight::SetDustParticlesShapeRadius(float value) {
    if (auto* p = Dust()) p->shape.radius = value;
}

void GameLight::SetDustParticlesShapeAngle(float value) {
    if (auto* p = Dust()) p->shape.angle = value;
}

void GameLight::SetDustParticlesShapeScale(engine::Vector3 scaleValue) {
    if (auto* p = Dust()) p->shape.scale = scaleValue;
}

// Shows the gizmo child that fits the light type and hides the other, so that at most one of the
// two is switched on by this call.
void GameLight::ShowGizmoFor(engine::LightType type) {
    engine::GameObject* g = gizmo.get();
    switch (type) {
        case engine::LightType::Spot:
            SetChildActive(g, 0, true);
            SetChildActive(g, 1, false);
            break;
        case engine::LightType::Point:
        case engine::LightType::Area:
            SetChildActive(g, 0, false);
            SetChildActive(g, 1, true);
            break;
        // Neither child depicts a directional light, so both keep their present state.
        case engine::LightType::Directional: break;
    }
}

ParameterMapPtr GameLight::SaveTavrelComponentData(ParameterMapPtr oParams) {
    using engine::text::FormatHtmlColor;
    using engine::text::FormatHtmlColorWithAlpha;
    // A template without a light or dust still writes a whole record, of the engine's defaults.
    engine::LightType type = engine::LightType::Point;
    engine::LightRenderMode mode = engine::LightRenderMode::Auto;
    float range = 10, spotAngle = 30, intensity = 1;
    engine::Color color = engine::Color::white();
    if (const engine::Light* light = lightComponent.get()) {
        type = light->type;
        mode = light->renderMode;
        range = light->range;
        spotAngle = light->spotAngle;
        intensity = light->intensity;
        color = light->color;
    }
    const engine::GameObject* beam = beamObj.get();
    const engine::GameObject* dustObj = dustParticlesObj.get();
    engine::ParticleMainModule main;
    engine::ParticleEmissionModule emission;
    engine::ParticleShapeModule shape;
    if (const engine::ParticleSystem* dust = Dust()) {
        main = dust->main;
        emission = dust->emission;
        shape = dust->shape;
    }

    // Enums are stored as their numbers, so renumbering one changes the meaning of records already
    // written.
    oParams->Add("LightType", static_cast<std::int32_t>(type));
    oParams->Add("RenderMode", static_cast<std::int32_t>(mode));
    oParams->Add("Range", range);
    oParams->Add("SpotAngle", spotAngle);
    oParams->Add("Intensity", intensity);
    oParams->Add("Color", FormatHtmlColor(color));
    // activeSelf is the beam's own switch: a beam under a switched-off parent is still recorded as
    // on.
    oParams->Add("VolumetricLightBeamActive", beam && beam->activeSelf());
    oParams->Add("VolumetricBeamMesh", currBeamMeshIndex);
    // Without a beam the scale is written as 1, 1, 1, so the record stays usable on an object that
    // has one.
    oParams->Add("VolumetricBeamScl", beam ? beam->transform()->localScale() : engine::Vector3{1, 1, 1});
    oParams->Add("VolumetricBeamTintColor", FormatHtmlColorWithAlpha(beamTint));
    oParams->Add("DustParticlesActive", dustObj && dustObj->activeSelf());
    oParams->Add("DustParticlesSize", main.startSize.constantMin);
    oParams->Add("DustParticlesAmount", emission.rateOverTimeMultiplier());
    oParams->Add("DustParticlesShape", static_cast<std::int32_t>(shape.shapeType));
    oParams->Add("DustParticlesShapeRadius", shape.radius);
    oParams->Add("DustParticlesShapeAngle", shape.angle);
    oParams->Add("DustParticlesShapeScl", shape.scale);
    return oParams;
}

// Applies a record in the order light, beam, dust. Missing numbers are read as 0 and missing
// switches as false, not as the defaults used when saving: a record without "Range" gives the
// light a range of 0, not 10.
void GameLight::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    if (engine::Light* light = lightComponent.get()) {
        const std::int32_t type = data.GetParameterIntValue("LightType", 0);
        // The number is checked before the cast, so the light never receives a type outside the
        // enum. An unknown one is reported and the light keeps its former type, while the rest of
        // the record still applies.
        if (type >= 0 && type <= static_cast<int>(engine::LightType::Area))
            light->type = static_cast<engine::LightType>(type);
        else
            engine::Log::Warning("[GameLight] " + gameObject()->Path() + ": unknown light type " + std::to_string(type));
        const std::int32_t mode = data.GetParameterIntValue("RenderMode", 0);
        if (mode >= 0 && mode <= static_cast<int>(engine::LightRenderMode::ForceVertex))
            light->renderMode = static_cast<engine::LightRenderMode>(mode);
        else
            engine::Log::Warning("[GameLight] " + gameObject()->Path() + ": unknown render mode " + std::to_string(mode));
        light->range = data.GetParameterFloatValue("Range", 0);
        light->spotAngle = data.GetParameterFloatValue("SpotAngle", 0);
        light->intensity = data.GetParameterFloatValue("Intensity", 0);
        light->color = data.GetParameterColorValue("Color");
        // Uses the light's type rather than the record's number, so after a refused number the
        // gizmo still matches the light. It has to follow the assignment above.
        ShowGizmoFor(light->type);
    }

    SetVolumetricLightBeamActive(data.GetParameterBoolValue("VolumetricLightBeamActive", false));
    // An index outside beamMeshes is reported by the setter, and the mesh and index set before
    // stay in force.
    SwitchVolumetricBeamMesh(data.GetParameterIntValue("VolumetricBeamMesh", 0));
    engine::GameObject* beam = beamObj.get();
    if (beam) beam->transform()->SetLocalScale(data.GetParameterVector3Value("VolumetricBeamScl"));

    // Stored before the beam is looked at, so an object without a beam or renderer still saves the
    // same tint again.
    beamTint = data.GetParameterColorValue("VolumetricBeamTintColor");
    if (beam)
        if (auto* r = beam->GetComponent<engine::Renderer>()) r->material()->SetColor("_Color", beamTint);

    SetActiveDustParticles(data.GetParameterBoolValue("DustParticlesActive", false));
    SetDustParticlesSize(data.GetParameterFloatValue("DustParticlesSize", 0));
    SetDustParticlesAmount(data.GetParameterFloatValue("DustParticlesAmount", 0));
    const std::int32_t shape = data.GetParameterIntValue("DustParticlesShape", 0);
    if (auto* p = Dust()) {
        // Accepts any engine shape up to kLastShapeNumber, not just the three on offer, so a
        // template's other shape survives saving and loading.
        if (shape >= 0 && shape <= kLastShapeNumber)
            p->shape.shapeType = static_cast<engine::ParticleSystemShapeType>(shape);
        else
            engine::Log::Warning("[GameLight] " + gameObject()->Path() + ": unknown particle shape " + std::to_string(shape));
    }
    SetDustParticlesShapeRadius(data.GetParameterFloatValue("DustParticlesShapeRadius", 0));
    SetDustParticlesShapeAngle(data.GetParameterFloatValue("DustParticlesShapeAngle", 0));
    SetDustParticlesShapeScale(data.GetParameterVector3Value("DustParticlesShapeScl"));
}

// Removes the editing aids, then hands the light over for baking. Without a light the aids still
// go, but no baked component is added.
void GameLight::EventAfterImport() {
    if (engine::GameObject* g = gizmo.get()) g->SetActive(false);
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
    engine::Light* light = lightComponent.get();
    if (!light) return;
    auto* baked = gameObject()->GetComponent<BakedPointLight>();
    // An existing component is reused, so running the import step again updates its values instead
    // of adding a second one.
    if (!baked) baked = gameObject()->AddComponent<BakedPointLight>();
    baked->color = light->color;
    baked->intensity = light->intensity;
    baked->cutoff = light->range;
    // Point lights shine in all directions and spot lights use a cone with the light's own angle.
    // Other types keep the projection and angle the component already has; on a new one those are
    // Omni and 30.
    if (light->type == engine::LightType::Point) {
        baked->projection = BakedPointLight::Projection::Omni;
    } else if (light->type == engine::LightType::Spot) {
        baked->projection = BakedPointLight::Projection::Cookie;
        baked->angle = light->spotAngle;
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::BakedPointLight) {
    using ProjectHalcyra::BakedPointLight;
    type.Field("color", &BakedPointLight::color)
        .Field("intensity", &BakedPointLight::intensity)
        .Field("cutoff", &BakedPointLight::cutoff)
        .Field("projection", &BakedPointLight::projection)
        .Field("angle", &BakedPointLight::angle);
}

YUVO_REGISTER(ProjectHalcyra::GameLight) {
    using ProjectHalcyra::GameLight;
    // The strings are the names fields and setters are known by outside C++; renaming a member
    // does not change them.
    type.Field("lightComponent", &GameLight::lightComponent)
        .Field("gizmo", &GameLight::gizmo)
        .Field("currBeamMeshIndex", &GameLight::currBeamMeshIndex)
        .Field("beamTint", &GameLight::beamTint)
        .Field("beamObj", &GameLight::beamObj)
        .Field("beamMeshes", &GameLight::beamMeshes)
        .Field("dustParticlesObj", &GameLight::dustParticlesObj)
        .Method("SetVolumetricLightBeamActive", &GameLight::SetVolumetricLightBeamActive)
        .Method("SwitchVolumetricBeamMesh", &GameLight::SwitchVolumetricBeamMesh)
        .Method("SetActiveDustParticles", &GameLight::SetActiveDustParticles)
        .Method("SetDustParticlesSize", &GameLight::SetDustParticlesSize)
        .Method("SetDustParticlesAmount", &GameLight::SetDustParticlesAmount)
        .Method("SetDustParticlesShape", &GameLight::SetDustParticlesShape)
        .Method("SetDustParticlesShapeRadius", &GameLight::SetDustParticlesShapeRadius)
        .Method("SetDustParticlesShapeAngle", &GameLight::SetDustParticlesShapeAngle);
}
