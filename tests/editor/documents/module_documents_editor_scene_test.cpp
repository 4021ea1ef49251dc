// The Documents Editor in the editor scene: pages, the two language columns,
// the counters, the hotkeys, and saving and loading ".tvdoc" files through
// the shared windows.

#include "editor/documents/module_documents_editor.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "editor/documents/document_file.h"
#include "editor/documents/documents_file_windows.h"
#include "foundation/savedata/save_data_engine.h"
#include "foundation/ui/pointer/mouse_click_buttons.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::ReadFile;
using tavreltest::TavrelTest;
namespace fs = std::filesystem;
using Tavrel::ModuleDocumentsEditor;

// Positions in the language dropdowns. Choosing 1 makes a column read and write engText, and
// choosing 2 makes it use gerText.
constexpr int kEnglish = 1;
constexpr int kGerman = 2;
constexpr const char* kModule = "[TAVREL]/MAIN/ModulesUI/DocumentsEditor";

// Gives each test a scene with a project named "Docs" and the documents module selected, plus
// helpers that act through the same buttons, fields and windows as a user. The raw pointers belong
// to scene objects and are looked up again for every test.
class DocumentsEditorTest : public TavrelTest {
protected:
    // The order matters: the scene comes first, then the project, whose folder holds the
    // documents, then the module, whose save and load components can be found only once it is
    // there. A fatal assertion here also keeps the test body from running on null pointers.
    void SetUp() override {
        TavrelTest::SetUp();
        CreateProject("Docs");
        addPanel()->SelectModule("DocumentsEditor");
        ed = Get<ModuleDocumentsEditor>(kModule);
        ASSERT_TRUE(ed);
        save = ed->gameObject()->GetComponent<Tavrel::DocumentsEditor::SaveModule>();
        load = ed->gameObject()->GetComponent<Tavrel::DocumentsEditor::LoadModule>();
        ASSERT_TRUE(save && load);
    }

    std::string Folder() const { return ProjectsDir() + "/Docs/Documents"; }
    std::string FileOf(const std::string& name) const { return Folder() + "/" + name + ".tvdoc"; }
    // Looks up the current document on every call. A new document destroys the old object, so a
    // reference taken from here must not be kept across that step.
    ProjectHalcyra::GameDocument& doc() { return *ed->_currDocument.get(); }
    engine::Transform* rows() { return ed->pagesContent->transform(); }
    // Takes a position from zero, while the object names and labels count from one: Row(0) is
    // "Page_1".
    engine::GameObject* Row(int i) { return rows()->GetChild(i)->gameObject(); }
    std::string RowLabel(int i) { return Row(i)->transform()->Find("_name")->gameObject()->GetComponent<engine::ui::Text>()->text(); }
    std::string Counter(int column) {
        return (column == 1 ? ed->localizSymbolsCountText1 : ed->localizSymbolsCountText2)->text();
    }
    std::string ShownName() { return ed->documentFileNameText->text(); }

    // Types into a field and ends the edit, as leaving the field does.
    static void EndEdit(engine::ui::InputField* field, const std::string& text) {
        field->SetText(text);
        // Setting the text alone refreshes the counter but stores nothing in the document. The
        // end-of-edit event is what stores it, so it has to be raised by hand.
        field->onEndEdit.Invoke(engine::Value(text));
    }
    void Confirm() { hub->confirmPanel->confirmButton->onClick.Invoke(); }
    std::string Question() { return hub->confirmPanel->text->text(); }
    bool Asking() { return hub->confirmPanel->gameObject()->activeSelf(); }
    // The newest toast is the last child of the list. Without toasts the result is an empty
    // string, so a comparison fails cleanly instead of reading a missing child.
    std::string LastToast() {
        engine::Transform* list = hub->notifications->transform();
        if (list->childCount() == 0) return {};
        engine::Transform* t = list->GetChild(list->childCount() - 1)->Find("Back/Text");
        return t ? t->gameObject()->GetComponent<engine::ui::Text>()->text() : std::string();
    }

    engine::ui::InputField* NameInput() {
        return save->saveWindow->transform()->Find("Window/NAME/Input")->gameObject()->GetComponent<engine::ui::InputField>();
    }
    static engine::ui::Button* Button(engine::GameObject* window, const std::string& path) {
        return window->transform()->Find(path)->gameObject()->GetComponent<engine::ui::Button>();
    }
    bool NameError() { return save->saveWindow->transform()->Find("Window/NAME/Error")->gameObject()->activeSelf(); }
    // Works only while the document has no file name yet. ClickSave then opens the name window,
    // whereas a document that already has a file gets a question in the confirm panel instead.
    void SaveAs(const std::string& name) {
        ed->ClickSave();
        NameInput()->SetText(name);
        Button(save->saveWindow.get(), "Window/ConfirmButton")->onClick.Invoke();
    }
    // Keeps the order in which the window shows the rows, so callers can check sorting as well as
    // content.
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        engine::Transform* list = load->loadFilesContent->transform();
        for (int i = 0; i < list->childCount(); ++i) names.push_back(list->GetChild(i)->gameObject()->name());
        return names;
    }
    // Finds the row by its object name, which is the file name without ".tvdoc", then confirms. A
    // name that is not listed selects nothing, so callers have to write the file first.
    void LoadListed(const std::string& name) {
        load->ShowLoadWindow();
        engine::Transform* list = load->loadFilesContent->transform();
        for (int i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->gameObject()->name() == name)
                list->GetChild(i)->gameObject()->GetComponent<engine::ui::Button>()->onClick.Invoke();
        Button(load->loadWindow.get(), "Window/ConfirmButton")->onClick.Invoke();
    }
    // A two-page document with heads in English and German.
    void WriteLetter() {
        // The languages are chosen before typing because a field stores its text under whichever
        // language its dropdown shows at that moment.
        ed->dropdownLocalization1Name->SetValue(kEnglish);
        ed->dropdownLocalization2Name->SetValue(kGerman);
        EndEdit(ed->inputIdent.get(), "letter_01");
        EndEdit(ed->inputLocalization1Name.get(), "A letter");
        EndEdit(ed->inputLocalization2Name.get(), "Ein Brief");
        ed->AddNewPage();
        ed->AddNewPage();
        for (int i = 0; i < 2; ++i) {
            // Adding a page does not select it, and the text fields act on the selected page, so
            // each row is selected before its text is entered.
            ed->SelectPage(Row(i));
            EndEdit(ed->inputLocalization1Text.get(), "page " + std::to_string(i + 1));
        }
    }
    void WriteFile(const std::string& name, const std::string& bytes) {
        fs::create_directories(Folder());
        // Binary mode keeps the bytes as given on every platform. The temporary stream is closed
        // by the end of the statement, so the file can be listed or read right after.
        std::ofstream(FileOf(name), std::ios::binary) << bytes;
    }

    ModuleDocumentsEditor* ed = nullptr;
    Tavrel::DocumentsEditor::SaveModule* save = nullptr;
    Tavrel::DocumentsEditor::LoadModule* load = nullptr;
};

TEST_F(DocumentsEditorTest, ANewDocumentShowsNewDocumentNoPagesAndZeroCounters) {
    EXPECT_EQ(ShownName(), "New Document");
    EXPECT_EQ(ed->docFileName, "");
    EXPECT_EQ(rows()->childCount(), 0);
    EXPECT_EQ(Counter(1), "0");
    EXPECT_EQ(Counter(2), "0");
    // An index of -1 means that no page is selected. The remove button and both text fields are
    // disabled in that state.
    EXPECT_EQ(ed->_currPageIndex, -1);
    EXPECT_FALSE(ed->removePageButton->interactable());
    EXPECT_FALSE(ed->inputLocalization1Text->interactable());
    EXPECT_FALSE(ed->inputLocalization2Text->interactable());
    ASSERT_TRUE(ed->_currDocument.get());
    EXPECT_EQ(ed->_currDocument->gameObject()->name(), "CurrDocument");
    EXPECT_EQ(ed->_currDocument->gameObject()->transform()->parent(), ed->currDocumentContainer->transform());

    // A new document replaces the old one after asking, and empties the fields.
    EndEdit(ed->inputIdent.get(), "old");
    ed->AddNewPage();
    // The reference is kept to watch the old object: after the answer and one frame it must read
    // as null, which shows that the document was destroyed and not merely detached.
    engine::Ref<ProjectHalcyra::GameDocument> before = ed->_currDocument;
    ed->ClickNewDocument();
    EXPECT_EQ(Question(), "Create a new document?");
    Confirm();
    Step();
    EXPECT_FALSE(before.get());
    EXPECT_EQ(doc().ident, "");
    EXPECT_EQ(ed->inputIdent->text(), "");
    EXPECT_EQ(rows()->childCount(), 0);
    EXPECT_EQ(ed->currDocumentContainer->transform()->childCount(), 1);
}

TEST_F(DocumentsEditorTest, RemovingTheSecondOfThreePagesLeavesPagesOneAndThreeRenumbered) {
    for (int i = 0; i < 3; ++i) ed->AddNewPage();
    ASSERT_EQ(rows()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(i)->name(), "Page_" + std::to_string(i + 1));
        EXPECT_EQ(RowLabel(i), "Page " + std::to_string(i + 1));
    }
    EXPECT_EQ(ed->_currPageIndex, -1) << "adding a page selects nothing";
    for (int i = 0; i < 3; ++i) {
        // Goes through the click component on the row instead of calling SelectPage, so the wiring
        // of newly added rows is tested too.
        Row(i)->GetComponent<ProjectHalcyra::MouseClickButtons>()->LeftClick.Invoke();
        EXPECT_EQ(ed->_currPageIndex, i);
        EndEdit(ed->inputLocalization1Text.get(), "text " + std::to_string(i + 1));
    }
    ed->SelectPage(Row(1));
    ed->ClickRemoveSelectedPage();
    // The question shows the page number as the user sees it, so index 1 appears as [2].
    EXPECT_EQ(Question(), "Are you sure you want to delete the page [2] ?");
    EXPECT_EQ(rows()->childCount(), 3) << "nothing goes before the answer";
    Confirm();
    ASSERT_EQ(rows()->childCount(), 2);
    ASSERT_EQ(doc().pages.size(), 2u);
    EXPECT_EQ(Row(0)->name(), "Page_1");
    EXPECT_EQ(Row(1)->name(), "Page_2");
    EXPECT_EQ(RowLabel(1), "Page 2");
    EXPECT_EQ(ed->_currPageIndex, -1);
    EXPECT_FALSE(ed->removePageButton->interactable());
    ed->SelectPage(Row(0));
    EXPECT_EQ(ed->inputLocalization1Text->text(), "text 1");
    ed->SelectPage(Row(1));
    // The third page has moved to index 1 and kept its own text. This shows that the row and the
    // stored page were removed at the same position, and that renumbering changed only the labels.
    EXPECT_EQ(ed->inputLocalization1Text->text(), "text 3");
    EXPECT_FALSE(Row(0)->transform()->Find("active")->gameObject()->activeSelf());
    EXPECT_TRUE(Row(1)->transform()->Find("active")->gameObject()->activeSelf());
}

TEST_F(DocumentsEditorTest, EachColumnStoresUnderItsOwnLanguageAndSwitchingShowsTheStoredText) {
    // Heads and page texts have separate dropdowns, so each of the four columns needs its own
    // language set.
    ed->dropdownLocalization1Text->SetValue(kEnglish);
    ed->dropdownLocalization2Text->SetValue(kGerman);
    ed->dropdownLocalization1Name->SetValue(kEnglish);
    ed->dropdownLocalization2Name->SetValue(kGerman);
    ed->AddNewPage();
    ed->AddNewPage();
    ed->SelectPage(Row(0));
    EndEdit(ed->inputLocalization1Text.get(), "Hello");
    EndEdit(ed->inputLocalization2Text.get(), "Hallo");
    EndEdit(ed->inputLocalization1Name.get(), "Letter");
    EndEdit(ed->inputLocalization2Name.get(), "Brief");
    EXPECT_EQ(doc().pages[0].engText, "Hello");
    EXPECT_EQ(doc().pages[0].gerText, "Hallo");
    EXPECT_EQ(doc().head.engText, "Letter");
    EXPECT_EQ(doc().head.gerText, "Brief");

    // Typed but not ended: a switch of language drops it and shows what is stored.
    ed->inputLocalization2Text->SetText("unfinished");
    // Both text columns now show English, so the second must display the "Hello" stored through
    // the first, and its counter must read 5 for the text shown and not the length of
    // "unfinished".
    ed->dropdownLocalization2Text->SetValue(kEnglish);
    EXPECT_EQ(ed->inputLocalization2Text->text(), "Hello");
    EXPECT_EQ(Counter(2), "5");
    ed->dropdownLocalization2Name->SetValue(kEnglish);
    EXPECT_EQ(ed->inputLocalization2Name->text(), "Letter");
    // The dropped text must not have been stored under the language being left either, so the
    // German text is still the one whose edit was ended.
    EXPECT_EQ(doc().pages[0].gerText, "Hallo");

    // Another page shows its own texts in the languages the columns keep.
    ed->SelectPage(Row(1));
    EXPECT_EQ(ed->dropdownLocalization1Text->value(), kEnglish);
    EXPECT_EQ(ed->dropdownLocalization2Text->value(), kEnglish);
    EXPECT_EQ(ed->inputLocalization1Text->text(), "");
    EXPECT_EQ(Counter(1), "0");

    // Without a selected page the text dropdowns show nothing new.
    ed->CreateNewEmptyDocument();
    ed->dropdownLocalization1Text->SetValue(kGerman);
    EXPECT_EQ(ed->inputLocalization1Text->text(), "");
}

TEST_F(DocumentsEditorTest, TheCountersFollowEveryChangeInUtf16Units) {
    ed->AddNewPage();
    ed->SelectPage(Row(0));
    struct Case {
        const char* text;
        const char* count;
    } cases[] = {{"héllo", "5"}, {"\xF0\x9F\x98\x80", "2"}, {"Привет, мир", "11"}, {"", "0"}};
    for (const Case& c : cases) {
        ed->inputLocalization1Text->SetText(c.text);
        // The second column always gets one character more, so counters wired to the wrong field
        // would show up. The edits are not ended, since the counters have to follow typing as it
        // happens.
        ed->inputLocalization2Text->SetText(std::string(c.text) + "!");
        EXPECT_EQ(Counter(1), c.count) << c.text;
        EXPECT_EQ(Counter(2), std::to_string(std::stoi(c.count) + 1)) << c.text;
    }
}

TEST_F(DocumentsEditorTest, TheHotkeysAskForNewOpenTheWindowsAndRestWhileTheNameWindowIsOpen) {
    Press(engine::KeyCode::N, engine::KeyCode::RightControl);
    EXPECT_FALSE(Asking()) << "a new document takes the left Ctrl only";
    Press(engine::KeyCode::N, engine::KeyCode::LeftControl);
    EXPECT_TRUE(Asking());
    EXPECT_EQ(Question(), "Create a new document?");
    // Hiding the panel leaves the question unanswered, so the document remains new and without a
    // file name. That is why Ctrl+S in the loop below opens the name window.
    hub->confirmPanel->HidePanel();
    Step();

    for (engine::KeyCode ctrl : {engine::KeyCode::LeftControl, engine::KeyCode::RightControl}) {
        Press(engine::KeyCode::L, ctrl);
        EXPECT_TRUE(load->loadWindow->activeSelf());
        // Closed again before the next key, so that the later check on this window shows the
        // hotkey was ignored and not that the window had been left open or shut by chance.
        load->HideLoadWindow();
        Press(engine::KeyCode::S, ctrl);
        EXPECT_TRUE(save->saveWindow->activeSelf()) << "a new document opens the name window";
        EXPECT_FALSE(ed->hotkeysWork);
        Press(engine::KeyCode::L, ctrl);
        EXPECT_FALSE(load->loadWindow->activeSelf()) << "the module's hotkeys are off while it is open";
        save->HideSaveWindow();
        EXPECT_TRUE(ed->hotkeysWork);
    }
}

TEST_F(DocumentsEditorTest, ASavedDocumentIsListedFirstAndLoadsBackEqual) {
    WriteFile("older", "<DOCUMENT />");
    // Moving the write time back two hours leaves a clear gap between the two files, however fast
    // the test runs or coarse the file system's time stamps are.
    fs::last_write_time(FileOf("older"), fs::file_time_type::clock::now() - std::chrono::hours(2));
    WriteLetter();
    // Copies, not references: the document they come from is replaced before the file is loaded
    // back.
    const std::string ident = doc().ident;
    const VRAX::VRAXLocalizatorTextList head = doc().head;
    const std::vector<VRAX::VRAXLocalizatorTextList> pages = doc().pages;
    // A time other than the fixture's 14:05:09 shows that both dates checked below are taken at
    // the moment of saving, not when the project or the document was made.
    SetClock({2024, 3, 7, 15, 0, 0});
    SaveAs("letter");
    ASSERT_TRUE(fs::exists(FileOf("letter")));
    EXPECT_FALSE(save->saveWindow->activeSelf());
    EXPECT_TRUE(ed->hotkeysWork);
    EXPECT_EQ(ShownName(), "letter");
    EXPECT_EQ(ed->docFileName, "letter");
    EXPECT_EQ(LastToast(), "The document was successfully saved");
    EXPECT_NE(ReadFile(ProjectFile("Docs")).find("LastWriteDate=\"03/07/2024 15:00:00\""), std::string::npos)
        << "the project file is written again";
    EXPECT_NE(ReadFile(FileOf("letter")).find("<Technical Creator=\" \" CreateDate=\"03/07/2024 15:00:00\" />"),
              std::string::npos);

    // Empties the editor first, so the texts compared after loading can have come only from the
    // file.
    ed->CreateNewEmptyDocument();
    load->ShowLoadWindow();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"letter", "older"}));
    engine::GameObject* first = load->loadFilesContent->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(first->transform()->Find("_name")->gameObject()->GetComponent<engine::ui::Text>()->text(), "letter");
    // Only the shape is matched, a time, a bar and a date with a four-digit year, because the file
    // system stamps the file with real time, which the test clock does not control.
    EXPECT_TRUE(std::regex_match(
        first->transform()->Find("LastWriteDate/_value")->gameObject()->GetComponent<engine::ui::Text>()->text(),
        std::regex(R"(\d\d:\d\d \| \d\d\.\d\d\.\d{4})")));
    EXPECT_FALSE(load->confirmButton->interactable()) << "no row chosen yet";
    load->HideLoadWindow();

    LoadListed("letter");
    EXPECT_FALSE(load->loadWindow->activeSelf());
    EXPECT_EQ(doc().ident, ident);
    EXPECT_EQ(doc().head, head);
    EXPECT_EQ(doc().pages, pages);
    EXPECT_EQ(ed->inputIdent->text(), "letter_01");
    EXPECT_EQ(ed->inputLocalization1Name->text(), "A letter");
    EXPECT_EQ(ed->inputLocalization2Name->text(), "Ein Brief");
    ASSERT_EQ(rows()->childCount(), 2);
    EXPECT_EQ(Row(1)->name(), "Page_2");
    // Loading selects no page, even though the document has two.
    EXPECT_EQ(ed->_currPageIndex, -1);
    EXPECT_EQ(ShownName(), "letter");
    EXPECT_EQ(LastToast(), "The document was successfully loaded");
}

TEST_F(DocumentsEditorTest, TheListOffersTheFolderOwnDocumentsAndADottedNameLoads) {
    Tavrel::DocumentsEditor::DocumentFileContent c;
    c.ident = "dotted";
    c.pages.resize(1);
    c.pages[0].engText = "inside a.b";
    // The name itself contains a dot. Only the final ".tvdoc" may be taken off for the list and
    // put back for loading; cutting at the first dot would turn "a.b" into "a".
    WriteFile("a.b", ProjectHalcyra::SaveDataEngine::WriteToString(*Tavrel::DocumentsEditor::MakeDocumentFile(c)));
    // Three files that must stay out of the list: a document in a subfolder, a file with another
    // extension, and a document one level above the folder.
    fs::create_directories(Folder() + "/sub");
    std::ofstream(Folder() + "/sub/deep.tvdoc") << "<DOCUMENT />";
    std::ofstream(Folder() + "/notes.txt") << "x";
    std::ofstream(ProjectsDir() + "/Docs/outside.tvdoc") << "<DOCUMENT />";
    load->ShowLoadWindow();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"a.b"}));
    LoadListed("a.b");
    EXPECT_EQ(doc().ident, "dotted");
    ASSERT_EQ(doc().pages.size(), 1u);
    EXPECT_EQ(doc().pages[0].engText, "inside a.b");
    EXPECT_EQ(ShownName(), "a.b");
}

TEST_F(DocumentsEditorTest, ANameThatIsTakenOrNotOnePlainFileNameShowsTheErrorAndWritesNothing) {
    // Puts "letter" on disk so that the first name in the loop is already taken.
    SaveAs("letter");
    const std::string bytes = ReadFile(FileOf("letter"));
    ed->CreateNewEmptyDocument();
    EndEdit(ed->inputIdent.get(), "other");
    // After the taken name come two that would leave the folder, two with a path separator of
    // either kind, and one made only of spaces.
    for (const char* name : {"letter", "../x", "..", "a/b", "a\\b", "  "}) {
        ed->ClickSave();
        EXPECT_FALSE(NameError()) << "the window opens without the error line";
        NameInput()->SetText(name);
        save->SaveWindowClickConfirm();
        EXPECT_TRUE(NameError()) << '"' << name << '"';
        EXPECT_TRUE(save->saveWindow->activeSelf()) << name;
        save->HideSaveWindow();
    }
    EXPECT_EQ(ReadFile(FileOf("letter")), bytes);
    // This is where "../x" would have landed, since the documents folder lies directly inside the
    // project folder.
    EXPECT_FALSE(fs::exists(ProjectsDir() + "/Docs/x.tvdoc"));
    EXPECT_EQ(ed->docFileName, "");

    ed->ClickSave();
    // An empty name is handled apart from a blank one: two spaces raise the error line, while no
    // text at all leaves the window open without it.
    NameInput()->SetText("");
    save->SaveWindowClickConfirm();
    EXPECT_FALSE(NameError()) << "an empty name does nothing";
    EXPECT_TRUE(save->saveWindow->activeSelf());
}

TEST_F(DocumentsEditorTest, ALoadedDocumentKeepsItsCreatorAndDateAndANewOneForgetsThem) {
    Tavrel::DocumentsEditor::DocumentFileContent c;
    c.creator = "Ann Lee";
    c.createDate = "01/02/2020 10:00:00";
    c.ident = "old";
    WriteFile("old", ProjectHalcyra::SaveDataEngine::WriteToString(*Tavrel::DocumentsEditor::MakeDocumentFile(c)));
    LoadListed("old");
    // Changing the identifier lets the check below tell a file that was really rewritten from one
    // that was left alone, while the creator and date must come through unchanged.
    EndEdit(ed->inputIdent.get(), "old_changed");
    // A loaded document already has a file name, so the hotkey asks before overwriting instead of
    // opening the name window.
    Press(engine::KeyCode::S, engine::KeyCode::LeftControl);
    EXPECT_EQ(Question(), "Do you really want to save the document?");
    Confirm();
    const std::string again = ReadFile(FileOf("old"));
    EXPECT_NE(again.find("<Technical Creator=\"Ann Lee\" CreateDate=\"01/02/2020 10:00:00\" />"), std::string::npos) << again;
    EXPECT_NE(again.find("Ident=\"old_changed\""), std::string::npos);

    ed->ClickNewDocument();
    Confirm();
    auto* account = hub->gameObject()->GetComponent<Tavrel::UserAccount>();
    // The names are set after the new document is created but before it is saved, so the file
    // shows that the creator is put together at save time, as first name, space and last name.
    account->firstName = "Mara";
    account->lastName = "Voss";
    SaveAs("fresh");
    EXPECT_NE(ReadFile(FileOf("fresh")).find("<Technical Creator=\"Mara Voss\" CreateDate=\"03/07/2024 14:05:09\" />"),
              std::string::npos)
        << "the signed-in user and the time of the first save";
}

TEST_F(DocumentsEditorTest, ACountThatDisagreesWithThePagesLoadsThePagesPresent) {
    // The page lists a single language and the head is an empty object. Both are accepted, so
    // languages left out of the JSON are no reason to refuse a file.
    const std::string page = "<Page Text=\"{&quot;engText&quot;:&quot;p&quot;}\" />";
    WriteFile("odd", "<DOCUMENT><Technical Creator=\"a\" CreateDate=\"b\" /><MainMeta Ident=\"odd\" Head=\"{}\" />"
                     "<Pages Count=\"5\">" + page + page + "</Pages></DOCUMENT>");
    LoadListed("odd");
    EXPECT_EQ(doc().pages.size(), 2u);
    EXPECT_EQ(rows()->childCount(), 2);
}

TEST_F(DocumentsEditorTest, AMissingOrDamagedFileGivesARedToastAndKeepsTheWork) {
    WriteLetter();
    // Gives the current document a file name, so each failed load can be checked for leaving that
    // name in place along with the texts and pages.
    SaveAs("letter");
    const std::string good = ReadFile(FileOf("letter"));
    struct Case {
        const char* what;
        std::string bytes;  // empty: the file is gone after listing
    } cases[] = {
        {"not XML", "<DOCUMENT><MainMeta"},
        {"a head that is not JSON", "<DOCUMENT><MainMeta Ident=\"x\" Head=\"{oops\" /></DOCUMENT>"},
        {"no meta", "<DOCUMENT><Technical Creator=\"a\" CreateDate=\"b\" /></DOCUMENT>"},
        {"missing", ""},
    };
    for (const Case& c : cases) {
        // For the missing case a file still has to exist at this point, otherwise the window would
        // list no row to choose. It is deleted after the row is chosen and before the load is
        // confirmed.
        WriteFile("bad", c.bytes.empty() ? "<DOCUMENT />" : c.bytes);
        load->ShowLoadWindow();
        engine::Transform* list = load->loadFilesContent->transform();
        for (int i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->gameObject()->name() == "bad") load->LoadWindowClickFile(list->GetChild(i)->gameObject());
        if (c.bytes.empty()) fs::remove(FileOf("bad"));
        load->LoadWindowClickLoad();
        EXPECT_EQ(LastToast(), "The document could not be loaded") << c.what;
        EXPECT_EQ(doc().ident, "letter_01") << c.what;
        EXPECT_EQ(rows()->childCount(), 2) << c.what;
        EXPECT_EQ(ed->docFileName, "letter") << c.what;
        // The load window closes after a failure too, so the toast is what tells the user that
        // nothing was loaded.
        EXPECT_FALSE(load->loadWindow->activeSelf()) << c.what;
    }
    EXPECT_EQ(ReadFile(FileOf("letter")), good);
    // Called directly because the list offers only names from the folder itself. The refusal is
    // reported through the return value, and the current document stays as it was.
    EXPECT_FALSE(load->StartLoadFromFile("../letter")) << "a name outside the folder is refused";
    EXPECT_EQ(doc().ident, "letter_01");
}

}  // namespace
