/*
 * Holds four independent components that carry editor choices into a level: model variants,
 * projector fades, stop collisions and detail part poses. Each reads its record in
 * LoadTavrelComponentData and applies it at once to the meshes, children, projector or transforms
 * it refers to, and saving writes the same keys back. Except for the detail parts, each also has
 * an EventAfterImport step that removes or hides what only editing needs.
 */
#include "foundation/components/placeable_editor_components.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "engine/physics/collider.h"

namespace ProjectHalcyra {

// ---- model variants

int GameModelVariants::VariantCount() const {
    // Variants are either meshes for one filter or the direct children of this object, depending
    // on workType. In the second case adding any child, even a helper, adds a variant.
    return workType == WorkType::SwitchMesh ? static_cast<int>(meshVariants.size()) : transform()->childCount();
}

void GameModelVariants::SwitchVariant(int targetVariant) {
    // Checked before anything changes, so a bad number leaves the present variant showing. With 3
    // variants, 2 is the last valid number; with none, even 0 is reported.
    if (targetVariant < 0 || targetVariant >= VariantCount()) {
        engine::Log::Warning("[GameModelVariants] " + gameObject()->Path() + ": no variant " + std::to_string(targetVariant) +
                             " (of " + std::to_string(VariantCount()) + ")");
        return;
    }
    currVariant = targetVariant;
    if (workType == WorkType::SwitchMesh) {
        if (engine::MeshFilter* f = targetMeshFilter.get()) f->SetMesh(meshVariants[targetVariant]);
        return;
    }
    engine::Transform* t = transform();
    // All children go off first, whatever was active before, so exactly one is left on, even if
    // the scene began with several.
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    t->GetChild(targetVariant)->gameObject()->SetActive(true);
}

void GameModelVariants::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    SwitchVariant(data.GetParameterIntValue("CurrVariant", 0));
}

ParameterMapPtr GameModelVariants::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("CurrVariant", currVariant);
    return oParams;
}

// Removes the component alone; the mesh or child it selected stays as it is.
void GameModelVariants::EventAfterImport() { engine::Destroy(this); }

// ---- projector fade

void ProjectorFade::SwitchType(int targetType) {
    fadeType = static_cast<Type>(targetType);
    engine::Projector* p = projector.get();
    if (!p) return;
    if (fadeType == Type::ColorFade) {
        // Without a template material the projector keeps its present one, although fadeType has
        // already changed and will be saved.
        if (!colorMaterial) return;
        // The tint goes on a copy, because colorMaterial is shared: colouring it directly would
        // recolour every projector that uses it.
        auto own = std::make_shared<engine::Material>(*colorMaterial);
        own->path.clear();
        own->SetColor("_Color", fadeColor);
        p->material = std::move(own);
    } else if (fadeType == Type::BlackFade) {
        p->material = blackMaterial;
    }
}

void ProjectorFade::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    // The colour has to be read before SwitchType, which tints the material with it; the other way
    // round the projector would show the previous colour.
    fadeColor = data.GetParameterColorValue("FadeColor");
    SwitchType(data.GetParameterIntValue("FadeType", 0));
    // Without a projector these three values are dropped, while the colour and fade type are still
    // kept in the component.
    if (engine::Projector* p = projector.get()) {
        p->orthographic = data.GetParameterBoolValue("ProjectorOrthographic", false);
        p->aspectRatio = data.GetParameterFloatValue("ProjectorRatio", 0);
        p->orthographicSize = data.GetParameterFloatValue("ProjectorOrthoSize", 0);
    }
}

ParameterMapPtr ProjectorFade::SaveTavrelComponentData(ParameterMapPtr oParams) {
    const engine::Projector* p = projector.get();
    oParams->Add("FadeColor", engine::text::FormatHtmlColorWithAlpha(fadeColor));
    oParams->Add("FadeType", static_cast<std::int32_t>(fadeType));
    oParams->Add("ProjectorOrthographic", p ? p->orthographic : false);
    // Without a projector the record gets fixed values: ratio 1, size 10 and a perspective
    // projection.
    oParams->Add("ProjectorRatio", p ? p->aspectRatio : 1.0f);
    oParams->Add("ProjectorOrthoSize", p ? p->orthographicSize : 10.0f);
    return oParams;
}

void ProjectorFade::EventAfterImport() {
    // The gizmo is found by name here, so its position among the children does not matter, but
    // renaming it leaves it visible.
    if (engine::Transform* g = transform()->Find("GIZMO")) g->gameObject()->SetActive(false);
    if (auto* box = gameObject()->GetComponent<engine::BoxCollider>()) engine::Destroy(box);
}

// ---- stop collision

void StopCollision::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    runtimeCollision = data.GetParameterBoolValue("RuntimeCollision", false);
    // When off, nothing is touched: the gizmo and obstacle keep the state the scene gave them, and
    // a record that turns the setting off does not undo an earlier one.
    if (!runtimeCollision) return;
    if (engine::GameObject* g = gizmoObj.get()) g->SetActive(false);
    if (engine::NavMeshObstacle* o = navmeshCollision.get()) o->SetEnabled(true);
}

ParameterMapPtr StopCollision::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("RuntimeCollision", runtimeCollision);
    return oParams;
}

Tavrel::LevelDesigner::TavrelComponentCustomInspector StopCollision::GenerateTavrelCustomInspector() {
    auto page = Tavrel::LevelDesigner::TavrelComponentCustomInspector::Create("Stop Collision", this);
    page.AddPropertyField("Runtime Collision", "runtimeCollision", engine::Value(runtimeCollision));
    return page;
}

void StopCollision::EventAfterImport() {
    // Hides the gizmo whatever runtimeCollision says; the obstacle is switched on by loading
    // alone.
    if (engine::GameObject* g = gizmoObj.get()) g->SetActive(false);
}

// ---- detail parts

void DetailObjectsForEdit::LoadTavrelComponentData(const SaveDataNodeParameters& data) {
    std::int32_t count = data.GetParameterIntValue("DetailsCount", 0);
    const auto parts = static_cast<std::int32_t>(detailTransforms.size());
    if (count < 0 || count > parts) {
        engine::Log::Warning("[DetailObjectsForEdit] " + gameObject()->Path() + ": the record holds " + std::to_string(count) +
                             " detail parts, the object " + std::to_string(parts));
        // Keeps the index below inside the list. A record of 5 for an object of 3 applies parts 0
        // to 2; a record of 2 leaves the third part's pose alone, and -1 becomes 0.
        count = std::clamp(count, 0, parts);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const engine::Vector3 pos = data.GetParameterVector3Value("DetailPos" + n);
        const engine::Vector3 rot = data.GetParameterVector3Value("DetailRot" + n);
        const DetailObjectTransform& part = detailTransforms[i];
        if (engine::Transform* t = part.transform.get()) {
            t->SetLocalPosition(pos);
            t->SetLocalEulerAngles(rot);
        }
        // The detail-level copies take the same local pose as the main part, so that it does not
        // jump when the level changes. They are moved even if the main transform is missing.
        for (const auto& lod : part.lodTransforms) {
            if (engine::Transform* t = lod.get()) {
                t->SetLocalPosition(pos);
                t->SetLocalEulerAngles(rot);
            }
        }
    }
}

ParameterMapPtr DetailObjectsForEdit::SaveTavrelComponentData(ParameterMapPtr oParams) {
    oParams->Add("DetailsCount", static_cast<std::int32_t>(detailTransforms.size()));
    for (std::size_t i = 0; i < detailTransforms.size(); ++i) {
        const std::string n = std::to_string(i);
        const engine::Transform* t = detailTransforms[i].transform.get();
        // A missing transform is written as zeros instead of being skipped, so the numbering stays
        // unbroken and the count matches the keys. The detail-level copies are not saved, since
        // loading derives them from this pose.
        oParams->Add("DetailPos" + n, t ? t->localPosition() : engine::Vector3{});
        oParams->Add("DetailRot" + n, t ? t->localEulerAngles() : engine::Vector3{});
    }
    return oParams;
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::GameModelVariants) {
    using ProjectHalcyra::GameModelVariants;
    type.Field("workType", &GameModelVariants::workType)
        .Field("targetMeshFilter", &GameModelVariants::targetMeshFilter)
        .Field("meshVariants", &GameModelVariants::meshVariants)
        .Field("currVariant", &GameModelVariants::currVariant)
        .Method("SwitchVariant", &GameModelVariants::SwitchVariant);
}

YUVO_REGISTER(ProjectHalcyra::ProjectorFade) {
    using ProjectHalcyra::ProjectorFade;
    type.Field("fadeType", &ProjectorFade::fadeType)
        .Field("fadeColor", &ProjectorFade::fadeColor)
        .Field("projector", &ProjectorFade::projector)
        .Field("blackMaterial", &ProjectorFade::blackMaterial)
        .Field("colorMaterial", &ProjectorFade::colorMaterial)
        .Method("SwitchType", &ProjectorFade::SwitchType);
}

YUVO_REGISTER(ProjectHalcyra::StopCollision) {
    using ProjectHalcyra::StopCollision;
    type.Field("runtimeCollision", &StopCollision::runtimeCollision)
        .Field("gizmoObj", &StopCollision::gizmoObj)
        .Field("navmeshCollision", &StopCollision::navmeshCollision);
}

// Registered as a record, not a component: it exists only as an element of detailTransforms.
YUVO_REGISTER_RECORD(ProjectHalcyra::DetailObjectTransform) {
    using ProjectHalcyra::DetailObjectTransform;
    type.Field("transform", &DetailObjectTransform::transform).Field("lodTransforms", &DetailObjectTransform::lodTransforms);
}

YUVO_REGISTER(ProjectHalcyra::DetailObjectsForEdit) {
    type.Field("detailTransforms", &ProjectHalcyra::DetailObjectsForEdit::detailTransforms);
}
