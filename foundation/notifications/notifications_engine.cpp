/*
 * Schedules reminder notifications from a scene table and does the calendar arithmetic for their
 * times. Start checks the stored consent and launches StartRoutine, which clears old
 * notifications, registers channels, schedules the marked records and then deals with permission,
 * in a second coroutine if the player has not answered yet. All of this goes through one service
 * object, created on first use or supplied through SetService, which Update drives each frame. The
 * general create and clear methods forward to their Android counterparts.
 */
#include "foundation/notifications/notifications_engine.h"

#include <cmath>
#include <ctime>

#include "engine/core/field_traits.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/platform/device.h"
#include "foundation/localization/vrax_localizator.h"

namespace VRAX::MobileNotifications {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // keeps it out of the month arithmetic.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within a year that starts on 1 March, from 0: 1 March gives 0, 1 April 31 and 1 May 61.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 from 1 March of year 0 to
    // 1970-01-01. That date gives era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, using the same eras and March-based years. Day 0 becomes era 4, doe
// 135080, yoe 369, doy 306 and mp 10, which is 1 January 1970. A change to the constants or the
// year start in one function must be matched in the other.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far before dividing by 365; otherwise the last days of a
    // long era would run into a later year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Gives January and February back the year that the March-based count took from them.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Milliseconds of `value` units, rounded half away from zero.
std::int64_t Millis(double value, double unitMs) {
    double v = value * unitMs;
    // The cast cuts toward zero, so the half takes the sign of v: -1.5 becomes -2.0 and then -2.
    return static_cast<std::int64_t>(v + (v >= 0 ? 0.5 : -0.5));
}

// Division rounding down, where the built-in one rounds toward zero: -1 over 86400 gives -1 here,
// not 0. Times before 1970 depend on this.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

engine::DateTime AddToLocalTime(const engine::DateTime& t, double days, double hours, double minutes) {
    const std::int64_t base =
        (DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
         t.hour * 3600 + t.minute * 60 + t.second);
    // Each offset is rounded to milliseconds on its own and then summed. From 2024-02-28 23:30,
    // one day and 45 minutes lead to 2024-03-01 00:15, across the leap day.
    const std::int64_t addMs = Millis(days, 86400000.0) + Millis(hours, 3600000.0) + Millis(minutes, 60000.0);
    // Rounding down means that an offset of -1 ms already moves the result back one whole second.
    const std::int64_t secs = FloorDiv(base * 1000 + addMs, 1000);
    engine::DateTime out;
    const std::int64_t dayCount = FloorDiv(secs, 86400);
    // Because dayCount is rounded down, rest lies between 0 and 86399 even for negative secs, so
    // hour, minute and second never come out negative.
    std::int64_t rest = secs - dayCount * 86400;
    CivilFromDays(dayCount, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3600);
    rest %= 3600;
    out.minute = static_cast<int>(rest / 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

std::chrono::system_clock::time_point LocalToTimePoint(const engine::DateTime& t) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;  // the zone's rule for that date decides
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// ---- records

std::string MobileNotification::GetTitle() const {
    return localizTitle == -1 ? engine::SystemInfo::ProductName() : VRAXLocalizator::GetText(localizTitle);
}

std::string MobileNotification::GetText() const {
    return localizText == -1 ? std::string(kMissingText) : VRAXLocalizator::GetText(localizText);
}

engine::DateTime MobileNotification::CreateDateTimeForAutoInitialize() const {
    return CreateDateTimeForAutoInitialize(engine::DateTime::Now());
}

engine::DateTime MobileNotification::CreateDateTimeForAutoInitialize(const engine::DateTime& now) const {
    return AddToLocalTime(now, nowAddDays, nowAddHours, nowAddMinutes);
}

// ---- engine

engine::NotificationService& NotificationsEngine::Service() {
    // Created only when first needed, so a service set beforehand keeps the file back end from
    // being made at all.
    if (!service_)
        service_ = std::make_unique<engine::FileNotificationService>(
            (engine::Paths::DataHome() / "yuvo" / "notifications.json").string());
    return *service_;
}

void NotificationsEngine::SetService(std::unique_ptr<engine::NotificationService> service) {
    // The previous service is destroyed, and nothing registered or scheduled with it is carried
    // over here. After a null argument, the next Service() call creates the file back end.
    service_ = std::move(service);
}

void NotificationsEngine::Awake() {
    // A later start in another scene still finds the table.
    if (MobileNotificationsBD* table = bd.get()) engine::DontDestroyOnLoad(table->gameObject());
}

void NotificationsEngine::Start() {
    // A missing consent value reads as 0, so nothing starts until 1 has been stored.
    if (InitializeOnStart && engine::PlayerPrefs::GetInt(kConsentKey, 0) == 1) InitializeMobileNotifications();
}

void NotificationsEngine::Update() {
    // Tests the pointer instead of calling Service(), which would create the back end on the first
    // frame even without consent.
    if (service_) service_->Update(std::chrono::system_clock::now());
}

void NotificationsEngine::InitializeMobileNotifications() { StartCoroutine(StartRoutine()); }

engine::Routine NotificationsEngine::StartRoutine() {
    co_await engine::WaitForSeconds(1.0f);
    // Comes before the scheduling, or every start would add the table's notifications to those
    // left from the last one.
    ClearAllNotifications();
    if (MobileNotificationsBD* table = bd.get()) {
        // Channels go first because scheduling with an unregistered channel is reported as a
        // failure.
        for (const auto& c : table->channels) CreateNotificationChannel(c.channelName);
        // Read once, so all the offsets of the table count from the same moment.
        const engine::DateTime now = clock();
        for (const auto& n : table->notifications) {
            if (!n.createAfterNotificationsEngineInitialized) continue;
            CreateNotification(n.channel, n.GetTitle(), n.GetText(), n.CreateDateTimeForAutoInitialize(now));
        }
    } else {
        engine::Log::Warning("[NotificationsEngine] no notifications table is set");
    }
    // The answer only decides on Initialize and the question; the scheduling above has already
    // run. A stored 0 does neither.
    const int answer = engine::PlayerPrefs::GetInt(kPermissionKey, -1);
    if (answer == -1) {
        Service().Initialize();
        StartCoroutine(PermissionRoutine());
    } else if (answer == 1) {
        Service().Initialize();
    }
}

engine::Routine NotificationsEngine::PermissionRoutine() {
    // The shared pointer is held in the coroutine, which keeps the request alive while it waits
    // from frame to frame.
    std::shared_ptr<engine::NotificationPermissionRequest> request = Service().RequestPermission();
    while (request->status() == engine::NotificationPermission::Pending) co_await engine::NextFrame();
    if (request->status() == engine::NotificationPermission::Allowed) {
        Service().Initialize();
        engine::PlayerPrefs::SetInt(kPermissionKey, 1);
    } else {
        // Any final status other than Allowed is stored as a refusal, so later starts do not ask
        // again.
        engine::PlayerPrefs::SetInt(kPermissionKey, 0);
    }
    engine::PlayerPrefs::Save();
}

void NotificationsEngine::CreateNotificationChannel(const std::string& channelName) { CreateAndroidChannel(channelName); }

void NotificationsEngine::CreateAndroidChannel(const std::string& channelName) {
    engine::NotificationChannel c;
    // Lower-cased here and in CreateAndroidNotification alike, so a table entry "Reminders" finds
    // the channel "reminders". Changing only one side would break the match.
    c.id = engine::text::ToLowerInvariant(channelName);
    c.name = channelName;
    c.description = "Remember notifications";
    c.importance = engine::NotificationImportance::High;
    Service().RegisterChannel(c);
}

int NotificationsEngine::CreateNotification(const std::string& channel, const std::string& title,
                                            const std::string& text, const engine::DateTime& showDateTime) {
    return CreateAndroidNotification(channel, title, text, showDateTime);
}

int NotificationsEngine::CreateAndroidNotification(const std::string& channel, const std::string& title,
                                                   const std::string& text, const engine::DateTime& showDateTime) {
    engine::Notification n;
    n.channelId = engine::text::ToLowerInvariant(channel);
    n.title = title;
    n.text = text;
    n.smallIcon = "main_large";
    n.largeIcon = "main_large";
    n.fireTime = LocalToTimePoint(showDateTime);
    n.badge = 100;
    n.autoCancel = true;
    // A negative id means that nothing was scheduled; it is logged and still returned to the
    // caller.
    int id = Service().Schedule(n);
    if (id < 0) engine::Log::Warning("[NotificationsEngine] unknown channel '" + channel + "' for: " + title);
    return id;
}

void NotificationsEngine::ClearAllNotifications() { ClearAndroidNotifications(); }

void NotificationsEngine::ClearAndroidNotifications() {
    Service().CancelAllScheduled();
    Service().CancelAllShown();
}

}  // namespace VRAX::MobileNotifications

YUVO_REGISTER_RECORD(VRAX::MobileNotifications::MobileNotificationChannel) {
    type.Field("channelName", &VRAX::MobileNotifications::MobileNotificationChannel::channelName);
}

YUVO_REGISTER_RECORD(VRAX::MobileNotifications::MobileNotification) {
    using VRAX::MobileNotifications::MobileNotification;
    type.Field("ident", &MobileNotification::ident)
        .Field("createAfterNotificationsEngineInitialized", &MobileNotification::createAfterNotificationsEngineInitialized)
        .Field("channel", &MobileNotification::channel)
        .Field("localizTitle", &MobileNotification::localizTitle)
        .Field("localizText", &MobileNotification::localizText)
        .Field("nowAddDays", &MobileNotification::nowAddDays)
        .Field("nowAddHours", &MobileNotification::nowAddHours)
        .Field("nowAddMinutes", &MobileNotification::nowAddMinutes);
}

YUVO_REGISTER(VRAX::MobileNotifications::MobileNotificationsBD) {
    using VRAX::MobileNotifications::MobileNotificationsBD;
    type.Field("channels", &MobileNotificationsBD::channels).Field("notifications", &MobileNotificationsBD::notifications);
}

YUVO_REGISTER(VRAX::MobileNotifications::NotificationsEngine) {
    using VRAX::MobileNotifications::NotificationsEngine;
    // The clock and the service are not registered as fields; they are set from code, through the
    // clock member and SetService.
    type.Field("InitializeOnStart", &NotificationsEngine::InitializeOnStart)
        .Field("bd", &NotificationsEngine::bd)
        .Method("InitializeMobileNotifications", &NotificationsEngine::InitializeMobileNotifications);
}
