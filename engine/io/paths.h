#pragma once
// Where the game and the editor keep their files: our own XDG resolver.
//
// Roots: data ($XDG_DATA_HOME, else ~/.local/share), config ($XDG_CONFIG_HOME,
// else ~/.config), cache ($XDG_CACHE_HOME, else ~/.cache). A variable that is
// empty or holds a relative path counts as unset, as the XDG rules say.
// `--data-dir DIR` moves every root under DIR (DIR/data, DIR/config,
// DIR/cache) for tests and portable installs.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Paths {
public:
    using path = std::filesystem::path;

    static path DataHome();
    static path ConfigHome();
    static path CacheHome();
    // $HOME, or the password database's home when $HOME is empty or relative.
    static path Home();

    // The game's save root: <data>/yuvo/VexelData/.
    static path GameSaveRoot();
    // <config>/yuvo/ and the preferences file in it.
    static path PrefsDir();
    static path PrefsFile();
    // <cache>/yuvo/.
    static path GameCacheDir();
    // The editor's home <data>/tavrel/ and its folders.
    static path EditorHome();
    static path EditorProjectsDir();     // PROJECTS
    static path EditorDataDir();         // DATA
    static path EditorLogsDir();         // LOGS
    static path EditorScreenshotsDir();  // SCREENSHOTS

    // Process-wide override; a relative DIR is taken against the current
    // folder at the time of the call. An empty path clears it.
    static void SetDataDirOverride(const path& dir);
    static void ClearDataDirOverride() { SetDataDirOverride({}); }
    static std::optional<path> DataDirOverride();
};

}  // namespace engine
