#pragma once
// Reminder notifications: a table of channels and notifications set up in the
// scene, and the engine that, once per app start, clears what was scheduled
// before, registers the channels, schedules the table's notifications at
// their offsets from now and asks the player once for permission
// ("mobile_system_notifications": absent never asked, 1 allowed, 0 refused).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/single_instance.h"
#include "engine/io/text_forms.h"
#include "engine/platform/notifications.h"

namespace VRAX::MobileNotifications {

// Wall-clock arithmetic on a local date and time (fractions of a day, an hour
// or a minute count to the millisecond, then the seconds are kept).
engine::DateTime AddToLocalTime(const engine::DateTime& t, double days, double hours, double minutes);
// The instant of a local date and time.
std::chrono::system_clock::time_point LocalToTimePoint(const engine::DateTime& t);

struct MobileNotificationChannel {
    YUVO_RECORD(MobileNotificationChannel)
    std::string channelName;
};

struct MobileNotification {
    YUVO_RECORD(MobileNotification)
    static constexpr const char* kMissingText = "- NEED SET LOCALIZ TEXT ID -";

    std::string ident;
    bool createAfterNotificationsEngineInitialized = false;
    std::string channel;
    int localizTitle = -1;  // -1: the app's product name
    int localizText = -1;   // -1: kMissingText
    double nowAddDays = 0;
    double nowAddHours = 0;
    double nowAddMinutes = 0;

    std::string GetTitle() const;
    std::string GetText() const;
    // Local now plus the offsets.
    engine::DateTime CreateDateTimeForAutoInitialize() const;
    engine::DateTime CreateDateTimeForAutoInitialize(const engine::DateTime& now) const;
};

class MobileNotificationsBD : public engine::Behaviour {
    YUVO_COMPONENT(MobileNotificationsBD, engine::Behaviour)
public:
    std::vector<MobileNotificationChannel> channels;
    std::vector<MobileNotification> notifications;
};

class NotificationsEngine : public engine::Behaviour, public engine::SingleInstance<NotificationsEngine> {
    YUVO_COMPONENT(NotificationsEngine, engine::Behaviour)
public:
    static constexpr const char* kPermissionKey = "mobile_system_notifications";
    static constexpr const char* kConsentKey = "GDPR";

    bool InitializeOnStart = true;
    // The table; its object is kept across scene loads with the engine.
    engine::Ref<MobileNotificationsBD> bd;

    void InitializeMobileNotifications();
    void CreateNotificationChannel(const std::string& channelName);
    void CreateAndroidChannel(const std::string& channelName);
    int CreateNotification(const std::string& channel, const std::string& title, const std::string& text,
                           const engine::DateTime& showDateTime);
    int CreateAndroidNotification(const std::string& channel, const std::string& title, const std::string& text,
                                  const engine::DateTime& showDateTime);
    void ClearAllNotifications();
    void ClearAndroidNotifications();

    // The notifications service; the desktop file back end unless one was set.
    engine::NotificationService& Service();
    void SetService(std::unique_ptr<engine::NotificationService> service);
    // The local clock the offsets count from (tests fix it).
    std::function<engine::DateTime()> clock = [] { return engine::DateTime::Now(); };

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine StartRoutine();
    engine::Routine PermissionRoutine();

    std::unique_ptr<engine::NotificationService> service_;
};

}  // namespace VRAX::MobileNotifications
