/*
 * Checks the parser that turns one text body into accepted versions for a store and a list of
 * custom values. The store section comes first and the custom section after the separator; entries
 * are split by a tilde, their parts by a colon and versions by a bar. A body that breaks the
 * format is refused as a whole, while a missing store entry is only flagged.
 */
#include "game/startup/game_data_text.h"

#include <gtest/gtest.h>

#include <string>

using ProjectHalcyra::GameDataEntry;
using ProjectHalcyra::ParseGameDataText;

namespace {

const std::string kSep = "\xE2\x94\x90";

// Of the two Google Play entries the later wins, so 1.0.0 is gone. Custom values are not merged:
// the repeated key stays twice, with 300 and 5. The third part, extra, and everything after the
// second separator are dropped.
TEST(GameDataText, ReadsVersionsOfTheLastStoreEntryAndEveryCustomValueInOrder) {
    auto d = ParseGameDataText("Google Play:1.0.0~Steam:9.9.9~Google Play:1.2.0|1.3.0" + kSep +
                                   "Time For Interstitial Ad:300~Rate Me Panel Style:1:extra~Time For Interstitial Ad:5" +
                                   kSep + "ignored~also ignored",
                               "Google Play");
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.hasStoreEntry);
    EXPECT_EQ(d.acceptedVersions, (std::vector<std::string>{"1.2.0", "1.3.0"}));
    EXPECT_EQ(d.customValues, (std::vector<GameDataEntry>{{"Time For Interstitial Ad", "300"},
                                                          {"Rate Me Panel Style", "1"},
                                                          {"Time For Interstitial Ad", "5"}}));
}

TEST(GameDataText, StoreEntryIsFoundByExactSubstring) {
    EXPECT_FALSE(ParseGameDataText("google play:1.3.0" + kSep + "a:b", "Google Play").hasStoreEntry);
    // The store's name may stand anywhere in the entry's key, but its case must match.
    auto d = ParseGameDataText("Store Google Play v2:1.3.0" + kSep + "a:b", "Google Play");
    EXPECT_TRUE(d.hasStoreEntry);
    EXPECT_EQ(d.acceptedVersions, std::vector<std::string>{"1.3.0"});
    // No store configured: no entry is taken for it.
    EXPECT_FALSE(ParseGameDataText("Google Play:1.3.0" + kSep + "a:b", "").hasStoreEntry);
}

TEST(GameDataText, BodiesOutsideTheFormatAreRefusedWhole) {
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"no separator", "Google Play:1.3.0~Time For Interstitial Ad:300"},
        {"empty body", ""},
        {"trailing ~ after the custom values", "Google Play:1.3.0" + kSep + "Time For Interstitial Ad:300~"},
        {"custom entry without ':'", "Google Play:1.3.0" + kSep + "Time For Interstitial Ad:300~Broken"},
        {"empty custom section", "Google Play:1.3.0" + kSep},
        {"over the size cap", "Google Play:1.3.0" + kSep + "a:" + std::string(ProjectHalcyra::kGameDataMaxBytes, 'x')},
    };
    for (const Case& c : cases) {
        auto d = ParseGameDataText(c.body, "Google Play");
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_FALSE(d.error.empty()) << c.what;
        // In the Broken case a valid entry precedes the bad one, and even that must not be handed
        // out.
        EXPECT_TRUE(d.customValues.empty()) << c.what;
    }
}

TEST(GameDataText, MissingStoreEntryIsReadButFlagged) {
    // A trailing tilde is accepted in the store section, unlike after the custom values.
    auto d = ParseGameDataText("Steam:1.3.0~" + kSep + "Time For Interstitial Ad:300", "Google Play");
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.hasStoreEntry);
    EXPECT_TRUE(d.acceptedVersions.empty());
    EXPECT_EQ(d.customValues.size(), 1u);
}

TEST(GameDataText, ParamPartsAndVersionCuts) {
    EXPECT_EQ(ProjectHalcyra::ValuePartOf("Time For Interstitial Ad:300:x"), "300");
    EXPECT_EQ(ProjectHalcyra::ValuePartOf("NoValue"), "");
    EXPECT_EQ(ProjectHalcyra::VersionWithoutBuild("1.3.0_57"), "1.3.0");
    // The cut is at the last underscore, so only the final part goes.
    EXPECT_EQ(ProjectHalcyra::VersionWithoutBuild("1.3_beta_2"), "1.3_beta");
    EXPECT_EQ(ProjectHalcyra::VersionWithoutBuild("1.3.0"), "1.3.0");
}

}  // namespace
