#pragma once
// Web requests over libcurl's multi interface. Nothing blocks: a request is
// sent, then Net::Poll() (called once per frame by the main loop, after the
// routines) moves every transfer forward on the main thread. Callers watch
// isDone(), which is a plain flag, so a routine can wait on it each frame:
//
//   auto req = engine::WebRequest::Get(url);
//   req->Send();
//   engine::WebRequest* r = req.get();  // a raw pointer in the lambda: g++ 12
//   co_await engine::WaitUntil([r] { return r->isDone(); });  // mis-destroys a captured shared_ptr
//   if (req->result() == engine::WebResult::Success) Parse(req->text());
//
// The condition captures the raw pointer: g++ 12 mis-destroys a shared_ptr
// captured in the awaiter's lambda when the routine is stopped while it waits.
//
// TLS certificate and host checks are always on; only http and https are
// spoken, redirects included, and an https request is never redirected to
// plain http. A request that nobody holds any more is aborted at the next poll.
// A caller that sends a key sets SetMaxRedirects(0) and sends only to an
// IsSecureUrl address, so the key never reaches another origin.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/net/signature.h"

namespace engine {

enum class WebResult {
    InProgress,           // not sent yet, or under way
    Success,              // a reply with a status below 400
    ConnectionError,      // no exchange: refused, unresolved, TLS, time-out, aborted
    ProtocolError,        // an HTTP error status (4xx, 5xx), too many redirects, or a
                          // redirect reply to a request that follows none
    DataProcessingError,  // the reply could not be taken: over the size cap, file not writable
};

const char* WebResultName(WebResult r);

using FormFields = std::vector<std::pair<std::string, std::string>>;

// What a download must be before it may replace its target; each part is
// checked when given. A file that fails any of them is deleted and the
// target keeps its old contents.
struct DownloadCheck {
    std::optional<std::uint64_t> size;      // the exact byte count
    std::string sha256;                     // hex digest, either case
    std::vector<unsigned char> signature;   // detached Ed25519 over the bytes ...
    std::vector<unsigned char> publicKey;   // ... checked with this key (both or neither)
};

// "a=1&b=x%20y": names and values percent-escaped (RFC 3986 unreserved kept).
std::string EncodeForm(const FormFields& fields);
std::string EscapeUrlComponent(std::string_view text);

// An address fit for secrets and trusted data: https, or plain http to this
// machine's own loopback (127.0.0.0/8, [::1], localhost), which never leaves it.
bool IsSecureUrl(std::string_view url);
// An https address with something after the scheme: the only kind a password
// or an update is sent to or fetched from (loopback http is not enough there).
bool IsHttpsUrl(std::string_view url);

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Method { Get, Post };

    // A GET whose reply body is kept as text.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // A POST of an URL-encoded form, fields in the given order; text reply.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
    // A POST of a ready body (JSON for example); text reply.
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    // A GET whose body streams into a temporary file beside `path`; the file
    // takes its place only once the transfer succeeded and `check` holds, and
    // is deleted otherwise, so an older file at `path` survives every failure.
    // Capped at kDownloadMaxBytes (or the expected size, when smaller) and
    // kDownloadTimeout seconds in all unless set otherwise.
    static std::shared_ptr<WebRequest> GetToFile(std::string url, std::string path, DownloadCheck check = {});
    static constexpr std::uint64_t kDownloadMaxBytes = 512ull * 1024 * 1024;
    static constexpr double kDownloadTimeout = 30 * 60;

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings; they take effect at Send().
    void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }  // <= 0: curl's default
    void SetTimeout(double seconds) { timeout_ = seconds; }                // whole exchange; <= 0: none
    // Stalled transfer: fewer than 1 byte/s for this long is a time-out (<= 0: off).
    void SetStallTimeout(double seconds) { stallTimeout_ = seconds; }
    void SetMaxBodyBytes(std::uint64_t bytes) { maxBodyBytes_ = bytes; }  // 0: no cap
    // 0: do not follow; a redirect reply is then a ProtocolError, never a success.
    void SetMaxRedirects(int n) { maxRedirects_ = n; }
    // Returns false (and sets nothing) for names or values holding line breaks.
    bool SetRequestHeader(std::string_view name, std::string_view value);

    // The certificate authorities that https peers are checked against: a PEM
    // file in place of the system's store (a private or test authority); empty
    // for the system's. Checks stay on either way. It starts as the
    // environment's YUVO_CA_FILE and applies to requests sent afterwards.
    static void SetCaFile(std::string path);
    static std::string CaFile();

    // Starts the transfer; it advances in Net::Poll(). A request is sent once.
    void Send();
    // Stops the transfer at once: done, ConnectionError, "Request aborted";
    // a partial download is deleted. Nothing when already done.
    void Abort();

    double timeout() const { return timeout_; }
    std::uint64_t maxBodyBytes() const { return maxBodyBytes_; }

    bool isSent() const { return sent_; }
    bool isDone() const { return done_; }
    WebResult result() const { return result_; }
    long responseCode() const { return responseCode_; }
    const std::string& error() const { return error_; }
    const std::string& text() const { return body_; }
    // 0..1 of the announced length; 0 while the length is unknown; 1 once
    // finished successfully.
    float downloadProgress() const;
    std::uint64_t downloadedBytes() const { return received_; }
    const std::string& url() const { return url_; }
    const std::string& path() const { return path_; }
    Method method() const { return method_; }

private:
    friend class Net;
    friend struct WebRequestAccess;
    WebRequest() = default;
    void Finish(WebResult r, std::string error);
    // Empty when the finished download passes `check_`; otherwise why not.
    std::string CheckDownload();
    void Release();  // frees the curl handle and the temporary file

    std::string url_;
    Method method_ = Method::Get;
    std::string requestBody_;
    std::vector<std::string> headers_;
    std::string path_;  // download target; empty for text replies
    std::string tempPath_;
    int fd_ = -1;
    DownloadCheck check_;
    // The check's digest and signature, fed the bytes as they are written.
    std::unique_ptr<Sha256Stream> sha256_;

    double connectTimeout_ = 10;
    double timeout_ = 60;
    double stallTimeout_ = 0;
    std::uint64_t maxBodyBytes_ = 16u * 1024u * 1024u;
    int maxRedirects_ = 5;

    bool sent_ = false;
    bool done_ = false;
    WebResult result_ = WebResult::InProgress;
    long responseCode_ = 0;
    std::string error_;
    std::string body_;
    std::string statusLine_;
    std::uint64_t received_ = 0;
    std::uint64_t expected_ = 0;  // Content-Length of the current reply; 0 unknown
    bool overCap_ = false;
    int writeErrno_ = 0;

    void* easy_ = nullptr;     // CURL*
    void* headerList_ = nullptr;  // curl_slist*
    char errorBuffer_[256] = {};
};

enum class NetworkReachability { None, Some };

class Net {
public:
    // Advances every transfer. `waitMs` > 0 first waits up to that long for
    // socket activity (tests and tools; the frame loop passes 0).
    static void Poll(int waitMs = 0);
    // Transfers under way.
    static std::size_t ActiveCount();
    // Aborts every transfer and closes cached connections (exit, tests).
    static void Shutdown();

    // Some: a network interface other than loopback is up and has an address.
    static NetworkReachability Reachability();
    static void SetReachabilityOverride(NetworkReachability r);
    static void ClearReachabilityOverride();

    static std::string UserAgent();  // "Yuvo/1.3.0_57"
};

}  // namespace engine
