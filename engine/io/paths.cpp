/*
 * Computes where files belong, without creating any folder. Each named location is built on one of
 * three roots, and Root picks a root in a fixed order: the process-wide override, then the XDG
 * variable, then a folder under Home. The roots are worked out again at every call, so a changed
 * override or environment shows at once. The override is the only shared state and is guarded by a
 * mutex.
 */
#include "engine/io/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {

std::mutex g_mutex;
// Guarded by g_mutex; empty means no override.
std::optional<std::filesystem::path> g_override;

// The variable's value when it is set to an absolute path, else nothing.
std::optional<std::filesystem::path> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return std::nullopt;
    std::filesystem::path p(v);
    if (!p.is_absolute()) return std::nullopt;
    return p;
}

// The override wins even over a set variable. With an override of /t, the data root is /t/data
// whatever XDG_DATA_HOME holds.
std::filesystem::path Root(const char* var, const char* overrideSub, const char* homeSub) {
    if (auto o = Paths::DataDirOverride()) return *o / overrideSub;
    if (auto p = AbsoluteEnv(var)) return *p;
    return Paths::Home() / homeSub;
}

}  // namespace

Paths::path Paths::Home() {
    if (auto h = AbsoluteEnv("HOME")) return *h;
    // Holds the strings that pw points into, so it must outlive the use of pw_dir; the returned
    // path is built before it is freed.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return result->pw_dir;
    // No home at all: keep files in the system's temporary folder rather than
    // scattering them into the current one.
    return std::filesystem::temp_directory_path();
}

Paths::path Paths::DataHome() { return Root("XDG_DATA_HOME", "data", ".local/share"); }
Paths::path Paths::ConfigHome() { return Root("XDG_CONFIG_HOME", "config", ".config"); }
Paths::path Paths::CacheHome() { return Root("XDG_CACHE_HOME", "cache", ".cache"); }

// Joining with "" ends the path in a separator, so filename() of such a folder path is empty.
// PrefsFile, which names a file, has none.
Paths::path Paths::GameSaveRoot() { return DataHome() / "yuvo" / "VexelData" / ""; }
Paths::path Paths::PrefsDir() { return ConfigHome() / "yuvo" / ""; }
Paths::path Paths::PrefsFile() { return ConfigHome() / "yuvo" / "prefs.json"; }
Paths::path Paths::GameCacheDir() { return CacheHome() / "yuvo" / ""; }
Paths::path Paths::EditorHome() { return DataHome() / "tavrel" / ""; }
Paths::path Paths::EditorProjectsDir() { return DataHome() / "tavrel" / "PROJECTS" / ""; }
Paths::path Paths::EditorDataDir() { return DataHome() / "tavrel" / "DATA" / ""; }
Paths::path Paths::EditorLogsDir() { return DataHome() / "tavrel" / "LOGS" / ""; }
Paths::path Paths::EditorScreenshotsDir() { return DataHome() / "tavrel" / "SCREENSHOTS" / ""; }

void Paths::SetDataDirOverride(const path& dir) {
    std::optional<path> value;
    // Resolved before the lock is taken, so a throw here leaves the old override in place. From
    // /work, "x/../y" becomes /work/y.
    if (!dir.empty()) value = std::filesystem::absolute(dir).lexically_normal();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = value;
}

std::optional<Paths::path> Paths::DataDirOverride() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy, so the caller holds nothing that a later change could alter.
    return g_override;
}

}  // namespace engine
