// The own-notes panel: note buttons, the edit view and "own_notes.data".

#include "editor/notes/own_notes_panel.h"

#include <gtest/gtest.h>

#include "editor/misc/notifications.h"
#include "engine/ui/image.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::TavrelTest;

constexpr const char* kPanel = "[TAVREL]/MAIN/[WINDOWS]/OwnNotesPanel";

class OwnNotesTest : public TavrelTest {
protected:
    // The base SetUp has to run first, since CreateProject works on the scene it prepares. Each
    // test then starts inside an open project named Notes that has no notes yet.
    void SetUp() override {
        TavrelTest::SetUp();
        CreateProject("Notes");
    }
    Tavrel::OwnNotesPanel* panel() { return Get<Tavrel::OwnNotesPanel>(kPanel); }
    std::string NotesFile() { return ProjectsDir() + "/Notes/own_notes.data"; }
    engine::Transform* buttons() { return panel()->fabsContent->transform(); }
    // Notes are addressed by their button's position under fabsContent, so i is the order on
    // screen, which is also the order in which they were added or loaded.
    Tavrel::OwnNoteFab* Note(int i) { return buttons()->GetChild(i)->gameObject()->GetComponent<Tavrel::OwnNoteFab>(); }
    std::string Label(int i) {
        return buttons()->GetChild(i)->Find("Name")->gameObject()->GetComponent<engine::ui::Text>()->text();
    }
    // This is the colour actually painted on the button. It can differ from the note's colorIndex,
    // which is why the tests check both.
    engine::Color Shown(int i) { return buttons()->GetChild(i)->gameObject()->GetComponent<engine::ui::Image>()->color(); }
    // Goes through one full edit: opening the note by its button, filling the three fields, then
    // saving, which returns to the list. The dropdown value is the index into noteColors.
    void Edit(int i, const std::string& name, const std::string& text, int color) {
        panel()->ClickOnNote(buttons()->GetChild(i)->gameObject());
        panel()->inputName->SetText(name);
        panel()->inputText->SetText(text);
        panel()->dropdownColor->SetValue(color);
        panel()->ClickSaveAndClose();
    }
};

TEST_F(OwnNotesTest, NewNotesReachTheFileAtTheNextWriteAndOpeningOneWritesIt) {
    for (int i = 0; i < 3; ++i) panel()->AddNewNote();
    EXPECT_FALSE(std::filesystem::exists(NotesFile())) << "adding writes nothing";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Note(i)->noteName, "New Note");
        EXPECT_EQ(Label(i), "New Note");
        EXPECT_EQ(Shown(i), panel()->noteColors[0]);
    }
    // Opening one note writes all three to the file, including the two that were never opened.
    panel()->ClickOnNote(buttons()->GetChild(1)->gameObject());
    EXPECT_TRUE(Active(std::string(kPanel) + "/EditSection"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/MainSection"));
    EXPECT_EQ(panel()->inputName->text(), "New Note");
    EXPECT_EQ(tavreltest::ReadFile(NotesFile()),
              "<OwnNotes>\n"
              "  <Note NoteName=\"New Note\" NoteText=\"\" NoteColor=\"0\" />\n"
              "  <Note NoteName=\"New Note\" NoteText=\"\" NoteColor=\"0\" />\n"
              "  <Note NoteName=\"New Note\" NoteText=\"\" NoteColor=\"0\" />\n"
              "</OwnNotes>");
}

TEST_F(OwnNotesTest, EditedNotesRoundTripThroughAReopenedProject) {
    // The texts hold a line break, quotes, an ampersand and angle brackets, which XML attributes
    // can carry only when escaped. The first and third notes share a name, so a lookup by name
    // would merge them or mix up their texts.
    struct Case {
        std::string name, text;
        int color;
    } cases[] = {
        {"Cellar", "a\nb", 1},
        {"\"&<", "\"&<>'", 4},
        {"Cellar", "", 0},  // equal names stay two notes
    };
    for ([[maybe_unused]] const Case& c : cases) panel()->AddNewNote();
    for (int i = 0; i < 3; ++i) Edit(i, cases[i].name, cases[i].text, cases[i].color);
    EXPECT_TRUE(Active(std::string(kPanel) + "/MainSection"));
    // Reopening forces the notes to be read back from disk, so the checks below cannot pass on
    // what was still in memory.
    ReopenProject("Notes");
    ASSERT_EQ(buttons()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Note(i)->noteName, cases[i].name) << i;
        EXPECT_EQ(Note(i)->noteText, cases[i].text) << i;
        EXPECT_EQ(Note(i)->colorIndex, cases[i].color) << i;
        EXPECT_EQ(Label(i), cases[i].name) << i;
        EXPECT_EQ(Shown(i), panel()->noteColors[cases[i].color]) << i;
    }
}

TEST_F(OwnNotesTest, DeletingTheOnlyNoteAsksFirstAndLeavesAnEmptyRoot) {
    panel()->AddNewNote();
    panel()->ClickOnNote(buttons()->GetChild(0)->gameObject());
    panel()->ClickDestroyNote();
    // The question names the note, and the button is still there until the answer. Confirming
    // removes it, rewrites the file as a bare root and goes back to the list view.
    EXPECT_EQ(hub->confirmPanel->text->text(), "Do you really want to destroy the note [New Note] ?");
    EXPECT_EQ(buttons()->childCount(), 1);
    hub->confirmPanel->confirmButton->onClick.Invoke();
    EXPECT_EQ(buttons()->childCount(), 0);
    EXPECT_EQ(tavreltest::ReadFile(NotesFile()), "<OwnNotes />");
    EXPECT_TRUE(Active(std::string(kPanel) + "/MainSection"));
    EXPECT_FALSE(Active(std::string(kPanel) + "/EditSection"));
}

TEST_F(OwnNotesTest, AColourOutsideTheListShowsColourZeroAndKeepsItsIndex) {
    // The file is written by hand, then loaded by reopening the project.
    std::ofstream(NotesFile()) << "<OwnNotes>\n  <Note NoteName=\"far\" NoteText=\"\" NoteColor=\"99\" />\n"
                                  "  <Note NoteName=\"neg\" NoteText=\"\" NoteColor=\"-1\" />\n</OwnNotes>";
    ReopenProject("Notes");
    ASSERT_EQ(buttons()->childCount(), 2);
    EXPECT_EQ(Shown(0), panel()->noteColors[0]);
    EXPECT_EQ(Shown(1), panel()->noteColors[0]);
    // Only the display falls back to colour 0. The stored 99 is kept, so the bad index is not
    // silently replaced by a valid one on load.
    EXPECT_EQ(Note(0)->colorIndex, 99);
}

TEST_F(OwnNotesTest, AltNTogglesThePanelAndEscapeClosesOnlyTheListView) {
    Press(engine::KeyCode::N, engine::KeyCode::LeftAlt);
    EXPECT_TRUE(Active(kPanel));
    panel()->AddNewNote();
    panel()->ClickOnNote(buttons()->GetChild(0)->gameObject());
    // Escape is pressed in the edit view first and again once saving has returned to the list, so
    // the same key is checked in both states.
    Press(engine::KeyCode::Escape);
    EXPECT_TRUE(Active(kPanel)) << "the edit view ignores Escape";
    panel()->ClickSaveAndClose();
    Press(engine::KeyCode::Escape);
    EXPECT_FALSE(Active(kPanel));
    // The right Alt key opens the panel as well, and the same combination with the left one closes
    // it again.
    Press(engine::KeyCode::N, engine::KeyCode::RightAlt);
    EXPECT_TRUE(Active(kPanel));
    Press(engine::KeyCode::N, engine::KeyCode::LeftAlt);
    EXPECT_FALSE(Active(kPanel));
}

}  // namespace
