/*
 * Each writing call builds a LogLine and hands it to Emit, which prints it to the terminal, then
 * passes it to the sinks and last to the message listeners. Both lists sit behind one mutex, held
 * while they are copied or changed but not during a callback. Sinks run on whichever thread wrote
 * the line, while listeners are limited to the main thread and skipped for lines written from
 * inside a listener. LogCapture is itself a sink that stores lines under its own mutex until it is
 * destroyed.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>

namespace engine {

namespace {
std::atomic<bool> g_terminal{true};
std::atomic<int> g_terminalMin{static_cast<int>(LogLevel::Info)};
// Shared by sinks and listeners and changed only under Log::Mutex, so the two lists do not reuse
// each other's ids.
int g_nextId = 1;
// Libraries are loaded on the main thread, so this starts out right.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
thread_local bool t_inListener = false;

// Assert and Exception never come from here; those callers fill in the type themselves, since both
// share the Error level.
LogType TypeOf(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return LogType::Log;
        case LogLevel::Warning: return LogType::Warning;
        case LogLevel::Error: return LogType::Error;
    }
    return LogType::Log;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

// Built on first call, because lines can be logged during static initialisation, for instance by
// TypeRegistry::Add.
std::mutex& Log::Mutex() {
    static std::mutex m;
    return m;
}

std::vector<Log::Entry>& Log::Sinks() {
    static std::vector<Entry> sinks;
    return sinks;
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

std::vector<Log::Listener>& Log::Listeners() {
    static std::vector<Listener> listeners;
    return listeners;
}

void Log::Exception(const std::exception& e, std::string_view where) { Exception(e.what(), where); }

void Log::Exception(std::string_view what, std::string_view where) {
    std::string text = "Exception: ";
    text += what;
    Emit({LogLevel::Error, std::move(text), std::string("at ") + std::string(where), LogType::Exception});
}

void Log::Assert(std::string_view text) { Emit({LogLevel::Error, std::string(text), {}, LogType::Assert}); }

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
    Emit({level, std::string(text), std::string(stackTrace), TypeOf(level)});
}

void Log::Emit(LogLine line) {
    const LogLevel level = line.level;
    // The minimum filters the terminal alone: with Warning (1) set, an Info line (0) is not
    // printed but still goes to the sinks.
    if (g_terminal.load() && static_cast<int>(level) >= g_terminalMin.load()) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (line.stackTrace.empty())
            std::fprintf(out, "%s\n", line.text.c_str());
        else
            std::fprintf(out, "%s\n  %s\n", line.text.c_str(), line.stackTrace.c_str());
        std::fflush(out);
    }
    // Callbacks run on copies after the lock is released, because the mutex is not recursive and a
    // callback may log or unsubscribe. A change it makes to either list counts from the next line.
    std::vector<Entry> sinks;
    std::vector<Listener> listeners;
    bool hear = IsMainThread() && !t_inListener;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        sinks = Sinks();
        if (hear) listeners = Listeners();
    }
    for (auto& s : sinks) s.sink(line);
    if (listeners.empty()) return;
    t_inListener = true;
    for (auto& l : listeners) {
        // A listener that throws must not skip the reset of t_inListener below, or no later line
        // on this thread would reach a listener.
        try {
            l.fn(line.text, line.stackTrace, line.type);
        } catch (const std::exception& e) {
            // Reaches the sinks only (t_inListener is set); the other listeners still hear the line.
            Exception(e, "log message listener");
        } catch (...) {
            Exception("unknown exception", "log message listener");
        }
    }
    t_inListener = false;
}

int Log::AddMessageListener(LogMessageListener listener) {
    std::lock_guard<std::mutex> lock(Mutex());
    int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Log::RemoveMessageListener(int id) {
    std::lock_guard<std::mutex> lock(Mutex());
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void Log::SetMainThread() { g_mainThread = std::this_thread::get_id(); }
bool Log::IsMainThread() { return g_mainThread.load() == std::this_thread::get_id(); }

int Log::AddSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(Mutex());
    int id = g_nextId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(Mutex());
    auto& s = Sinks();
    s.erase(std::remove_if(s.begin(), s.end(), [id](const Entry& e) { return e.id == id; }), s.end());
}

void Log::SetTerminalEnabled(bool on) { g_terminal = on; }
void Log::SetTerminalMinLevel(LogLevel level) { g_terminalMin = static_cast<int>(level); }

// The sink holds this, which is why the object cannot be copied and must unsubscribe when
// destroyed. The lock is needed because any thread may be writing the line.
LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogLine& l) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(l);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

// Takes no lock itself, as Count locks the same non-recursive mutex.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsPart(std::string_view part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

// The sink stays subscribed, so later lines are collected again.
void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
