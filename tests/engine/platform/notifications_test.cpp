/*
 * Checks scheduling, delivery, storage and permission requests of the notification services. A
 * FileNotificationService keeps channels, scheduled and shown notifications in one JSON file,
 * which the tests read back as raw JSON or through a second service on the same path. A channel
 * has to be registered before a notification can use it, and Initialize has to run before Update
 * delivers anything. Times are passed in as fixed points, so nothing waits for the real clock.
 */
#include "engine/platform/notifications.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using engine::FileNotificationService;
using engine::Notification;
using engine::NotificationPermission;

namespace {

// Gives an empty string if the file cannot be opened; json::parse then throws, so a missing file
// fails the test.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// 2026-12-27 10:00:00 UTC
const system_clock::time_point kTen = system_clock::time_point(seconds(1798365600));

// Builds a notification that differs between calls in title and fire time alone. Its channel
// "remember" must be registered first, or Schedule refuses it.
Notification Reminder(const std::string& title, system_clock::time_point at) {
    Notification n;
    n.channelId = "remember";
    n.title = title;
    // The quotation marks check that the text is escaped in the JSON and comes back unchanged.
    n.text = "Come back \"soon\"";
    n.smallIcon = "main_large";
    n.largeIcon = "main_large";
    n.fireTime = at;
    n.badge = 100;
    n.autoCancel = true;
    return n;
}

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetTerminalEnabled(false);
        dir_ = fs::temp_directory_path() / ("yuvo_notif_" + std::to_string(::getpid()));
        // The folder is removed and not created again, so the service has to create it when it
        // first writes.
        fs::remove_all(dir_);
        file_ = dir_ / "notifications.json";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, file_;
};

TEST_F(NotificationsTest, ScheduledNotificationsAreRecordedWithTheirTimesAndSurviveARestart) {
    {
        // The inner scope destroys this service before the file is read, so what follows can come
        // only from disk.
        FileNotificationService s(file_.string());
        s.RegisterChannel({"remember", "Remember", "Remember notifications", engine::NotificationImportance::High});
        EXPECT_EQ(s.Schedule(Reminder("Yuvo", kTen + hours(26))), 1);
        EXPECT_EQ(s.Schedule(Reminder("Later", kTen + days(3) + milliseconds(250))), 2);
        Notification stray = Reminder("Stray", kTen);
        stray.channelId = "Remember";  // ids are exact
        // The refused notification uses up no id and leaves no entry: the file holds two, and the
        // next id handed out below is 3.
        EXPECT_EQ(s.Schedule(stray), -1);
    }
    auto j = nlohmann::json::parse(ReadFile(file_));
    ASSERT_EQ(j["channels"].size(), 1u);
    EXPECT_EQ(j["channels"][0]["importance"], "High");
    EXPECT_EQ(j["channels"][0]["description"], "Remember notifications");
    ASSERT_EQ(j["scheduled"].size(), 2u);
    const auto& first = j["scheduled"][0];
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["title"], "Yuvo");
    EXPECT_EQ(first["text"], "Come back \"soon\"");
    EXPECT_EQ(first["fireTime"], "2026-12-28T12:00:00Z");  // 10:00 plus a day and two hours
    EXPECT_EQ(first["badge"], 100);
    EXPECT_EQ(first["autoCancel"], true);
    EXPECT_EQ(first["smallIcon"], "main_large");

    FileNotificationService again(file_.string());
    ASSERT_EQ(again.scheduled().size(), 2u);
    // The 250 ms must survive the trip through the file, so fire times may not be cut to whole
    // seconds.
    EXPECT_EQ(again.scheduled()[1].notification.fireTime, kTen + days(3) + milliseconds(250));
    EXPECT_EQ(again.channels()[0].importance, engine::NotificationImportance::High);
    // Ids 1 and 2 were given out by the earlier service, so the counter has to be restored from
    // the file; starting again at 1 would repeat an id still in use.
    EXPECT_EQ(again.Schedule(Reminder("Third", kTen)), 3);  // ids go on
}

TEST_F(NotificationsTest, DueNotificationsAreShownOnceInitializedAndCancelsEmptyBothLists) {
    FileNotificationService s(file_.string());
    s.RegisterChannel({"remember", "Remember", "", engine::NotificationImportance::High});
    s.Schedule(Reminder("First", kTen + minutes(5)));
    s.Schedule(Reminder("Second", kTen + hours(1)));

    // Capture starts after scheduling, so messages logged before this point stay out of the exact
    // comparison below.
    engine::LogCapture cap;
    // Both notifications are overdue at this time, so an empty result can only come from the
    // missing Initialize.
    s.Update(kTen + hours(2));
    EXPECT_EQ(s.shown().size(), 0u);  // not initialized: nothing is delivered
    s.Initialize();
    // This is exactly the fire time of "First", so a notification is due at its time and not just
    // after it. "Second", at one hour, stays scheduled.
    s.Update(kTen + minutes(5));
    ASSERT_EQ(s.shown().size(), 1u);
    EXPECT_EQ(s.shown()[0].notification.title, "First");
    EXPECT_EQ(s.scheduled().size(), 1u);
    EXPECT_EQ(cap.Texts(), std::vector<std::string>{"[Notifications] First: Come back \"soon\""});

    s.CancelAllScheduled();
    EXPECT_TRUE(s.scheduled().empty());
    // Cancelling what is scheduled leaves the shown list alone; that needs its own call.
    EXPECT_EQ(s.shown().size(), 1u);
    s.CancelAllShown();
    // The service is still alive here, so changes must reach the file when they happen and not in
    // the destructor. Channels outlast both cancels.
    auto j = nlohmann::json::parse(ReadFile(file_));
    EXPECT_TRUE(j["scheduled"].empty());
    EXPECT_TRUE(j["shown"].empty());
    EXPECT_EQ(j["channels"].size(), 1u);
}

TEST_F(NotificationsTest, DamagedFileIsReportedAndKeptAside) {
    fs::create_directories(dir_);
    // The first text is not JSON at all. The second parses, but its entry has a string as id, so
    // the content has to be checked as well as the syntax.
    for (const std::string bad : {"{not json", R"({"channels":[],"scheduled":[{"id":"x"}],"shown":[],"nextId":1})"}) {
        SCOPED_TRACE(bad);
        std::ofstream(file_) << bad;
        // Must exist before the service, which reads the file and reports the damage in its
        // constructor.
        engine::LogCapture cap;
        FileNotificationService s(file_.string());
        EXPECT_TRUE(cap.ContainsPart("[Notifications] Damaged file"));
        EXPECT_TRUE(s.scheduled().empty());
        // The damaged text is moved aside unchanged, so it can still be inspected after the
        // service writes a new file under the old name.
        EXPECT_EQ(ReadFile(file_.string() + ".damaged"), bad);
        EXPECT_FALSE(fs::exists(file_));
        s.RegisterChannel({"remember", "Remember", "", engine::NotificationImportance::Default});
        EXPECT_NO_THROW(nlohmann::json::parse(ReadFile(file_)));
        // Removed so that the next round finds its own copy and not this one. The main file needs
        // no removal, as opening it for writing truncates it.
        fs::remove(file_.string() + ".damaged");
    }
}

TEST(NotificationPermissionTest, TheDesktopNeverAllowsOnTheUsersBehalf) {
    auto dir = fs::temp_directory_path() / ("yuvo_perm_default_" + std::to_string(::getpid()));
    FileNotificationService desktop((dir / "n.json").string());
    auto r = desktop.RequestPermission();
    EXPECT_TRUE(r->isDone());
    // Without a configured answer the request is done at once, yet reports NotRequested rather
    // than Allowed.
    EXPECT_EQ(r->status(), NotificationPermission::NotRequested);
    fs::remove_all(dir);
}

TEST(NotificationPermissionTest, AnswersArriveThroughTheRequest) {
    auto dir = fs::temp_directory_path() / ("yuvo_perm_" + std::to_string(::getpid()));
    // The second constructor argument is the answer that requests will get.
    FileNotificationService desktop((dir / "n.json").string(), NotificationPermission::Denied);
    auto r = desktop.RequestPermission();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->status(), NotificationPermission::Denied);

    // Unlike the file service, this one leaves a request pending until ResolvePermission. The
    // caller keeps the same request object and sees its status change.
    engine::MemoryNotificationService dbl;
    auto pending = dbl.RequestPermission();
    EXPECT_EQ(pending->status(), NotificationPermission::Pending);
    dbl.ResolvePermission(NotificationPermission::Allowed);
    EXPECT_EQ(pending->status(), NotificationPermission::Allowed);
    pending->Resolve(NotificationPermission::Denied);  // answered once
    EXPECT_EQ(pending->status(), NotificationPermission::Allowed);
    fs::remove_all(dir);
}

}  // namespace
