#pragma once
// Small components that level templates carry so the level designer can
// adjust a placed object and store the adjustment in the editor record:
// switchable model variants, a darkening or tinting projector, an invisible
// blocker for walking agents, and movable detail parts. Indices read from a
// level file are checked against the template; a bad one is reported and
// changes nothing.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_obstacle.h"
#include "engine/render/components.h"
#include "foundation/records/component_records.h"
#include "foundation/records/custom_inspector.h"

namespace ProjectHalcyra {

class GameModelVariants : public engine::Behaviour,
                          public Tavrel::ITavrelSaveLoadComponentData,
                          public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(GameModelVariants, engine::Behaviour)
public:
    enum class WorkType { SwitchGameObject = 0, SwitchMesh = 1 };

    WorkType workType = WorkType::SwitchGameObject;
    engine::Ref<engine::MeshFilter> targetMeshFilter;
    std::vector<std::shared_ptr<engine::Mesh>> meshVariants;
    int currVariant = 0;

    // SwitchGameObject: only child targetVariant stays on; SwitchMesh: the
    // filter shows meshVariants[targetVariant].
    void SwitchVariant(int targetVariant);
    int VariantCount() const;

    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    void EventAfterImport() override;
};

class ProjectorFade : public engine::Behaviour,
                      public Tavrel::ITavrelSaveLoadComponentData,
                      public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(ProjectorFade, engine::Behaviour)
public:
    enum class Type { BlackFade = 0, ColorFade = 1 };

    Type fadeType = Type::BlackFade;
    engine::Color fadeColor{0, 0, 0, 1};
    engine::Ref<engine::Projector> projector;
    std::shared_ptr<engine::Material> blackMaterial;
    std::shared_ptr<engine::Material> colorMaterial;

    // ColorFade casts this projector's own copy of colorMaterial tinted with
    // fadeColor (other projectors sharing the asset keep their tint);
    // BlackFade casts blackMaterial.
    void SwitchType(int targetType);

    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    void EventAfterImport() override;
};

class StopCollision : public engine::Behaviour,
                      public Tavrel::ITavrelSaveLoadComponentData,
                      public Tavrel::LevelDesigner::ITavrelCustomInspector,
                      public Tavrel::ITavrelAfterImportHandler {
    YUVO_COMPONENT(StopCollision, engine::Behaviour)
public:
    bool runtimeCollision = false;
    engine::Ref<engine::GameObject> gizmoObj;
    engine::Ref<engine::NavMeshObstacle> navmeshCollision;

    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
    Tavrel::LevelDesigner::TavrelComponentCustomInspector GenerateTavrelCustomInspector() override;
    void EventAfterImport() override;
};

struct DetailObjectTransform {
    YUVO_RECORD(DetailObjectTransform)
    engine::Ref<engine::Transform> transform;
    std::vector<engine::Ref<engine::Transform>> lodTransforms;  // follow the part
};

class DetailObjectsForEdit : public engine::Behaviour, public Tavrel::ITavrelSaveLoadComponentData {
    YUVO_COMPONENT(DetailObjectsForEdit, engine::Behaviour)
public:
    std::vector<DetailObjectTransform> detailTransforms;

    // "DetailsCount", then "DetailPos<i>" and "DetailRot<i>" for each part.
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override;
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override;
};

}  // namespace ProjectHalcyra
