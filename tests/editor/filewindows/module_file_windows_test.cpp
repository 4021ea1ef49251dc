// The shared pieces of the module file windows that need no scene: the name
// test and the list of a folder's files.

#include "editor/filewindows/module_file_windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Blank names fail as well as empty ones, and so do path separators of both kinds and control
// characters, DEL (0x7F) included. Two dots in a row fail even inside a name: "a..b" is refused,
// while "a.b" and ".hidden" pass. Letters outside ASCII are accepted.
TEST(ModuleFileWindows, OnlyOnePlainFileNameIsAccepted) {
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {
        {"letter", true},        {"a.b", true},       {"Old letter 2", true}, {"письмо", true}, {".hidden", true},
        {"", false},             {"   ", false},      {"../x", false},        {"..", false},    {"a..b", false},
        {"a/b", false},          {"a\\b", false},     {"/etc", false},        {"x\ty", false},  {"x\ny", false},
        {"x\x7Fy", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Tavrel::IsPlainFileName(c.name), c.plain) << '"' << c.name << '"';
}

TEST(ModuleFileWindows, TheListHoldsTheFolderOwnFilesOfTheExtensionNewestFirst) {
    testing_support::ScratchDir dir;
    const fs::path folder = dir / "Documents";
    fs::create_directories(folder / "sub");
    // Ten hours back, so that the largest offset below, 9, still gives a time in the past.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(10);
    struct File {
        fs::path path;
        int hour;
    } files[] = {
        {folder / "old.tvdoc", 1},  {folder / "new.tvdoc", 5},     {folder / "a.b.tvdoc", 3},
        {folder / "b.tvdoc", 3},    {folder / "sub/deep.tvdoc", 9}, {folder / "notes.txt", 9},
        {folder / ".tvdoc", 9},     {folder / "x.tvdoc.bak", 9},
    };
    // The temporary stream closes at the end of its statement, so a late flush can't overwrite the
    // time set on the next line.
    for (const File& f : files) {
        std::ofstream(f.path) << "<DOCUMENT />";
        fs::last_write_time(f.path, base + std::chrono::hours(f.hour));
    }
    std::vector<std::string> names;
    for (const Tavrel::ModuleFileEntry& e : Tavrel::ListModuleFiles(folder.string(), ".tvdoc")) names.push_back(e.name);
    // The files that must be left out carry hour 9, newer than the rest, so one let in by mistake
    // would show up at the front. "a.b" and "b" share hour 3 and come in name order. Names lose
    // just the final extension, which keeps "a.b" whole.
    EXPECT_EQ(names, (std::vector<std::string>{"new", "a.b", "b", "old"}))
        << "a file in a subfolder is not offered: the reader opens names in the folder itself";
    EXPECT_TRUE(Tavrel::ListModuleFiles((dir / "missing").string(), ".tvdoc").empty());
    EXPECT_TRUE(Tavrel::ListModuleFiles("", ".tvdoc").empty()) << "no project open";
}

}  // namespace
