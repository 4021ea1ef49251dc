/*
 * Turns the running game into two kinds of document and keeps them in slot folders. A level
 * document goes into the working folder when SaveLevelStateInTempFile or SaveGame runs, so that
 * folder gathers one file per level. SaveGame builds a whole new slot in a staging folder from a
 * fresh global document and the level files of the working folder, then has SlotFolders swap it
 * in. The builders read live singletons and write defaults for those that are absent. Start must
 * run before the first save, since it prepares the folders and empties the working one.
 */
#include "game/save/save_game_module.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "engine/io/text_forms.h"
#include "foundation/level/scene_game_object.h"
#include "foundation/records/component_records.h"
#include "foundation/savedata/save_data_engine.h"
#include "foundation/variables/global_variables.h"
#include "game/audio/audio_player.h"
#include "game/core/bd.h"
#include "game/core/common.h"
#include "game/core/level_access.h"
#include "game/core/provider.h"
#include "game/items/player_bag.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/player/player_flashlight.h"
#include "game/save/slot_folders.h"

namespace ProjectHalcyra {

namespace {

constexpr const char* kTag = "[Save Module] ";
// The groups whose objects are saved, in the order written.
constexpr const char* kSavedGroups[] = {"[ENEMIES]", "[GAME_ITEMS]", "[INTERACTS]"};

using Params = SaveDataNodeParametersPtr;

Params NodeOf(const char* title) { return SaveDataNodeParameters::Create(title); }

Params Pair(const char* title, const char* k1, SaveDataValue v1, const char* k2, SaveDataValue v2) {
    Params p = NodeOf(title);
    p->AddParameter(k1, std::move(v1));
    p->AddParameter(k2, std::move(v2));
    return p;
}

// The count in the main node equals the number of sub-nodes. An empty list still gives a node,
// with TotalVars 0, so a reader finds the node either way.
void AddVariables(SaveData& doc, const char* nodeTitle, const char* subTitle, const GameVarList& vars) {
    Params main = NodeOf(nodeTitle);
    main->AddParameter("TotalVars", static_cast<std::int32_t>(vars.size()));
    SaveDataSubNodeList subs;
    subs.reserve(vars.size());
    for (const GameVar& v : vars) subs.push_back(Pair(subTitle, "Ident", v.ident, "Value", v.value));
    doc.AddNode(main, subs);
}

// Looks one level down and takes the first match, so a group of the same name nested deeper in a
// room is not mistaken for the room's own.
engine::GameObject* DirectChild(const engine::GameObject& parent, std::string_view name) {
    engine::Transform* t = parent.transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* c = t->GetChild(i)->gameObject(); c->name() == name) return c;
    return nullptr;
}

// Hands one map through all save components of the object in turn, each adding its keys to what
// the earlier ones left. An object with two such components therefore yields two sub-nodes that
// share the same final map, not two partial ones.
void AppendRecords(const engine::GameObject& obj, const std::string& groupName,
                   const std::vector<IGameSaveLoadComponentData*>& savers, SaveDataSubNodeList& subNodes) {
    auto map = std::make_shared<ParameterMap>();
    const SceneGameObject* id = obj.GetComponent<SceneGameObject>();
    // An object without a SceneGameObject is still recorded, under the id -1.
    map->AppendUnchecked("ObjectID", id ? id->objectId : -1);
    map->AppendUnchecked("Parent", groupName);
    for (IGameSaveLoadComponentData* c : savers) {
        try {
            // A component may return another map, which replaces the current one for the
            // components after it; a null return keeps the current map. Only SaveDataError is
            // handled here, so any other exception ends the whole level document.
            if (ParameterMapPtr next = c->SaveGameComponentData(map)) map = std::move(next);
        } catch (const SaveDataError& e) {
            // Two components adding one key: the record keeps what was added.
            engine::Log::Error(std::string(kTag) + obj.Path() + ": " + e.what());
        }
    }
    // One sub-node per save component, all holding the one record.
    for (std::size_t i = 0; i < savers.size(); ++i) subNodes.push_back(SaveDataNodeParameters::Create("GameObject", map));
}

}  // namespace

std::filesystem::path SaveGameModule::SlotFolder(int slot) {
    return engine::Paths::GameSaveRoot() / ("data" + std::to_string(slot));
}

std::string SaveGameModule::SaveDateNow() {
    if (saveDateSource) return saveDateSource();
    return engine::text::FormatDate(engine::DateTime::Now(), engine::text::kSaveDatePattern);
}

void SaveGameModule::Start() {
    globalSavePath = engine::Paths::GameSaveRoot().string();
    // The string form ends in '/' so that a file name can be appended directly; the empty check
    // comes first because back() on an empty string is undefined.
    if (globalSavePath.empty() || globalSavePath.back() != '/') globalSavePath += '/';
    try {
        engine::Files::CreateDirectories(engine::Paths::GameSaveRoot());
        // A save cut short by a killed process is finished or undone first.
        for (int slot : {0, 1, 2, 3}) SlotFolders::Recover(SlotFolder(slot));
        // This test must follow Recover. A half-done swap can leave data0 missing, and creating an
        // empty data0 first would make Recover take it for the finished slot and delete the
        // retired one. When data0 exists, the working folder is emptied so that level files of an
        // earlier session do not enter the next save; otherwise the four slots and the working
        // folder are created.
        if (engine::Files::DirectoryExists(SlotFolder(0))) {
            ClearTempFolder();
        } else {
            for (int slot : {0, 1, 2, 3, kTempSlot}) engine::Files::CreateDirectories(SlotFolder(slot));
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "cannot prepare the save folders: " + e.what());
    }
}

// Looks the singletons up again instead of trusting references from an earlier save. The loader's
// player is preferred and Player::Instance() is the fallback; each of the references may end up
// null, which BuildGlobalDocument allows for.
void SaveGameModule::RefreshReferences() {
    provider = Provider::Instance();
    common = Common::Instance();
    globalVariables = GlobalVariables::Instance();
    bd = BD::Instance();
    YuvoPlayer::Player* p = nullptr;
    if (auto* loader = YuvoPlayer::YuvoEngine::Instance()) p = loader->player();
    player = p ? p : YuvoPlayer::Player::Instance();
}

// The order of steps matters: recover the slot, fill the staging folder, carry over the
// sub-folders, and touch the slot only in the final swap. Slots outside 0 to 3 are refused before
// any disk access, which also keeps the working folder, 1000, from being used as a target.
bool SaveGameModule::SaveGame(int saveSlot) {
    if (saveSlot < 0 || saveSlot > 3) {
        engine::Log::Error(std::string(kTag) + "no save slot " + std::to_string(saveSlot));
        return false;
    }
    const std::filesystem::path slotFolder = SlotFolder(saveSlot);
    std::filesystem::path staging;
    try {
        SlotFolders::Recover(slotFolder);
        staging = SlotFolders::PrepareStaging(slotFolder);
        WriteGlobalDataInFolder(staging);
        // Goes to the working folder, not to staging, and must precede the copy below so that the
        // current level is copied in its present state. Without a loaded level nothing is written,
        // and the copy still brings the levels visited earlier. The refreshed file stays in the
        // working folder even when a later step fails.
        WriteLevelData(kTempSlot);
        CopyTempLevelFilesInto(staging);
        // The swap replaces the folder as a whole, so sub-folders of the slot that were not copied
        // by now would be lost with the old content.
        SlotFolders::CarrySubFolders(slotFolder, staging);
        SlotFolders::SwapIn(staging, slotFolder);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "save into slot " + std::to_string(saveSlot) +
                           " failed, the slot is as it was: " + e.what());
        std::error_code ec;
        // An empty path means the failure came before PrepareStaging returned, so there is nothing
        // to remove. The error_code form keeps a failed removal from throwing out of the handler.
        if (!staging.empty()) std::filesystem::remove_all(staging, ec);
        return false;
    }
    return true;
}

void SaveGameModule::SaveLevelStateInTempFile() {
    try {
        WriteLevelData(kTempSlot);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "cannot write the level into the working folder: " + e.what());
    }
}

// Stops at the first file that cannot be deleted: files removed before it stay removed, the rest
// remain, and the error is only logged.
void SaveGameModule::ClearTargetSaveFolder(int slot) {
    try {
        for (const auto& f : engine::Files::ListFiles(SlotFolder(slot))) engine::Files::DeleteFile(f);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "cannot empty " + SlotFolder(slot).string() + ": " + e.what());
    }
}

void SaveGameModule::ClearTempFolder() { ClearTargetSaveFolder(kTempSlot); }

// Writes straight into the slot folder with no staging, and lets exceptions reach the caller,
// unlike SaveGame.
void SaveGameModule::WriteGlobalData(int saveSlot) { WriteGlobalDataInFolder(SlotFolder(saveSlot)); }

void SaveGameModule::WriteGlobalDataInFolder(const std::filesystem::path& folder) {
    SaveDataPtr doc = BuildGlobalDocument();
    SaveDataEngine::SaveFileViaAbsolutePath(kGlobalFile, folder.string(), *doc);
}

void SaveGameModule::WriteLevelData(int saveSlot) {
    SaveDataPtr doc = BuildLevelDocument();
    // Without a level there is also no file name to write under, so an earlier level file in the
    // folder is left alone.
    if (!doc) return;
    SaveDataEngine::SaveFileViaAbsolutePath(CurrentLevelFileName(), SlotFolder(saveSlot).string(), *doc);
}

void SaveGameModule::CopyTempSaveFilesInSlotFolder(int saveSlot) { CopyTempLevelFilesInto(SlotFolder(saveSlot)); }

void SaveGameModule::CopyTempLevelFilesInto(const std::filesystem::path& folder) {
    if (!engine::Files::DirectoryExists(SlotFolder(kTempSlot))) return;  // no level left yet
    for (const auto& f : engine::Files::ListFiles(SlotFolder(kTempSlot))) {
        std::string name = f.filename().string();
        // The global document of this save is already in the target folder, so a global file in
        // the working folder must not be copied over it.
        if (name.find("global") != std::string::npos) continue;
        engine::Files::CopyFile(f, folder / name, true);
    }
}

// The name depends only on the scene name, so saving a level again replaces its earlier file and a
// folder never holds two states of one level.
std::string SaveGameModule::CurrentLevelFileName() {
    auto* loader = YuvoPlayer::YuvoEngine::Instance();
    if (!loader || loader->currLevelVexelSceneName.empty() || !loader->currLevelObject) return {};
    return loader->currLevelVexelSceneName + kLevelFileExtension;
}

// Writes the same set of nodes whatever is loaded. A missing source gives defaults: without a
// player, for example, the position is zero, CurrHP is kBaseHp and the flashlight is off.
// References are refreshed first because the code below reads the members.
SaveDataPtr SaveGameModule::BuildGlobalDocument() {
    RefreshReferences();
    auto* loader = YuvoPlayer::YuvoEngine::Instance();
    GameLevel* level = loader ? loader->currGameLevel.get() : nullptr;
    SaveDataPtr doc = SaveData::Create("GLOBAL");

    Params game = NodeOf("Game");
    game->AddParameter("Version", engine::Application::version());
    game->AddParameter("SaveDate", SaveDateNow());
    game->AddParameter("GameTime", provider ? provider->gameTime : 0.0f);
    game->AddParameter("GameDifficult", static_cast<std::int32_t>(common ? common->gameDifficult : Common::GameDifficult::Medium));
    game->AddParameter("IsNewGamePlus", common ? common->isNewGamePlus : false);
    game->AddParameter("CurrGamelLevelVexelSceneName", loader ? loader->currLevelVexelSceneName : std::string());
    game->AddParameter("CurrGamelLevelName", level ? level->GetLevelName() : std::string());
    LevelScene* room = provider ? provider->currLevelScene.get() : nullptr;
    game->AddParameter("CurrLevelScene", room ? room->gameObject()->name() : std::string());
    using YuvoPlayer::Audio::AudioPlayer;
    // A track counts only while its source is playing and its ident is known, so an ident left
    // over from a stopped track is saved as kNoMusic.
    std::string music = AudioPlayer::kNoMusic;
    if (AudioPlayer* audio = AudioPlayer::Instance()) {
        engine::AudioSource* src = audio->musicAudioSource.get();
        if (src && src->isPlaying() && !audio->currPlayMusicIdent.empty()) music = audio->currPlayMusicIdent;
    }
    game->AddParameter("Music", music);
    doc->AddNode(game);

    // Stands in for the lists when GlobalVariables is absent, so both variable nodes are still
    // written, with TotalVars 0.
    static const GameVarList kNoVars;
    AddVariables(*doc, "AppGlobalVariables", "AppGlobalVar", globalVariables ? globalVariables->appGlobalVars : kNoVars);
    AddVariables(*doc, "ProjectVars", "GameGlobalVar", globalVariables ? globalVariables->projectVars : kNoVars);

    Params main = NodeOf("PlayerMain");
    YuvoPlayer::Player* p = player.get();
    engine::Transform* t = p ? p->transform() : nullptr;
    main->AddParameter("Pos", t ? t->position() : engine::Vector3{});
    main->AddParameter("Rot", t ? t->eulerAngles() : engine::Vector3{});
    main->AddParameter("CurrHP", p ? p->currHp : YuvoPlayer::Player::kBaseHp);
    main->AddParameter("MaxHPBonus", p ? p->maxHpBonus : 0.0f);
    YuvoPlayer::PlayerFlashlight* light = p ? p->flashlight.get() : nullptr;
    main->AddParameter("FlashlighEnabled", light ? light->enabled() : false);
    doc->AddNode(main);

    // The weapons join with the combat controller; until then none is held.
    Params battle = NodeOf("PlayerBattle");
    battle->AddParameter("CurrWeapon", "null");
    doc->AddNode(battle);

    Params docs = NodeOf("BdDocuments");
    SaveDataSubNodeList docList;
    if (BD* b = bd.get()) {
        docs->AddParameter("DocCount", static_cast<std::int32_t>(b->gameDocuments.size()));
        for (const GameDocumentBD& d : b->gameDocuments)
            docList.push_back(Pair("Document", "DocIdent", d.documentIdent, "DocEnabled", d.enabled));
    } else {
        docs->AddParameter("DocCount", 0);
    }
    doc->AddNode(docs, docList);

    PlayerBag* bag = PlayerBag::Instance();
    PlayerStorage* storage = PlayerStorage::Instance();
    doc->AttachNode(ItemCellsNode("Bag", "ActiveSlots", bag ? bag->SavedCells() : SavedItemCells{}));
    doc->AttachNode(ItemCellsNode("Storage", "TotalSlots", storage ? storage->SavedCells() : SavedItemCells{}));
    return doc;
}

// Walks the cell numbers and the filled cells side by side, which needs cells.filled sorted by
// ascending cell. With activeCells 4 and filled cells 1 and 3, the slots come out empty, filled,
// empty, filled. A filled cell numbered 4 or higher is never reached and so is not written; of two
// entries for one cell the first is written and the second skipped.
SaveDataNodePtr SaveGameModule::ItemCellsNode(const char* title, const char* countKey, const SavedItemCells& cells) {
    Params main = NodeOf(title);
    main->AddParameter(countKey, cells.activeCells);
    SaveDataSubNodeList subs;
    // A negative count cast to size_t would ask for an enormous reservation, so it is raised to 0
    // here; the loop below then does not run.
    subs.reserve(static_cast<std::size_t>(std::max(0, cells.activeCells)));
    auto next = cells.filled.begin();
    for (int i = 0; i < cells.activeCells; ++i) {
        while (next != cells.filled.end() && next->cell < i) ++next;
        Params slot = NodeOf("Slot");
        // The iterator is not advanced on a match; the skipping loop of the next pass moves it on,
        // since its cell is then below i.
        if (next != cells.filled.end() && next->cell == i) {
            slot->AddParameter("ObjName", next->objName);
            slot->AddParameter("Ident", next->ident);
            slot->AddParameter("Count", next->count);
        } else {
            slot->AddParameter("Ident", "null");
            slot->AddParameter("Count", "0");
        }
        subs.push_back(slot);
    }
    return SaveDataNode::Create(main, subs);
}

void SaveGameModule::WriteLevelSceneObjectsInParent(const engine::GameObject& group, SaveDataSubNodeList& subNodes) {
    const std::string& groupName = group.name();
    engine::Transform* gt = group.transform();
    for (int i = 0; i < gt->childCount(); ++i) {
        engine::GameObject* child = gt->GetChild(i)->gameObject();
        auto savers = child->GetComponents<IGameSaveLoadComponentData>();
        // An object with its own save component ends the search on that branch, so components on
        // its children are not saved separately.
        if (!savers.empty()) {
            AppendRecords(*child, groupName, savers, subNodes);
            continue;
        }
        // A sub-group: its own children are the saved objects.
        engine::Transform* st = child->transform();
        // The search stops at this second level. For "[ENEMIES]/Wave/Rat" the record of Rat names
        // "[ENEMIES]" as its parent, and the name of the sub-group is not kept.
        for (int j = 0; j < st->childCount(); ++j) {
            engine::GameObject* obj = st->GetChild(j)->gameObject();
            auto inner = obj->GetComponents<IGameSaveLoadComponentData>();
            if (!inner.empty()) AppendRecords(*obj, groupName, inner, subNodes);
        }
    }
}

SaveDataPtr SaveGameModule::BuildLevelDocument() {
    auto* loader = YuvoPlayer::YuvoEngine::Instance();
    engine::GameObject* levelObject = loader ? loader->currLevelObject.get() : nullptr;
    GameLevel* level = GameLevelOf(levelObject);
    // The level is tested first because loader may be null, and it is read only once a level has
    // been found. An empty scene name also gives null, as the file could not be named.
    if (!level || loader->currLevelVexelSceneName.empty()) return nullptr;
    SaveDataPtr doc = SaveData::Create("LEVEL");
    AddVariables(*doc, "Variables", "LevelVar", level->levelVars);

    if (engine::GameObject* rooms = RoomContainerOf(levelObject)) {
        engine::Transform* rt = rooms->transform();
        for (int i = 0; i < rt->childCount(); ++i) {
            engine::GameObject* room = rt->GetChild(i)->gameObject();
            Params main = NodeOf("LevelScene");
            main->AddParameter("SceneName", room->name());
            SaveDataSubNodeList subs;
            if (LevelScene* scene = room->GetComponent<LevelScene>())
                for (const LevelSceneLayer& l : scene->sceneLayers)
                    subs.push_back(Pair("SceneLayer", "LayerName", l.layerName, "LayerShow", l.show));
            // Object records follow the layer entries in the same sub-node list, so a reader has
            // to tell them apart by title. A room lacking a group just skips it, and a room with
            // neither layers nor objects still gets its node.
            for (const char* groupName : kSavedGroups)
                if (engine::GameObject* group = DirectChild(*room, groupName)) WriteLevelSceneObjectsInParent(*group, subs);
            doc->AddNode(main, subs);
        }
    }
    // The map window writes its keys here once it exists.
    doc->AddNode(NodeOf("GameMap"));
    return doc;
}

}  // namespace ProjectHalcyra

// The name "SaveGame" is bound to the void wrapper, so callers by name get no result and a failed
// save shows only in the log.
YUVO_REGISTER(ProjectHalcyra::SaveGameModule) {
    using S = ProjectHalcyra::SaveGameModule;
    type.Method("ClearTempFolder", &S::ClearTempFolder)
        .Method("SaveGame", &S::SaveGameNamed)
        .Method("SaveGameAutomatic", &S::SaveGameAutomatic)
        .Method("SaveLevelStateInTempFile", &S::SaveLevelStateInTempFile);
}
