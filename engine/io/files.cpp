/*
 * Reads whole files with POSIX calls, walks and changes folders through std::filesystem, and
 * reports failures as IoError with the path. The readers and CopyFile share ReadWhole, which keeps
 * a missing file apart from other failures, so each caller decides whether absence is an error.
 * The two existence tests answer false on an error instead of raising. Writes hand their bytes to
 * WriteFileAtomic, and no state is kept between calls.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Takes errno as it stands, so it has to run before another system call can change it.
std::error_code Errno() { return {errno, std::generic_category()}; }

// Reads a whole file; nothing when it does not exist.
std::optional<std::string> ReadWhole(const fs::path& p) {
    int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw IoError(Errno(), "cannot open", p);
    }
    std::string out;
    struct stat st{};
    if (fstat(fd, &st) == 0) {
        // Opening a folder read-only succeeds, so a folder has to be caught here rather than at
        // open.
        if (S_ISDIR(st.st_mode)) {
            close(fd);
            throw IoError(std::make_error_code(std::errc::is_a_directory), "cannot read a folder", p);
        }
        // The size is only a hint that saves regrowing; the loop below reads to the end even when
        // the file reports 0 or has grown.
        if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close may set errno itself.
            std::error_code ec = Errno();
            close(fd);
            throw IoError(ec, "cannot read", p);
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return out;
}

}  // namespace

bool Files::FileExists(const path& p) {
    // The error_code overload keeps a failed lookup from throwing; it counts as false.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool Files::DirectoryExists(const path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

void Files::CreateDirectories(const path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    // When something other than a folder sits at the path and no error was reported, ec is empty
    // and a reason is supplied here.
    if (ec || !DirectoryExists(p))
        throw IoError(ec ? ec : std::make_error_code(std::errc::not_a_directory), "cannot create the folder", p);
}

bool Files::DeleteFile(const path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder passes and only the link is
    // removed. The check is needed because fs::remove would also delete an empty folder.
    if (fs::is_directory(fs::symlink_status(p, ec)))
        throw IoError(std::make_error_code(std::errc::is_a_directory), "not a file", p);
    bool removed = fs::remove(p, ec);
    if (ec) throw IoError(ec, "cannot delete", p);
    return removed;
}

bool Files::DeleteDirectoryRecursive(const path& p) {
    std::error_code ec;
    auto st = fs::symlink_status(p, ec);
    if (!fs::exists(st)) return false;
    // A link to a folder is refused here, again because the link itself is examined.
    if (!fs::is_directory(st)) throw IoError(std::make_error_code(std::errc::not_a_directory), "not a folder", p);
    fs::remove_all(p, ec);
    if (ec) throw IoError(ec, "cannot delete the folder", p);
    return true;
}

void Files::CopyFile(const path& from, const path& to, bool overwrite) {
    // The source is wholly in memory before the target is written, so a file can be copied onto
    // itself.
    auto bytes = ReadWhole(from);
    if (!bytes) throw IoError(std::make_error_code(std::errc::no_such_file_or_directory), "cannot copy a missing file", from);
    if (!overwrite && fs::exists(to))
        throw IoError(std::make_error_code(std::errc::file_exists), "will not overwrite", to);
    WriteFileAtomic(to, *bytes);
}

std::vector<Files::path> Files::ListFiles(const path& dir) {
    std::vector<path> out;
    std::error_code ec;
    // increment(ec) stores a failure and ends the loop, where ++ would throw.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_regular_file(e2)) out.push_back(it->path());
    }
    if (ec && ec != std::errc::no_such_file_or_directory) throw IoError(ec, "cannot list", dir);
    std::sort(out.begin(), out.end());
    return out;
}

// The whole name must match. On a mismatch the last '*' takes one more character and matching
// resumes after it. With "aab" and "*ab", the star first takes nothing, 'b' fails against the
// second 'a', the star then takes one 'a', and "ab" fits.
bool Files::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point, enough for '*' and '?'.
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::chrono::system_clock::time_point Files::LastWriteTime(const path& p) {
    std::error_code ec;
    auto t = fs::last_write_time(p, ec);
    if (ec) throw IoError(ec, "cannot read the write time of", p);
    // The file clock may count from another epoch, so the time is converted before its precision
    // is adapted.
    return std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(t));
}

std::vector<FileEntry> Files::FindFiles(const path& dir, std::string_view pattern, bool recursive) {
    std::vector<FileEntry> out;
    std::error_code ec;
    auto visit = [&](const fs::directory_entry& e) {
        std::error_code e2;
        if (!e.is_regular_file(e2)) return;
        if (!MatchesPattern(e.path().filename().string(), pattern)) return;
        auto t = e.last_write_time(e2);
        if (e2) return;  // vanished meanwhile
        out.push_back({e.path(), std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                     std::chrono::file_clock::to_sys(t))});
    };
    // The recursive walk passes over folders it may not read; the flat one reports that as an
    // error below.
    if (recursive) {
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            visit(*it);
    } else {
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) visit(*it);
    }
    if (ec && ec != std::errc::no_such_file_or_directory) throw IoError(ec, "cannot list", dir);
    std::sort(out.begin(), out.end(), [](const FileEntry& a, const FileEntry& b) { return a.path < b.path; });
    return out;
}

std::string Files::ReadAllText(const path& p) {
    auto s = ReadWhole(p);
    if (!s) throw IoError(std::make_error_code(std::errc::no_such_file_or_directory), "no such file", p);
    // The move is needed: returning *s alone would copy the text.
    return std::move(*s);
}

std::vector<std::uint8_t> Files::ReadAllBytes(const path& p) {
    std::string s = ReadAllText(p);
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

std::optional<std::string> Files::TryReadAllText(const path& p) { return ReadWhole(p); }

void Files::WriteAllBytes(const path& p, const std::vector<std::uint8_t>& bytes) {
    // The view borrows the vector's bytes for this call only; an empty vector writes an empty
    // file.
    WriteFileAtomic(p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace engine
