/*
 * Takes the start screen through its two routes into the editor, opening a listed project and
 * creating a new one, including the ways each can fail. For the first, project files are put on
 * disk, MainClickLoadProject builds the list, a row is clicked and the load is confirmed. For the
 * second, a name is entered and accepted before NewProjectCompleteCreate runs. Both finish over
 * time, so the tests advance the clock with StepSeconds before looking at the main view, the hub
 * and the log.
 */
#include "editor/startscreen/start_screen.h"

#include <gtest/gtest.h>

#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::ReadFile;
using tavreltest::TavrelTest;
namespace fs = std::filesystem;

constexpr const char* kList = "[TAVREL]/StartScreen/LOAD_PROJECT/WindowLoadList";
constexpr const char* kInfo = "[TAVREL]/StartScreen/LOAD_PROJECT/WindowLoadList/InfoPanel";
constexpr const char* kNameWindow = "[TAVREL]/StartScreen/NEW_PROJECT/WindowProjectName";
constexpr const char* kNameError = "[TAVREL]/StartScreen/NEW_PROJECT/WindowProjectName/InputName/Error";

class StartScreenTest : public TavrelTest {
protected:
    // A project folder with its file, written at the given file time.
    void PutProject(const std::string& name, const std::string& text, int ageSeconds) {
        // The folder and the file share the project's name, which is what the list requires of an
        // entry.
        fs::create_directories(ProjectsDir() + "/" + name);
        std::ofstream(ProjectFile(name), std::ios::binary) << text;
        // A larger age means an older file. The time has to be set after the write, which would
        // otherwise stamp the file with the present.
        fs::last_write_time(ProjectFile(name), fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
    // The module Gone stands for one this editor does not know, while Cartographer is in the
    // catalogue, so a single file covers both cases.
    static std::string File(const std::string& created, const std::string& written) {
        return "<TavrelProject>\n  <Data Creator=\"Ann Lee\" CreateDate=\"" + created + "\" LastWriteDate=\"" + written +
               "\" />\n  <Module Ident=\"Cartographer\" />\n  <Module Ident=\"Gone\" />\n</TavrelProject>";
    }
    // Rows are named after their projects, so their child order gives the order of the list.
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        engine::Transform* rows = start->loadListContent->transform();
        for (int i = 0; i < rows->childCount(); ++i) out.push_back(rows->GetChild(i)->gameObject()->name());
        return out;
    }
    engine::GameObject* Row(const std::string& name) { return start->loadListContent->transform()->Find(name)->gameObject(); }
    std::string Shown(const std::string& path) { return Get<engine::ui::Text>(path)->text(); }
};

TEST_F(StartScreenTest, TheIntroEndsOnTheSignInPanelWhenNoAutomaticSignInIsKept) {
    EXPECT_TRUE(Active("[TAVREL]/StartScreen/ACCOUNT/LoginPanel"));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/MAIN"));
    EXPECT_FALSE(Active("[TAVREL]/MAIN"));
}

TEST_F(StartScreenTest, TheListShowsOnlyProjectFilesInTheirOwnFolderNewestFirst) {
    PutProject("old", File("01/02/2020 10:00:00", "01/02/2020 10:00:00"), 500);
    // This file and the next carry identical dates inside; only the file times, 100 and 10 seconds
    // old, put new ahead of a.b.
    PutProject("a.b", File("03/07/2024 14:05:09", "03/07/2024 14:05:09"), 100);
    PutProject("new", File("03/07/2024 14:05:09", "03/07/2024 14:05:09"), 10);
    fs::create_directories(ProjectsDir() + "/other/deeper");
    // Neither file may be listed: stray.tvp does not bear the name of its folder, and deeper.tvp
    // lies one level too far down.
    std::ofstream(ProjectsDir() + "/other/stray.tvp") << File("01/02/2020 10:00:00", "01/02/2020 10:00:00");
    std::ofstream(ProjectsDir() + "/other/deeper/deeper.tvp") << File("01/02/2020 10:00:00", "01/02/2020 10:00:00");
    start->MainClickLoadProject();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"new", "a.b", "old"}));
    EXPECT_TRUE(Active(kList));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/MAIN"));

    // A save in the oldest one moves it to the top.
    fs::last_write_time(ProjectFile("old"), fs::file_time_type::clock::now());
    start->MainClickLoadProject();
    Step();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"old", "new", "a.b"}));
}

TEST_F(StartScreenTest, AMissingProjectsFolderIsMadeAndListsNothing) {
    ASSERT_FALSE(fs::exists(ProjectsDir()));
    start->MainClickLoadProject();
    EXPECT_TRUE(fs::is_directory(ProjectsDir()));
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Active(kList));
}

TEST_F(StartScreenTest, TheInfoPanelShowsTheFileDatesInClockForm) {
    PutProject("a.b", File("03/07/2024 14:05:09", "12/24/2025 08:30:00"), 0);
    start->MainClickLoadProject();
    EXPECT_FALSE(Active(std::string(kInfo) + "/Title"));
    // Until a row is clicked the info panel's title is hidden. The click fills the panel from the
    // file and marks the row as active.
    start->LoadProjectClickLoadListFab(Row("a.b"));
    EXPECT_EQ(Shown(std::string(kInfo) + "/Title"), "a.b");
    EXPECT_EQ(Shown(std::string(kInfo) + "/Creator/_value"), "Ann Lee");
    // The stored 03/07/2024 is month first and is shown day first as 07.03.2024, with the time in
    // front and the seconds dropped.
    EXPECT_EQ(Shown(std::string(kInfo) + "/CreateDate/_value"), "14:05 | 07.03.2024");
    EXPECT_EQ(Shown(std::string(kInfo) + "/LastWriteDate/_value"), "08:30 | 24.12.2025");
    EXPECT_TRUE(Active(std::string(kInfo) + "/LoadButton"));
    EXPECT_TRUE(Row("a.b")->transform()->Find("active")->gameObject()->activeSelf());
}

TEST_F(StartScreenTest, OpeningAProjectNamedWithADotEnablesItsKnownModulesKeepsTheOthersAndLogsTwoRows) {
    PutProject("a.b", File("03/07/2024 14:05:09", "03/07/2024 14:05:09"), 0);
    start->MainClickLoadProject();
    // Without a selected row the load button does nothing, so the notification must stay hidden.
    start->LoadProjectClickLoadProject();
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/LOAD_PROJECT/WindowLoadProjectNotification")) << "no row selected";
    start->LoadProjectClickLoadListFab(Row("a.b"));
    start->LoadProjectClickLoadProject();
    EXPECT_TRUE(Active("[TAVREL]/StartScreen/LOAD_PROJECT/WindowLoadProjectNotification"));
    // At 0.9 s the second wait is still running. One more second takes the total to 1.9 s, past
    // both waits and the transition.
    StepSeconds(0.9f);
    EXPECT_FALSE(hub->transitionPlaying()) << "two waits of 0.5 s first";
    StepSeconds(1.0f);
    EXPECT_TRUE(Active("[TAVREL]/MAIN"));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen"));
    EXPECT_EQ(hub->saveModule->projectName, "a.b");
    EXPECT_EQ(hub->saveModule->projectCreator, "Ann Lee");
    EXPECT_EQ(hub->saveModule->createDate, "03/07/2024 14:05:09");
    EXPECT_TRUE(Tavrel::BD::GetModuleFromBD("Cartographer")->enableInProject);
    EXPECT_FALSE(Tavrel::BD::GetModuleFromBD("LevelDesigner")->enableInProject);
    EXPECT_TRUE(hub->GetLoadedModules().empty()) << "modules are only enabled";
    const std::string logs = ReadFile(Tavrel::DebugConsole::LogFilePath());
    // Position 0 means the log begins with this row. The rows carry the fixture's fixed clock
    // time, which makes the text exact.
    EXPECT_EQ(logs.find("[14:05:09] [TAVREL] Begin load project - a.b ...\n"), 0u) << logs;
    EXPECT_NE(logs.find("[14:05:09] [TAVREL] Project succesfull loaded\n"), std::string::npos);
    EXPECT_NE(logs.find("[14:05:09] [TAVREL] Engine was started!\n"), std::string::npos);
    // A module this editor lacks stays in the file through the next save.
    hub->saveModule->SaveProject();
    const std::string saved = ReadFile(ProjectFile("a.b"));
    EXPECT_NE(saved.find("<Module Ident=\"Cartographer\" />"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Module Ident=\"Gone\" />"), std::string::npos) << saved;
}

TEST_F(StartScreenTest, ADamagedProjectIsListedAsDamagedAndNeverOpened) {
    // The text breaks off inside a tag, so it cannot be parsed. The project still gets a row, with
    // the damaged text in place of its date.
    PutProject("broken", "<TavrelProject><Data", 0);
    start->MainClickLoadProject();
    ASSERT_EQ(Rows(), std::vector<std::string>{"broken"});
    EXPECT_EQ(Row("broken")->transform()->Find("LastWriteDate")->gameObject()->GetComponent<engine::ui::Text>()->text(),
              Tavrel::StartScreen::kDamagedText);
    start->LoadProjectClickLoadListFab(Row("broken"));
    EXPECT_EQ(Shown(std::string(kInfo) + "/Creator/_value"), Tavrel::StartScreen::kDamagedText);
    start->LoadProjectClickLoadProject();
    // Two seconds is longer than a good project takes to open in the test above, so a load that
    // had started would show by now.
    StepSeconds(2);
    EXPECT_FALSE(Active("[TAVREL]/MAIN"));
    EXPECT_TRUE(Active(kList));
    EXPECT_EQ(ReadFile(ProjectFile("broken")), "<TavrelProject><Data") << "left as it was";
}

TEST_F(StartScreenTest, NamesThatAreNoPlainFolderNameOrAreTakenShowTheErrorMark) {
    // A bare folder without a project file is enough to make the name taken.
    fs::create_directories(ProjectsDir() + "/taken");
    auto* field = Get<engine::ui::InputField>(std::string(kNameWindow) + "/InputName");
    start->MainClickNewProject();
    for (const char* name : {"../x", "taken", "   ", ".x"}) {
        // The mark is cleared before each name; otherwise the one left by the first name would
        // satisfy the check for the others.
        Tavrel::SetChildActive(Find(kNameWindow), "InputName/Error", false);
        field->SetText(name);
        start->NewProjectNextAfterInputProjectName();
        EXPECT_TRUE(Active(kNameError)) << name;
        EXPECT_TRUE(Active(kNameWindow)) << name;
    }
    // Joined to the projects folder, the refused name would have pointed to a sibling of it.
    EXPECT_FALSE(fs::exists(ProjectsDir() + "/../x"));
    Tavrel::SetChildActive(Find(kNameWindow), "InputName/Error", false);
    field->SetText("");
    start->NewProjectNextAfterInputProjectName();
    EXPECT_FALSE(Active(kNameError)) << "an empty name does nothing";
    field->SetText("fine name");
    start->NewProjectNextAfterInputProjectName();
    EXPECT_FALSE(Active(kNameWindow));
    EXPECT_TRUE(Active("[TAVREL]/StartScreen/NEW_PROJECT/WindowStarterModules"));
}

TEST_F(StartScreenTest, ANameTakenDuringCreationReturnsToTheNameWindow) {
    start->MainClickNewProject();
    Get<engine::ui::InputField>(std::string(kNameWindow) + "/InputName")->SetText("race");
    start->NewProjectNextAfterInputProjectName();
    // The folder appears after the name was accepted and before creation starts, so the check in
    // the name window cannot have seen it. Creation has to notice by itself and must not put a
    // project file into the other folder.
    fs::create_directories(ProjectsDir() + "/race");
    std::ofstream(ProjectsDir() + "/race/mine.txt") << "theirs";
    start->NewProjectCompleteCreate();
    StepSeconds(3);
    EXPECT_TRUE(Active(kNameWindow));
    EXPECT_TRUE(Active(kNameError));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/NEW_PROJECT/WindowCreateProjectNotification"));
    EXPECT_FALSE(fs::exists(ProjectFile("race")));
    EXPECT_FALSE(Active("[TAVREL]/MAIN"));
}

TEST_F(StartScreenTest, AProjectThatCannotBeMadeIsReportedAndLeadsBackToTheName) {
    // An output stream does not create missing folders, so the parent is made first. A plain file
    // then occupies the path of the projects folder, and no project folder can be made below it.
    fs::create_directories(dir / "data/tavrel");
    std::ofstream(ProjectsDir()) << "a file where the folder should be";
    start->MainClickNewProject();
    Get<engine::ui::InputField>(std::string(kNameWindow) + "/InputName")->SetText("blocked");
    start->NewProjectNextAfterInputProjectName();
    start->NewProjectCompleteCreate();
    StepSeconds(3);
    EXPECT_TRUE(Active(kNameWindow));
    EXPECT_FALSE(Active("[TAVREL]/StartScreen/NEW_PROJECT/WindowCreateProjectNotification"));
    EXPECT_FALSE(Active("[TAVREL]/MAIN"));
    EXPECT_EQ(ReadFile(ProjectsDir()), "a file where the folder should be");
    engine::Transform* toasts = hub->notifications->transform();
    // Exactly one toast is expected, so the failure is reported to the user once, and a second
    // time only in the log.
    ASSERT_EQ(toasts->childCount(), 1);
    EXPECT_EQ(toasts->GetChild(0)->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text(),
              Tavrel::StartScreen::kCreateFailedToast);
    EXPECT_NE(ReadFile(Tavrel::DebugConsole::LogFilePath()).find("[!! ERROR !!] [TAVREL] the project could not be created"),
              std::string::npos);
}

TEST_F(StartScreenTest, CreationTakesThreeStepsAndMakesTheTickedModulesFolders) {
    start->MainClickNewProject();
    Get<engine::ui::InputField>(std::string(kNameWindow) + "/InputName")->SetText("Steps");
    start->NewProjectNextAfterInputProjectName();
    start->NewProjectCompleteCreate();
    // The transition must start between 1.4 s and 1.6 s, which fits three waits of 0.5 s. The
    // extra second lets it finish.
    StepSeconds(1.4f);
    EXPECT_FALSE(hub->transitionPlaying());
    StepSeconds(0.2f);
    EXPECT_TRUE(hub->transitionPlaying());
    StepSeconds(1);
    const std::string P = ProjectsDir() + "/Steps";
    // CreateProject is not used here; the folders come from the modules that are ticked by default
    // in the starter window.
    for (const char* folder : {"Levels", "Maps", "Documents", "ProjectSettings/LevelDesigner"})
        EXPECT_TRUE(fs::is_directory(P + "/" + folder)) << folder;
    // The whole log is compared, so a successful creation adds no rows of its own beyond the
    // engine start and its 59-dash separator.
    EXPECT_EQ(ReadFile(Tavrel::DebugConsole::LogFilePath()),
              "[14:05:09] [TAVREL] Engine was started!\n" + std::string(59, '-') + "\n\n\n");
}

}  // namespace
