/*
 * Plays a text script against the running game, feeding input and checking objects, scenes and log
 * lines. LoadText splits and checks the whole script in advance; Start then begins collecting log
 * lines and hooks Tick to the end of each frame. Tick runs commands in order until one answers
 * Wait, and calls that one again next frame with the same context; a Fail quits the program with
 * code 1, and the end of the script quits it with 0. The commands are functions in one
 * process-wide table, into which the built-ins go before anything else.
 */
#include "engine/core/automation.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace engine {

namespace {

std::map<std::string, Automation::Command>& Commands() {
    static std::map<std::string, Automation::Command> c;
    return c;
}

// Splits a line at spaces and tabs, keeping quoted text together: type "a b" # note gives the two
// words type and a b. Quotes count only at the start of a word, and "" gives an empty word. The
// caller must look at error first, because an unclosed quote still yields a word.
std::vector<std::string> SplitWords(const std::string& line, std::string& error) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // A '#' starts a comment only where a word would begin; a#b is one plain word.
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Inside quotes a backslash takes the next character as it is: \" gives a quote
                // and \n the letter n, not a line break. Outside quotes it is an ordinary
                // character.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += line[i++];
            }
            if (!closed) error = "unclosed quote";
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

// Succeeds only when the number uses up the whole text: "1.5" passes, "1.5s" does not.
bool ParseFloat(const std::string& s, float& out) {
    std::istringstream in(s);
    // Keeps the decimal point a point, whatever the global locale is.
    in.imbue(std::locale::classic());
    in >> out;
    return !in.fail() && in.eof();
}

// An object by slash path from a scene root, inactive ones included.
GameObject* FindByPath(const std::string& path) {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* g : AllGameObjects(true)) {
        // Several roots can share a name, so when the rest of the path is not found below one, the
        // search goes on to the next. For "A/B/C" the root must be named A, and B/C is looked up
        // from there.
        if (g->transform()->parent() || g->name() != first) continue;
        if (slash == std::string::npos) return g;
        if (Transform* t = g->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    // No root matched, so the whole path goes to the engine's own search.
    return GameObject::FindIncludingInactive(path);
}

using S = Automation::Status;
using C = Automation::Context;

S Fail(C& c, std::string message) {
    c.error = std::move(message);
    return S::Fail;
}

// Checks only the minimum, so extra arguments pass. A command that goes on to call Fail replaces
// the usage text with its own message.
bool NeedArgs(C& c, size_t n, const char* usage) {
    if (c.args.size() >= n) return true;
    c.error = std::string("usage: ") + usage;
    return false;
}

// index is the position of the optional timeout among the arguments; without one the limit is 30
// seconds.
float Timeout(const C& c, size_t index) {
    float t = 30;
    if (c.args.size() > index) ParseFloat(c.args[index], t);
    return t;
}

// Fills the table once per process. In these commands framesInCommand == 0 marks the first call;
// after a Wait, the same function is called again at the end of the next frame.
void RegisterBuiltIns() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& cmds = Commands();
    cmds["wait"] = [](C& c) {
        float s;
        if (!NeedArgs(c, 1, "wait SECONDS") || !ParseFloat(c.args[0], s)) return Fail(c, "wait needs seconds");
        // The deadline is set on the first call only and kept in the context. It is in game time,
        // so a time scale of 0 holds the script here.
        if (c.framesInCommand == 0) c.until = Time::timeAsDouble() + s;
        // The frame test makes even "wait 0" last one frame; the 1e-6 absorbs rounding in the
        // summed frame times.
        return Time::timeAsDouble() + 1e-6 >= c.until && c.framesInCommand > 0 ? S::Done : S::Wait;
    };
    cmds["wait_real"] = [](C& c) {
        float s;
        if (!NeedArgs(c, 1, "wait_real SECONDS") || !ParseFloat(c.args[0], s)) return Fail(c, "wait_real needs seconds");
        // Unscaled time goes on while the game is paused. It is a sum of frame deltas, so with a
        // fixed delta it follows the frames rather than the clock.
        return Time::unscaledTimeAsDouble() - c.startedReal + 1e-6 >= s && c.framesInCommand > 0 ? S::Done : S::Wait;
    };
    cmds["frames"] = [](C& c) {
        float n;
        if (!NeedArgs(c, 1, "frames N") || !ParseFloat(c.args[0], n)) return Fail(c, "frames needs a count");
        // "frames 3" waits on three calls and finishes on the fourth, and "frames 0" finishes at
        // once. Fractions are cut off, so 2.7 counts as 2.
        return c.framesInCommand >= static_cast<int>(n) ? S::Done : S::Wait;
    };
    cmds["type"] = [](C& c) {  // typed text, read by the selected input field on the next frame
        if (!NeedArgs(c, 1, "type TEXT")) return S::Fail;
        if (c.framesInCommand == 0) {
            Input::FeedText(c.args[0]);
            // Holds the script for a frame, so the text can be read before the next command runs.
            return S::Wait;
        }
        return S::Done;
    };
    // Finishes at once, so several key_down lines in a row take effect together. The key stays
    // down until a key_up or key command releases it.
    cmds["key_down"] = [](C& c) {
        if (!NeedArgs(c, 1, "key_down KEY")) return S::Fail;
        KeyCode k = KeyFromName(c.args[0]);
        if (k == KeyCode::None) return Fail(c, "unknown key " + c.args[0]);
        Input::FeedKey(k, true);
        return S::Done;
    };
    cmds["key_up"] = [](C& c) {
        if (!NeedArgs(c, 1, "key_up KEY")) return S::Fail;
        KeyCode k = KeyFromName(c.args[0]);
        if (k == KeyCode::None) return Fail(c, "unknown key " + c.args[0]);
        Input::FeedKey(k, false);
        return S::Done;
    };
    cmds["key"] = [](C& c) {  // pressed for one frame
        if (!NeedArgs(c, 1, "key KEY")) return S::Fail;
        KeyCode k = KeyFromName(c.args[0]);
        if (k == KeyCode::None) return Fail(c, "unknown key " + c.args[0]);
        // Pressed at the end of this frame and released at the end of the next, so the frame
        // between sees the key down.
        if (c.framesInCommand == 0) {
            Input::FeedKey(k, true);
            return S::Wait;
        }
        Input::FeedKey(k, false);
        return S::Done;
    };
    cmds["axis"] = [](C& c) {
        if (!NeedArgs(c, 2, "axis NAME VALUE|none")) return S::Fail;
        // "none" passes NaN on to SetAxisOverride instead of a number.
        float v = NAN;
        if (c.args[1] != "none" && !ParseFloat(c.args[1], v)) return Fail(c, "axis needs a value");
        Input::SetAxisOverride(c.args[0], v);
        return S::Done;
    };
    cmds["pointer"] = [](C& c) {
        float x, y;
        if (!NeedArgs(c, 2, "pointer X Y") || !ParseFloat(c.args[0], x) || !ParseFloat(c.args[1], y))
            return Fail(c, "pointer needs X Y");
        Input::FeedMousePosition({x, y});
        return S::Done;
    };
    cmds["mouse_down"] = [](C& c) {
        // Without an argument the button is 0; text that is not a number also reads as 0.
        Input::FeedMouseButton(c.args.empty() ? 0 : std::atoi(c.args[0].c_str()), true);
        return S::Done;
    };
    cmds["mouse_up"] = [](C& c) {
        Input::FeedMouseButton(c.args.empty() ? 0 : std::atoi(c.args[0].c_str()), false);
        return S::Done;
    };
    cmds["click_at"] = [](C& c) {
        float x, y;
        if (!NeedArgs(c, 2, "click_at X Y") || !ParseFloat(c.args[0], x) || !ParseFloat(c.args[1], y))
            return Fail(c, "click_at needs X Y");
        if (c.framesInCommand == 0) {
            Input::FeedMousePosition({x, y});
            Input::FeedMouseButton(0, true);
            return S::Wait;
        }
        Input::FeedMouseButton(0, false);
        return S::Done;
    };
    cmds["tap"] = [](C& c) {
        float x, y;
        if (!NeedArgs(c, 2, "tap X Y") || !ParseFloat(c.args[0], x) || !ParseFloat(c.args[1], y))
            return Fail(c, "tap needs X Y");
        // The first call puts the finger down and the second lifts it at the same point.
        Input::FeedTouch(0, {x, y}, c.framesInCommand == 0);
        return c.framesInCommand == 0 ? S::Wait : S::Done;
    };
    cmds["drag"] = [](C& c) {
        float x1, y1, x2, y2, n;
        if (!NeedArgs(c, 5, "drag X1 Y1 X2 Y2 FRAMES [FINGER]") || !ParseFloat(c.args[0], x1) ||
            !ParseFloat(c.args[1], y1) || !ParseFloat(c.args[2], x2) || !ParseFloat(c.args[3], y2) ||
            !ParseFloat(c.args[4], n) || n < 1)
            return Fail(c, "drag needs X1 Y1 X2 Y2 FRAMES");
        int finger = c.args.size() > 5 ? std::atoi(c.args[5].c_str()) : 0;
        // With FRAMES 4 and x from 0 to 100, calls one to five hold the finger at 0, 25, 50, 75
        // and 100, and the sixth lifts it at the end point. The finger thus rests on the target
        // for a frame before the release.
        float t = std::min(1.0f, c.framesInCommand / n);
        Vector2 p{x1 + (x2 - x1) * t, y1 + (y2 - y1) * t};
        if (c.framesInCommand > static_cast<int>(n)) {
            Input::FeedTouch(finger, {x2, y2}, false);
            return S::Done;
        }
        Input::FeedTouch(finger, p, true);
        return S::Wait;
    };
    // Log expectations are answered by the runner, which sees every line.
    cmds["expect_log"] = [](C&) { return S::Done; };
    // These entries only let LoadText find the names in the table. Tick handles the three log
    // commands before it looks there, so registering a replacement for one has no effect.
    cmds["expect_no_log"] = [](C&) { return S::Done; };
    cmds["wait_until_log"] = [](C&) { return S::Done; };
    cmds["expect_active"] = [](C& c) {
        if (!NeedArgs(c, 2, "expect_active PATH true|false")) return S::Fail;
        GameObject* g = FindByPath(c.args[0]);
        // A missing object fails the check even when the script expects false.
        if (!g) return Fail(c, "expected object '" + c.args[0] + "' to exist");
        // Any word other than "true" means inactive.
        bool want = c.args[1] == "true";
        if (g->activeInHierarchy() != want)
            return Fail(c, "expected '" + c.args[0] + "' to be " + (want ? "active" : "inactive"));
        return S::Done;
    };
    cmds["expect_exists"] = [](C& c) {
        if (!NeedArgs(c, 1, "expect_exists PATH")) return S::Fail;
        return FindByPath(c.args[0]) ? S::Done : Fail(c, "expected object '" + c.args[0] + "' to exist");
    };
    cmds["wait_until_active"] = [](C& c) {
        if (!NeedArgs(c, 1, "wait_until_active PATH [TIMEOUT]")) return S::Fail;
        // Looked up afresh on each call, so the object need not exist when the wait begins.
        GameObject* g = FindByPath(c.args[0]);
        if (g && g->activeInHierarchy()) return S::Done;
        if (Time::unscaledTimeAsDouble() - c.startedReal > Timeout(c, 1))
            return Fail(c, "timed out waiting for '" + c.args[0] + "' to be active");
        return S::Wait;
    };
    cmds["expect_scene"] = [](C& c) {
        if (!NeedArgs(c, 1, "expect_scene NAME")) return S::Fail;
        return SceneManager::GetSceneByName(c.args[0]) ? S::Done
                                                       : Fail(c, "expected scene '" + c.args[0] + "' to be loaded");
    };
    cmds["wait_until_scene"] = [](C& c) {
        if (!NeedArgs(c, 1, "wait_until_scene NAME [TIMEOUT]")) return S::Fail;
        if (SceneManager::GetSceneByName(c.args[0])) return S::Done;
        if (Time::unscaledTimeAsDouble() - c.startedReal > Timeout(c, 1))
            return Fail(c, "timed out waiting for scene '" + c.args[0] + "'");
        return S::Wait;
    };
    cmds["load_scene"] = [](C& c) {
        if (!NeedArgs(c, 1, "load_scene NAME")) return S::Fail;
        return SceneManager::LoadScene(c.args[0]) ? S::Done : Fail(c, "cannot load scene '" + c.args[0] + "'");
    };
    cmds["call"] = [](C& c) {
        if (!NeedArgs(c, 2, "call PATH METHOD [ARG]")) return S::Fail;
        GameObject* g = FindByPath(c.args[0]);
        if (!g) return Fail(c, "no object '" + c.args[0] + "'");
        // The argument is passed as text: "call Door Open 3" sends the string "3", not a number.
        Value arg = c.args.size() > 2 ? Value(c.args[2]) : Value();
        return g->SendMessage(c.args[1], arg) > 0 ? S::Done : Fail(c, "nothing on '" + c.args[0] + "' has " + c.args[1]);
    };
    cmds["time_scale"] = [](C& c) {
        float s;
        if (!NeedArgs(c, 1, "time_scale VALUE") || !ParseFloat(c.args[0], s)) return Fail(c, "time_scale needs a value");
        Time::SetTimeScale(s);
        return S::Done;
    };
    cmds["quit"] = [](C& c) {
        Application::Quit(c.args.empty() ? 0 : std::atoi(c.args[0].c_str()));
        return S::Done;
    };
}

}  // namespace

void Automation::RegisterCommand(const std::string& name, Command cmd) {
    // The built-ins must go in first. Otherwise their later registration would overwrite a custom
    // command of the same name.
    RegisterBuiltIns();
    Commands()[name] = std::move(cmd);
}

bool Automation::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read script " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadText(ss.str(), error);
}

// Checks every command name before anything runs, so custom commands have to be registered before
// the script is loaded.
bool Automation::LoadText(const std::string& text, std::string& error) {
    RegisterBuiltIns();
    lines_.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF line ending, which would otherwise become
        // part of the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string err;
        auto words = SplitWords(line, err);
        if (!err.empty()) {
            error = "line " + std::to_string(number) + ": " + err;
            return false;
        }
        if (words.empty()) continue;
        // Blank and comment lines are counted too, so the number in a failure message is the
        // line's place in the script.
        Line l{number, words[0], {words.begin() + 1, words.end()}};
        if (!Commands().count(l.command)) {
            error = "line " + std::to_string(number) + ": unknown command '" + l.command + "'";
            return false;
        }
        lines_.push_back(std::move(l));
    }
    return true;
}

void Automation::Start() {
    seenLog_ = std::make_shared<std::vector<std::string>>();
    // The sink holds the shared list and not this object. Only lines logged after Start are
    // collected.
    auto seen = seenLog_;
    logSink_ = Log::AddSink([seen](const LogLine& l) { seen->push_back(l.text); });
    // The hook captures this, so the object must stay at its address until the destructor removes
    // the hook.
    hook_ = Application::AddHook(FrameStage::EndOfFrame, [this] { Tick(); });
}

Automation::~Automation() {
    if (hook_ >= 0) Application::RemoveHook(hook_);
    if (logSink_ >= 0) Log::RemoveSink(logSink_);
}

void Automation::Tick() {
    // Searches everything logged since Start, not just since the current command: expect_log can
    // be met, and expect_no_log broken, by a line from much earlier. The text must lie within a
    // single line.
    auto seenContains = [this](const std::string& part) {
        for (auto& t : *seenLog_)
            if (t.find(part) != std::string::npos) return true;
        return false;
    };
    // Commands that finish at once run in the same frame.
    for (int guard = 0; guard < 10000 && pc_ < lines_.size() && !failed_; ++guard) {
        // A frame runs at most 10000 commands; what is left goes on in the next frame.
        const Line& l = lines_[pc_];
        // The context is renewed only for a new command. While one waits, its deadline, start time
        // and frame count must survive between calls.
        if (fresh_) {
            ctx_ = Context{};
            ctx_.args = l.args;
            ctx_.line = l.number;
            ctx_.startedReal = Time::unscaledTimeAsDouble();
            fresh_ = false;
        }
        Status st;
        if (l.command == "expect_log" || l.command == "expect_no_log" || l.command == "wait_until_log") {
            if (l.args.empty()) {
                ctx_.error = "usage: " + l.command + " TEXT";
                st = Status::Fail;
            } else if (l.command == "expect_log") {
                st = seenContains(l.args[0]) ? Status::Done : Status::Fail;
                if (st == Status::Fail) ctx_.error = "expected a log line containing \"" + l.args[0] + "\"";
            } else if (l.command == "expect_no_log") {
                st = seenContains(l.args[0]) ? Status::Fail : Status::Done;
                if (st == Status::Fail) ctx_.error = "expected no log line containing \"" + l.args[0] + "\"";
            } else if (seenContains(l.args[0])) {
                st = Status::Done;
            } else if (Time::unscaledTimeAsDouble() - ctx_.startedReal > Timeout(ctx_, 1)) {
                ctx_.error = "timed out waiting for a log line containing \"" + l.args[0] + "\"";
                st = Status::Fail;
            } else {
                st = Status::Wait;
            }
        } else {
            try {
                // An exception counts as a failure of the script. If it escaped to RunHooks it
                // would just be logged, and the same command would run again every frame.
                st = Commands()[l.command](ctx_);
            } catch (const std::exception& e) {
                ctx_.error = e.what();
                st = Status::Fail;
            }
        }
        if (st == Status::Wait) {
            ++ctx_.framesInCommand;
            return;
        }
        if (st == Status::Fail) {
            // Keeps later ticks from going on with the script while the program shuts down.
            failed_ = true;
            failure_ = "line " + std::to_string(l.number) + " (" + l.command + "): " + ctx_.error;
            Log::Error("[Automation] expectation failed at " + failure_);
            Application::Quit(1);
            return;
        }
        ++pc_;
        fresh_ = true;
        // The command may itself have asked to quit, in which case the rest of the script must not
        // run.
        if (Application::isQuitting()) return;
    }
    // Quit replaces the exit code, so a quit already under way is left alone and keeps its own. An
    // empty script ends the program on the first tick.
    if (pc_ >= lines_.size() && !failed_ && !Application::isQuitting()) Application::Quit(0);
}

}  // namespace engine
