/*
 * Checks how command line arguments become options, a start action or a refusal. Parse wraps
 * Application::ParseOptions and gathers its return value and outputs in one struct, so a case is a
 * single call that does not start the application. The tests walk tables of argument lists and
 * compare the resulting fields or the exact error text, so rewording a message means changing its
 * row here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"

using engine::AppOptions;
using engine::Application;
using Action = engine::Application::StartAction;

namespace {

struct Parsed {
    bool ok;
    AppOptions options;
    std::string error;
    Action action;
};

// The list holds arguments only, without a program name, so an empty list stands for a plain
// start.
Parsed Parse(const std::vector<std::string>& args) {
    Parsed p;
    p.ok = Application::ParseOptions(args, p.options, p.error, p.action);
    return p;
}

TEST(CommandLineTest, ValuedOptionsTakeTheirValueAfterASpaceOrAnEqualsSign) {
    struct Case {
        std::vector<std::string> args;
        // A pointer to member names the field a row should fill, so one loop can check different
        // options.
        std::string AppOptions::*text;
        std::string want;
    };
    // Only the first equals sign separates name from value: --data-dir=/tmp/a=b yields /tmp/a=b.
    const std::vector<Case> cases = {
        {{"--data-dir", "/tmp/d"}, &AppOptions::dataDir, "/tmp/d"},
        {{"--data-dir=/tmp/d"}, &AppOptions::dataDir, "/tmp/d"},
        {{"--data-dir=/tmp/a=b"}, &AppOptions::dataDir, "/tmp/a=b"},
        {{"--scene", "Empty"}, &AppOptions::firstScene, "Empty"},
        {{"--scene=Main Menu"}, &AppOptions::firstScene, "Main Menu"},
        {{"--script", "run.txt"}, &AppOptions::scriptFile, "run.txt"},
        {{"--script=run.txt"}, &AppOptions::scriptFile, "run.txt"},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_TRUE(p.ok) << c.args[0] << ": " << p.error;
        EXPECT_EQ(p.options.*c.text, c.want) << c.args[0];
        EXPECT_EQ(p.action, Action::Run);
    }
    for (const auto& args : {std::vector<std::string>{"--frames", "10", "--fixed-dt", "0.05"},
                             std::vector<std::string>{"--frames=10", "--fixed-dt=0.05"}}) {
        Parsed p = Parse(args);
        ASSERT_TRUE(p.ok) << args[0] << ": " << p.error;
        EXPECT_EQ(p.options.frames, 10) << args[0];
        EXPECT_FLOAT_EQ(p.options.fixedDelta, 0.05f) << args[0];
    }
}

TEST(CommandLineTest, FlagsAndActionsMixWithValuedOptionsInAnyOrder) {
    Parsed p = Parse({"--data-dir=/d", "--headless", "--frames", "10"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.dataDir, "/d");
    EXPECT_EQ(p.options.frames, 10);
    // The full argument list is kept as given, including the options that were already understood.
    EXPECT_EQ(p.options.args, (std::vector<std::string>{"--data-dir=/d", "--headless", "--frames", "10"}));

    EXPECT_EQ(Parse({"--headless", "--version"}).action, Action::Version);
    EXPECT_EQ(Parse({"--help"}).action, Action::Help);
    EXPECT_EQ(Parse({"-h"}).action, Action::Help);
    EXPECT_EQ(Parse({}).action, Action::Run);
}

TEST(CommandLineTest, BadOptionsAreRefusedWithAMessageNamingThem) {
    // An empty value counts as a missing one in both spellings. Numbers must use up the whole
    // text, so 10x and 0,5 are refused, and a count too large for 64 bits is an error instead of
    // wrapping. The fixed step excludes 0 but allows 1.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--data-dir"}, "option --data-dir needs a value"},
        {{"--data-dir="}, "option --data-dir needs a value"},
        {{"--scene", ""}, "option --scene needs a value"},
        {{"--headless=1"}, "option --headless takes no value"},
        {{"--frames=-1"}, "--frames needs a whole number >= 0, got '-1'"},
        {{"--frames", "10x"}, "--frames needs a whole number >= 0, got '10x'"},
        {{"--frames=99999999999999999999"}, "--frames needs a whole number >= 0, got '99999999999999999999'"},
        {{"--fixed-dt=0"}, "--fixed-dt needs seconds in (0, 1], got '0'"},
        {{"--fixed-dt", "2"}, "--fixed-dt needs seconds in (0, 1], got '2'"},
        {{"--fixed-dt=0,5"}, "--fixed-dt needs seconds in (0, 1], got '0,5'"},
        {{"--no-such-option=3"}, "unknown option '--no-such-option=3'"},
        {{"stray"}, "unknown option 'stray'"},
    };
    for (const auto& [args, message] : cases) {
        Parsed p = Parse(args);
        EXPECT_FALSE(p.ok) << args[0];
        EXPECT_EQ(p.error, message) << args[0];
    }
}

}  // namespace
