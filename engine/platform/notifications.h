#pragma once
// Local notifications: channels, notifications scheduled for a time, cancel
// of everything scheduled or shown, and the permission request.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class NotificationImportance { None, Min, Low, Default, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct Notification {
    std::string channelId;
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    std::chrono::system_clock::time_point fireTime;
    int badge = 0;
    bool autoCancel = true;  // removed from the shade when tapped
};

struct ScheduledNotification {
    int id = 0;
    Notification notification;
};

enum class NotificationPermission { NotRequested, Pending, Allowed, Denied, DeniedDontAskAgain, Blocked };

const char* NotificationPermissionName(NotificationPermission p);

// Answered once; callers poll status() across frames while it is Pending.
class NotificationPermissionRequest {
public:
    NotificationPermission status() const { return status_; }
    bool isDone() const { return status_ != NotificationPermission::Pending; }
    void Resolve(NotificationPermission p) {
        if (status_ == NotificationPermission::Pending) status_ = p;
    }

private:
    NotificationPermission status_ = NotificationPermission::Pending;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    // Makes the service ready to deliver (after permission was granted).
    virtual void Initialize() = 0;
    virtual bool isInitialized() const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;  // same id: replaced
    // The id of the scheduled notification; -1 when its channel is unknown.
    virtual int Schedule(const Notification& n) = 0;
    virtual void CancelAllScheduled() = 0;
    virtual void CancelAllShown() = 0;
    virtual std::shared_ptr<NotificationPermissionRequest> RequestPermission() = 0;
    // Shows what is due at `now` (back ends that deliver themselves).
    virtual void Update(std::chrono::system_clock::time_point now) { (void)now; }
};

// Desktop back end: channels and notifications are kept in a JSON file that
// is rewritten atomically on every change and read back at start, so what
// was scheduled survives a restart. Notifications that fall due are moved to
// the shown list and logged as "[Notifications] title: text". A damaged file
// is reported, kept beside as FILE.damaged and replaced by an empty state.
class FileNotificationService : public NotificationService {
public:
    // The desktop has no permission prompt: unless told otherwise a request
    // is answered NotRequested, never "allowed" on the user's behalf.
    explicit FileNotificationService(std::string filePath,
                                     NotificationPermission answer = NotificationPermission::NotRequested);
    void Initialize() override;
    bool isInitialized() const override { return initialized_; }
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n) override;
    void CancelAllScheduled() override;
    void CancelAllShown() override;
    std::shared_ptr<NotificationPermissionRequest> RequestPermission() override;
    void Update(std::chrono::system_clock::time_point now) override;

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
    const std::vector<ScheduledNotification>& shown() const { return shown_; }
    const std::string& filePath() const { return path_; }

private:
    void Load();
    void Save();
    std::string path_;
    NotificationPermission answer_;
    bool initialized_ = false;
    int nextId_ = 1;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<ScheduledNotification> shown_;
};

// Test double: keeps everything in memory; the permission request stays
// pending until ResolvePermission unless an answer was set.
class MemoryNotificationService : public NotificationService {
public:
    void Initialize() override { ++initializeCalls; }
    bool isInitialized() const override { return initializeCalls > 0; }
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const Notification& n) override;
    void CancelAllScheduled() override;
    void CancelAllShown() override;
    std::shared_ptr<NotificationPermissionRequest> RequestPermission() override;
    void Update(std::chrono::system_clock::time_point now) override;

    void SetPermissionAnswer(NotificationPermission p) { answer_ = p; }
    void ResolvePermission(NotificationPermission p);

    int initializeCalls = 0;
    int cancelScheduledCalls = 0;
    int cancelShownCalls = 0;
    int permissionRequests = 0;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    std::vector<ScheduledNotification> shown;

private:
    NotificationPermission answer_ = NotificationPermission::Pending;
    std::shared_ptr<NotificationPermissionRequest> pending_;
    int nextId_ = 1;
};

// "2026-12-27T12:00:00Z"
std::string UtcTimeText(std::chrono::system_clock::time_point t);

}  // namespace engine
