#pragma once
// The editor's own log: one row per message in the console window, and the
// file LOGS/logs.txt of the program folder holding every row since the
// editor scene was loaded. The first row of a scene replaces the file; each
// later row is appended, giving the same bytes as a rewrite of all rows.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tavrel {

class DebugConsoleFab;

// One message of the console, kept whether or not a row shows it.
struct ConsoleEntry {
    std::string writeTime;
    std::string log;
    std::string stackTrace;
    engine::LogType logType = engine::LogType::Log;
};

class DebugConsole : public engine::Behaviour {
    YUVO_COMPONENT(DebugConsole, engine::Behaviour)
public:
    static constexpr const char* kWriteFailedToast = "The log file cannot be written";

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::ui::Text> detailText;
    engine::Ref<engine::GameObject> fab;
    engine::Ref<DebugConsoleFab> _activeLogFab;

    DebugConsoleFab* AddLogFab(const std::string& logString, const std::string& stackTrace, engine::LogType logType);
    // Writes the whole log anew.
    void SaveLogInFile();
    std::string GetAllLogsInString() const;
    void SelectLog(DebugConsoleFab* logFab);
    void OpenLogsDirectory();
    void ShowWindow();
    void HideWindow();
    void ShowHideWindow();
    void UpdateWindow() {}

    static std::string LogFilePath();
    // One row as the file holds it.
    static std::string RowText(const DebugConsoleFab& row);
    static std::string RowText(const ConsoleEntry& entry);
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    const ConsoleEntry& EntryAt(int i) const { return entries_[static_cast<size_t>(i)]; }
    // Shows the rows in view of the current scroll position.
    void LateUpdate() override;
    // The message, a line of dashes and the stack text.
    static std::string DetailText(const DebugConsoleFab& row);

private:
    void AppendRow(const ConsoleEntry& entry);
    // Sizes the content for every entry and binds the pooled rows to the entries in view.
    // Without measure, the view as last measured (rows arriving do not scroll it).
    void RefreshRows(bool measure);
    std::vector<ConsoleEntry> entries_;
    int selected_ = -1;
    int firstShown_ = -1;
    bool layoutTakenOver_ = false;
    std::vector<engine::Ref<DebugConsoleFab>> pool_;  // the rows, top to bottom
    engine::ui::RectOffset pad_;
    float spacing_ = 0;
    float rowHeight_ = 1;
    float contentHeight_ = -1;
    float viewHeight_ = -1;
    float scrolled_ = 0;
    void ReportWriteFailure(const std::string& what);
    bool fileStarted_ = false;  // this scene's first row has replaced the file
    bool writeFailed_ = false;  // the next write must be a whole rewrite
    bool failureReported_ = false;
};

class DebugConsoleFab : public engine::Behaviour, public engine::ui::IPointerClickHandler {
    YUVO_COMPONENT(DebugConsoleFab, engine::Behaviour)
public:
    std::string writeTime;
    std::string log;
    std::string stackTrace;
    engine::LogType logType = engine::LogType::Log;
    engine::Ref<engine::ui::Text> logText;
    engine::Ref<engine::ui::Text> typeText;
    engine::Ref<engine::GameObject> activeHighlight;
    engine::Ref<engine::ui::Image> backgroundImage;
    engine::Color regularLogColor{0.13f, 0.13f, 0.14f, 1};
    engine::Color warningLogColor{0.3f, 0.27f, 0.1f, 1};
    engine::Color errorLogColor{0.32f, 0.08f, 0.08f, 1};

    int entryIndex = -1;  // the console entry this row shows

    void Initialize(const std::string& text, const std::string& stack, engine::LogType type);
    // Shows an entry without touching its time.
    void Show(const ConsoleEntry& entry);
    void LeftClick();
    void RightClick();
    void CopyLogInBuffer();
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
};

}  // namespace Tavrel
