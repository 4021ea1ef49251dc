/*
 * Runs the editor's shell around one registered Engine. Awake claims the instance, Start applies
 * the saved resolution and hooks the log, and Update refreshes the clock and pointer state and
 * turns key presses into calls on modules, notes and screenshots. Modules share the wallpaper and
 * main camera as a backdrop: activating one hides both, pausing one brings them back. Log lines
 * pass from the listener through a type filter to the debug console, and errors also raise a
 * notice. The opening transition swaps the start screen for the workspace and ends in StartEngine,
 * which loads the saved variables and notes.
 */
#include "editor/main/engine.h"

#include <filesystem>

#include "editor/console/debug_console.h"
#include "editor/main/engine_services.h"
#include "editor/main/tavrel_clock.h"
#include "editor/misc/notifications.h"
#include "editor/modules/main_panel.h"
#include "editor/modules/workspace_module.h"
#include "editor/project/save_module.h"
#include "editor/settings/tavrel_settings_window.h"
#include "engine/anim/animation.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/platform/opener.h"
#include "engine/ui/event_system.h"

namespace Tavrel {

namespace {
Engine* gInstance = nullptr;
// The position in this array is the child index in the modules bar, so Alpha1 stands for child 0.
// The loop in Update runs to a literal 7; change both together.
constexpr engine::KeyCode kModuleKeys[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Alpha3,
                                           engine::KeyCode::Alpha4, engine::KeyCode::Alpha5, engine::KeyCode::Alpha6,
                                           engine::KeyCode::Alpha7};
}  // namespace

// The registered names are plain strings, so renaming a C++ member leaves its string as it was.
// The listener id, the transition flag and the pending screenshot names are run-time state and are
// not registered.
YUVO_REGISTER(Tavrel::Engine) {
    type.Field("currActiveModule", &Engine::currActiveModule)
        .Field("modulesUiParent", &Engine::modulesUiParent)
        .Field("modulesContentParent", &Engine::modulesContentParent)
        .Field("controlPanelModulesBar", &Engine::controlPanelModulesBar)
        .Field("modulesBarFab", &Engine::modulesBarFab)
        .Field("mainCamera", &Engine::mainCamera)
        .Field("wallpaper", &Engine::wallpaper)
        .Field("mainPanel", &Engine::mainPanel)
        .Field("contextMenu", &Engine::contextMenu)
        .Field("systemTimeText", &Engine::systemTimeText)
        .Field("globalVariables", &Engine::globalVariables)
        .Field("ownNotesPanel", &Engine::ownNotesPanel)
        .Field("debugConsole", &Engine::debugConsole)
        .Field("confirmPanel", &Engine::confirmPanel)
        .Field("notifications", &Engine::notifications)
        .Field("saveModule", &Engine::saveModule)
        .Field("loadModule", &Engine::loadModule)
        .Field("config", &Engine::config)
        .Field("mouseOnUI", &Engine::mouseOnUI)
        .Field("hotkeysWork", &Engine::hotkeysWork)
        .Field("editorCanvasScaler", &Engine::editorCanvasScaler)
        .Field("startScreenObject", &Engine::startScreenObject)
        .Field("workspaceObject", &Engine::workspaceObject)
        .Field("transitionFader", &Engine::transitionFader)
        .Field("transitionSeconds", &Engine::transitionSeconds)
        .Method("StartEngine", &Engine::StartEngine)
        .Method("HotkeySwitchActiveModule", &Engine::HotkeySwitchActiveModule)
        .Method("MakeScreeshot", &Engine::MakeScreeshot)
        .Method("OpenScreenshotsFolder", &Engine::OpenScreenshotsFolder)
        .Method("RightClickOnSystemTime", &Engine::RightClickOnSystemTime)
        .Method("ShowFullscreenErrorWarning", &Engine::ShowFullscreenErrorWarning)
        .Method("PlayOpeningTransition", &Engine::PlayOpeningTransition);
}

YUVO_REGISTER(Tavrel::IsTavrelScene) {
    type.Field("isTavrelSceneEvents", &IsTavrelScene::isTavrelSceneEvents)
        .Field("isNotTavrelSceneEvents", &IsTavrelScene::isNotTavrelSceneEvents);
}

Engine::Engine() { gInstance = this; }
// The listener's lambda holds a bare this, so it has to be gone before the object is. OnDestroy
// sets the id to -1, which keeps the removal here from running twice. The instance pointer is
// cleared only if it still names this object, because a later Engine may have taken it over.
Engine::~Engine() {
    if (logListener_ >= 0) engine::Log::RemoveMessageListener(logListener_);
    if (gInstance == this) gInstance = nullptr;
}

Engine* Engine::Instance() { return gInstance; }

// Compares scene names and needs no Engine instance, so it also answers in scenes that have none.
bool Engine::IsTavrelScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s && s->name() == kSceneName;
}

// Claims the instance again, because another Engine may have been constructed since this one's
// constructor ran; the last to wake wins.
void Engine::Awake() {
    gInstance = this;
    // The editor plays no sound; every text form is the invariant one already.
    detail::SilenceAndSetLights();
}

void Engine::Start() {
    TavrelSettingsWindow::ApplyResolution(
        editorCanvasScaler.get(), engine::PlayerPrefs::GetInt(TavrelSettingsWindow::kResolutionKey, 0));
    // An id below 0 means not registered. Without this test a second Start would add a second
    // listener, and each log line would reach the console twice.
    if (logListener_ < 0)
        logListener_ = engine::Log::AddMessageListener(
            [this](const std::string& text, const std::string& stack, engine::LogType type) {
                DebugConsoleHandleLog(text, stack, type);
            });
}

void Engine::OnDestroy() {
    if (logListener_ >= 0) engine::Log::RemoveMessageListener(logListener_);
    logListener_ = -1;
}

// The minute is padded only when it has one digit: 7 becomes "07" and 42 stays as it is.
std::string Engine::ClockText(const engine::DateTime& t) {
    std::string minute = std::to_string(t.minute);
    if (minute.size() < 2) minute = "0" + minute;
    return std::to_string(t.hour) + ":" + minute;
}

// The size test keeps a home of "/" from being trimmed to an empty string. Screenshot paths are
// built on this result by adding "/SCREENSHOTS", so it should not end in a slash of its own.
std::string Engine::ProgramFolder() {
    std::string home = engine::Paths::EditorHome().string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home;
}

void Engine::Update() {
    if (auto* clock = systemTimeText.get()) {
        std::string shown = ClockText(Clock::Now());
        // The text is compared first, so the label is set when the minute changes and not on every
        // frame.
        if (clock->text() != shown) clock->SetText(shown);
    }
    auto* events = engine::ui::EventSystem::current();
    // Without a current event system the pointer counts as not over the interface.
    mouseOnUI = events && events->IsPointerOverGameObject();

    using engine::Input;
    using engine::KeyCode;
    if (hotkeysWork) {
        // Either Alt: one toggle, also with both held.
        const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
        if (alt && Input::GetKeyDown(KeyCode::N))
            if (engine::GameObject* notes = ownNotesPanel.get())
                notes->SendMessage("ShowHideWindow", {}, engine::SendMessageOptions::DontRequireReceiver);
    }
    // Module switching listens to the left Alt alone and, like Print below, sits outside the
    // hotkeysWork test above.
    if (Input::GetKey(KeyCode::LeftAlt))
        for (int i = 0; i < 7; ++i)
            if (Input::GetKeyDown(kModuleKeys[i])) HotkeySwitchActiveModule(i);
    if (Input::GetKeyDown(KeyCode::Print)) MakeScreeshot();
}

// The shell's switch and the active module's own switch must both be on. With no active module the
// shell's switch decides alone.
bool Engine::HotkeysWork() const {
    if (!hotkeysWork) return false;
    TavrelWorkspaceModule* active = currActiveModule.get();
    return !active || active->hotkeysWork;
}

// The borders count as inside: on a screen 1920 wide, x = 0 and x = 1920 both pass, while 1921
// fails.
bool Engine::IsMouseOverEditorWindow() const {
    engine::Vector3 p = engine::Input::mousePosition();
    engine::Vector2 screen = detail::ScreenSize();
    return !(p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y);
}

// Looks at direct children of the modules parent only, in their sibling order, and skips those
// without a module component. The pointers are borrowed from the scene, so don't keep them past an
// unload.
std::vector<TavrelWorkspaceModule*> Engine::GetLoadedModules() const {
    std::vector<TavrelWorkspaceModule*> out;
    engine::GameObject* parent = modulesUiParent.get();
    if (!parent) return out;
    for (int i = 0; i < parent->transform()->childCount(); ++i)
        if (auto* m = parent->transform()->GetChild(i)->gameObject()->GetComponent<TavrelWorkspaceModule>())
            out.push_back(m);
    return out;
}

// The active module is paused before the target starts, so the two don't run over each other.
// currActiveModule is read here but not written. A null target returns before anything is paused
// or hidden.
void Engine::ActivateModule(TavrelWorkspaceModule* target) {
    if (!target) return;
    if (TavrelWorkspaceModule* active = currActiveModule.get()) active->PauseModule();
    if (auto* w = wallpaper.get()) w->SetActive(false);
    if (auto* c = mainCamera.get()) c->SetActive(false);
    target->StartModule();
}

void Engine::PauseModule(TavrelWorkspaceModule* target) {
    if (!target) return;
    target->PauseModule();
    if (auto* w = wallpaper.get()) w->SetActive(true);
    if (auto* c = mainCamera.get()) c->SetActive(true);
}

void Engine::UnloadModule(TavrelWorkspaceModule* target) {
    if (!target) return;
    target->UnloadModule();
    // Tested after the unload, so that it sees the state the unload left behind. If another module
    // is still active, the backdrop stays hidden beneath it.
    if (!currActiveModule.get()) {
        if (auto* w = wallpaper.get()) w->SetActive(true);
        if (auto* c = mainCamera.get()) c->SetActive(true);
    }
    if (auto* bar = controlPanelModulesBar.get())
        if (engine::Transform* add = bar->transform()->Find("AddNewModule")) add->gameObject()->SetActive(true);
}

// Sends the load requests by method name, so this code needs no headers of the receiving
// components. DontRequireReceiver makes a panel without such a method acceptable.
void Engine::StartEngine() {
    if (MainPanel* panel = mainPanel.get())
        if (engine::GameObject* vars = panel->globalVarsEd.get())
            vars->SendMessage("LoadFromFile", {}, engine::SendMessageOptions::DontRequireReceiver);
    if (engine::GameObject* notes = ownNotesPanel.get())
        notes->SendMessage("LoadNotesFromFile", {}, engine::SendMessageOptions::DontRequireReceiver);
    engine::Log::Info(kStartedLine);
}

// The index counts the bar's children, not the loaded modules. A child without a ModulesBarFab is
// ignored, so a key press on such a slot does nothing.
void Engine::HotkeySwitchActiveModule(int index) {
    engine::GameObject* bar = controlPanelModulesBar.get();
    if (!bar || index < 0) return;
    engine::Transform* child = bar->transform()->GetChild(index);
    if (!child) return;
    if (auto* button = child->gameObject()->GetComponent<ModulesBarFab>()) button->ActivateModule();
}

void Engine::MakeScreeshot() {
    const std::string folder = ProgramFolder() + "/SCREENSHOTS";
    const std::string stem = "Screenshot_" + engine::text::FormatDate(Clock::Now(), "dd-MM-yyyy-HH_mm_ss");
    // A second shot in the same second gets its own name.
    std::string name = stem + ".png";
    // Screenshots finish later through a callback, so a name may be taken before its file exists;
    // the pending set covers that gap. If stem.png is taken, the loop tries stem_2.png, then
    // stem_3.png, until one is free both on disk and in the set.
    for (int n = 2; engine::Files::FileExists(folder + "/" + name) || pendingScreenshots_.count(name); ++n)
        name = stem + "_" + std::to_string(n) + ".png";
    // A failure here is only logged. The request still goes out, and its callback reports the
    // final result to the user.
    try {
        engine::Files::CreateDirectories(folder);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[TAVREL] cannot make the screenshots folder: ") + e.what());
    }
    // Reserved before the request, so the callback's erase finds the name however early it runs.
    pendingScreenshots_.insert(name);
    // The callbacks hold a Ref instead of this and look the engine up again when they run, since
    // both the capture and the toast's button may come after the engine is gone.
    engine::Ref<Engine> self(this);
    detail::RequestScreenshot(folder + "/" + name, [self, name](bool ok, const std::string& error) {
        Engine* e = self.get();
        if (!e) return;
        e->pendingScreenshots_.erase(name);
        if (ok) {
            Notifications::Show(kScreenshotToast, Notifications::greenColor, kOpenScreenshotsButton, [self] {
                if (Engine* en = self.get()) en->OpenScreenshotsFolder();
            });
        } else {
            engine::Log::Warning("[TAVREL] screenshot not written: " + error);
            Notifications::Show(kScreenshotFailedToast, Notifications::redColor);
        }
    });
}

void Engine::OpenScreenshotsFolder() {
    auto r = engine::Opener::OpenFolder(ProgramFolder() + "/SCREENSHOTS");
    if (!r.ok()) engine::Log::Warning("[TAVREL] cannot open the screenshots folder: " + r.error);
}

void Engine::RightClickOnSystemTime() {
    VRAX::UI::ContextMenu* menu = contextMenu.get();
    if (!menu) return;
    auto content = VRAX::UI::ContextMenuContent::CreateContextMenuContent(254);
    engine::Ref<Engine> self(this);
    content->AddMenuItemEvent("Show Debug Console", [self] {
        if (Engine* e = self.get())
            if (DebugConsole* c = e->debugConsole.get()) c->ShowWindow();
    }, true, false);
    engine::Vector3 p = engine::Input::mousePosition();
    // The menu opens to the left of the pointer, by the same 254 that was passed to the content
    // above; keep the two equal. A pointer at x = 1000 gives 746.
    menu->ShowContextMenu({p.x - 254, p.y + 30}, content);
}

// Warnings are not passed on, so the screenshot warnings logged in this class don't appear in the
// debug console by this route.
void Engine::DebugConsoleHandleLog(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    if (type == engine::LogType::Error || type == engine::LogType::Log || type == engine::LogType::Exception)
        LogInDebugConsole(logString, stackTrace, type);
}

// Static, so callers need no Engine at hand; without an instance the line is dropped. The notice
// for errors and exceptions is raised even when there is no console to write to.
void Engine::LogInDebugConsole(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    Engine* e = Instance();
    if (!e) return;
    if (DebugConsole* console = e->debugConsole.get()) console->AddLogFab(logString, stackTrace, type);
    if (type == engine::LogType::Error || type == engine::LogType::Exception) e->ShowFullscreenErrorWarning();
}

void Engine::ShowFullscreenErrorWarning() { SetChildActive(gameObject(), kErrorNoticePath, true); }

// A call during a running transition is ignored. The coroutine raises the flag itself and lowers
// it just before StartEngine, so a call after the end plays everything again.
void Engine::PlayOpeningTransition() {
    if (transitionPlaying_) return;
    StartCoroutine(OpeningTransition());
}

// Each half takes half of transitionSeconds: with 0.5 a half lasts 0.25, so at t = 0.1 alpha is
// 0.4 while darkening and 0.6 while clearing. Unscaled time keeps the fade moving when the game's
// time scale is 0. With a duration of 0 neither loop runs, so nothing is divided by zero and the
// swap happens at once.
engine::Routine Engine::OpeningTransition() {
    transitionPlaying_ = true;
    const float half = transitionSeconds * 0.5f;
    engine::ui::CanvasGroup* fader = transitionFader.get();
    if (fader) {
        fader->gameObject()->SetActive(true);
        fader->SetAlpha(0);
    }
    for (float t = 0; t < half; t += engine::Time::unscaledDeltaTime()) {
        if (fader) fader->SetAlpha(t / half);
        co_await engine::NextFrame{};
    }
    // The swap sits between the two fades, where the fader covers the screen most. It also happens
    // without a fader.
    ShowStartOrWorkspace(startScreenObject.get(), workspaceObject.get());
    for (float t = 0; t < half; t += engine::Time::unscaledDeltaTime()) {
        if (fader) fader->SetAlpha(1 - t / half);
        co_await engine::NextFrame{};
    }
    if (fader) fader->gameObject()->SetActive(false);
    transitionPlaying_ = false;
    StartEngine();
}

void Engine::ShowStartOrWorkspace(engine::GameObject* hide, engine::GameObject* show) {
    if (hide) hide->SetActive(false);
    if (show) show->SetActive(true);
}

void Engine::DestroyAllChildsInParent(engine::Transform* parent, bool immediate) { DestroyChildsInParent(parent, 0, immediate); }

// Removes the child at startIndex again and again, since the later ones move down into its place.
// With 5 children and startIndex 2, three are removed and the first two stay. A negative
// startIndex counts as 0.
void Engine::DestroyChildsInParent(engine::Transform* parent, int startIndex, bool immediate) {
    if (!parent) return;
    if (startIndex < 0) startIndex = 0;
    while (parent->childCount() > startIndex) {
        engine::GameObject* child = parent->GetChild(startIndex)->gameObject();
        // Detached first, so the count drops now even when destruction waits.
        child->transform()->SetParent(nullptr, false);
        if (immediate)
            engine::DestroyImmediate(child);
        else
            engine::Destroy(child);
    }
}

void Engine::DisableAllChildsInParent(engine::Transform* parent) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
}

engine::Vector3 Engine::GetTransformCenterPosition(const std::vector<engine::Transform*>& objects) {
    return detail::CenterOf(objects);
}

void IsTavrelScene::Awake() {
    if (Engine::IsTavrelScene())
        isTavrelSceneEvents.Invoke();
    else
        isNotTavrelSceneEvents.Invoke();
}

engine::GameObject* ChildAt(engine::GameObject* root, std::string_view path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

void SetChildActive(engine::GameObject* root, std::string_view path, bool active) {
    if (engine::GameObject* g = ChildAt(root, path)) g->SetActive(active);
}

// An empty path means the label sits on root itself; SetChildActive has no such case.
void SetChildText(engine::GameObject* root, std::string_view path, const std::string& text) {
    engine::GameObject* g = path.empty() ? root : ChildAt(root, path);
    if (!g) return;
    if (auto* label = g->GetComponent<engine::ui::Text>()) label->SetText(text);
}

// When the clip starts, the window is left active here so that the animation can be seen. An
// inactive window, a missing animation or a clip that doesn't start leads to hiding at once.
void PlayFadeHide(engine::GameObject* window) {
    if (!window) return;
    if (auto* anim = window->GetComponent<engine::Animation>())
        if (window->activeInHierarchy() && anim->Play("Panel_FadeHide")) return;
    window->SetActive(false);
}

}  // namespace Tavrel
