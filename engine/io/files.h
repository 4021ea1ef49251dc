#pragma once
// File and folder helpers over std::filesystem with clear errors (IoError).
// Every write goes through WriteFileAtomic.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/atomic_file.h"

namespace engine {

struct FileEntry {
    std::filesystem::path path;
    std::chrono::system_clock::time_point lastWriteTime;
};

class Files {
public:
    using path = std::filesystem::path;

    static bool FileExists(const path& p);       // a regular file (links followed)
    static bool DirectoryExists(const path& p);  // a folder (links followed)

    // Creates the folder and missing parents; an existing folder is fine.
    static void CreateDirectories(const path& p);
    // Removes a file; false when there was none.
    static bool DeleteFile(const path& p);
    // Removes a folder with everything in it; false when there was none.
    static bool DeleteDirectoryRecursive(const path& p);
    // Copies a file's bytes to `to` (atomically). With overwrite false an
    // existing target is an error.
    static void CopyFile(const path& from, const path& to, bool overwrite);

    // Regular files directly in the folder, sorted by name.
    static std::vector<path> ListFiles(const path& dir);
    // Regular files whose name matches `pattern` ('*' any run, '?' one
    // character), with their last write times, sorted by path. A missing
    // folder gives an empty list.
    static std::vector<FileEntry> FindFiles(const path& dir, std::string_view pattern, bool recursive);
    static bool MatchesPattern(std::string_view name, std::string_view pattern);
    static std::chrono::system_clock::time_point LastWriteTime(const path& p);

    static std::string ReadAllText(const path& p);
    static std::vector<std::uint8_t> ReadAllBytes(const path& p);
    // Nothing when the file does not exist; other failures raise IoError.
    static std::optional<std::string> TryReadAllText(const path& p);

    static void WriteAllText(const path& p, std::string_view text) { WriteFileAtomic(p, text); }
    static void WriteAllBytes(const path& p, const std::vector<std::uint8_t>& bytes);
};

}  // namespace engine
