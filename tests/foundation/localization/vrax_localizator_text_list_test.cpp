/*
 * Checks the record that holds one text per language: its JSON form, access by language index, the
 * lookup with fallback, and its registered fields. The JSON and index tests work on the record
 * alone. The lookup test needs the localizer fixture, because GetLocalizationText() takes no
 * argument and reads the language from the localizer. One order of the fourteen languages runs
 * through the JSON, the indices and the fields.
 */
#include <gtest/gtest.h>

#include "foundation/localization/arabic_shaping.h"
#include "foundation/localization/vrax_localizator_text_list.h"
#include "tests/foundation/localization/localizator_fixture.h"

using namespace VRAX;
using L = VRAXLanguage;

namespace {
// The two raw literals join without white space, so comparing with this text checks the member
// order and the compact form as well.
const char* kEmptyJson =
    R"({"rusText":"","engText":"","gerText":"","freText":"","spaText":"","porText":"","turText":"","itaText":"",)"
    R"("araText":"","indText":"","zhoText":"","zhoTradText":"","korText":"","jpnText":""})";

// Gives each language its own text, "t0" to "t13", so a swapped or skipped field cannot go
// unnoticed.
VRAXLocalizatorTextList Filled() {
    VRAXLocalizatorTextList t;
    for (int i = 0; i < kLanguageCount; ++i) t.SetTextViaIndex(i, "t" + std::to_string(i));
    return t;
}
}  // namespace

TEST(TextListJson, NewRecordWritesTheCompactAllEmptyObjectAndReadsItBack) {
    VRAXLocalizatorTextList t;
    EXPECT_EQ(t.SaveListToJson(), kEmptyJson);
    // Starting from a filled record shows that empty members overwrite earlier texts.
    VRAXLocalizatorTextList back = Filled();
    EXPECT_TRUE(back.LoadListFromJson(kEmptyJson));
    EXPECT_EQ(back, VRAXLocalizatorTextList());
}

// Quotes, backslashes, line breaks and tabs are escaped and the control character with code 1
// becomes a four-digit escape, while Cyrillic, Arabic and Japanese letters stay plain UTF-8.
TEST(TextListJson, MembersInDeclarationOrderWithJsonEscapesBothWays) {
    VRAXLocalizatorTextList t;
    t.rusText = "Дверь \"заперта\"\n";
    t.engText = "back\\slash\ttab";
    t.araText = "باب";
    t.jpnText = "ドア\x01";
    const std::string expected =
        R"({"rusText":"Дверь \"заперта\"\n","engText":"back\\slash\ttab","gerText":"","freText":"","spaText":"",)"
        R"("porText":"","turText":"","itaText":"","araText":"باب","indText":"","zhoText":"","zhoTradText":"",)"
        R"("korText":"","jpnText":"ドア\u0001"})";
    EXPECT_EQ(t.SaveListToJson(), expected);
    VRAXLocalizatorTextList back;
    EXPECT_TRUE(back.LoadListFromJson(expected));
    EXPECT_EQ(back, t);
    const VRAXLocalizatorTextList filled = Filled();
    back = VRAXLocalizatorTextList();
    back.LoadListFromJson(filled.SaveListToJson());
    EXPECT_EQ(back, filled);
}

// Loading replaces the whole record and does not merge: the Russian "t0" becomes empty because the
// JSON does not mention that member.
TEST(TextListJson, MissingMembersBecomeEmptyAndUnknownOnesAreIgnored) {
    VRAXLocalizatorTextList t = Filled();
    EXPECT_TRUE(t.LoadListFromJson(R"({ "jpnText" : "日本", "extra": 5, "engText": "Door" })"));
    EXPECT_EQ(t.engText, "Door");
    EXPECT_EQ(t.jpnText, "日本");
    EXPECT_EQ(t.rusText, "");
    EXPECT_EQ(t.korText, "");
}

// Nothing may be assigned until the whole text has proved good. In the row with "ok" and 42 the
// first member is valid, yet rusText must still be "t0" after the throw. Syntax errors and wrong
// member types share the base class nlohmann::json::exception.
TEST(TextListJson, BadTextRaisesAndLeavesTheRecordUnchanged) {
    const char* bad[] = {
        "",                                     // nothing
        R"({"rusText":"a")",                    // cut short
        R"({"rusText":"a",})",                  // trailing comma
        R"(["rusText"])",                       // not an object
        R"("text")",
        R"({"rusText":"ok","engText":42})",     // a member that is not a text
        R"({"rusText":"ok","engText":null})",
        "{\"rusText\":\"\xff\"}",               // not UTF-8
    };
    for (const char* text : bad) {
        VRAXLocalizatorTextList t = Filled();
        EXPECT_THROW(t.LoadListFromJson(text), nlohmann::json::exception) << text;
        EXPECT_EQ(t, Filled()) << text;
    }
}

TEST(TextListIndex, IndexOrderFollowsTheLanguagesAndOutOfRangeIsIgnored) {
    VRAXLocalizatorTextList t;
    t.SetTextViaIndex(0, "ru");
    t.SetTextViaIndex(8, "ar");
    t.SetTextViaIndex(11, "trad");
    t.SetTextViaIndex(13, "jp");
    t.SetTextViaIndex(-1, "x");
    t.SetTextViaIndex(14, "x");
    EXPECT_EQ(t.rusText, "ru");
    EXPECT_EQ(t.araText, "ar");
    EXPECT_EQ(t.zhoTradText, "trad");
    EXPECT_EQ(t.jpnText, "jp");
    EXPECT_EQ(t.GetTextFromIndex(11), "trad");
    EXPECT_EQ(t.GetTextFromIndex(14), "");
    EXPECT_EQ(t.GetTextFromIndex(-1), "");
    // Comparing whole records shows that the writes to -1 and 14 changed no other field.
    VRAXLocalizatorTextList expected;
    expected.rusText = "ru";
    expected.araText = "ar";
    expected.zhoTradText = "trad";
    expected.jpnText = "jp";
    EXPECT_EQ(t, expected);
}

class TextListLookup : public loctest::LocalizatorTest {};

// The lookup tries the current language, then English, then Russian. In Korean, sparse gives "en",
// and russianOnly, which has no English text either, gives "ru". The out-of-range value 30 begins
// at English, so full yields "t1".
TEST_F(TextListLookup, CurrentLanguageWithTheEnglishThenRussianFallback) {
    VRAXLocalizatorTextList full = Filled();
    VRAXLocalizatorTextList sparse;
    sparse.rusText = "ru";
    sparse.engText = "en";
    sparse.indText = "id";
    VRAXLocalizatorTextList russianOnly;
    russianOnly.rusText = "ru";
    VRAXLocalizatorTextList englishOnly;
    englishOnly.engText = "en";
    struct Case {
        L language;
        const VRAXLocalizatorTextList* list;
        std::string expected;
    } cases[] = {
        {L::German, &full, "t2"},
        {L::Japanese, &full, "t13"},
        {L::Indonesian, &sparse, "id"},
        {L::Korean, &sparse, "en"},
        {L::Korean, &russianOnly, "ru"},     // no Korean, no English: the Russian text
        {L::Russian, &englishOnly, ""},      // Russian never falls back
        {L::English, &russianOnly, "ru"},
        {L::Arabic, &sparse, "en"},          // empty Arabic: the English fallback
        {static_cast<L>(30), &full, "t1"},
        {static_cast<L>(30), &russianOnly, "ru"},
    };
    for (const auto& c : cases) {
        loc->currLanguage = c.language;
        EXPECT_EQ(c.list->GetLocalizationText(), c.expected) << int(c.language);
    }
    VRAXLocalizatorTextList arabic;
    arabic.araText = "مرحبا";
    loc->currLanguage = L::Arabic;
    // Arabic text comes back shaped. The second check makes sure that shaping changes this word at
    // all; otherwise the first would prove nothing.
    EXPECT_EQ(arabic.GetLocalizationText(), ShapeArabicText("مرحبا"));
    EXPECT_NE(arabic.GetLocalizationText(), "مرحبا");
}

TEST(TextListRegistry, SceneFieldsAreTheFourteenMembersInOrder) {
    const auto fields = VRAXLocalizatorTextList::StaticType().AllFields();
    // Asserted, because the loop uses the same index on the list of languages.
    ASSERT_EQ(fields.size(), 14u);
    for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i]->name, Languages()[i].field);
}
