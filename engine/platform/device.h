#pragma once
// Facts about the device: battery, language, processors, the app's version
// and product name.

#include <string>
#include <string_view>

namespace engine {

// Languages a device can report (the usual engine set).
enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch, English,
    Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic, Indonesian, Italian,
    Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian, Russian, SerboCroatian,
    Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese, ChineseSimplified,
    ChineseTraditional, Hindi, Unknown,
};

const char* SystemLanguageName(SystemLanguage l);

// One POSIX or BCP 47 locale name: "de_AT.UTF-8", "pt-BR", "sr_RS@latin",
// "zh-Hant-TW". Chinese takes its script from a script subtag or else from the
// territory (CN, SG, MY simplified; TW, HK, MO traditional); plain "zh" is
// Chinese without a script. "C", "POSIX" and empty give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

// The first of LC_ALL, LC_MESSAGES, LANG that is set and not empty decides.
SystemLanguage DeviceLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang);

// Index in the game's fourteen-language table (0 Russian, 1 English, 2 German,
// 3 French, 4 Spanish, 5 Portuguese, 6 Turkish, 7 Italian, 8 Arabic,
// 9 Indonesian, 10 Chinese simplified, 11 Chinese traditional, 12 Korean,
// 13 Japanese) that a device language selects on first run; Ukrainian and
// Belarusian select Russian. -1 for every other language, Chinese without a
// script included.
int GameLanguageIndexFor(SystemLanguage l);

class SystemInfo {
public:
    static SystemLanguage DeviceLanguage();  // from the process environment

    // 0..1 from the capacity of the system's batteries (their mean when there
    // are several); -1 when there is none. Batteries of attached devices
    // (mice, pads: scope "Device") do not count.
    static float BatteryLevel();
    static void SetPowerSupplyRoot(std::string root);  // tests; default /sys/class/power_supply
    static const std::string& powerSupplyRoot();

    // Processors this process may run on (at least 1).
    static int ProcessorCount();

    static std::string AppVersion();  // the build's version text, "1.3.0_57"
    static const std::string& ProductName();
    static void SetProductName(std::string name);  // "Yuvo" unless the program says otherwise
};

}  // namespace engine
