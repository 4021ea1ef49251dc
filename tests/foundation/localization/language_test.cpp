/*
 * Checks how the first language is chosen from a device's locale variables, and how languages are
 * looked up by name. The choice takes three steps: one locale string is picked from the variables,
 * it is mapped to a language or to none, and the default steps in when there is none or its flag
 * is off. The variables are passed as arguments, so these tests do not depend on the environment
 * they run in.
 */
#include <gtest/gtest.h>

#include "foundation/localization/language.h"

using namespace VRAX;
using L = VRAXLanguage;

namespace {

// Makes an array of flags indexed by enum value. The empty braces set them all to false first, so
// languages not listed are off. The index is not checked, so a value must lie below
// kLanguageCount.
std::array<bool, kLanguageCount> Enabled(std::initializer_list<L> on) {
    std::array<bool, kLanguageCount> flags{};
    for (L l : on) flags[static_cast<size_t>(l)] = true;
    return flags;
}

// One device setup with its result. Where a locale should be recognised and enabled, the default
// is a different language, so a fallback cannot pass for a match; where a fallback is expected,
// the expected language equals the default.
struct FirstRunCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::array<bool, kLanguageCount> enabled;
    L defaultLanguage;
    L expected;
};

}  // namespace

TEST(FirstRunLanguage, DeviceLocaleAndEnabledFlagsPickTheLanguage) {
    const auto ruEn = Enabled({L::Russian, L::English});
    const auto all = Enabled({L::Russian, L::English, L::German, L::French, L::Spanish, L::Portuguese, L::Turkish,
                              L::Italian, L::Arabic, L::Indonesian, L::ChineseSimplified, L::ChineseTraditional,
                              L::Korean, L::Japanese});
    // The rows cover several spellings: "zh_CN" and "zh-Hans-CN" use different separators,
    // "be_BY@latin" has a modifier, and "in_ID" uses the older ISO code for Indonesian. In
    // "_.UTF-8" nothing stands before the underscore, so no language is found and the default is
    // returned.
    const FirstRunCase cases[] = {
        // Ukrainian and Belarusian devices select Russian.
        {"", "", "uk_UA.UTF-8", ruEn, L::English, L::Russian},
        {"", "", "be_BY@latin", ruEn, L::English, L::Russian},
        {"", "", "ru_RU.UTF-8", ruEn, L::English, L::Russian},
        // A mapped language whose flag is off gives the default language.
        {"", "", "de_DE.UTF-8", ruEn, L::English, L::English},
        {"", "", "de_DE.UTF-8", ruEn, L::Russian, L::Russian},
        {"", "", "de_AT", all, L::English, L::German},
        // LC_ALL wins over LC_MESSAGES, which wins over LANG; empty counts as unset.
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", all, L::English, L::Japanese},
        {"", "fr_FR.UTF-8", "de_DE.UTF-8", all, L::English, L::French},
        {"", "", "", all, L::Russian, L::Russian},
        // "C" in LC_ALL is the device's choice, and it names no language.
        {"C", "", "ko_KR.UTF-8", all, L::English, L::English},
        {"POSIX", "", "", all, L::Japanese, L::Japanese},
        // Chinese needs a script or a region that implies one.
        {"", "", "zh_CN.UTF-8", all, L::English, L::ChineseSimplified},
        {"", "", "zh_SG", all, L::English, L::ChineseSimplified},
        {"", "", "zh_TW.Big5", all, L::English, L::ChineseTraditional},
        {"", "", "zh_HK.UTF-8", all, L::English, L::ChineseTraditional},
        {"", "", "zh-Hant", all, L::English, L::ChineseTraditional},
        {"", "", "zh-Hans-CN", all, L::English, L::ChineseSimplified},
        {"", "", "zh.UTF-8", all, L::Russian, L::Russian},
        {"", "", "zh", all, L::English, L::English},
        // The remaining languages of the table, and ones outside it.
        {"", "", "en_GB.UTF-8", ruEn, L::Russian, L::English},
        {"", "", "es_MX.UTF-8", all, L::English, L::Spanish},
        {"", "", "pt_BR.UTF-8", all, L::English, L::Portuguese},
        {"", "", "tr_TR.UTF-8", all, L::English, L::Turkish},
        {"", "", "it_IT.UTF-8", all, L::English, L::Italian},
        {"", "", "ar_EG.UTF-8", all, L::English, L::Arabic},
        {"", "", "id_ID.UTF-8", all, L::English, L::Indonesian},
        {"", "", "in_ID", all, L::English, L::Indonesian},
        {"", "", "ko_KR.UTF-8", all, L::English, L::Korean},
        {"", "", "nl_NL.UTF-8", all, L::Russian, L::Russian},
        {"", "", "pl_PL.UTF-8", all, L::English, L::English},
        {"", "", "_.UTF-8", all, L::English, L::English},
    };
    for (const auto& c : cases) {
        const std::string locale = DeviceLocaleFromEnvironment(c.lcAll, c.lcMessages, c.lang);
        // Follows the order in which the game would decide: for "de_DE.UTF-8" with only Russian
        // and English on, German is recognised, found to be off, and replaced by the default.
        EXPECT_EQ(ChooseFirstRunLanguage(LanguageFromLocale(locale), c.enabled, c.defaultLanguage), c.expected)
            << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
    }
}

TEST(LanguageNames, NamesAndWordsMatchExactlyAndOutOfRangeReadsAsEnglish) {
    // Looks up the table's own entries by name and by selection word, so two languages sharing
    // either would make the later one fail.
    for (const auto& info : Languages()) {
        EXPECT_EQ(LanguageFromName(info.name), info.language) << info.name;
        EXPECT_EQ(LanguageFromSelectionWord(info.selectionWord), info.language) << info.selectionWord;
    }
    // Fixes the positions of the two Chinese entries. Wrapping the literals in std::string makes
    // the check compare characters and not pointers.
    EXPECT_EQ(Languages()[10].name, std::string("ChineseSimplified"));
    EXPECT_EQ(Languages()[10].selectionWord, std::string("chinese_simp"));
    EXPECT_EQ(Languages()[11].buttonName, std::string("ButtonChineseTrad"));
    EXPECT_EQ(LanguageFromName("german"), std::nullopt);   // names are case-sensitive
    EXPECT_EQ(LanguageFromName("German "), std::nullopt);
    // The two lookups have separate vocabularies: a language's name is not accepted as a selection
    // word.
    EXPECT_EQ(LanguageFromSelectionWord("German"), std::nullopt);
    EXPECT_EQ(LanguageFromSelectionWord(""), std::nullopt);
    // There are fourteen languages counted from 0, so 14 is the first value past the end, and -1
    // covers the other side of the range.
    EXPECT_STREQ(LanguageDisplayName(static_cast<L>(14)), "ENGLISH");
    EXPECT_STREQ(LanguageDisplayName(static_cast<L>(-1)), "ENGLISH");
    EXPECT_STREQ(LanguageDisplayName(L::German), "DEUTSCHE");
    EXPECT_STREQ(LanguageName(static_cast<L>(99)), "English");
}
