/*
 * Turns events, ad revenue and profile updates into single-line JSON records and delivers them to
 * a local file, an HTTP endpoint or both. The file sink writes during the Send call and keeps
 * lines it could not write. The HTTP sink only buffers there: Update or Flush moves a batch into
 * inFlight_ and posts it, and a later Update or Flush reads the outcome. At most one request is
 * under way at a time, so Update has to keep being called for batches to go out and failures to be
 * retried.
 */
#include "engine/platform/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/notifications.h"

namespace engine {

namespace {

using json = nlohmann::ordered_json;

json ValueJson(const AnalyticsValue& v) {
    return std::visit([](const auto& x) { return json(x); }, v);
}

const char* KindName(ProfileAttributeKind k) {
    switch (k) {
        case ProfileAttributeKind::Bool: return "Bool";
        case ProfileAttributeKind::Number: return "Number";
        case ProfileAttributeKind::String: return "String";
        case ProfileAttributeKind::CounterInt: return "CounterInt";
        case ProfileAttributeKind::CounterFloat: return "CounterFloat";
    }
    return "String";
}

// The time is taken when the record is built, so a record sent late or retried keeps its original
// time.
json Head(const char* type) {
    return json{{"type", type}, {"time", UtcTimeText(std::chrono::system_clock::now())}};
}

std::string EventRecord(const AnalyticsEvent& e) {
    json j = Head("event");
    j["name"] = e.name;
    json params = json::object();
    // Parameters are set by key, so a repeated name keeps its first position and takes the last
    // value.
    for (const auto& p : e.params) params[p.name] = ValueJson(p.value);
    j["params"] = std::move(params);
    // Indent -1 keeps the record on one line, and line breaks inside strings come out escaped,
    // which the one-object-per-line file relies on. The replace handler substitutes invalid UTF-8;
    // the default handler would throw.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string RevenueRecord(const AdRevenueRecord& r) {
    json j = Head("ad_revenue");
    j["network"] = r.network;
    j["amount"] = r.amount;
    j["currency"] = r.currency;
    j["adId"] = r.adId;
    j["adType"] = r.adType;
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string ProfileRecord(const ProfileUpdate& p) {
    json j = Head("profile");
    j["attribute"] = p.attribute;
    j["kind"] = KindName(p.kind);
    j["value"] = ValueJson(p.value);
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Carries on after short writes and interrupted calls. On false, part of s may already have been
// written.
bool WriteAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Bounds memory while the file cannot be written; beyond it the oldest line is dropped.
constexpr std::size_t kMaxPendingLines = 1000;

}  // namespace

std::string ParamsJson(const AnalyticsEvent& e) {
    // No parameters give an empty string here, whereas an event record then holds an empty object.
    if (e.params.empty()) return {};
    json params = json::object();
    for (const auto& p : e.params) params[p.name] = ValueJson(p.value);
    return params.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- JSON lines file

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string dataFolder, std::string fileName)
    : folder_(std::move(dataFolder)), path_((std::filesystem::path(folder_) / fileName).string()) {}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
    if (fd_ >= 0) {
        ::fdatasync(fd_);
        ::close(fd_);
    }
}

// Opens the file on first use and keeps the descriptor. A failure leaves fd_ negative, so the next
// Append tries again.
bool JsonLinesAnalyticsSink::Open() {
    if (fd_ >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Read access is needed for the pread of the last byte below; O_APPEND puts each write at the
    // current end of the file.
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // A line cut short by a crash must not swallow the next one.
    struct stat st {};
    // Starting from a line break means that an empty file or a failed read adds nothing.
    char last = '\n';
    if (::fstat(fd_, &st) == 0 && st.st_size > 0 && ::pread(fd_, &last, 1, st.st_size - 1) == 1 && last != '\n')
        WriteAll(fd_, "\n");
    return true;
}

void JsonLinesAnalyticsSink::Append(std::string line) {
    if (!settings_.dataSending) return;
    line += '\n';
    // Queued before the file is opened, so the line survives a failed open and older lines are
    // written first.
    pending_.push_back(std::move(line));
    if (pending_.size() > kMaxPendingLines) pending_.erase(pending_.begin());
    if (!Open()) {
        if (!reported_) Log::Error("[Analytics] Cannot open " + path_ + ": " + std::strerror(errno));
        reported_ = true;
        return;
    }
    std::size_t written = 0;
    for (; written < pending_.size(); ++written) {
        if (!WriteAll(fd_, pending_[written])) {
            if (!reported_) Log::Error("[Analytics] Cannot write " + path_ + ": " + std::strerror(errno));
            reported_ = true;
            break;
        }
    }
    // Only fully written lines leave the queue: if the third of five fails, two are removed and
    // three stay, in order.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    // One error is logged per outage; emptying the queue arms the message again.
    if (pending_.empty()) reported_ = false;
}

void JsonLinesAnalyticsSink::SendEvent(const AnalyticsEvent& e) { Append(EventRecord(e)); }
void JsonLinesAnalyticsSink::SendAdRevenue(const AdRevenueRecord& r) { Append(RevenueRecord(r)); }
void JsonLinesAnalyticsSink::SendProfile(const ProfileUpdate& p) { Append(ProfileRecord(p)); }

void JsonLinesAnalyticsSink::Flush() {
    if (fd_ >= 0) ::fdatasync(fd_);
}

// ---- HTTP endpoint

HttpAnalyticsSink::HttpAnalyticsSink(std::string endpointUrl) : url_(std::move(endpointUrl)) {}

void HttpAnalyticsSink::Activate(const AnalyticsSettings& s) {
    settings_ = s;
    // A plain http address is refused only when there is a key to carry; with an empty key it is
    // accepted. Activating again with an empty key therefore lifts a refusal.
    const bool refuse = !settings_.appKey.empty() && !IsSecureUrl(url_);
    if (refuse && !refused_)
        Log::Error("[Analytics] The endpoint address is not https; the app key is never sent over it, "
                   "so nothing is sent to it");
    refused_ = refuse;
    if (refused_) {
        buffer_.clear();
        inFlight_.clear();
        request_.reset();
    }
}

void HttpAnalyticsSink::Add(std::string record) {
    if (!settings_.dataSending || refused_) return;
    // The batch under way counts towards the limit but cannot be dropped, so the oldest waiting
    // record goes instead. If everything is in flight, the new record is still accepted.
    if (buffered() >= maxBuffered_ && !buffer_.empty()) {
        buffer_.erase(buffer_.begin());
        if (!droppedReported_) Log::Warning("[Analytics] Buffer full; the oldest records are dropped");
        droppedReported_ = true;
    }
    // The interval runs from the first record to enter an empty buffer.
    if (buffer_.empty()) sinceFirst_ = 0;
    buffer_.push_back(std::move(record));
}

void HttpAnalyticsSink::SendEvent(const AnalyticsEvent& e) { Add(EventRecord(e)); }
void HttpAnalyticsSink::SendAdRevenue(const AdRevenueRecord& r) { Add(RevenueRecord(r)); }
void HttpAnalyticsSink::SendProfile(const ProfileUpdate& p) { Add(ProfileRecord(p)); }

// Requires that no request is under way, since it overwrites inFlight_ and request_; both callers
// check this.
void HttpAnalyticsSink::StartSend() {
    std::size_t n = std::min(batchSize_, buffer_.size());
    // The records stay in inFlight_ until the outcome is known, so a failed batch can be put back.
    inFlight_.assign(std::make_move_iterator(buffer_.begin()),
                     std::make_move_iterator(buffer_.begin() + static_cast<std::ptrdiff_t>(n)));
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
    std::string body = "{\"records\":[";
    // Each record is already JSON text and is joined in as it stands, giving {"records":[a,b]}.
    for (std::size_t i = 0; i < inFlight_.size(); ++i) {
        if (i) body += ',';
        body += inFlight_[i];
    }
    body += "]}";
    request_ = WebRequest::Post(url_, std::move(body), "application/json");
    request_->SetTimeout(30);
    request_->SetMaxRedirects(0);  // a redirect would carry the key and the batch elsewhere
    if (!settings_.appKey.empty() && !request_->SetRequestHeader("X-App-Key", settings_.appKey))
        Log::Warning("[Analytics] The app key holds line breaks and is not sent");
    request_->Send();
    sinceFirst_ = 0;
}

// Does nothing until the request has finished. It must run before a new send is considered,
// because it frees request_ and may return records to the buffer.
void HttpAnalyticsSink::CheckRequest() {
    if (!request_ || !request_->isDone()) return;
    if (request_->result() == WebResult::Success) {
        inFlight_.clear();
        backoff_ = 5;
        retryIn_ = 0;
        retrying_ = false;
        droppedReported_ = false;
    } else {
        Log::Warning("[Analytics] Sending failed (" + request_->error() + "); retrying later");
        // Put back in front of newer records, so the order stays oldest first.
        buffer_.insert(buffer_.begin(), std::make_move_iterator(inFlight_.begin()),
                       std::make_move_iterator(inFlight_.end()));
        inFlight_.clear();
        // The pause is taken before it is doubled: successive failures wait 5, 10, 20, 40, 80, 160
        // and then 300 seconds. A success returns it to 5.
        retryIn_ = backoff_;
        retrying_ = true;
        backoff_ = std::min(backoff_ * 2, 300.0f);
    }
    request_.reset();
}

void HttpAnalyticsSink::Flush() {
    CheckRequest();
    // Does not look at retryIn_, so an explicit flush sends even during a retry pause.
    if (!request_ && !buffer_.empty()) StartSend();
}

void HttpAnalyticsSink::Update(float unscaledDt) {
    CheckRequest();
    if (request_ || buffer_.empty()) return;
    sinceFirst_ += unscaledDt;
    if (retryIn_ > 0) {
        retryIn_ -= unscaledDt;
        if (retryIn_ > 0) return;
    }
    // With the defaults, 120 waiting records go out as 50, then 50 once the first request is done;
    // the last 20 wait for the 10 second interval. A retry goes out whatever its size.
    if (retrying_ || buffer_.size() >= batchSize_ || sinceFirst_ >= interval_) StartSend();
}

// ---- fan-out

void AnalyticsFanOut::Activate(const AnalyticsSettings& s) {
    for (auto& k : sinks_) k->Activate(s);
}
void AnalyticsFanOut::SendEvent(const AnalyticsEvent& e) {
    for (auto& k : sinks_) k->SendEvent(e);
}
void AnalyticsFanOut::SendAdRevenue(const AdRevenueRecord& r) {
    for (auto& k : sinks_) k->SendAdRevenue(r);
}
void AnalyticsFanOut::SendProfile(const ProfileUpdate& p) {
    for (auto& k : sinks_) k->SendProfile(p);
}
void AnalyticsFanOut::Flush() {
    for (auto& k : sinks_) k->Flush();
}
void AnalyticsFanOut::Update(float unscaledDt) {
    for (auto& k : sinks_) k->Update(unscaledDt);
}

// The sinks are not activated here; until Activate is called they run on default settings, with
// data sending on and no app key.
std::unique_ptr<AnalyticsSink> MakeDesktopAnalytics(const std::string& dataFolder, const std::string& endpointUrl) {
    auto out = std::make_unique<AnalyticsFanOut>();
    out->Add(std::make_unique<JsonLinesAnalyticsSink>(dataFolder));
    if (!endpointUrl.empty()) out->Add(std::make_unique<HttpAnalyticsSink>(endpointUrl));
    return out;
}

}  // namespace engine
