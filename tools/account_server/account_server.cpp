/*
 * Serves three HTTPS form endpoints on loopback and answers them in plain text from an in-memory
 * map of accounts. A POST goes through Handle, which takes the mutex, records the request, waits
 * while replies are held, and then gives the refusal status or calls the method for that path. The
 * same mutex guards the map, the switches set from the controlling thread and the recorded path
 * and body, so the form methods run with it held and must not lock it again. Stop has to wake held
 * handlers before it joins the serving thread.
 */
#include "tools/account_server/account_server.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace accountserver {

namespace {

// High nibble first, so the byte 0x3F becomes "3f". Digests are compared as text, so a digest
// stored in upper case would not match.
std::string Hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// The 16 bytes become 32 hex characters, and it is this text, not the raw bytes, that is hashed in
// front of the password.
std::string NewSalt() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a salt");
    return Hex(bytes, sizeof bytes);
}

// Constant-time comparison of two digests.
bool SameDigest(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Differences are gathered with OR and tested after the loop, so the time taken does not
    // depend on where the first mismatch lies.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// A missing parameter reads as an empty string, so a profile form without "email" clears the
// stored address.
std::string Field(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return Hex(digest, len);
}

std::map<std::string, Account> ReadAccounts(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the accounts file " + path);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& ex) {
        throw std::runtime_error("the accounts file " + path + " is not JSON: " + ex.what());
    }
    // contains() is false for anything but an object, so a top-level array ends here too and is
    // not indexed by name.
    if (!doc.contains("accounts") || !doc["accounts"].is_array())
        throw std::runtime_error("the accounts file " + path + " has no \"accounts\" list");
    std::map<std::string, Account> out;
    for (const auto& e : doc["accounts"]) {
        // A field that is absent or not a string becomes empty. That is accepted for the salt and
        // profile fields; the login and digest are checked below.
        auto text = [&](const char* key) {
            return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
        };
        Account a{text("login"), text("salt"), text("passwordSha256"), text("firstName"), text("lastName"),
                  text("email"), text("vk"), text("fb"), text("telegram")};
        if (a.login.empty() || a.passwordSha256.empty())
            throw std::runtime_error("an account in " + path + " lacks its login or password digest");
        // When a login appears twice in the list, the later entry replaces the earlier one.
        out[a.login] = a;
    }
    return out;
}

AccountServer::AccountServer(const std::string& certFile, const std::string& keyFile,
                             std::map<std::string, Account> accounts)
    : server_(certFile.c_str(), keyFile.c_str()), accounts_(std::move(accounts)) {
    // One request per connection, so Stop() never waits on an idle keep-alive.
    server_.set_keep_alive_max_count(1);
    for (const char* path : {kLoginPath, kChangeAccountPath, kChangePasswordPath}) {
        const std::string p = path;
        server_.Post(path, [this, p](const httplib::Request& req, httplib::Response& res) {
            // Handle changes the status only for a refusal, so answers such as "IncorrectLogin"
            // still travel with HTTP 200.
            int status = 200;
            std::string reply = Handle(p, req, status);
            res.status = status;
            res.set_content(reply, "text/plain; charset=utf-8");
        });
    }
}

AccountServer::~AccountServer() { Stop(); }

int ServeOnLoopback(httplib::Server& server, std::thread& thread, int port) {
    if (!server.is_valid()) return -1;
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = -1;
    }
    // Binding is done on the calling thread, so a taken port is reported before any thread exists.
    if (port <= 0) return -1;
    // The thread keeps a reference to the server, which must therefore outlive it until
    // StopServing has joined.
    thread = std::thread([&server] { server.listen_after_bind(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    return server.is_running() ? port : -1;
}

void StopServing(httplib::Server& server, std::thread& thread) {
    // A thread that was not started or is already joined is skipped, which lets the destructor
    // call Stop() after an explicit Stop().
    if (thread.joinable()) {
        server.stop();
        thread.join();
    }
}

std::string LoopbackUrl(int port, const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(port) + path;
}

bool AccountServer::Start(int port) {
    port_ = ServeOnLoopback(server_, thread_, port);
    return port_ > 0;
}

void AccountServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_);
        // This flag is not cleared again. It must be set before the join, because a handler held
        // by Stall() would otherwise keep the serving thread from ending.
        stopping_ = true;
    }
    cv_.notify_all();
    StopServing(server_, thread_);
}

std::string AccountServer::Url(const std::string& path) const { return LoopbackUrl(port_, path); }

void AccountServer::Stall() {
    std::lock_guard<std::mutex> lock(m_);
    stalled_ = true;
}

void AccountServer::Release() {
    {
        std::lock_guard<std::mutex> lock(m_);
        stalled_ = false;
    }
    cv_.notify_all();
}

void AccountServer::Refuse(int status) {
    std::lock_guard<std::mutex> lock(m_);
    refuseStatus_ = status;
}

void AccountServer::OverrideLoginReply(std::string text) {
    std::lock_guard<std::mutex> lock(m_);
    loginReply_ = std::move(text);
}

int AccountServer::requestCount() const {
    std::lock_guard<std::mutex> lock(m_);
    return requests_;
}

std::string AccountServer::lastPath() const {
    std::lock_guard<std::mutex> lock(m_);
    return lastPath_;
}

std::string AccountServer::lastBody() const {
    std::lock_guard<std::mutex> lock(m_);
    return lastBody_;
}

Account AccountServer::account(const std::string& login) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = accounts_.find(login);
    return it == accounts_.end() ? Account{} : it->second;
}

std::string AccountServer::Handle(const std::string& path, const httplib::Request& req, int& status) {
    // A unique_lock is needed because the wait below gives up the mutex, letting other threads
    // call Release() or read the counters meanwhile.
    std::unique_lock<std::mutex> lock(m_);
    // The request is recorded before the wait, so a test can see that it has arrived while its
    // reply is still held.
    ++requests_;
    lastPath_ = path;
    lastBody_ = req.body;
    cv_.wait(lock, [this] { return !stalled_ || stopping_; });
    // Read after the wait, so a status set during a stall also applies to the requests being held.
    if (refuseStatus_ != 0) {
        status = refuseStatus_;
        return "Refused";
    }
    if (path == kLoginPath) return SignIn(req);
    if (path == kChangeAccountPath) return ChangeAccount(req);
    return ChangePassword(req);
}

bool AccountServer::Matches(const Account& a, const std::string& password) const {
    return SameDigest(Sha256Hex(a.salt + password), a.passwordSha256);
}

std::string AccountServer::SignIn(const httplib::Request& req) {
    auto it = accounts_.find(Field(req, "login"));
    if (it == accounts_.end()) return "IncorrectLogin";
    if (!Matches(it->second, Field(req, "password"))) return "IncorrectPassword";
    // The override comes after both checks, so a wrong login or password still gets its usual
    // answer.
    if (!loginReply_.empty()) return loginReply_;
    const Account& a = it->second;
    std::string reply = "Success";
    // Fields are told apart by position, so empty ones keep their separator: with only the first
    // name Ann set, the reply is Success┐Ann┐┐┐┐┐.
    for (const std::string* piece : {&a.firstName, &a.lastName, &a.email, &a.vk, &a.fb, &a.telegram})
        reply += kSeparator + *piece;
    return reply;
}

std::string AccountServer::ChangeAccount(const httplib::Request& req) {
    auto it = accounts_.find(Field(req, "login"));
    if (it == accounts_.end()) return "IncorrectLogin";
    it->second.email = Field(req, "email");
    it->second.vk = Field(req, "vk");
    it->second.fb = Field(req, "fb");
    it->second.telegram = Field(req, "telegram");
    return "Success";
}

std::string AccountServer::ChangePassword(const httplib::Request& req) {
    auto it = accounts_.find(Field(req, "login"));
    if (it == accounts_.end()) return "IncorrectLogin";
    if (!Matches(it->second, Field(req, "passwordOld"))) return "IncorrectPassword";
    // The new salt must be stored first, since the digest on the next line is computed from it.
    it->second.salt = NewSalt();
    it->second.passwordSha256 = Sha256Hex(it->second.salt + Field(req, "passwordNew"));
    return "Success";
}

}  // namespace accountserver
