/*
 * Answers questions about the machine and the program from outside sources: sysfs for the battery,
 * environment variables for the language, the scheduler for processors. A language passes through
 * three steps: DeviceLanguageFrom picks the deciding variable, LanguageFromLocale turns its text
 * into a SystemLanguage, and GameLanguageIndexFor maps that to a position in the game's table. The
 * battery folder and the product name are process-wide strings that their setters replace without
 * a lock, so set them before other threads read them. Nothing is cached: battery, language and
 * processor count are read again on each call.
 */
#include "engine/platform/device.h"

#include <sched.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#ifndef YUVO_VERSION_TEXT
// Used when the build passes no version text; AppVersion returns whichever is defined.
#define YUVO_VERSION_TEXT "0.0.0"
#endif

namespace engine {

namespace {

// A local static is built on first use, so it is ready even for a caller that runs during static
// initialisation. The reference is writable: SetPowerSupplyRoot assigns through it and
// BatteryLevel reads it.
std::string& SupplyRoot() {
    static std::string root = "/sys/class/power_supply";
    return root;
}

std::string& Product() {
    static std::string name = "Yuvo";
    return name;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char holds for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads a small sysfs attribute; empty when absent.
std::string ReadAttribute(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    // Only the first line counts. Trailing white space is then cut off, because callers compare
    // the text exactly ("Battery") or demand that a number fills all of it.
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

struct Code {
    const char* iso;
    SystemLanguage lang;
};

// Codes must be lower case, since LanguageFromLocale compares them with lowered text. Several
// codes may share a language: "iw" and "in" are the old codes of Hebrew and Indonesian. "zh" is
// not listed because it is handled before this table is searched.
constexpr Code kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},    {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},     {"da", SystemLanguage::Danish},    {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},   {"et", SystemLanguage::Estonian},  {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},   {"fr", SystemLanguage::French},    {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},     {"he", SystemLanguage::Hebrew},    {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},  {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},    {"lv", SystemLanguage::Latvian},   {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian}, {"no", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},    {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},   {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish},   {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},      {"tr", SystemLanguage::Turkish},   {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

}  // namespace

const char* SystemLanguageName(SystemLanguage l) {
    // Indexed by the enum's value, so the order here must follow SystemLanguage exactly; a
    // language added there needs its name at the same position.
    static const char* names[] = {
        "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
        "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew",
        "Hungarian", "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian",
        "Norwegian", "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian",
        "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified",
        "ChineseTraditional", "Hindi", "Unknown",
    };
    auto i = static_cast<std::size_t>(l);
    // A value cast from a number outside the enum gets "Unknown" instead of reading past the
    // array.
    return i < std::size(names) ? names[i] : "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or BCP 47 with '-'.
    auto cut = locale.find_first_of(".@");
    // Without a '.' or '@' the cut is npos and substr keeps the whole name. "de_AT.UTF-8" is cut
    // at 5 and leaves "de_AT".
    std::string_view main = locale.substr(0, cut);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The test is <= so that an empty name still yields one empty part, which makes parts[0] valid
    // below. "zh-Hant-TW" gives "zh", "hant", "tw"; after the last part start is size + 1 and the
    // loop ends.
    while (start <= main.size()) {
        auto sep = main.find_first_of("_-", start);
        if (sep == std::string_view::npos) sep = main.size();
        parts.push_back(Lower(main.substr(start, sep - start)));
        start = sep + 1;
    }
    const std::string& lang = parts[0];
    if (lang.empty() || lang == "c" || lang == "posix") return SystemLanguage::Unknown;

    if (lang == "zh") {
        // Scripts are searched through all subtags before any territory is looked at, so an
        // explicit script wins: "zh-Hans-HK" is simplified although HK alone means traditional.
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto& p = parts[i];
            if (p == "hans") return SystemLanguage::ChineseSimplified;
            if (p == "hant") return SystemLanguage::ChineseTraditional;
        }
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto& p = parts[i];
            if (p == "cn" || p == "sg" || p == "my") return SystemLanguage::ChineseSimplified;
            if (p == "tw" || p == "hk" || p == "mo") return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::Chinese;
    }
    // Whole codes are compared, not prefixes, so "fil" does not match "fi" and ends as Unknown.
    for (const auto& c : kCodes)
        if (lang == c.iso) return c.lang;
    return SystemLanguage::Unknown;
}

SystemLanguage DeviceLanguageFrom(const char* lcAll, const char* lcMessages, const char* lang) {
    // The first non-empty variable decides even when its language is unknown: LC_ALL=C with
    // LANG=de_DE gives Unknown, not German. Null pointers, which getenv returns for unset
    // variables, are skipped.
    for (const char* v : {lcAll, lcMessages, lang})
        if (v && *v) return LanguageFromLocale(v);
    return SystemLanguage::Unknown;
}

int GameLanguageIndexFor(SystemLanguage l) {
    // The results are table positions, unrelated to the enum's own order: English is 10 in
    // SystemLanguage but 1 here.
    switch (l) {
        case SystemLanguage::Russian:
        case SystemLanguage::Ukrainian:
        case SystemLanguage::Belarusian: return 0;
        case SystemLanguage::English: return 1;
        case SystemLanguage::German: return 2;
        case SystemLanguage::French: return 3;
        case SystemLanguage::Spanish: return 4;
        case SystemLanguage::Portuguese: return 5;
        case SystemLanguage::Turkish: return 6;
        case SystemLanguage::Italian: return 7;
        case SystemLanguage::Arabic: return 8;
        case SystemLanguage::Indonesian: return 9;
        case SystemLanguage::ChineseSimplified: return 10;
        case SystemLanguage::ChineseTraditional: return 11;
        case SystemLanguage::Korean: return 12;
        case SystemLanguage::Japanese: return 13;
        default: return -1;
    }
}

SystemLanguage SystemInfo::DeviceLanguage() {
    return DeviceLanguageFrom(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

float SystemInfo::BatteryLevel() {
    namespace fs = std::filesystem;
    // The error_code forms keep a missing or unreadable folder from throwing; a machine without
    // that folder reports -1.
    std::error_code ec;
    fs::directory_iterator it(SupplyRoot(), ec), end;
    if (ec) return -1.0f;
    double sum = 0;
    int count = 0;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::path dir = it->path();
        if (ReadAttribute(dir / "type") != "Battery") continue;
        // Missing attributes read as empty, so a battery without "scope" or "present" still
        // counts; only an explicit "Device" or "0" excludes it.
        if (ReadAttribute(dir / "scope") == "Device") continue;
        if (ReadAttribute(dir / "present") == "0") continue;
        std::string cap = ReadAttribute(dir / "capacity");
        int value = 0;
        auto [p, err] = std::from_chars(cap.data(), cap.data() + cap.size(), value);
        // The number must fill the whole text. An empty, partly numeric or overflowing capacity
        // skips this battery instead of pulling the mean down with a zero.
        if (cap.empty() || err != std::errc() || p != cap.data() + cap.size()) continue;
        sum += std::clamp(value, 0, 100);
        ++count;
    }
    if (count == 0) return -1.0f;
    // Batteries weigh equally, whatever their size: 80 and 50 give 130 / 2 / 100 = 0.65.
    return static_cast<float>(sum / count / 100.0);
}

void SystemInfo::SetPowerSupplyRoot(std::string root) { SupplyRoot() = std::move(root); }
const std::string& SystemInfo::powerSupplyRoot() { return SupplyRoot(); }

int SystemInfo::ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask respects limits set on the process: restricted to 2 of 8 processors, it
    // gives 2. The call can fail, for example when the kernel's mask is larger than cpu_set_t, and
    // then the fallback below applies.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string SystemInfo::AppVersion() { return YUVO_VERSION_TEXT; }
const std::string& SystemInfo::ProductName() { return Product(); }
void SystemInfo::SetProductName(std::string name) { Product() = std::move(name); }

}  // namespace engine
