/*
 * Runs HTTP transfers on one shared curl multi handle, moved on by the frame loop. A factory such
 * as Get or GetToFile builds a request, Send sets up its curl handle and enters it in the active
 * list, and Poll drives the transfers, during which curl calls OnWrite and OnHeader. Complete
 * turns the outcome into a WebResult; Finish then checks a download, moves it into place and frees
 * everything through Release. The shared state has no lock, so requests and Net calls belong on
 * one thread.
 */
#include "engine/net/web_request.h"

#include "engine/core/application.h"
#include "engine/net/signature.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#ifndef YUVO_VERSION_TEXT
#define YUVO_VERSION_TEXT "0.0.0"
#endif

namespace engine {

namespace {

// The active list owns its requests: curl holds raw pointers to them, so an entry must stay until
// its handle is released. An unset caFile means the environment has not been read yet, while an
// empty one leaves curl's default certificates in use.
struct NetState {
    CURLM* multi = nullptr;
    std::vector<std::shared_ptr<WebRequest>> active;
    std::optional<NetworkReachability> reachOverride;
    std::optional<std::string> caFile;
};

// Never destroyed: requests may outlive static destruction order.
NetState& State() {
    static NetState* s = new NetState;
    return *s;
}

// Global initialisation happens once per process, but the multi handle is made on demand, so a
// request sent after Shutdown gets a new one.
CURLM* Multi() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto& s = State();
    if (!s.multi) s.multi = curl_multi_init();
    return s.multi;
}

// Lowers the letters of `text` alone, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool HasLineBreakOrNul(std::string_view s) {
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

std::string_view TrimLine(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Gives 0 when there is no space or no number after it, which callers treat as neither a redirect
// nor an error.
long StatusCodeOf(std::string_view statusLine) {
    // "HTTP/1.1 404 Not Found" or "HTTP/2 200"
    auto sp = statusLine.find(' ');
    if (sp == std::string_view::npos) return 0;
    auto rest = statusLine.substr(sp + 1);
    long code = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), code);
    return code;
}

// A rename is recorded in the folder, so the folder is flushed too; otherwise a power cut could
// undo it. Failure is ignored because the file is already in place.
void SyncFolderOf(const std::string& path) {
    auto dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = ".";
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The frame loop moves the transfers on after the routines, and a torn-down
// world leaves none running.
[[maybe_unused]] const int g_pollHook = Application::AddHook(FrameStage::Update, [] { Net::Poll(); });
[[maybe_unused]] const int g_shutdownHook = Application::AddHook(FrameStage::Shutdown, [] { Net::Shutdown(); });

}  // namespace

const char* WebResultName(WebResult r) {
    switch (r) {
        case WebResult::InProgress: return "InProgress";
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "InProgress";
}

std::string EscapeUrlComponent(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Taken as unsigned so that bytes above 127 give table indexes from 0 to 15. "/" is 0x2F and
    // becomes "%2F"; a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool IsHttpsUrl(std::string_view url) { return StartsWithNoCase(url, "https://") && url.size() > 8; }

bool IsSecureUrl(std::string_view url) {
    if (StartsWithNoCase(url, "https://")) return IsHttpsUrl(url);
    if (!StartsWithNoCase(url, "http://")) return false;
    std::string_view rest = url.substr(7);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return false;  // no user part to hide a host behind
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        std::string_view after = host.substr(close + 1);
        // After the closing bracket a port may follow and nothing else, so "[::1]x" is refused.
        if (!after.empty() && after.front() != ':') return false;
        return host.substr(0, close + 1) == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    if (host.size() == 9 && StartsWithNoCase(host, "localhost")) return true;
    // 127.a.b.c, each part a decimal number of at most 255.
    if (!host.starts_with("127.")) return false;
    int parts = 0;
    std::size_t i = 0;
    // The bound includes host.size() so that a trailing dot is seen: in "127.0.0.1." the last
    // round starts at 10, finds an empty part and refuses. Without that dot, i ends one past the
    // size and the loop stops with four parts.
    while (i <= host.size()) {
        std::size_t dot = host.find('.', i);
        if (dot == std::string_view::npos) dot = host.size();
        std::string_view part = host.substr(i, dot - i);
        unsigned value = 0;
        auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() || p != part.data() + part.size() || value > 255)
            return false;
        ++parts;
        i = dot + 1;
    }
    return parts == 4;
}

// A space becomes "%20" rather than "+", and fields keep their order: {a: 1, b: x y} gives
// "a=1&b=x%20y".
std::string EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += EscapeUrlComponent(name);
        out += '=';
        out += EscapeUrlComponent(value);
    }
    return out;
}

// Callbacks of curl reach the request's private state through this.
struct WebRequestAccess {
    // Returning a count other than `len` makes curl stop with a general write error. The real
    // cause is left in overCap_ or writeErrno_ for Complete to read.
    static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        std::size_t len = size * count;
        // A cap of 0 means no limit. With a cap of 100 and 90 bytes received, a piece of 20 is
        // refused whole, before any of it is stored.
        if (r->maxBodyBytes_ && r->received_ + len > r->maxBodyBytes_) {
            r->overCap_ = true;
            return 0;
        }
        if (r->fd_ >= 0) {
            std::size_t done = 0;
            // write may take fewer bytes than offered, so the rest is offered again until the
            // piece is done.
            while (done < len) {
                ssize_t n = ::write(r->fd_, data + done, len - done);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    r->writeErrno_ = errno;
                    return 0;
                }
                done += static_cast<std::size_t>(n);
            }
            // Hashed as it is written, so the finished download need not be read again for its
            // digest.
            if (r->sha256_) r->sha256_->Update(data, len);
        } else {
            r->body_.append(data, len);
        }
        r->received_ += len;
        return len;
    }

    // Called once for each header line, for every reply in a redirect chain.
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* r = static_cast<WebRequest*>(user);
        std::size_t len = size * count;
        std::string_view line = TrimLine(std::string_view(data, len));
        if (StartsWithNoCase(line, "http/")) {
            // A new reply (the first, or the one after a redirect or 100 Continue).
            r->statusLine_ = std::string(line);
            // The length announced by an earlier reply must not count towards the progress of the
            // next.
            r->expected_ = 0;
        } else if (StartsWithNoCase(line, "content-length:")) {
            auto value = TrimLine(line.substr(15));
            std::uint64_t n = 0;
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec == std::errc()) r->expected_ = n;
            long code = StatusCodeOf(r->statusLine_);
            // A redirect's own length says nothing about the final body, so it does not trip the
            // cap.
            bool redirect = code >= 300 && code < 400;
            if (!redirect && r->maxBodyBytes_ && r->expected_ > r->maxBodyBytes_) {
                r->overCap_ = true;
                return 0;  // refuse before any body arrives
            }
        }
        return len;
    }

    // Finish comes last in each branch because it frees the curl handle that the status is read
    // from.
    static void Complete(const std::shared_ptr<WebRequest>& r, CURLcode code) {
        CURL* easy = static_cast<CURL*>(r->easy_);
        long http = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &http);
        r->responseCode_ = http;
        // Tested before the curl code, since a stop made by the callbacks would otherwise look
        // like a failed connection.
        if (r->overCap_ || code == CURLE_FILESIZE_EXCEEDED) {
            r->body_.clear();
            r->body_.shrink_to_fit();
            r->Finish(WebResult::DataProcessingError,
                      "Response body larger than " + std::to_string(r->maxBodyBytes_) + " bytes");
        } else if (r->writeErrno_) {
            r->Finish(WebResult::DataProcessingError, std::string("Cannot write file: ") + std::strerror(r->writeErrno_));
        } else if (code == CURLE_OK) {
            if (http >= 300 && http < 400 && r->maxRedirects_ <= 0) {
                // Not followed on purpose: the reply is somewhere else, not here.
                r->Finish(WebResult::ProtocolError, "Redirect not followed (HTTP " + std::to_string(http) + ")");
            } else if (http >= 400) {
                std::string err = r->statusLine_.empty() ? "HTTP error " + std::to_string(http) : r->statusLine_;
                r->Finish(WebResult::ProtocolError, err);
            } else {
                r->Finish(WebResult::Success, {});
            }
        } else if (code == CURLE_TOO_MANY_REDIRECTS) {
            r->Finish(WebResult::ProtocolError, "Redirect limit exceeded");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            r->Finish(WebResult::ConnectionError, "Request timeout");
        } else if (code == CURLE_BAD_CONTENT_ENCODING) {
            r->Finish(WebResult::DataProcessingError, curl_easy_strerror(code));
        } else {
            // The buffer holds curl's detailed message when there is one; the general text for the
            // code stands in when it is empty.
            std::string err = r->errorBuffer_[0] ? std::string(r->errorBuffer_) : curl_easy_strerror(code);
            r->Finish(WebResult::ConnectionError, err);
        }
    }
};

void WebRequest::SetCaFile(std::string path) { State().caFile = std::move(path); }

// The environment is read on first use and kept, so later changes to the variable have no effect.
// A path from SetCaFile, even an empty one, takes precedence.
std::string WebRequest::CaFile() {
    auto& s = State();
    if (!s.caFile) {
        const char* env = std::getenv("YUVO_CA_FILE");
        s.caFile = env ? std::string(env) : std::string();
    }
    return *s.caFile;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    std::shared_ptr<WebRequest> r(new WebRequest);
    r->url_ = std::move(url);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
    return Post(std::move(url), EncodeForm(fields), "application/x-www-form-urlencoded");
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    std::shared_ptr<WebRequest> r(new WebRequest);
    r->url_ = std::move(url);
    r->method_ = Method::Post;
    r->requestBody_ = std::move(body);
    // A line break here would let the value add header lines of its own, so such a type is left
    // out.
    if (!HasLineBreakOrNul(contentType)) r->headers_.push_back("Content-Type: " + contentType);
    return r;
}

// Sets up the download without touching the disk; the temporary file is made in Send and reaches
// `path` in Finish.
std::shared_ptr<WebRequest> WebRequest::GetToFile(std::string url, std::string path, DownloadCheck check) {
    std::shared_ptr<WebRequest> r(new WebRequest);
    r->url_ = std::move(url);
    r->path_ = std::move(path);
    // Large archives get room, yet never an endless or unbounded transfer.
    r->maxBodyBytes_ = kDownloadMaxBytes;
    // With 5000 bytes expected the transfer stops as soon as it would pass 5000; a shorter one is
    // caught by CheckDownload. An expected size of 0 becomes a cap of 1, because 0 would switch
    // the limit off.
    if (check.size && *check.size < r->maxBodyBytes_) r->maxBodyBytes_ = std::max<std::uint64_t>(*check.size, 1);
    r->timeout_ = kDownloadTimeout;
    r->stallTimeout_ = 30;
    r->check_ = std::move(check);
    return r;
}

// Returns an empty string when the download may be used, otherwise the reason against it. Finish
// calls it after closing the file and before the rename, while tempPath_ still names the data.
std::string WebRequest::CheckDownload() {
    if (check_.size && received_ != *check_.size)
        return "Download has " + std::to_string(received_) + " bytes, " + std::to_string(*check_.size) + " expected";
    if (sha256_) {
        // FinishHex gives lower-case digits, so the expected digest is lowered before comparing.
        std::string want = check_.sha256;
        for (char& c : want)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (sha256_->FinishHex() != want) return "Download does not match its SHA-256";
    }
    // Either part alone is enough to demand the check: a key without a signature ends in a
    // refusal, not in a skipped test.
    if (!check_.signature.empty() || !check_.publicKey.empty()) {
        SignatureCheck s = VerifyFileSignature(tempPath_, check_.signature, check_.publicKey);
        if (!s.ok) return "Download signature refused: " + s.error;
    }
    return {};
}

WebRequest::~WebRequest() { Release(); }

// Send copies the headers into curl's list, so a later call does not reach the wire. Repeating a
// name adds a second line instead of replacing the first.
bool WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    if (name.empty() || HasLineBreakOrNul(name) || HasLineBreakOrNul(value) ||
        name.find(':') != std::string_view::npos)
        return false;
    headers_.push_back(std::string(name) + ": " + std::string(value));
    return true;
}

// Without a known length this stays 0 until success sets it to 1; 50 bytes of 200 give 0.25. A
// failed request keeps the fraction it reached.
float WebRequest::downloadProgress() const {
    if (done_ && result_ == WebResult::Success) return 1.0f;
    if (expected_ == 0) return 0.0f;
    double p = static_cast<double>(received_) / static_cast<double>(expected_);
    return static_cast<float>(std::min(p, 1.0));
}

// Runs once; later calls return at once. Failures found here finish the request immediately,
// before it enters the active list, so they need no Poll. The request must be owned by a
// shared_ptr, as the factories arrange.
void WebRequest::Send() {
    if (sent_) return;
    sent_ = true;

    for (unsigned char c : url_) {
        // Spaces and control characters must arrive already escaped, as EscapeUrlComponent does
        // for single parts.
        if (c <= 0x20 || c == 0x7f) {
            Finish(WebResult::ConnectionError, "Malformed URL");
            return;
        }
    }
    bool https = StartsWithNoCase(url_, "https://");
    if (!https && !StartsWithNoCase(url_, "http://")) {
        Finish(WebResult::ConnectionError, url_.empty() ? "Malformed URL" : "Unsupported protocol");
        return;
    }

    if (!path_.empty()) {
        std::filesystem::path target(path_);
        auto dir = target.parent_path();
        // The temporary file sits in the target's folder because rename cannot cross file systems.
        // For "data/a.zip" it is named like "data/.a.zip.Xy12Ab.part".
        std::string tmpl = (dir.empty() ? std::string(".") : dir.string()) + "/." + target.filename().string() +
                           ".XXXXXX.part";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        // The 5 is the length of ".part", which tells mkostemps where the six X characters end.
        fd_ = ::mkostemps(buf.data(), 5, O_CLOEXEC);
        if (fd_ < 0) {
            Finish(WebResult::DataProcessingError, std::string("Cannot create file: ") + std::strerror(errno));
            return;
        }
        tempPath_ = buf.data();
        if (!check_.sha256.empty()) sha256_ = std::make_unique<Sha256Stream>();
    }

    CURL* easy = curl_easy_init();
    CURLM* multi = Multi();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        Finish(WebResult::ConnectionError, "Cannot start request");
        return;
    }
    easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request that began with https may not be redirected down to plain http.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, maxRedirects_ > 0 ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(std::max(maxRedirects_, 0)));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string ca = CaFile(); !ca.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca.c_str());
        // Clears the default certificate folder, so the chosen file is the one source of
        // authorities.
        curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr));
    }
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (connectTimeout_ > 0)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_ * 1000));
    if (timeout_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ * 1000));
    if (stallTimeout_ > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Aborts when the speed stays under one byte per second for this long. A fraction such as
        // 0.5 would be cut to 0 and turn the check off, hence the minimum of 1.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(stallTimeout_)));
    }
    // Lets curl refuse a body by its announced length; OnWrite enforces the same limit when no
    // length is given.
    if (maxBodyBytes_) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes_));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, Net::UserAgent().c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestAccess::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestAccess::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Poll gets the request back from a finished handle through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);

    curl_slist* list = nullptr;
    for (const auto& h : headers_) list = curl_slist_append(list, h.c_str());
    if (method_ == Method::Post) {
        list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets the body contain NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        // curl does not copy this data, so requestBody_ must stay unchanged until the handle is
        // released.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, requestBody_.c_str());
    }
    // curl uses the list without copying it, so it is kept for Release to free after the handle.
    headerList_ = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        Finish(WebResult::ConnectionError, "Cannot start request");
        return;
    }
    // From here the list keeps the request alive while curl holds raw pointers into it.
    State().active.push_back(shared_from_this());
}

// Also works before Send: marking the request as sent makes a later Send do nothing.
void WebRequest::Abort() {
    if (done_) return;
    // Holds the object through the call, since the list entry removed next may be its last owner.
    auto self = shared_from_this();
    auto& act = State().active;
    act.erase(std::remove(act.begin(), act.end(), self), act.end());
    sent_ = true;
    body_.clear();
    Finish(WebResult::ConnectionError, "Request aborted");
}

// The single end of every request. A download replaces the target after flush, close, checks and
// rename have all succeeded; in the other cases an existing target stays untouched.
void WebRequest::Finish(WebResult r, std::string error) {
    done_ = true;
    result_ = r;
    error_ = std::move(error);
    if (fd_ >= 0) {
        if (r == WebResult::Success) {
            // Flushed and closed before it takes the target's place.
            int err = 0;
            // Delayed write errors can surface in either call, so both are checked, and the first
            // errno is the one reported.
            if (::fsync(fd_) != 0) err = errno;
            if (::close(fd_) != 0 && !err) err = errno;
            fd_ = -1;
            std::string refused = err ? std::string() : CheckDownload();
            if (!err && refused.empty() && ::rename(tempPath_.c_str(), path_.c_str()) != 0) err = errno;
            if (!refused.empty()) {
                // tempPath_ stays set here, which makes Release delete the refused file.
                result_ = WebResult::DataProcessingError;
                error_ = std::move(refused);
            } else if (!err) {
                tempPath_.clear();
                SyncFolderOf(path_);
            } else {
                result_ = WebResult::DataProcessingError;
                error_ = std::string("Cannot write file: ") + std::strerror(err);
            }
        } else {
            ::close(fd_);
            fd_ = -1;
        }
    }
    Release();
}

// Called from Finish and again from the destructor; each resource is cleared once freed, so the
// second call finds nothing to do.
void WebRequest::Release() {
    if (easy_) {
        // The handle leaves the multi before its cleanup, as curl requires.
        if (State().multi) curl_multi_remove_handle(State().multi, static_cast<CURL*>(easy_));
        curl_easy_cleanup(static_cast<CURL*>(easy_));
        easy_ = nullptr;
    }
    if (headerList_) {
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void Net::Poll(int waitMs) {
    auto& s = State();
    if (!s.multi) return;

    // A request that only this list still holds has no reader left.
    std::vector<std::shared_ptr<WebRequest>> abandoned;
    // A count of 1 means the list is the sole owner. Such requests are copied aside first, because
    // Abort erases from the list being walked.
    for (const auto& r : s.active)
        if (r.use_count() == 1) abandoned.push_back(r);
    for (auto& r : abandoned) r->Abort();
    if (s.active.empty()) return;

    // Waits up to waitMs for network activity, so a caller without a frame loop can poll without
    // spinning.
    if (waitMs > 0) curl_multi_poll(s.multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    curl_multi_perform(s.multi, &running);

    int queued = 0;
    while (CURLMsg* m = curl_multi_info_read(s.multi, &queued)) {
        if (m->msg != CURLMSG_DONE) continue;
        WebRequest* raw = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
        // Read before Complete runs: that removes the handle from the multi, after which the
        // message is no longer valid.
        CURLcode code = m->data.result;
        auto it = std::find_if(s.active.begin(), s.active.end(),
                               [raw](const std::shared_ptr<WebRequest>& r) { return r.get() == raw; });
        if (it == s.active.end()) continue;
        // Keeps the request alive between its removal from the list and the end of Complete.
        std::shared_ptr<WebRequest> r = *it;
        s.active.erase(it);
        WebRequestAccess::Complete(r, code);
    }
}

std::size_t Net::ActiveCount() { return State().active.size(); }

// Aborts the requests before freeing the multi, since each handle must be removed from it first.
// The walk uses a copy because Abort changes the list.
void Net::Shutdown() {
    auto& s = State();
    auto active = s.active;
    for (auto& r : active) r->Abort();
    s.active.clear();
    if (s.multi) {
        curl_multi_cleanup(s.multi);
        s.multi = nullptr;
    }
}

// Judges by local addresses and contacts no server, so Some means a network is attached, not that
// a host answers. An override wins; a failed query counts as None.
NetworkReachability Net::Reachability() {
    auto& s = State();
    if (s.reachOverride) return *s.reachOverride;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::None;
    bool some = false;
    for (ifaddrs* a = list; a && !some; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before its
        // family is read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            some = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // A link-local address alone reaches no server.
            some = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
        }
    }
    ::freeifaddrs(list);
    return some ? NetworkReachability::Some : NetworkReachability::None;
}

void Net::SetReachabilityOverride(NetworkReachability r) { State().reachOverride = r; }
void Net::ClearReachabilityOverride() { State().reachOverride.reset(); }

std::string Net::UserAgent() { return std::string("Yuvo/") + YUVO_VERSION_TEXT; }

}  // namespace engine
