// The in-memory model: sharing between holders, lookups and typed getters.

#include "foundation/savedata/save_data.h"

#include <gtest/gtest.h>

#include <exception>

#include "foundation/savedata/load_data_engine.h"

using namespace ProjectHalcyra;

namespace {

// Runs f and checks that it raises SaveDataParseError nesting an Inner.
template <class Inner, class F>
void ExpectParseError(F f, const std::string& what) {
    // An exception of another type is not caught here; it leaves the helper and fails the test
    // through gtest.
    try {
        f();
        ADD_FAILURE() << what << ": no error";
    } catch (const SaveDataParseError& e) {
        try {
            // rethrow_if_nested returns quietly when e carries nothing, so reaching the next line
            // is itself a failure. The handlers are tried in order: the empty one for Inner is the
            // pass and has to stay ahead of the std::exception one, which could otherwise take the
            // expected error and report it as wrong.
            std::rethrow_if_nested(e);
            ADD_FAILURE() << what << ": nothing nested";
        } catch (const Inner&) {
        } catch (const std::exception& other) {
            ADD_FAILURE() << what << ": another nested error: " << other.what();
        }
    }
}

// Values go in as const char*, so each is stored as text, the one kind the typed getters read. An
// empty list gives a set with a title and no parameters, and a key listed twice would throw from
// AddParameter.
SaveDataNodeParametersPtr Set(const std::string& title, std::initializer_list<std::pair<const char*, const char*>> kv) {
    auto p = SaveDataNodeParameters::Create(title);
    for (auto& [k, v] : kv) p->AddParameter(k, v);
    return p;
}

TEST(SaveDataModel, CreateTakesOverListsAndMapsWithoutCopying) {
    auto list = std::make_shared<SaveDataNodeList>();
    auto doc = SaveData::Create("LEVEL", list);
    // The push comes after Create on purpose: the document sees the new node only because it holds
    // the same list object. A copy taken in Create would still have size 0.
    list->push_back(SaveDataNode::Create(SaveDataNodeParameters::Create("Room")));
    EXPECT_EQ(doc->nodes->size(), 1u);

    auto map = std::make_shared<ParameterMap>();
    auto set = SaveDataNodeParameters::Create("Obj", map);
    map->Add("objectId", "5");  // a component adding its keys after Create
    EXPECT_EQ(set->GetParameterIntValue("objectId", -1), 5);
    // A null map or list is refused at creation, not replaced by an empty one. Leaving the
    // argument out, as other tests do, is the way to get an empty container.
    EXPECT_THROW(SaveDataNodeParameters::Create("Obj", nullptr), SaveDataError);
    EXPECT_THROW(SaveData::Create("X", SaveDataNodeListPtr{}), SaveDataError);
}

TEST(SaveDataModel, NodesCopyTheSubNodeListButShareTheSets) {
    auto a = Set("Layer", {{"name", "Base Layer"}});
    SaveDataSubNodeList subs{a};
    auto doc = SaveData::Create("LEVEL");
    // AddNode copies the vector of pointers, not the sets behind them. The "Late" layer pushed
    // afterwards therefore stays out of the node, while "show" added to a afterwards is visible
    // through it.
    doc->AddNode(Set("Room", {}), subs);
    subs.push_back(Set("Layer", {{"name", "Late"}}));
    auto room = doc->GetNode(0);
    ASSERT_EQ(room->subNodes.size(), 1u);  // the node's own list
    a->AddParameter("show", "True");         // the very set
    EXPECT_TRUE(room->subNodes[0]->GetParameterBoolValue("show"));
    EXPECT_EQ(room->subNodes[0].get(), a.get());

    // A node can be added with its main set alone, and the name lookup then goes by that set's
    // title.
    auto main = Set("Game", {});
    doc->AddNode(main);
    EXPECT_EQ(doc->GetNode("Game")->mainNodeData.get(), main.get());
    EXPECT_THROW(doc->AddNode(nullptr), SaveDataError);
    EXPECT_THROW(doc->AttachNode(nullptr), SaveDataError);
}

TEST(SaveDataModel, AKeyAddedTwiceIsAnErrorAndKeepsTheFirstValue) {
    auto p = SaveDataNodeParameters::Create("Player");
    p->AddParameter("hp", 100);
    // The rule is kept by the map itself, so going around the set and adding straight to
    // nodeParameters throws too. Neither failed add may change the size or the stored 100.
    EXPECT_THROW(p->AddParameter("hp", 5), SaveDataDuplicateKeyError);
    EXPECT_THROW(p->nodeParameters->Add("hp", 6), SaveDataDuplicateKeyError);
    EXPECT_EQ(p->nodeParameters->size(), 1u);
    ASSERT_NE(p->GetParameterValue("hp"), nullptr);
    // Whole values are compared because 100 was stored as an Int, which GetParameterIntValue would
    // refuse.
    EXPECT_EQ(*p->GetParameterValue("hp"), SaveDataValue(100));
    // Keys compare exactly: another letter case is another key.
    p->AddParameter("HP", 1);
    EXPECT_EQ(p->nodeParameters->size(), 2u);
}

TEST(SaveDataModel, LookupsFindTheFirstMatchAndGiveNoneOtherwise) {
    auto doc = SaveData::Create("GLOBAL");
    // The sub nodes are told apart by index below: 0 holds "key", 1 holds "ammo", 2 has no
    // parameters, 3 has only "count", and 4 holds "ammo" under another title.
    doc->AddNode(Set("Bag", {{"cells", "5"}}),
                 SaveDataSubNodeList{Set("Cell", {{"item", "key"}}), Set("Cell", {{"item", "ammo"}}),
                                     Set("Cell", {}), Set("Cell", {{"count", "2"}}), Set("Other", {{"item", "ammo"}})});
    doc->AddNode(Set("Bag", {{"cells", "9"}}));
    // Two nodes share the title "Bag". The lookup by name gives the first, with 5 cells,
    // GetNodesList gives both, and index 1 reaches the second, with 9.
    EXPECT_EQ(doc->GetNode("Bag")->mainNodeData->GetParameterIntValue("cells"), 5);
    EXPECT_EQ(doc->GetNodesList("Bag").size(), 2u);
    EXPECT_TRUE(doc->GetNodesList("bag").empty());
    // An unknown name is an ordinary answer, null or an empty list, but an index outside 0 to size
    // - 1 throws. With two nodes, 2 is the first bad index.
    EXPECT_EQ(doc->GetNode("Storage"), nullptr);
    EXPECT_EQ(doc->GetNode(1)->mainNodeData->GetParameterIntValue("cells"), 9);
    EXPECT_THROW(doc->GetNode(2), SaveDataError);
    EXPECT_THROW(doc->GetNode(-1), SaveDataError);

    auto bag = doc->GetNode(0);
    EXPECT_TRUE(bag->HasSubNode("Cell"));
    EXPECT_FALSE(bag->HasSubNode("cell"));
    EXPECT_EQ(bag->GetSubNode("Cell")->GetParameterStringValue("item"), "key");
    EXPECT_EQ(bag->GetSubNodesList("Cell").size(), 4u);
    EXPECT_TRUE(bag->GetSubNodesList("None").empty());

    // Index 0 has the right title but the value "key", so the search moves on to 1. When no set
    // matches, the result is null.
    EXPECT_EQ(bag->FindSubNodeViaNodeParameter("Cell", "item", "ammo"), bag->subNodes[1]);
    EXPECT_EQ(bag->FindSubNodeViaNodeParameter("Cell", "item", "rope"), nullptr);
    // A set lacking the key reads it as "", one without parameters never matches.
    EXPECT_EQ(bag->FindSubNodeViaNodeParameter("Cell", "item", ""), bag->subNodes[3]);
    // Title and value must both match: "ammo" already occurs at index 1, but under "Cell", so this
    // search passes it by and ends at 4.
    EXPECT_EQ(bag->FindSubNodeViaNodeParameter("Other", "item", "ammo"), bag->subNodes[4]);
}

TEST(SaveDataModel, TypedGettersReadGoodText) {
    auto p = Set("P", {{"b1", "True"},   {"b2", "true"},     {"b3", " TRUE "}, {"b4", "False"},
                       {"i1", "12"},     {"i2", " -3 "},     {"f1", "12"},     {"f2", "1E-05"},
                       {"f3", "-2.5"},   {"v", "(1.00, 2.00, 3.00, 4.00)"},    {"c1", "#FFFFFF80"},
                       {"c2", "#ff8000"}, {"s", "text"}});
    // Bool text is read without regard to letter case or surrounding blanks, and blanks around an
    // int are dropped as well.
    EXPECT_TRUE(p->GetParameterBoolValue("b1"));
    EXPECT_TRUE(p->GetParameterBoolValue("b2"));
    EXPECT_TRUE(p->GetParameterBoolValue("b3"));
    // The default is the opposite of the stored value, so falling back to it instead of reading
    // the text would show.
    EXPECT_FALSE(p->GetParameterBoolValue("b4", true));
    EXPECT_EQ(p->GetParameterIntValue("i1"), 12);
    EXPECT_EQ(p->GetParameterIntValue("i2"), -3);
    EXPECT_EQ(p->GetParameterFloatValue("f1"), 12.0f);
    // The exponent form has to be readable because ToText writes small floats that way: 1e-5f
    // becomes "1E-05".
    EXPECT_EQ(p->GetParameterFloatValue("f2"), 1e-5f);
    EXPECT_EQ(p->GetParameterFloatValue("f3"), -2.5f);
    // Text with four pieces is accepted for a three-part vector; the fourth, 4.00, is dropped.
    engine::Vector3 v = p->GetParameterVector3Value("v");
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    engine::Color c1 = p->GetParameterColorValue("c1");
    EXPECT_EQ(c1.r, 1.0f);
    // Eight hex digits carry alpha in the last pair: 80 is 128, so a is 128/255. With six digits,
    // as in c2, alpha is 1.
    EXPECT_EQ(c1.a, 128 / 255.0f);
    engine::Color c2 = p->GetParameterColorValue("c2");
    EXPECT_EQ(c2.g, 128 / 255.0f);
    EXPECT_EQ(c2.a, 1.0f);
    EXPECT_EQ(p->GetParameterStringValue("s", "d"), "text");
}

TEST(SaveDataModel, AbsentKeysGiveTheDefaults) {
    auto p = SaveDataNodeParameters::Create("P");
    // These defaults differ from "", false and 0, so a getter that returned an empty value instead
    // of its default would fail. The vector and colour getters are called without one and give all
    // zeros.
    EXPECT_EQ(p->GetParameterStringValue("x", "dflt"), "dflt");
    EXPECT_TRUE(p->GetParameterBoolValue("x", true));
    EXPECT_EQ(p->GetParameterIntValue("x", -7), -7);
    EXPECT_EQ(p->GetParameterFloatValue("x", 2.5f), 2.5f);
    engine::Vector3 v = p->GetParameterVector3Value("x");
    EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
    engine::Color c = p->GetParameterColorValue("x");  // clear, not white
    EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0);
    // Asked after the reads above: a getter must not add the key it failed to find.
    EXPECT_FALSE(p->ExistParameter("x"));
    EXPECT_EQ(p->GetParameterValue("x"), nullptr);
}

TEST(SaveDataModel, TypedGettersRaiseOnBadTextNamingTheParameter) {
    // Each value breaks one rule: 2147483648 is one more than an int can hold, "0,5" has a comma
    // for the decimal point, "few" is one piece short, and "nan" has the right number of pieces
    // but one is not a number.
    auto p = Set("Player", {{"b", "yes"}, {"i", "1.5"}, {"big", "2147483648"}, {"f", "0,5"},
                            {"few", "(1.00, 2.00)"}, {"nan", "(1.00, x, 3.00)"}, {"c", "nope"}});
    ExpectParseError<engine::BoolFormatError>([&] { p->GetParameterBoolValue("b"); }, "bool");
    ExpectParseError<engine::NumberFormatError>([&] { p->GetParameterIntValue("i"); }, "int 1.5");
    // Digits that are well formed but too large raise a different nested type from text that is no
    // number at all, so callers can tell the two apart.
    ExpectParseError<engine::NumberOverflowError>([&] { p->GetParameterIntValue("big"); }, "int overflow");
    ExpectParseError<engine::NumberFormatError>([&] { p->GetParameterFloatValue("f"); }, "float");
    ExpectParseError<engine::PieceCountError>([&] { p->GetParameterVector3Value("few"); }, "vector few");
    ExpectParseError<engine::NumberFormatError>([&] { p->GetParameterVector3Value("nan"); }, "vector piece");
    ExpectParseError<engine::ColorFormatError>([&] { p->GetParameterColorValue("c"); }, "colour");
    // Only the message matters here, since the same call is checked for its type above. It has to
    // quote the key and then the title of its set, which leads a reader to the bad entry.
    try {
        p->GetParameterIntValue("i");
    } catch (const SaveDataError& e) {
        EXPECT_NE(std::string(e.what()).find("\"i\" of \"Player\""), std::string::npos) << e.what();
    }
}

TEST(SaveDataModel, TypedGettersRefuseValuesThatAreNotText) {
    auto p = SaveDataNodeParameters::Create("Built");
    p->AddParameter("n", 5);
    p->AddParameter("none", SaveDataValue());
    // Nothing is converted: even GetParameterIntValue refuses the Int 5. A none value is not the
    // same as an absent key either, so it throws where an absent key would give the default.
    for (const char* key : {"n", "none"}) {
        EXPECT_THROW(p->GetParameterStringValue(key), SaveDataValueKindError);
        EXPECT_THROW(p->GetParameterIntValue(key), SaveDataValueKindError);
        EXPECT_THROW(p->GetParameterBoolValue(key), SaveDataValueKindError);
        EXPECT_THROW(p->GetParameterFloatValue(key), SaveDataValueKindError);
        EXPECT_THROW(p->GetParameterVector3Value(key), SaveDataValueKindError);
        EXPECT_THROW(p->GetParameterColorValue(key), SaveDataValueKindError);
    }
}

TEST(SaveDataModel, ValuesOfEveryKindHaveTheirTextForm) {
    // Integers take the kind that can hold them: the 16-bit 7 becomes Int, 4000000000 is above the
    // int limit of 2147483647 and becomes Long, and 18446744073709551615 exceeds a signed 64-bit
    // value and is kept as Text. Vectors are written with two decimals, and dates with the month
    // first.
    struct Case {
        SaveDataValue value;
        SaveDataValue::Kind kind;
        const char* text;
    } cases[] = {
        {SaveDataValue("abc"), SaveDataValue::Kind::Text, "abc"},
        {SaveDataValue(std::string("s")), SaveDataValue::Kind::Text, "s"},
        {SaveDataValue(true), SaveDataValue::Kind::Bool, "True"},
        {SaveDataValue(false), SaveDataValue::Kind::Bool, "False"},
        {SaveDataValue(-42), SaveDataValue::Kind::Int, "-42"},
        {SaveDataValue(static_cast<std::uint16_t>(7)), SaveDataValue::Kind::Int, "7"},
        {SaveDataValue(4000000000u), SaveDataValue::Kind::Long, "4000000000"},
        {SaveDataValue(static_cast<std::int64_t>(-1) << 40), SaveDataValue::Kind::Long, "-1099511627776"},
        {SaveDataValue(18446744073709551615ull), SaveDataValue::Kind::Text, "18446744073709551615"},
        {SaveDataValue(0.5f), SaveDataValue::Kind::Float, "0.5"},
        {SaveDataValue(1e-5f), SaveDataValue::Kind::Float, "1E-05"},
        {SaveDataValue(engine::Vector3(1, -2.5f, 0)), SaveDataValue::Kind::Vector3, "(1.00, -2.50, 0.00)"},
        {SaveDataValue(engine::Vector2(3.5f, -1.25f)), SaveDataValue::Kind::Vector2, "(3.50, -1.25)"},
        {SaveDataValue(engine::DateTime{2024, 3, 7, 9, 5, 2}), SaveDataValue::Kind::DateTime, "03/07/2024 09:05:02"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.text;
        EXPECT_EQ(c.value.ToText(), c.text);
    }
    // A value made without arguments is of no kind, which is different from holding empty text.
    EXPECT_TRUE(SaveDataValue().IsNone());
}

TEST(SaveDataModel, VectorAndColourParsersOfTheReader) {
    // The two-part parser returns a Vector3 with z set to 0, so both parsers share one result
    // type.
    engine::Vector3 v2 = LoadDataEngine::GetVector2FromString("(3.50, -1.25)");
    EXPECT_EQ(v2.x, 3.5f);
    EXPECT_EQ(v2.y, -1.25f);
    EXPECT_EQ(v2.z, 0.0f);
    engine::Vector3 v3 = LoadDataEngine::GetVector3FromString("(1.00, 2.00, 3.00, 4.00)");
    EXPECT_EQ(v3.z, 3.0f);
    // Too few pieces is an error, though extra ones are dropped: at least three are needed here
    // and two for the parser below.
    ExpectParseError<engine::PieceCountError>([] { LoadDataEngine::GetVector3FromString("(1.00, 2.00)"); }, "v3");
    ExpectParseError<engine::PieceCountError>([] { LoadDataEngine::GetVector2FromString("(1.00)"); }, "v2");
    engine::Color c = LoadDataEngine::GetColorFromString("#11223380");
    // Each pair of hex digits is divided by 255: 22 is 34, so g is 34/255. Lower-case digits are
    // read too, but "#12" is too short to be a colour.
    EXPECT_EQ(c.g, 0x22 / 255.0f);
    EXPECT_EQ(c.a, 128 / 255.0f);
    EXPECT_EQ(LoadDataEngine::GetColorFromString("#aabbcc").a, 1.0f);
    ExpectParseError<engine::ColorFormatError>([] { LoadDataEngine::GetColorFromString("#12"); }, "colour");
}

}  // namespace
