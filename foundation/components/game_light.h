#pragma once
// The placeable light of a level: an engine light with an optional
// volumetric beam (a mesh from a list, scaled and tinted) and optional
// floating dust. The level designer edits it through the setters below and
// stores every setting in the editor record; after an editor project is
// imported the light hands its settings to the baked point light.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "foundation/records/component_records.h"

namespace ProjectHalcyra {

// What the light-baking pass needs of a point or spot light: colour,
// intensity, cut-off distance and projection (all directions, or a cookie
// cone of an angle).
class BakedPointLight : public engine::Behaviour {
    YUVO_COMPONENT(BakedPointLight, engine::Behaviour)
public:
    enum class Projection { Omni = 0, Cookie = 1 };
    engine::Color color = engine::Color::white();
    float intensity = 1;
    float cutoff = 10;
    Projection projection = Projection::Omni;
    float angle = 30;  // degrees, cookie projection
};

class GameLight : public engine::Behaviour,
                  public Tavrel::ITavrelSaveLoadComponentData,
                  public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(GameLight, engine::Behaviour)
public:
    engine::Ref<engine::Light> lightComponent;
    // Child 0: the spot-light gizmo; child 1: the point- and area-light gizmo.
    engine::Ref<engine::GameObject> gizmo;
    int currBeamMeshIndex = 1;
    engine::Color beamTint = engine::Color::white();
    engine::Ref<engine::GameObject> beamObj;  // a mesh filter and a renderer
    std::vector<std::shared_ptr<engine::Mesh>> beamMeshes;
    engine::Ref<engine::GameObject> dustParticlesObj;  // a particle system

    void SetVolumetricLightBeamActive(bool value);
    // An index outside the list is reported and changes nothing.
    void SwitchVolumetricBeamMesh(int value);
    void SetActiveDustParticles(bool value);
    // Start sizes between value and value + 0.002.
    void SetDustParticlesSize(float value);
    void SetDustParticlesAmount(float value);
    // 0 cone volume, 1 sphere, 2 box; any other value changes nothing.
    void SetDustParticlesShape(int value);
    void SetDustParticlesShapeRadius(float value);
    void SetDustParticlesShapeAngle(float value);
    void SetDustParticlesShapeScale(engine::Vector3 scaleValue);

    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    void EventAfterImport() override;

private:
    engine::ParticleSystem* Dust() const;
    void ShowGizmoFor(engine::LightType type);
};

}  // namespace ProjectHalcyra
