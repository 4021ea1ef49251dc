/*
 * Follows analytics records from typed parameters to compact JSON, and on into a JSON Lines file
 * or batches posted over HTTP, alone and in the joint desktop set-up. A sink is activated with its
 * settings, given records and flushed; the HTTP sink also needs Update, which moves its timers and
 * takes in finished requests, so those tests poll it against a loopback server. One rule runs
 * through the tests: the app key may travel in the request header, but must not turn up in a file,
 * a request body or the log.
 */
#include "engine/platform/analytics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "tests/engine/net/loopback_server.h"

namespace fs = std::filesystem;
using engine::AnalyticsEvent;
using json = nlohmann::json;

namespace {

// Distinctive enough that a plain substring search over files, bodies and log lines shows whether
// the key got there.
const std::string kKey = "APPKEY-5f1c-SECRET";

// A missing file gives an empty string and no exception, so it shows up in the tests as a wrong
// number of lines.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The newline at the end of the text adds no empty entry: "a\nb\n" gives two lines. A last line
// cut off without a newline still counts as one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

AnalyticsEvent Progress(const std::string& point) { return {"game_progress", {{"point", point}}}; }

TEST(AnalyticsParams, CompactJsonInCallerOrderWithTypes) {
    struct Case {
        AnalyticsEvent event;
        std::string json;
    };
    // The texts are compared character by character, so spacing and order count: zeta stays before
    // alpha, as given, where a sorting JSON writer would swap them. An event without parameters
    // gives an empty string, not {}.
    const std::vector<Case> cases = {
        {Progress("house_take_sladgehammer"), R"({"point":"house_take_sladgehammer"})"},
        {{"e", {{"zeta", 12LL}, {"alpha", std::string("x")}}}, R"({"zeta":12,"alpha":"x"})"},
        {{"e", {{"ok", true}, {"ratio", 0.5}}}, R"({"ok":true,"ratio":0.5})"},
        {{"e", {{"q", std::string("a\"b\\c\n")}}}, R"({"q":"a\"b\\c\n"})"},
        {{"Game_First_Open", {}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::ParamsJson(c.event), c.json);
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        // Process id and test name keep parallel runs and neighbouring tests apart. The folder is
        // removed but not created, which leaves that to the sinks or to the test.
        dir_ = fs::temp_directory_path() /
               ("yuvo_analytics_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The network layer is shared by the whole process, so it is shut down after each test.
        // The sinks and servers of the test body are already destroyed at this point.
        engine::Net::Shutdown();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    engine::LogCapture log_;
};

TEST_F(AnalyticsTest, JsonLinesFileHoldsEveryRecordAndNeverTheKey) {
    {
        // The inner scope destroys the sink before the file is read. Neither the test's folder nor
        // DATA exists yet, so the sink has to create both.
        engine::JsonLinesAnalyticsSink sink((dir_ / "DATA").string());
        sink.Activate({kKey});
        sink.SendEvent(Progress("mall_first_visit"));
        sink.SendEvent({"Game_Open", {{"open_number", 4LL}}});
        sink.SendAdRevenue({"Morvex_House", 0.0025, "USD", "imp-1", "rewarded"});
        sink.SendProfile({"Watched Ads", engine::ProfileAttributeKind::CounterInt, 1LL});
        sink.Flush();
    }
    std::string text = ReadFile(dir_ / "DATA" / "analytics.jsonl");
    auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    auto e0 = json::parse(lines[0]);
    EXPECT_EQ(e0["type"], "event");
    EXPECT_EQ(e0["name"], "game_progress");
    EXPECT_EQ(e0["params"], json::parse(R"({"point":"mall_first_visit"})"));
    EXPECT_TRUE(e0["time"].is_string());
    EXPECT_EQ(json::parse(lines[1])["params"]["open_number"], 4);
    auto rev = json::parse(lines[2]);
    EXPECT_EQ(rev["type"], "ad_revenue");
    EXPECT_DOUBLE_EQ(rev["amount"].get<double>(), 0.0025);
    EXPECT_EQ(rev["currency"], "USD");
    auto prof = json::parse(lines[3]);
    EXPECT_EQ(prof["kind"], "CounterInt");
    EXPECT_EQ(prof["value"], 1);
    EXPECT_EQ(text.find(kKey), std::string::npos);
    EXPECT_FALSE(log_.ContainsPart(kKey));
}

TEST_F(AnalyticsTest, AppendsAfterACutLineAndDropsAllWhenSendingIsOff) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "analytics.jsonl") << "{\"type\":\"event\",\"na";  // a crash mid-line
    {
        // Neither Activate nor Flush is called here: sending is on by default, and the records
        // must be in the file once the sink is destroyed.
        engine::JsonLinesAnalyticsSink sink(dir_.string());
        sink.SendEvent(Progress("a"));
        sink.SendEvent(Progress("b"));
    }
    auto lines = Lines(ReadFile(dir_ / "analytics.jsonl"));
    // The cut fragment plus two records. The sink has to end the broken line first, otherwise "a"
    // would be glued to the fragment and neither could be parsed.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[1])["params"]["point"], "a");
    EXPECT_EQ(json::parse(lines[2])["params"]["point"], "b");

    engine::JsonLinesAnalyticsSink off(dir_.string(), "off.jsonl");
    engine::AnalyticsSettings settings;
    settings.dataSending = false;
    off.Activate(settings);
    off.SendEvent(Progress("c"));
    off.Flush();
    // With sending off not even an empty file may appear.
    EXPECT_FALSE(fs::exists(dir_ / "off.jsonl"));
}

TEST_F(AnalyticsTest, HttpEndpointGetsBatchesWithTheKeyHeaderAndRetriesAFailure) {
    testsupport::LoopbackServer srv;
    std::mutex m;
    std::vector<std::string> bodies, keys;
    int calls = 0;
    srv.server.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        // The handler runs on a thread of the server, while the test reads these lists on its own.
        std::lock_guard<std::mutex> lock(m);
        bodies.push_back(req.body);
        keys.push_back(req.get_header_value("X-App-Key"));
        // The counter goes up before the comparison, so the first request gets a 500 and later
        // ones a 200.
        res.status = ++calls == 1 ? 500 : 200;
        res.set_content("ok", "text/plain");
    });
    srv.Start();

    engine::HttpAnalyticsSink sink(srv.Url("/collect"));
    sink.Activate({kKey});
    sink.SetInterval(10);
    sink.SendEvent(Progress("one"));
    sink.SendEvent(Progress("two"));
    // One second against an interval of 10, with two records waiting: neither limit is reached, so
    // nothing goes out until the Flush.
    sink.Update(1.0f);
    EXPECT_FALSE(sink.isSending());  // neither full nor old enough
    sink.Flush();
    ASSERT_TRUE(sink.isSending());
    // The reply arrives on another thread and the sink notices it in Update. Passing 0 lets it do
    // so without moving its timers, so the pause tested below is still whole.
    ASSERT_TRUE(testsupport::PollUntil([&] {
        sink.Update(0);
        return !sink.isSending();
    }));
    EXPECT_EQ(sink.buffered(), 2u);  // the 500 kept the batch
    EXPECT_TRUE(log_.ContainsPart("[Analytics] Sending failed"));

    sink.SendEvent(Progress("three"));
    sink.Update(4.0f);
    EXPECT_FALSE(sink.isSending());  // still pausing after the failure
    // 4.0 + 1.5 = 5.5 seconds after the failure the retry starts without a Flush, and before the
    // interval of 10 has passed. The pause is thus longer than 4 seconds and at most 5.5.
    sink.Update(1.5f);
    ASSERT_TRUE(sink.isSending());
    ASSERT_TRUE(testsupport::PollUntil([&] {
        sink.Update(0);
        return !sink.isSending();
    }));
    EXPECT_EQ(sink.buffered(), 0u);

    std::lock_guard<std::mutex> lock(m);
    // Two requests in all: the failed one and its retry. The retry carries the kept records first
    // and the new one behind them, so the order of events survives a failure.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(keys, (std::vector<std::string>{kKey, kKey}));
    auto sent = json::parse(bodies[1])["records"];
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["params"]["point"], "one");
    EXPECT_EQ(sent[2]["params"]["point"], "three");
    EXPECT_EQ(bodies[1].find(kKey), std::string::npos);
    EXPECT_FALSE(log_.ContainsPart(kKey));
}

TEST_F(AnalyticsTest, TheAppKeyGoesOnlyToAnHttpsOrLoopbackAddress) {
    struct Case {
        std::string url, key;
        // The .invalid names are reserved and never resolve. What decides is the scheme, the host
        // and whether there is a key: plain http passes without a key, or with one to a loopback
        // address.
        bool refused;
    } cases[] = {
        {"http://analytics.yuvo.invalid/collect", kKey, true},
        {"http://analytics.yuvo.invalid/collect", "", false},  // nothing secret to carry
        {"https://analytics.yuvo.invalid/collect", kKey, false},
        {"http://127.0.0.1:9/collect", kKey, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + (c.key.empty() ? " without a key" : " with the key"));
        log_.Clear();
        engine::HttpAnalyticsSink sink(c.url);
        sink.Activate({c.key});
        sink.SendEvent(Progress("x"));
        EXPECT_EQ(sink.isRefused(), c.refused);
        EXPECT_EQ(log_.ContainsPart("[Analytics] The endpoint address is not https"), c.refused);
        if (c.refused) {  // (the others are not sent: no test leaves this machine)
            sink.Flush();
            EXPECT_FALSE(sink.isSending());
            // Nothing buffered and no request running means the record was dropped; a refused sink
            // must not pile up records it can never send.
            EXPECT_EQ(sink.buffered(), 0u);
            EXPECT_EQ(engine::Net::ActiveCount(), 0u);
        } else {
            EXPECT_EQ(sink.buffered(), 1u);
        }
    }
    EXPECT_FALSE(log_.ContainsPart(kKey));
}

TEST_F(AnalyticsTest, TheKeyAndTheBatchAreNotCarriedAlongARedirect) {
    testsupport::LoopbackServer elsewhere, endpoint;
    // Counted on the servers' threads and read by the test, hence atomic.
    std::atomic<int> elsewhereHits{0}, endpointHits{0};
    elsewhere.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
        ++elsewhereHits;
        res.set_content("ok", "text/plain");
    });
    elsewhere.Start();
    endpoint.server.Post("/collect", [&](const httplib::Request&, httplib::Response& res) {
        ++endpointHits;
        res.set_redirect(elsewhere.Url("/collect"), 307);  // 307 would repost the body
    });
    endpoint.Start();

    engine::HttpAnalyticsSink sink(endpoint.Url("/collect"));
    sink.Activate({kKey});
    sink.SendEvent(Progress("one"));
    sink.Flush();
    ASSERT_TRUE(testsupport::PollUntil([&] {
        sink.Update(0);
        return !sink.isSending();
    }));
    // Shows that the request did reach the endpoint and got the redirect. Without this, zero hits
    // elsewhere could also mean that nothing was sent.
    EXPECT_EQ(endpointHits, 1);
    EXPECT_EQ(elsewhereHits, 0);
    EXPECT_EQ(sink.buffered(), 1u);  // kept for a later try, not taken as delivered
    EXPECT_TRUE(log_.ContainsPart("[Analytics] Sending failed (Redirect not followed (HTTP 307))"));
}

TEST_F(AnalyticsTest, DesktopSetUpWritesTheFileEvenWhileTheEndpointIsDown) {
    // A loopback address, so plain http with a key is accepted and the sink really tries to
    // connect.
    std::string down = "http://127.0.0.1:" + std::to_string(testsupport::ClosedLoopbackPort()) + "/collect";
    auto sink = engine::MakeDesktopAnalytics(dir_.string(), down);
    sink->Activate({kKey});
    sink->SendEvent(Progress("x"));
    sink->Flush();
    // Waits until the failed request is over, and the Update after it lets the sink take in the
    // result. The outcome of the wait is not checked, since the file must be right either way.
    testsupport::PollUntil([&] { return engine::Net::ActiveCount() == 0; });
    sink->Update(0);
    // Exactly one line: the failing endpoint neither costs the file its record nor makes it write
    // the record twice.
    EXPECT_EQ(Lines(ReadFile(dir_ / "analytics.jsonl")).size(), 1u);
    EXPECT_FALSE(log_.ContainsPart(kKey));
}

}  // namespace
