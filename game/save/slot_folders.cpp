/*
 * Replaces a slot folder by a finished staging folder without writing into the slot itself. A save
 * calls Recover, then PrepareStaging, fills the staging folder, calls CarrySubFolders and ends
 * with SwapIn. The names present on disk are the only record of progress, and Recover decides from
 * them how to go on after an interruption.
 */
#include "game/save/slot_folders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"

#ifndef RENAME_EXCHANGE
// Defined for system headers that lack the flag; 1 << 1 is the value the Linux kernel uses.
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace ProjectHalcyra::SlotFolders {

namespace {

std::function<void(SwapStep)>& Hook() {
    static std::function<void(SwapStep)> hook;
    return hook;
}
bool forceTwoRenames = false;

void Step(SwapStep s) {
    if (Hook()) Hook()(s);
}

// Reads errno, so it has to be called before anything else can change it.
[[noreturn]] void Fail(const char* what, const path& p) {
    throw engine::IoError(std::error_code(errno, std::generic_category()), what, p);
}

// Flushing a folder puts its list of names on disk, which a rename alone does not ensure. EINVAL
// is tolerated because some file systems cannot flush a folder.
void SyncFolder(const path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open folder", dir);
    int rc = ::fsync(fd);
    // close may overwrite errno, so the result of fsync is kept across it.
    int err = errno;
    ::close(fd);
    errno = err;
    if (rc != 0 && errno != EINVAL) Fail("cannot flush folder", dir);
}

void Rename(const path& from, const path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("cannot rename", from);
}

// The atomic exchange; false where the file system does not offer it.
bool Exchange(const path& a, const path& b) {
    if (forceTwoRenames) return false;
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return true;
    // These errors mean the exchange is not available, and SwapIn falls back to two renames; any
    // other error is a real failure and is raised.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) return false;
    Fail("cannot exchange", a);
#else
    (void)a;
    (void)b;
    return false;
#endif
}

bool Exists(const path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

path StagingFolder(const path& slotFolder) { return path(slotFolder.string() + ".saving"); }
path RetiredFolder(const path& slotFolder) { return path(slotFolder.string() + ".old"); }

path PrepareStaging(const path& slotFolder) {
    path staging = StagingFolder(slotFolder);
    // Files left by an interrupted save would otherwise be swapped into the slot with the new
    // ones.
    engine::Files::DeleteDirectoryRecursive(staging);
    engine::Files::CreateDirectories(staging);
    return staging;
}

void CarrySubFolders(const path& slotFolder, const path& staging) {
    // The first save into a slot has nothing to carry.
    if (!engine::Files::DirectoryExists(slotFolder)) return;
    for (const auto& entry : std::filesystem::directory_iterator(slotFolder)) {
        if (!entry.is_directory()) continue;
        std::error_code ec;
        std::filesystem::copy(entry.path(), staging / entry.path().filename(),
                              std::filesystem::copy_options::recursive, ec);
        if (ec) throw engine::IoError(ec, "cannot copy folder", entry.path());
    }
}

void SwapIn(const path& staging, const path& slotFolder) {
    const path parent = slotFolder.parent_path();
    // The staging folder's names must be on disk before it takes over the slot's name.
    SyncFolder(staging);
    Step(SwapStep::BeforeSwap);
    if (!engine::Files::DirectoryExists(slotFolder)) {
        Rename(staging, slotFolder);
        SyncFolder(parent);
    } else if (Exchange(staging, slotFolder)) {
        // The staging name now holds the old slot.
        SyncFolder(parent);
        engine::Files::DeleteDirectoryRecursive(staging);
    } else {
        const path old = RetiredFolder(slotFolder);
        // rename cannot replace a folder that is not empty, so a leftover retired folder has to go
        // first.
        engine::Files::DeleteDirectoryRecursive(old);
        Rename(slotFolder, old);
        try {
            SyncFolder(parent);
            Step(SwapStep::OldSetAside);
            Rename(staging, slotFolder);
        } catch (...) {
            ::rename(old.c_str(), slotFolder.c_str());  // put the old slot back
            throw;
        }
        SyncFolder(parent);
        engine::Files::DeleteDirectoryRecursive(old);
    }
    // What is left behind (a removal not yet on disk) the next Recover removes.
}

void Recover(const path& slotFolder) {
    const path old = RetiredFolder(slotFolder);
    const path staging = StagingFolder(slotFolder);
    if (Exists(old)) {
        // If both the slot and the retired folder exist, a slot is already in place and the
        // retired one is surplus.
        if (!Exists(slotFolder)) {
            // Set aside only once the staging folder was complete: finish the
            // swap with it, or, without it, put the old slot back.
            Rename(Exists(staging) ? staging : old, slotFolder);
            SyncFolder(slotFolder.parent_path());
        }
        engine::Files::DeleteDirectoryRecursive(old);
    }
    // Before a swap this name holds an unfinished save, after an exchange the replaced slot;
    // neither is needed any more.
    engine::Files::DeleteDirectoryRecursive(staging);
}

void SetSwapStepHook(std::function<void(SwapStep)> hook) { Hook() = std::move(hook); }
void SetForceTwoRenames(bool on) { forceTwoRenames = on; }

}  // namespace ProjectHalcyra::SlotFolders
