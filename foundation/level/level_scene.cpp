/*
 * Finds a room's named layers and switches them, passing each change on to the room's listed
 * objects. The layer's flag is the stored state, and an object is matched to it by comparing layer
 * names, so a layer holds no list of its objects.
 */
#include "foundation/level/level_scene.h"

#include "engine/core/log.h"
#include "foundation/level/scene_game_object.h"

namespace ProjectHalcyra {

LevelSceneLayer* LevelScene::FindLayer(std::string_view layerName) {
    for (auto& layer : sceneLayers)
        if (layer.layerName == layerName) return &layer;
    return nullptr;
}

const LevelSceneLayer* LevelScene::FindLayer(std::string_view layerName) const {
    // The cast only lets both versions share one search, which itself modifies nothing.
    return const_cast<LevelScene*>(this)->FindLayer(layerName);
}

void LevelScene::SwitchSceneLayer(std::string_view layerName, bool show) {
    LevelSceneLayer* layer = FindLayer(layerName);
    if (!layer) {
        engine::Log::Warning("[LevelScene] room '" + name() + "' has no layer '" + std::string(layerName) + "'");
        return;
    }
    // With no change of flag the objects are left alone, so one shown or hidden by other means
    // stays as it is.
    if (layer->show == show) return;
    layer->show = show;
    for (const auto& ref : sceneGameObjects) {
        SceneGameObject* obj = ref.get();
        // Skips empty references as well; layer names must match exactly, case included.
        if (!obj || obj->dontShow || obj->currentLayer != layerName) continue;
        obj->gameObject()->SetActive(show);
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::LevelSceneLayer) {
    using ProjectHalcyra::LevelSceneLayer;
    type.Field("layerName", &LevelSceneLayer::layerName).Field("show", &LevelSceneLayer::show);
}

YUVO_REGISTER(ProjectHalcyra::LevelScene) {
    using ProjectHalcyra::LevelScene;
    type.Field("firstVisitComplete", &LevelScene::firstVisitComplete)
        .Field("alwaysShow", &LevelScene::alwaysShow)
        .Field("globalLightEnable", &LevelScene::globalLightEnable)
        .Field("globalLight", &LevelScene::globalLight)
        .Field("baseGlobalLightColor", &LevelScene::baseGlobalLightColor)
        .Field("baseAmbienceColor", &LevelScene::baseAmbienceColor)
        .Field("sceneLayers", &LevelScene::sceneLayers)
        .Field("sceneGameObjects", &LevelScene::sceneGameObjects)
        .Field("runtimeContainer", &LevelScene::runtimeContainer);
}
