#include "editor/console/debug_console.h"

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

namespace Tavrel {

namespace {
const std::string kDashes(59, '-');
}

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

std::string DebugConsole::RowText(const DebugConsoleFab& row) {
    const bool error = row.logType == engine::LogType::Error || row.logType == engine::LogType::Exception;
    return row.writeTime + (error ? " [!! ERROR !!] " : " ") + row.log + "\n" + kDashes + "\n" + row.stackTrace + "\n\n";
}

std::string DebugConsole::DetailText(const DebugConsoleFab& row) { return row.log + "\n" + kDashes + "\n" + row.stackTrace; }

DebugConsoleFab* DebugConsole::AddLogFab(const std::string& logString, const std::string& stackTrace, engine::LogType logType) {
    engine::GameObject* rows = content.get();
    engine::GameObject* templ = fab.get();
    if (!rows || !templ) return nullptr;
    engine::GameObject* copy = engine::Instantiate(templ, rows->transform());
    copy->SetActive(true);
    auto* row = copy->GetComponent<DebugConsoleFab>();
    if (!row) return nullptr;
    row->Initialize(logString, stackTrace, logType);
    if (fileStarted_ && !writeFailed_)
        AppendRow(*row);
    else
        SaveLogInFile();
    return row;
}

std::string DebugConsole::GetAllLogsInString() const {
    std::string all;
    engine::GameObject* rows = content.get();
    if (!rows) return all;
    for (int i = 0; i < rows->transform()->childCount(); ++i)
        if (auto* row = rows->transform()->GetChild(i)->gameObject()->GetComponent<DebugConsoleFab>()) all += RowText(*row);
    return all;
}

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

void DebugConsole::AppendRow(const DebugConsoleFab& row) {
    const std::string text = RowText(row);
    std::FILE* f = std::fopen(LogFilePath().c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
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
    failureReported_ = true;
    engine::Log::Warning("[TAVREL] the log file cannot be written: " + what);
    Notifications::Show(kWriteFailedToast, Notifications::redColor);
}

void DebugConsole::SelectLog(DebugConsoleFab* logFab) {
    if (DebugConsoleFab* before = _activeLogFab.get())
        if (engine::GameObject* h = before->activeHighlight.get()) h->SetActive(false);
    _activeLogFab = logFab;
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
    writeTime = "[" + engine::text::FormatDate(Clock::Now(), "HH:mm:ss") + "]";
    log = text;
    stackTrace = stack;
    logType = type;
    if (auto* label = logText.get()) label->SetText(writeTime + " " + text);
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
