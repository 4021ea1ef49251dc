/*
 * Checks that files, folders and web addresses reach the opening program as exact arguments, and
 * that unsuitable requests are refused with an error. The fixture replaces the program with a
 * shell script that records its arguments, and ArgsOf waits for that script and reads the record
 * back. The program path and the working directory are process-wide, so SetUp saves them and
 * TearDown restores them.
 */
#include "engine/platform/opener.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using engine::Opener;

namespace {

// The opener is pointed at a script that writes its arguments, NUL-separated,
// to argv.bin beside itself.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("yuvo_opener_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        script_ = dir_ / "record-args";
        // NUL is the one byte that an argument cannot contain, so it separates them without doubt.
        // Writing to a temporary name and renaming it means that argv.bin is complete whenever it
        // exists.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "out=\"$(dirname \"$0\")/argv.bin\"\n"
                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                                  "mv \"$out.tmp\" \"$out\"\n";
        // A new file has no execute permission, and the script could not be started without it.
        fs::permissions(script_, fs::perms::owner_all);
        savedProgram_ = Opener::program();
        Opener::SetProgram(script_.string());
        savedCwd_ = fs::current_path();
    }
    void TearDown() override {
        // Leaves the temporary folder before it is deleted; a test may have made it the working
        // directory.
        fs::current_path(savedCwd_);
        Opener::SetProgram(savedProgram_);
        fs::remove_all(dir_);
    }

    // Waits for the started script to end and returns what it was given.
    std::vector<std::string> ArgsOf(const engine::SpawnResult& r) {
        // ASSERT needs a function that returns void, so a failed start is reported here and then
        // left by an explicit return.
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {};
        int status = 0;
        // Waiting makes sure that the record is finished before it is read, and also reaps the
        // child process.
        EXPECT_EQ(::waitpid(r.pid, &status, 0), r.pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        std::ifstream in(dir_ / "argv.bin", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string all = ss.str();
        // Removed so that the next call cannot mistake this record for its own.
        fs::remove(dir_ / "argv.bin");
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == '\0') {
                // Each NUL ends one argument, so empty ones are kept: "a", NUL, NUL, "b", NUL
                // gives "a", "" and "b".
                out.push_back(all.substr(start, i - start));
                start = i + 1;
            }
        return out;
    }

    fs::path dir_, script_, savedCwd_;
    std::string savedProgram_;
};

// Full of characters that a shell would split, expand or run. It has no slash, so it can also
// serve as a file name.
const std::string kNasty = "a b; rm -rf $HOME \"q\" 'x' `id` $(touch pwned) *";

TEST_F(OpenerTest, ArgumentsArriveUnchangedWithoutAShell) {
    fs::path file = dir_ / (kNasty + ".txt");
    std::ofstream(file) << "x";
    fs::path folder = dir_ / (kNasty + " folder");
    fs::create_directories(folder);
    const std::string url = "https://example.com/search?q=" + kNasty;

    EXPECT_EQ(ArgsOf(Opener::OpenFile(file.string())), std::vector<std::string>{file.string()});
    EXPECT_EQ(ArgsOf(Opener::OpenFolder(folder.string())), std::vector<std::string>{folder.string()});
    EXPECT_EQ(ArgsOf(Opener::OpenURL(url)), std::vector<std::string>{url});
    const std::vector<std::string> args = {kNasty, "", "--flag", "\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C"};
    // The first element is the program itself. The script records only what follows it, so the
    // result is compared with args and not argv.
    std::vector<std::string> argv = {script_.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(ArgsOf(Opener::StartDetached(argv)), args);
    // A shell would have run the embedded touch command and left this file, here or in the working
    // directory.
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(OpenerTest, RelativePathsBecomeAbsoluteSoTheyAreNeverOptions) {
    fs::current_path(dir_);
    std::ofstream("-rf") << "x";
    // The absolute path begins with a slash, so the opening program cannot take the name for an
    // option.
    EXPECT_EQ(ArgsOf(Opener::OpenFile("-rf")), std::vector<std::string>{(dir_ / "-rf").string()});
}

TEST_F(OpenerTest, RefusedRequestsStartNothing) {
    struct Case {
        const char* what;
        engine::SpawnResult result;
    };
    // The requests run while this table is built, and the loop only looks at their results. An
    // existing file is still refused as a folder, and a program that cannot be executed has to
    // show up in the result itself.
    const Case cases[] = {
        {"javascript address", Opener::OpenURL("javascript:alert(1)")},
        {"file address", Opener::OpenURL("file:///etc/passwd")},
        {"an option", Opener::OpenURL("--help")},
        {"line break", Opener::OpenURL("https://example.com/\nx")},
        {"bare scheme", Opener::OpenURL("https://")},
        {"missing folder", Opener::OpenFolder((dir_ / "nope").string())},
        {"file as folder", Opener::OpenFolder(script_.string())},
        {"missing file", Opener::OpenFile((dir_ / "nope.txt").string())},
        {"empty path", Opener::OpenFile("")},
        {"no program", Opener::StartDetached({})},
        {"missing program", Opener::StartDetached({(dir_ / "no-such-program").string()})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.ok());
        EXPECT_FALSE(c.result.error.empty());
    }
    // The recording script would leave this file if a request had reached it.
    EXPECT_FALSE(fs::exists(dir_ / "argv.bin"));
}

}  // namespace
