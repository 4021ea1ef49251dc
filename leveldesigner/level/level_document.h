#pragma once
// The level file's document "LEVEL" as plain data: what the level writer
// puts in and the level reader takes out, independent of the scene. Placed
// objects stay as their own "GameObject" records, so a record whose
// template is unknown here is written back exactly as it was read.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "foundation/savedata/save_data.h"

namespace Tavrel::LevelDesigner {

// A level document that cannot be read: not a "LEVEL" document, or a value
// that does not parse as its kind.
class LevelFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LevelTechnical {
    std::string creator;
    std::string createDate;     // date text form
    std::string lastWriteDate;  // date text form
    std::int32_t createObjId = 0;
    engine::Vector3 edCameraPos{};
    engine::Vector3 edCameraRot{};
    float helperLightIntensity = 0.0f;
    std::int32_t helperLightAmbienceEnabled = 0;
    float helperLightAmbienceIntensity = 0.0f;
    bool helperLightActive = false;
    bool gridActive = false;
    engine::Vector3 gridPosition{};
};

struct CameraPresetRecord {
    bool enabled = false;
    engine::Vector3 pos{};
    engine::Vector3 rot{};
};

struct LevelVarRecord {
    std::string ident;
    std::int32_t type = 0;  // 0 string, 1 integer, 2 float
    std::string value;
};

struct LevelClusterRecord {
    std::string name;
    bool visible = false;
};

struct SceneLayerRecord {
    std::string name;
    bool show = false;
};

struct TerrainRecord {
    engine::Vector3 pos{};
    std::int32_t heightmapResolution = 0;
    std::int32_t baseMapResolution = 0;
    engine::Vector3 size{};
    std::int32_t textureLayersCount = 0;
    std::vector<std::string> textureLayers;  // catalogue idents
    std::int32_t textureMixerFirst = -1;
    std::int32_t textureMixerSecond = -1;
};

struct GameSceneRecord {
    std::string name;
    std::string ownerCluster;
    bool visible = false;
    bool skyboxEnable = false;
    std::string skyboxIdent;
    bool globalLightEnable = false;
    float globalLightIntensity = 0.0f;
    engine::Vector3 globalLightRotation{};
    engine::Color globalLightColor{};
    engine::Color ambienceColor{};
    bool alwaysShow = false;
    std::vector<SceneLayerRecord> layers;  // from layer 1; the base layer is not stored
    std::optional<TerrainRecord> terrain;
    std::vector<ProjectHalcyra::SaveDataNodeParametersPtr> objects;  // "GameObject" records
};

struct LevelDocument {
    LevelTechnical technical;
    std::array<CameraPresetRecord, 4> cameraPresets{};
    std::string levelIdent;
    std::string levelNameJson;   // localized text, JSON form
    std::string levelDescrJson;  // localized text, JSON form
    std::vector<LevelVarRecord> variables;
    std::vector<LevelClusterRecord> clusters;
    std::vector<GameSceneRecord> scenes;
};

// The document "LEVEL" in writing order.
ProjectHalcyra::SaveDataPtr BuildLevelDocument(const LevelDocument& level);

// Reads a read document (values as text); missing keys take their defaults.
// Raises LevelFileError.
LevelDocument ReadLevelDocument(const ProjectHalcyra::SaveData& doc);

}  // namespace Tavrel::LevelDesigner
