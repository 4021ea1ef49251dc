/*
 * Keeps the log history as a list of entries and shows it through a small pool of row objects, so
 * the number of UI rows follows the height of the view and not the length of the history. A new
 * entry is stored first, then the rows are refreshed, then the log file is brought up to date, by
 * an append or by a full rewrite from the stored entries. Scrolling rebinds pooled rows to other
 * entries, so the selection is held as an entry index. Clicks on a row go back to the console
 * through the Engine instance.
 */
#include "editor/console/debug_console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "editor/main/engine.h"
#include "editor/main/tavrel_clock.h"
#include "editor/misc/notifications.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/opener.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace Tavrel {

namespace {
// Shared divider, so the log file and the detail text separate message and stack trace alike.
const std::string kDashes(59, '-');
}

// entries_, pool_ and selected_ are not registered; they are built up while logs arrive and rows
// are clicked.
YUVO_REGISTER(Tavrel::DebugConsole) {
    type.Field("content", &DebugConsole::content)
        .Field("detailText", &DebugConsole::detailText)
        .Field("fab", &DebugConsole::fab)
        .Field("_activeLogFab", &DebugConsole::_activeLogFab)
        .Method("SaveLogInFile", &DebugConsole::SaveLogInFile)
        .Method("OpenLogsDirectory", &DebugConsole::OpenLogsDirectory)
        .Method("ShowWindow", &DebugConsole::ShowWindow)
        .Method("HideWindow", &DebugConsole::HideWindow)
        .Method("ShowHideWindow", &DebugConsole::ShowHideWindow)
        .Method("UpdateWindow", &DebugConsole::UpdateWindow);
}

// entryIndex is not registered: RefreshRows assigns it whenever it binds or hides a row.
YUVO_REGISTER(Tavrel::DebugConsoleFab) {
    type.Field("writeTime", &DebugConsoleFab::writeTime)
        .Field("log", &DebugConsoleFab::log)
        .Field("stackTrace", &DebugConsoleFab::stackTrace)
        .Field("logType", &DebugConsoleFab::logType)
        .Field("logText", &DebugConsoleFab::logText)
        .Field("typeText", &DebugConsoleFab::typeText)
        .Field("activeHighlight", &DebugConsoleFab::activeHighlight)
        .Field("backgroundImage", &DebugConsoleFab::backgroundImage)
        .Field("regularLogColor", &DebugConsoleFab::regularLogColor)
        .Field("warningLogColor", &DebugConsoleFab::warningLogColor)
        .Field("errorLogColor", &DebugConsoleFab::errorLogColor)
        .Method("LeftClick", &DebugConsoleFab::LeftClick)
        .Method("RightClick", &DebugConsoleFab::RightClick)
        .Method("CopyLogInBuffer", &DebugConsoleFab::CopyLogInBuffer);
}

std::string DebugConsole::LogFilePath() { return Engine::ProgramFolder() + "/LOGS/logs.txt"; }

std::string DebugConsole::RowText(const ConsoleEntry& e) {
    const bool error = e.logType == engine::LogType::Error || e.logType == engine::LogType::Exception;
    return e.writeTime + (error ? " [!! ERROR !!] " : " ") + e.log + "\n" + kDashes + "\n" + e.stackTrace + "\n\n";
}

// Goes through a temporary entry so that a row and a stored entry cannot drift apart in format.
std::string DebugConsole::RowText(const DebugConsoleFab& row) {
    return RowText(ConsoleEntry{row.writeTime, row.log, row.stackTrace, row.logType});
}

// Leaves out the time and the error mark that RowText adds; the detail panel and the clipboard
// both use this form.
std::string DebugConsole::DetailText(const DebugConsoleFab& row) { return row.log + "\n" + kDashes + "\n" + row.stackTrace; }

// Returns the row now showing the new entry, or null when that entry lies outside the pooled
// range. Null also comes back when content or fab is missing, and then nothing is stored or
// written. The returned row is only on loan: a later scroll can bind it to another entry.
DebugConsoleFab* DebugConsole::AddLogFab(const std::string& logString, const std::string& stackTrace, engine::LogType logType) {
    if (!content.get() || !fab.get()) return nullptr;
    entries_.push_back({"[" + engine::text::FormatDate(Clock::Now(), "HH:mm:ss") + "]", logString, stackTrace, logType});
    const int index = EntryCount() - 1;
    RefreshRows(false);
    // Either branch writes the new entry exactly once, because the full save takes it from
    // entries_, where it already is. The full save runs for the first entry and again after a
    // failed write.
    if (fileStarted_ && !writeFailed_)
        AppendRow(entries_.back());
    else
        SaveLogInFile();
    // With firstShown_ 7 and index 9 the entry sits in pool slot 2.
    const int slot = index - firstShown_;
    if (slot < 0 || slot >= static_cast<int>(pool_.size())) return nullptr;
    DebugConsoleFab* row = pool_[static_cast<size_t>(slot)].get();
    return row && row->entryIndex == index ? row : nullptr;
}

// Measures the view and scroll position here; AddLogFab reuses the last measurement, so a burst of
// logs does not measure once per entry.
void DebugConsole::LateUpdate() { RefreshRows(true); }

// Binds the pooled rows to the entries around the scroll position. With measure false it works
// from the cached view height and scroll offset, unless no measurement exists yet.
void DebugConsole::RefreshRows(bool measure) {
    engine::GameObject* rows = content.get();
    engine::GameObject* templ = fab.get();
    if (!rows || !templ) return;
    auto* area = engine::ui::AsRect(rows->transform());
    if (!area) return;
    if (!layoutTakenOver_) {
        // The rows are placed by index here, so the column's own layout steps aside.
        if (auto* column = rows->GetComponent<engine::ui::HorizontalOrVerticalLayoutGroup>()) {
            pad_ = column->padding();
            spacing_ = column->spacing();
            column->SetEnabled(false);
        }
        // A fitter left enabled could override the content height set below.
        if (auto* fitter = rows->GetComponent<engine::ui::ContentSizeFitter>()) fitter->SetEnabled(false);
        // The minimum of 1 keeps a template of zero height from making the row step, used as a
        // divisor below, zero when there is no spacing.
        if (auto* rowRect = engine::ui::AsRect(templ->transform())) rowHeight_ = std::max(1.0f, rowRect->sizeDelta().y);
        layoutTakenOver_ = true;
    }
    const engine::ui::RectOffset pad = pad_;
    const float rowHeight = rowHeight_;
    const float step = rowHeight + spacing_;
    const int n = EntryCount();
    // The last row has no spacing after it: 3 rows of 30 with spacing 5 and vertical padding 10
    // give 10 + 3 * 35 - 5 = 110.
    const float height = n > 0 ? pad.vertical() + n * step - spacing_ : pad.vertical();
    if (height != contentHeight_) {
        area->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, height);
        contentHeight_ = height;
    }

    // How far the content's top has moved above the top of its view.
    if (measure || viewHeight_ < 0) {
        viewHeight_ = rowHeight;
        scrolled_ = 0;
        if (auto* view = engine::ui::AsRect(rows->transform()->parent())) {
            const auto v = view->rect();
            viewHeight_ = std::max(viewHeight_, v.height);
            // Both top edges are taken in the parent's space, so the difference grows as the
            // content is scrolled up.
            scrolled_ = area->localPosition().y + area->rect().yMax() - v.yMax();
        }
    }
    const float viewHeight = viewHeight_;
    const float scrolled = std::max(0.0f, scrolled_ - pad.top);
    int first = std::clamp(static_cast<int>(scrolled / step), 0, std::max(0, n - 1));
    // The extra row covers a view that cuts rows at both ends. For a view of 100 and a step of 35,
    // ceil gives 3 and wanted is 4; scrolled by 50, first is 1 and rows 1 to 4 span 35 to 175,
    // covering 50 to 150.
    const int wanted = std::min(n, static_cast<int>(std::ceil(viewHeight / step)) + 1);
    // Near the end of the list the window moves back so that it stays filled: with n 10 and wanted
    // 4, first is at most 6.
    first = std::min(first, std::max(0, n - wanted));

    // The pool only grows; a view that shrinks leaves spare rows, which the loop below binds or
    // hides.
    while (static_cast<int>(pool_.size()) < wanted) {
        engine::GameObject* copy = engine::Instantiate(templ, rows->transform());
        copy->SetActive(true);
        pool_.emplace_back(copy->GetComponent<DebugConsoleFab>());
    }
    const bool rebindAll = first != firstShown_;
    firstShown_ = first;
    for (size_t k = 0; k < pool_.size(); ++k) {
        DebugConsoleFab* row = pool_[k].get();
        if (!row) continue;
        const int index = first + static_cast<int>(k);
        if (index >= n) {
            row->gameObject()->SetActive(false);
            row->entryIndex = -1;
            continue;
        }
        // Stored entries do not change, so a row already bound to the right index needs no work.
        // This keeps the per-frame call cheap while nothing scrolls.
        if (!rebindAll && row->entryIndex == index) continue;
        row->gameObject()->SetActive(true);
        row->Show(entries_[static_cast<size_t>(index)]);
        row->entryIndex = index;
        if (engine::GameObject* h = row->activeHighlight.get()) h->SetActive(index == selected_);
        // The selected entry may return in a different pooled row, so the pointer is renewed for
        // SelectLog to clear the right highlight.
        if (index == selected_) _activeLogFab = row;
        if (auto* r = engine::ui::AsRect(row->transform())) {
            r->SetAnchors({0, 1}, {1, 1});
            r->SetPivot({0.5f, 1});
            r->SetSizeDelta({-static_cast<float>(pad.horizontal()), rowHeight});
            // Anchored to the top edge, so y runs downwards as a negative offset. With left
            // padding 10 and right 4, the row is 14 narrower than the content and shifted 3 to the
            // right, which leaves exactly those margins.
            r->SetAnchoredPosition({(pad.left - pad.right) * 0.5f, -(pad.top + index * step)});
        }
    }
}

std::string DebugConsole::GetAllLogsInString() const {
    std::string all;
    for (const ConsoleEntry& e : entries_) all += RowText(e);
    return all;
}

// Replaces the file with the whole history. Success clears writeFailed_, so later entries go back
// to cheap appends.
void DebugConsole::SaveLogInFile() {
    try {
        engine::Files::CreateDirectories(Engine::ProgramFolder() + "/LOGS");
        engine::Files::WriteAllText(LogFilePath(), GetAllLogsInString());
        fileStarted_ = true;
        writeFailed_ = false;
    } catch (const std::exception& e) {
        writeFailed_ = true;
        ReportWriteFailure(e.what());
    }
}

void DebugConsole::AppendRow(const ConsoleEntry& entry) {
    const std::string text = RowText(entry);
    std::FILE* f = std::fopen(LogFilePath().c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // fclose stands first so the file is closed even after a short write; its result counts
        // too, since buffered data may fail only on the final flush.
        ok = (std::fclose(f) == 0) && ok;
    }
    if (!ok) {
        // The next row rewrites the whole file, so nothing goes missing.
        writeFailed_ = true;
        ReportWriteFailure("cannot append to " + LogFilePath());
    }
}

void DebugConsole::ReportWriteFailure(const std::string& what) {
    // Once per scene, and never as a console row: warnings stay out of it.
    if (failureReported_) return;
    // A later successful save does not reset this flag, so a failure after a recovery stays quiet.
    failureReported_ = true;
    engine::Log::Warning("[TAVREL] the log file cannot be written: " + what);
    Notifications::Show(kWriteFailedToast, Notifications::redColor);
}

// Passing null drops the selection but leaves the detail text as it was.
void DebugConsole::SelectLog(DebugConsoleFab* logFab) {
    if (DebugConsoleFab* before = _activeLogFab.get())
        if (engine::GameObject* h = before->activeHighlight.get()) h->SetActive(false);
    _activeLogFab = logFab;
    // The index, not the row, carries the selection through scrolling; RefreshRows compares
    // against it when it binds rows.
    selected_ = logFab ? logFab->entryIndex : -1;
    if (!logFab) return;
    if (engine::GameObject* h = logFab->activeHighlight.get()) h->SetActive(true);
    if (auto* detail = detailText.get()) detail->SetText(DetailText(*logFab));
}

void DebugConsole::OpenLogsDirectory() {
    auto r = engine::Opener::OpenFolder(Engine::ProgramFolder() + "/LOGS");
    if (!r.ok()) engine::Log::Warning("[TAVREL] cannot open the logs folder: " + r.error);
}

void DebugConsole::ShowWindow() { gameObject()->SetActive(true); }
void DebugConsole::HideWindow() { gameObject()->SetActive(false); }
void DebugConsole::ShowHideWindow() { gameObject()->SetActive(!gameObject()->activeSelf()); }

void DebugConsoleFab::Initialize(const std::string& text, const std::string& stack, engine::LogType type) {
    Show({"[" + engine::text::FormatDate(Clock::Now(), "HH:mm:ss") + "]", text, stack, type});
}

// Copies the entry into the row's own fields, because selecting and copying read from the row.
// Each widget is optional.
void DebugConsoleFab::Show(const ConsoleEntry& entry) {
    writeTime = entry.writeTime;
    log = entry.log;
    stackTrace = entry.stackTrace;
    logType = entry.logType;
    const engine::LogType type = entry.logType;
    if (auto* label = logText.get()) label->SetText(writeTime + " " + log);
    auto* kind = typeText.get();
    auto* back = backgroundImage.get();
    switch (type) {
        case engine::LogType::Log:
            if (kind) kind->SetText("LOG");
            if (back) back->SetColor(regularLogColor);
            break;
        case engine::LogType::Warning:
            if (kind) kind->SetText("<color=yellow>WARNING</color>");
            if (back) back->SetColor(warningLogColor);
            break;
        case engine::LogType::Error:
        case engine::LogType::Exception:
            if (kind) kind->SetText("<color=red>ERROR</color>");
            if (back) back->SetColor(errorLogColor);
            break;
        case engine::LogType::Assert: break;
    }
}

void DebugConsoleFab::LeftClick() {
    Engine* e = Engine::Instance();
    if (DebugConsole* c = e ? e->debugConsole.get() : nullptr) c->SelectLog(this);
}

void DebugConsoleFab::RightClick() {
    Engine* e = Engine::Instance();
    VRAX::UI::ContextMenu* menu = e ? e->contextMenu.get() : nullptr;
    if (!menu) return;
    auto content = VRAX::UI::ContextMenuContent::CreateContextMenuContent(200);
    // The menu item runs later, so it holds a Ref and checks it then, in place of a raw this
    // pointer.
    engine::Ref<DebugConsoleFab> self(this);
    content->AddMenuItemEvent("Copy Log", [self] {
        if (DebugConsoleFab* row = self.get()) row->CopyLogInBuffer();
    }, true, false);
    engine::Vector3 p = engine::Input::mousePosition();
    menu->ShowContextMenu({p.x, p.y}, content);
}

void DebugConsoleFab::CopyLogInBuffer() { engine::Clipboard::SetText(DebugConsole::DetailText(*this)); }

void DebugConsoleFab::OnPointerClick(engine::ui::PointerEventData& eventData) {
    if (eventData.button == engine::ui::InputButton::Left) LeftClick();
    if (eventData.button == engine::ui::InputButton::Right) RightClick();
}

}  // namespace Tavrel
