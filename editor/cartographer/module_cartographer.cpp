/*
 * Runs the map editor: its rooms, tools, selection, shortcuts and image export. A room is a pair,
 * a node on the canvas and a row in the list, joined only by having the same name, so whatever
 * adds, renames or removes one must do so to both. Clicking a row makes its room the active one,
 * which the Anchor tool and moving a room depend on. SwitchActiveTool is the one place where tools
 * change, and it keeps the tile layer, brush, selection and toolbar marks in step. The image
 * export works on coloured copies of the rooms and leaves the map itself alone.
 */
#include "editor/cartographer/module_cartographer.h"

#include <cmath>
#include <exception>
#include <filesystem>

#include "editor/cartographer/inspector.h"
#include "editor/cartographer/map_elements.h"
#include "editor/cartographer/map_file.h"
#include "editor/cartographer/map_importer_settings.h"  // built with the module, used by the import
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "editor/project/save_module.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/prefs.h"
#include "engine/io/text_forms.h"
#include "engine/platform/opener.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_subtree_render.h"

namespace Tavrel {

// The text names are separate from the C++ identifiers: renaming a member doesn't change the name
// it is registered under.
YUVO_REGISTER(Tavrel::ModuleCartographer) {
    type.Field("mapName", &ModuleCartographer::mapName)
        .Field("gridScale", &ModuleCartographer::gridScale)
        .Field("roomsUiContent", &ModuleCartographer::roomsUiContent)
        .Field("roomsMapContent", &ModuleCartographer::roomsMapContent)
        .Field("uiRoomFab", &ModuleCartographer::uiRoomFab)
        .Field("mapRoomFab", &ModuleCartographer::mapRoomFab)
        .Field("locationNameInput", &ModuleCartographer::locationNameInput)
        .Field("brush", &ModuleCartographer::brush)
        .Field("gridLines", &ModuleCartographer::gridLines)
        .Field("workspaceButtonsContent", &ModuleCartographer::workspaceButtonsContent)
        .Field("exportMapWindow", &ModuleCartographer::exportMapWindow)
        .Field("exportMapRoomsContent", &ModuleCartographer::exportMapRoomsContent)
        .Field("exportSettingsPanel", &ModuleCartographer::exportSettingsPanel)
        .Field("exportColorPicker", &ModuleCartographer::exportColorPicker)
        .Field("elementsBD", &ModuleCartographer::elementsBD)
        .Field("brushesPanel", &ModuleCartographer::brushesPanel)
        .Field("roomController", &ModuleCartographer::roomController)
        .Field("inspector", &ModuleCartographer::inspector)
        .Field("mapNameText", &ModuleCartographer::mapNameText)
        .Field("setRoomNameWindow", &ModuleCartographer::setRoomNameWindow)
        .Method("SwitchActiveTool", &ModuleCartographer::SwitchActiveTool)
        .Method("SwitchGridEnabled", &ModuleCartographer::SwitchGridEnabled)
        .Method("SwitchAnchorsVisible", &ModuleCartographer::SwitchAnchorsVisible)
        .Method("OpenFilesDirectory", &ModuleCartographer::OpenFilesDirectory)
        .Method("ClickAddNewRoom", &ModuleCartographer::ClickAddNewRoom)
        .Method("ConfirmRenameRoom", &ModuleCartographer::ConfirmRenameRoom)
        .Method("CloseRenameWindow", &ModuleCartographer::CloseRenameWindow)
        .Method("MoveRoomOnWorkspace", &ModuleCartographer::MoveRoomOnWorkspace)
        .Method("ClearSelectionElement", &ModuleCartographer::ClearSelectionElement)
        .Method("ClickNewMap", &ModuleCartographer::ClickNewMap)
        .Method("ClickSave", &ModuleCartographer::ClickSave)
        .Method("ShowExportMapToImageWindow", &ModuleCartographer::ShowExportMapToImageWindow)
        .Method("HideExportMapToImageWindow", &ModuleCartographer::HideExportMapToImageWindow)
        .Method("ExportMapSelectColorToChange", &ModuleCartographer::ExportMapSelectColorToChange)
        .Method("MakeImageFromMap", &ModuleCartographer::MakeImageFromMap);
}

namespace {

using engine::GameObject;
using engine::Input;
using engine::KeyCode;

// The first two paths start at the rename window, the third at the export settings panel.
constexpr const char* kRenameInput = "Window/NAME/Input";
constexpr const char* kRenameError = "Window/NAME/Error";
constexpr const char* kFileNameInput = "FILE_NAME/Input";

// One row ties together everything the export needs for a colour: the name passed in by the
// buttons, the stored preference with its fallback, the preview swatch and the module's field.
// Loops over the table load, show and store the colours without naming each one.
struct ExportColorKey {
    const char* type;
    const char* pref;
    const char* fallback;
    const char* preview;
    engine::Color ModuleCartographer::*field;
};

// A new row is loaded, previewed and stored by itself, but it also needs its own branch in
// ExportMapChangeSelectedColor, where the last else takes whatever is left as texts, and its own
// colouring call in ShowExportMapToImageWindow.
const ExportColorKey kExportColors[] = {
    {"background", "Cartographer_BackgroundColor", "#FFFFFF", "BACKGROUND/ColorPreview", &ModuleCartographer::backgroundColor},
    {"floor", "Cartographer_FloorColor", "#FFFFFF", "FLOOR/ColorPreview", &ModuleCartographer::floorColor},
    {"walls", "Cartographer_WallsColor", "#000000", "WALLS/ColorPreview", &ModuleCartographer::wallsColor},
    {"doors", "Cartographer_DoorsColor", "#A0FFA9", "DOORS/ColorPreview", &ModuleCartographer::doorsColor},
    {"texts", "Cartographer_TextsColor", "#000000", "TEXTS/ColorPreview", &ModuleCartographer::textsColor},
};

// Gives null for a text that isn't in the table; the callers then leave the colours as they are.
const ExportColorKey* ExportColorOf(const std::string& type) {
    for (const ExportColorKey& k : kExportColors)
        if (type == k.type) return &k;
    return nullptr;
}

// Detaches every child and destroys it, so that a new object of the same
// name is the only one found from now on.
void RemoveAllChildren(GameObject* parent) {
    if (!parent) return;
    engine::Transform* t = parent->transform();
    // Detaching is what lowers childCount and so ends the loop.
    while (t->childCount() > 0) {
        GameObject* child = t->GetChild(t->childCount() - 1)->gameObject();
        child->transform()->SetParent(nullptr, false);
        engine::Destroy(child);
    }
}

// Detaching first takes the object out of its parent's children at once, so lookups by name such
// as RoomNode stop finding it without waiting for the destruction.
void Remove(GameObject* g) {
    if (!g) return;
    g->transform()->SetParent(nullptr, false);
    engine::Destroy(g);
}

// Null at any step, be it the root, the child or the component, comes out as null, so callers need
// a single check.
engine::ui::InputField* FieldAt(GameObject* root, std::string_view path) {
    GameObject* g = root ? ChildAt(root, path) : nullptr;
    return g ? g->GetComponent<engine::ui::InputField>() : nullptr;
}

void SetGraphicColor(GameObject* g, engine::Color c) {
    if (!g) return;
    if (auto* graphic = g->GetComponent<engine::ui::Graphic>()) graphic->SetColor(c);
}

}  // namespace

// The form in which export colours go into the preferences; ShowExportMapToImageWindow parses it
// back.
std::string CartographerColorText(engine::Color c) { return engine::text::FormatHtmlColor(c); }

// ---- module slots

void ModuleCartographer::LoadModule() {
    TavrelWorkspaceModule::LoadModule();
    // The brush and the inspector get their way back to the module here, before the module is
    // used.
    if (Cartographer::Brush* b = brush.get()) b->module = this;
    if (Cartographer::Inspector* i = inspector.get()) i->module = this;
    BuildTileLayer();
    if (auto* picker = exportColorPicker.get()) {
        // The listener holds a Ref and checks it at each call, so a colour change that arrives
        // after the module is gone does nothing.
        engine::Ref<ModuleCartographer> self(this);
        picker->onValueChanged.AddListener([self](const engine::Value& v) {
            if (ModuleCartographer* m = self.get()) m->ExportMapChangeSelectedColor(v.AsColor());
        });
    }
}

void ModuleCartographer::UnloadModule() { TavrelWorkspaceModule::UnloadModule(); }

void ModuleCartographer::StartModule() {
    TavrelWorkspaceModule::StartModule();
    // The main camera is switched on each time the module starts, if the engine and the camera are
    // there.
    if (Engine* e = Engine::Instance())
        if (GameObject* cam = e->mainCamera.get()) cam->SetActive(true);
}

void ModuleCartographer::PauseModule() { TavrelWorkspaceModule::PauseModule(); }

// The tile layer holds one cell as its template; the layer is filled with
// copies of it over its whole area, centred on the layer's origin, each
// named by its column and row from there ("Tile_2_-1").
void ModuleCartographer::BuildTileLayer() {
    GameObject* layer = workspaceButtonsContent.get();
    // A single child means the layer still holds just its template. A layer already filled with
    // several tiles is left alone when this runs again.
    if (!layer || layer->transform()->childCount() != 1) return;
    GameObject* cell = layer->transform()->GetChild(0)->gameObject();
    auto* area = dynamic_cast<engine::ui::RectTransform*>(layer->transform());
    auto* cellRect = dynamic_cast<engine::ui::RectTransform*>(cell->transform());
    if (!area || !cellRect) return;
    const engine::Vector2 size = area->rect().size();
    // The cell's width serves as the step in both directions. The floor of 4 keeps a cell of zero
    // width from causing a division by zero and a tiny one from producing a flood of tiles.
    const float step = std::max(4.0f, cellRect->sizeDelta().x);
    // Counts per half, cut down to whole tiles. An area of 1000 by 600 with step 50 gives nx = 10
    // and ny = 6, so the loops make 21 by 13 tiles, 273 in all.
    const int nx = static_cast<int>(size.x / step / 2), ny = static_cast<int>(size.y / step / 2);
    // The template is off while it is copied; each tile is switched on by itself once it has its
    // name, place and module.
    cell->SetActive(false);
    for (int y = -ny; y <= ny; ++y)
        for (int x = -nx; x <= nx; ++x) {
            GameObject* tile = engine::Instantiate(cell, layer->transform());
            tile->SetName("Tile_" + std::to_string(x) + "_" + std::to_string(y));
            tile->transform()->SetLocalPosition({x * step, y * step, 0});
            if (auto* t = tile->GetComponent<Cartographer::GridTile>()) t->module = this;
            tile->SetActive(true);
        }
    // The template goes last, since every copy is made from it.
    cell->transform()->SetParent(nullptr, false);
    engine::Destroy(cell);
}

// Only the layer moves. The tiles keep their local positions and names, so a tile's name tells its
// place in the layer and not on the map.
void ModuleCartographer::MoveTileLayer(float dx, float dy) {
    if (GameObject* layer = workspaceButtonsContent.get()) {
        engine::Vector3 p = layer->transform()->localPosition();
        layer->transform()->SetLocalPosition({p.x + dx, p.y + dy, p.z});
    }
}

// Empties the editor for a new or loaded map. gridScale, creator and date are not touched here:
// ReadMapFile sets the scale, and ClickNewMap and the load window deal with the other two.
void ModuleCartographer::ResetModuleToDefault() {
    // Runs while the rooms still exist, because it takes the highlight off the selected element
    // and hides the inspector.
    SwitchActiveTool("None");
    AnchorsVisibleSetActive(false);
    if (Cartographer::Inspector* i = inspector.get()) i->HideInspector();
    // The references are dropped before the objects they point to are destroyed below.
    _activeRoomOnMap = nullptr;
    _activeRoomUiButton = nullptr;
    _selectedMapElement = nullptr;
    RemoveAllChildren(roomsUiContent.get());
    RemoveAllChildren(roomsMapContent.get());
    SetPanelsAlpha(0.5f);
    if (auto* f = locationNameInput.get()) f->SetTextWithoutNotify("");
    SetMapName("");
    GridSetActive(true);
}

// The name is kept without extension: "cave" is shown as "cave.tvmap". An empty name marks a map
// that has no file yet, which is what ClickSave goes by.
void ModuleCartographer::SetMapName(const std::string& name) {
    mapName = name;
    if (auto* t = mapNameText.get()) t->SetText(name.empty() ? std::string(kNewMapText) : name + Cartographer::kMapExtension);
}

// The save and load windows are components on the module's own object. Both getters look them up
// at each call and may give null.
Cartographer::SaveModule* ModuleCartographer::saveModule() const {
    return gameObject()->GetComponent<Cartographer::SaveModule>();
}

Cartographer::LoadModule* ModuleCartographer::loadModule() const {
    return gameObject()->GetComponent<Cartographer::LoadModule>();
}

// Used with 1 while a room is active and 0.5 when none is, to show that the brushes and room
// controls need a room.
void ModuleCartographer::SetPanelsAlpha(float a) {
    if (auto* g = brushesPanel.get()) g->SetAlpha(a);
    if (auto* g = roomController.get()) g->SetAlpha(a);
}

// ---- tools

void ModuleCartographer::SetToolMarks(bool selector, bool eraser, bool anchor) {
    SetChildActive(gameObject(), "[EDITOR]/Tools/Selector/active", selector);
    SetChildActive(gameObject(), "[EDITOR]/Tools/Eraser/active", eraser);
    SetChildActive(gameObject(), "[EDITOR]/Tools/Anchor/active", anchor);
}

// The tool is chosen by its text name; a name that matches no branch changes nothing. The tile
// layer is on just for Anchor and Brush, the tools that work on grid cells.
void ModuleCartographer::SwitchActiveTool(const std::string& toolName) {
    auto tiles = [this](bool on) {
        if (GameObject* g = workspaceButtonsContent.get()) g->SetActive(on);
    };
    auto clearBrush = [this] {
        if (Cartographer::Brush* b = brush.get()) b->ClearBrush();
    };
    if (toolName == "None") {
        currTool = ToolType::None;
        tiles(false);
        clearBrush();
        ClearSelectionElement();
        SetToolMarks(false, false, false);
    } else if (toolName == "Selector") {
        // The one branch that keeps the current selection, so choosing Selector again doesn't
        // close the inspector.
        currTool = ToolType::Selector;
        tiles(false);
        clearBrush();
        SetToolMarks(true, false, false);
    } else if (toolName == "Eraser") {
        currTool = ToolType::Eraser;
        tiles(false);
        clearBrush();
        ClearSelectionElement();
        SetToolMarks(false, true, false);
    } else if (toolName == "Anchor") {
        // Without an active room there is nothing to anchor. Returning before any change leaves
        // the former tool fully in force.
        if (!_activeRoomOnMap.get()) {
            Notifications::Show(kChooseRoomToast, Notifications::redColor);
            return;
        }
        currTool = ToolType::Anchor;
        tiles(true);
        clearBrush();
        ClearSelectionElement();
        SetToolMarks(false, false, true);
        // The markers are shown so that the user sees the point being moved. They stay visible
        // when another tool is chosen.
        AnchorsVisibleSetActive(true);
    } else if (toolName == "Brush") {
        // Unlike the other branches this one leaves the brush's chosen object in place, as that is
        // what will be drawn.
        currTool = ToolType::Brush;
        tiles(true);
        ClearSelectionElement();
        SetToolMarks(false, false, false);
    }
}

// The button's mark holds the on/off state; no separate flag exists. A missing mark counts as off,
// so the grid is then switched on.
void ModuleCartographer::SwitchGridEnabled() {
    GameObject* mark = ChildAt(gameObject(), "EXTRA_TOOLBAR/ButtonGrid/active");
    GridSetActive(!(mark && mark->activeSelf()));
}

void ModuleCartographer::GridSetActive(bool value) {
    SetChildActive(gameObject(), "EXTRA_TOOLBAR/ButtonGrid/active", value);
    if (GameObject* g = gridLines.get()) g->SetActive(value);
}

void ModuleCartographer::SwitchAnchorsVisible() { AnchorsVisibleSetActive(!IsScenesAnchorVisible()); }

// Reaches the rooms that exist now. Rooms added later by the user get their marker from
// ClickAddNewRoom.
void ModuleCartographer::AnchorsVisibleSetActive(bool value) {
    SetChildActive(gameObject(), "EXTRA_TOOLBAR/ButtonAnchors/active", value);
    if (GameObject* map = roomsMapContent.get())
        for (int i = 0; i < map->transform()->childCount(); ++i)
            SetChildActive(map->transform()->GetChild(i)->gameObject(), kAnchorMarker, value);
}

bool ModuleCartographer::IsScenesAnchorVisible() const {
    // The cast is there because ChildAt takes a non-const object; the mark is only read.
    GameObject* mark = ChildAt(const_cast<GameObject*>(gameObject()), "EXTRA_TOOLBAR/ButtonAnchors/active");
    return mark && mark->activeSelf();
}

void ModuleCartographer::OpenFilesDirectory() {
    const std::string folder = ModuleFolderPath(specialSaveFolder);
    if (folder.empty()) return;
    // With the error code the call doesn't throw, and a folder that already exists is no error. If
    // the folder can't be made, the attempt to open it below is what gets logged.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    auto r = engine::Opener::OpenFolder(folder);
    if (!r.ok()) engine::Log::Warning("[CARTOGRAPHER] cannot open \"" + folder + "\": " + r.error);
}

// ---- rooms

GameObject* ModuleCartographer::RoomNode(const std::string& name) const {
    GameObject* map = roomsMapContent.get();
    if (!map) return nullptr;
    for (int i = 0; i < map->transform()->childCount(); ++i)
        if (GameObject* g = map->transform()->GetChild(i)->gameObject(); g->name() == name) return g;
    return nullptr;
}

GameObject* ModuleCartographer::RoomRow(const std::string& name) const {
    GameObject* rows = roomsUiContent.get();
    if (!rows) return nullptr;
    for (int i = 0; i < rows->transform()->childCount(); ++i)
        if (GameObject* g = rows->transform()->GetChild(i)->gameObject(); g->name() == name) return g;
    return nullptr;
}

// The last child is left out, as in BuildMapFile, so a category that happens to equal its name
// finds no group.
GameObject* ModuleCartographer::RoomGroup(GameObject* roomNode, const std::string& category) {
    if (!roomNode) return nullptr;
    engine::Transform* t = roomNode->transform();
    for (int i = 0; i + 1 < t->childCount(); ++i)
        if (GameObject* g = t->GetChild(i)->gameObject(); g->name() == category) return g;
    return nullptr;
}

GameObject* ModuleCartographer::ElementTemplate(const std::string& name) const {
    GameObject* bd = elementsBD.get();
    if (!bd) return nullptr;
    for (int i = 0; i < bd->transform()->childCount(); ++i)
        if (GameObject* g = bd->transform()->GetChild(i)->gameObject(); g->name() == name) return g;
    return nullptr;
}

// Asks the list and not the canvas; this is valid because each room has a row of the same name.
bool ModuleCartographer::CheckExistRoomName(const std::string& name) const { return RoomRow(name) != nullptr; }

void ModuleCartographer::ClickAddNewRoom() {
    GameObject* map = roomsMapContent.get();
    // Counting starts at the number of rooms and goes up past names in use. With room_0 and room_2
    // present it starts at 2, finds that taken and settles on room_3.
    int n = map ? map->transform()->childCount() : 0;
    while (CheckExistRoomName("room_" + std::to_string(n))) ++n;
    GameObject* node = AddNewRoom("room_" + std::to_string(n));
    if (!node) return;
    // The first room becomes active by itself. When a room is active already it stays so, along
    // with the tool in use.
    if (!_activeRoomOnMap.get())
        if (GameObject* row = RoomRow(node->name())) SelectRoom(row);
    // Brings the new room in line with the anchors button, whose state was applied only to the
    // rooms that existed at the time.
    if (IsScenesAnchorVisible()) SetChildActive(node, kAnchorMarker, true);
}

// The listeners hold the row and not its name: a rename changes the name, and each handler reads
// the current one when it is clicked. A row template that lacks one of the controls is simply left
// without that action.
void ModuleCartographer::WireRoomRow(GameObject* row) {
    engine::Ref<ModuleCartographer> self(this);
    engine::Ref<GameObject> target(row);
    if (auto* b = row->GetComponent<engine::ui::Button>())
        b->onClick.AddListener([self, target] {
            if (ModuleCartographer* m = self.get()) m->SelectRoom(target.get());
        });
    if (GameObject* t = ChildAt(row, "ToggleActive"))
        if (auto* toggle = t->GetComponent<engine::ui::Toggle>())
            toggle->onValueChanged.AddListener([self, target](const engine::Value&) {
                if (ModuleCartographer* m = self.get()) m->ToggleShowRoom(target.get());
            });
    if (GameObject* g = ChildAt(row, "Rename"))
        if (auto* b = g->GetComponent<engine::ui::Button>())
            b->onClick.AddListener([self, target] {
                if (ModuleCartographer* m = self.get()) m->ClickRenameRoom(target.get());
            });
    if (GameObject* g = ChildAt(row, "Remove"))
        if (auto* b = g->GetComponent<engine::ui::Button>())
            b->onClick.AddListener([self, target] {
                if (ModuleCartographer* m = self.get()) m->ClickRemoveRoom(target.get());
            });
}

// Makes the node and the row under one name. It doesn't check whether the name is free;
// ClickAddNewRoom finds a free one before calling.
GameObject* ModuleCartographer::AddNewRoom(const std::string& roomName) {
    GameObject* map = roomsMapContent.get();
    GameObject* rows = roomsUiContent.get();
    GameObject* nodeFab = mapRoomFab.get();
    GameObject* rowFab = uiRoomFab.get();
    // All four objects are checked before anything is made, so a node never comes without its row.
    if (!map || !rows || !nodeFab || !rowFab) return nullptr;
    GameObject* node = engine::Instantiate(nodeFab, map->transform());
    node->SetName(roomName);
    node->SetActive(true);
    GameObject* row = engine::Instantiate(rowFab, rows->transform());
    row->SetName(roomName);
    SetChildText(row, "_name", roomName);
    // A new row starts unmarked; SelectRoom sets the mark.
    SetChildActive(row, "active", false);
    WireRoomRow(row);
    row->SetActive(true);
    return node;
}

// Makes the row's room the active one. It always ends in the Selector tool, so a brush or anchor
// action begun for the former room doesn't carry over to this one.
void ModuleCartographer::SelectRoom(GameObject* row) {
    if (!row) return;
    // The old mark goes off before the new one goes on; in this order, selecting the same row
    // again leaves it marked.
    if (GameObject* before = _activeRoomUiButton.get()) SetChildActive(before, "active", false);
    _activeRoomUiButton = row;
    SetChildActive(row, "active", true);
    _activeRoomOnMap = RoomNode(row->name());
    // Working in a hidden room would show nothing, so a toggle that is off is turned on.
    if (GameObject* t = ChildAt(row, "ToggleActive"))
        if (auto* toggle = t->GetComponent<engine::ui::Toggle>(); toggle && !toggle->isOn()) toggle->SetIsOn(true);
    SwitchActiveTool("Selector");
    SetPanelsAlpha(1);
}

// Hides or shows the room's node only. The row stays in the list, and a hidden room is still
// written when the map is saved.
void ModuleCartographer::ToggleShowRoom(GameObject* row) {
    if (!row) return;
    GameObject* node = RoomNode(row->name());
    GameObject* t = ChildAt(row, "ToggleActive");
    auto* toggle = t ? t->GetComponent<engine::ui::Toggle>() : nullptr;
    if (node && toggle) node->SetActive(toggle->isOn());
}

void ModuleCartographer::ClickRenameRoom(GameObject* row) {
    GameObject* window = setRoomNameWindow.get();
    if (!row || !window) return;
    // ConfirmRenameRoom runs on a later click and finds the row through this field.
    _roomUiButtonForRename = row;
    if (auto* f = FieldAt(window, kRenameInput)) f->SetTextWithoutNotify("");
    SetChildActive(window, kRenameError, false);
    window->SetActive(true);
    // Typing a name must not set off shortcuts; CloseRenameWindow turns them on again.
    SetActiveHotkeys(false);
}

void ModuleCartographer::ConfirmRenameRoom() {
    GameObject* window = setRoomNameWindow.get();
    GameObject* row = _roomUiButtonForRename.get();
    auto* field = FieldAt(window, kRenameInput);
    if (!window || !field) return;
    const std::string name = field->text();
    // An empty name is ignored and the window stays open without an error.
    if (name.empty()) return;
    // The room's own name counts as taken: confirming "room_1" for room_1 shows the error. So does
    // a row that has been removed in the meantime.
    if (!row || CheckExistRoomName(name)) {
        SetChildActive(window, kRenameError, true);
        return;
    }
    // The node has to be renamed before the row, because it is found through the row's old name.
    if (GameObject* node = RoomNode(row->name())) node->SetName(name);
    SetChildText(row, "_name", name);
    row->SetName(name);
    CloseRenameWindow();
}

// Ends a rename whether it was confirmed or dropped, and forgets the row so that a later
// confirmation can't act on it.
void ModuleCartographer::CloseRenameWindow() {
    if (GameObject* window = setRoomNameWindow.get()) {
        window->SetActive(false);
        SetChildActive(window, kRenameError, false);
    }
    _roomUiButtonForRename = nullptr;
    SetActiveHotkeys(true);
}

void ModuleCartographer::ClickRemoveRoom(GameObject* row) {
    if (!row) return;
    engine::Ref<ModuleCartographer> self(this);
    // The name is copied now, and the room is looked up again by it once the user confirms.
    const std::string name = row->name();
    ConfirmPanel::Show("Are you sure you want to delete the [" + name + "] room?", [self, name] {
        if (ModuleCartographer* m = self.get()) m->ConfirmRemoveRoom(name);
    });
}

void ModuleCartographer::ConfirmRemoveRoom(const std::string& roomName) {
    GameObject* node = RoomNode(roomName);
    GameObject* row = RoomRow(roomName);
    // Removing the active room leaves none active: the tool goes to None, which also clears the
    // selection, and the panels are dimmed.
    if (node && node == _activeRoomOnMap.get()) {
        SwitchActiveTool("None");
        _activeRoomOnMap = nullptr;
        _activeRoomUiButton = nullptr;
        SetPanelsAlpha(0.5f);
    }
    // For a room that isn't active the selected element may still lie inside it. Its highlight and
    // the inspector must let go before the element is destroyed with the room.
    if (Cartographer::MapElement* e = _selectedMapElement.get(); e && node && e->transform()->IsChildOf(node->transform()))
        ClearSelectionElement();
    Remove(row);
    Remove(node);
}

// Moves by one grid step: with gridScale 10, "left" adds (-10, 0, 0). An unknown direction moves
// nothing.
void ModuleCartographer::MoveRoomOnWorkspace(const std::string& direction) {
    GameObject* active = _activeRoomOnMap.get();
    if (!active) return;
    const float s = static_cast<float>(gridScale);
    engine::Vector3 d;
    if (direction == "up") d = {0, s, 0};
    else if (direction == "down") d = {0, -s, 0};
    else if (direction == "left") d = {-s, 0, 0};
    else if (direction == "right") d = {s, 0, 0};
    else return;
    auto move = [&d](GameObject* g) { g->transform()->SetLocalPosition(g->transform()->localPosition() + d); };
    // With the left Shift held, every room moves by the same step, so the rooms keep their places
    // relative to each other.
    if (Input::GetKey(KeyCode::LeftShift)) {
        if (GameObject* map = roomsMapContent.get())
            for (int i = 0; i < map->transform()->childCount(); ++i) move(map->transform()->GetChild(i)->gameObject());
    } else {
        move(active);
    }
}

// Moves the room's origin to the point while its elements stay where they are seen. Example: room
// at x = 0, element at 30, new point 10. Moving the room carries the element to 40, back is -10,
// and the element returns to 30. The room's last child isn't put back and travels with the origin.
void ModuleCartographer::SetNewAnchorPointForScene(engine::Vector3 point) {
    GameObject* room = _activeRoomOnMap.get();
    if (!room) return;
    engine::Transform* t = room->transform();
    // Has to be read before SetPosition, or the offset would come out as zero.
    const engine::Vector3 old = t->position();
    t->SetPosition(point);
    const engine::Vector3 back = old - point;
    for (int g = 0; g + 1 < t->childCount(); ++g) {
        engine::Transform* group = t->GetChild(g);
        for (int i = 0; i < group->childCount(); ++i) {
            engine::Transform* e = group->GetChild(i);
            e->SetPosition(e->position() + back);
        }
    }
}

// ---- selection

void ModuleCartographer::SelectElement(Cartographer::MapElement* element) {
    if (!element) return;
    // The old highlight goes first, so selecting the same element again ends with it highlighted.
    if (Cartographer::MapElement* before = _selectedMapElement.get()) before->RemoveHighlight();
    _selectedMapElement = element;
    element->HighlightIsSelected();
    if (Cartographer::Inspector* i = inspector.get()) i->ShowInspector(element);
}

// Does nothing without a selection, which lets SwitchActiveTool call it freely on each change of
// tool.
void ModuleCartographer::ClearSelectionElement() {
    Cartographer::MapElement* e = _selectedMapElement.get();
    if (!e) return;
    e->RemoveHighlight();
    _selectedMapElement = nullptr;
    if (Cartographer::Inspector* i = inspector.get()) i->HideInspector();
}

// ---- new, save

void ModuleCartographer::ClickNewMap() {
    engine::Ref<ModuleCartographer> self(this);
    ConfirmPanel::Show("Do you want to create a new map?", [self] {
        ModuleCartographer* m = self.get();
        if (!m) return;
        m->ResetModuleToDefault();
        // A new map has no creator or date of its own yet.
        if (Cartographer::SaveModule* s = m->saveModule()) s->ForgetCreatorAndDate();
    });
}

// A map without a name goes to the save window to get one; a named map is written to its own file
// after a confirmation.
void ModuleCartographer::ClickSave() {
    Cartographer::SaveModule* save = saveModule();
    if (!save) return;
    if (mapName.empty()) {
        save->ShowSaveWindow();
        return;
    }
    engine::Ref<Cartographer::SaveModule> saver(save);
    // Copied at the click, so the file written is the one the question was asked about.
    const std::string name = mapName;
    ConfirmPanel::Show("Do you really want to save the map?", [saver, name] {
        if (Cartographer::SaveModule* s = saver.get()) s->StartSaveInFile(name);
    });
}

// ---- shortcuts

void ModuleCartographer::Update() {
    Engine* e = Engine::Instance();
    // Two switches must both allow shortcuts: the module's own, turned off by the rename and
    // export windows, and the engine's. Without an engine the module's alone decides.
    if (!hotkeysWork || (e && !e->HotkeysWork())) return;
    const bool lctrl = Input::GetKey(KeyCode::LeftControl), rctrl = Input::GetKey(KeyCode::RightControl);
    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Escape goes back one step: it drops the selection under Selector and returns to Selector
        // from Eraser or Brush. Under Anchor it does nothing.
        if (currTool == ToolType::Selector && _selectedMapElement.get()) ClearSelectionElement();
        else if (currTool == ToolType::Eraser || currTool == ToolType::Brush) SwitchActiveTool("Selector");
    }
    if (lctrl && Input::GetKeyDown(KeyCode::N)) ClickNewMap();
    if ((lctrl || rctrl) && Input::GetKeyDown(KeyCode::S)) ClickSave();
    if ((lctrl || rctrl) && Input::GetKeyDown(KeyCode::L))
        if (Cartographer::LoadModule* l = loadModule()) l->ShowLoadWindow();
    if (lctrl && Input::GetKeyDown(KeyCode::E)) ShowExportMapToImageWindow();
    // The arrow keys shift the tile layer one grid step per press, and only while a tool that uses
    // the tiles is active.
    if (currTool == ToolType::Anchor || currTool == ToolType::Brush) {
        const float s = static_cast<float>(gridScale);
        if (Input::GetKeyDown(KeyCode::UpArrow)) MoveTileLayer(0, s);
        if (Input::GetKeyDown(KeyCode::DownArrow)) MoveTileLayer(0, -s);
        if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveTileLayer(-s, 0);
        if (Input::GetKeyDown(KeyCode::RightArrow)) MoveTileLayer(s, 0);
    }
}

// ---- image export

GameObject* ModuleCartographer::ExportMapArea() const {
    GameObject* w = exportMapWindow.get();
    return w ? ChildAt(w, "__MAP") : nullptr;
}

// An empty project folder stays empty and doesn't become "/" plus the subfolder, so
// MakeImageFromMapPROCESS can recognise it and refuse.
std::string ModuleCartographer::ExportFolder() const {
    const std::string folder = ModuleFolderPath(specialSaveFolder);
    return folder.empty() ? folder : folder + "/" + kExportFolder;
}

void ModuleCartographer::ShowEditingParts(bool show) {
    SetChildActive(gameObject(), "EXTRA_TOOLBAR", show);
    SetChildActive(gameObject(), "MAIN_TOOLBAR", show);
    SetChildActive(gameObject(), "[EDITOR]", show);
}

// Colours one group in every copied room. Only the copies in the export window are touched, so the
// map keeps its own colours.
void ModuleCartographer::ColourExportGroup(int group, engine::Color c) {
    GameObject* copies = exportMapRoomsContent.get();
    if (!copies) return;
    for (int r = 0; r < copies->transform()->childCount(); ++r) {
        engine::Transform* room = copies->transform()->GetChild(r);
        // A room with three children has groups 0 and 1; a higher index passes the room over, and
        // its last child is never coloured.
        if (group >= room->childCount() - 1) continue;
        engine::Transform* g = room->GetChild(group);
        for (int i = 0; i < g->childCount(); ++i) {
            engine::Transform* e = g->GetChild(i);
            if (e->childCount() == 0) continue;
            GameObject* picture = e->GetChild(0)->gameObject();
            // Texts are coloured through their Text component, the other groups through whichever
            // Graphic the picture carries.
            if (group == kTextsGroup) {
                if (auto* t = picture->GetComponent<engine::ui::Text>()) t->SetColor(c);
            } else {
                SetGraphicColor(picture, c);
            }
        }
    }
}

void ModuleCartographer::ShowExportMapToImageWindow() {
    GameObject* window = exportMapWindow.get();
    if (!window) return;
    // Comes before the copying, so that no selection highlight ends up in the picture.
    SwitchActiveTool("None");
    RemoveAllChildren(exportMapRoomsContent.get());
    for (const ExportColorKey& k : kExportColors) {
        const std::string stored = engine::PlayerPrefs::GetString(k.pref, k.fallback);
        // A stored text that can't be parsed is replaced by the table's fallback, so each field
        // gets a usable colour.
        std::optional<engine::Color> c = engine::text::TryParseHtmlColor(stored);
        if (!c) c = engine::text::ParseHtmlColor(k.fallback);
        this->*k.field = *c;
    }
    SetGraphicColor(ExportMapArea(), backgroundColor);
    if (GameObject* map = roomsMapContent.get(); map && exportMapRoomsContent.get())
        for (int i = 0; i < map->transform()->childCount(); ++i) {
            GameObject* copy = engine::Instantiate(map->transform()->GetChild(i)->gameObject(),
                                                   exportMapRoomsContent->transform());
            // The anchor marker is an editing aid, not part of the picture.
            SetChildActive(copy, kAnchorMarker, false);
            // The copies are there to be drawn, not edited, so their MapElement is switched off.
            for (auto* e : copy->GetComponentsInChildren<Cartographer::MapElement>(true)) e->SetEnabled(false);
        }
    // Must follow the copying, since the colouring walks the copies.
    ColourExportGroup(kFloorGroup, floorColor);
    ColourExportGroup(kWallsGroup, wallsColor);
    ColourExportGroup(kDoorsGroup, doorsColor);
    ColourExportGroup(kTextsGroup, textsColor);
    GameObject* settings = exportSettingsPanel.get();
    if (auto* f = FieldAt(settings, kFileNameInput)) f->SetTextWithoutNotify(mapName);
    for (const ExportColorKey& k : kExportColors)
        if (settings) SetGraphicColor(ChildAt(settings, k.preview), this->*k.field);
    // The editing tools and shortcuts are off while this window is open;
    // HideExportMapToImageWindow restores both.
    ShowEditingParts(false);
    window->SetActive(true);
    SetActiveHotkeys(false);
}

// The copies stay in the closed window until the next opening clears them. Colours changed without
// an export are not stored, so that opening reads the former ones again.
void ModuleCartographer::HideExportMapToImageWindow() {
    ShowEditingParts(true);
    if (GameObject* w = exportMapWindow.get()) w->SetActive(false);
    if (auto* p = exportColorPicker.get()) p->gameObject()->SetActive(false);
    SetActiveHotkeys(true);
}

void ModuleCartographer::ExportMapSelectColorToChange(const std::string& type) {
    // Remembered for ExportMapChangeSelectedColor, because the picker reports a colour without
    // saying what it is for.
    _exportMapColorType = type;
    auto* picker = exportColorPicker.get();
    if (!picker) return;
    // Set without notification, so that showing the present colour isn't taken for a change by the
    // user.
    if (const ExportColorKey* k = ExportColorOf(type)) picker->SetColorWithoutNotify(this->*k->field);
    picker->gameObject()->SetActive(true);
}

void ModuleCartographer::ExportMapChangeSelectedColor(engine::Color c) {
    const ExportColorKey* k = ExportColorOf(_exportMapColorType);
    if (!k) return;
    this->*k->field = c;
    // The member pointer tells which part is meant: the background is the map area itself, the
    // others are groups in the copied rooms.
    if (k->field == &ModuleCartographer::backgroundColor) SetGraphicColor(ExportMapArea(), c);
    else if (k->field == &ModuleCartographer::floorColor) ColourExportGroup(kFloorGroup, c);
    else if (k->field == &ModuleCartographer::wallsColor) ColourExportGroup(kWallsGroup, c);
    else if (k->field == &ModuleCartographer::doorsColor) ColourExportGroup(kDoorsGroup, c);
    else ColourExportGroup(kTextsGroup, c);
    if (GameObject* settings = exportSettingsPanel.get()) SetGraphicColor(ChildAt(settings, k->preview), c);
}

void ModuleCartographer::MakeImageFromMap() {
    auto* f = FieldAt(exportSettingsPanel.get(), kFileNameInput);
    // exporting_ keeps a second click from starting another export while the first waits for its
    // frame to end.
    if (!f || f->text().empty() || exporting_) return;
    StartCoroutine(MakeImageFromMapPROCESS());
}

engine::Routine ModuleCartographer::MakeImageFromMapPROCESS() {
    exporting_ = true;
    co_await engine::WaitForEndOfFrame{};
    // Cleared right after the wait. The rest runs without another pause, so no second export can
    // slip in, and none of the early exits below can leave the flag set.
    exporting_ = false;
    // Read again because the field may have changed during the wait; the check made at the click
    // doesn't cover this text.
    auto* f = FieldAt(exportSettingsPanel.get(), kFileNameInput);
    const std::string name = f ? f->text() : std::string();
    const std::string folder = ExportFolder();
    GameObject* area = ExportMapArea();
    auto fail = [](const std::string& why) {
        engine::Log::Error("[CARTOGRAPHER] The image was not exported: " + why);
        Notifications::Show(kExportFailedToast, Notifications::redColor);
    };
    // The name becomes part of a path, so it must be one plain file name.
    if (!IsPlainFileName(name) || folder.empty()) {
        fail("\"" + name + "\" is not one plain file name of an open project");
        co_return;
    }
    auto* rect = area ? dynamic_cast<engine::ui::RectTransform*>(area->transform()) : nullptr;
    if (!rect) {
        fail("the window has no map area");
        co_return;
    }
    std::string error;
    // Draws the map area and what is under it, not the whole screen, so the settings panel beside
    // it isn't needed out of the way.
    engine::Image picture = engine::ui::RenderSubtreeToImage(*rect, engine::ui::ScreenRectOf(*rect), &error);
    const std::string path = folder + "/" + name + ".png";
    // Nothing is written when the rendering gave no pixels. Both steps report through the same
    // error text, which fail then logs.
    if (picture.pixels.empty() || !engine::ScreenCapture::WriteRGB(picture, path, &error)) {
        fail(error);
        co_return;
    }
    engine::Log::Info("[CARTOGRAPHER] The image was successfully exported!");
    // The button may be pressed long after this routine has ended, so it holds its own copy of the
    // folder.
    Notifications::Show(kExportedToast, Notifications::greenColor, "Open Folder", [folder] {
        auto r = engine::Opener::OpenFolder(folder);
        if (!r.ok()) engine::Log::Warning("[CARTOGRAPHER] cannot open \"" + folder + "\": " + r.error);
    });
    // Reached only on success: after a failure the window stays open with its name and colours for
    // another try, and the colours aren't stored.
    HideExportMapToImageWindow();
    for (const ExportColorKey& k : kExportColors) engine::PlayerPrefs::SetString(k.pref, CartographerColorText(this->*k.field));
    engine::PlayerPrefs::Save();
}

}  // namespace Tavrel
