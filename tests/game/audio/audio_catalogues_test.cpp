// The shipped catalogues: every ident the game plays is in its catalogue,
// and every entry names a sound file that loads and is not silent.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"
#include "game/audio/audio_bd.h"

namespace {

using ProjectHalcyra::YuvoPlayer::Audio::AudioBDElement;
using ProjectHalcyra::YuvoPlayer::Audio::ParseAudioCatalogue;

// Reads one catalogue for the tests below. A missing file fails the test and gives an empty list
// instead of a null dereference, and each parse error becomes a failure of its own, so no caller
// has to look at the errors.
std::vector<AudioBDElement> Catalogue(const std::string& path) {
    auto j = engine::Resources::LoadJson(path);
    EXPECT_NE(j, nullptr) << path;
    if (!j) return {};
    std::vector<std::string> errors;
    auto elements = ParseAudioCatalogue(*j, errors);
    for (const auto& e : errors) ADD_FAILURE() << path << ": " << e;
    return elements;
}

struct CatalogueCase {
    const char* path;
    std::vector<std::string> idents;  // what the game plays from it
    float minSeconds;                 // music and ambience are loops, not blips
};

class ShippedCatalogue : public ::testing::TestWithParam<CatalogueCase> {};

// A multiset keeps repeated idents, so a doubled entry shows as a count of 2 where a plain set
// would hide it.
TEST_P(ShippedCatalogue, HoldsEveryIdentTheGamePlaysOnceEach) {
    std::multiset<std::string> idents;
    for (const auto& e : Catalogue(GetParam().path)) idents.insert(e.ident);
    for (const auto& want : GetParam().idents) EXPECT_EQ(idents.count(want), 1u) << want;
    for (const auto& have : idents) EXPECT_EQ(idents.count(have), 1u) << "twice: " << have;
}

TEST_P(ShippedCatalogue, EveryEntryNamesASoundThatLoadsAndIsHeard) {
    auto elements = Catalogue(GetParam().path);
    ASSERT_FALSE(elements.empty());
    for (const auto& e : elements) {
        SCOPED_TRACE(e.ident);
        std::string file = engine::AudioClip::FindFile(e.clipPath);
        // This has to stop the test, since the path found here is what the clip is loaded from.
        ASSERT_FALSE(file.empty()) << e.clipPath;
        auto clip = engine::AudioClip::FromFile(file, true);
        EXPECT_GE(clip->length(), GetParam().minSeconds);
        double sum = 0;
        for (float v : clip->data()) sum += double(v) * v;
        // Loudness is the root mean square of the samples: a steady 0.1 gives 0.1, silence gives
        // 0. The divisor is at least 1, so a clip without samples yields 0 and fails here rather
        // than dividing by zero.
        EXPECT_GT(std::sqrt(sum / std::max<size_t>(1, clip->data().size())), 0.02);
        EXPECT_GT(e.defaultVolume, 0);
        EXPECT_LE(e.defaultVolume, 1);
    }
}

// The ambience case lists no idents, so for it the first test checks only that none is doubled.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, ShippedCatalogue,
    ::testing::Values(
        CatalogueCase{"audio/music", {"MainMenu", "StartNightmare", "House1", "Theater", "Transitions1", "GameOver"}, 15},
        CatalogueCase{"audio/sounds",
                      {"StylizedClick", "StylizedNotification", "Click1", "Click2", "Click5", "Click6", "PickupImpact"},
                      0.02f},
        CatalogueCase{"audio/ambience", {}, 15}),
    [](const auto& info) {
        // Test names may not hold a slash, so "audio/music" becomes "music".
        std::string p = info.param.path;
        return p.substr(p.find('/') + 1);
    });

TEST(AudioCatalogueFile, DamagedEntriesAreReportedAndTheRestKept) {
    auto j = engine::Json::parse(R"({"elements": [
        {"ident": "Good", "clip": "sounds/ui/click_1", "defaultVolume": 0.5},
        {"clip": "sounds/ui/click_2"},
        {"ident": "NoClip"},
        {"ident": "BadVolume", "clip": "sounds/ui/click_2", "defaultVolume": "loud"},
        7
    ]})");
    std::vector<std::string> errors;
    auto elements = ParseAudioCatalogue(j, errors);
    // The entry without an ident and the bare 7 are dropped. The entry without a clip stays with
    // an empty path, and the one with an unreadable volume stays at volume 1.
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[0].ident, "Good");
    EXPECT_FLOAT_EQ(elements[0].defaultVolume, 0.5f);
    EXPECT_EQ(elements[1].clipPath, "");
    EXPECT_FLOAT_EQ(elements[2].defaultVolume, 1);
    EXPECT_EQ(errors.size(), 4u);

    errors.clear();
    // A root that is an array instead of an object gives no elements and a single error, not an
    // exception.
    EXPECT_TRUE(ParseAudioCatalogue(engine::Json::parse("[1, 2]"), errors).empty());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
