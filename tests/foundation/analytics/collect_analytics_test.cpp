/*
 * Checks how the analytics collector turns calls into events, by giving it an in-memory sink and
 * reading back what arrived there. The fixture's Open builds a collector over a scratch
 * preferences file and stands for one app start, so a test that calls it again meets what was
 * saved to that file. Open also brings a new sink, so event lists and flush counts start from
 * nothing after it. The tests compare event names, parameter JSON, log lines and stored
 * preferences with exact expected values.
 */
#include "foundation/analytics/collect_analytics.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "engine/io/prefs.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using engine::PlayerPrefs;
using engine::Value;
using VRAX::CollectAnalytics;
using Type = CollectAnalytics::CollectType;
using Attr = CollectAnalytics::AttributeType;

namespace {

class CollectAnalyticsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::UseFile(prefsFile);
        Open();
    }
    void TearDown() override {
        // The base teardown runs while the preferences still point at the scratch file; the file
        // is let go afterwards, so that the next test does not inherit this one's path.
        EngineTest::TearDown();
        PlayerPrefs::UseFile({});
    }
    // A new collector over the preferences as the file holds them: an app start.
    void Open() {
        // The old collector has to be gone before the new one is made, hence the immediate
        // destroy. The pointer is null on the first call, and a test that destroys the object
        // itself must set it back to null.
        if (object) engine::DestroyImmediate(object);
        PlayerPrefs::UseFile(prefsFile);
        object = engine::GameObject::Create("Analytics");
        collector = object->AddComponent<CollectAnalytics>();
        collector->TellioApiKey = "secret-app-key-7731";
        // The collector takes ownership of the sink, so the raw pointer is taken before the move.
        // It is good until the next Open or until the object is destroyed.
        auto s = std::make_unique<engine::MemoryAnalyticsSink>();
        sink = s.get();
        collector->SetSink(std::move(s));
        // The key and the sink must be in place by now: Initialize activates the sink and passes
        // it the key.
        collector->Initialize();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : sink->events) out.push_back(e.name);
        return out;
    }
    // Calling back() on an empty vector is undefined, so a test must first assert that an event
    // was sent.
    std::string LastParams() const { return engine::ParamsJson(sink->events.back()); }

    // Must stay above prefsFile, whose initializer uses it; members are initialized in the order
    // of declaration.
    testing_support::ScratchDir dir;
    std::filesystem::path prefsFile = dir / "prefs.json";
    engine::GameObject* object = nullptr;
    CollectAnalytics* collector = nullptr;
    engine::MemoryAnalyticsSink* sink = nullptr;
};

TEST_F(CollectAnalyticsTest, OnceEventsAreSentOncePerInstallEvenAcrossARestart) {
    collector->LogEvent("tutorial_done", false, Type::Once);
    collector->LogEvent("tutorial_done", false, Type::Once);
    collector->LogEvent("hint_opened", false, Type::Infinity);
    collector->LogEvent("hint_opened", false, Type::Infinity);
    // The once rule goes by the event name alone. The second call carries another room, yet it is
    // dropped, and Names holds a single "door".
    collector->LogEvent("door", "room", Value("hall"), false, Type::Once);
    collector->LogEvent("door", "room", Value("cellar"), false, Type::Once);
    EXPECT_EQ(Names(), (std::vector<std::string>{"tutorial_done", "hint_opened", "hint_opened", "door"}));
    // Names are stored in the order of their first sending. "hint_opened" is missing because
    // Infinity events are not recorded.
    EXPECT_EQ(PlayerPrefs::GetString("USED_EVENTS"), R"({"EventsName":["tutorial_done","door"]})");
    EXPECT_EQ(log.Count("Send Once Analytic Event: tutorial_done"), 1);
    EXPECT_FALSE(log.ContainsPart("Send Once Analytic Event: door"));  // only the parameterless form says so

    Open();  // the preferences are read back from the file
    collector->LogEvent("tutorial_done", false, Type::Once);
    // The map form shares the stored list with the one-parameter form: "door" went out through
    // that one and is held back here. Names then shows "hint_opened" alone, since Open replaced
    // the sink.
    collector->LogEvent("door", CollectAnalytics::Params{{"room", Value("hall")}}, false, Type::Once);
    collector->LogEvent("hint_opened", false, Type::Infinity);
    EXPECT_EQ(Names(), (std::vector<std::string>{"hint_opened"}));
    EXPECT_EQ(collector->usedEventsLists.EventsName, (std::vector<std::string>{"tutorial_done", "door"}));
}

TEST_F(CollectAnalyticsTest, EventNamesAreLoggedEscapedSoTheyCannotForgeALogLine) {
    // The nul case gives the length 5 explicitly, because a string built from the bare literal
    // would end at the zero byte and leave just "nul" to test. Names in the table must differ from
    // one another: they are sent as Once events within one install, and a repeat would log
    // nothing.
    struct Case {
        std::string name, logged;
    } cases[] = {
        {"level\nSend Once Analytic Event: forged", "level\\nSend Once Analytic Event: forged"},
        {"a\r\nb", "a\\r\\nb"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0x", 5) + "\x1b[2J", "nul\\x00x\\x1b[2J"},
        {"back\\n", "back\\\\n"},  // a literal backslash-n stays told apart from a line break
        {"next\xc2\x85line", "next\\u0085line"},
        {"para\xe2\x80\xa8graph", "para\\u2028graph"},
        {"d\xc3\xa9j\xc3\xa0_vu", "d\xc3\xa9j\xc3\xa0_vu"},  // other text stays as it is
    };
    for (const auto& c : cases) {
        log.Clear();
        collector->LogEvent(c.name, false, Type::Once);
        // Comparing the whole log with a one-element list also proves that no second line
        // appeared.
        EXPECT_EQ(log.Texts(), std::vector<std::string>{"Send Once Analytic Event: " + c.logged}) << c.logged;
        EXPECT_EQ(sink->events.back().name, c.name);  // the event itself keeps its name
    }
}

// The one-parameter form sends its value as text, so 12 arrives as "12" and true as "True". The
// two-parameter and map forms keep the JSON type, so 12 and false arrive without quotes.
TEST_F(CollectAnalyticsTest, ParameterTextsAreExactAndValuesCannotBreakTheJson) {
    // Each call is wrapped in a function because the rows use different LogEvent overloads. An
    // empty params text stands for an event without parameters.
    struct Case {
        const char* what;
        std::function<void()> send;
        const char* params;
    } cases[] = {
        {"progress point", [&] { collector->LogEvent("game_progress", "point", Value("house_take_sladgehammer"), true, Type::Infinity); },
         R"({"point":"house_take_sladgehammer"})"},
        {"a number goes as a string", [&] { collector->LogEvent("kills", "count", Value(12), false, Type::Infinity); },
         R"({"count":"12"})"},
        {"a float in invariant form", [&] { collector->LogEvent("f", "v", Value(0.5f), false, Type::Infinity); },
         R"({"v":"0.5"})"},
        {"a boolean as True", [&] { collector->LogEvent("b", "v", Value(true), false, Type::Infinity); },
         R"({"v":"True"})"},
        {"no value is an empty string", [&] { collector->LogEvent("n", "v", Value(), false, Type::Infinity); },
         R"({"v":""})"},
        {"a quote is escaped", [&] { collector->LogEvent("q", "name", Value("say \"hi\""), false, Type::Infinity); },
         R"({"name":"say \"hi\""})"},
        {"no injected member", [&] { collector->LogEvent("q", "p", Value("x\",\"admin\":\"1"), false, Type::Infinity); },
         R"({"p":"x\",\"admin\":\"1"})"},
        {"two: an int as a number, a text as a string",
         [&] { collector->LogEvent("fight", "enemies", Value(12), "room", Value("hall"), false, Type::Infinity); },
         R"({"enemies":12,"room":"hall"})"},
        {"map in insertion order",
         [&] {
             // The float 0.1f widened to a double would print as about 0.10000000149; the expected
             // text is 0.1, so the number has to be written in its short form.
             collector->LogEvent("m", CollectAnalytics::Params{{"open_number", Value(2)}, {"ratio", Value(0.1f)},
                                                               {"ok", Value(false)}, {"who", Value("a\"b")}},
                                 false, Type::Infinity);
         },
         R"({"open_number":2,"ratio":0.1,"ok":false,"who":"a\"b"})"},
        {"no parameters", [&] { collector->LogEvent("plain", false, Type::Infinity); }, ""},
    };
    for (const auto& c : cases) {
        c.send();
        ASSERT_FALSE(sink->events.empty()) << c.what;
        EXPECT_EQ(LastParams(), c.params) << c.what;
    }
    EXPECT_EQ(sink->flushes, 1);  // only the call that asked to send at once
}

TEST_F(CollectAnalyticsTest, ADamagedStoredListIsReportedAndStartsEmpty) {
    // In order: no JSON at all, an array in place of the object, a string in place of the list, a
    // number in place of a name, and an object that is cut off.
    const char* damaged[] = {"not json", "[\"a\"]", R"({"EventsName":"a"})", R"({"EventsName":[1]})", "{"};
    for (const char* text : damaged) {
        PlayerPrefs::SetString("USED_EVENTS", text);
        // Open reads the file again, so the planted text has to be saved first.
        PlayerPrefs::Save();
        log.Clear();
        Open();
        EXPECT_TRUE(collector->usedEventsLists.EventsName.empty()) << text;
        EXPECT_TRUE(log.ContainsPart("[CollectAnalytics] the stored once-sent event list is damaged")) << text;
        // The empty list is written back during the opening itself, before any event is sent, so
        // the next start finds a well-formed list.
        EXPECT_EQ(PlayerPrefs::GetString("USED_EVENTS"), R"({"EventsName":[]})") << text;
        // The next round overwrites the stored list, so "first" counts as unsent again each time.
        collector->LogEvent("first", false, Type::Once);
        EXPECT_EQ(Names(), (std::vector<std::string>{"first"})) << text;
    }
    // A good list is taken as it is.
    PlayerPrefs::SetString("USED_EVENTS", R"({"EventsName":["a","b"]})");
    PlayerPrefs::Save();
    log.Clear();
    Open();
    EXPECT_EQ(collector->usedEventsLists.EventsName, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST_F(CollectAnalyticsTest, StartEventsCountTheAppOpens) {
    struct AppOpen {
        const char* event;
        const char* params;
        // The stored total is the number the next open will report: the first open leaves 2, the
        // second sends open_number 2 and leaves 3.
        int totalAfter;
    } opens[] = {{"Game_First_Open", "", 2},
                 {"Game_Open", R"({"open_number":2})", 3},
                 {"Game_Open", R"({"open_number":3})", 4},
                 {"Game_Open", R"({"open_number":4})", 5}};
    for (const auto& o : opens) {
        // SetUp has already opened once, but the count moves with SendGameStartAnalytic and not
        // with Open, so the first round is still the first open.
        Open();
        collector->SendGameStartAnalytic();
        Step(59);  // 1.18 s of game time
        EXPECT_TRUE(sink->events.empty()) << o.event;
        // Steps are 0.02 s long, so this reaches 61 steps or 1.22 s. The event must therefore come
        // between 1.18 s and 1.22 s.
        Step(2);
        ASSERT_EQ(sink->events.size(), 1u) << o.event;
        EXPECT_EQ(sink->events[0].name, o.event);
        EXPECT_EQ(LastParams(), o.params);
        EXPECT_EQ(sink->flushes, 1);
        EXPECT_EQ(PlayerPrefs::GetInt("FIRST_APP_OPEN"), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("APP_OPEN_TOTAL"), o.totalAfter);
    }
}

TEST_F(CollectAnalyticsTest, AdRevenueAndProfileRecords) {
    collector->AdRevenueLogEvent("Morvex_House", 0.0025, "USD", "imp-1", engine::AdKind::Rewarded);
    ASSERT_EQ(sink->revenues.size(), 1u);
    const auto& r = sink->revenues[0];
    EXPECT_EQ(r.network, "Morvex_House");
    EXPECT_DOUBLE_EQ(r.amount, 0.0025);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.adId, "imp-1");
    EXPECT_EQ(r.adType, "rewarded");
    collector->collectAdRevenue = false;
    collector->AdRevenueLogEvent("Morvex_House", 0.01, "USD", "imp-2", engine::AdKind::Interstitial);
    EXPECT_EQ(sink->revenues.size(), 1u);

    using K = engine::ProfileAttributeKind;
    struct Case {
        Attr type;
        Value value;
        K kind;
        // The value as the sink must receive it: integers as long long, and 0.0025f as the double
        // 0.0025. Plain widening of that float would give about 0.00249999994 instead.
        engine::AnalyticsValue sent;
    } cases[] = {{Attr::Bool, Value(true), K::Bool, true},
                 {Attr::Number, Value(7), K::Number, 7LL},
                 {Attr::String, Value("easy"), K::String, std::string("easy")},
                 {Attr::CounterInt, Value(1), K::CounterInt, 1LL},
                 {Attr::CounterFloat, Value(0.0025f), K::CounterFloat, 0.0025}};
    for (const auto& c : cases) {
        collector->LogUserCustomAttribute("attr", c.value, c.type);
        ASSERT_FALSE(sink->profiles.empty());
        EXPECT_EQ(sink->profiles.back().kind, c.kind);
        EXPECT_EQ(sink->profiles.back().value, c.sent);
    }
    // A value of the wrong kind is the caller's error.
    EXPECT_THROW(collector->LogUserCustomAttribute("attr", Value("x"), Attr::CounterInt), engine::ValueError);
    // Even an integer for a float counter is refused; the kinds have to match and no conversion is
    // tried.
    EXPECT_THROW(collector->LogUserCustomAttribute("attr", Value(1), Attr::CounterFloat), engine::ValueError);
}

TEST_F(CollectAnalyticsTest, StartActivatesTheSinkWithTheKeyWhichIsNeverLogged) {
    EXPECT_EQ(sink->activations, 1);
    EXPECT_EQ(sink->settings.appKey, "secret-app-key-7731");
    EXPECT_EQ(sink->settings.sessionTimeoutSeconds, 300);
    EXPECT_TRUE(sink->settings.crashReporting && sink->settings.dataSending);
    EXPECT_FALSE(sink->settings.locationTracking || sink->settings.sdkLogging || sink->settings.firstActivationAsUpdate);
    // Sends something first, so that the log is not empty when it is searched. The search uses the
    // front part of the key, which also catches a shortened form of it.
    collector->LogEvent("x", false, Type::Once);
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find("secret-app-key"), std::string::npos) << line;
}

TEST_F(CollectAnalyticsTest, TheInstanceIsTheLiveCollectorAndItsAbsenceIsLogged) {
    EXPECT_EQ(CollectAnalytics::Instance(), collector);
    engine::DestroyImmediate(object);
    // Open destroys a non-null object, so the pointer is cleared. The collector and sink pointers
    // are stale from here on, and the test goes on with the static accessor alone.
    object = nullptr;
    log.Clear();
    EXPECT_EQ(CollectAnalytics::Instance(), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (std::vector<std::string>{"[CollectAnalytics] error!"}));
}

}  // namespace
