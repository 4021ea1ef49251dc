/*
 * Tests on a scratch directory how a newly written folder takes a slot's place and how a swap cut
 * short is settled. A save fills the folder from PrepareStaging, and SwapIn then moves it to the
 * slot's name. Recover decides from which of the slot, retired and staging folders exist, and the
 * text in global.asset shows which one was kept.
 */
#include "game/save/slot_folders.h"

#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace ProjectHalcyra;
using engine::Files;

// What a killed save can leave beside a slot, and what the next start makes of it.
TEST(SlotFoldersTest, RecoveryFinishesOrUndoesAHalfDoneSwap) {
    struct Case {
        const char* name;
        bool slot, old, staging;
        const char* expect;  // the slot's file afterwards
    } cases[] = {
        {"old set aside, staging complete: finished", false, true, true, "new"},
        {"old set aside, no staging: undone", false, true, false, "old"},
        {"exchanged (the old slot under the staging name), or killed while staging", true, false, true, "slot"},
        {"swapped, the old slot not yet removed", true, true, false, "slot"},
        {"nothing half done", true, false, false, "slot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        const auto slot = dir / "data2";
        auto make = [](const std::filesystem::path& folder, const char* text) {
            Files::CreateDirectories(folder);
            Files::WriteAllText(folder / "global.asset", text);
        };
        if (c.slot) make(slot, "slot");
        if (c.old) make(SlotFolders::RetiredFolder(slot), "old");
        if (c.staging) make(SlotFolders::StagingFolder(slot), "new");
        // An existing slot wins over whatever lies beside it. Without one, staging is preferred to
        // the retired folder, since the old slot is set aside only once staging is complete.
        SlotFolders::Recover(slot);
        EXPECT_EQ(Files::ReadAllText(slot / "global.asset"), c.expect);
        EXPECT_FALSE(Files::DirectoryExists(SlotFolders::RetiredFolder(slot)));
        EXPECT_FALSE(Files::DirectoryExists(SlotFolders::StagingFolder(slot)));
    }
}

TEST(SlotFoldersTest, AFirstSaveOfASlotWithoutAFolderCreatesIt) {
    testing_support::ScratchDir dir;
    const auto slot = dir / "data1";
    auto staging = SlotFolders::PrepareStaging(slot);
    Files::WriteAllText(staging / "global.asset", "x");
    // There is no old slot to set aside or exchange here, so the swap has to manage with the
    // staging folder alone.
    SlotFolders::SwapIn(staging, slot);
    EXPECT_EQ(Files::ReadAllText(slot / "global.asset"), "x");
    EXPECT_FALSE(Files::DirectoryExists(staging));
}

}  // namespace
