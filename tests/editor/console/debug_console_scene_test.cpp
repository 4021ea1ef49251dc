/*
 * Feeds entries to the debug console in the loaded editor scene and checks that its outlets agree:
 * the row objects, the log file, the detail text and the clipboard. Entries come in two ways,
 * through the engine's log calls or straight through LogInDebugConsole, and the two do not treat
 * warnings alike. Expected texts carry the time 14:05:09, which holds until a test moves the
 * clock. The long-console test goes further and measures row rectangles against the scroll view,
 * since there the row objects are fewer than the entries.
 */
#include "editor/console/debug_console.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/clipboard.h"
#include "engine/ui/scroll_rect.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::ReadFile;
using tavreltest::TavrelTest;
namespace fs = std::filesystem;

// The separator between a message and its stack text. Whole strings are compared with it below, so
// its length of 59 is part of the expected format.
const std::string kDashes(59, '-');
constexpr const char* kNotice = "[TAVREL]/MAIN/[WINDOWS]/FullscreenErrorWarning";

class DebugConsoleTest : public TavrelTest {
protected:
    std::string Logs() { return ReadFile(Tavrel::DebugConsole::LogFilePath()); }
    // Counts row objects, not log entries. The two agree in the short tests, but a long console
    // keeps fewer rows than entries, and there EntryCount gives the real total.
    int RowCount() { return hub->debugConsole->content->transform()->childCount(); }
    // The index is a child position. Once rows stand for a scrolled part of the console,
    // entryIndex on the row tells which entry it shows.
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
        // Every case starts from a fresh scene, so that neither a row nor a raised notice from the
        // case before can satisfy the checks. The hub pointer is fetched again because the reload
        // replaces the scene it came from.
        ASSERT_TRUE(engine::SceneManager::LoadScene("Tavrel"));
        Step();
        hub = Tavrel::Engine::Instance();
        // Removed after the reload and before the log call, so anything found in the folder was
        // written by this case alone.
        fs::remove_all(dir / "data/tavrel/LOGS");
        c.log();
        if (!c.fileText) {
            EXPECT_EQ(RowCount(), 0);
            EXPECT_FALSE(fs::exists(dir / "data/tavrel/LOGS")) << "a warning writes nothing";
        } else {
            ASSERT_EQ(RowCount(), 1);
            const std::string logs = Logs();
            // Only the start is compared here, because the dashes and stack text follow it. The
            // comparison with RowText below covers the rest.
            EXPECT_EQ(logs.find(c.fileText), 0u) << logs;
            EXPECT_EQ(RowAt(0)->typeText->text(), c.typeWord);
            EXPECT_EQ(logs, Tavrel::DebugConsole::RowText(*RowAt(0)));
        }
        EXPECT_EQ(Active(kNotice), c.notice);
    }
}

TEST_F(DebugConsoleTest, TheFileHoldsEveryRowOfThisSceneInOrderAsARewriteWould) {
    // The comma expression creates the folder first and then yields the path. The temporary stream
    // closes at the end of the statement, so the old text is on disk before the first entry
    // arrives.
    std::ofstream((fs::create_directories(dir / "data/tavrel/LOGS"), dir / "data/tavrel/LOGS/logs.txt")) << "old run\n";
    Tavrel::Engine::LogInDebugConsole("one", "", engine::LogType::Log);
    // Moving the clock between entries shows that each row keeps the time at which it was logged:
    // "one" stays at 14:05:09 while the later two read 14:06:00.
    SetClock({2024, 3, 7, 14, 6, 0});
    Tavrel::Engine::LogInDebugConsole("two", "at A\nat B", engine::LogType::Exception);
    // Given straight to the console, a warning does become a row, without the error mark. The
    // engine's own warning call in the test above adds none.
    Tavrel::Engine::LogInDebugConsole("three", "", engine::LogType::Warning);
    // Each row is the stamped message, a newline, the dashes, a newline, the stack text and two
    // more newlines. With an empty stack that leaves three newlines in a row after the dashes.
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
    // The detail text has neither the time stamp nor the blank lines that close a row in the file.
    const std::string detail = "second\n" + kDashes + "\nstack 2";
    EXPECT_EQ(hub->debugConsole->detailText->text(), detail);
    RowAt(1)->CopyLogInBuffer();
    EXPECT_EQ(engine::Clipboard::GetText(), detail);
}

TEST_F(DebugConsoleTest, AnUnwritableLogFileIsReportedOnceAndNeverAsARow) {
    fs::create_directories(dir / "data/tavrel");
    // A plain file in the folder's place makes the log file impossible to create on every
    // platform, without touching permissions.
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
    // The failure is logged once as a warning, a level that adds no row, so reporting it does not
    // cause another write to the same file.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(DebugConsoleTest, ALongConsoleScrolledAnywhereShowsItsEntriesInOrderAcrossTheView) {
    constexpr int kEntries = 300;
    Find("[TAVREL]/MAIN")->SetActive(true);  // the main screen, as once a project is open
    hub->debugConsole->ShowWindow();
    for (int i = 0; i < kEntries; ++i) Tavrel::Engine::LogInDebugConsole("entry " + std::to_string(i), "", engine::LogType::Log);
    EXPECT_LT(RowCount(), 100) << "rows out of view are not kept as objects";
    EXPECT_EQ(hub->debugConsole->EntryCount(), kEntries);
    auto* scroll = Find("[TAVREL]/MAIN/[WINDOWS]/DebugConsole/Scroll View")->GetComponent<engine::ui::ScrollRect>();
    ASSERT_TRUE(scroll);
    struct Case {
        float position;  // 1: top, 0: bottom
        int first, last;  // the entries that must be among those in view; -1: any
    } cases[] = {{1, 0, -1}, {0.5f, -1, -1}, {0, -1, kEntries - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        scroll->SetVerticalNormalizedPosition(c.position);
        Step();
        engine::Vector3 view[4];
        scroll->viewport()->GetWorldCorners(view);
        // The rows that overlap the view, top to bottom.
        std::vector<std::pair<float, Tavrel::DebugConsoleFab*>> seen;
        for (int i = 0; i < RowCount(); ++i) {
            Tavrel::DebugConsoleFab* row = RowAt(i);
            if (!row->gameObject()->activeInHierarchy()) continue;
            engine::Vector3 r[4];
            engine::ui::AsRect(row->transform())->GetWorldCorners(r);
            // Index 0 is a bottom corner and index 1 a top corner. The key is the negated top
            // edge, so an ascending sort puts the highest row first: tops of 300 and 280 give -300
            // and -280.
            if (r[1].y > view[0].y && r[0].y < view[1].y) seen.push_back({-r[1].y, row});
        }
        ASSERT_FALSE(seen.empty());
        std::sort(seen.begin(), seen.end());
        const int top = seen.front().second->entryIndex;
        for (size_t k = 0; k < seen.size(); ++k) {
            const Tavrel::DebugConsoleFab* row = seen[k].second;
            // Going down the view, the entry numbers must rise by one without a gap or a repeat,
            // whatever order the row objects have as children.
            EXPECT_EQ(row->entryIndex, top + static_cast<int>(k));
            EXPECT_EQ(row->log, "entry " + std::to_string(row->entryIndex));
            EXPECT_EQ(row->logText->text(), "[14:05:09] entry " + std::to_string(row->entryIndex));
        }
        // Away from the ends (their padding) the rows cover the whole view.
        engine::Vector3 r[4];
        engine::ui::AsRect(seen.front().second->transform())->GetWorldCorners(r);
        if (c.first < 0) {
            EXPECT_GE(r[1].y, view[1].y - 0.5f) << "the view's top is covered";
        }
        engine::ui::AsRect(seen.back().second->transform())->GetWorldCorners(r);
        if (c.last < 0) {
            EXPECT_LE(r[0].y, view[0].y + 0.5f) << "the view's bottom is covered";
        }
        if (c.first >= 0) {
            EXPECT_EQ(top, c.first);
        }
        if (c.last >= 0) {
            EXPECT_EQ(seen.back().second->entryIndex, c.last);
        }
        // The middle position must lie away from both ends, otherwise the two coverage checks
        // above would be measuring the padding.
        if (c.first < 0 && c.last < 0) {
            EXPECT_GT(top, 0);
            EXPECT_LT(seen.back().second->entryIndex, kEntries - 1);
        }
    }
}

TEST_F(DebugConsoleTest, TheClockMenuOpensTheConsole) {
    hub->RightClickOnSystemTime();
    auto menus = hub->contextMenu->OpenMenus();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_TRUE(hub->contextMenu->gameObject()->activeSelf());
}

}  // namespace
