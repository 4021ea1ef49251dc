/*
 * Reads save slots and puts their contents back into the running game. A load starts in
 * StartLoadSaveGameProcess, which checks the slot and hands the saved scene to the loader; the
 * loader's callback then runs LoadGame, which resets the state, restores global, player and level
 * data in that order, refills the working folder and starts the level. LoadCurrLevelState is the
 * shorter way for a level entered again, reading the working folder instead of a slot. The steps
 * share the references renewed by RefreshReferences, and Guarded keeps an exception in one step
 * from ending the whole load.
 */
#include "game/save/load_game_module.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "foundation/level/game_level.h"
#include "foundation/level/level_scene.h"
#include "foundation/records/component_records.h"
#include "foundation/level/scene_game_object.h"
#include "foundation/savedata/load_data_engine.h"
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
#include "game/save/save_game_module.h"
#include "game/ui/game_ui.h"
#include "game/ui/pause_holds.h"

namespace ProjectHalcyra {

namespace {

constexpr const char* kTag = "[Load Module] ";

using YuvoPlayer::YuvoEngine;

SaveDataPtr ReadSlotFile(int slot, const std::string& fileName) {
    return LoadDataEngine::LoadFileViaAbsolutePath(fileName, SaveGameModule::SlotFolder(slot).string());
}

// Runs one step of a load; a damaged value is logged and the load goes on.
template <class F>
void Guarded(const char* what, F&& f) {
    // What f changed before it threw stays changed, so a step that must not be half done has to
    // read all its values before it writes the first.
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + what + ": " + e.what());
    }
}

// Looks one level down only, so an object of the same name deeper in the tree is not taken by
// mistake. The first match wins, and a null parent gives null.
engine::GameObject* DirectChild(const engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    engine::Transform* t = parent->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* c = t->GetChild(i)->gameObject(); c->name() == name) return c;
    return nullptr;
}

// Searches depth first: a child is compared, then its whole subtree, before the next sibling. The
// root itself is not compared, and with duplicate names the first one in that order is returned.
engine::GameObject* FindDescendant(engine::GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::GameObject* c = t->GetChild(i)->gameObject();
        if (c->name() == name) return c;
        if (engine::GameObject* d = FindDescendant(c, name)) return d;
    }
    return nullptr;
}

// Does nothing when there is no HUD or it has no object of that name, so callers need not check.
void SetHudButton(const char* name, bool show) {
    GameUI* ui = GameUI::Instance();
    if (engine::GameObject* b = ui ? FindDescendant(ui->gameObject(), name) : nullptr) b->SetActive(show);
}

// Copies saved values into variables the game already has. An ident missing from the list is
// skipped and not added, so a save cannot create variables; if an ident occurs twice, the later
// record wins.
void SetVars(GameVarList& list, const SaveDataNode& node, const char* subTitle) {
    for (const SaveDataNodeParametersPtr& sub : node.subNodes) {
        if (sub->nodeTitle != subTitle) continue;
        if (GameVar* v = FindGameVar(list, sub->GetParameterStringValue("Ident"))) v->value = sub->GetParameterStringValue("Value");
    }
}

// Missing nodes leave the defaults in place. An exception from a getter is not caught here: it
// reaches GetSaveLoadSlotsData, which then marks the slot unreadable.
SaveLoadSlot SummaryOf(int slot, const SaveData& doc) {
    SaveLoadSlot s;
    s.slotIndex = slot;
    if (SaveDataNodePtr game = doc.GetNode("Game")) {
        const SaveDataNodeParameters& g = *game->mainNodeData;
        s.vexelGameSceneName = g.GetParameterStringValue("CurrGamelLevelVexelSceneName");
        s.gameLevelName = g.GetParameterStringValue("CurrGamelLevelName");
        s.saveDate = g.GetParameterStringValue("SaveDate");
        s.gameTime = g.GetParameterFloatValue("GameTime");
        s.gameDifficultIndex = g.GetParameterIntValue("GameDifficult");
        s.isNewGamePlus = g.GetParameterBoolValue("IsNewGamePlus");
    }
    if (SaveDataNodePtr vars = doc.GetNode("AppGlobalVariables"))
        if (auto v = vars->FindSubNodeViaNodeParameter("AppGlobalVar", "Ident", "total_game_saved"))
            s.totalGameSaved = v->GetParameterIntValue("Value");
    s.haveData = true;
    return s;
}

}  // namespace

void LoadGameModule::Awake() {
    engine::Ref<LoadGameModule> self(this);
    // The hook holds a Ref and tests it at the time of the call, so it does nothing once the
    // module can no longer be reached through it.
    HudLinks::continueFromLastSave = [self] {
        if (LoadGameModule* m = self.get()) m->ContinueFromLastSave();
    };
}

void LoadGameModule::OnDestroy() { HudLinks::continueFromLastSave = {}; }

void LoadGameModule::Start() {
    globalSavePath = engine::Paths::GameSaveRoot().string();
    // Guarantees a trailing slash, so a file name can be appended directly: "/saves" becomes
    // "/saves/", and an empty root becomes "/".
    if (globalSavePath.empty() || globalSavePath.back() != '/') globalSavePath += '/';
}

std::vector<SaveLoadSlot> LoadGameModule::GetSaveLoadSlotsData() const {
    std::vector<SaveLoadSlot> out(4);
    for (int i = 0; i < 4; ++i) {
        try {
            SaveDataPtr doc = ReadSlotFile(i, kGlobalFile);
            // A slot without a document keeps the default record, whose slotIndex is 0. For such
            // an entry the position in the list tells the slot, not the field.
            if (!doc) continue;
            out[i] = SummaryOf(i, *doc);
            out[i].writeFileDateTime = engine::Files::LastWriteTime(SaveGameModule::SlotFolder(i) / kGlobalFile);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string(kTag) + "slot " + std::to_string(i) + " cannot be read: " + e.what());
            // Starts again from an empty record, because the summary may already be filled in with
            // haveData set when reading the write time throws.
            out[i] = SaveLoadSlot{};
            out[i].slotIndex = i;
            out[i].unreadable = true;
        }
    }
    return out;
}

bool LoadGameModule::GameHaveSaveFiles() {
    slots = GetSaveLoadSlotsData();
    for (const SaveLoadSlot& s : slots)
        if (s.haveData) return true;
    return false;
}

// Reads the slots afresh and leaves the slots member alone. The first usable slot is taken
// whatever its time; after that only a strictly later time replaces it. If slots 1 and 3 were both
// written at 10:00 and slot 2 at 09:00, the result is 1.
int LoadGameModule::GetLastWriteSlotForContinue() const {
    int best = -1;
    std::chrono::system_clock::time_point bestTime{};
    for (const SaveLoadSlot& s : GetSaveLoadSlotsData()) {
        if (!s.haveData) continue;
        if (best < 0 || s.writeFileDateTime > bestTime) {
            best = s.slotIndex;
            bestTime = s.writeFileDateTime;
        }
    }
    return best;
}

bool LoadGameModule::IsGameLevelScene(const std::string& sceneName) const {
    return std::find(gameLevelScenes.begin(), gameLevelScenes.end(), sceneName) != gameLevelScenes.end();
}

bool LoadGameModule::IsKnownItemTemplate(const std::string& objName) const {
    BD* b = BD::Instance();
    if (!b || objName.empty()) return false;
    // The entries of gameItems carry the folder prefix while a save holds the bare name: "Key" is
    // looked up as "GameItems/Key".
    const std::string path = "GameItems/" + objName;
    return std::find(b->gameItems.begin(), b->gameItems.end(), path) != b->gameItems.end();
}

// Called at the start of LoadGame, LoadGlobal and LoadPlayer, so each also works when called alone
// and does not use objects of an earlier scene. The loader's player takes precedence over the
// single instance.
void LoadGameModule::RefreshReferences() {
    provider = Provider::Instance();
    common = Common::Instance();
    globalVariables = GlobalVariables::Instance();
    bd = BD::Instance();
    YuvoPlayer::Player* p = nullptr;
    if (auto* loader = YuvoEngine::Instance()) p = loader->player();
    player = p ? p : YuvoPlayer::Player::Instance();
}

void LoadGameModule::ContinueFromLastSave() {
    int slot = GetLastWriteSlotForContinue();
    if (slot < 0) {
        engine::Log::Warning(std::string(kTag) + "no readable save to continue from");
        return;
    }
    slotForLoad = slot;
    StartLoadSaveGameProcess();
}

// All checks come before the first change to the game: the loader, the slot range, the file and
// the scene name. The player is hidden and the loading screen shown only once they have passed, so
// a refused slot leaves the current game running.
bool LoadGameModule::StartLoadSaveGameProcess() {
    const int slot = slotForLoad;
    YuvoEngine* loader = YuvoEngine::Instance();
    if (!loader) {
        engine::Log::Error(std::string(kTag) + "a load needs the player scene's loader");
        return false;
    }
    std::string scene;
    try {
        if (slot < 0 || slot > 3) throw SaveDataError("no slot " + std::to_string(slot));
        SaveDataPtr doc = ReadSlotFile(slot, kGlobalFile);
        if (!doc) throw SaveDataError("no \"global.asset\"");
        SaveDataNodePtr game = doc->GetNode("Game");
        // Without a "Game" node the scene name is empty and is refused by the level check below,
        // unless the list itself holds an empty name.
        scene = game ? game->mainNodeData->GetParameterStringValue("CurrGamelLevelVexelSceneName") : std::string();
        if (!IsGameLevelScene(scene)) throw SaveDataError("\"" + scene + "\" is not a level of the game");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(kTag) + "slot " + std::to_string(slot) + " cannot be loaded: " + e.what());
        return false;
    }
    if (engine::GameObject* p = loader->myPlayer.get()) p->SetActive(false);
    if (engine::GameObject* ui = loader->loaderUI.get()) ui->SetActive(true);
    // LoadGame calls StartLevel itself at its end; an automatic start would let the level run
    // before the saved state is in place.
    loader->autoStartLevelAfterLoad = false;
    // Remembers the slot for the callback, since slotForLoad is public and may be changed while
    // the scene is loading.
    loadingSlot_ = slot;
    engine::Ref<LoadGameModule> self(this);
    loader->LoadGameLevel(scene, nullptr, [self] {
        if (LoadGameModule* m = self.get()) m->LoadGame();
    });
    return true;
}

// Runs as the loader's callback and can also be called directly; without a load under way,
// loadingSlot_ is -1 and slotForLoad is used. The order matters: the reset must come before the
// restore, or it would wipe the restored values, and the level starts last.
void LoadGameModule::LoadGame() {
    const int slot = loadingSlot_ >= 0 ? loadingSlot_ : slotForLoad;
    RefreshReferences();
    if (Common* c = common.get()) c->ResetGameStateToDefault();
    PauseHolds::ReleaseAll();

    // The buttons are hidden first and shown again further down according to the restored
    // variables. Without GlobalVariables they stay hidden.
    for (const char* b : {"ButtonHelper", "ButtonGameMap", "ButtonDocuments", "ButtonFlashlight", "ButtonSelectWeapon"})
        SetHudButton(b, false);
    if (GameUI* ui = GameUI::Instance()) {
        ui->HideButtonInteract();
        ui->HideFocusMarker();
    }

    YuvoEngine* loader = YuvoEngine::Instance();
    const std::string levelName = loader ? loader->currLevelVexelSceneName : std::string();
    // Each part has its own guard, so a failure in the global data, for example, still lets the
    // player and level data be read.
    Guarded("global data", [&] { LoadGlobal(slot); });
    Guarded("player data", [&] { LoadPlayer(slot); });
    Guarded("level data", [&] { LoadLevelData(slot, levelName); });
    Guarded("level files", [&] { CopyInTempFolderFromSaveSlot(slot); });

    if (GlobalVariables* vars = globalVariables.get()) {
        // A variable the game lacks reads 0, without the variables' own line.
        auto intVar = [vars](const char* ident) {
            int v = 0;
            // A value that cannot be read also leaves v at 0. That 0 hides the other four buttons
            // below but shows "ButtonHelper", whose test is >= 0: only a negative
            // "global_hint_step" hides it.
            if (FindGameVar(vars->appGlobalVars, ident)) Guarded(ident, [&] { v = vars->GetAppGlobalVarIntValue(ident); });
            return v;
        };
        SetHudButton("ButtonFlashlight", intVar("flashlight_picked") == 1);
        SetHudButton("ButtonSelectWeapon", intVar("total_weapon_picked") > 0);
        SetHudButton("ButtonHelper", intVar("global_hint_step") >= 0);
        SetHudButton("ButtonGameMap", intVar("game_map_tutorial_complete") == 1);
        SetHudButton("ButtonDocuments", intVar("first_document_interact") > 0);
    }
    if (GameUI* ui = GameUI::Instance()) ui->UpdateStatus();

    if (Provider* p = provider.get()) p->timeForInterstitialAd = 120;
    // Released a second time to drop holds taken while the data was being restored, before time
    // runs again and the level starts.
    PauseHolds::ReleaseAll();
    engine::Time::SetTimeScale(1);
    if (loader) loader->StartLevel();
    using YuvoPlayer::Audio::AudioPlayer;
    // Passes a copy of the ident, so the argument stays intact even if the player's own field
    // changes during the call.
    if (AudioPlayer* audio = AudioPlayer::Instance(); audio && !audio->currPlayMusicIdent.empty())
        AudioPlayer::PlayMusic(std::string(audio->currPlayMusicIdent), false, 1, true);
    Common::hotkeysWork = true;
    // Back to -1, so that a later direct call of LoadGame follows slotForLoad again.
    loadingSlot_ = -1;
    engine::Log::Info(std::string(kTag) + "Complete load game from save slot: " + std::to_string(slot));
}

// Restores what is not tied to a level: time, difficulty, music, variables, bag, storage and
// documents. A missing file throws, which LoadGame logs before going on with the player data. An
// absent node leaves its part of the game untouched, except for the bag and storage, which are
// restored as empty.
void LoadGameModule::LoadGlobal(int loadSlot) {
    RefreshReferences();
    SaveDataPtr doc = ReadSlotFile(loadSlot, kGlobalFile);
    if (!doc) throw SaveDataError("slot " + std::to_string(loadSlot) + " has no \"global.asset\"");

    if (SaveDataNodePtr game = doc->GetNode("Game")) {
        const SaveDataNodeParameters& g = *game->mainNodeData;
        // Guarded apart from the difficulty, so a damaged game time does not cost the other
        // values.
        Guarded("Game", [&] {
            if (Provider* p = provider.get()) p->gameTime = g.GetParameterFloatValue("GameTime");
        });
        Guarded("Game", [&] {
            if (Common* c = common.get()) {
                int d = g.GetParameterIntValue("GameDifficult");
                // Only 1 means Hard; any other number, including one out of range, falls back to
                // Medium.
                c->gameDifficult = d == 1 ? Common::GameDifficult::Hard : Common::GameDifficult::Medium;
                c->isNewGamePlus = g.GetParameterBoolValue("IsNewGamePlus");
            }
        });
        using YuvoPlayer::Audio::AudioPlayer;
        if (AudioPlayer* audio = AudioPlayer::Instance()) {
            std::string music = g.GetParameterStringValue("Music");
            // The marker for silence becomes an empty ident, which LoadGame takes as nothing to
            // play.
            audio->currPlayMusicIdent = music == AudioPlayer::kNoMusic ? std::string() : music;
        }
    }
    if (GlobalVariables* vars = globalVariables.get()) {
        if (SaveDataNodePtr n = doc->GetNode("AppGlobalVariables")) SetVars(vars->appGlobalVars, *n, "AppGlobalVar");
        if (SaveDataNodePtr n = doc->GetNode("ProjectVars")) SetVars(vars->projectVars, *n, "GameGlobalVar");
    }

    auto known = [this](const std::string& name) { return IsKnownItemTemplate(name); };
    // Emptied first, so cells from an earlier load do not survive when this save has no such node.
    restoredBag = {};
    restoredStorage = {};
    if (SaveDataNodePtr n = doc->GetNode("Bag")) restoredBag = ReadItemCells(*n, "ActiveSlots", known);
    if (SaveDataNodePtr n = doc->GetNode("Storage")) restoredStorage = ReadItemCells(*n, "TotalSlots", known);
    if (PlayerBag* bag = PlayerBag::Instance()) {
        bag->RestoreCells(restoredBag);
        // Tested first because calling an empty std::function throws. It runs after RestoreCells,
        // so listeners find the cells already filled.
        if (ItemLinks::bagCellsRestored) ItemLinks::bagCellsRestored(bag->activeSlots);
    }
    if (PlayerStorage* storage = PlayerStorage::Instance()) storage->RestoreCells(restoredStorage);

    if (BD* b = bd.get()) {
        if (SaveDataNodePtr n = doc->GetNode("BdDocuments")) {
            for (const SaveDataNodeParametersPtr& sub : n->subNodes) {
                if (sub->nodeTitle != "Document") continue;
                Guarded("BdDocuments", [&] {
                    const std::string ident = sub->GetParameterStringValue("DocIdent");
                    // Leaves only this record's lambda; the loop goes on. Documents are only ever
                    // switched on here, so one saved as disabled keeps its current state.
                    if (!sub->GetParameterBoolValue("DocEnabled")) return;
                    for (GameDocumentBD& d : b->gameDocuments)
                        if (d.documentIdent == ident) {
                            d.enabled = true;
                            break;
                        }
                });
            }
        }
    }
    engine::Log::Info(std::string(kTag) + "Global data complete succesfull!");
}

// Turns a node's "Slot" records into a checked list of filled cells. With a count of 2 and the
// records "null", a known item with count 5, and a third one, the result has activeCells 2 and one
// entry for cell 1; the third record ends the loop.
SavedItemCells LoadGameModule::ReadItemCells(const SaveDataNode& node, const char* countKey,
                                             const std::function<bool(const std::string&)>& isKnownTemplate) {
    SavedItemCells out;
    // A negative count becomes 0 and 100 becomes 64, which bounds the number of cells a save can
    // ask for.
    out.activeCells = std::clamp(node.mainNodeData->GetParameterIntValue(countKey), 0, kMaxItemCells);
    int cell = 0;
    for (const SaveDataNodeParametersPtr& sub : node.subNodes) {
        if (sub->nodeTitle != "Slot") continue;
        // Counted before any check, so an empty or rejected record still uses up its cell and the
        // items after it keep their places.
        const int i = cell++;
        if (i >= out.activeCells) break;  // more records than cells
        try {
            std::string ident = sub->GetParameterStringValue("Ident", "null");
            if (ident == "null") continue;
            std::string objName = sub->GetParameterStringValue("ObjName");
            if (!isKnownTemplate(objName)) {
                engine::Log::Warning(std::string(kTag) + "cell " + std::to_string(i) + ": no item template \"" + objName +
                                     "\"; the cell stays empty");
                continue;
            }
            // A negative count is clamped to 0 and then dropped by the next line, so every entry
            // in filled holds at least 1.
            int count = std::clamp(sub->GetParameterIntValue("Count"), 0, kMaxStackCount);
            if (count == 0) continue;
            out.filled.push_back({i, std::move(objName), std::move(ident), count});
        } catch (const SaveDataError& e) {
            engine::Log::Error(std::string(kTag) + "cell " + std::to_string(i) + ": " + e.what());
        }
    }
    return out;
}

// Reads the global file again instead of taking it from LoadGlobal, so it can run on its own. The
// saved room is found and activated before the player is teleported. It relies on the level object
// already being loaded; a room that is not found is skipped and the player's values are still
// restored.
void LoadGameModule::LoadPlayer(int loadSlot) {
    RefreshReferences();
    SaveDataPtr doc = ReadSlotFile(loadSlot, kGlobalFile);
    if (!doc) throw SaveDataError("slot " + std::to_string(loadSlot) + " has no \"global.asset\"");
    YuvoEngine* loader = YuvoEngine::Instance();
    if (SaveDataNodePtr game = doc->GetNode("Game")) {
        const std::string roomName = game->mainNodeData->GetParameterStringValue("CurrLevelScene");
        engine::GameObject* room = RoomObject(loader ? loader->currLevelObject.get() : nullptr, roomName);
        if (room) {
            if (Provider* p = provider.get()) p->currLevelScene = LevelSceneOf(room);
            room->SetActive(true);
        }
    }
    if (SaveDataNodePtr mainNode = doc->GetNode("PlayerMain")) {
        const SaveDataNodeParameters& m = *mainNode->mainNodeData;
        if (YuvoPlayer::Player* p = player.get()) {
            Guarded("PlayerMain", [&] {
                // Both numbers are read before either is written, so a damaged one leaves health
                // and bonus as they were instead of mixing old and new.
                float hp = m.GetParameterFloatValue("CurrHP");
                float bonus = m.GetParameterFloatValue("MaxHPBonus");
                p->maxHpBonus = bonus;
                p->currHp = hp;
            });
            Guarded("PlayerMain", [&] { p->TeleportTo(m.GetParameterVector3Value("Pos"), m.GetParameterVector3Value("Rot")); });
            Guarded("PlayerMain", [&] {
                bool on = m.GetParameterBoolValue("FlashlighEnabled");
                if (YuvoPlayer::PlayerFlashlight* f = p->flashlight.get()) f->SetActive(on);
            });
        }
    }
    // The weapons ("PlayerBattle") are restored by the combat controller once it exists.
    engine::Log::Info(std::string(kTag) + "Player data complete succesfull!");
}

// Applies a level file to the level now loaded; the caller chooses a save slot or the working
// folder. An empty level name, a missing file or no GameLevel skips the restore without an error.
void LoadGameModule::LoadLevelData(int loadSlot, const std::string& levelName) {
    // The counts belong to one pass. If they were kept, a second load would find the components of
    // an object already used up and ignore its records.
    recordsTaken_.clear();
    SaveDataPtr doc;
    if (!levelName.empty()) doc = ReadSlotFile(loadSlot, levelName + SaveGameModule::kLevelFileExtension);
    YuvoEngine* loader = YuvoEngine::Instance();
    engine::GameObject* levelObject = loader ? loader->currLevelObject.get() : nullptr;
    GameLevel* level = GameLevelOf(levelObject);
    if (doc && level) {
        if (SaveDataNodePtr vars = doc->GetNode("Variables")) SetVars(level->levelVars, *vars, "LevelVar");
        engine::GameObject* rooms = RoomContainerOf(levelObject);
        const int roomCount = rooms ? rooms->transform()->childCount() : 0;
        int n = 0;
        for (const SaveDataNodePtr& node : *doc->nodes) {
            if (node->mainNodeData->nodeTitle != "LevelScene") continue;
            // Counts "LevelScene" nodes only, so other nodes in between do not shift the rooms: in
            // the order "Variables", "LevelScene", "GameMap", "LevelScene" the two rooms get 0 and
            // 1.
            const int index = n++;
            // Also covers a level without a room container: roomCount is then 0, and rooms is not
            // dereferenced below.
            if (index >= roomCount) break;  // more rooms saved than the level has
            Guarded("LevelScene", [&] {
                // Layers are matched by the saved room name, objects by the room's position among
                // the container's children. The order of the rooms in the level is therefore part
                // of the save format.
                engine::GameObject* named = DirectChild(rooms, node->mainNodeData->GetParameterStringValue("SceneName"));
                LevelScene* scene = named ? named->GetComponent<LevelScene>() : nullptr;
                engine::GameObject* room = rooms->transform()->GetChild(index)->gameObject();
                for (const SaveDataNodeParametersPtr& sub : node->subNodes) {
                    Guarded("LevelScene", [&] {
                        if (sub->nodeTitle == "SceneLayer") {
                            if (scene && scene->FindLayer(sub->GetParameterStringValue("LayerName")))
                                scene->SwitchSceneLayer(sub->GetParameterStringValue("LayerName"),
                                                        sub->GetParameterBoolValue("LayerShow", false));
                        } else if (sub->nodeTitle == "GameObject") {
                            LoadLevelSceneObject(*room, *sub);
                        }
                    });
                }
            });
        }
        // "GameMap" goes to the map window once it exists.
    }
    engine::Log::Info(std::string(kTag) + "Level data complete succesfull!");
}

// Matches on group name and object id together. Objects with the right id but no save component
// are passed over and the search goes on; a missing group drops the record.
void LoadGameModule::LoadLevelSceneObject(engine::GameObject& room, const SaveDataNodeParameters& record) {
    const std::int32_t objId = record.GetParameterIntValue("ObjectID");
    engine::GameObject* group = DirectChild(&room, record.GetParameterStringValue("Parent"));
    if (!group) return;
    // Shown or hidden: an object in a hidden layer or room keeps its saved state too.
    for (SceneGameObject* id : group->GetComponentsInChildren<SceneGameObject>(true)) {
        if (id->objectId != objId) continue;
        engine::GameObject* obj = id->gameObject();
        auto savers = obj->GetComponents<IGameSaveLoadComponentData>();
        if (savers.empty()) continue;
        // A new object starts at 0. With two save components, the first record goes to index 0,
        // the second to index 1, and a third is ignored.
        int& taken = recordsTaken_[obj];
        if (taken >= static_cast<int>(savers.size())) return;  // more records than components
        // The count goes up before the component reads the record, so if that throws, the object's
        // next record still reaches the next component.
        savers[static_cast<std::size_t>(taken++)]->LoadGameComponentData(objId, record);
        return;
    }
}

// Gives the working folder the slot's level files, so that LoadCurrLevelState finds the saved
// state of other levels when the player enters them later. Files of the same name are overwritten.
void LoadGameModule::CopyInTempFolderFromSaveSlot(int loadSlot) {
    const auto temp = SaveGameModule::SlotFolder(SaveGameModule::kTempSlot);
    engine::Files::CreateDirectories(temp);
    for (const auto& f : engine::Files::ListFiles(SaveGameModule::SlotFolder(loadSlot))) {
        std::string name = f.filename().string();
        // Skips any file with "global" in its name, such as "global.asset"; only the other files
        // are copied.
        if (name.find("global") != std::string::npos) continue;
        engine::Files::CopyFile(f, temp / name, true);
    }
}

// Restores a level from the working folder if it has a file there, then starts it in either case.
// Bag, health and global variables are not read, so they keep their current values.
void LoadGameModule::LoadCurrLevelState(const std::string& levelName) {
    bool have = false;
    Guarded("working folder", [&] {
        // Only tests that the file can be read; LoadLevelData reads it again. If reading throws,
        // have stays false and the level starts in its initial state.
        have = ReadSlotFile(SaveGameModule::kTempSlot, levelName + SaveGameModule::kLevelFileExtension) != nullptr;
    });
    if (have) {
        engine::Log::Info(std::string(kTag) + "Temp data for level " + levelName + " exist. Start load data ...");
        Guarded("level data", [&] { LoadLevelData(SaveGameModule::kTempSlot, levelName); });
    } else {
        engine::Log::Info(std::string(kTag) + "No temp level data for level: " + levelName);
    }
    if (GameUI* ui = GameUI::Instance()) ui->EnableMobileController();
    PauseHolds::ReleaseAll();
    engine::Time::SetTimeScale(1);
    if (YuvoEngine* loader = YuvoEngine::Instance()) loader->StartLevel();
}

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::SaveLoadSlot) {
    using S = ProjectHalcyra::SaveLoadSlot;
    type.Field("slotIndex", &S::slotIndex)
        .Field("haveData", &S::haveData)
        .Field("unreadable", &S::unreadable)
        .Field("vexelGameSceneName", &S::vexelGameSceneName)
        .Field("gameLevelName", &S::gameLevelName)
        .Field("saveDate", &S::saveDate)
        .Field("totalGameSaved", &S::totalGameSaved)
        .Field("gameTime", &S::gameTime)
        .Field("gameDifficultIndex", &S::gameDifficultIndex)
        .Field("isNewGamePlus", &S::isNewGamePlus);
}

YUVO_REGISTER(ProjectHalcyra::LoadGameModule) {
    using L = ProjectHalcyra::LoadGameModule;
    // The start method is bound through its void wrapper, so a caller by name does not get the
    // result; a refusal shows only in the log.
    type.Field("slotForLoad", &L::slotForLoad)
        .Field("gameLevelScenes", &L::gameLevelScenes)
        .Method("StartLoadSaveGameProcess", &L::StartLoadSaveGameProcessNamed)
        .Method("ContinueFromLastSave", &L::ContinueFromLastSave)
        .Method("LoadGame", &L::LoadGame);
}
