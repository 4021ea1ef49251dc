#pragma once
// Analytics: named events with parameters, ad revenue records and user
// profile updates go to a sink. Back ends: JSON lines appended to a file
// under the data folder, an HTTP endpoint when one is configured (batched
// POSTs through engine/net), both at once (fan-out), and an in-memory double.
// The application key is a setting: it is sent in a request header, never
// written to a file, a log line or an address.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/net/web_request.h"

namespace engine {

using AnalyticsValue = std::variant<std::string, long long, double, bool>;

struct AnalyticsParam {
    std::string name;
    AnalyticsValue value;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParam> params;  // in the caller's order
};

// {"name":"value","count":12}: compact, in order, strings escaped, numbers
// and booleans as JSON numbers and booleans; "" for no parameters.
std::string ParamsJson(const AnalyticsEvent& e);

struct AdRevenueRecord {
    std::string network;  // "Morvex_..."
    double amount = 0;
    std::string currency;  // "USD"
    std::string adId;
    std::string adType;  // "interstitial", "rewarded"
};

enum class ProfileAttributeKind { Bool, Number, String, CounterInt, CounterFloat };

struct ProfileUpdate {
    std::string attribute;
    ProfileAttributeKind kind = ProfileAttributeKind::String;
    AnalyticsValue value;
};

struct AnalyticsSettings {
    std::string appKey;
    int sessionTimeoutSeconds = 300;
    bool crashReporting = true;
    bool dataSending = true;  // off: records are dropped
    bool locationTracking = false;
    bool sdkLogging = false;
    bool firstActivationAsUpdate = false;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Activate(const AnalyticsSettings& settings) = 0;
    virtual void SendEvent(const AnalyticsEvent& e) = 0;
    virtual void SendAdRevenue(const AdRevenueRecord& r) = 0;
    virtual void SendProfile(const ProfileUpdate& p) = 0;
    // Sends what is buffered now.
    virtual void Flush() = 0;
    // Once per frame, real seconds: buffered sends and retries.
    virtual void Update(float unscaledDt) { (void)unscaledDt; }
};

// Test double: keeps every record.
class MemoryAnalyticsSink : public AnalyticsSink {
public:
    void Activate(const AnalyticsSettings& s) override {
        settings = s;
        ++activations;
    }
    void SendEvent(const AnalyticsEvent& e) override { events.push_back(e); }
    void SendAdRevenue(const AdRevenueRecord& r) override { revenues.push_back(r); }
    void SendProfile(const ProfileUpdate& p) override { profiles.push_back(p); }
    void Flush() override { ++flushes; }

    AnalyticsSettings settings;
    int activations = 0;
    int flushes = 0;
    std::vector<AnalyticsEvent> events;
    std::vector<AdRevenueRecord> revenues;
    std::vector<ProfileUpdate> profiles;
};

// One JSON object per line, appended to FOLDER/FILE ("analytics.jsonl"):
//   {"type":"event","time":"...Z","name":"game_progress","params":{"point":"x"}}
//   {"type":"ad_revenue","time":...,"network":...,"amount":...,"currency":...,"adId":...,"adType":...}
//   {"type":"profile","time":...,"attribute":...,"kind":"CounterInt","value":1}
// Each line goes out in one write; Flush() syncs the file to disk. Lines that
// cannot be written stay buffered (up to a limit) and are tried again.
class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::string dataFolder, std::string fileName = "analytics.jsonl");
    ~JsonLinesAnalyticsSink() override;
    void Activate(const AnalyticsSettings& s) override { settings_ = s; }
    void SendEvent(const AnalyticsEvent& e) override;
    void SendAdRevenue(const AdRevenueRecord& r) override;
    void SendProfile(const ProfileUpdate& p) override;
    void Flush() override;
    const std::string& filePath() const { return path_; }

private:
    void Append(std::string line);
    bool Open();
    std::string folder_, path_;
    AnalyticsSettings settings_;
    int fd_ = -1;
    bool reported_ = false;
    std::vector<std::string> pending_;
};

// Batches records and POSTs them as {"records":[...]} (application/json)
// with the header "X-App-Key". A batch is sent on Flush(), when it holds
// `batchSize` records, or `interval` seconds after its first record; a failed
// batch is kept and tried again after a growing pause (5 s doubling to 300 s).
// The POST follows no redirect (the key and the batch go to the configured
// origin or nowhere), and an address that is to carry the key must be https
// (IsSecureUrl): otherwise the sink is refused at activation, with one error
// line, and drops what it is given.
class HttpAnalyticsSink : public AnalyticsSink {
public:
    explicit HttpAnalyticsSink(std::string endpointUrl);
    void Activate(const AnalyticsSettings& s) override;
    bool isRefused() const { return refused_; }
    void SendEvent(const AnalyticsEvent& e) override;
    void SendAdRevenue(const AdRevenueRecord& r) override;
    void SendProfile(const ProfileUpdate& p) override;
    void Flush() override;
    void Update(float unscaledDt) override;

    void SetBatchSize(std::size_t n) { batchSize_ = n ? n : 1; }
    void SetInterval(float seconds) { interval_ = seconds; }
    void SetMaxBuffered(std::size_t n) { maxBuffered_ = n; }
    std::size_t buffered() const { return buffer_.size() + inFlight_.size(); }
    bool isSending() const { return request_ != nullptr; }

private:
    void Add(std::string record);
    void StartSend();
    void CheckRequest();
    std::string url_;
    AnalyticsSettings settings_;
    std::vector<std::string> buffer_;    // records not yet sent, oldest first
    std::vector<std::string> inFlight_;  // the batch under way
    std::shared_ptr<WebRequest> request_;
    std::size_t batchSize_ = 50;
    std::size_t maxBuffered_ = 5000;
    float interval_ = 10;
    float sinceFirst_ = 0;
    float retryIn_ = 0;
    float backoff_ = 5;
    bool retrying_ = false;  // a failed batch waits for its next try
    bool droppedReported_ = false;
    bool refused_ = false;
};

// Forwards everything to each of its sinks.
class AnalyticsFanOut : public AnalyticsSink {
public:
    void Add(std::unique_ptr<AnalyticsSink> sink) { sinks_.push_back(std::move(sink)); }
    std::size_t size() const { return sinks_.size(); }
    void Activate(const AnalyticsSettings& s) override;
    void SendEvent(const AnalyticsEvent& e) override;
    void SendAdRevenue(const AdRevenueRecord& r) override;
    void SendProfile(const ProfileUpdate& p) override;
    void Flush() override;
    void Update(float unscaledDt) override;

private:
    std::vector<std::unique_ptr<AnalyticsSink>> sinks_;
};

// The desktop set-up: the JSON lines file under `dataFolder`, plus the HTTP
// endpoint when `endpointUrl` is not empty.
std::unique_ptr<AnalyticsSink> MakeDesktopAnalytics(const std::string& dataFolder, const std::string& endpointUrl);

}  // namespace engine
