#include "engine/core/log.h"

#include <gtest/gtest.h>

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
        EXPECT_FALSE(cap.Contains("two"));
    }
    LogCapture later;
    Log::Info("x");
    EXPECT_EQ(later.Count("x"), 1);
}
