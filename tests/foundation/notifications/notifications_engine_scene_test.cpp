/*
 * Tests local notifications in three settings: the date arithmetic of a single table entry, an
 * engine built by hand around an in-memory service, and the startup scene with its file-backed
 * desktop service. Data runs from the table through the engine's replaceable clock and the
 * localizer to the service, whose counters and lists the tests read back. Consent and the player's
 * permission answer travel through PlayerPrefs, so a test sets those keys before the engine runs.
 * Scheduling happens after about one second of game time, which is why frames are stepped between
 * a start and its checks.
 */
#include "foundation/notifications/notifications_engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/platform/device.h"
#include "foundation/localization/vrax_localizator.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/first_start_fixture.h"

using engine::DateTime;
using engine::NotificationPermission;
using engine::PlayerPrefs;
using namespace VRAX::MobileNotifications;

namespace {

TEST(NotificationTimes, OffsetsAddOnTheLocalClockAcrossDaysMonthsAndYears) {
    // Offsets are fractional and add up: 0.5 days plus 1.5 hours is 13.5 hours, so 08:00:30
    // becomes 21:30:30. A negative offset steps back, here over a month's start, and 0.0001
    // minutes (6 ms) is too short to change the second.
    struct Case {
        DateTime now;
        double days, hours, minutes;
        DateTime fires;
    } cases[] = {
        {{2026, 3, 10, 10, 0, 0}, 1, 2, 0, {2026, 3, 11, 12, 0, 0}},
        {{2026, 3, 10, 23, 30, 0}, 0, 0, 45, {2026, 3, 11, 0, 15, 0}},
        {{2025, 12, 31, 23, 0, 0}, 0, 2, 0, {2026, 1, 1, 1, 0, 0}},
        {{2024, 2, 28, 12, 0, 0}, 1, 0, 0, {2024, 2, 29, 12, 0, 0}},
        {{2025, 2, 28, 12, 0, 0}, 1, 0, 0, {2025, 3, 1, 12, 0, 0}},
        {{2026, 5, 1, 8, 0, 30}, 0.5, 1.5, 0, {2026, 5, 1, 21, 30, 30}},
        {{2026, 5, 1, 0, 10, 0}, 0, 0, -20, {2026, 4, 30, 23, 50, 0}},
        {{2026, 5, 1, 9, 0, 59}, 0, 0, 0.0001, {2026, 5, 1, 9, 0, 59}},
        {{2026, 5, 1, 9, 0, 0}, 7, 0, 0, {2026, 5, 8, 9, 0, 0}},
        // 30 days and 7 h 12 min: lands on the second, not one short of it.
        {{2026, 3, 10, 10, 0, 0}, 30.3, 0, 0, {2026, 4, 9, 17, 12, 0}},
    };
    for (const auto& c : cases) {
        MobileNotification n;
        n.nowAddDays = c.days;
        n.nowAddHours = c.hours;
        n.nowAddMinutes = c.minutes;
        // Both sides are compared as formatted text, so a failure prints two readable dates.
        EXPECT_EQ(engine::text::FormatDate(n.CreateDateTimeForAutoInitialize(c.now)), engine::text::FormatDate(c.fires))
            << engine::text::FormatDate(c.now) << " + " << c.days << "d " << c.hours << "h " << c.minutes << "m";
    }
}

class NotificationsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Preferences are pointed into the scratch directory before the first write, so the keys a
        // test sets land there.
        PlayerPrefs::UseFile(dir / "prefs.json");
        PlayerPrefs::SetString("Language", "English");
        // A localizer whose table says "text ID" for a few ids.
        auto* locObj = engine::GameObject::Create(VRAX::VRAXLocalizator::kObjectName);
        // The object stays inactive while the table is filled and linked, so the localizer first
        // becomes active with complete data.
        locObj->SetActive(false);
        auto* table = locObj->AddComponent<VRAX::VRAXLocalizatorBD>();
        table->tableAsset.clear();
        // Id 0 is included on purpose: it must resolve as an ordinary row, while -1 stands for no
        // text.
        for (int id : {0, 3, 12}) {
            VRAX::VRAXLocalizatorBDitem item;
            item.id = id;
            item.engText = "text " + std::to_string(id);
            table->bd.push_back(item);
        }
        locObj->AddComponent<VRAX::VRAXLocalizator>()->bd = table;
        locObj->SetActive(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The path is dropped while dir still exists, because fixture members are destroyed after
        // TearDown. Later preference writes then no longer go to this test's file.
        PlayerPrefs::UseFile({});
    }
    // The table and the engine; the engine starts at the next frame.
    void Make(bool initializeOnStart) {
        auto* go = engine::GameObject::Create("Notifications");
        auto* table = go->AddComponent<MobileNotificationsBD>();
        table->channels = {{"Reminders"}};
        MobileNotification back;
        back.ident = "come_back";
        back.createAfterNotificationsEngineInitialized = true;
        back.channel = "Reminders";
        // A negative id selects the fallback, which for a title is the product name. Text id 12
        // exists in the table made by SetUp.
        back.localizTitle = -1;
        back.localizText = 12;
        back.nowAddDays = 1;
        back.nowAddHours = 2;
        // The copy differs in its ident and its start flag alone, so finding one scheduled entry
        // instead of two proves that the flag is what filters.
        MobileNotification manual = back;
        manual.ident = "manual";
        manual.createAfterNotificationsEngineInitialized = false;
        table->notifications = {back, manual};
        engine_ = go->AddComponent<NotificationsEngine>();
        // These settings must be in place before the next frame is stepped, because that is when
        // the engine starts and reads them.
        engine_->InitializeOnStart = initializeOnStart;
        engine_->bd = table;
        // A date far ahead of the real clock keeps the entry waiting in the scheduled list. With a
        // past date it would be delivered and leave that list.
        engine_->clock = [] { return DateTime{2099, 3, 10, 10, 0, 0}; };
        auto s = std::make_unique<engine::MemoryNotificationService>();
        // The raw pointer is taken before ownership moves to the engine. It is valid as long as
        // that engine keeps the service, so each Make replaces it.
        service = s.get();
        engine_->SetService(std::move(s));
    }
    testing_support::ScratchDir dir;
    NotificationsEngine* engine_ = nullptr;
    engine::MemoryNotificationService* service = nullptr;
};

TEST_F(NotificationsTest, AStartClearsThenSchedulesTheTableAndAsksOnce) {
    // A start without an explicit call needs both this consent value and InitializeOnStart; a
    // later test takes away one at a time.
    PlayerPrefs::SetInt("GDPR", 1);
    Make(true);
    Step(50);  // 1 s of game time is not over before the 51st frame
    EXPECT_EQ(service->cancelScheduledCalls, 0);
    Step(2);
    EXPECT_EQ(service->cancelScheduledCalls, 1);
    EXPECT_EQ(service->cancelShownCalls, 1);

    ASSERT_EQ(service->channels.size(), 1u);
    // The channel id is the table's channel name in lower case, and notifications refer to the
    // channel by that id.
    EXPECT_EQ(service->channels[0].id, "reminders");
    EXPECT_EQ(service->channels[0].name, "Reminders");
    EXPECT_EQ(service->channels[0].description, "Remember notifications");
    EXPECT_EQ(service->channels[0].importance, engine::NotificationImportance::High);

    ASSERT_EQ(service->scheduled.size(), 1u);  // only the one flagged for the start
    const engine::Notification& n = service->scheduled[0].notification;
    EXPECT_EQ(n.channelId, "reminders");
    EXPECT_EQ(n.title, engine::SystemInfo::ProductName());
    EXPECT_EQ(n.text, "text 12");
    // The clock says 10 March 10:00; one day and two hours later is 11 March 12:00.
    EXPECT_EQ(n.fireTime, LocalToTimePoint({2099, 3, 11, 12, 0, 0}));
    EXPECT_EQ(n.smallIcon, "main_large");
    EXPECT_EQ(n.largeIcon, "main_large");
    EXPECT_EQ(n.badge, 100);
    EXPECT_TRUE(n.autoCancel);

    // Never asked: the service is readied and the player is asked.
    EXPECT_EQ(service->initializeCalls, 1);
    EXPECT_EQ(service->permissionRequests, 1);
    // While the request is unanswered the key must stay absent, so that a pending question is not
    // stored as a refusal.
    Step(10);
    EXPECT_FALSE(PlayerPrefs::HasKey("mobile_system_notifications"));
    service->ResolvePermission(NotificationPermission::Allowed);
    Step(2);
    EXPECT_EQ(PlayerPrefs::GetInt("mobile_system_notifications", -1), 1);
    // The yes readies the service a second time, after the first time that came with asking.
    EXPECT_EQ(service->initializeCalls, 2);

    // Again in the same run: the same notifications replace the old ones.
    engine_->InitializeMobileNotifications();
    Step(52);
    EXPECT_EQ(service->cancelScheduledCalls, 2);
    // The earlier entry is cancelled before the table is scheduled again, so the count stays at
    // one instead of growing to two.
    EXPECT_EQ(service->scheduled.size(), 1u);
    EXPECT_EQ(service->permissionRequests, 1);
    // The stored yes skips the question but still readies the service once more, hence 2 + 1 = 3.
    EXPECT_EQ(service->initializeCalls, 3);
}

TEST_F(NotificationsTest, TheStoredAnswerDecidesWhetherToAskOrReady) {
    // An absent key leads to a question, and both kinds of denial are stored as 0. A stored 0
    // neither asks nor readies, even though the service would answer Allowed; a stored 1 readies
    // once without asking.
    struct Case {
        int stored;  // -1: absent
        NotificationPermission answer;
        int initializeCalls;
        int requests;
        int storedAfter;
    } cases[] = {{-1, NotificationPermission::Denied, 1, 1, 0},
                 {-1, NotificationPermission::DeniedDontAskAgain, 1, 1, 0},
                 {-1, NotificationPermission::Allowed, 2, 1, 1},
                 {0, NotificationPermission::Allowed, 0, 0, 0},
                 {1, NotificationPermission::Allowed, 1, 0, 1}};
    for (const auto& c : cases) {
        if (c.stored < 0)
            PlayerPrefs::DeleteKey("mobile_system_notifications");
        else
            PlayerPrefs::SetInt("mobile_system_notifications", c.stored);
        // The automatic start is off, so the single run counted below comes from the explicit
        // call.
        Make(false);
        service->SetPermissionAnswer(c.answer);
        engine_->InitializeMobileNotifications();
        Step(55);
        EXPECT_EQ(service->cancelScheduledCalls, 1) << c.stored;  // always cleared and scheduled
        EXPECT_EQ(service->scheduled.size(), 1u) << c.stored;
        EXPECT_EQ(service->initializeCalls, c.initializeCalls) << c.stored;
        EXPECT_EQ(service->permissionRequests, c.requests) << c.stored;
        EXPECT_EQ(PlayerPrefs::GetInt("mobile_system_notifications", -1), c.storedAfter) << c.stored;
        // The engine has to go before the next case builds its own, otherwise two would be
        // running. The service pointer must not be used again until Make sets it.
        engine::DestroyImmediate(engine_->gameObject());
    }
}

TEST_F(NotificationsTest, WithoutConsentOrWhenSwitchedOffNothingStartsByItself) {
    struct Case {
        int gdpr;
        bool initializeOnStart;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        PlayerPrefs::SetInt("GDPR", c.gdpr);
        Make(c.initializeOnStart);
        // About twice the start delay, so a start that was merely late would still be caught.
        Step(100);
        EXPECT_EQ(service->cancelScheduledCalls, 0);
        EXPECT_TRUE(service->scheduled.empty());
        engine::DestroyImmediate(engine_->gameObject());
    }
}

TEST_F(NotificationsTest, TitlesAndTextsComeFromTheLocalizerOrTheirFallbacks) {
    struct Case {
        int title, text;
        std::string shownTitle, shownText;
    } cases[] = {{-1, 12, engine::SystemInfo::ProductName(), "text 12"},
                 {3, -1, "text 3", "- NEED SET LOCALIZ TEXT ID -"},
                 {0, 0, "text 0", "text 0"}};
    // The entries are used without an engine: GetTitle and GetText reach the localizer that SetUp
    // created.
    for (const auto& c : cases) {
        MobileNotification n;
        n.localizTitle = c.title;
        n.localizText = c.text;
        EXPECT_EQ(n.GetTitle(), c.shownTitle);
        EXPECT_EQ(n.GetText(), c.shownText);
    }
}

}  // namespace

namespace {

TEST_F(NotificationsTest, DueNotificationsAreDeliveredOnTheNextFrame) {
    PlayerPrefs::SetInt("mobile_system_notifications", 1);
    Make(false);
    // One day and two hours after this is 2 January 2001 12:00, already past on the real clock
    // that delivery goes by.
    engine_->clock = [] { return DateTime{2001, 1, 1, 10, 0, 0}; };  // fires long ago
    engine_->InitializeMobileNotifications();
    Step(51);
    // The frames before this one schedule the entry; this extra frame gives the service its chance
    // to deliver it.
    Step();
    ASSERT_EQ(service->shown.size(), 1u);
    EXPECT_EQ(service->shown[0].notification.text, "text 12");
    EXPECT_TRUE(service->scheduled.empty());
}

}  // namespace

namespace {

class StartupNotificationsTest : public testsupport::FirstStartTestBase {};

TEST_F(StartupNotificationsTest, TheStartupSceneSchedulesItsRemindersAndNobodySaysYesForThePlayer) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Initialize"));
    // One frame lets the scene's engine come up. The clock is then replaced before the start delay
    // ends, so the fire times are computed from the fixed date.
    Step(1);
    NotificationsEngine* ne = NotificationsEngine::Instance();
    ASSERT_TRUE(ne);
    ne->clock = [] { return DateTime{2099, 3, 10, 10, 0, 0}; };
    Step(60);  // past the start's 1 s wait; the desktop back end is the default one
    // The cast yields null for another kind of service, so the assertion after it also checks
    // which back end is the default.
    auto* desktop = dynamic_cast<engine::FileNotificationService*>(&ne->Service());
    ASSERT_TRUE(desktop);
    ASSERT_EQ(desktop->channels().size(), 1u);
    EXPECT_EQ(desktop->channels()[0].id, "reminders");
    std::vector<std::chrono::system_clock::time_point> fires;
    for (const auto& s : desktop->scheduled()) {
        EXPECT_EQ(s.notification.channelId, "reminders");
        EXPECT_EQ(s.notification.title, engine::SystemInfo::ProductName());
        EXPECT_NE(s.notification.text, MobileNotification::kMissingText);
        fires.push_back(s.notification.fireTime);
    }
    // The gaps from 10 March 10:00 are 1, 3, 7 and 30.3 days, the last being 30 days, 7 hours and
    // 12 minutes. The vector comparison also fixes their order.
    EXPECT_EQ(fires, (std::vector<std::chrono::system_clock::time_point>{
                         LocalToTimePoint({2099, 3, 11, 10, 0, 0}), LocalToTimePoint({2099, 3, 13, 10, 0, 0}),
                         LocalToTimePoint({2099, 3, 17, 10, 0, 0}), LocalToTimePoint({2099, 4, 9, 17, 12, 0})}));
    // The desktop shows no permission prompt, so the stored answer is not a yes.
    EXPECT_EQ(PlayerPrefs::GetInt("mobile_system_notifications", -1), 0);
    EXPECT_FALSE(log.ContainsPart("no notifications table"));

    // The table went along with the engine into the next scene.
    for (int i = 0; i < 400 && engine::SceneManager::GetSceneByName("Initialize"); ++i) Step(1, 1.0f / 30);
    // The loop gives up after 400 frames of 1/30 s, a little over 13 s, so this check tells a
    // finished scene change from a timeout.
    ASSERT_FALSE(engine::SceneManager::GetSceneByName("Initialize"));
    ASSERT_TRUE(ne->bd.get());
    EXPECT_EQ(ne->bd->notifications.size(), 4u);
}

}  // namespace
