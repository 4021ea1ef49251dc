#pragma once
// Plays an automation script (docs/AUTOMATION.md): waits, frames, keys, axes,
// pointer input, clicks on UI objects by path, screenshots, and expectations on
// logs, texts and active flags. A failed expectation quits with status 1 and
// a message naming the line and what was expected.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Automation {
public:
    // Outcome of one step of a command.
    enum class Status { Done, Wait, Fail };
    struct Context {
        std::vector<std::string> args;  // words after the command, quotes removed
        int line = 0;
        int framesInCommand = 0;        // frames this command has waited so far
        double startedReal = 0;         // real time the command started
        double until = 0;               // scratch for waiting commands
        std::string error;              // set on Fail
    };
    using Command = std::function<Status(Context&)>;

    // Layers add their own commands ("click", "screenshot", "expect_text").
    static void RegisterCommand(const std::string& name, Command cmd);

    // Loads a script; false (and a message) when the file cannot be read or a
    // line names an unknown command.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error);
    // Hooks into the frame; the script starts on the next frame.
    void Start();
    bool finished() const { return pc_ >= lines_.size(); }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

    ~Automation();

private:
    struct Line {
        int number;
        std::string command;
        std::vector<std::string> args;
    };
    void Tick();
    std::vector<Line> lines_;
    size_t pc_ = 0;
    Context ctx_;
    bool fresh_ = true;
    bool failed_ = false;
    std::string failure_;
    int hook_ = -1;
    int logSink_ = -1;
    std::shared_ptr<std::vector<std::string>> seenLog_;
};

}  // namespace engine
