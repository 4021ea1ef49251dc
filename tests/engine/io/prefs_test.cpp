/*
 * Checks the preferences store, first as separate Prefs objects bound to a file and then through
 * the static PlayerPrefs. Values change in memory and reach the disk on Save, so the tests open a
 * second Prefs on the same file to see what was really written. Damaged files and failed saves
 * must leave the bytes on disk as they were. PlayerPrefs keeps its chosen file between tests, so a
 * test that uses it switches back at the end.
 */
#include "engine/io/prefs.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "tests/support/scratch_dir.h"

using namespace engine;
using testing_support::ScratchDir;

namespace {

class PrefsTest : public ::testing::Test {
protected:
    // Damaged files and failed saves log messages on purpose; this keeps them off the terminal
    // while LogCapture still sees them.
    void SetUp() override { Log::SetTerminalEnabled(false); }
    void TearDown() override { Log::SetTerminalEnabled(true); }
    ScratchDir dir_;
    // Built from dir_, so it must be declared after it: members are initialised in order of
    // declaration. The yuvo folder does not exist yet.
    std::filesystem::path file_ = dir_ / "yuvo" / "prefs.json";
};

TEST_F(PrefsTest, TypedValuesRoundTripThroughTheFileInFirstSetOrder) {
    {
        Prefs p(file_);
        EXPECT_FALSE(p.HasKey("game_fps"));
        p.SetInt("game_fps", 60);
        p.SetFloat("StartMobileResolutionX", 0.1f);
        p.SetString("Language", "\xD0\xA0\xD1\x83\xD1\x81");
        p.SetInt("GDPR", 1);
        p.SetInt("game_fps", 30);  // keeps its place
        // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
        // its negation would have a wider type.
        p.SetInt("min", -2147483647 - 1);
        EXPECT_TRUE(p.Dirty());
        p.Save();  // creates the folder
        EXPECT_FALSE(p.Dirty());
    }
    std::string text = Files::ReadAllText(file_);
    EXPECT_LT(text.find("game_fps"), text.find("StartMobileResolutionX"));
    EXPECT_LT(text.find("StartMobileResolutionX"), text.find("Language"));
    // The comma proves that the number ends there. Written as a widened double, 0.1f would read
    // 0.10000000149011612.
    EXPECT_NE(text.find("0.1,"), std::string::npos) << text;  // the float's shortest text

    Prefs q(file_);
    EXPECT_FALSE(q.LoadedDamaged());
    EXPECT_EQ(q.GetInt("game_fps"), 30);
    EXPECT_EQ(q.GetFloat("StartMobileResolutionX"), 0.1f);
    EXPECT_EQ(q.GetString("Language"), "\xD0\xA0\xD1\x83\xD1\x81");
    EXPECT_EQ(q.GetInt("min"), -2147483647 - 1);
    // Absent keys and other kinds give the default; an int reads as a float.
    EXPECT_EQ(q.GetInt("absent", 7), 7);
    EXPECT_EQ(q.GetInt("Language", 7), 7);
    // The float 0.1 is not cut down to 0: kinds convert from int to float but not back, so the
    // default 7 comes out.
    EXPECT_EQ(q.GetInt("StartMobileResolutionX", 7), 7);
    EXPECT_EQ(q.GetString("game_fps", "d"), "d");
    EXPECT_EQ(q.GetFloat("game_fps"), 30.0f);
}

TEST_F(PrefsTest, EveryKeyTheSystemStoresKeepsItsKindThroughTheFile) {
    const std::vector<std::string> ints = {
        "StartMobileResolutionX", "StartMobileResolutionY", "game_fps", "mobile_resolution", "settings_anti_aliasing",
        "vibration_enabled", "vibration_power", "settings_screen_aspect_ratio", "settings_second_attack_button",
        "settings_joystick_type", "settings_player_hit_show", "settings_system_time_show",
        "settings_battery_status_show", "GDPR", "app_ads", "FIRST_APP_OPEN", "APP_OPEN_TOTAL",
        "mobile_system_notifications", "vrax_language_warning", "RATE_ME", "to_be_continued_1", "point_Hall (2)",
        "tv_ScreenResolution"};
    const std::vector<std::string> floats = {
        "settings_game_render_distance", "music_volume", "sounds_volume", "voice_volume", "settings_horizontal_sens",
        "settings_vertical_sens", "EdCameraLookSpeed", "EdCameraDragSpeed", "EdCameraZoomSpeed",
        "EdPlayCameraDragSpeed", "EdPlayCameraWASDSpeed"};
    const std::vector<std::string> strings = {
        "Language", "USED_EVENTS", "interface_custom_positions", "panel_Inventory", "tavrel_auto_login",
        "tavrel_login", "Cartographer_BackgroundColor", "Cartographer_FloorColor", "Cartographer_WallsColor",
        "Cartographer_DoorsColor", "Cartographer_TextsColor"};
    {
        Prefs p(file_);
        // One counter runs through all three lists, so the 23 ints get 7 to 161, the first float
        // gets 24.25 and the first string 35. Mixed-up keys would show, but the reading loops must
        // walk the lists in this same order.
        int n = 0;
        for (const auto& k : ints) p.SetInt(k, ++n * 7);
        // A quarter is exact in binary, so the values can be compared with ==, and the fraction
        // keeps them from looking like ints.
        for (const auto& k : floats) p.SetFloat(k, ++n + 0.25f);
        // The quotes and the line break have to be escaped in JSON and restored on reading.
        for (const auto& k : strings) p.SetString(k, k + " = \"" + std::to_string(++n) + "\"\n");
        p.Save();
    }
    Prefs back(file_);
    int n = 0;
    for (const auto& k : ints) {
        // The default -1 cannot be mistaken for a stored value, as the smallest one is 7.
        EXPECT_EQ(back.GetInt(k, -1), ++n * 7) << k;
        EXPECT_EQ(back.GetString(k, "none"), "none") << k;  // another kind reads as the default
    }
    for (const auto& k : floats) {
        EXPECT_EQ(back.GetFloat(k, -1), ++n + 0.25f) << k;
        EXPECT_EQ(back.GetInt(k, -1), -1) << k;
    }
    for (const auto& k : strings) EXPECT_EQ(back.GetString(k), k + " = \"" + std::to_string(++n) + "\"\n") << k;
    EXPECT_EQ(back.GetInt("settings_anti_aliasing_missing", 2), 2);
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllReachTheFileOnSave) {
    Prefs p(file_);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.Save();
    p.DeleteKey("a");
    // Deleting a key that was not set does nothing and does not disturb the following Save.
    p.DeleteKey("never");
    p.Save();
    {
        // A fresh object reads the disk, so it shows what Save wrote and not what p holds in
        // memory.
        Prefs q(file_);
        EXPECT_FALSE(q.HasKey("a"));
        EXPECT_TRUE(q.HasKey("b"));
    }
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("b"));
    p.Save();
    Prefs q(file_);
    EXPECT_FALSE(q.HasKey("b"));
}

TEST_F(PrefsTest, ADamagedFileIsReportedKeptAsideAndOnlyReplacedBySave) {
    // Two kinds of damage. When the text is not a complete JSON object, all its values are lost,
    // even the intact "ok" of the cut-off first case. When one entry has an unsupported kind or,
    // like 4294967296, does not fit an int, that entry is dropped and "ok" keeps its 5.
    struct Case {
        const char* content;
        bool goodKeyKept;  // "ok" survives when only another entry is bad
    } cases[] = {
        {"{\"ok\": 5, \"game_fps\": ", false},
        {"", false},
        {"[1, 2, 3]", false},
        {"\"text\"", false},
        {"{\"ok\": 5, \"flag\": true}", true},
        {"{\"ok\": 5, \"list\": [1]}", true},
        {"{\"ok\": 5, \"big\": 4294967296}", true},
        {"\xFF\xFE garbage", false},
    };
    for (const auto& c : cases) {
        Files::CreateDirectories(file_.parent_path());
        Files::WriteAllText(file_, c.content);
        // Removes the copy from the previous case, so the one compared below must come from this
        // load.
        std::filesystem::remove(file_.string() + ".damaged");
        // Must exist before the Prefs object, because the warning is logged while the file is
        // loaded.
        LogCapture log;
        Prefs p(file_);
        EXPECT_TRUE(p.LoadedDamaged()) << c.content;
        EXPECT_TRUE(log.ContainsPart("[Prefs] Damaged preferences file")) << c.content;
        EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << c.content;
        EXPECT_EQ(p.GetInt("ok", -1), c.goodKeyKept ? 5 : -1) << c.content;
        EXPECT_EQ(p.GetInt("game_fps", 60), 60);

        // The damaged file stays as it was, with a copy beside it.
        EXPECT_EQ(Files::ReadAllText(file_), c.content);
        EXPECT_EQ(Files::ReadAllText(file_.string() + ".damaged"), c.content);

        p.SetInt("game_fps", 30);
        p.Save();
        Prefs q(file_);
        EXPECT_FALSE(q.LoadedDamaged());
        EXPECT_EQ(q.GetInt("game_fps"), 30);
        // Neither the save nor the clean reload touches the copy of the damaged content.
        EXPECT_EQ(Files::ReadAllText(file_.string() + ".damaged"), c.content);
    }
}

TEST_F(PrefsTest, AFailedSaveKeepsThePreviousFile) {
    Prefs p(file_);
    p.SetInt("a", 1);
    p.Save();
    std::string before = Files::ReadAllText(file_);
    p.SetInt("a", 2);
    {
        // The fault covers the whole block, so the saves of both p and PlayerPrefs fail once the
        // temporary file is written.
        ScopedAtomicWriteFault fault([](AtomicWriteStage s, const auto&) { return s == AtomicWriteStage::TempWritten; });
        EXPECT_THROW(p.Save(), IoError);
        // Still dirty, since the value 2 has not reached the disk.
        EXPECT_TRUE(p.Dirty());
        EXPECT_EQ(Files::ReadAllText(file_), before);

        PlayerPrefs::UseFile(file_);
        PlayerPrefs::SetInt("a", 3);
        LogCapture log;
        // The same failure that throws from Prefs becomes a false result and a log line here.
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.ContainsPart("[Prefs] Cannot save the preferences"));
    }
    // The fault ended with the block. The value 3 was kept in memory through the failed save, so
    // this retry writes it without setting it again.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(Prefs(file_).GetInt("a"), 3);
    PlayerPrefs::UseFile({});
}

TEST_F(PrefsTest, PlayerPrefsServesTheChosenFile) {
    PlayerPrefs::UseFile(file_);
    PlayerPrefs::SetString("RATE_ME", "later");
    PlayerPrefs::SetFloat("volume", 0.75f);
    EXPECT_TRUE(PlayerPrefs::HasKey("RATE_ME"));
    EXPECT_TRUE(PlayerPrefs::Save());
    // Choosing the same file again drops the values in memory, so the checks below see what was
    // saved.
    PlayerPrefs::UseFile(file_);  // read again from disk
    EXPECT_EQ(PlayerPrefs::GetString("RATE_ME"), "later");
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.75f);
    PlayerPrefs::DeleteKey("RATE_ME");
    EXPECT_FALSE(PlayerPrefs::HasKey("RATE_ME"));
    PlayerPrefs::UseFile({});
}

}  // namespace
