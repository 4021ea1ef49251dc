#pragma once
// A stand-in for the editor's account server: HTTPS on 127.0.0.1 over
// cpp-httplib, answering the sign-in, profile and password forms from a
// fixture of accounts kept in memory. Passwords are held only as salted
// SHA-256 digests. It can stall (hold every reply until released) or refuse
// (answer every form with an HTTP error status). Request bodies are never
// printed; tests read the last body through lastBody().

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace accountserver {

struct Account {
    std::string login;
    std::string salt;
    std::string passwordSha256;  // hex of SHA-256(salt + password)
    std::string firstName, lastName, email, vk, fb, telegram;
};

// The reply separator of the account forms, U+2510.
inline constexpr const char* kSeparator = "\xE2\x94\x90";

inline constexpr const char* kLoginPath = "/Tavrel/Login.php";
inline constexpr const char* kChangeAccountPath = "/Tavrel/ChangeAccount.php";
inline constexpr const char* kChangePasswordPath = "/Tavrel/ChangeAccountPassword.php";

std::string Sha256Hex(const std::string& bytes);

// The start-up of the stand-in servers: binds `server` to 127.0.0.1 (port 0:
// any free one), serves it on `thread` and waits until it runs. The bound
// port, or -1.
int ServeOnLoopback(httplib::Server& server, std::thread& thread, int port = 0);
// Stops a server started so and joins its thread.
void StopServing(httplib::Server& server, std::thread& thread);
// "https://127.0.0.1:PORT" followed by `path`.
std::string LoopbackUrl(int port, const std::string& path);

// Reads {"accounts": [{"login", "salt", "passwordSha256", "firstName", ...}]};
// throws std::runtime_error naming the problem.
std::map<std::string, Account> ReadAccounts(const std::string& path);

class AccountServer {
public:
    AccountServer(const std::string& certFile, const std::string& keyFile, std::map<std::string, Account> accounts);
    ~AccountServer();
    AccountServer(const AccountServer&) = delete;
    AccountServer& operator=(const AccountServer&) = delete;

    bool valid() const { return server_.is_valid(); }
    // Binds 127.0.0.1 (port 0: any free one) and serves on a thread of its own.
    bool Start(int port = 0);
    void Stop();
    int port() const { return port_; }
    std::string Url(const std::string& path) const;

    // Hold every reply until Release() or Stop().
    void Stall();
    void Release();
    // Answer every form with this HTTP status (0: answer normally).
    void Refuse(int status);
    // Answer the sign-in with this text instead of the account's (empty: off).
    void OverrideLoginReply(std::string text);

    int requestCount() const;
    std::string lastPath() const;
    std::string lastBody() const;
    Account account(const std::string& login) const;

private:
    std::string Handle(const std::string& path, const httplib::Request& req, int& status);
    std::string SignIn(const httplib::Request& req);
    std::string ChangeAccount(const httplib::Request& req);
    std::string ChangePassword(const httplib::Request& req);
    bool Matches(const Account& a, const std::string& password) const;

    httplib::SSLServer server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::map<std::string, Account> accounts_;
    bool stalled_ = false;
    bool stopping_ = false;
    int refuseStatus_ = 0;
    std::string loginReply_;
    int requests_ = 0;
    std::string lastPath_, lastBody_;
};

}  // namespace accountserver
