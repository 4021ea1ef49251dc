/*
 * Converts a level between plain records and a SaveData document titled "LEVEL", in both
 * directions. BuildLevelDocument adds single nodes for technical data, camera presets, names and
 * variables, then one node per cluster and per room, with terrain and placed objects as the room's
 * sub-nodes. ReadLevelDocument finds nodes by title and fills a new LevelDocument, so key strings
 * and index bases must match between the two functions. The single nodes are required on reading;
 * clusters and rooms are fetched as lists without that check. Save data and format errors leave
 * the reader as LevelFileError, while the builder lets them through.
 */
#include "leveldesigner/level/level_document.h"

#include <algorithm>

#include "engine/io/text_forms.h"

namespace Tavrel::LevelDesigner {

using ProjectHalcyra::SaveData;
using ProjectHalcyra::SaveDataNode;
using ProjectHalcyra::SaveDataNodeParameters;
using ProjectHalcyra::SaveDataNodeParametersPtr;
using ProjectHalcyra::SaveDataNodePtr;
using ProjectHalcyra::SaveDataPtr;
using ProjectHalcyra::SaveDataSubNodeList;

namespace {

SaveDataNodeParametersPtr Params(const char* title) { return SaveDataNodeParameters::Create(title); }

// Holds the terrain's settings only. Its sample data goes to a file of its own, whose expected
// size is worked out from the resolution and layer count stored here.
SaveDataNodeParametersPtr TerrainNode(const TerrainRecord& t) {
    auto p = Params("Terrain");
    p->AddParameter("Pos", t.pos);
    p->AddParameter("HeightmapResolution", t.heightmapResolution);
    p->AddParameter("BaseMapResolution", t.baseMapResolution);
    p->AddParameter("Size", t.size);
    // Comes from its own field, not from the length of the list, so the two may differ.
    p->AddParameter("TextureLayersCount", t.textureLayersCount);
    // Numbered from 0: two layers give TextureLayer0 and TextureLayer1. The scene layers of a room
    // are numbered from 1 instead.
    for (std::size_t i = 0; i < t.textureLayers.size(); ++i)
        p->AddParameter("TextureLayer" + std::to_string(i), t.textureLayers[i]);
    p->AddParameter("TextureMixerFirst", t.textureMixerFirst);
    p->AddParameter("TextureMixerSecond", t.textureMixerSecond);
    return p;
}

// A count read from the file, bounded by the keys the set can hold.
std::size_t Bounded(std::int32_t count, const SaveDataNodeParameters& p) {
    // Negative counts are raised to 0 before the cast, since -1 as size_t would be the largest
    // value. A count of 5000 in a record of 12 keys gives 12, so a loop over it stays short.
    return std::min(static_cast<std::size_t>(std::max(count, 0)), p.nodeParameters->size());
}

SaveDataNodePtr Single(const SaveData& doc, const char* title) {
    SaveDataNodePtr n = doc.GetNode(title);
    // Raised here so that callers can dereference the result at once.
    if (!n) throw LevelFileError(std::string("level file has no \"") + title + "\" node");
    return n;
}

}  // namespace

// Does not check the level itself: empty or repeated room names would pass through, and
// SaveLevelFiles rejects them before it calls this.
SaveDataPtr BuildLevelDocument(const LevelDocument& level) {
    SaveDataPtr doc = SaveData::Create("LEVEL");

    const LevelTechnical& t = level.technical;
    auto tech = Params("Technical");
    tech->AddParameter("Creator", t.creator);
    tech->AddParameter("CreateDate", t.createDate);
    tech->AddParameter("LastWriteDate", t.lastWriteDate);
    tech->AddParameter("CreateObjID", t.createObjId);
    tech->AddParameter("EdCameraPos", t.edCameraPos);
    tech->AddParameter("EdCameraRot", t.edCameraRot);
    tech->AddParameter("HelperLightIntensity", t.helperLightIntensity);
    // An integer in the record, unlike HelperLightActive, and read back as one, so a value other
    // than 0 or 1 is kept.
    tech->AddParameter("HelperLightAmbienceEnabled", t.helperLightAmbienceEnabled);
    tech->AddParameter("HelperLightAmbienceIntensity", t.helperLightAmbienceIntensity);
    tech->AddParameter("HelperLightActive", t.helperLightActive);
    tech->AddParameter("GridActive", t.gridActive);
    tech->AddParameter("GridPosition", t.gridPosition);
    doc->AddNode(tech);

    // A preset is split in two: its enable flag is a numbered key on the main node, while its
    // position and rotation sit in the sub-node at the same index.
    auto presets = Params("CameraPresets");
    SaveDataSubNodeList presetNodes;
    for (std::size_t i = 0; i < level.cameraPresets.size(); ++i) {
        presets->AddParameter("Preset" + std::to_string(i) + "Enable", level.cameraPresets[i].enabled);
        auto cp = Params("CamPreset");
        cp->AddParameter("Pos", level.cameraPresets[i].pos);
        cp->AddParameter("Rot", level.cameraPresets[i].rot);
        // Pushed for disabled presets too. Leaving one out would shift the later ones, because the
        // reader matches sub-nodes to presets by position.
        presetNodes.push_back(cp);
    }
    doc->AddNode(presets, presetNodes);

    auto meta = Params("LevelMeta");
    meta->AddParameter("LevelIdent", level.levelIdent);
    // Name and description are JSON text already and go in as plain strings; neither direction
    // parses them here.
    meta->AddParameter("LevelName", level.levelNameJson);
    meta->AddParameter("LevelDescr", level.levelDescrJson);
    doc->AddNode(meta);

    auto vars = Params("LevelVariables");
    // ReadLevelDocument does not use this count; it makes one variable per sub-node.
    vars->AddParameter("VarsCount", static_cast<std::int32_t>(level.variables.size()));
    SaveDataSubNodeList varNodes;
    for (const LevelVarRecord& v : level.variables) {
        auto n = Params("LevelVar");
        n->AddParameter("Ident", v.ident);
        n->AddParameter("Type", v.type);
        n->AddParameter("Value", v.value);
        varNodes.push_back(n);
    }
    doc->AddNode(vars, varNodes);

    // One top-level node per cluster, all under the same title, which is why the reader asks for a
    // list and not for a single node.
    for (const LevelClusterRecord& c : level.clusters) {
        auto n = Params("LevelCluster");
        n->AddParameter("Name", c.name);
        n->AddParameter("Visible", c.visible);
        doc->AddNode(n);
    }

    // A room's settings and layers become keys of its main node, its terrain and objects become
    // sub-nodes.
    for (const GameSceneRecord& s : level.scenes) {
        auto n = Params("GameScene");
        n->AddParameter("Name", s.name);
        n->AddParameter("OwnerCluster", s.ownerCluster);
        n->AddParameter("Visible", s.visible);
        n->AddParameter("SkyboxEnable", s.skyboxEnable);
        n->AddParameter("SkyboxIdent", s.skyboxIdent);
        n->AddParameter("GlobalLightEnable", s.globalLightEnable);
        n->AddParameter("GlobalLightIntensity", s.globalLightIntensity);
        n->AddParameter("GlobalLightRotation", s.globalLightRotation);
        // Colours are stored as HTML colour text; the reader gets them back through
        // GetParameterColorValue.
        n->AddParameter("GlobalLightColor", engine::text::FormatHtmlColor(s.globalLightColor));
        n->AddParameter("AmbienceColor", engine::text::FormatHtmlColor(s.ambienceColor));
        n->AddParameter("AlwaysShow", s.alwaysShow);
        n->AddParameter("SceneLayersCount", static_cast<std::int32_t>(s.layers.size()));
        // Numbered from 1: layers[0] becomes SceneLayer1 and SceneLayerActive1, and the reader's
        // loop starts at 1 to match.
        for (std::size_t i = 0; i < s.layers.size(); ++i) {
            n->AddParameter("SceneLayer" + std::to_string(i + 1), s.layers[i].name);
            n->AddParameter("SceneLayerActive" + std::to_string(i + 1), s.layers[i].show);
        }
        SaveDataSubNodeList subs;
        if (s.terrain) subs.push_back(TerrainNode(*s.terrain));
        // Copies the pointers, not the records: the list refers to the same objects the level
        // holds.
        subs.insert(subs.end(), s.objects.begin(), s.objects.end());
        doc->AddNode(n, subs);
    }
    return doc;
}

LevelDocument ReadLevelDocument(const SaveData& doc) {
    LevelDocument level;
    // One try block covers the whole read, so a bad value in any node ends it and no partly filled
    // level is returned.
    try {
        const SaveDataNodeParameters& t = *Single(doc, "Technical")->mainNodeData;
        LevelTechnical& tech = level.technical;
        tech.creator = t.GetParameterStringValue("Creator");
        tech.createDate = t.GetParameterStringValue("CreateDate");
        tech.lastWriteDate = t.GetParameterStringValue("LastWriteDate");
        tech.createObjId = t.GetParameterIntValue("CreateObjID");
        tech.edCameraPos = t.GetParameterVector3Value("EdCameraPos");
        tech.edCameraRot = t.GetParameterVector3Value("EdCameraRot");
        tech.helperLightIntensity = t.GetParameterFloatValue("HelperLightIntensity");
        tech.helperLightAmbienceEnabled = t.GetParameterIntValue("HelperLightAmbienceEnabled");
        tech.helperLightAmbienceIntensity = t.GetParameterFloatValue("HelperLightAmbienceIntensity");
        tech.helperLightActive = t.GetParameterBoolValue("HelperLightActive");
        tech.gridActive = t.GetParameterBoolValue("GridActive");
        tech.gridPosition = t.GetParameterVector3Value("GridPosition");

        // Presets by position, whatever the sub-nodes' titles; missing ones stay empty.
        SaveDataNodePtr presets = Single(doc, "CameraPresets");
        // With two sub-nodes in the file, presets 0 and 1 are filled; presets 2 and 3 still take
        // their enable flag but keep default vectors.
        for (std::size_t i = 0; i < level.cameraPresets.size(); ++i) {
            CameraPresetRecord& cp = level.cameraPresets[i];
            cp.enabled = presets->mainNodeData->GetParameterBoolValue("Preset" + std::to_string(i) + "Enable");
            if (i < presets->subNodes.size()) {
                cp.pos = presets->subNodes[i]->GetParameterVector3Value("Pos");
                cp.rot = presets->subNodes[i]->GetParameterVector3Value("Rot");
            }
        }

        const SaveDataNodeParameters& meta = *Single(doc, "LevelMeta")->mainNodeData;
        level.levelIdent = meta.GetParameterStringValue("LevelIdent");
        level.levelNameJson = meta.GetParameterStringValue("LevelName");
        level.levelDescrJson = meta.GetParameterStringValue("LevelDescr");

        // Each sub-node becomes a variable in file order, whatever its title.
        for (const SaveDataNodeParametersPtr& v : Single(doc, "LevelVariables")->subNodes)
            level.variables.push_back(
                {v->GetParameterStringValue("Ident"), v->GetParameterIntValue("Type"), v->GetParameterStringValue("Value")});

        for (const SaveDataNodePtr& c : doc.GetNodesList("LevelCluster"))
            level.clusters.push_back(
                {c->mainNodeData->GetParameterStringValue("Name"), c->mainNodeData->GetParameterBoolValue("Visible")});

        for (const SaveDataNodePtr& node : doc.GetNodesList("GameScene")) {
            const SaveDataNodeParameters& p = *node->mainNodeData;
            GameSceneRecord s;
            s.name = p.GetParameterStringValue("Name");
            s.ownerCluster = p.GetParameterStringValue("OwnerCluster");
            s.visible = p.GetParameterBoolValue("Visible");
            s.skyboxEnable = p.GetParameterBoolValue("SkyboxEnable");
            s.skyboxIdent = p.GetParameterStringValue("SkyboxIdent");
            s.globalLightEnable = p.GetParameterBoolValue("GlobalLightEnable");
            s.globalLightIntensity = p.GetParameterFloatValue("GlobalLightIntensity");
            s.globalLightRotation = p.GetParameterVector3Value("GlobalLightRotation");
            s.globalLightColor = p.GetParameterColorValue("GlobalLightColor");
            s.ambienceColor = p.GetParameterColorValue("AmbienceColor");
            s.alwaysShow = p.GetParameterBoolValue("AlwaysShow");
            // A layer takes two keys, so the number of keys is a loose upper bound that only stops
            // a huge stored count. A key missing within it gives a layer with default values.
            const std::size_t layers = Bounded(p.GetParameterIntValue("SceneLayersCount"), p);
            for (std::size_t i = 1; i <= layers; ++i)
                s.layers.push_back({p.GetParameterStringValue("SceneLayer" + std::to_string(i)),
                                    p.GetParameterBoolValue("SceneLayerActive" + std::to_string(i))});
            // Told apart by title, not position. Only the first "Terrain" counts; later ones and
            // sub-nodes with other titles are left out of the level.
            for (const SaveDataNodeParametersPtr& sub : node->subNodes) {
                if (sub->nodeTitle == "GameObject") {
                    // Kept unparsed; LoadObjectOverrides reads the override keys from such a
                    // record.
                    s.objects.push_back(sub);
                } else if (sub->nodeTitle == "Terrain" && !s.terrain) {
                    TerrainRecord tr;
                    tr.pos = sub->GetParameterVector3Value("Pos");
                    tr.heightmapResolution = sub->GetParameterIntValue("HeightmapResolution");
                    tr.baseMapResolution = sub->GetParameterIntValue("BaseMapResolution");
                    tr.size = sub->GetParameterVector3Value("Size");
                    tr.textureLayersCount = sub->GetParameterIntValue("TextureLayersCount");
                    // With a count of 4 but only TextureLayer0, 1 and 3 present, the loop takes
                    // two and stops at the gap. textureLayersCount itself stays 4, and
                    // ExpectedTerrainSizes works from that value.
                    const std::size_t n = Bounded(tr.textureLayersCount, *sub);
                    // The layers present from the first on: a count past them reads no more,
                    // so the file this level writes reads back the same.
                    for (std::size_t i = 0; i < n && sub->nodeParameters->Contains("TextureLayer" + std::to_string(i)); ++i)
                        tr.textureLayers.push_back(sub->GetParameterStringValue("TextureLayer" + std::to_string(i)));
                    tr.textureMixerFirst = sub->GetParameterIntValue("TextureMixerFirst");
                    tr.textureMixerSecond = sub->GetParameterIntValue("TextureMixerSecond");
                    s.terrain = tr;
                }
            }
            level.scenes.push_back(std::move(s));
        }
    } catch (const ProjectHalcyra::SaveDataError& e) {
        // A LevelFileError raised by Single is not caught here and leaves with its own text.
        throw LevelFileError(std::string("level file cannot be read: ") + e.what());
    } catch (const engine::FormatError& e) {
        throw LevelFileError(std::string("level file cannot be read: ") + e.what());
    }
    return level;
}

}  // namespace Tavrel::LevelDesigner
