/*
 * Starts programs detached from the engine and hands addresses, folders and files to the desktop's
 * opener. The public open calls check their input first and then go through StartDetached, which
 * spawns the opener with the checked address or path as its single argument. Each pid started is
 * kept in a process-wide list, which ReapFinished empties of ended children; StartDetached calls
 * it first, so the list is tidied whenever something new is started. The list and the program name
 * are plain statics without a lock.
 */
#include "engine/platform/opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

// POSIX leaves this declaration to the program; the child is given the engine's own environment
// through it.
extern char** environ;

namespace engine {

namespace {

std::string& Program() {
    static std::string p = "xdg-open";
    return p;
}

std::vector<pid_t>& Children() {
    static std::vector<pid_t> c;
    return c;
}

// The cast matters where char is signed: bytes of 0x80 and up would be negative, compare below
// 0x20 and get UTF-8 text rejected.
bool HasControlChar(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

SpawnResult OpenPath(std::string_view path, bool folder) {
    // argv strings end at the first NUL, so a path holding one would reach the program cut short.
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return {-1, "Empty or invalid path"};
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec) return {-1, "Invalid path: " + ec.message()};
    // The error_code overloads return false instead of throwing, so a path that can't be examined
    // also ends in the message below. A folder passes the exists test too.
    bool fits = folder ? std::filesystem::is_directory(p, ec) : std::filesystem::exists(p, ec);
    if (!fits) return {-1, std::string(folder ? "No such folder: " : "No such file: ") + p.string()};
    return Opener::StartDetached({Program(), p.string()});
}

}  // namespace

SpawnResult Opener::OpenURL(std::string_view url) {
    if (HasControlChar(url) || url.find('\0') != std::string_view::npos)
        return {-1, "Not an address"};
    if (!HasScheme(url, "http://") && !HasScheme(url, "https://") && !HasScheme(url, "mailto:"))
        return {-1, "Not an address"};
    return StartDetached({Program(), std::string(url)});
}

SpawnResult Opener::OpenFolder(std::string_view path) { return OpenPath(path, true); }
SpawnResult Opener::OpenFile(std::string_view path) { return OpenPath(path, false); }

void Opener::SetProgram(std::string program) { Program() = std::move(program); }
const std::string& Opener::program() { return Program(); }

SpawnResult Opener::StartDetached(const std::vector<std::string>& args) {
    ReapFinished();
    if (args.empty() || args[0].empty()) return {-1, "No program"};
    for (const auto& a : args)
        if (a.find('\0') != std::string::npos) return {-1, "Argument holds a NUL character"};

    // The pointers borrow from args, which outlives the spawn call; the list must end in a null
    // pointer.
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // File actions run in the order added: stdin is replaced first, then descriptors 3 and up are
    // closed in the child only.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    sigset_t none, defaults;
    // Blocked and ignored signals are inherited across exec. An empty mask and default actions
    // keep the engine's own signal setup from leaking into the child.
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and default set above take effect only with their flags set here.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // The error number is the return value, not errno, hence strerror(rc) below.
    int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) return {-1, "Cannot start " + args[0] + ": " + std::strerror(rc)};
    Children().push_back(pid);
    return {static_cast<int>(pid), {}};
}

// Asks for each recorded pid rather than for any child, so children started by other code keep
// their exit status. With one pid running, one ended and one already collected elsewhere, it
// returns 1 and keeps one.
int Opener::ReapFinished() {
    int reaped = 0;
    auto& c = Children();
    c.erase(std::remove_if(c.begin(), c.end(),
                           [&](pid_t pid) {
                               int status = 0;
                               pid_t r = ::waitpid(pid, &status, WNOHANG);
                               if (r == 0) return false;  // still running
                               if (r == pid) ++reaped;
                               return true;  // ended, or reaped elsewhere
                           }),
            c.end());
    return reaped;
}

}  // namespace engine
