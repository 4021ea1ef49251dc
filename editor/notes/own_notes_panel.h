#pragma once
// The user's own notes of the open project: coloured note buttons in the
// user's order and the edit view of one note, stored as "own_notes.data" in
// the project folder.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"

namespace Tavrel {

class OwnNoteFab : public engine::Behaviour {
    YUVO_COMPONENT(OwnNoteFab, engine::Behaviour)
public:
    std::string noteName;
    std::string noteText;
    int colorIndex = 0;

    // The object's name and its "Name" label follow the name; its image takes the colour.
    void UpdateNote(const std::string& name, const std::string& text, int indexColor, engine::Color fabColor);
};

class OwnNotesPanel : public engine::Behaviour {
    YUVO_COMPONENT(OwnNotesPanel, engine::Behaviour)
public:
    static constexpr const char* kFileName = "own_notes.data";

    engine::Ref<engine::GameObject> mainSection;
    engine::Ref<engine::GameObject> fabsContent;
    engine::Ref<engine::GameObject> noteFab;
    engine::Ref<engine::GameObject> editSection;
    engine::Ref<engine::ui::InputField> inputName;
    engine::Ref<engine::ui::Dropdown> dropdownColor;
    engine::Ref<engine::ui::InputField> inputText;
    std::vector<engine::Color> noteColors;
    engine::Ref<OwnNoteFab> _editNote;

    void LoadNotesFromFile();
    void ShowWindow();
    void HideWindow();
    void ShowHideWindow();
    void UpdateWindow() {}
    void AddNewNote();
    void ClickOnNote(engine::GameObject* fromNoteButton);
    void ShowEditSection();
    void ClickSaveAndClose();
    void ClickDestroyNote();
    void ConfirmDestroyNote();
    void SaveNotesInFile();
    void Update() override;

    // The colour of an index; colour 0 for one outside the list (white when the list is empty).
    engine::Color ColorOf(int index) const;

private:
    OwnNoteFab* MakeNote(const std::string& name, const std::string& text, int colorIndex);
};

}  // namespace Tavrel
