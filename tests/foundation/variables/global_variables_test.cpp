/*
 * Checks a component that holds two lists of named variables, app and project, whose values are
 * stored as text next to a declared type. Setting writes the text form of whatever is given,
 * adding parses the text and insists on a matching kind, and typed reads parse the text again. An
 * unknown name or an add to a string variable is only logged, while a wrong amount kind or
 * unparsable text throws. The remaining tests cover resets, the lifetime of the single instance,
 * and filling the lists from scene JSON.
 */
#include "foundation/variables/global_variables.h"

#include <gtest/gtest.h>

#include <exception>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;
using Type = GameVar::VarType;

namespace {

// Tests compare whole log lines with these texts, so they must match letter for letter, spelling
// included.
constexpr const char* kAppNotFound = "[X] [GLOBAL VARIABLES] App Global Var Not Found!";
constexpr const char* kAppType = "[X] [GLOBAL VARIABLES] App Global Var Type Incorrect!";
constexpr const char* kProjectNotFound = "[X] [GLOBAL VARIABLES] Project Var Not Found!";
constexpr const char* kProjectType = "[X] [GLOBAL VARIABLES] Porject Var Type Incorrect!";

GameVar Var(const char* ident, Type type, const char* value, const char* defaultValue = "") {
    GameVar v;
    v.ident = ident;
    v.varType = type;
    v.value = value;
    v.defaultValue = defaultValue;
    return v;
}

// The app list holds "kills" twice and the project list has a "kills" of its own, so a lookup that
// picks the wrong entry or the wrong list shows up in the values.
class GlobalVariablesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gv = engine::GameObject::Create("GlobalVariables")->AddComponent<GlobalVariables>();
        gv->appGlobalVars = {Var("kills", Type::Int, "4", "0"), Var("speed", Type::Float, "1", "1"),
                             Var("name", Type::String, "Ann", "Nobody"), Var("kills", Type::Int, "100", "100")};
        gv->projectVars = {Var("kills", Type::Int, "10", "1"), Var("mood", Type::String, "calm", "calm")};
        // Drops whatever the set-up logged, since several tests compare the complete log.
        log.Clear();
    }
    // Both lists, for "nothing else changed".
    std::vector<std::string> Values() const {
        // App values come first, then project values; straight after set-up that is 4, 1, Ann,
        // 100, 10, calm.
        std::vector<std::string> out;
        for (auto& v : gv->appGlobalVars) out.push_back(v.value);
        for (auto& v : gv->projectVars) out.push_back(v.value);
        return out;
    }
    GlobalVariables* gv = nullptr;
};

TEST_F(GlobalVariablesTest, AddsSumTheVariablesOwnKindAndActOnTheFirstOfAName) {
    gv->AddAppGlobalVarValue("kills", 1);
    EXPECT_EQ(gv->appGlobalVars[0].value, "5");
    EXPECT_EQ(gv->appGlobalVars[3].value, "100");  // the second of that name is untouched
    gv->AddAppGlobalVarValue("speed", 0.5f);
    EXPECT_EQ(gv->appGlobalVars[1].value, "1.5");
    // Takes the project's 10 down to -5 and leaves the app variable of the same name alone.
    gv->AddProjectVarValue("kills", -15);
    EXPECT_EQ(gv->projectVars[0].value, "-5");
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(GlobalVariablesTest, IntAddsWrapAroundTheThirtyTwoBitRange) {
    // Sums are taken modulo 2^32 and read back as signed: 2147483647 + 2147483647 is 4294967294,
    // which reads as -2. Signed overflow is undefined in C++, so a plain int addition could not
    // promise these results.
    struct Case {
        const char* start;
        std::int32_t amount;
        const char* result;
    } cases[] = {{"2147483647", 1, "-2147483648"},
                 {"-2147483648", -1, "2147483647"},
                 {"2147483647", 2147483647, "-2"},
                 {"-7", 7, "0"}};
    for (const auto& c : cases) {
        gv->appGlobalVars[0].value = c.start;
        gv->AddAppGlobalVarValue("kills", c.amount);
        EXPECT_EQ(gv->appGlobalVars[0].value, c.result) << c.start << " + " << c.amount;
    }
}

TEST_F(GlobalVariablesTest, UnknownNamesAndStringAddsWriteTheExactLinesAndChangeNothing) {
    auto before = Values();
    gv->SetAppGlobalVarValue("nope", 1);
    gv->AddAppGlobalVarValue("nope", 1);
    // The name exists but holds a string, so this logs the type line rather than the not-found
    // line.
    gv->AddAppGlobalVarValue("name", 1);
    gv->SetProjectVarValue("nope", "x");
    gv->AddProjectVarValue("nope", 1);
    gv->AddProjectVarValue("mood", 1);
    gv->SetAppGlobalVarValue("Kills", 1);  // names compare exactly
    EXPECT_EQ(Values(), before);
    // One line per call, in call order. The size check after it counts all levels, so nothing was
    // logged above or below Info either.
    EXPECT_EQ(log.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{kAppNotFound, kAppNotFound, kAppType, kProjectNotFound, kProjectNotFound,
                                        kProjectType, kAppNotFound}));
    EXPECT_EQ(log.Texts().size(), 7u);
}

TEST_F(GlobalVariablesTest, AnAmountOfTheWrongKindIsAnErrorAndKeepsTheValue) {
    auto before = Values();
    // The C++ type of the amount has to match the variable's type. Nothing is converted, not even
    // 2.0f for an Int or 1 for a Float, although both would be exact.
    EXPECT_THROW(gv->AddAppGlobalVarValue("kills", 0.5f), GameVarKindError);
    EXPECT_THROW(gv->AddAppGlobalVarValue("kills", true), GameVarKindError);
    EXPECT_THROW(gv->AddAppGlobalVarValue("kills", "1"), GameVarKindError);
    EXPECT_THROW(gv->AddAppGlobalVarValue("speed", 1), GameVarKindError);
    EXPECT_THROW(gv->AddProjectVarValue("kills", 2.0f), GameVarKindError);
    EXPECT_EQ(Values(), before);
    // A stored value that does not parse is an error too, and stays.
    gv->appGlobalVars[0].value = "lots";
    // The kind matches here; it is the stored text "lots" that cannot be read as a number, hence a
    // different error type.
    EXPECT_THROW(gv->AddAppGlobalVarValue("kills", 1), GameVarParseError);
    EXPECT_EQ(gv->appGlobalVars[0].value, "lots");
}

TEST_F(GlobalVariablesTest, SetsStoreTextFormsWithoutLookingAtTheType) {
    // Bools are stored as True and False, even in an Int variable. Floats keep at most seven
    // significant digits and switch to an exponent at the extremes, so 12345678 is stored as
    // 1.234568E+07.
    struct Case {
        const char* ident;
        SaveDataValue value;
        const char* stored;
    } cases[] = {
        {"kills", SaveDataValue(true), "True"}, {"kills", SaveDataValue(false), "False"},
        {"speed", SaveDataValue(7), "7"},       {"speed", SaveDataValue(0.5f), "0.5"},
        {"speed", SaveDataValue(1e-5f), "1E-05"}, {"name", SaveDataValue("Bo"), "Bo"},
        {"kills", SaveDataValue(-3), "-3"},      {"name", SaveDataValue(12345678.0f), "1.234568E+07"},
    };
    for (const auto& c : cases) {
        gv->SetAppGlobalVarValue(c.ident, c.value);
        EXPECT_EQ(gv->GetAppGlobalVarStringValue(c.ident), c.stored);
    }
    gv->SetProjectVarValue("mood", 2.5f);
    EXPECT_EQ(gv->projectVars[1].value, "2.5");
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(GlobalVariablesTest, TypedReadsParseWhateverIsStored) {
    // The variable is declared Float but now holds "7", which both the int and the float read
    // accept: the text decides, not the declared type.
    gv->SetAppGlobalVarValue("speed", 7);
    EXPECT_EQ(gv->GetAppGlobalVarIntValue("speed"), 7);
    EXPECT_EQ(gv->GetAppGlobalVarFloatValue("speed"), 7.0f);
    EXPECT_EQ(gv->GetProjectVarIntValue("kills"), 10);

    gv->SetAppGlobalVarValue("kills", true);
    try {
        gv->GetAppGlobalVarIntValue("kills");
        // Reached only if the read returned normally.
        FAIL() << "no error";
    } catch (const GameVarParseError& e) {
        // The parse error carries the number format error nested inside it. If nothing were
        // nested, rethrow_if_nested would simply return and this check would fail.
        EXPECT_THROW(std::rethrow_if_nested(e), engine::NumberFormatError);
    }
    EXPECT_THROW(gv->GetAppGlobalVarFloatValue("kills"), GameVarParseError);
    gv->SetAppGlobalVarValue("speed", "1.5");
    // A fraction is refused by the int read rather than cut down to 1.
    EXPECT_THROW(gv->GetAppGlobalVarIntValue("speed"), GameVarParseError);
    EXPECT_THROW(gv->GetProjectVarFloatValue("mood"), GameVarParseError);

    // An unknown name reads as empty and says so.
    EXPECT_EQ(gv->GetAppGlobalVarIntValue("nope"), 0);
    EXPECT_EQ(gv->GetProjectVarStringValue("nope"), "");
    // Only the two missing names left a line; the failed parses above threw without logging.
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{kAppNotFound, kProjectNotFound}));
}

TEST_F(GlobalVariablesTest, ResetsRestoreDefaultsOfTheirOwnListOnly) {
    gv->ResetAppGlobalVarsToDefaultValues();
    // The project entries still hold 10 and calm, although the default of the project's "kills" is
    // 1.
    EXPECT_EQ(Values(), (std::vector<std::string>{"0", "1", "Nobody", "100", "10", "calm"}));
    EXPECT_EQ(gv->appGlobalVars[2].ident, "name");
    EXPECT_EQ(gv->appGlobalVars[2].varType, Type::String);
    // Moved off its default first, so the full reset has a visible change to undo in this entry.
    gv->projectVars[1].value = "angry";
    gv->ResetAllVariablesToDefaultValues();
    EXPECT_EQ(Values(), (std::vector<std::string>{"0", "1", "Nobody", "100", "1", "calm"}));
}

TEST_F(GlobalVariablesTest, InstanceIsTheLiveComponentAndIsRegistered) {
    EXPECT_EQ(GlobalVariables::Instance(), gv);
    // Destroy takes effect at the end of the frame, so the instance stays reachable until Step;
    // DestroyImmediate below clears it at once.
    engine::Destroy(gv->gameObject());
    EXPECT_EQ(GlobalVariables::Instance(), gv);  // until the end of the frame
    Step();
    EXPECT_EQ(GlobalVariables::Instance(), nullptr);

    auto* second = engine::GameObject::Create("Again")->AddComponent<GlobalVariables>();
    EXPECT_EQ(GlobalVariables::Instance(), second);
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(GlobalVariables::Instance(), nullptr);

    // Scene data finds types, fields and methods by these strings, so renaming a member without
    // updating its registration would break here.
    const engine::TypeInfo* t = engine::TypeRegistry::Find("GlobalVariables");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isComponent);
    EXPECT_NE(t->FindField("appGlobalVars"), nullptr);
    EXPECT_NE(t->FindField("projectVars"), nullptr);
    EXPECT_NE(t->FindMethod("ResetAllVariablesToDefaultValues"), nullptr);
    const engine::TypeInfo* rec = engine::TypeRegistry::Find("GameVar");
    ASSERT_NE(rec, nullptr);
    EXPECT_NE(rec->FindField("varType"), nullptr);
    EXPECT_EQ(GameVar().varType, Type::Int);
}

TEST_F(GlobalVariablesTest, SceneDataFillsTheListsThroughTheRegistry) {
    auto json = engine::Json::parse(R"([{"ident": "global_hint_step", "value": "2", "defaultValue": "0", "varType": 1},
                                        {"ident": "t", "varType": 2}])");
    engine::LoadContext ctx;
    // Loading replaces the list: the four entries from set-up give way to the two in the JSON.
    // Keys that are left out keep the defaults of GameVar, such as an empty value, and varType 2
    // reads as Float.
    GlobalVariables::StaticType().FindField("appGlobalVars")->fromJson(gv, json, ctx);
    ASSERT_EQ(gv->appGlobalVars.size(), 2u);
    EXPECT_EQ(gv->GetAppGlobalVarIntValue("global_hint_step"), 2);
    EXPECT_EQ(gv->appGlobalVars[1].varType, Type::Float);
    EXPECT_EQ(gv->appGlobalVars[1].value, "");
}

}  // namespace
