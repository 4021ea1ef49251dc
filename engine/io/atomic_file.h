#pragma once
// Atomic file replacement: the bytes go to a temporary file in the target's
// folder, are flushed to disk, renamed over the target, and the folder is
// flushed. A write that fails at any point leaves the previous file whole and
// raises IoError; a process killed part-way leaves at most a stray temporary
// file beside it.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// A failed file operation: the path and the system's reason.
class IoError : public std::system_error {
public:
    IoError(std::error_code code, const std::string& what, std::filesystem::path path)
        : std::system_error(code, what + ": " + path.string()), path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Points of an atomic write where a test can make it fail.
enum class AtomicWriteStage {
    TempOpened,    // the temporary file exists, nothing written
    PartWritten,   // the first part of the bytes is written
    TempWritten,   // every byte is written, not yet flushed
    TempSynced,    // flushed and closed, not yet renamed
};

// Test hook: called at each stage; returning true makes the write fail there
// as if the system had refused it. The hook may also never return (a test
// that kills the writing process).
using AtomicWriteFaultHook = std::function<bool(AtomicWriteStage, const std::filesystem::path& target)>;
void SetAtomicWriteFaultHook(AtomicWriteFaultHook hook);

// Sets a hook for its lifetime.
class ScopedAtomicWriteFault {
public:
    explicit ScopedAtomicWriteFault(AtomicWriteFaultHook hook) { SetAtomicWriteFaultHook(std::move(hook)); }
    ~ScopedAtomicWriteFault() { SetAtomicWriteFaultHook(nullptr); }
    ScopedAtomicWriteFault(const ScopedAtomicWriteFault&) = delete;
    ScopedAtomicWriteFault& operator=(const ScopedAtomicWriteFault&) = delete;
};

// Replaces (or creates) the file at `path` with `bytes`. The folder must exist.
// Raises IoError.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

}  // namespace engine
