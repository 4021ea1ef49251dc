/*
 * Looks up texts by id and by key, switches languages, and parses text tables from JSON. The
 * lookup tests fill the fixture's table and set the current language by hand, then compare the
 * localizer's own methods with the static GetText, which goes through the current instance. The
 * current language is read first and the default language when that text is empty, so expected
 * results depend on both. SetGameLanguage is checked separately, because it also stores the choice
 * and refreshes the labels.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "foundation/localization/vrax_localized_behaviour.h"
#include "tests/foundation/localization/localizator_fixture.h"

using namespace VRAX;
using L = VRAXLanguage;
using loctest::Item;

class Localizator : public loctest::LocalizatorTest {};

// The records have different gaps, so that each leads to its own fallback: no French, no text at
// all, or Russian only. Two records share id 1 and the key "door", and two keys differ only in
// case.
class Lookups : public loctest::LocalizatorTest {
protected:
    void SetUp() override {
        LocalizatorTest::SetUp();
        // The base SetUp has to run before this, because it provides the table. Item takes the id,
        // the key, and then the Russian, English and French texts.
        table->bd = {
            Item(1, "door", "Дверь", "Door", "Porte"),
            Item(5, "five", "Пять", "Five", ""),          // French missing
            Item(7, "blank", "", "", ""),                 // nothing in any language
            Item(8, "", "Только русский", "", ""),        // Russian only
            Item(1, "door", "Второй", "Second", "Autre"),  // never reached: the first record wins
            Item(9, "Door", "Большая", "Capital", ""),
        };
    }
};

// For id 5 in French the text is empty, so the default language decides: "Five" with English,
// "Пять" with Russian. If the default text is empty too, no third language is tried, which is why
// id 8 gives "" in English although it has a Russian text.
TEST_F(Lookups, ByIdTakesTheCurrentLanguageThenTheDefaultLanguage) {
    struct Case {
        L current;
        L defaultLanguage;
        int id;
        std::string expected;
    } cases[] = {
        {L::English, L::English, 1, "Door"},
        {L::French, L::English, 1, "Porte"},
        {L::Russian, L::English, 1, "Дверь"},
        {L::French, L::English, 5, "Five"},    // empty French: the default language's text
        {L::French, L::Russian, 5, "Пять"},
        {L::German, L::English, 7, ""},        // empty in both: the empty text
        {L::English, L::English, 8, ""},       // the default language's text is empty too
        {L::English, L::Russian, 8, "Только русский"},
        {static_cast<L>(40), L::Russian, 1, "Door"},  // out of range reads the English text
        {L::English, static_cast<L>(-3), 8, ""},      // an out-of-range default reads English
    };
    for (const auto& c : cases) {
        loc->currLanguage = c.current;
        loc->defaultLanguage = c.defaultLanguage;
        EXPECT_EQ(loc->GetLocalizationText(c.id), c.expected) << "id " << c.id << " language " << int(c.current);
        EXPECT_EQ(VRAXLocalizator::GetText(c.id), c.expected);
    }
}

// Where a lookup by id would end in the empty text, this one ends in the key. The empty key
// matches the record with id 8, which has no English text, and falling back to that key gives ""
// again.
TEST_F(Lookups, ByKeyFallsBackToTheKeyItself) {
    struct Case {
        L current;
        std::string key;
        std::string expected;
    } cases[] = {
        {L::French, "door", "Porte"},
        {L::French, "five", "Five"},
        {L::English, "blank", "blank"},     // empty in current and default: the key
        {L::English, "missing", "missing"},
        {L::English, "DOOR", "DOOR"},       // keys are case-sensitive
        {L::English, "Door", "Capital"},
        {L::English, "", ""},
    };
    for (const auto& c : cases) {
        loc->currLanguage = c.current;
        EXPECT_EQ(loc->GetLocalizationText(c.key), c.expected) << c.key;
        EXPECT_EQ(VRAXLocalizator::GetText(c.key), c.expected) << c.key;
    }
}

// With two arguments the added text goes behind; with three, the second goes in front and the
// third behind. The fallback to the default language comes before the joining, so "five" in French
// gives "Five!".
TEST_F(Lookups, AddedTextsGoAroundTheLookedUpText) {
    loc->currLanguage = L::French;
    EXPECT_EQ(loc->GetLocalizationTextWithAddText("door", ": 3"), "Porte: 3");
    EXPECT_EQ(loc->GetLocalizationTextWithAddText("door", "[", "]"), "[Porte]");
    EXPECT_EQ(loc->GetLocalizationTextWithAddText("five", "", "!"), "Five!");
    // A record without any text gives the empty text, not its key.
    EXPECT_EQ(loc->GetLocalizationTextWithAddText("blank", "<", ">"), "<>");
    EXPECT_EQ(loc->GetLocalizationTextWithAddText("missing", "<", ">"), "<missing>");
}

TEST_F(Lookups, AMissingIdIsReportedOnceAndGivesTheEmptyText) {
    EXPECT_EQ(loc->GetLocalizationText(404), "");
    EXPECT_EQ(loc->GetLocalizationText(404), "");
    // Both calls return the empty text, but only the first writes a log line, so repeated lookups
    // of the same id do not flood the log.
    EXPECT_EQ(log.Count("[VRAXLocalizator] no text with id 404"), 1);
}

TEST_F(Lookups, DefaultLanguageTextAndCurrentLanguageName) {
    loc->defaultLanguage = L::Russian;
    // Takes the record itself and reads only the default language; the current language plays no
    // part.
    EXPECT_EQ(loc->GetDefaultLanguageText(table->bd[0]), "Дверь");
    loc->defaultLanguage = static_cast<L>(20);
    EXPECT_EQ(loc->GetDefaultLanguageText(table->bd[0]), "Door");
    loc->currLanguage = L::Korean;
    EXPECT_EQ(loc->GetCurrentLanguageName(), "한국인");
    // The last language has index 13, so 14 is the first value out of range; the name falls back
    // to English just as the texts do.
    loc->currLanguage = static_cast<L>(14);
    EXPECT_EQ(loc->GetCurrentLanguageName(), "ENGLISH");
}

TEST_F(Lookups, WithoutAFieldTheTableOnTheSameObjectIsUsed) {
    loc->bd = nullptr;
    EXPECT_EQ(loc->GetLocalizationText(1), "Door");
}

TEST_F(Localizator, SingleInstanceIsClearedWhenDestroyedAndWarnsWhenMissing) {
    EXPECT_EQ(VRAXLocalizator::Instance(), loc);
    EXPECT_FALSE(log.Contains("[VRAXLocalizator] error!"));

    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* second = other->AddComponent<VRAXLocalizator>();
    // Adding the component is enough to take over; no Step() is needed.
    EXPECT_EQ(VRAXLocalizator::Instance(), second);  // the later one replaces it
    engine::DestroyImmediate(other);
    // The first localizer still exists, but destroying the later one does not hand the role back
    // to it.
    EXPECT_EQ(VRAXLocalizator::InstanceOrNull(), nullptr);  // never a stale pointer

    // This record would answer both lookups with "e", so "" and "k" show that the static calls do
    // not reach the table without an instance.
    table->bd = {Item(1, "k", "р", "e")};
    EXPECT_EQ(VRAXLocalizator::GetText(1), "");
    EXPECT_EQ(VRAXLocalizator::GetText("k"), "k");
    // One warning for each GetText call; the InstanceOrNull() check above added none.
    EXPECT_EQ(log.Count("[VRAXLocalizator] error!"), 2);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 2u);
}

namespace {

// Records its refreshes; throws when asked to.
class ProbeLabel : public VRAXLocalizedBehaviour {
    YUVO_COMPONENT(ProbeLabel, VRAXLocalizedBehaviour)
public:
    std::string text;
    bool texture = false;
    bool fail = false;
    LocalizedContentKind LocalizedKind() const override {
        return texture ? LocalizedContentKind::Texture : LocalizedContentKind::Label;
    }
    void RefreshLocalization() override {
        // Recorded before the throw, so a failing label still appears in the call order.
        testsupport::Calls().push_back(name());
        if (fail) throw std::runtime_error("label broke");
        // Uses the static lookup, so the text reveals which language was current at the moment of
        // the refresh.
        text = VRAXLocalizator::GetText(1);
    }
};

}  // namespace

YUVO_REGISTER(ProbeLabel) { type.Field("text", &ProbeLabel::text); }

TEST_F(Localizator, LanguageChangeStoresTheNameAndRefreshesActiveLabelsThenTextures) {
    table->bd = {Item(1, "", "Дверь", "Door", "Porte")};
    testsupport::Calls().clear();
    auto make = [](const char* n, bool texture) {
        auto* p = engine::GameObject::Create(n)->AddComponent<ProbeLabel>();
        p->texture = texture;
        return p;
    };
    // The texture is created first but expected last, so the order checked below cannot come from
    // creation order alone.
    ProbeLabel* texture = make("texture", true);
    ProbeLabel* first = make("first", false);
    ProbeLabel* broken = make("broken", false);
    broken->fail = true;
    ProbeLabel* hidden = make("hidden", false);
    hidden->gameObject()->SetActive(false);
    ProbeLabel* disabledLabel = make("disabled", false);
    disabledLabel->SetEnabled(false);  // a disabled label on an active object is still refreshed
    ProbeLabel* last = make("last", false);

    loc->SetGameLanguage(L::French);
    EXPECT_EQ(loc->currLanguage, L::French);
    EXPECT_EQ(prefs.GetString("Language"), "French");
    // Labels come in creation order, then the texture. "hidden" is absent because its object is
    // inactive, while "disabled" and "last" are present although "broken" threw just before them.
    EXPECT_EQ(testsupport::Calls(), (std::vector<std::string>{"first", "broken", "disabled", "last", "texture"}));
    EXPECT_EQ(first->text, "Porte");
    EXPECT_EQ(last->text, "Porte");
    EXPECT_EQ(texture->text, "Porte");
    EXPECT_EQ(hidden->text, "");
    EXPECT_TRUE(log.ContainsPart("label broke"));

    // The key "Language" already holds a value from the first switch, so only an unused key can
    // show that nothing was stored.
    loc->prefName = "lang2";
    loc->SetGameLanguage(static_cast<L>(14));  // not a language: nothing changes
    EXPECT_EQ(loc->currLanguage, L::French);
    EXPECT_FALSE(prefs.HasKey("lang2"));
}

// Messages number the entries from 0. An entry without a usable id is dropped; with a valid id
// only the bad members are, so entry 6 stays with "Three" and an empty German text. 4294967297 is
// 2^32 + 1 and would turn into 1 if cut to 32 bits, clashing with entry 0, so it is refused like
// 1.5 and "2". The member "note" passes without a message.
TEST(TextTable, DamagedEntriesAreReportedAndTheRestIsKept) {
    const auto json = nlohmann::ordered_json::parse(R"({"texts": [
        {"id": 1, "key": "a", "note": "fine", "engText": "One", "rusText": "Один"},
        "not an entry",
        {"key": "no id", "engText": "x"},
        {"id": "2", "engText": "x"},
        {"id": 4294967297, "engText": "x"},
        {"id": 1.5, "engText": "x"},
        {"id": 3, "engtext": "typo", "engText": "Three", "gerText": 7}
    ]})");
    std::vector<std::string> errors;
    const auto items = ParseTextTable(json, errors);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].id, 1);
    EXPECT_EQ(items[0].key, "a");
    EXPECT_EQ(items[0].rusText, "Один");
    EXPECT_EQ(items[1].id, 3);
    EXPECT_EQ(items[1].engText, "Three");
    EXPECT_EQ(items[1].gerText, "");
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "entry 1: expected an object",
                          "entry 2: \"id\" must be a whole number",
                          "entry 3: \"id\" must be a whole number",
                          "entry 4: \"id\" must be a whole number",
                          "entry 5: \"id\" must be a whole number",
                          "entry 6 (id 3): unknown member \"engtext\"",
                          "entry 6 (id 3): \"gerText\" must be a text",
                      }));
    // Emptied so that the comparison below covers the messages of this call only.
    errors.clear();
    EXPECT_TRUE(ParseTextTable(nlohmann::ordered_json::parse("[1, 2]"), errors).empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"expected an object with a \"texts\" list"}));
}

TEST_F(Localizator, AMissingTableAssetIsReportedAndSceneRecordsStillAnswer) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    // Inactive while its fields are filled, so the component first becomes active with both the
    // records and the asset name in place.
    other->SetActive(false);
    auto* missing = other->AddComponent<VRAXLocalizatorBD>();
    missing->bd = {Item(1, "k", "р", "Scene record")};
    missing->tableAsset = "localization/no_such_table";
    other->SetActive(true);
    loc->bd = missing;
    EXPECT_EQ(loc->GetLocalizationText(1), "Scene record");
    EXPECT_TRUE(log.Contains("[VRAXLocalizatorBD] cannot load the text table 'localization/no_such_table'"));
}
