/*
 * Checks language detection, battery level, application facts and the clipboard against inputs
 * that the tests control. Locale strings go through LanguageFromLocale and the result goes on to
 * GameLanguageIndexFor, while battery cases write small files into a temporary folder and point
 * SystemInfo at it. The environment variables, the power supply root and SDL belong to the whole
 * process, so tests that change them restore them or shut SDL down before they end. The clipboard
 * test depends on its order, since it needs one round trip before SDL video starts and one after.
 */
#include "engine/platform/device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

#include "engine/platform/clipboard.h"

namespace fs = std::filesystem;
using engine::SystemInfo;
using engine::SystemLanguage;

namespace {

TEST(DeviceLanguage, LocaleNamesMapToLanguagesAndTheGameTable) {
    struct Case {
        const char* locale;
        SystemLanguage lang;
        // Position in the game's own language table, or -1 when the table has no entry. Languages
        // may share a position, as Russian, Ukrainian and Belarusian do at 0.
        int gameIndex;
    };
    // Case, codeset and modifier must not change the answer, so "EN_gb" is English and
    // "it_IT@euro" Italian. For Chinese the script outranks the region: "zh-Hans-HK" is simplified
    // although "zh_HK.BIG5-HKSCS" is traditional. With neither script nor region the variant stays
    // open, and the index is -1.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian, 0},
        {"uk_UA.UTF-8", SystemLanguage::Ukrainian, 0},
        {"be_BY", SystemLanguage::Belarusian, 0},
        {"en_US.UTF-8", SystemLanguage::English, 1},
        {"EN_gb", SystemLanguage::English, 1},
        {"de_AT.ISO-8859-1", SystemLanguage::German, 2},
        {"fr_CA", SystemLanguage::French, 3},
        {"es_MX.UTF-8", SystemLanguage::Spanish, 4},
        {"pt_BR.UTF-8", SystemLanguage::Portuguese, 5},
        {"tr_TR", SystemLanguage::Turkish, 6},
        {"it_IT@euro", SystemLanguage::Italian, 7},
        {"ar_EG.UTF-8", SystemLanguage::Arabic, 8},
        {"id_ID", SystemLanguage::Indonesian, 9},
        {"in_ID", SystemLanguage::Indonesian, 9},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, 10},
        {"zh_SG.GB2312", SystemLanguage::ChineseSimplified, 10},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified, 10},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional, 11},
        {"zh_HK.BIG5-HKSCS", SystemLanguage::ChineseTraditional, 11},
        {"zh_MO", SystemLanguage::ChineseTraditional, 11},
        {"zh-Hant", SystemLanguage::ChineseTraditional, 11},
        {"zh", SystemLanguage::Chinese, -1},
        {"zh.UTF-8", SystemLanguage::Chinese, -1},
        {"ko_KR.EUC-KR", SystemLanguage::Korean, 12},
        {"ja_JP.eucJP", SystemLanguage::Japanese, 13},
        {"pl_PL.UTF-8", SystemLanguage::Polish, -1},
        {"sr_RS@latin", SystemLanguage::SerboCroatian, -1},
        {"C.UTF-8", SystemLanguage::Unknown, -1},
        {"POSIX", SystemLanguage::Unknown, -1},
        {"xx_YY", SystemLanguage::Unknown, -1},
        {"", SystemLanguage::Unknown, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        auto l = engine::LanguageFromLocale(c.locale);
        EXPECT_EQ(l, c.lang) << engine::SystemLanguageName(l);
        // Feeds on the detected language, not the expected one, so a wrong detection can fail both
        // checks.
        EXPECT_EQ(engine::GameLanguageIndexFor(l), c.gameIndex);
    }
}

TEST(DeviceLanguage, FirstSetVariableOfLcAllLcMessagesLangDecides) {
    using engine::DeviceLanguageFrom;
    // Arguments come in order of precedence: LC_ALL, LC_MESSAGES, LANG.
    EXPECT_EQ(DeviceLanguageFrom("de_DE", "fr_FR", "ru_RU"), SystemLanguage::German);
    EXPECT_EQ(DeviceLanguageFrom("", "fr_FR", "ru_RU"), SystemLanguage::French);  // empty counts as unset
    EXPECT_EQ(DeviceLanguageFrom(nullptr, nullptr, "ru_RU.UTF-8"), SystemLanguage::Russian);
    // "C" counts as set, so the search ends there with Unknown instead of moving on to French.
    EXPECT_EQ(DeviceLanguageFrom("C", "fr_FR", "ru_RU"), SystemLanguage::Unknown);
    EXPECT_EQ(DeviceLanguageFrom(nullptr, nullptr, nullptr), SystemLanguage::Unknown);

    struct Saved {
        const char* name;
        // Empty optional means the variable was unset, which differs from being set to an empty
        // string.
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(n);
        // Copies the text at once, because the pointer from getenv may become invalid when setenv
        // runs below.
        saved.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    // The empty LC_ALL is passed over and LC_MESSAGES wins over LANG, which would have given
    // English. A failed EXPECT does not leave the test, so the restore loop still runs.
    EXPECT_EQ(SystemInfo::DeviceLanguage(), SystemLanguage::Japanese);
    for (const auto& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

class BatteryTest : public ::testing::Test {
protected:
    // One supply folder to create; an empty field means that its file is not written at all, not
    // that it is written empty.
    struct Supply {
        std::string name, type, capacity, scope, present;
    };
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("yuvo_power_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        saved_ = SystemInfo::powerSupplyRoot();
    }
    void TearDown() override {
        // The root is process-wide, so later tests would look into the deleted folder without
        // this.
        SystemInfo::SetPowerSupplyRoot(saved_);
        fs::remove_all(root_);
    }
    void Make(const std::vector<Supply>& supplies) {
        // Starts from nothing for each case; otherwise a BAT1 left by an earlier case would enter
        // the next mean.
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& s : supplies) {
            fs::create_directories(root_ / s.name);
            auto put = [&](const char* file, const std::string& v) {
                // The temporary stream closes at the end of the statement, so the value is on disk
                // before BatteryLevel reads it. The added newline means that the reader has to
                // cope with trailing white space.
                if (!v.empty()) std::ofstream(root_ / s.name / file) << v << "\n";
            };
            put("type", s.type);
            put("capacity", s.capacity);
            put("scope", s.scope);
            put("present", s.present);
        }
        SystemInfo::SetPowerSupplyRoot(root_.string());
    }
    fs::path root_;
    std::string saved_;
};

// A level is a fraction from 0 to 1, and -1 stands for no usable battery.
TEST_F(BatteryTest, LevelComesFromSystemBatteriesOnly) {
    const Supply ac{"AC", "Mains", "", "", ""};
    const Supply bat0{"BAT0", "Battery", "80", "", "1"};
    const Supply bat1{"BAT1", "Battery", "40", "", ""};
    // Scope "Device" marks the battery of a peripheral. If it counted, 80 and 5 would average to
    // 0.425 instead of the expected 0.8.
    const Supply mouse{"hidpp_battery_0", "Battery", "5", "Device", ""};
    struct Case {
        const char* what;
        std::vector<Supply> supplies;
        float level;
    };
    // Two batteries give (80 + 40) / 2 = 60, hence 0.6. BAT1 has no "present" file and still
    // counts, while "present" of 0 rules a battery out. A capacity of 150 is capped at 1.0, and a
    // missing or non-numeric one gives -1.
    const std::vector<Case> cases = {
        {"no supplies", {}, -1.0f},
        {"mains only", {ac}, -1.0f},
        {"one battery", {ac, bat0}, 0.8f},
        {"device batteries do not count", {bat0, mouse}, 0.8f},
        {"only a device battery", {ac, mouse}, -1.0f},
        {"two batteries: their mean", {bat0, bat1}, 0.6f},
        {"absent battery", {{"BAT0", "Battery", "80", "", "0"}}, -1.0f},
        {"unreadable capacity", {{"BAT0", "Battery", "full", "", ""}}, -1.0f},
        {"capacity above 100", {{"BAT0", "Battery", "150", "", ""}}, 1.0f},
        {"no capacity file", {{"BAT0", "Battery", "", "", ""}}, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.supplies);
        EXPECT_FLOAT_EQ(SystemInfo::BatteryLevel(), c.level);
    }
    // A root that does not exist must give the same answer as one without supplies.
    SystemInfo::SetPowerSupplyRoot((root_ / "missing").string());
    EXPECT_EQ(SystemInfo::BatteryLevel(), -1.0f);
}

TEST(SystemInfoTest, VersionProductAndProcessors) {
    // regex_match must cover the whole string, so text before or after a form such as 1.2.3_45
    // fails.
    EXPECT_TRUE(std::regex_match(SystemInfo::AppVersion(), std::regex(R"(\d+\.\d+\.\d+_\d+)")))
        << SystemInfo::AppVersion();
    EXPECT_EQ(SystemInfo::ProductName(), "Yuvo");
    EXPECT_GE(SystemInfo::ProcessorCount(), 1);
}

TEST(ClipboardTest, RoundTripsWithoutAndWithSdlVideo) {
    // The first half is about the clipboard without SDL video, so the test stops here if video is
    // already running.
    ASSERT_FALSE(engine::Clipboard::usesSystemClipboard());
    // The line break and the multi-byte UTF-8 text must come back byte for byte.
    engine::Clipboard::SetText("line 1\n\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(engine::Clipboard::GetText(), "line 1\n\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");

    // SDL reads this hint when video starts, so it has to be set first. The offscreen driver needs
    // no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    EXPECT_TRUE(engine::Clipboard::usesSystemClipboard());
    engine::Clipboard::SetText("through SDL");
    EXPECT_EQ(engine::Clipboard::GetText(), "through SDL");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

}  // namespace
