/*
 * Keeps notification channels, scheduled notifications and shown ones, and moves a notification
 * from scheduled to shown when its time has come. The file service loads its lists from JSON in
 * the constructor and rewrites the whole file after each change, so schedules survive a restart.
 * The memory service does the same with plain lists and counts some of the calls made to it. In
 * both, a channel must be registered before Schedule accepts a notification for it, and delivery
 * happens inside Update.
 */
#include "engine/platform/notifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The position equals the numeric value of NotificationImportance; Save indexes with it and
// ImportanceFrom casts it back.
const char* kImportance[] = {"None", "Min", "Low", "Default", "High"};

NotificationImportance ImportanceFrom(const std::string& s) {
    for (int i = 0; i < 5; ++i)
        if (s == kImportance[i]) return static_cast<NotificationImportance>(i);
    // Thrown into Load's handler, so one unknown word makes the whole file count as damaged.
    throw std::runtime_error("unknown importance \"" + s + "\"");
}

long long UnixMs(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// The time is written twice: as UTC text for people and as milliseconds, which is the one FromJson
// reads. Editing the text alone therefore changes nothing.
json ToJson(const ScheduledNotification& s) {
    const Notification& n = s.notification;
    return json{{"id", s.id},
                {"channel", n.channelId},
                {"title", n.title},
                {"text", n.text},
                {"smallIcon", n.smallIcon},
                {"largeIcon", n.largeIcon},
                {"fireTime", UtcTimeText(n.fireTime)},
                {"fireTimeUnixMs", UnixMs(n.fireTime)},
                {"badge", n.badge},
                {"autoCancel", n.autoCancel}};
}

// Every key is required: at() throws when one is missing and get() when its type is wrong, and
// Load catches both. A field added here as required would make older files count as damaged.
ScheduledNotification FromJson(const json& j) {
    ScheduledNotification s;
    s.id = j.at("id").get<int>();
    Notification& n = s.notification;
    n.channelId = j.at("channel").get<std::string>();
    n.title = j.at("title").get<std::string>();
    n.text = j.at("text").get<std::string>();
    n.smallIcon = j.at("smallIcon").get<std::string>();
    n.largeIcon = j.at("largeIcon").get<std::string>();
    n.fireTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(j.at("fireTimeUnixMs").get<long long>()));
    n.badge = j.at("badge").get<int>();
    n.autoCancel = j.at("autoCancel").get<bool>();
    return s;
}

// Temporary file in the same folder, flushed, renamed over the old one, folder flushed.
bool WriteAtomically(const std::string& path, const std::string& data, std::string& error) {
    fs::path target(path);
    // The temporary file must be in the target's own folder, because rename cannot cross file
    // systems. A bare file name has no parent path and means the current folder.
    fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // For "data/n.json" this is "data/.n.json.XXXXXX"; mkostemp replaces the six X with a unique
    // ending.
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp writes the final name into its argument, so it needs a writable, zero-terminated
    // buffer. The rename and unlink below use that same buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = ::mkostemp(buf.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
        // write may take fewer bytes than offered, so the loop goes on from what was accepted; a
        // call interrupted by a signal is repeated.
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // Read before close, which may overwrite errno.
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    if (ok && ::rename(buf.data(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(buf.data());
        return false;
    }
    // Flushing the folder makes the rename itself durable. By now the new file is in place, so a
    // failure here is not reported as one.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace

// Whole seconds in UTC: the epoch gives "1970-01-01T00:00:00Z". That is 20 characters, well within
// the buffer. gmtime_r fills the caller's struct, where gmtime would use shared storage.
std::string UtcTimeText(std::chrono::system_clock::time_point t) {
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

const char* NotificationPermissionName(NotificationPermission p) {
    switch (p) {
        case NotificationPermission::NotRequested: return "NotRequested";
        case NotificationPermission::Pending: return "Pending";
        case NotificationPermission::Allowed: return "Allowed";
        case NotificationPermission::Denied: return "Denied";
        case NotificationPermission::DeniedDontAskAgain: return "DeniedDontAskAgain";
        case NotificationPermission::Blocked: return "Blocked";
    }
    // Reached for a value outside the enum.
    return "NotRequested";
}

FileNotificationService::FileNotificationService(std::string filePath, NotificationPermission answer)
    : path_(std::move(filePath)), answer_(answer) {
    // Notifications stored by an earlier run are in place as soon as the object exists, though
    // Update delivers none until Initialize is called.
    Load();
}

void FileNotificationService::Load() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // nothing stored yet
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        json j = json::parse(ss.str());
        // Everything is read into locals and moved to the members once the whole file has proved
        // readable, so an exception halfway leaves the service as it was, not half filled.
        std::vector<NotificationChannel> channels;
        for (const auto& c : j.at("channels"))
            channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                c.at("description").get<std::string>(),
                                ImportanceFrom(c.at("importance").get<std::string>())});
        std::vector<ScheduledNotification> scheduled, shown;
        for (const auto& n : j.at("scheduled")) scheduled.push_back(FromJson(n));
        for (const auto& n : j.at("shown")) shown.push_back(FromJson(n));
        int nextId = j.at("nextId").get<int>();
        channels_ = std::move(channels);
        scheduled_ = std::move(scheduled);
        shown_ = std::move(shown);
        // Ids start at 1 at the lowest, which keeps them apart from the -1 that Schedule returns
        // on refusal.
        nextId_ = std::max(nextId, 1);
    } catch (const std::exception& e) {
        Log::Error("[Notifications] Damaged file " + path_ + ": " + e.what());
        std::error_code ec;
        // Moved aside so that the next Save does not overwrite the damaged content. The error_code
        // form keeps a failed rename from throwing out of the constructor.
        fs::rename(path_, path_ + ".damaged", ec);
    }
}

// Writes the complete state each time. A failed write is logged and the lists in memory stay as
// they are, so the next change tries again with everything.
void FileNotificationService::Save() {
    json channels = json::array();
    for (const auto& c : channels_)
        channels.push_back({{"id", c.id},
                            {"name", c.name},
                            {"description", c.description},
                            {"importance", kImportance[static_cast<int>(c.importance)]}});
    json scheduled = json::array(), shown = json::array();
    for (const auto& s : scheduled_) scheduled.push_back(ToJson(s));
    for (const auto& s : shown_) shown.push_back(ToJson(s));
    json j{{"channels", channels}, {"scheduled", scheduled}, {"shown", shown}, {"nextId", nextId_}};
    std::string error;
    if (!WriteAtomically(path_, j.dump(2) + "\n", error))
        Log::Error("[Notifications] Cannot write " + path_ + ": " + error);
}

void FileNotificationService::Initialize() { initialized_ = true; }

void FileNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces its channel in place, so ids stay unique and name or
    // importance can be updated.
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    Save();
}

int FileNotificationService::Schedule(const Notification& n) {
    bool known = std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == n.channelId; });
    if (!known) {
        Log::Warning("[Notifications] Unknown channel \"" + n.channelId + "\"");
        return -1;
    }
    // The counter is saved along with the entry, so ids go on after a restart: with nextId 7 this
    // returns 7 and the file holds 8. Cancelling does not set it back.
    int id = nextId_++;
    scheduled_.push_back({id, n});
    Save();
    return id;
}

void FileNotificationService::CancelAllScheduled() {
    scheduled_.clear();
    Save();
}

void FileNotificationService::CancelAllShown() {
    shown_.clear();
    Save();
}

std::shared_ptr<NotificationPermissionRequest> FileNotificationService::RequestPermission() {
    auto r = std::make_shared<NotificationPermissionRequest>();
    // Nobody is asked: the caller gets a request that already carries the answer given to the
    // constructor.
    r->Resolve(answer_);
    return r;
}

void FileNotificationService::Update(std::chrono::system_clock::time_point now) {
    if (!initialized_) return;
    bool changed = false;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        // A time equal to now is due, and so is one that passed while the program was not running;
        // such entries are delivered on the first Update after Initialize.
        if (it->notification.fireTime <= now) {
            Log::Info("[Notifications] " + it->notification.title + ": " + it->notification.text);
            shown_.push_back(std::move(*it));
            // erase returns the entry after the removed one, so the iterator advances only in the
            // other branch.
            it = scheduled_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // One write for all deliveries of this call, and none on the frames where nothing was due.
    if (changed) Save();
}

void MemoryNotificationService::RegisterChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels.begin(), channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels.end())
        *it = channel;
    else
        channels.push_back(channel);
}

// Same rule as the file service: an unknown channel gives -1 and uses up no id.
int MemoryNotificationService::Schedule(const Notification& n) {
    bool known = std::any_of(channels.begin(), channels.end(), [&](const auto& c) { return c.id == n.channelId; });
    if (!known) return -1;
    int id = nextId_++;
    scheduled.push_back({id, n});
    return id;
}

void MemoryNotificationService::CancelAllScheduled() {
    // Counted even when the list is already empty, so a caller can tell that the call was made.
    ++cancelScheduledCalls;
    scheduled.clear();
}

void MemoryNotificationService::CancelAllShown() {
    ++cancelShownCalls;
    shown.clear();
}

std::shared_ptr<NotificationPermissionRequest> MemoryNotificationService::RequestPermission() {
    ++permissionRequests;
    auto r = std::make_shared<NotificationPermissionRequest>();
    // With Pending as the configured answer the request stays open and is shared with the caller
    // until ResolvePermission settles it; other answers resolve it at once.
    if (answer_ != NotificationPermission::Pending)
        r->Resolve(answer_);
    else
        pending_ = r;
    return r;
}

void MemoryNotificationService::ResolvePermission(NotificationPermission p) {
    // Without an open request this does nothing. The reference is dropped afterwards, so a second
    // call cannot resolve the same request again.
    if (pending_) pending_->Resolve(p);
    pending_.reset();
}

// Unlike the file service, this delivers without a prior Initialize and writes no log line.
void MemoryNotificationService::Update(std::chrono::system_clock::time_point now) {
    for (auto it = scheduled.begin(); it != scheduled.end();) {
        if (it->notification.fireTime <= now) {
            shown.push_back(std::move(*it));
            it = scheduled.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
