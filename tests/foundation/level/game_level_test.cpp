/*
 * Checks a level's named variables, which are held as text whatever their declared type. Writing
 * stores the text form of a value, and typed reads parse that text on each request, so a mismatch
 * surfaces when reading, not when writing. Lookups take the first variable whose name matches
 * exactly.
 */
#include "foundation/level/game_level.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;
using Type = GameVar::VarType;

namespace {

constexpr const char* kNotFound = "[X] [GAME LEVEL] Level Var Not Found!";

GameVar Var(const char* ident, Type type, const char* value) {
    GameVar v;
    v.ident = ident;
    v.varType = type;
    v.value = value;
    v.defaultValue = value;
    return v;
}

class LevelVariables : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        level = engine::GameObject::Create("[LEVEL]")->AddComponent<GameLevel>();
        // The name "doors" appears twice on purpose: reads and writes must use the first entry,
        // and the 99 in the last one shows whether it was touched.
        level->levelVars = {Var("doors", Type::Int, "2"), Var("light", Type::Float, "0.5"),
                            Var("mood", Type::String, "calm"), Var("doors", Type::Int, "99")};
        log.Clear();
    }
    std::vector<std::string> Values() const {
        std::vector<std::string> out;
        for (const auto& v : level->levelVars) out.push_back(v.value);
        return out;
    }
    GameLevel* level = nullptr;
};

// Each value is read back right after it is written, so the repeated names do not interfere:
// "doors" holds 7, then True, although it is declared Int.
TEST_F(LevelVariables, SetStoresTheTextFormOnTheFirstOfTheNameWithoutTypeChecks) {
    struct Case {
        const char* ident;
        SaveDataValue value;
        const char* stored;
    } cases[] = {
        {"doors", SaveDataValue(7), "7"},          {"doors", SaveDataValue(true), "True"},
        {"light", SaveDataValue(0.25f), "0.25"},   {"mood", SaveDataValue(3), "3"},
        {"mood", SaveDataValue("dark"), "dark"},   {"light", SaveDataValue(engine::Vector3{1, 2, 3}), "(1.00, 2.00, 3.00)"},
    };
    for (const auto& c : cases) {
        level->SetVariableValue(c.ident, c.value);
        EXPECT_EQ(level->GetVariableStringValue(c.ident), c.stored);
    }
    EXPECT_EQ(level->levelVars[3].value, "99");
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(LevelVariables, TypedReadsParseTheFirstOfTheName) {
    EXPECT_EQ(level->GetVariableIntValue("doors"), 2);
    EXPECT_FLOAT_EQ(level->GetVariableFloatValue("light"), 0.5f);
    // The declared type does not limit reads: the Int variable's text "2" parses as 2.0.
    EXPECT_FLOAT_EQ(level->GetVariableFloatValue("doors"), 2.0f);
    EXPECT_EQ(level->GetVariableStringValue("mood"), "calm");
}

TEST_F(LevelVariables, ValuesThatDoNotParseAreErrors) {
    EXPECT_THROW(level->GetVariableIntValue("mood"), GameVarParseError);
    // The text "0.5" is not cut down to 0; a fraction makes the integer read throw.
    EXPECT_THROW(level->GetVariableIntValue("light"), GameVarParseError);
    EXPECT_THROW(level->GetVariableFloatValue("mood"), GameVarParseError);
    try {
        level->GetVariableIntValue("mood");
    } catch (const GameVarParseError& e) {
        // The message must name the variable, and the parser's own FormatError must stay nested
        // inside, so the cause is not lost.
        EXPECT_NE(std::string(e.what()).find("\"mood\""), std::string::npos);
        EXPECT_THROW(std::rethrow_if_nested(e), engine::FormatError);
    }
}

TEST_F(LevelVariables, UnknownIdentsWriteTheLineAndChangeNothing) {
    auto before = Values();
    level->SetVariableValue("Doors", 1);  // idents compare exactly
    EXPECT_EQ(level->GetVariableStringValue("nope"), "");
    EXPECT_EQ(level->GetVariableIntValue("nope"), 0);
    EXPECT_EQ(level->GetVariableFloatValue("nope"), 0.0f);
    EXPECT_EQ(Values(), before);
    // One write and three reads miss, giving four lines. The total below is also four, so nothing
    // was logged at another level.
    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>(4, kNotFound));
    EXPECT_EQ(log.Texts().size(), 4u);
}

}  // namespace
