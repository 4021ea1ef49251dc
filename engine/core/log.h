#pragma once
// Tagged log lines at info, warning and error, fanned out to sinks.
// The terminal sink is on by default; the editor's console, the editor's log
// file and tests subscribe their own.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;        // the message as the caller wrote it, e.g. "[AdsManager] error!"
    std::string stackTrace;  // exception lines: what / where; empty otherwise
};

using LogSink = std::function<void(const LogLine&)>;

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});
    // An exception caught by an error boundary: logged as an error with the
    // object path (or routine name) as its location.
    static void Exception(const std::exception& e, std::string_view where);

    // Sinks receive every line on the thread that wrote it. Returns an id for RemoveSink.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);

    static void SetTerminalEnabled(bool on);
    static void SetTerminalMinLevel(LogLevel level);

private:
    struct Entry { int id; LogSink sink; };
    static std::mutex& Mutex();
    static std::vector<Entry>& Sinks();
};

// Collects lines while it lives; tests use it to check exact log lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;         // a line equal to text
    bool ContainsPart(std::string_view part) const;     // a line holding part
    int Count(std::string_view text) const;              // lines equal to text
    void Clear();

private:
    int id_ = -1;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
