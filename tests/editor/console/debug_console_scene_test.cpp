#include "editor/console/debug_console.h"

#include <gtest/gtest.h>

#include "engine/platform/clipboard.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::ReadFile;
using tavreltest::TavrelTest;
namespace fs = std::filesystem;

const std::string kDashes(59, '-');
constexpr const char* kNotice = "[TAVREL]/MAIN/[WINDOWS]/FullscreenErrorWarning";

class DebugConsoleTest : public TavrelTest {
protected:
    std::string Logs() { return ReadFile(Tavrel::DebugConsole::LogFilePath()); }
    int RowCount() { return hub->debugConsole->content->transform()->childCount(); }
    Tavrel::DebugConsoleFab* RowAt(int i) {
        return hub->debugConsole->content->transform()->GetChild(i)->gameObject()->GetComponent<Tavrel::DebugConsoleFab>();
    }
};

TEST_F(DebugConsoleTest, RowsByTypeReachTheFileAndOnlyErrorsRaiseTheNotice) {
    struct Case {
        const char* what;
        std::function<void()> log;
        const char* fileText;  // what the row adds to the file; none: nothing reaches the console
        const char* typeWord;
        bool notice;
    } cases[] = {
        {"warning", [] { engine::Log::Warning("careful"); }, nullptr, nullptr, false},
        {"log", [] { engine::Log::Info("hello"); }, "[14:05:09] hello\n", "LOG", false},
        {"error", [] { engine::Log::Error("bad"); }, "[14:05:09] [!! ERROR !!] bad\n", "<color=red>ERROR</color>", true},
        {"exception", [] { engine::Log::Exception("boom", "[TAVREL]:Engine (Update)"); },
         "[14:05:09] [!! ERROR !!] Exception: boom\n", "<color=red>ERROR</color>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        Step();
        hub = Tavrel::Engine::Instance();
        fs::remove_all(dir / "data/tavrel/LOGS");
        c.log();
        if (!c.fileText) {
            EXPECT_EQ(RowCount(), 0);
            EXPECT_FALSE(fs::exists(dir / "data/tavrel/LOGS")) << "a warning writes nothing";
        } else {
            ASSERT_EQ(RowCount(), 1);
            const std::string logs = Logs();
            EXPECT_EQ(logs.find(c.fileText), 0u) << logs;
            EXPECT_EQ(RowAt(0)->typeText->text(), c.typeWord);
            EXPECT_EQ(logs, Tavrel::DebugConsole::RowText(*RowAt(0)));
        }
        EXPECT_EQ(Active(kNotice), c.notice);
    }
}

TEST_F(DebugConsoleTest, TheFileHoldsEveryRowOfThisSceneInOrderAsARewriteWould) {
    std::ofstream((fs::create_directories(dir / "data/tavrel/LOGS"), dir / "data/tavrel/LOGS/logs.txt")) << "old run\n";
    Tavrel::Engine::LogInDebugConsole("one", "", engine::LogType::Log);
    SetClock({2024, 3, 7, 14, 6, 0});
    Tavrel::Engine::LogInDebugConsole("two", "at A\nat B", engine::LogType::Exception);
    Tavrel::Engine::LogInDebugConsole("three", "", engine::LogType::Warning);
    const std::string expected = "[14:05:09] one\n" + kDashes + "\n\n\n" + "[14:06:00] [!! ERROR !!] two\n" + kDashes +
                                 "\nat A\nat B\n\n" + "[14:06:00] three\n" + kDashes + "\n\n\n";
    EXPECT_EQ(Logs(), expected) << "the old run is replaced";
    EXPECT_EQ(hub->debugConsole->GetAllLogsInString(), expected);
}

TEST_F(DebugConsoleTest, SelectingMovesTheHighlightAndCopyGivesTheDetailText) {
    Tavrel::Engine::LogInDebugConsole("first", "stack 1", engine::LogType::Log);
    Tavrel::Engine::LogInDebugConsole("second", "stack 2", engine::LogType::Log);
    RowAt(0)->LeftClick();
    RowAt(1)->LeftClick();
    EXPECT_FALSE(RowAt(0)->activeHighlight->activeSelf());
    EXPECT_TRUE(RowAt(1)->activeHighlight->activeSelf());
    const std::string detail = "second\n" + kDashes + "\nstack 2";
    EXPECT_EQ(hub->debugConsole->detailText->text(), detail);
    RowAt(1)->CopyLogInBuffer();
    EXPECT_EQ(engine::Clipboard::GetText(), detail);
}

TEST_F(DebugConsoleTest, AnUnwritableLogFileIsReportedOnceAndNeverAsARow) {
    fs::create_directories(dir / "data/tavrel");
    std::ofstream(dir / "data/tavrel/LOGS") << "a file where the folder should be";
    engine::Log::Error("first");
    engine::Log::Error("second");
    EXPECT_EQ(RowCount(), 2);
    for (int i = 0; i < RowCount(); ++i) EXPECT_EQ(RowAt(i)->log.find("log file"), std::string::npos);
    int toasts = 0;
    engine::Transform* list = hub->notifications->transform();
    for (int i = 0; i < list->childCount(); ++i)
        if (list->GetChild(i)->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text() ==
            Tavrel::DebugConsole::kWriteFailedToast)
            ++toasts;
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(DebugConsoleTest, TheClockMenuOpensTheConsole) {
    hub->RightClickOnSystemTime();
    auto menus = hub->contextMenu->OpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(hub->contextMenu->gameObject()->activeSelf());
}

}  // namespace
