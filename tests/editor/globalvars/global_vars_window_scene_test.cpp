// The project's global variables: the window's rows, ident rules and "global_vars.data".

#include "editor/globalvars/global_vars_window.h"

#include <gtest/gtest.h>

#include "editor/misc/notifications.h"
#include "engine/ui/dropdown.h"
#include "foundation/variables/global_variables.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using ProjectHalcyra::GameVar;
using tavreltest::TavrelTest;

constexpr const char* kWindow = "[TAVREL]/MAIN/[WINDOWS]/GlobalVarsEdWindow";

// Starts each test in a newly created project "Vars". The tests call the window's handlers
// directly and then compare three places that must agree: the variable list in the hub, the row
// objects under the window's content, and the saved file.
class GlobalVarsTest : public TavrelTest {
protected:
    void SetUp() override {
        TavrelTest::SetUp();
        CreateProject("Vars");
    }
    Tavrel::GlobalVarsEdWindow* window() { return Get<Tavrel::GlobalVarsEdWindow>(kWindow); }
    // Reached through hub on every call, not cached, so a check made after Reopen() reads the list
    // of the reloaded project.
    ProjectHalcyra::GameVarList& vars() { return hub->globalVariables->projectVars; }
    std::string VarsFile() { return ProjectsDir() + "/Vars/global_vars.data"; }
    engine::Transform* rows() { return window()->content->transform(); }
    engine::GameObject* Row(int i) { return rows()->GetChild(i)->gameObject(); }
    // The part is a path below the row, such as "InputName". It must exist and carry a T: the
    // lookup is dereferenced with no null check on the way.
    template <class T>
    T* RowPart(int i, const char* part) {
        return Row(i)->transform()->Find(part)->gameObject()->GetComponent<T>();
    }
    std::vector<std::string> Idents() {
        std::vector<std::string> out;
        for (const GameVar& v : vars()) out.push_back(v.ident);
        return out;
    }
    // Row objects are named after their variables, so comparing this with Idents() shows that the
    // rows and the list hold the same variables in the same order.
    std::vector<std::string> RowNames() {
        std::vector<std::string> out;
        for (int i = 0; i < rows()->childCount(); ++i) out.push_back(Row(i)->name());
        return out;
    }
    void Reopen() { ReopenProject("Vars"); }
};

TEST_F(GlobalVarsTest, ThreeAddsThenCloseWriteTheFileAndThenTheProjectFile) {
    // Kept to show later that closing the window rewrites the project file too, not just the
    // variables file.
    const std::string before = tavreltest::ReadFile(ProjectFile("Vars"));
    window()->ShowWindow();
    EXPECT_FALSE(hub->hotkeysWork);
    for (int i = 0; i < 3; ++i) window()->AddNewVar();
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"global_var_1", "global_var_2", "global_var_3"}));
    EXPECT_EQ(RowPart<engine::ui::InputField>(2, "InputName")->text(), "global_var_3");
    // The clock is set before the close because HideWindow() stamps the project file with the
    // current time. The date is written month first: 7 March 2024, 14:06 becomes "03/07/2024
    // 14:06:00".
    SetClock({2024, 3, 7, 14, 6, 0});
    window()->HideWindow();
    EXPECT_TRUE(hub->hotkeysWork);
    // The whole text is compared, so attribute order, indentation and the missing newline at the
    // end are all part of the expected format. A new variable is a String, type 0, with an empty
    // value.
    EXPECT_EQ(tavreltest::ReadFile(VarsFile()),
              "<GlobalVariables>\n"
              "  <Var Ident=\"global_var_1\" Type=\"0\" Value=\"\" />\n"
              "  <Var Ident=\"global_var_2\" Type=\"0\" Value=\"\" />\n"
              "  <Var Ident=\"global_var_3\" Type=\"0\" Value=\"\" />\n"
              "</GlobalVariables>");
    const std::string after = tavreltest::ReadFile(ProjectFile("Vars"));
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("LastWriteDate=\"03/07/2024 14:06:00\""), std::string::npos) << after;
}

TEST_F(GlobalVarsTest, ATypeChangeResetsTheValueAndATypedValueIsKeptAsText) {
    // The cases run in sequence on one variable, so their order matters. It goes from String to
    // Float ("0"), to String (""), to Int ("0"), and the last case stays on Int, so the typed
    // "abc" isn't replaced by a default.
    struct Case {
        int type;
        const char* typed;   // typed after the change; null for none
        const char* value;   // then held and shown
        GameVar::VarType held;
    } cases[] = {
        {2, nullptr, "0", GameVar::VarType::Float},
        {0, nullptr, "", GameVar::VarType::String},
        {1, nullptr, "0", GameVar::VarType::Int},
        {1, "abc", "abc", GameVar::VarType::Int},  // not checked to be a number
    };
    window()->ShowWindow();
    window()->AddNewVar();
    for (const Case& c : cases) {
        RowPart<engine::ui::Dropdown>(0, "DropdownType")->SetValue(c.type);
        if (c.typed) RowPart<engine::ui::InputField>(0, "InputValue")->SetText(c.typed);
        // SetVarValue() takes the row and reads both the type and the text from its controls, so
        // these must be filled in first.
        window()->SetVarValue(Row(0));
        EXPECT_EQ(vars()[0].varType, c.held) << c.type;
        EXPECT_EQ(vars()[0].value, c.value) << c.type;
        EXPECT_EQ(RowPart<engine::ui::InputField>(0, "InputValue")->text(), c.value) << c.type;
    }
    window()->HideWindow();
    // The text reaches the file unchanged, even though "abc" is stored under type 1, Int.
    EXPECT_NE(tavreltest::ReadFile(VarsFile()).find("<Var Ident=\"global_var_1\" Type=\"1\" Value=\"abc\" />"),
              std::string::npos);
}

TEST_F(GlobalVarsTest, IdentsStayUniqueOnRenameAndOnAdd) {
    window()->ShowWindow();
    window()->AddNewVar();
    window()->AddNewVar();
    // A rename to a taken ident keeps the old one, in the row too.
    RowPart<engine::ui::InputField>(1, "InputName")->SetText("global_var_1");
    // Setting the text leaves the refused ident in the input field. SetVarName() has to put the
    // old one back, so that the field, the row's name and the list agree again.
    window()->SetVarName(Row(1));
    EXPECT_EQ(Idents(), (std::vector<std::string>{"global_var_1", "global_var_2"}));
    EXPECT_EQ(RowPart<engine::ui::InputField>(1, "InputName")->text(), "global_var_2");
    EXPECT_EQ(Row(1)->name(), "global_var_2");
    // A refused rename gives exactly one notification, and its text is checked next.
    ASSERT_EQ(hub->notifications->transform()->childCount(), 1);
    EXPECT_EQ(hub->notifications->transform()->GetChild(0)->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text(),
              Tavrel::GlobalVarsEdWindow::kIdentTaken);
    // A free one is taken by the variable and its row.
    RowPart<engine::ui::InputField>(1, "InputName")->SetText("door_open");
    window()->SetVarName(Row(1));
    EXPECT_EQ(Idents(), (std::vector<std::string>{"global_var_1", "door_open"}));
    EXPECT_EQ(Row(1)->name(), "door_open");
    // Remove the first of two, add: the count says 2, which is free now; again: 3.
    RowPart<engine::ui::InputField>(1, "InputName")->SetText("global_var_2");
    window()->SetVarName(Row(1));
    // Removes by ident straight away, without the question that ClickRemoveVar() asks.
    window()->RemoveVarProcess("global_var_1");
    // One variable is left and it is called global_var_2. A name made from the count plus one
    // would be global_var_2 again, so the add has to move on to global_var_3.
    window()->AddNewVar();
    EXPECT_EQ(Idents(), (std::vector<std::string>{"global_var_2", "global_var_3"}));
    EXPECT_EQ(RowNames(), Idents());
}

TEST_F(GlobalVarsTest, RemovalAsksFirstAndMovesStopAtTheEnds) {
    window()->ShowWindow();
    for (int i = 0; i < 3; ++i) window()->AddNewVar();
    // The click just opens the confirm panel; the list still holds three variables until its
    // button is invoked.
    window()->ClickRemoveVar(Row(1));
    EXPECT_TRUE(Active("[TAVREL]/MAIN/[WINDOWS]/ConfirmPanel"));
    EXPECT_EQ(vars().size(), 3u);
    hub->confirmPanel->confirmButton->onClick.Invoke();
    EXPECT_EQ(Idents(), (std::vector<std::string>{"global_var_1", "global_var_3"}));
    // Checked without stepping a frame, so the removed row must leave the content at once and not
    // wait for a deferred destruction.
    EXPECT_EQ(RowNames(), Idents());

    // Each case starts from the order the one before left. The first two push against the ends and
    // change nothing, the third swaps the two variables, and the fourth swaps them back.
    struct Case {
        bool up;
        int row;
        std::vector<std::string> after;
    } cases[] = {
        {true, 0, {"global_var_1", "global_var_3"}},
        {false, 1, {"global_var_1", "global_var_3"}},
        {false, 0, {"global_var_3", "global_var_1"}},
        {true, 1, {"global_var_1", "global_var_3"}},
    };
    for (const Case& c : cases) {
        if (c.up)
            window()->MoveVarUP(Row(c.row));
        else
            window()->MoveVarDOWN(Row(c.row));
        EXPECT_EQ(Idents(), c.after) << c.up << c.row;
        // A move has to reorder the row objects along with the list, since later handlers are
        // given a row and must find its variable.
        EXPECT_EQ(RowNames(), c.after) << c.up << c.row;
    }
}

TEST_F(GlobalVarsTest, AReopenedProjectShowsTheSameVariablesInOrder) {
    window()->ShowWindow();
    for (int i = 0; i < 2; ++i) window()->AddNewVar();
    RowPart<engine::ui::Dropdown>(1, "DropdownType")->SetValue(2);
    RowPart<engine::ui::InputField>(1, "InputValue")->SetText("1.5");
    window()->SetVarValue(Row(1));
    // Moving the second variable to the top makes the saved order differ from the order of
    // creation, so the check after reopening can't pass by sorting or by counting names.
    window()->MoveVarUP(Row(1));
    window()->HideWindow();
    Reopen();
    ASSERT_EQ(Idents(), (std::vector<std::string>{"global_var_2", "global_var_1"}));
    EXPECT_EQ(vars()[0].varType, GameVar::VarType::Float);
    EXPECT_EQ(vars()[0].value, "1.5");
    // Rows are checked after a fresh ShowWindow(), which must fill the controls from the loaded
    // list: Float shows as dropdown index 2, next to the text "1.5".
    window()->ShowWindow();
    EXPECT_EQ(RowPart<engine::ui::Dropdown>(0, "DropdownType")->value(), 2);
    EXPECT_EQ(RowPart<engine::ui::InputField>(0, "InputValue")->text(), "1.5");
}

TEST_F(GlobalVarsTest, NoFileMeansNoVariablesAndAnEmptyRootOnClose) {
    EXPECT_TRUE(vars().empty());
    window()->ShowWindow();
    // Closing writes the file even when there is nothing to store, and the empty list becomes a
    // self-closing root element.
    window()->HideWindow();
    EXPECT_EQ(tavreltest::ReadFile(VarsFile()), "<GlobalVariables />");
}

TEST_F(GlobalVarsTest, AnUnknownTypeReadsAsStringWithALogLineAndTheStartGoesOn) {
    // Two kinds of bad type are covered: "x" is not a number, and "7" is a number outside the
    // known types 0 to 2. The valid third entry shows that reading goes on past both.
    std::ofstream(VarsFile()) << "<GlobalVariables>\n  <Var Ident=\"a\" Type=\"x\" Value=\"v\" />\n"
                                 "  <Var Ident=\"b\" Type=\"7\" Value=\"w\" />\n  <Var Ident=\"c\" Type=\"1\" Value=\"3\" />\n"
                                 "</GlobalVariables>";
    bool warned = false, started = false;
    // The listener must be in place before Reopen(), because the messages come while the project
    // loads. It captures locals by reference, so it is removed before they go out of scope.
    int id = engine::Log::AddMessageListener([&](const std::string& line, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning && line.find("\"a\" has the unknown type") != std::string::npos) warned = true;
        // Seeing the started line proves that the bad entries didn't stop the editor's start.
        if (line == Tavrel::Engine::kStartedLine) started = true;
    });
    Reopen();
    engine::Log::RemoveMessageListener(id);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(started);
    ASSERT_EQ(Idents(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(vars()[0].varType, GameVar::VarType::String);
    EXPECT_EQ(vars()[1].varType, GameVar::VarType::String);
    EXPECT_EQ(vars()[2].varType, GameVar::VarType::Int);
}

TEST_F(GlobalVarsTest, ADamagedFileIsSetAsideWholeAndTheNextSaveWritesAFreshOne) {
    // The text breaks off inside the first element. Although ident, type and value can be read,
    // none of it is taken: the list stays empty.
    const std::string broken = "<GlobalVariables>\n  <Var Ident=\"a\" Type=\"0\" Value=\"v\"";
    std::ofstream(VarsFile()) << broken;
    Reopen();
    EXPECT_TRUE(vars().empty());
    // The original bytes are kept beside the file under an added ".damaged", so the user's data
    // survives the save that follows.
    EXPECT_EQ(tavreltest::ReadFile(VarsFile() + ".damaged"), broken);
    window()->ShowWindow();
    window()->AddNewVar();
    window()->HideWindow();
    EXPECT_NE(tavreltest::ReadFile(VarsFile()).find("global_var_1"), std::string::npos);
    EXPECT_EQ(tavreltest::ReadFile(VarsFile() + ".damaged"), broken) << "the damaged bytes are kept";
}

}  // namespace
