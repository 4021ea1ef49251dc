// The editor's debug console with 10,000 rows: adding them (the message kept,
// the rows in view bound, and the row appended to LOGS/logs.txt), and a frame of
// the console window when one more row arrives. Beside them the bare work:
// the same 10,000 rows formatted and appended to a file with stdio (the ratio
// is the figure).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/console/debug_console.h"
#include "editor/main/engine.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/ui/ui.h"

using namespace engine::ui;
using engine::GameObject;

namespace {

// Measures three things: filling a console with rows, a single frame after one more row, and plain
// file appends of similar rows. Build makes a fresh headless engine with just enough UI for the
// console to work, and hands back the console that the cases call AddLogFab on. The two console
// cases point the data folder at a scratch folder before building and clear that override after
// the engine has shut down. Message supplies the row text to all three, so the text costs the same
// on each side.
constexpr int kRows = 10000;
constexpr float kDt = 1.0f / 60.0f;

// The name is fixed and the folder is emptied on every call, so a path from an earlier call loses
// its contents. A folder that does not exist yet is no error for remove_all.
std::filesystem::path ScratchFolder() {
    auto p = std::filesystem::temp_directory_path() / "yuvo-editor-bench";
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

struct Console {
    Tavrel::DebugConsole* console = nullptr;
};

// The hub and a console window like the editor's: a scrolled column of rows,
// each a background image with a type label and a message label.
Console Build() {
    // Without this, terminal output would become part of the measured time.
    engine::Log::SetTerminalEnabled(false);
    engine::AppOptions o;
    o.headless = true;
    engine::Application::Init(o);
    // The first case calls Build once per iteration, so scene and input state left from the round
    // before is cleared here.
    engine::SceneManager::Reset();
    engine::SceneManager::CreateScene("Tavrel");
    engine::Input::Reset();
    UISystem::Get().SetScreenSize({1920, 1080});

    Canvas* canvas = UIFactory::CreateCanvas("Canvas", {1920, 1080}, 0.5f);
    auto* hub = canvas->gameObject()->AddComponent<Tavrel::Engine>();
    RectTransform* window = UIFactory::CreateRect(canvas->transform(), "DebugConsole", {1240, 680});
    auto* console = window->gameObject()->AddComponent<Tavrel::DebugConsole>();
    RectTransform* content = UIFactory::CreateRect(window, "Content", {1200, 0});
    auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Rows keep their own height of 30 instead of being stretched by the column. The content
    // starts at height 0 and takes its height from the fitter's preferred size.
    column->SetChildControlHeight(false);
    content->gameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

    RectTransform* templates = UIFactory::CreateRect(canvas->transform(), "Templates", {0, 0});
    // The row made below is only a pattern, so its parent is switched off to keep it from being
    // shown.
    templates->gameObject()->SetActive(false);
    Image* back = UIFactory::CreateImage(templates, "Row", {1200, 30}, engine::Color(0.12f, 0.12f, 0.14f, 1));
    auto* row = back->gameObject()->AddComponent<Tavrel::DebugConsoleFab>();
    row->backgroundImage = back;
    row->typeText = UIFactory::CreateText(back->rectTransform(), "Type", "LOG", {90, 30});
    row->logText = UIFactory::CreateText(back->rectTransform(), "Text", "", {1100, 30});
    auto* highlight = UIFactory::CreateImage(back->rectTransform(), "Highlight", {1200, 30}, engine::Color(0.5f, 0.1f, 0.1f, 0.3f));
    highlight->gameObject()->SetActive(false);
    row->activeHighlight = highlight->gameObject();

    // The console, its row pattern and the hub are tied together before Build returns, because the
    // callers add rows straight away.
    console->content = content->gameObject();
    console->fab = back->gameObject();
    hub->debugConsole = console;
    return {console};
}

std::string Message(int i) { return "[TAVREL] level room " + std::to_string(i) + " saved with 128 objects"; }

void BM_AddTenThousandConsoleRows(benchmark::State& state) {
    engine::Paths::SetDataDirOverride(ScratchFolder());
    for (auto _ : state) {
        // Building and shutting down the engine happen with the clock stopped, so the figure holds
        // only the 10,000 additions. Each round gets a new console, which keeps the row count from
        // carrying over.
        state.PauseTiming();
        Console c = Build();
        state.ResumeTiming();
        for (int i = 0; i < kRows; ++i) c.console->AddLogFab(Message(i), "", engine::LogType::Log);
        state.PauseTiming();
        engine::Application::Shutdown();
        state.ResumeTiming();
    }
    // Three iterations count as 30,000 items, which makes the reported rate one of rows, not of
    // rounds.
    state.SetItemsProcessed(state.iterations() * kRows);
    engine::Paths::ClearDataDirOverride();
}
BENCHMARK(BM_AddTenThousandConsoleRows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FrameOfAConsoleWithTenThousandRowsWhenOneArrives(benchmark::State& state) {
    engine::Paths::SetDataDirOverride(ScratchFolder());
    Console c = Build();
    for (int i = 0; i < kRows; ++i) c.console->AddLogFab(Message(i), "", engine::LogType::Log);
    // This frame takes up the work left by the bulk fill, so that it does not land in the first
    // measured frame.
    engine::Application::Step(kDt);
    // Numbering goes on from the fill, so the first timed row is room 10000 and no text repeats.
    // The console receives one more row in each iteration, so later frames work on a slightly
    // longer list.
    int n = kRows;
    for (auto _ : state) {
        c.console->AddLogFab(Message(n++), "", engine::LogType::Log);
        engine::Application::Step(kDt);
    }
    engine::Application::Shutdown();
    engine::Paths::ClearDataDirOverride();
}
BENCHMARK(BM_FrameOfAConsoleWithTenThousandRowsWhenOneArrives)->Unit(benchmark::kMillisecond);

void BM_BareAppendOfTenThousandRows(benchmark::State& state) {
    const auto file = ScratchFolder() / "logs.txt";
    const std::string dashes(59, '-');
    for (auto _ : state) {
        // Each round starts with no file; removing one that is not there is no error.
        std::filesystem::remove(file);
        for (int i = 0; i < kRows; ++i) {
            // The time is a fixed text, so no clock is read. Row 7 comes to 118 bytes: 11 for the
            // time, 44 for the message, 59 dashes and 4 line breaks.
            const std::string row = "[14:05:09] " + Message(i) + "\n" + dashes + "\n\n\n";
            // Opened and closed for every row, so a round pays for 10,000 opens as well as the
            // writes. Mode "ab" creates the file on the first row and appends after that.
            std::FILE* f = std::fopen(file.c_str(), "ab");
            std::fwrite(row.data(), 1, row.size(), f);
            std::fclose(f);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_BareAppendOfTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
