#pragma once
// A slot folder is replaced whole: the new save is written into a staging
// folder beside it and swapped in, so a failed or killed save leaves the
// previous slot as it was. The swap is one atomic exchange of the two folders
// where the file system offers it, else two renames (the old folder set aside,
// the staging folder put in its place); Recover, run before every save and at
// start-up, finishes or undoes a swap a killed process left half done.

#include <filesystem>
#include <functional>

namespace ProjectHalcyra::SlotFolders {

using path = std::filesystem::path;

// "<slot>.saving": never one of the slot names "data0".."data3", "data1000".
path StagingFolder(const path& slotFolder);
// "<slot>.old": the previous slot while two renames swap it out.
path RetiredFolder(const path& slotFolder);

// A fresh, empty staging folder for the slot (a leftover one is removed).
path PrepareStaging(const path& slotFolder);
// Copies every sub-folder of the slot (with its content) into the staging
// folder, so a save keeps what the slot holds besides its files.
void CarrySubFolders(const path& slotFolder, const path& staging);
// Makes the staging folder the slot; the old slot's content is removed.
// Raises engine::IoError; on failure the old slot is whole.
void SwapIn(const path& staging, const path& slotFolder);
// Finishes or undoes a half-done swap and removes a leftover staging folder.
void Recover(const path& slotFolder);

// Test hooks.
enum class SwapStep { BeforeSwap, OldSetAside };
void SetSwapStepHook(std::function<void(SwapStep)> hook);
// Swaps with two renames even where the exchange is offered.
void SetForceTwoRenames(bool on);

}  // namespace ProjectHalcyra::SlotFolders
