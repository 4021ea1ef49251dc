/*
 * Checks what a project looks like on disk: the exact bytes of its file, the folders beside it,
 * the names it may have and how unusable files are read. The scene tests create a project under a
 * fixed clock and then save through the hub's save module, whose static file helpers resolve paths
 * against the project that is open. The last two tests need no scene and call the name check and
 * the file reader directly.
 */
#include "editor/project/save_module.h"

#include <gtest/gtest.h>

#include "foundation/savedata/save_data_engine.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::ReadFile;
using tavreltest::TavrelTest;
namespace fs = std::filesystem;

// Both dates are equal because creation is also the first save. The creator is a single space, not
// an empty string, and dates are written as month/day/year with a 24-hour clock.
const char* kGolden =
    "<TavrelProject>\n  <Data Creator=\" \" CreateDate=\"03/07/2024 14:05:09\" LastWriteDate=\"03/07/2024 14:05:09\" />\n"
    "</TavrelProject>";

class ProjectFileTest : public TavrelTest {};

TEST_F(ProjectFileTest, ANewProjectWithoutModulesHoldsOnlyDataInExactBytes) {
    CreateProject("Bare", {false, false, false, false});
    EXPECT_EQ(ReadFile(ProjectFile("Bare")), kGolden);
    EXPECT_TRUE(fs::is_directory(ProjectsDir() + "/Bare/ProjectSettings"));
    // A default-constructed directory_iterator is the end marker, so the distance is the number of
    // entries directly in the project folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(ProjectsDir() + "/Bare"), fs::directory_iterator()), 2)
        << "the file and ProjectSettings only";
    EXPECT_EQ(hub->saveModule->createDate, "03/07/2024 14:05:09") << "one moment for file and identity";
    EXPECT_EQ(hub->saveModule->projectCreator, " ");
    EXPECT_EQ(hub->saveModule->projectPath, ProjectsDir() + "/Bare");
}

TEST_F(ProjectFileTest, ASecondSaveChangesOnlyTheLastWriteDate) {
    CreateProject("Twice", {true, false, false, true});
    const std::string first = ReadFile(ProjectFile("Twice"));
    // The clock moves between the saves, so a date that is wrongly rewritten would show: 2025, 11,
    // 30, 23, 1, 2 must become 11/30/2025 23:01:02, with minutes and seconds padded to two digits.
    SetClock({2025, 11, 30, 23, 1, 2});
    hub->saveModule->SaveProject();
    std::string second = ReadFile(ProjectFile("Twice"));
    const std::string was = "LastWriteDate=\"03/07/2024 14:05:09\"";
    ASSERT_NE(first.find(was), std::string::npos);
    // The expected text is the first file with one attribute replaced, so any other difference
    // between the two saves fails the comparison.
    std::string expected = first;
    expected.replace(expected.find(was), was.size(), "LastWriteDate=\"11/30/2025 23:01:02\"");
    EXPECT_EQ(second, expected);
    EXPECT_NE(second.find("<Module Ident=\"LevelDesigner\" />\n  <Module Ident=\"Logic\" />"), std::string::npos) << second;
}

TEST_F(ProjectFileTest, FileOperationsJoinTheFolderArgumentOnlyWhenGiven) {
    CreateProject("Files", {false, false, false, false});
    auto doc = ProjectHalcyra::SaveData::Create("Doc");
    Tavrel::TavrelSaveModule::SaveFileInProject("a.data", "", *doc);
    // The folder sub/dir does not exist beforehand; saving has to create both levels.
    Tavrel::TavrelSaveModule::SaveFileInProject("b.data", "sub/dir", *doc);
    Tavrel::TavrelSaveModule::SaveFileInGlobalFolder("c.data", "DATA/MODULES/LevelDesigner", *doc);
    EXPECT_TRUE(fs::is_regular_file(ProjectsDir() + "/Files/a.data"));
    EXPECT_TRUE(fs::is_regular_file(ProjectsDir() + "/Files/sub/dir/b.data"));
    EXPECT_TRUE(Tavrel::TavrelLoadModule::SaveFileIsExistInProjectFolder("b.data", "sub/dir"));
    EXPECT_TRUE(Tavrel::TavrelLoadModule::SaveFileIsExistInGlobalFolder("c.data", "DATA/MODULES/LevelDesigner"));
    EXPECT_FALSE(Tavrel::TavrelLoadModule::SaveFileIsExistInProjectFolder("none.data", ""));
    // A missing file yields a null result, not an exception.
    EXPECT_EQ(Tavrel::TavrelLoadModule::LoadFileInProjectFolder("none.data", ""), nullptr);
    EXPECT_TRUE(Tavrel::TavrelLoadModule::LoadFileInProjectFolder("a.data", ""));
}

TEST(ProjectNameTest, OnlyOnePlainPathComponentIsAProjectName) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"a.b", true}, {"Crypt of Ash", true}, {"Дом", true}, {"x", true},
        {"", false}, {"   ", false}, {"../x", false}, {"a/b", false}, {"a\\b", false}, {"..", false},
        {".hidden", false}, {"a..b", false}, {"tab\there", false}, {"line\nbreak", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Tavrel::IsValidProjectName(c.name), c.ok) << '"' << c.name << '"';
}

TEST(ProjectFileReadTest, UnusableFilesAreReportedNotRead) {
    testing_support::ScratchDir dir;
    struct Case {
        const char* what;
        const char* text;
        bool ok;
    } cases[] = {
        {"good", kGolden, true},
        {"not XML", "garbage <<", false},
        {"no Data", "<TavrelProject>\n  <Module Ident=\"Logic\" />\n</TavrelProject>", false},
        {"bad date", "<TavrelProject><Data Creator=\"a\" CreateDate=\"yesterday\" LastWriteDate=\"03/07/2024 14:05:09\" /></TavrelProject>", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // The same path is overwritten for each case. The stream is a temporary that closes at the
        // end of this statement, so the reader sees the complete text.
        std::ofstream(dir / "p.tvp", std::ios::binary | std::ios::trunc) << c.text;
        Tavrel::ProjectFileInfo info = Tavrel::ReadProjectFile((dir / "p.tvp").string());
        EXPECT_EQ(info.ok(), c.ok) << c.what << ": " << info.error;
    }
    EXPECT_FALSE(Tavrel::ReadProjectFile((dir / "missing.tvp").string()).ok());
}

}  // namespace
