/*
 * Checks that replacing a file yields either the whole new content or the whole old one, through
 * success, injected failure and a killed process. The fixture writes an old file first; tests then
 * write over it and look at the content and at the folder's names. Failures come from a hook
 * called with the stage reached: returning true makes the write fail there, returning false lets
 * it continue.
 */
#include "engine/io/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/io/files.h"
#include "tests/support/killed_child.h"
#include "tests/support/scratch_dir.h"

using namespace engine;
using testing_support::ScratchDir;

namespace {

// Every name in the folder, so a stray temporary file shows.
std::vector<std::string> Names(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    // directory_iterator gives names in no fixed order, so they are sorted before being compared.
    std::sort(out.begin(), out.end());
    return out;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = dir_ / "global.asset";
        WriteFileAtomic(file_, kOld);
    }
    static constexpr const char* kOld = "<GLOBAL>old</GLOBAL>";
    ScratchDir dir_;
    std::filesystem::path file_;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryFile) {
    std::string big(300 * 1024, 'x');
    // A zero byte inside the text shows that the length comes from the string and not from a
    // terminator.
    big[12345] = '\0';
    WriteFileAtomic(file_, big);
    EXPECT_EQ(Files::ReadAllText(file_), big);
    // If the file were overwritten in place without truncation, a tail of the longer text would
    // survive here.
    WriteFileAtomic(file_, "short");
    EXPECT_EQ(Files::ReadAllText(file_), "short");
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"global.asset"});
}

TEST_F(AtomicFileTest, KeepsTheModeOfTheFileItReplaces) {
    chmod(file_.c_str(), 0600);
    WriteFileAtomic(file_, "new");
    struct stat st{};
    ASSERT_EQ(stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, AFailureAtAnyStageKeepsTheOldFileWhole) {
    const AtomicWriteStage stages[] = {AtomicWriteStage::TempOpened, AtomicWriteStage::PartWritten,
                                       AtomicWriteStage::TempWritten, AtomicWriteStage::TempSynced};
    const std::string big(200 * 1024, 'n');  // large enough to be written in parts
    for (auto stage : stages) {
        // Proves that the hook was called for this stage; otherwise an IoError with another cause
        // could pass the test.
        bool reached = false;
        ScopedAtomicWriteFault fault([&](AtomicWriteStage s, const std::filesystem::path& target) {
            EXPECT_EQ(target, file_);
            if (s != stage) return false;
            reached = true;
            return true;
        });
        EXPECT_THROW(WriteFileAtomic(file_, big), IoError) << static_cast<int>(stage);
        EXPECT_TRUE(reached) << static_cast<int>(stage);
        EXPECT_EQ(Files::ReadAllText(file_), kOld) << static_cast<int>(stage);
        EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"global.asset"}) << static_cast<int>(stage);
    }
}

TEST_F(AtomicFileTest, ErrorsNameThePathAndTheSystemReason) {
    auto missing = dir_ / "no-such-folder" / "a.asset";
    try {
        WriteFileAtomic(missing, "x");
        FAIL() << "no error";
    } catch (const IoError& e) {
        // The error carries the path the caller asked for, not the name of a temporary file.
        EXPECT_EQ(e.path(), missing);
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find("no-such-folder"), std::string::npos);
    }
    // A folder in the way is refused and stays a folder.
    std::filesystem::create_directory(dir_ / "folder");
    EXPECT_THROW(WriteFileAtomic(dir_ / "folder", "x"), IoError);
    EXPECT_TRUE(Files::DirectoryExists(dir_ / "folder"));
}

// A writer killed in the middle of its write: the old file is whole and the
// next write goes through.
TEST_F(AtomicFileTest, AWriterKilledPartWayLeavesTheOldFile) {
    ASSERT_TRUE(testing_support::KillChildWhenParked([&](const testing_support::Park& park) {
        // The hook parks the writer once part of the data is out, so the kill lands there and no
        // catch block or destructor gets to tidy up.
        SetAtomicWriteFaultHook([&](AtomicWriteStage s, const std::filesystem::path&) {
            if (s == AtomicWriteStage::PartWritten) park();
            return false;
        });
        try {
            WriteFileAtomic(file_, std::string(4 * 1024 * 1024, 'k'));
        } catch (...) {
        }
    })) << "the child never reached the middle of its write";

    EXPECT_EQ(Files::ReadAllText(file_), kOld);
    // The folder's names are not compared here, since a killed process may leave its temporary
    // file; the next write has to succeed all the same.
    WriteFileAtomic(file_, "after");
    EXPECT_EQ(Files::ReadAllText(file_), "after");
}

}  // namespace
