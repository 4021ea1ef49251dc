/*
 * Exercises the file helpers on real files inside a scratch folder. The tests pin down how
 * problems are reported: a missing item gives false, an empty optional or an empty list where the
 * call allows for absence, while a wrong kind of item or a failed read or copy throws IoError.
 * Listing order, write times and pattern matching are checked against exact results.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

using namespace engine;
using testing_support::ScratchDir;
namespace fs = std::filesystem;

namespace {

TEST(Files, ExistenceCreationAndDeletion) {
    ScratchDir dir;
    auto deep = dir / "PROJECTS" / "Demo" / "Levels";
    EXPECT_FALSE(Files::DirectoryExists(deep));
    Files::CreateDirectories(deep);
    Files::CreateDirectories(deep);  // already there: fine
    EXPECT_TRUE(Files::DirectoryExists(deep));
    // The two existence checks depend on the kind of item: a folder is not a file, and the file
    // below is not a folder.
    EXPECT_FALSE(Files::FileExists(deep));

    auto file = deep / "a.level";
    Files::WriteAllText(file, "x");
    EXPECT_TRUE(Files::FileExists(file));
    EXPECT_FALSE(Files::DirectoryExists(file));
    // A regular file cannot be a parent folder, so this has to throw instead of passing as already
    // there.
    EXPECT_THROW(Files::CreateDirectories(file / "sub"), IoError);

    EXPECT_TRUE(Files::DeleteFile(file));
    // False means there was nothing to delete, which is kept apart from the exception for an item
    // of the wrong kind.
    EXPECT_FALSE(Files::DeleteFile(file));
    EXPECT_THROW(Files::DeleteFile(deep), IoError);  // a folder is not deleted as a file

    // Puts a file back at the bottom of the tree, so the recursive delete has to empty three
    // levels of folders.
    Files::WriteAllText(deep / "b.level", "y");
    EXPECT_TRUE(Files::DeleteDirectoryRecursive(dir / "PROJECTS"));
    EXPECT_FALSE(Files::DirectoryExists(dir / "PROJECTS"));
    EXPECT_FALSE(Files::DeleteDirectoryRecursive(dir / "PROJECTS"));
}

TEST(Files, CopyOverwritesOnlyWhenAsked) {
    ScratchDir dir;
    Files::WriteAllText(dir / "from", "new");
    Files::WriteAllText(dir / "to", "old");
    EXPECT_THROW(Files::CopyFile(dir / "from", dir / "to", false), IoError);
    EXPECT_EQ(Files::ReadAllText(dir / "to"), "old");
    Files::CopyFile(dir / "from", dir / "to", true);
    EXPECT_EQ(Files::ReadAllText(dir / "to"), "new");
    Files::CopyFile(dir / "from", dir / "fresh", false);
    EXPECT_EQ(Files::ReadAllText(dir / "fresh"), "new");
    // Overwriting is allowed here, but the source is missing; the target must not be emptied
    // before the source is known to be readable.
    EXPECT_THROW(Files::CopyFile(dir / "missing", dir / "to", true), IoError);
    EXPECT_EQ(Files::ReadAllText(dir / "to"), "new");
}

TEST(Files, TextAndBinaryRoundTrip) {
    ScratchDir dir;
    // Mixed line endings and a two-byte UTF-8 letter would show any newline translation or
    // recoding.
    std::string text = "line 1\nline 2\r\n\xD0\x9F";
    Files::WriteAllText(dir / "t.txt", text);
    EXPECT_EQ(Files::ReadAllText(dir / "t.txt"), text);
    std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
    Files::WriteAllBytes(dir / "b.bin", bytes);
    EXPECT_EQ(Files::ReadAllBytes(dir / "b.bin"), bytes);
    Files::WriteAllBytes(dir / "empty", {});
    EXPECT_EQ(Files::ReadAllText(dir / "empty"), "");

    // The Try form turns a missing file into an empty optional, where the plain form throws.
    EXPECT_FALSE(Files::TryReadAllText(dir / "missing").has_value());
    EXPECT_THROW(Files::ReadAllText(dir / "missing"), IoError);
    EXPECT_THROW(Files::ReadAllText(dir.path()), IoError);
}

TEST(Files, ListingIsSortedAndFindsByPatternWithWriteTimes) {
    ScratchDir dir;
    Files::CreateDirectories(dir / "PROJECTS" / "B" / "deep");
    Files::CreateDirectories(dir / "PROJECTS" / "A");
    Files::WriteAllText(dir / "PROJECTS" / "B" / "b.tvp", "b");
    Files::WriteAllText(dir / "PROJECTS" / "B" / "deep" / "c.tvp", "c");
    Files::WriteAllText(dir / "PROJECTS" / "A" / "a.tvp", "a");
    Files::WriteAllText(dir / "PROJECTS" / "A" / "notes.data", "n");
    Files::WriteAllText(dir / "PROJECTS" / "top.tvp", "t");

    // Known write times, one minute apart.
    auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(dir / "PROJECTS" / "A" / "a.tvp", base);
    fs::last_write_time(dir / "PROJECTS" / "B" / "b.tvp", base + std::chrono::minutes(1));

    auto found = Files::FindFiles(dir / "PROJECTS", "*.tvp", true);
    std::vector<fs::path> paths;
    for (auto& f : found) paths.push_back(f.path);
    // The order is by whole path across folders: A before B, B/b.tvp before B/deep/c.tvp, and
    // top.tvp last because capitals sort before small letters. The pattern drops notes.data.
    EXPECT_EQ(paths, (std::vector<fs::path>{dir / "PROJECTS/A/a.tvp", dir / "PROJECTS/B/b.tvp",
                                            dir / "PROJECTS/B/deep/c.tvp", dir / "PROJECTS/top.tvp"}));
    // An ASSERT, because the lines below index into the list.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[1].lastWriteTime - found[0].lastWriteTime, std::chrono::minutes(1));
    EXPECT_EQ(found[0].lastWriteTime, Files::LastWriteTime(dir / "PROJECTS/A/a.tvp"));
    // The file clock may count from another epoch than the system clock, so the base is converted
    // first. A cast result of 0 means the two differ by less than a second.
    auto sysBase = std::chrono::file_clock::to_sys(base);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(found[0].lastWriteTime - sysBase).count(), 0);

    auto flat = Files::FindFiles(dir / "PROJECTS", "*.tvp", false);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].path, dir / "PROJECTS/top.tvp");

    EXPECT_EQ(Files::ListFiles(dir / "PROJECTS" / "A"),
              (std::vector<fs::path>{dir / "PROJECTS/A/a.tvp", dir / "PROJECTS/A/notes.data"}));
    // A missing folder lists as empty and does not throw.
    EXPECT_TRUE(Files::ListFiles(dir / "none").empty());
    EXPECT_TRUE(Files::FindFiles(dir / "none", "*", true).empty());
}

TEST(Files, PatternsMatchStarsAndQuestionMarks) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.tvp", "*.tvp", true},      {"a.tvp.bak", "*.tvp", false}, {".tvp", "*.tvp", true},
        {"level1.level", "level?.level", true}, {"level10.level", "level?.level", false},
        {"abc", "*", true},            {"", "*", true},               {"abc", "a*c", true},
        {"abxbc", "a*bc", true},       {"ab", "a*bc", false},         {"ABC.TVP", "*.tvp", false},
    };
    // In "abxbc" the star of "a*bc" must take "bx": stopping at the first b fails because x
    // follows it. A star may match nothing, as in ".tvp", a question mark takes exactly one
    // character, so "level10" fails, and letter case counts.
    for (const auto& c : cases) EXPECT_EQ(Files::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

}  // namespace
