/*
 * Runs the editing of one multi-language document: its ident, its head and a list of pages. The
 * document object holds the data, and the rows under pagesContent mirror its pages by position, so
 * row i stands for pages[i] and both must change together. _currPageIndex ties the selected row to
 * its page, with -1 for no selection. Input fields are filled silently from the document and
 * written back by the end-of-edit handlers, in the language their dropdown shows. Replacing the
 * document, removing a page and overwriting a file go through a confirmation first.
 */
#include "editor/documents/module_documents_editor.h"

#include "editor/documents/documents_file_windows.h"
#include "editor/documents/documents_importer_settings.h"  // built with the module, used by the import
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/text_forms.h"
#include "foundation/ui/pointer/mouse_click_buttons.h"

namespace Tavrel {

// _currDocument and _currPageIndex are not registered: they are working state, set by
// CreateNewEmptyDocument and SelectPage.
YUVO_REGISTER(Tavrel::ModuleDocumentsEditor) {
    type.Field("removePageButton", &ModuleDocumentsEditor::removePageButton)
        .Field("pagesContent", &ModuleDocumentsEditor::pagesContent)
        .Field("pageFab", &ModuleDocumentsEditor::pageFab)
        .Field("inputIdent", &ModuleDocumentsEditor::inputIdent)
        .Field("inputLocalization1Name", &ModuleDocumentsEditor::inputLocalization1Name)
        .Field("inputLocalization2Name", &ModuleDocumentsEditor::inputLocalization2Name)
        .Field("inputLocalization1Text", &ModuleDocumentsEditor::inputLocalization1Text)
        .Field("inputLocalization2Text", &ModuleDocumentsEditor::inputLocalization2Text)
        .Field("dropdownLocalization1Name", &ModuleDocumentsEditor::dropdownLocalization1Name)
        .Field("dropdownLocalization2Name", &ModuleDocumentsEditor::dropdownLocalization2Name)
        .Field("dropdownLocalization1Text", &ModuleDocumentsEditor::dropdownLocalization1Text)
        .Field("dropdownLocalization2Text", &ModuleDocumentsEditor::dropdownLocalization2Text)
        .Field("documentFileNameText", &ModuleDocumentsEditor::documentFileNameText)
        .Field("currDocumentContainer", &ModuleDocumentsEditor::currDocumentContainer)
        .Field("localizSymbolsCountText1", &ModuleDocumentsEditor::localizSymbolsCountText1)
        .Field("localizSymbolsCountText2", &ModuleDocumentsEditor::localizSymbolsCountText2)
        .Field("docFileName", &ModuleDocumentsEditor::docFileName)
        .Method("CreateNewEmptyDocument", &ModuleDocumentsEditor::CreateNewEmptyDocument)
        .Method("ClickNewDocument", &ModuleDocumentsEditor::ClickNewDocument)
        .Method("ClickSave", &ModuleDocumentsEditor::ClickSave)
        .Method("SetEditorToDefaultState", &ModuleDocumentsEditor::SetEditorToDefaultState)
        .Method("AddNewPage", &ModuleDocumentsEditor::AddNewPage)
        .Method("ClickRemoveSelectedPage", &ModuleDocumentsEditor::ClickRemoveSelectedPage)
        .Method("ConfirmRemoveSelectedPage", &ModuleDocumentsEditor::ConfirmRemoveSelectedPage)
        .Method("SelectPage", &ModuleDocumentsEditor::SelectPage)
        .Method("EndEditInputIdent", &ModuleDocumentsEditor::EndEditInputIdent)
        .Method("EndEditInputLocaliz1Name", &ModuleDocumentsEditor::EndEditInputLocaliz1Name)
        .Method("EndEditInputLocaliz2Name", &ModuleDocumentsEditor::EndEditInputLocaliz2Name)
        .Method("EndEditInputLocaliz1Text", &ModuleDocumentsEditor::EndEditInputLocaliz1Text)
        .Method("EndEditInputLocaliz2Text", &ModuleDocumentsEditor::EndEditInputLocaliz2Text)
        .Method("UpdateEditInputLocaliz1Text", &ModuleDocumentsEditor::UpdateEditInputLocaliz1Text)
        .Method("UpdateEditInputLocaliz2Text", &ModuleDocumentsEditor::UpdateEditInputLocaliz2Text)
        .Method("OnSwitchLocalizName", &ModuleDocumentsEditor::OnSwitchLocalizName)
        .Method("OnSwitchLocalizText", &ModuleDocumentsEditor::OnSwitchLocalizText);
}

namespace {

// The dropdown's position serves directly as the language index of a text list, so the options
// must keep the list's order. A missing dropdown gives -1.
int LanguageOf(const engine::Ref<engine::ui::Dropdown>& d) { return d.get() ? d->value() : -1; }

std::string FieldText(const engine::Ref<engine::ui::InputField>& f) { return f.get() ? f->text() : std::string(); }

// Skips the change notification, so showing a stored text does not come back as a user's edit.
// Counters therefore do not follow by themselves and are updated separately.
void ShowQuietly(const engine::Ref<engine::ui::InputField>& f, const std::string& text) {
    if (auto* field = f.get()) field->SetTextWithoutNotify(text);
}

// Counts what the field shows, not what the document stores, so it must run after the field is
// filled. A character outside the basic plane, such as most emoji, counts as 2.
void ShowCount(const engine::Ref<engine::ui::Text>& counter, const engine::Ref<engine::ui::InputField>& f) {
    if (auto* t = counter.get()) t->SetText(std::to_string(engine::text::Utf16Length(FieldText(f))));
}

void SetUsable(engine::ui::Selectable* s, bool on) {
    if (s) s->SetInteractable(on);
}

// The number is 1-based: the row at index 2 is named "Page_3" and labelled "Page 3".
void NumberRow(engine::GameObject* row, int number) {
    row->SetName("Page_" + std::to_string(number));
    SetChildText(row, "_name", "Page " + std::to_string(number));
}

}  // namespace

// The base class loads first; the empty document then gives the other methods something to work on
// from the start.
void ModuleDocumentsEditor::LoadModule() {
    TavrelWorkspaceModule::LoadModule();
    CreateNewEmptyDocument();
}

void ModuleDocumentsEditor::UnloadModule() { TavrelWorkspaceModule::UnloadModule(); }

void ModuleDocumentsEditor::StartModule() {
    TavrelWorkspaceModule::StartModule();
    if (Engine* e = Engine::Instance())
        if (engine::GameObject* cam = e->mainCamera.get()) cam->SetActive(true);
}

void ModuleDocumentsEditor::PauseModule() { TavrelWorkspaceModule::PauseModule(); }

// Replaces the current document without asking; ClickNewDocument is the path that asks. The loader
// also calls it to get a blank document to fill.
void ModuleDocumentsEditor::CreateNewEmptyDocument() {
    if (ProjectHalcyra::GameDocument* old = _currDocument.get()) {
        // Detached before it is destroyed, so the container stops listing the old document at
        // once, whenever the destruction takes effect.
        old->gameObject()->transform()->SetParent(nullptr, false);
        engine::Destroy(old->gameObject());
    }
    engine::GameObject* container = currDocumentContainer.get();
    // Without a container the document object hangs under the module itself.
    engine::GameObject* holder =
        engine::GameObject::Create(kDocumentObjectName, container ? container->transform() : transform());
    _currDocument = holder->AddComponent<ProjectHalcyra::GameDocument>();
    ShowQuietly(inputIdent, "");
    ShowQuietly(inputLocalization1Name, "");
    ShowQuietly(inputLocalization2Name, "");
    if (engine::GameObject* rows = pagesContent.get()) Engine::DestroyAllChildsInParent(rows->transform(), false);
    SetDocFileName("");
    // A new document has no creator or date of its own yet.
    if (auto* save = gameObject()->GetComponent<DocumentsEditor::SaveModule>()) save->ForgetCreatorAndDate();
    // Clears the selection, which referred to a page of the previous document, along with the page
    // fields and counters.
    SetEditorToDefaultState();
}

// An empty name marks a document that has no file yet, and ClickSave relies on that. The label's
// placeholder is never stored in docFileName.
void ModuleDocumentsEditor::SetDocFileName(const std::string& name) {
    docFileName = name;
    if (auto* t = documentFileNameText.get()) t->SetText(name.empty() ? std::string(kNewDocumentName) : name);
}

void ModuleDocumentsEditor::ClickNewDocument() {
    // The answer comes later, so the callback holds a Ref and tests it, and does nothing if the
    // module is gone by then.
    engine::Ref<ModuleDocumentsEditor> self(this);
    ConfirmPanel::Show("Create a new document?", [self] {
        if (ModuleDocumentsEditor* m = self.get()) m->CreateNewEmptyDocument();
    });
}

void ModuleDocumentsEditor::ClickSave() {
    auto* save = gameObject()->GetComponent<DocumentsEditor::SaveModule>();
    if (!save) return;
    // A document without a file needs a name from the save window; one with a file is written back
    // to it after a confirmation.
    if (docFileName.empty()) {
        save->ShowSaveWindow();
        return;
    }
    engine::Ref<DocumentsEditor::SaveModule> saver(save);
    // Copied, so the file written is the one that was current when the question was asked, even if
    // docFileName changes meanwhile.
    const std::string name = docFileName;
    ConfirmPanel::Show("Do you really want to save the document?", [saver, name] {
        if (DocumentsEditor::SaveModule* s = saver.get()) s->StartSaveInFile(name);
    });
}

// Puts the page side of the editor into its "nothing selected" state. The ident and head fields
// stay as they are, since they belong to the whole document.
void ModuleDocumentsEditor::SetEditorToDefaultState() {
    // The index may be stale when the rows have just been cleared, hence the check against the
    // current child count.
    if (engine::GameObject* rows = pagesContent.get(); rows && _currPageIndex >= 0 &&
                                                        _currPageIndex < rows->transform()->childCount())
        SetChildActive(rows->transform()->GetChild(_currPageIndex)->gameObject(), "active", false);
    _currPageIndex = -1;
    SetUsable(removePageButton.get(), false);
    SetUsable(inputLocalization1Text.get(), false);
    SetUsable(inputLocalization2Text.get(), false);
    ShowQuietly(inputLocalization1Text, "");
    ShowQuietly(inputLocalization2Text, "");
    if (auto* t = localizSymbolsCountText1.get()) t->SetText("0");
    if (auto* t = localizSymbolsCountText2.get()) t->SetText("0");
}

// Builds only the row; adding the matching page to the document is the caller's task. Returns null
// when the row list or the template is not set.
engine::GameObject* ModuleDocumentsEditor::MakePageRow(int number) {
    engine::GameObject* rows = pagesContent.get();
    engine::GameObject* templ = pageFab.get();
    if (!rows || !templ) return nullptr;
    engine::GameObject* row = engine::Instantiate(templ, rows->transform());
    NumberRow(row, number);
    SetChildActive(row, "active", false);
    if (auto* click = row->GetComponent<ProjectHalcyra::MouseClickButtons>()) {
        // Drops any listeners the copy carries, so that the one added below is the only one set up
        // here.
        click->LeftClick.RemoveAllListeners();
        engine::Ref<ModuleDocumentsEditor> self(this);
        engine::Ref<engine::GameObject> target(row);
        // The callback captures the row rather than its index, because removing an earlier page
        // shifts the indexes of those after it.
        click->LeftClick.AddListener([self, target] {
            if (ModuleDocumentsEditor* m = self.get()) m->SelectPage(target.get());
        });
    }
    // Makes the row visible even if the template itself is kept inactive.
    row->SetActive(true);
    return row;
}

void ModuleDocumentsEditor::AddNewPage() {
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    engine::GameObject* rows = pagesContent.get();
    if (!doc || !rows) return;
    // The new row goes to the end, like the page added below: with two rows present it becomes
    // "Page 3" and pairs with pages[2].
    MakePageRow(rows->transform()->childCount() + 1);
    doc->pages.emplace_back();
}

// Expects the selection to be cleared beforehand, as it leaves _currPageIndex alone; the loader
// gets this from CreateNewEmptyDocument.
void ModuleDocumentsEditor::RebuildPageRows() {
    engine::GameObject* rows = pagesContent.get();
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    if (!rows) return;
    Engine::DestroyAllChildsInParent(rows->transform(), false);
    if (!doc) return;
    for (size_t i = 0; i < doc->pages.size(); ++i) MakePageRow(static_cast<int>(i) + 1);
}

void ModuleDocumentsEditor::ShowHead() {
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    if (!doc) return;
    ShowQuietly(inputLocalization1Name, doc->head.GetTextFromIndex(LanguageOf(dropdownLocalization1Name)));
    ShowQuietly(inputLocalization2Name, doc->head.GetTextFromIndex(LanguageOf(dropdownLocalization2Name)));
}

// Returns null when no page is selected or the index is out of range, which callers take as
// "nothing to do". The pointer goes into the pages vector, so it must not be kept across adding or
// removing a page.
VRAX::VRAXLocalizatorTextList* ModuleDocumentsEditor::SelectedPage() {
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    if (!doc || _currPageIndex < 0 || _currPageIndex >= static_cast<int>(doc->pages.size())) return nullptr;
    return &doc->pages[static_cast<size_t>(_currPageIndex)];
}

void ModuleDocumentsEditor::SelectPage(engine::GameObject* row) {
    engine::GameObject* rows = pagesContent.get();
    // Ignores a row that is no longer in the list, such as one already detached by a removal.
    if (!row || !rows || row->transform()->parent() != rows->transform()) return;
    // The old highlight has to go before the index is overwritten, since the index is the only
    // record of which row had it.
    if (_currPageIndex >= 0 && _currPageIndex < rows->transform()->childCount())
        SetChildActive(rows->transform()->GetChild(_currPageIndex)->gameObject(), "active", false);
    // Taken from the row's present position, so it stays right after earlier rows have been
    // removed.
    _currPageIndex = row->transform()->GetSiblingIndex();
    SetChildActive(row, "active", true);
    VRAX::VRAXLocalizatorTextList* page = SelectedPage();
    ShowQuietly(inputLocalization1Text, page ? page->GetTextFromIndex(LanguageOf(dropdownLocalization1Text)) : "");
    ShowQuietly(inputLocalization2Text, page ? page->GetTextFromIndex(LanguageOf(dropdownLocalization2Text)) : "");
    // The silent fill above does not trigger the counters, so they are refreshed here.
    ShowCount(localizSymbolsCountText1, inputLocalization1Text);
    ShowCount(localizSymbolsCountText2, inputLocalization2Text);
    SetUsable(inputLocalization1Text.get(), true);
    SetUsable(inputLocalization2Text.get(), true);
    SetUsable(removePageButton.get(), true);
}

void ModuleDocumentsEditor::ClickRemoveSelectedPage() {
    if (!SelectedPage()) return;
    engine::Ref<ModuleDocumentsEditor> self(this);
    // The question shows the 1-based number: index 2 asks about page [3].
    ConfirmPanel::Show("Are you sure you want to delete the page [" + std::to_string(_currPageIndex + 1) + "] ?", [self] {
        if (ModuleDocumentsEditor* m = self.get()) m->ConfirmRemoveSelectedPage();
    });
}

// Checks everything again, because the document or the selection may have changed while the
// question was open.
void ModuleDocumentsEditor::ConfirmRemoveSelectedPage() {
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    engine::GameObject* rows = pagesContent.get();
    if (!doc || !rows || !SelectedPage() || _currPageIndex >= rows->transform()->childCount()) return;
    doc->pages.erase(doc->pages.begin() + _currPageIndex);
    engine::GameObject* row = rows->transform()->GetChild(_currPageIndex)->gameObject();
    // Detaching takes the row out of the child count at once, so the renumbering below sees only
    // the rows that remain.
    row->transform()->SetParent(nullptr, false);
    engine::Destroy(row);
    // Closes the gap in the numbers: removing page 2 of 3 leaves "Page 1" and turns the former
    // "Page 3" into "Page 2".
    for (int i = 0; i < rows->transform()->childCount(); ++i) NumberRow(rows->transform()->GetChild(i)->gameObject(), i + 1);
    // Cleared before the reset, which would otherwise switch off the highlight of the row that has
    // moved into the removed one's place.
    _currPageIndex = -1;
    SetEditorToDefaultState();
}

void ModuleDocumentsEditor::EndEditInputIdent() {
    if (ProjectHalcyra::GameDocument* doc = _currDocument.get()) doc->ident = FieldText(inputIdent);
}

// The head belongs to the document, so this works without a selected page. Only the text of the
// language chosen in the column's dropdown is written.
void ModuleDocumentsEditor::EndEditInputLocaliz1Name() {
    if (ProjectHalcyra::GameDocument* doc = _currDocument.get())
        doc->head.SetTextViaIndex(LanguageOf(dropdownLocalization1Name), FieldText(inputLocalization1Name));
}

void ModuleDocumentsEditor::EndEditInputLocaliz2Name() {
    if (ProjectHalcyra::GameDocument* doc = _currDocument.get())
        doc->head.SetTextViaIndex(LanguageOf(dropdownLocalization2Name), FieldText(inputLocalization2Name));
}

// Without a selected page there is nowhere to store the text, and the call does nothing.
void ModuleDocumentsEditor::EndEditInputLocaliz1Text() {
    if (VRAX::VRAXLocalizatorTextList* page = SelectedPage())
        page->SetTextViaIndex(LanguageOf(dropdownLocalization1Text), FieldText(inputLocalization1Text));
}

void ModuleDocumentsEditor::EndEditInputLocaliz2Text() {
    if (VRAX::VRAXLocalizatorTextList* page = SelectedPage())
        page->SetTextViaIndex(LanguageOf(dropdownLocalization2Text), FieldText(inputLocalization2Text));
}

// Called while typing: only the counter moves, and the page keeps its old text until the edit
// ends.
void ModuleDocumentsEditor::UpdateEditInputLocaliz1Text() { ShowCount(localizSymbolsCountText1, inputLocalization1Text); }
void ModuleDocumentsEditor::UpdateEditInputLocaliz2Text() { ShowCount(localizSymbolsCountText2, inputLocalization2Text); }

// inputIndex picks the column, 0 for the first and 1 for the second, and other values are ignored.
// The language itself is read from that column's dropdown.
void ModuleDocumentsEditor::OnSwitchLocalizName(int inputIndex) {
    ProjectHalcyra::GameDocument* doc = _currDocument.get();
    if (!doc) return;
    if (inputIndex == 0)
        ShowQuietly(inputLocalization1Name, doc->head.GetTextFromIndex(LanguageOf(dropdownLocalization1Name)));
    else if (inputIndex == 1)
        ShowQuietly(inputLocalization2Name, doc->head.GetTextFromIndex(LanguageOf(dropdownLocalization2Name)));
}

// Shows the page's stored text in the newly chosen language, then recounts, because the silent
// fill does not. With no page selected the fields stay empty.
void ModuleDocumentsEditor::OnSwitchLocalizText(int inputIndex) {
    VRAX::VRAXLocalizatorTextList* page = SelectedPage();
    if (!page) return;
    if (inputIndex == 0) {
        ShowQuietly(inputLocalization1Text, page->GetTextFromIndex(LanguageOf(dropdownLocalization1Text)));
        ShowCount(localizSymbolsCountText1, inputLocalization1Text);
    } else if (inputIndex == 1) {
        ShowQuietly(inputLocalization2Text, page->GetTextFromIndex(LanguageOf(dropdownLocalization2Text)));
        ShowCount(localizSymbolsCountText2, inputLocalization2Text);
    }
}

void ModuleDocumentsEditor::Update() {
    Engine* e = Engine::Instance();
    // No shortcut is handled while the engine has hotkeys turned off.
    if (!e || !e->HotkeysWork()) return;
    using engine::Input;
    using engine::KeyCode;
    const bool left = Input::GetKey(KeyCode::LeftControl);
    const bool either = left || Input::GetKey(KeyCode::RightControl);
    // New document answers to the left Control key only, while save and load accept either one.
    if (left && Input::GetKeyDown(KeyCode::N)) ClickNewDocument();
    if (either && Input::GetKeyDown(KeyCode::S)) ClickSave();
    if (either && Input::GetKeyDown(KeyCode::L))
        if (auto* load = gameObject()->GetComponent<DocumentsEditor::LoadModule>()) load->ShowLoadWindow();
}

}  // namespace Tavrel
