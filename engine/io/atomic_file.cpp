/*
 * Replaces a file so that anyone opening the path finds either the old content or the complete new
 * content. WriteFileAtomic fills a temporary file in the target's folder, syncs and closes it,
 * renames it over the target, then syncs the folder. Failures to write, sync, close or rename
 * throw IoError, and TempFile cleans up on an exit before the rename. An optional process-wide
 * hook is asked at fixed stages and can force a failure there.
 */
#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <random>

namespace engine {

namespace {

std::mutex g_hookMutex;
AtomicWriteFaultHook g_hook;

bool Fault(AtomicWriteStage stage, const std::filesystem::path& target) {
    AtomicWriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied under the lock but called outside it, so a hook may replace itself without
        // deadlock.
        hook = g_hook;
    }
    return hook && hook(stage, target);
}

// Call this before anything else can change errno.
std::error_code Errno() { return {errno, std::generic_category()}; }

// A name nobody else picks: pid, a per-process counter and a random part.
std::string TempName(const std::string& base) {
    static std::atomic<unsigned> counter{0};
    // One generator per thread, since mt19937 must not be shared unlocked; the atomic counter
    // keeps threads apart.
    thread_local std::mt19937 rng{std::random_device{}()};
    return "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rng() % 1000000);
}

// Closes and removes the temporary file when the write does not complete.
struct TempFile {
    int fd = -1;
    std::filesystem::path path;
    bool keep = false;
    ~TempFile() {
        if (fd >= 0) close(fd);
        if (!keep && !path.empty()) unlink(path.c_str());
    }
};

constexpr std::size_t kPart = 64 * 1024;

}  // namespace

void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path target = path;
    if (target.filename().empty()) throw IoError(std::make_error_code(std::errc::is_a_directory), "no file name", target);
    std::filesystem::path dir = target.parent_path();
    // A bare name such as "a.txt" has no parent. The temporary file must share the target's folder
    // because rename cannot cross file systems.
    if (dir.empty()) dir = ".";
    const std::error_code injected = std::make_error_code(std::errc::io_error);

    TempFile tmp;
    // O_EXCL refuses an existing name, which leads to another try; other errors give up at once.
    for (int attempt = 0; attempt < 100 && tmp.fd < 0; ++attempt) {
        std::filesystem::path candidate = dir / TempName(target.filename().string());
        // 0666 so that the umask decides the final mode, as for a plain create.
        int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            tmp.fd = fd;
            tmp.path = candidate;
        } else if (errno != EEXIST) {
            throw IoError(Errno(), "cannot create a temporary file for", target);
        }
    }
    if (tmp.fd < 0) throw IoError(std::make_error_code(std::errc::file_exists), "no free temporary name for", target);
    // Keep the mode of the file being replaced.
    struct stat st{};
    // The mask drops the file type bits; a new target keeps the umask's mode.
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(tmp.fd, st.st_mode & 07777);
    if (Fault(AtomicWriteStage::TempOpened, target)) throw IoError(injected, "injected fault writing", target);

    std::size_t done = 0;
    bool partReported = false;
    while (done < bytes.size()) {
        std::size_t chunk = std::min(kPart, bytes.size() - done);
        ssize_t n = write(tmp.fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError(Errno(), "cannot write", target);
        }
        // write may accept less than asked, so advance by n. Normally 150000 bytes go out as
        // 65536, 65536 and 18928.
        done += static_cast<std::size_t>(n);
        if (!partReported && done < bytes.size()) {
            partReported = true;
            if (Fault(AtomicWriteStage::PartWritten, target)) throw IoError(injected, "injected fault writing", target);
        }
    }
    if (Fault(AtomicWriteStage::TempWritten, target)) throw IoError(injected, "injected fault writing", target);
    // Must precede the rename, or a power cut could leave the target's name on incomplete data.
    if (fsync(tmp.fd) != 0) throw IoError(Errno(), "cannot flush", target);
    int fd = tmp.fd;
    // Cleared first so that the destructor can't close a descriptor number already reused
    // elsewhere.
    tmp.fd = -1;
    if (close(fd) != 0) throw IoError(Errno(), "cannot close", target);
    if (Fault(AtomicWriteStage::TempSynced, target)) throw IoError(injected, "injected fault writing", target);

    if (rename(tmp.path.c_str(), target.c_str()) != 0) throw IoError(Errno(), "cannot replace", target);
    // The temporary name is gone now. An error thrown below leaves the new content in place.
    tmp.keep = true;

    // Flush the folder so that the rename itself survives a power cut. Some
    // file systems cannot sync a folder (EINVAL); the file is in place anyway.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        int rc = fsync(dfd);
        // Saved because close may overwrite errno.
        int err = errno;
        close(dfd);
        if (rc != 0 && err != EINVAL && err != ENOTSUP)
            throw IoError({err, std::generic_category()}, "cannot flush the folder of", target);
    }
}

}  // namespace engine
