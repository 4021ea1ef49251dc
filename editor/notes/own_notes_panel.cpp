/*
 * Shows, edits and stores the project's notes. The child objects under fabsContent are themselves
 * the list: loading makes one for each stored node, and saving walks them and writes the whole
 * file anew. The window switches between a list section and an edit section, with _editNote naming
 * the note that is open. Clicking a note opens it, and saving or destroying it writes the file,
 * saves the project and returns to the list.
 */
#include "editor/notes/own_notes_panel.h"

#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "editor/project/save_module.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::OwnNoteFab) {
    type.Field("noteName", &OwnNoteFab::noteName)
        .Field("noteText", &OwnNoteFab::noteText)
        .Field("colorIndex", &OwnNoteFab::colorIndex);
}

YUVO_REGISTER(Tavrel::OwnNotesPanel) {
    type.Field("mainSection", &OwnNotesPanel::mainSection)
        .Field("fabsContent", &OwnNotesPanel::fabsContent)
        .Field("noteFab", &OwnNotesPanel::noteFab)
        .Field("editSection", &OwnNotesPanel::editSection)
        .Field("inputName", &OwnNotesPanel::inputName)
        .Field("dropdownColor", &OwnNotesPanel::dropdownColor)
        .Field("inputText", &OwnNotesPanel::inputText)
        .Field("noteColors", &OwnNotesPanel::noteColors)
        .Method("LoadNotesFromFile", &OwnNotesPanel::LoadNotesFromFile)
        .Method("ShowWindow", &OwnNotesPanel::ShowWindow)
        .Method("HideWindow", &OwnNotesPanel::HideWindow)
        .Method("ShowHideWindow", &OwnNotesPanel::ShowHideWindow)
        .Method("UpdateWindow", &OwnNotesPanel::UpdateWindow)
        .Method("AddNewNote", &OwnNotesPanel::AddNewNote)
        .Method("ClickOnNote", &OwnNotesPanel::ClickOnNote)
        .Method("ShowEditSection", &OwnNotesPanel::ShowEditSection)
        .Method("ClickSaveAndClose", &OwnNotesPanel::ClickSaveAndClose)
        .Method("ClickDestroyNote", &OwnNotesPanel::ClickDestroyNote)
        .Method("ConfirmDestroyNote", &OwnNotesPanel::ConfirmDestroyNote)
        .Method("SaveNotesInFile", &OwnNotesPanel::SaveNotesInFile);
}

// The three fields are what SaveNotesInFile writes; the object name, label and colour only show
// them. The note's text appears nowhere on the row.
void OwnNoteFab::UpdateNote(const std::string& name, const std::string& text, int indexColor, engine::Color fabColor) {
    noteName = name;
    noteText = text;
    colorIndex = indexColor;
    gameObject()->SetName(name);
    if (engine::Transform* label = gameObject()->transform()->Find("Name"))
        if (auto* t = label->gameObject()->GetComponent<engine::ui::Text>()) t->SetText(name);
    if (auto* image = gameObject()->GetComponent<engine::ui::Image>()) image->SetColor(fabColor);
}

// An index outside the list gives the first colour, and an empty list gives white. With 4 colours,
// 2 gives noteColors[2], while -1 and 4 both give noteColors[0].
engine::Color OwnNotesPanel::ColorOf(int index) const {
    if (index >= 0 && index < static_cast<int>(noteColors.size())) return noteColors[index];
    return noteColors.empty() ? engine::Color{1, 1, 1, 1} : noteColors[0];
}

OwnNoteFab* OwnNotesPanel::MakeNote(const std::string& name, const std::string& text, int colorIndex) {
    engine::GameObject* parent = fabsContent.get();
    engine::GameObject* tmpl = noteFab.get();
    if (!parent || !tmpl) return nullptr;
    engine::GameObject* copy = engine::Instantiate(tmpl, parent->transform());
    copy->SetActive(true);
    auto* note = copy->GetComponent<OwnNoteFab>();
    // The index is stored as given, even when ColorOf falls back, so a later save writes back the
    // same number.
    if (note) note->UpdateNote(name, text, colorIndex, ColorOf(colorIndex));
    return note;
}

void OwnNotesPanel::LoadNotesFromFile() {
    // A project without the file simply has no notes yet, which is not an error.
    if (!TavrelLoadModule::SaveFileIsExistInProjectFolder(kFileName, "")) return;
    try {
        ProjectHalcyra::SaveDataPtr doc = TavrelLoadModule::LoadFileInProjectFolder(kFileName, "");
        if (!doc) return;
        // Notes are added to those already in the list; nothing is cleared first.
        for (const auto& node : *doc->nodes) {
            const auto& p = *node->mainNodeData;
            int color = 0;
            // The inner try limits the damage of a bad colour to that one value: the note is still
            // made, with colour 0. Anything else that throws ends the loading in the outer catch,
            // and notes made before it stay in the list.
            try {
                color = p.GetParameterIntValue("NoteColor");
            } catch (const std::exception&) {
                engine::Log::Warning("[TAVREL] a note's \"NoteColor\" is not a number; colour 0 is shown");
            }
            MakeNote(p.GetParameterStringValue("NoteName"), p.GetParameterStringValue("NoteText"), color);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[TAVREL] \"own_notes.data\" cannot be read: ") + e.what());
        // Has to happen before the next SaveNotesInFile, which writes under the same file name.
        TavrelLoadModule::SetAsideDamagedFileInProjectFolder(kFileName, "");
    }
}

void OwnNotesPanel::ShowWindow() { gameObject()->SetActive(true); }
void OwnNotesPanel::HideWindow() { gameObject()->SetActive(false); }
void OwnNotesPanel::ShowHideWindow() {
    if (gameObject()->activeSelf())
        HideWindow();
    else
        ShowWindow();
}

// The new note exists only in the list until the next SaveNotesInFile, which opening a note also
// triggers.
void OwnNotesPanel::AddNewNote() { MakeNote("New Note", "", 0); }

void OwnNotesPanel::ClickOnNote(engine::GameObject* fromNoteButton) {
    auto* note = fromNoteButton ? fromNoteButton->GetComponent<OwnNoteFab>() : nullptr;
    if (!note) return;
    // Must be set before ShowEditSection, which takes the note from here.
    _editNote = engine::Ref<OwnNoteFab>(note);
    if (auto* m = mainSection.get()) m->SetActive(false);
    ShowEditSection();
    SaveNotesInFile();
}

void OwnNotesPanel::ShowEditSection() {
    OwnNoteFab* note = _editNote.get();
    if (!note) return;
    // The quiet setters keep the fields' change listeners from treating the fill as input from the
    // user.
    if (auto* f = inputName.get()) f->SetTextWithoutNotify(note->noteName);
    if (auto* d = dropdownColor.get()) d->SetValueWithoutNotify(note->colorIndex);
    if (auto* f = inputText.get()) f->SetTextWithoutNotify(note->noteText);
    if (auto* s = editSection.get()) s->SetActive(true);
}

void OwnNotesPanel::ClickSaveAndClose() {
    if (OwnNoteFab* note = _editNote.get()) {
        // A field that is not wired up leaves the note's own value unchanged; the name and text
        // below follow the same rule.
        const int color = dropdownColor.get() ? dropdownColor->value() : note->colorIndex;
        note->UpdateNote(inputName.get() ? inputName->text() : note->noteName,
                         inputText.get() ? inputText->text() : note->noteText, color, ColorOf(color));
    }
    // Runs even when the edited note is gone, so the user still gets back to the list.
    SaveNotesInFile();
    if (auto* s = editSection.get()) s->SetActive(false);
    if (auto* m = mainSection.get()) m->SetActive(true);
}

void OwnNotesPanel::ClickDestroyNote() {
    OwnNoteFab* note = _editNote.get();
    if (!note) return;
    engine::Ref<OwnNotesPanel> self(this);
    // Only the panel is captured. ConfirmDestroyNote takes the note from _editNote when the user
    // confirms, so that must still name the same note.
    ConfirmPanel::Show("Do you really want to destroy the note [" + note->noteName + "] ?", [self] {
        if (OwnNotesPanel* p = self.get()) p->ConfirmDestroyNote();
    });
}

void OwnNotesPanel::ConfirmDestroyNote() {
    if (OwnNoteFab* note = _editNote.get()) {
        // Detached before the save below, which walks the children of fabsContent: a note still
        // attached there would be written back to the file.
        note->transform()->SetParent(nullptr, false);
        engine::Destroy(note->gameObject());
    }
    _editNote = {};
    SaveNotesInFile();
    if (auto* s = editSection.get()) s->SetActive(false);
    if (auto* m = mainSection.get()) m->SetActive(true);
}

void OwnNotesPanel::SaveNotesInFile() {
    auto doc = ProjectHalcyra::SaveData::Create("OwnNotes");
    if (engine::GameObject* parent = fabsContent.get()) {
        engine::Transform* list = parent->transform();
        // Notes are written in child order, so loading them again gives the same order.
        for (int i = 0; i < list->childCount(); ++i) {
            auto* note = list->GetChild(i)->gameObject()->GetComponent<OwnNoteFab>();
            // A child without the component, such as a decoration, is skipped.
            if (!note) continue;
            auto node = ProjectHalcyra::SaveDataNodeParameters::Create("Note");
            node->AddParameter("NoteName", note->noteName);
            node->AddParameter("NoteText", note->noteText);
            node->AddParameter("NoteColor", std::to_string(note->colorIndex));
            doc->AddNode(node);
        }
    }
    try {
        TavrelSaveModule::SaveFileInProject(kFileName, "", *doc);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[TAVREL] \"own_notes.data\" cannot be written: ") + e.what());
        // After a failed write the project is not saved either. The notes stay in the list, so a
        // later save can try again.
        return;
    }
    if (Engine* e = Engine::Instance())
        if (TavrelSaveModule* save = e->saveModule.get()) save->SaveProject();
}

void OwnNotesPanel::Update() {
    // While a note is being edited the list section is inactive, so Escape does not close the
    // window over unsaved input.
    const bool listShown = mainSection.get() && mainSection->activeSelf();
    if (listShown && engine::Input::GetKeyDown(engine::KeyCode::Escape)) HideWindow();
}

}  // namespace Tavrel
