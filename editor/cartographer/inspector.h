/*
 * Edits the selected map element through one panel and a set of section objects, one for each kind
 * of data. The panel decides which sections are shown and calls their UpdateComponent; each
 * concrete section then keeps in go what it edits, and its handlers write there. The selection is
 * not copied into these classes: sections ask the inspector, which asks the module. A new section
 * derives from EditorInspectorComponent and overrides UpdateComponent.
 */
#pragma once
// The inspector of the selected map element: a header, then a column of
// sections (transform first, then door, extra marker and text label). A
// section other than the transform shows only for an element that carries
// the game component its targetComponent names.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "foundation/ui/context_menu/context_menu.h"
#include "game/map/game_map_elements.h"

namespace Tavrel {
class ModuleCartographer;
}

namespace Tavrel::Cartographer {

class MapElement;

class Inspector : public engine::Behaviour {
    YUVO_COMPONENT(Inspector, engine::Behaviour)
public:
    static constexpr const char* kHeaderPath = "Header/_objectName";
    static constexpr const char* kNoElementText = "-----";

    // Follows ShowInspector and HideInspector. It starts false, so section keys do nothing until
    // an element has first been shown.
    bool enabled = false;
    // Its children are the sections, and their order counts: child 0 is treated as the transform
    // section and is not tested against targetComponent.
    engine::Ref<engine::GameObject> componentsContent;
    engine::Ref<ModuleCartographer> module;
    // May be left unset; Menu() then falls back to the editor's own menu.
    engine::Ref<VRAX::UI::ContextMenu> contextMenu;

    void ShowInspector(MapElement* element);
    void HideInspector();
    void ClickRemoveObject();
    MapElement* Selected() const;
    VRAX::UI::ContextMenu* Menu() const;

private:
    void SetUsable(bool on);
};

class EditorInspectorComponent : public engine::Behaviour,
                                 public engine::ui::IPointerEnterHandler,
                                 public engine::ui::IPointerExitHandler {
    YUVO_COMPONENT(EditorInspectorComponent, engine::Behaviour)
public:
    engine::Ref<Inspector> inspector;
    // Left empty, the section is not shown, unless it is the first child of the column.
    std::string targetComponent;  // type name of the game component the section edits

    // Pure to keep the class abstract, yet it still needs its body in the .cpp file, because
    // destructors of derived classes call it.
    ~EditorInspectorComponent() override = 0;
    // Called by ShowInspector on each change of element; an override should reset go even when the
    // element does not fit.
    virtual void UpdateComponent() {}
    virtual void CloseComponent() {}
    virtual void ShowContextMenu();

    void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
    void OnPointerExit(engine::ui::PointerEventData& eventData) override;

protected:
    ModuleCartographer* Module() const;
    MapElement* Selected() const;
    // The section's keys work: the inspector is showing and the module's hotkeys are on.
    bool KeysLive() const;
};

class InspectorTransform : public EditorInspectorComponent {
    YUVO_COMPONENT(InspectorTransform, EditorInspectorComponent)
public:
    engine::Ref<engine::ui::Dropdown> dropdownRoom;
    // The element's transform as of the last UpdateComponent. Moving and rotating use it, but also
    // require that something is still selected.
    engine::Ref<engine::Transform> go;

    void UpdateComponent() override;
    void ShowContextMenu() override { EditorInspectorComponent::ShowContextMenu(); }
    void MoveElement(const std::string& direction);
    void IncreaseScale();
    void DecreaseScale();
    void RotateElement(const std::string& direction);
    void ChangeRoom();
    void Update() override;
};

class InspectorDoor : public EditorInspectorComponent {
    YUVO_COMPONENT(InspectorDoor, EditorInspectorComponent)
public:
    engine::Ref<engine::ui::InputField> inputIdent;
    // Null while the selected element is not a door.
    engine::Ref<ProjectHalcyra::GameMapElementDoor> go;

    void UpdateComponent() override;
    void ShowContextMenu() override { EditorInspectorComponent::ShowContextMenu(); }
    void ChangeText(const std::string& text);
};

class InspectorExtraObject : public EditorInspectorComponent {
    YUVO_COMPONENT(InspectorExtraObject, EditorInspectorComponent)
public:
    engine::Ref<engine::ui::InputField> inputIdent;
    // Null while the selected element is not an extra marker.
    engine::Ref<ProjectHalcyra::GameMapElementExtraObject> go;

    void UpdateComponent() override;
    void ShowContextMenu() override { EditorInspectorComponent::ShowContextMenu(); }
    void ChangeText(const std::string& text);
};

class InspectorTextArea : public EditorInspectorComponent {
    YUVO_COMPONENT(InspectorTextArea, EditorInspectorComponent)
public:
    // Both limits can be reached by the size steps; they bound the steps and do not correct a size
    // that was loaded.
    static constexpr int kMinSize = 10, kMaxSize = 18;

    engine::Ref<engine::ui::InputField> inputText;
    engine::Ref<ProjectHalcyra::GameMapElementTextArea> go;

    void UpdateComponent() override;
    void ShowContextMenu() override { EditorInspectorComponent::ShowContextMenu(); }
    void ChangeText(const std::string& text);
    void ChangeSizePlus();
    void ChangeSizeMinus();
    void Update() override;

private:
    void ShowSize();
};

}  // namespace Tavrel::Cartographer
