#pragma once
// A loopback HTTP server for tests: cpp-httplib on 127.0.0.1 at a free port.
// httplib serves blocking, so it runs on a thread of its own; the code under
// test stays on the test thread. Handlers that must stall wait on a Gate,
// which Stop() opens before the server goes down, so no test ever sleeps.

#include <httplib.h>
#include "engine/net/web_request.h"

#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return open_; });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(m_);
            open_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

class LoopbackServer {
public:
    LoopbackServer() {
        // One request per connection: an idle kept-alive connection would
        // hold the server's stop for its keep-alive time.
        server.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { Stop(); }

    httplib::Server server;
    Gate teardown;  // handlers that never answer wait here

    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!server.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    void Stop() {
        teardown.Open();
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int port_ = 0;
    std::thread thread_;
};

// A loopback port that nothing listens on (bound, then closed).
inline int ClosedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Polls the web layer until `done` holds, waiting on its sockets (never a
// sleep); false after `seconds`.
inline bool PollUntil(const std::function<bool()>& done, double seconds = 10) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine::Net::Poll(10);
    }
    return true;
}

}  // namespace testsupport
