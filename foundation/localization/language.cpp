/*
 * Ties each language to its names and texts in one table, and helps pick a starting language from
 * the device's locale. The locale text is read from environment variables, split into lower-case
 * parts and mapped to a language; the first-run choice then takes that language only if it is
 * enabled. Lookups from text give an empty optional when nothing matches, which leaves the
 * fallback to the caller.
 */
#include "foundation/localization/language.h"

#include <cctype>
#include <cstdlib>
#include <vector>

namespace VRAX {

// Rows must stand in the order of the enum's values, because the name lookups index this table by
// the cast value; a misplaced row would give another language's name.
const std::array<LanguageInfo, kLanguageCount>& Languages() {
    static const std::array<LanguageInfo, kLanguageCount> table = {{
        {VRAXLanguage::Russian, "Russian", "rusText", "РУССКИЙ", "ButtonRussian", "russian"},
        {VRAXLanguage::English, "English", "engText", "ENGLISH", "ButtonEnglish", "english"},
        {VRAXLanguage::German, "German", "gerText", "DEUTSCHE", "ButtonGerman", "german"},
        {VRAXLanguage::French, "French", "freText", "FRANÇAIS", "ButtonFrench", "french"},
        {VRAXLanguage::Spanish, "Spanish", "spaText", "ESPAÑOL", "ButtonSpanish", "spanish"},
        {VRAXLanguage::Portuguese, "Portuguese", "porText", "PORTUGUÊS", "ButtonPortuguese", "portuguese"},
        {VRAXLanguage::Turkish, "Turkish", "turText", "TÜRKÇE", "ButtonTurkish", "turkish"},
        {VRAXLanguage::Italian, "Italian", "itaText", "ITALIANO", "ButtonItalian", "italian"},
        {VRAXLanguage::Arabic, "Arabic", "araText", "اَلْعَرَبِيَّةُ", "ButtonArabic", "arabic"},
        {VRAXLanguage::Indonesian, "Indonesian", "indText", "BAHASA INDONESIA", "ButtonIndonesian", "indonesian"},
        {VRAXLanguage::ChineseSimplified, "ChineseSimplified", "zhoText", "简体中文", "ButtonChineseSimp", "chinese_simp"},
        {VRAXLanguage::ChineseTraditional, "ChineseTraditional", "zhoTradText", "繁體中文", "ButtonChineseTrad",
         "chinese_trad"},
        {VRAXLanguage::Korean, "Korean", "korText", "한국인", "ButtonKorean", "korean"},
        {VRAXLanguage::Japanese, "Japanese", "jpnText", "日本語", "ButtonJapanese", "japanese"},
    }};
    return table;
}

// Checks the value before indexing, so an invalid one gives English rather than a read outside the
// table.
const char* LanguageName(VRAXLanguage l) {
    return Languages()[static_cast<size_t>(IsValidLanguage(l) ? l : VRAXLanguage::English)].name;
}

const char* LanguageDisplayName(VRAXLanguage l) {
    return Languages()[static_cast<size_t>(IsValidLanguage(l) ? l : VRAXLanguage::English)].displayName;
}

// The match is exact, case included: "German" is found, "german" is not.
std::optional<VRAXLanguage> LanguageFromName(std::string_view name) {
    for (const auto& info : Languages())
        if (name == info.name) return info.language;
    return std::nullopt;
}

std::optional<VRAXLanguage> LanguageFromSelectionWord(std::string_view word) {
    for (const auto& info : Languages())
        if (word == info.selectionWord) return info.language;
    return std::nullopt;
}

// The first non-empty value wins: "", "", "de_DE" gives "de_DE". An empty variable counts as
// unset.
std::string DeviceLocaleFromEnvironment(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    for (std::string_view v : {lcAll, lcMessages, lang})
        if (!v.empty()) return std::string(v);
    return {};
}

std::string DeviceLocale() {
    auto env = [](const char* name) -> std::string_view {
        const char* v = std::getenv(name);
        // getenv returns null for an unset variable, and a string_view must not be built from
        // null.
        return v ? std::string_view(v) : std::string_view();
    };
    return DeviceLocaleFromEnvironment(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, which a plain char holding a
    // non-ASCII byte can have; hence the cast to unsigned char.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Chinese needs a script ("Hans", "Hant") or a region that implies one.
std::optional<VRAXLanguage> ChineseFrom(const std::vector<std::string>& parts) {
    // Starts after the language code. The first part that matches decides, so "zh-Hant-CN" gives
    // Traditional, while plain "zh" gives nothing.
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "hans" || p == "cn" || p == "sg" || p == "my") return VRAXLanguage::ChineseSimplified;
        if (p == "hant" || p == "tw" || p == "hk" || p == "mo") return VRAXLanguage::ChineseTraditional;
    }
    return std::nullopt;
}

}  // namespace

// "pt_BR.UTF-8" is cut to "pt_BR" and split into "pt" and "br", and "pt" gives Portuguese. Outside
// Chinese, the parts after the first are ignored.
std::optional<VRAXLanguage> LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 tags ("zh-Hant-TW") too.
    std::string_view body = locale.substr(0, locale.find_first_of(".@"));
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= lets an empty body through once, giving one empty part. For "de", start becomes 3
    // after the first part and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find_first_of("_-", start);
        if (end == std::string_view::npos) end = body.size();
        parts.push_back(Lower(body.substr(start, end - start)));
        start = end + 1;
    }
    if (parts.empty() || parts[0].empty()) return std::nullopt;
    const std::string& code = parts[0];
    // Several codes may lead to one language. "zh" has no row because the code alone cannot tell
    // the two scripts apart; other codes without a row, such as the "C" locale's, give no
    // language.
    static const struct {
        const char* code;
        VRAXLanguage language;
    } map[] = {
        {"ru", VRAXLanguage::Russian},    {"uk", VRAXLanguage::Russian},     {"be", VRAXLanguage::Russian},
        {"en", VRAXLanguage::English},    {"de", VRAXLanguage::German},      {"fr", VRAXLanguage::French},
        {"es", VRAXLanguage::Spanish},    {"pt", VRAXLanguage::Portuguese},  {"tr", VRAXLanguage::Turkish},
        {"it", VRAXLanguage::Italian},    {"ar", VRAXLanguage::Arabic},      {"id", VRAXLanguage::Indonesian},
        {"in", VRAXLanguage::Indonesian}, {"ko", VRAXLanguage::Korean},      {"ja", VRAXLanguage::Japanese},
    };
    for (const auto& m : map)
        if (code == m.code) return m.language;
    if (code == "zh") return ChineseFrom(parts);
    return std::nullopt;
}

VRAXLanguage ChooseFirstRunLanguage(std::optional<VRAXLanguage> device, const std::array<bool, kLanguageCount>& enabled,
                                    VRAXLanguage defaultLanguage) {
    // Validity is tested before the value is used as an index. The default is returned without a
    // look at its own enabled flag.
    if (device && IsValidLanguage(*device) && enabled[static_cast<size_t>(*device)]) return *device;
    return defaultLanguage;
}

}  // namespace VRAX
