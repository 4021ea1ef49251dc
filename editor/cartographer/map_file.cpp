/*
 * Turns the map being edited into a document and back, and lets the save and load windows use both
 * directions. Saving walks the canvas from rooms to groups to elements; loading empties the module
 * and rebuilds the same tree from the element templates. A room's last child is no element group,
 * so neither direction looks for elements there. Loading parses the document once as a trial
 * before it touches the map, because the rebuild starts with a reset that cannot be undone.
 */
#include "editor/cartographer/map_file.h"

#include <cmath>
#include <exception>

#include "editor/cartographer/map_elements.h"
#include "editor/cartographer/module_cartographer.h"
#include "editor/main/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "engine/ui/rect_transform.h"
#include "foundation/records/component_records.h"

namespace Tavrel::Cartographer {

YUVO_REGISTER(Tavrel::Cartographer::MapSaveModule) {}
YUVO_REGISTER(Tavrel::Cartographer::MapLoadModule) {}

namespace {

using ProjectHalcyra::ParameterMap;
using ProjectHalcyra::SaveDataNodeParameters;

// Rounding comes before fmod so that a value that rounds up to 360 still folds to 0. Example:
// -450.126 rounds to -450.13, fmod leaves -90.13, and adding 360 gives 269.87.
float NormalisedAngle(float a) {
    float r = std::round(a * 100.0f) / 100.0f;
    r = std::fmod(r, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a rounded value can land a hair under 360 or at -0.
    if (std::round(r * 100.0f) >= 36000.0f || std::round(r * 100.0f) == 0.0f) r = 0;
    return r;
}

// Gives a zero size when the element has no child or its first child has no RectTransform, so an
// element without a picture still gets a "Size" entry.
engine::Vector2 PictureSize(engine::GameObject* element) {
    engine::Transform* t = element->transform();
    if (t->childCount() == 0) return {};
    auto* r = dynamic_cast<engine::ui::RectTransform*>(t->GetChild(0));
    return r ? r->sizeDelta() : engine::Vector2{};
}

// The file holds no depth: z is dropped here, and ReadMapFile sets it to 0.
engine::Vector2 Flat(engine::Vector3 v) { return {v.x, v.y}; }

}  // namespace

ModuleFileKind MapFileKind() {
    return {kMapFolder,
            kMapExtension,
            "The map was successfully saved",
            "The map could not be saved",
            "The map was successfully loaded",
            "The map could not be loaded"};
}

engine::Vector3 NormalisedAngles(engine::Vector3 e) { return {NormalisedAngle(e.x), NormalisedAngle(e.y), NormalisedAngle(e.z)}; }

// Creator and date are passed in because the module doesn't hold them; the save window does. The
// module is only read.
ProjectHalcyra::SaveDataPtr BuildMapFile(const ModuleCartographer& module, const std::string& creator,
                                         const std::string& createDate) {
    auto doc = ProjectHalcyra::SaveData::Create("MAP");
    auto technical = SaveDataNodeParameters::Create("Technical");
    technical->AddParameter("Creator", creator);
    technical->AddParameter("CreateDate", createDate);
    const auto* location = module.locationNameInput.get();
    technical->AddParameter("LocationName", location ? location->text() : std::string());
    technical->AddParameter("GridScale", static_cast<std::int32_t>(module.gridScale));
    doc->AddNode(technical);
    // Without a canvas the document is still valid but holds the "Technical" node alone.
    engine::GameObject* map = module.roomsMapContent.get();
    if (!map) return doc;
    for (int r = 0; r < map->transform()->childCount(); ++r) {
        engine::Transform* room = map->transform()->GetChild(r);
        auto head = SaveDataNodeParameters::Create("Room");
        head->AddParameter("Name", room->gameObject()->name());
        head->AddParameter("Pos", engine::text::FormatVector2(Flat(room->localPosition())));
        ProjectHalcyra::SaveDataSubNodeList elements;
        // The bound leaves out the room's last child: with four children, groups 0, 1 and 2 are
        // written.
        for (int g = 0; g + 1 < room->childCount(); ++g) {
            engine::Transform* group = room->GetChild(g);
            for (int i = 0; i < group->childCount(); ++i) {
                engine::GameObject* e = group->GetChild(i)->gameObject();
                auto params = std::make_shared<ParameterMap>();
                params->Add("Name", e->name());
                params->Add("Pos", engine::text::FormatVector2(Flat(e->transform()->localPosition())));
                params->Add("Rot", engine::text::FormatVector3(NormalisedAngles(e->transform()->localEulerAngles())));
                params->Add("Size", engine::text::FormatVector2(PictureSize(e)));
                // Each component gets the map the one before it returned, so the result has to be
                // carried along. The fixed keys are already in when the first component runs.
                for (auto* c : e->GetComponents<ITavrelSaveLoadComponentData>()) params = c->SaveTavrelComponentData(params);
                elements.push_back(SaveDataNodeParameters::Create("Element", params));
            }
        }
        doc->AddNode(head, elements);
    }
    return doc;
}

// Throws on a damaged vector text, by which time the old map is gone; StartLoadFromFile therefore
// parses the same texts beforehand.
void ReadMapFile(ModuleCartographer& module, const ProjectHalcyra::SaveData& file) {
    module.ResetModuleToDefault();
    if (auto technical = file.GetNode("Technical")) {
        const SaveDataNodeParameters& t = *technical->mainNodeData;
        if (auto* f = module.locationNameInput.get()) f->SetTextWithoutNotify(t.GetParameterStringValue("LocationName"));
        // Text that is no number, "0" and "-5" all end at the default, so gridScale stays positive
        // for the code that uses it as a step.
        const auto scale = engine::text::TryParseInt(t.GetParameterStringValue("GridScale"));
        module.gridScale = scale && *scale > 0 ? *scale : ModuleCartographer::kDefaultGridScale;
    } else {
        module.gridScale = ModuleCartographer::kDefaultGridScale;
    }
    for (const auto& node : *file.nodes) {
        if (!node || !node->mainNodeData || node->mainNodeData->nodeTitle != "Room") continue;
        const SaveDataNodeParameters& head = *node->mainNodeData;
        const std::string roomName = head.GetParameterStringValue("Name");
        engine::GameObject* room = module.AddNewRoom(roomName);
        // AddNewRoom gives null when the canvas, the list or one of the room templates isn't set;
        // the room's elements are then passed over with it.
        if (!room) continue;
        const engine::Vector2 pos = engine::text::ParseVector2(head.GetParameterStringValue("Pos", "(0, 0)"));
        room->transform()->SetLocalPosition({pos.x, pos.y, 0});
        for (const auto& sub : node->subNodes) {
            if (!sub || sub->nodeTitle != "Element") continue;
            const std::string name = sub->GetParameterStringValue("Name");
            engine::GameObject* templ = module.ElementTemplate(name);
            // The file doesn't say which group an element belongs to. The template's categoryInMap
            // decides, so a change of category there moves the elements of older files into
            // another group.
            auto* kind = templ ? templ->GetComponent<MapElement>() : nullptr;
            engine::GameObject* group = kind ? ModuleCartographer::RoomGroup(room, kind->categoryInMap) : nullptr;
            if (!group) {
                engine::Log::Warning("[CARTOGRAPHER] room \"" + roomName + "\": no element template \"" + name +
                                     "\"; the element is skipped");
                continue;
            }
            engine::GameObject* e = engine::Instantiate(templ, group->transform());
            // This name is what the next save writes and the next load looks up among the
            // templates, so it must stay equal to the template's name.
            e->SetName(name);
            const engine::Vector2 p = engine::text::ParseVector2(sub->GetParameterStringValue("Pos", "(0, 0)"));
            e->transform()->SetLocalPosition({p.x, p.y, 0});
            e->transform()->SetLocalEulerAngles(engine::text::ParseVector3(sub->GetParameterStringValue("Rot", "(0, 0, 0)")));
            // The size goes to the first child, the same object PictureSize reads when saving.
            if (e->transform()->childCount() > 0)
                if (auto* r = dynamic_cast<engine::ui::RectTransform*>(e->transform()->GetChild(0)))
                    r->SetSizeDelta(engine::text::ParseVector2(sub->GetParameterStringValue("Size", "(0, 0)")));
            if (auto* m = e->GetComponent<MapElement>()) m->module = &module;
            // The components read their own keys from the same parameters, and the element is
            // switched on only after its place, size and data are set.
            for (auto* c : e->GetComponents<ITavrelSaveLoadComponentData>()) c->LoadTavrelComponentData(*sub);
            e->SetActive(true);
        }
    }
}

// ---- windows

ProjectHalcyra::SaveDataPtr MapSaveModule::BuildFile() {
    auto* module = gameObject()->GetComponent<ModuleCartographer>();
    if (!module) throw std::runtime_error("no Cartographer on the window's object");
    return BuildMapFile(*module, fileCreator, createDate);
}

// With a name set, the next ClickSave offers to write straight to this file and no longer opens
// the save window.
void MapSaveModule::FileSaved(const std::string& fileName) {
    if (auto* module = gameObject()->GetComponent<ModuleCartographer>()) module->SetMapName(fileName);
}

bool MapLoadModule::StartLoadFromFile(const std::string& fileName) {
    auto* module = gameObject()->GetComponent<ModuleCartographer>();
    if (!module) return false;
    ProjectHalcyra::SaveDataPtr file = ReadModuleFile(fileName);
    if (!file) return false;
    // Held in locals until the trial parse is over, so a failed load leaves the save window's
    // creator and date as they were.
    std::string creator, date;
    try {
        if (auto technical = file->GetNode("Technical")) {
            creator = technical->mainNodeData->GetParameterStringValue("Creator");
            date = technical->mainNodeData->GetParameterStringValue("CreateDate");
        }
        // A damaged vector text throws before anything of the map in work is touched.
        for (const auto& node : *file->nodes) {
            if (!node || !node->mainNodeData || node->mainNodeData->nodeTitle != "Room") continue;
            // The parsed values are thrown away; the calls are made for the exception they may
            // raise.
            engine::text::ParseVector2(node->mainNodeData->GetParameterStringValue("Pos", "(0, 0)"));
            for (const auto& sub : node->subNodes) {
                engine::text::ParseVector2(sub->GetParameterStringValue("Pos", "(0, 0)"));
                engine::text::ParseVector3(sub->GetParameterStringValue("Rot", "(0, 0, 0)"));
                engine::text::ParseVector2(sub->GetParameterStringValue("Size", "(0, 0)"));
                sub->GetParameterIntValue("TextSize", 0);
            }
        }
    } catch (const std::exception& ex) {
        ReportLoadFailure(fileName, ex.what());
        return false;
    }
    ReadMapFile(*module, *file);
    // Handing these over makes a later save of this map write the creator and date it was loaded
    // with.
    if (auto* save = gameObject()->GetComponent<SaveModule>()) {
        save->fileCreator = creator;
        save->createDate = date;
    }
    // Has to follow ReadMapFile, whose reset sets the map name to empty.
    module->SetMapName(fileName);
    ReportLoaded();
    return true;
}

}  // namespace Tavrel::Cartographer
