#pragma once
// The Cartographer: the module in which the maps of the game's map window
// are drawn. A map is a list of rooms; each room is a node on the canvas
// whose children are the element groups (0 floor, 1 walls, 2 doors, 3 extra
// markers, 4 texts) and, last, the anchor marker on the room's origin. The
// module holds the tools, the room list, the selection and the shortcuts;
// the brush, the grid tiles, the elements, the inspector, the map file and
// the image export reach each other through it.

#include <cstdint>
#include <string>

#include "editor/modules/workspace_module.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Tavrel {

namespace Cartographer {
class Brush;
class Inspector;
class MapElement;
class MapSaveModule;
class MapLoadModule;
using SaveModule = MapSaveModule;
using LoadModule = MapLoadModule;
}  // namespace Cartographer

class ModuleCartographer : public TavrelWorkspaceModule {
    YUVO_COMPONENT(ModuleCartographer, TavrelWorkspaceModule)
public:
    enum class ToolType : std::int32_t { None = 0, Selector = 1, Eraser = 2, Anchor = 3, Brush = 4 };

    static constexpr const char* kAnchorMarker = "_scene_anchor_marker_";
    static constexpr const char* kNewMapText = "- New Map -";
    static constexpr const char* kChooseRoomToast = "First you need to choose a room!";
    static constexpr const char* kExportFolder = "Exported Images";
    static constexpr const char* kExportedToast = "The image was successfully exported!";
    static constexpr const char* kExportFailedToast = "The image could not be exported";
    static constexpr int kDefaultGridScale = 10;
    // Element groups of a room node, by index.
    static constexpr int kFloorGroup = 0, kWallsGroup = 1, kDoorsGroup = 2, kExtraGroup = 3, kTextsGroup = 4;

    std::string mapName;
    int gridScale = kDefaultGridScale;
    ToolType currTool = ToolType::Selector;
    engine::Ref<engine::GameObject> roomsUiContent;
    engine::Ref<engine::GameObject> roomsMapContent;
    engine::Ref<engine::GameObject> uiRoomFab;
    engine::Ref<engine::GameObject> mapRoomFab;
    engine::Ref<engine::ui::InputField> locationNameInput;
    engine::Ref<Cartographer::Brush> brush;
    engine::Ref<engine::GameObject> gridLines;
    engine::Ref<engine::GameObject> workspaceButtonsContent;
    engine::Ref<engine::GameObject> exportMapWindow;
    engine::Ref<engine::GameObject> exportMapRoomsContent;
    engine::Ref<engine::GameObject> exportSettingsPanel;
    engine::Ref<engine::ui::ColorPicker> exportColorPicker;
    engine::Ref<engine::GameObject> elementsBD;
    engine::Ref<engine::ui::CanvasGroup> brushesPanel;
    engine::Ref<engine::ui::CanvasGroup> roomController;
    engine::Ref<Cartographer::Inspector> inspector;
    engine::Ref<engine::ui::Text> mapNameText;
    engine::Ref<engine::GameObject> setRoomNameWindow;
    engine::Ref<engine::GameObject> _activeRoomUiButton;
    engine::Ref<engine::GameObject> _activeRoomOnMap;
    engine::Ref<Cartographer::MapElement> _selectedMapElement;
    engine::Ref<engine::GameObject> _roomUiButtonForRename;
    engine::Color backgroundColor{1, 1, 1, 1};
    engine::Color floorColor{1, 1, 1, 1};
    engine::Color wallsColor{0, 0, 0, 1};
    engine::Color doorsColor{0.627f, 1, 0.663f, 1};
    engine::Color textsColor{0, 0, 0, 1};
    std::string _exportMapColorType;

    void LoadModule() override;
    void UnloadModule() override;
    void StartModule() override;
    void PauseModule() override;
    void ResetModuleToDefault() override;

    void SwitchActiveTool(const std::string& toolName);
    void SwitchGridEnabled();
    void GridSetActive(bool value);
    void SwitchAnchorsVisible();
    void AnchorsVisibleSetActive(bool value);
    bool IsScenesAnchorVisible() const;
    void OpenFilesDirectory();

    void ClickAddNewRoom();
    engine::GameObject* AddNewRoom(const std::string& roomName);
    void SelectRoom(engine::GameObject* row);
    void ToggleShowRoom(engine::GameObject* row);
    void ClickRenameRoom(engine::GameObject* row);
    void ConfirmRenameRoom();
    // The rename window closed without a new name: hotkeys back on.
    void CloseRenameWindow();
    bool CheckExistRoomName(const std::string& name) const;
    void ClickRemoveRoom(engine::GameObject* row);
    void ConfirmRemoveRoom(const std::string& roomName);
    void MoveRoomOnWorkspace(const std::string& direction);
    void SetNewAnchorPointForScene(engine::Vector3 point);

    void SelectElement(Cartographer::MapElement* element);
    void ClearSelectionElement();

    void ClickNewMap();
    void ClickSave();

    // The image export.
    void ShowExportMapToImageWindow();
    void HideExportMapToImageWindow();
    void ExportMapSelectColorToChange(const std::string& type);
    void ExportMapChangeSelectedColor(engine::Color c);
    void MakeImageFromMap();

    void Update() override;

    // The room node and row of that name; none when missing.
    engine::GameObject* RoomNode(const std::string& name) const;
    engine::GameObject* RoomRow(const std::string& name) const;
    // The group of a room node named like a template's category; none when missing.
    static engine::GameObject* RoomGroup(engine::GameObject* roomNode, const std::string& category);
    // The element template of that exact name among elementsBD's children.
    engine::GameObject* ElementTemplate(const std::string& name) const;
    // The map area of the export window ("__MAP").
    engine::GameObject* ExportMapArea() const;
    // The shown map's file name label.
    void SetMapName(const std::string& name);
    Cartographer::SaveModule* saveModule() const;
    Cartographer::LoadModule* loadModule() const;

    // Where exported images go; "" without an open project.
    std::string ExportFolder() const;

private:
    engine::Routine MakeImageFromMapPROCESS();
    void SetPanelsAlpha(float a);
    void SetToolMarks(bool selector, bool eraser, bool anchor);
    void ShowEditingParts(bool show);
    void ColourExportGroup(int group, engine::Color c);
    void BuildTileLayer();
    void MoveTileLayer(float dx, float dy);
    void WireRoomRow(engine::GameObject* row);
    bool exporting_ = false;
};

// The colour text the preferences store: "#RRGGBB", alpha dropped.
std::string CartographerColorText(engine::Color c);

}  // namespace Tavrel
