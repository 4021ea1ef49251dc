#pragma once
// The fourteen interface languages, in the order of every fourteen-language
// record (index 0 Russian ... 13 Japanese), with the names, words and device
// locales that pick them.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace VRAX {

enum class VRAXLanguage {
    Russian = 0,
    English = 1,
    German = 2,
    French = 3,
    Spanish = 4,
    Portuguese = 5,
    Turkish = 6,
    Italian = 7,
    Arabic = 8,
    Indonesian = 9,
    ChineseSimplified = 10,
    ChineseTraditional = 11,
    Korean = 12,
    Japanese = 13,
};

inline constexpr int kLanguageCount = 14;

// Per language, by index.
struct LanguageInfo {
    VRAXLanguage language;
    const char* name;            // value name, stored in preferences ("Russian")
    const char* field;           // text field of the records ("rusText")
    const char* displayName;     // shown in the switcher and settings ("РУССКИЙ")
    const char* buttonName;      // switcher button object ("ButtonRussian")
    const char* selectionWord;   // what that button passes ("russian")
};

const std::array<LanguageInfo, kLanguageCount>& Languages();

// The fourteen per-language text members of a record or component (rusText
// ... jpnText), in language order.
template <class T>
constexpr std::array<std::string T::*, kLanguageCount> LanguageTextMembers() {
    return {&T::rusText, &T::engText, &T::gerText, &T::freText, &T::spaText, &T::porText, &T::turText,
            &T::itaText, &T::araText, &T::indText, &T::zhoText, &T::zhoTradText, &T::korText, &T::jpnText};
}

// Registers those members as fields named as declared, in language order.
template <class T, class Builder>
void DescribeLanguageTexts(Builder& type) {
    const auto members = LanguageTextMembers<T>();
    for (int i = 0; i < kLanguageCount; ++i) type.Field(Languages()[i].field, members[i]);
}

inline bool IsValidLanguage(VRAXLanguage l) {
    int i = static_cast<int>(l);
    return i >= 0 && i < kLanguageCount;
}

// The value name; "English" for a value outside the fourteen.
const char* LanguageName(VRAXLanguage l);
// "ENGLISH" for a value outside the fourteen.
const char* LanguageDisplayName(VRAXLanguage l);

// Exact, case-sensitive matches; none for any other text.
std::optional<VRAXLanguage> LanguageFromName(std::string_view name);
std::optional<VRAXLanguage> LanguageFromSelectionWord(std::string_view word);

// The locale that names the interface language on a POSIX desktop: the first
// non-empty of LC_ALL, LC_MESSAGES and LANG (an empty variable counts as unset).
std::string DeviceLocaleFromEnvironment(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);
// Reads the three variables of this process.
std::string DeviceLocale();

// The language a device locale selects on first run: "uk_UA.UTF-8" gives
// Russian, "zh_TW" Chinese (Traditional); a locale of no listed language, or
// Chinese without a script or region that tells which ("zh"), gives none, as
// do "C" and "POSIX".
std::optional<VRAXLanguage> LanguageFromLocale(std::string_view locale);

// First-run choice: the device's language when it maps to an enabled
// language, otherwise the default language.
VRAXLanguage ChooseFirstRunLanguage(std::optional<VRAXLanguage> device,
                                    const std::array<bool, kLanguageCount>& enabled,
                                    VRAXLanguage defaultLanguage);

}  // namespace VRAX
