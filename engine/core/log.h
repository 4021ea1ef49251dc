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

// The kind of a message with the engine's numbers, as log consoles store it.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;        // the message as the caller wrote it, e.g. "[AdsManager] error!"
    std::string stackTrace;  // exception lines: what / where; empty otherwise
    LogType type = LogType::Log;
};

using LogSink = std::function<void(const LogLine&)>;
using LogMessageListener = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text, std::string_view stackTrace = {});
    // An exception caught by an error boundary: logged as an error of type
    // Exception, "Exception: WHAT" with "at WHERE" (the object path or routine
    // name) as its stack text.
    static void Exception(const std::exception& e, std::string_view where);
    static void Exception(std::string_view what, std::string_view where);
    // A failed check: an error of type Assert.
    static void Assert(std::string_view text);

    // Sinks receive every line on the thread that wrote it. Returns an id for RemoveSink.
    static int AddSink(LogSink sink);
    static void RemoveSink(int id);

    static void SetTerminalEnabled(bool on);
    static void SetTerminalMinLevel(LogLevel level);

    // Message listeners hear the lines written on the main thread only (text,
    // stack text, type), after the sinks. A line written while a listener runs
    // reaches the sinks but no listener, so a listener that logs cannot feed
    // itself. Returns an id for RemoveMessageListener.
    static int AddMessageListener(LogMessageListener listener);
    static void RemoveMessageListener(int id);
    // The main thread is the one that loaded the engine until this is called
    // (Application::Init calls it).
    static void SetMainThread();
    static bool IsMainThread();

private:
    struct Entry { int id; LogSink sink; };
    struct Listener { int id; LogMessageListener fn; };
    static void Emit(LogLine line);
    static std::mutex& Mutex();
    static std::vector<Entry>& Sinks();
    static std::vector<Listener>& Listeners();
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
