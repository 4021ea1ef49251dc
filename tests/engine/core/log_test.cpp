/*
 * Checks which receivers a written log line reaches: a LogCapture while it exists, and message
 * listeners for lines written on the main thread. The first test compares captured texts by level
 * and by whole or partial match. The second registers one listener, writes a line of each type in
 * turn and checks the text, stack and type number handed over.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <thread>

using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

TEST(Log, CaptureSeesExactLinesByLevelAndStopsWhenGone) {
    Log::SetTerminalEnabled(false);
    {
        LogCapture cap;
        Log::Info("[A] one");
        Log::Warning("[A] two");
        Log::Error("[CollectAnalytics] error!");
        EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"[A] one", "[A] two", "[CollectAnalytics] error!"}));
        EXPECT_EQ(cap.Texts(LogLevel::Error), std::vector<std::string>{"[CollectAnalytics] error!"});
        EXPECT_TRUE(cap.ContainsPart("two"));
        // Contains compares the whole line, so a fragment that ContainsPart finds is no match
        // here.
        EXPECT_FALSE(cap.Contains("two"));
    }
    LogCapture later;
    Log::Info("x");
    EXPECT_EQ(later.Count("x"), 1);
}

TEST(Log, MessageListenersHearMainThreadLinesWithTheEngineTypeNumbers) {
    Log::SetTerminalEnabled(false);
    struct Heard {
        std::string text, stack;
        int type;
    };
    std::vector<Heard> heard;
    int id = Log::AddMessageListener([&](const std::string& t, const std::string& s, engine::LogType type) {
        heard.push_back({t, s, static_cast<int>(type)});
        Log::Info("echo of " + t);  // reaches the sinks, never a listener again
    });
    LogCapture cap;
    struct Case {
        std::function<void()> write;
        Heard expected;
    };
    const Case cases[] = {
        {[] { Log::Error("[TAVREL] bad"); }, {"[TAVREL] bad", "", 0}},
        {[] { Log::Assert("check failed"); }, {"check failed", "", 1}},
        {[] { Log::Warning("careful"); }, {"careful", "", 2}},
        {[] { Log::Info("[TAVREL] Engine was started!"); }, {"[TAVREL] Engine was started!", "", 3}},
        {[] { Log::Exception(std::runtime_error("boom"), "Engine:Engine (Update)"); },
         {"Exception: boom", "at Engine:Engine (Update)", 4}},
    };
    for (const Case& c : cases) {
        heard.clear();
        c.write();
        // The echo written inside the listener would make this two if listeners were called again
        // for it.
        ASSERT_EQ(heard.size(), 1u) << c.expected.text;
        EXPECT_EQ(heard[0].text, c.expected.text);
        EXPECT_EQ(heard[0].stack, c.expected.stack);
        EXPECT_EQ(heard[0].type, c.expected.type) << c.expected.text;
        EXPECT_TRUE(cap.Contains("echo of " + c.expected.text));
        // The echo is the last captured line and the line that caused it sits one before, so the
        // sinks get a line before the listeners do.
        EXPECT_EQ(static_cast<int>(cap.Lines()[cap.Lines().size() - 2].type), c.expected.type);
    }
    // Lines of other threads reach the sinks only.
    heard.clear();
    std::thread([] { Log::Error("from a worker"); }).join();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(cap.Contains("from a worker"));
    EXPECT_TRUE(Log::IsMainThread());

    // Removed while heard still exists, because the callback refers to it.
    Log::RemoveMessageListener(id);
    Log::Error("after removal");
    EXPECT_TRUE(heard.empty());
}
