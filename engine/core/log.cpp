#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>

namespace engine {

namespace {
std::atomic<bool> g_terminal{true};
std::atomic<int> g_terminalMin{static_cast<int>(LogLevel::Info)};
int g_nextId = 1;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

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

void Log::Exception(const std::exception& e, std::string_view where) {
    std::string text = "Exception: ";
    text += e.what();
    Write(LogLevel::Error, text, std::string("at ") + std::string(where));
}

void Log::Write(LogLevel level, std::string_view text, std::string_view stackTrace) {
    LogLine line{level, std::string(text), std::string(stackTrace)};
    if (g_terminal.load() && static_cast<int>(level) >= g_terminalMin.load()) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (line.stackTrace.empty())
            std::fprintf(out, "%s\n", line.text.c_str());
        else
            std::fprintf(out, "%s\n  %s\n", line.text.c_str(), line.stackTrace.c_str());
        std::fflush(out);
    }
    std::vector<Entry> sinks;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        sinks = Sinks();
    }
    for (auto& s : sinks) s.sink(line);
}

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

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace engine
