// Walks the game's text table asset.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "engine/core/resources.h"
#include "tests/foundation/localization/localizator_fixture.h"

using namespace VRAX;
using L = VRAXLanguage;

namespace {

// Text ids that the game's code and scenes look up, and the keys they pass.
const int kUsedIds[] = {
    3, 4,                                    // joystick type dropdown
    12,                                      // reminder notification
    14, 15,                                  // ad loading panel
    44, 118, 119,                            // intro
    120, 121,                                // house script
    123, 126, 147,                           // sledgehammer wall, locked house door
    141, 142,                                // telephone
    127, 129, 203,                           // elevators and the arrival in the mall
    110, 114,                                // floor hatch, key on the rope
    115,                                     // ladder
    73, 130, 132,                            // lockpick safe, storage box
    78,                                      // flashlight object
    72, 80,                                  // doors
    217,                                     // combat refusal
    210,                                     // maximum health item
    232,                                     // safe letter
    87, 88, 89, 92,                          // workstation and projector
    62, 95, 96, 97, 101, 103, 105, 106,      // piano and audio sensor
    108,                                     // gift safe
    261,                                     // hints window
    235, 238,                                // puzzle helper panel
    178,                                     // autosave toast
    63,                                      // inventory destroy question
    64, 65, 93,                              // pickup and item-received panels
    70, 71, 216,                             // system and status pages
    74,                                      // lockpick panel
    169, 170, 171, 180, 181,                 // save and load windows, reminder
    182, 183,                                // new-version panel
    185,                                     // main menu version
    1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016,  // start-up panels
    1017, 1018, 1019, 1020, 1021, 1022, 1023,
};
// Hint catalogues: the global hint of each step 0..9, three hints per puzzle.
const int kHintIds[] = {300, 301, 302, 303, 304, 305, 306, 307, 308, 309,
                        310, 311, 312, 313, 314, 315, 316, 317, 318};
const char* kUsedKeys[] = {
    "Осмотреть",  // an interactable's default interact label
    "door_locked", "door_locked_other_side", "door_broken",
    "map_house", "map_mall", "map_transitions",
    "vrax_language_switcher_title", "vrax_language_warning_text",
};

bool Has(const std::string& s, const char* pattern) {
    // Byte ranges of UTF-8 lead sequences for the scripts checked below.
    return std::regex_search(s, std::regex(pattern));
}

std::set<std::string> Placeholders(const std::string& s) {
    std::set<std::string> out;
    static const std::regex re(R"(\$[a-z_]+)");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

}  // namespace

class TextsAsset : public loctest::LocalizatorTest {
protected:
    std::string TableAsset() const override { return "localization/texts"; }
};

TEST_F(TextsAsset, ReadsWithoutProblems) {
    auto json = engine::Resources::LoadJson("localization/texts");
    ASSERT_TRUE(json) << "assets/localization/texts.json is missing or not JSON";
    std::vector<std::string> errors;
    const auto items = ParseTextTable(*json, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(items.size(), json->at("texts").size());
    for (const auto& entry : json->at("texts"))
        EXPECT_TRUE(entry.contains("note") && entry["note"].is_string() && !entry["note"].get<std::string>().empty())
            << "entry " << entry.value("id", -1) << " has no note";
    EXPECT_EQ(table->Items().size(), items.size());
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(TextsAsset, EveryRecordIsUniqueAndWrittenInEveryLanguage) {
    std::map<int, int> ids;
    std::map<std::string, int> keys;
    for (const auto& item : table->Items()) {
        ++ids[item.id];
        if (!item.key.empty()) ++keys[item.key];
        const std::set<std::string> english = Placeholders(item.engText);
        for (const auto& info : Languages()) {
            const std::string& text = item.Text(info.language);
            EXPECT_FALSE(text.empty()) << "id " << item.id << " " << info.field;
            EXPECT_EQ(text, std::string(text.c_str())) << "id " << item.id << " " << info.field;  // no NUL
            EXPECT_EQ(Placeholders(text), english) << "id " << item.id << " " << info.field;
        }
        // Each language's column is in its own script.
        EXPECT_TRUE(Has(item.rusText, "[\xD0\xD1]")) << "id " << item.id << " Russian";
        EXPECT_TRUE(Has(item.araText, "[\xD8\xD9\xDA\xDB]")) << "id " << item.id << " Arabic";
        EXPECT_TRUE(Has(item.zhoText, "\xE4|\xE5|\xE6|\xE7|\xE8|\xE9")) << "id " << item.id << " Chinese";
        EXPECT_TRUE(Has(item.zhoTradText, "\xE4|\xE5|\xE6|\xE7|\xE8|\xE9")) << "id " << item.id << " Chinese";
        EXPECT_TRUE(Has(item.korText, "\xEA|\xEB|\xEC|\xED")) << "id " << item.id << " Korean";
        EXPECT_TRUE(Has(item.jpnText, "\xE3\x81|\xE3\x82|\xE3\x83|\xE4|\xE5|\xE6|\xE7|\xE8|\xE9"))
            << "id " << item.id << " Japanese";
        // Sentences are translated, not copied from English.
        if (item.engText.size() > 16) {
            for (L l : {L::German, L::French, L::Spanish, L::Portuguese, L::Turkish, L::Italian, L::Indonesian})
                EXPECT_NE(item.Text(l), item.engText) << "id " << item.id << " " << LanguageName(l);
        }
    }
    for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << "id " << id << " appears " << count << " times";
    for (const auto& [key, count] : keys) EXPECT_EQ(count, 1) << "key " << key << " appears " << count << " times";
}

TEST_F(TextsAsset, EveryUsedIdAndKeyResolvesInEveryLanguage) {
    for (const auto& info : Languages()) {
        loc->currLanguage = info.language;
        for (int id : kUsedIds) EXPECT_FALSE(loc->GetLocalizationText(id).empty()) << "id " << id << " " << info.name;
        for (int id : kHintIds) EXPECT_FALSE(loc->GetLocalizationText(id).empty()) << "id " << id << " " << info.name;
        for (const char* key : kUsedKeys) {
            const std::string text = loc->GetLocalizationText(std::string(key));
            EXPECT_FALSE(text.empty()) << key;
            // The key comes back only where the text is the key itself.
            if (info.language != L::Russian) {
                EXPECT_NE(text, key) << key << " " << info.name;
            }
        }
    }
    EXPECT_FALSE(log.ContainsPart("no text with id"));
    // The texts the game quotes stand as they are.
    loc->currLanguage = L::Russian;
    EXPECT_EQ(loc->GetLocalizationText(std::string("Осмотреть")), "Осмотреть");
}
