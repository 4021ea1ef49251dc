/*
 * Checks how the base folders follow from HOME, the XDG variables and an override, and how the
 * game and editor folders are built on them. Environment and override belong to the whole process,
 * so the fixture saves and restores the first and clears the second around a test. It leaves the
 * XDG variables at their outside values, so a test must set those its checks depend on.
 */
#include "engine/io/paths.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

using engine::Paths;
namespace fs = std::filesystem;

namespace {

// Sets HOME and the XDG variables for one test and puts them back after.
class PathsTest : public ::testing::Test {
protected:
    // SetUp saves and TearDown restores just these names, so a variable missing here would leak
    // from one test into the next.
    static constexpr const char* kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* cur = getenv(v);
            // Unset and empty are stored differently, so TearDown can remove a variable instead of
            // leaving it as an empty string.
            saved_[v] = cur ? std::optional<std::string>(cur) : std::nullopt;
        }
        // A leftover override would win over the variables that the tests set.
        Paths::ClearDataDirOverride();
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        for (auto& [k, v] : saved_) {
            if (v) setenv(k.c_str(), v->c_str(), 1);
            else unsetenv(k.c_str());
        }
        Paths::ClearDataDirOverride();
    }
    static void Set(const char* var, const char* value) {
        // Null removes the variable, while an empty string sets it to empty; the cases below need
        // both.
        if (value) setenv(var, value, 1);
        else unsetenv(var);
    }

    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(PathsTest, XdgVariablesCountOnlyWhenAbsolute) {
    struct Case {
        const char* value;  // null: unset
        const char* data;
        const char* config;
        const char* cache;
    } cases[] = {
        {nullptr, "/home/tester/.local/share", "/home/tester/.config", "/home/tester/.cache"},
        {"", "/home/tester/.local/share", "/home/tester/.config", "/home/tester/.cache"},
        {"relative/dir", "/home/tester/.local/share", "/home/tester/.config", "/home/tester/.cache"},
        {"/xdg/root", "/xdg/root", "/xdg/root", "/xdg/root"},
    };
    // The same value goes to all three variables. Empty and relative values must give the same
    // defaults under HOME as an unset one.
    for (const auto& c : cases) {
        Set("XDG_DATA_HOME", c.value);
        Set("XDG_CONFIG_HOME", c.value);
        Set("XDG_CACHE_HOME", c.value);
        const char* shown = c.value ? c.value : "(unset)";
        EXPECT_EQ(Paths::DataHome(), fs::path(c.data)) << shown;
        EXPECT_EQ(Paths::ConfigHome(), fs::path(c.config)) << shown;
        EXPECT_EQ(Paths::CacheHome(), fs::path(c.cache)) << shown;
    }
}

TEST_F(PathsTest, GameAndEditorRootsHangUnderDataAndConfig) {
    Set("XDG_DATA_HOME", "/d");
    Set("XDG_CONFIG_HOME", "/c");
    // The trailing slashes matter: fs::path compares by element, and a final slash adds an empty
    // last element, so "/c/yuvo/" and "/c/yuvo" are not equal.
    EXPECT_EQ(Paths::GameSaveRoot(), fs::path("/d/yuvo/VexelData/"));
    EXPECT_EQ(Paths::PrefsDir(), fs::path("/c/yuvo/"));
    EXPECT_EQ(Paths::PrefsFile(), fs::path("/c/yuvo/prefs.json"));
    EXPECT_EQ(Paths::EditorHome(), fs::path("/d/tavrel/"));
    EXPECT_EQ(Paths::EditorProjectsDir(), fs::path("/d/tavrel/PROJECTS/"));
    EXPECT_EQ(Paths::EditorDataDir(), fs::path("/d/tavrel/DATA/"));
    EXPECT_EQ(Paths::EditorLogsDir(), fs::path("/d/tavrel/LOGS/"));
    EXPECT_EQ(Paths::EditorScreenshotsDir(), fs::path("/d/tavrel/SCREENSHOTS/"));
}

TEST_F(PathsTest, DataDirOverrideMovesEveryRoot) {
    Set("XDG_DATA_HOME", "/d");
    Set("XDG_CONFIG_HOME", "/c");
    // The variables stay set, which shows that the override wins. Data, config and cache get
    // separate subfolders under it.
    Paths::SetDataDirOverride("/portable");
    EXPECT_EQ(Paths::DataHome(), fs::path("/portable/data"));
    EXPECT_EQ(Paths::ConfigHome(), fs::path("/portable/config"));
    EXPECT_EQ(Paths::CacheHome(), fs::path("/portable/cache"));
    EXPECT_EQ(Paths::GameSaveRoot(), fs::path("/portable/data/yuvo/VexelData/"));
    EXPECT_EQ(Paths::PrefsFile(), fs::path("/portable/config/yuvo/prefs.json"));
    EXPECT_EQ(Paths::EditorLogsDir(), fs::path("/portable/data/tavrel/LOGS/"));

    Paths::SetDataDirOverride("rel");
    // A relative override is resolved against the current folder.
    EXPECT_EQ(Paths::DataHome(), fs::current_path() / "rel" / "data");

    Paths::ClearDataDirOverride();
    // With the override gone, the XDG value that was set all along counts again.
    EXPECT_EQ(Paths::DataHome(), fs::path("/d"));
}

TEST_F(PathsTest, HomeFallsBackToThePasswordEntryWhenUnusable) {
    Set("XDG_DATA_HOME", nullptr);
    for (const char* bad : {"", "not/absolute"}) {
        setenv("HOME", bad, 1);
        // The real home differs between machines, so the test asks for an absolute path and then
        // for a DataHome built on it.
        EXPECT_TRUE(Paths::Home().is_absolute()) << bad;
        EXPECT_EQ(Paths::DataHome(), Paths::Home() / ".local/share");
    }
}

}  // namespace
