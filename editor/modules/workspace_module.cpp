/*
 * Carries a module from catalogue template to running copy and back out again. LoadNewModulePanel
 * lists the templates that may be loaded, and picking one makes the template copy itself; the
 * copy's LoadModule creates its bar button and work area and then asks Engine to activate it.
 * StartModule and PauseModule keep Engine's currActiveModule, the look of the bar button and the
 * visibility of module and content in step. UnloadModule takes all three objects apart.
 * ModulesBarFab turns clicks on the bar into Engine calls, asking first before an unload.
 */
#include "editor/modules/workspace_module.h"

#include "editor/main/bd.h"
#include "editor/main/engine.h"
#include "editor/misc/notifications.h"
#include "editor/modules/main_panel.h"
#include "engine/anim/animation.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::TavrelWorkspaceModule) {
    type.Field("modulesBarButton", &TavrelWorkspaceModule::modulesBarButton)
        .Field("modulesContent", &TavrelWorkspaceModule::modulesContent)
        .Field("moduleIdent", &TavrelWorkspaceModule::moduleIdent)
        .Field("canMulticount", &TavrelWorkspaceModule::canMulticount)
        .Field("icon", &TavrelWorkspaceModule::icon)
        .Field("moduleName", &TavrelWorkspaceModule::moduleName)
        .Field("specialSaveFolder", &TavrelWorkspaceModule::specialSaveFolder)
        .Field("settingsSaveFolder", &TavrelWorkspaceModule::settingsSaveFolder)
        .Field("contentForCreate", &TavrelWorkspaceModule::contentForCreate)
        .Field("hotkeysWork", &TavrelWorkspaceModule::hotkeysWork)
        .Method("SetActiveHotkeys", &TavrelWorkspaceModule::SetActiveHotkeys);
}
YUVO_REGISTER(Tavrel::ModuleLogic) {}
YUVO_REGISTER(Tavrel::ModulesBarFab) {
    type.Field("currModule", &ModulesBarFab::currModule)
        .Field("hoverObj", &ModulesBarFab::hoverObj)
        .Field("activeObj", &ModulesBarFab::activeObj)
        .Field("activeLineColor", &ModulesBarFab::activeLineColor)
        .Field("nonActiveLineColor", &ModulesBarFab::nonActiveLineColor)
        .Method("ActivateModule", &ModulesBarFab::ActivateModule)
        .Method("ClickUnloadModule", &ModulesBarFab::ClickUnloadModule)
        .Method("ClickPauseModule", &ModulesBarFab::ClickPauseModule);
}
YUVO_REGISTER(Tavrel::LoadNewModulePanel) {
    type.Field("content", &LoadNewModulePanel::content)
        .Field("fab", &LoadNewModulePanel::fab)
        .Field("addNewModuleButton", &LoadNewModulePanel::addNewModuleButton)
        .Field("mousePointerOverElement", &LoadNewModulePanel::mousePointerOverElement)
        .Method("ShowHidePanel", &LoadNewModulePanel::ShowHidePanel)
        .Method("ShowPanel", &LoadNewModulePanel::ShowPanel)
        .Method("HidePanel", &LoadNewModulePanel::HidePanel)
        .Method("SelectModule", &LoadNewModulePanel::SelectModule)
        .Method("SetMouseOverOnElement", &LoadNewModulePanel::SetMouseOverOnElement);
}

// A pure virtual destructor still needs this body, because the destructor of each derived class
// calls it.
TavrelWorkspaceModule::~TavrelWorkspaceModule() = default;

// Meant for a fresh copy, not for the catalogue template, since it fills in modulesBarButton and
// modulesContent on this object. Without an Engine it does nothing.
void TavrelWorkspaceModule::LoadModule() {
    Engine* e = Engine::Instance();
    if (!e) return;
    engine::GameObject* bar = e->controlPanelModulesBar.get();
    if (engine::GameObject* fab = e->modulesBarFab.get(); fab && bar) {
        engine::GameObject* button = engine::Instantiate(fab, bar->transform());
        button->SetActive(true);
        modulesBarButton = button;
        if (auto* b = button->GetComponent<ModulesBarFab>()) b->InitializeButton(this);
    }
    if (engine::GameObject* content = contentForCreate.get()) {
        engine::GameObject* parent = e->modulesContentParent.get();
        // With no content parent set, the work area is created without a parent.
        modulesContent = engine::Instantiate(content, parent ? parent->transform() : nullptr);
    }
    // Comes last because StartModule looks up the button and the content to highlight and show
    // them.
    e->ActivateModule(this);
}

void TavrelWorkspaceModule::UnloadModule() {
    Engine* e = Engine::Instance();
    // Cleared before anything is destroyed, and only if it points here, so unloading a paused
    // module leaves the active one in place.
    if (e && e->currActiveModule.get() == this) e->currActiveModule = nullptr;
    if (engine::GameObject* content = modulesContent.get()) {
        // Detached at once, so code that walks or counts the parent's children no longer meets
        // this object, whenever Destroy takes effect. The same is done for the module and for its
        // button, as the bar's child count decides both button positions and whether the bar is
        // full.
        content->transform()->SetParent(nullptr, false);
        engine::Destroy(content);
    }
    gameObject()->transform()->SetParent(nullptr, false);
    if (engine::GameObject* button = modulesBarButton.get()) {
        button->transform()->SetParent(nullptr, false);
        engine::Destroy(button);
    }
    // The module's own object goes last because the steps above still read its fields.
    engine::Destroy(gameObject());
}

// Makes this the active module but does not pause the one that was active before; that is left to
// the caller.
void TavrelWorkspaceModule::StartModule() {
    if (Engine* e = Engine::Instance()) e->currActiveModule = this;
    if (engine::GameObject* button = modulesBarButton.get())
        if (auto* b = button->GetComponent<ModulesBarFab>()) b->HighlightActive();
    gameObject()->SetActive(true);
    if (engine::GameObject* content = modulesContent.get()) content->SetActive(true);
}

void TavrelWorkspaceModule::PauseModule() {
    Engine* e = Engine::Instance();
    // The check lets a module that is not the active one be paused without clearing the reference
    // to the one that is.
    if (e && e->currActiveModule.get() == this) e->currActiveModule = nullptr;
    if (engine::GameObject* content = modulesContent.get()) content->SetActive(false);
    if (engine::GameObject* button = modulesBarButton.get()) {
        if (auto* b = button->GetComponent<ModulesBarFab>()) b->HighlightUnActive();
        // The pointer may still be over the bar button after a click on pause, and pausing is
        // offered only for the active module.
        SetChildActive(button, "Buttons/ButtonPause", false);
    }
    gameObject()->SetActive(false);
}

bool TavrelWorkspaceModule::CanLoadModule() {
    if (canMulticount) return true;
    Engine* e = Engine::Instance();
    if (!e) return true;
    // Compares idents and not pointers, because loaded modules are copies and never the template
    // this is called on.
    for (TavrelWorkspaceModule* m : e->GetLoadedModules())
        if (m->moduleIdent == moduleIdent) return false;
    return true;
}

TavrelWorkspaceModule* TavrelWorkspaceModule::CreateAndLoadModule() {
    Engine* e = Engine::Instance();
    engine::GameObject* parent = e ? e->modulesUiParent.get() : nullptr;
    engine::GameObject* copy = engine::Instantiate(gameObject(), parent ? parent->transform() : nullptr);
    // A copy's component sits at the template's place among its components.
    TavrelWorkspaceModule* module = nullptr;
    const auto& mine = gameObject()->components();
    // If this is component 2 of the template, the result is component 2 of the copy. GetComponent
    // alone could return another module when the object carries more than one, so it serves only
    // as the fallback when the index or the type does not fit.
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i].get() == this && i < copy->components().size())
            module = dynamic_cast<TavrelWorkspaceModule*>(copy->components()[i].get());
    if (!module) module = copy->GetComponent<TavrelWorkspaceModule>();
    if (module) module->LoadModule();
    return module;
}

// Adds the main camera to the usual start. PauseModule is inherited unchanged and leaves the
// camera as it is.
void ModuleLogic::StartModule() {
    TavrelWorkspaceModule::StartModule();
    if (Engine* e = Engine::Instance())
        if (engine::GameObject* cam = e->mainCamera.get()) cam->SetActive(true);
}


// ---- bar button ----

void ModulesBarFab::InitializeButton(TavrelWorkspaceModule* module) {
    currModule = module;
    if (engine::GameObject* icon = ChildAt(gameObject(), "Icon"))
        if (auto* image = icon->GetComponent<engine::ui::Image>(); image && module->icon) image->SetSprite(module->icon);
    SetChildText(gameObject(), "Text", module->moduleName);
    // The new button has just been added as the last child, and the add button is expected to be
    // the last one before it. With two modules already loaded the bar now has 4 children, so index
    // 2 puts this one after both modules and ahead of the add button.
    if (engine::Transform* bar = transform()->parent()) transform()->SetSiblingIndex(bar->childCount() - 2);
}

void ModulesBarFab::ActivateModule() {
    Engine* e = Engine::Instance();
    if (!e) return;
    // A click on the module that is already active does not start it again, but it still closes
    // the main panel below.
    if (e->currActiveModule.get() != currModule.get()) e->ActivateModule(currModule.get());
    if (MainPanel* panel = e->mainPanel.get()) panel->HidePanel();
}

void ModulesBarFab::ClickUnloadModule() {
    engine::Ref<TavrelWorkspaceModule> module = currModule;
    // Holds a Ref to the module and not to this button, because the unload destroys the button.
    ConfirmPanel::Show("Are you sure you want to unload the module?", [module] {
        if (Engine* e = Engine::Instance()) e->UnloadModule(module.get());
    });
}

void ModulesBarFab::ClickPauseModule() {
    if (Engine* e = Engine::Instance()) e->PauseModule(currModule.get());
}

void ModulesBarFab::HideHoverParts() {
    if (engine::GameObject* h = hoverObj.get()) h->SetActive(false);
    SetChildActive(gameObject(), "Buttons/ButtonPause", false);
    SetChildActive(gameObject(), "Buttons/ButtonUnload", false);
}

void ModulesBarFab::HighlightActive() {
    auto* anim = gameObject()->GetComponent<engine::Animation>();
    // The clip is tried only while the button is active in the hierarchy; if it is missing or Play
    // returns false, the block below sets the look directly. The background then takes the line's
    // red, green and blue with alpha 0.18, so it is a faint tint of the same colour.
    if (!(anim && gameObject()->activeInHierarchy() && anim->Play("ActivateModuleBarButton"))) {
        // Without the clip the active look is set at once.
        if (auto* a = activeObj.get()) a->SetColor(engine::Color(activeLineColor.r, activeLineColor.g, activeLineColor.b, 0.18f));
        if (engine::GameObject* line = ChildAt(gameObject(), "Line")) {
            if (auto* image = line->GetComponent<engine::ui::Image>()) image->SetColor(activeLineColor);
            // Only y changes: 3 here against 2 in HighlightUnActive, so the active module has the
            // thicker line.
            if (auto* rt = engine::ui::AsRect(line->transform())) rt->SetSizeDelta({rt->sizeDelta().x, 3});
        }
    }
    HideHoverParts();
}

void ModulesBarFab::HighlightUnActive() {
    // Alpha 0 makes the background invisible while its object stays active, ready for the next
    // HighlightActive.
    if (auto* a = activeObj.get()) a->SetColor(engine::Color(0, 0, 0, 0));
    if (engine::GameObject* line = ChildAt(gameObject(), "Line")) {
        if (auto* image = line->GetComponent<engine::ui::Image>()) image->SetColor(nonActiveLineColor);
        if (auto* rt = engine::ui::AsRect(line->transform())) rt->SetSizeDelta({rt->sizeDelta().x, 2});
    }
}

void ModulesBarFab::OnPointerEnter(engine::ui::PointerEventData&) {
    SetChildActive(gameObject(), "Buttons/ButtonUnload", true);
    Engine* e = Engine::Instance();
    // Without an Engine the module counts as not active, so the hover mark is shown and the pause
    // button is not.
    const bool active = e && e->currActiveModule.get() == currModule.get();
    if (!active) {
        if (engine::GameObject* h = hoverObj.get()) h->SetActive(true);
    } else {
        SetChildActive(gameObject(), "Buttons/ButtonPause", true);
    }
}

void ModulesBarFab::OnPointerExit(engine::ui::PointerEventData&) { HideHoverParts(); }

// ---- add-module panel ----

void LoadNewModulePanel::ShowHidePanel(engine::GameObject* fromPlusButton) {
    if (gameObject()->activeSelf())
        HidePanel();
    else
        ShowPanel(fromPlusButton);
}

void LoadNewModulePanel::ShowPanel(engine::GameObject* fromPlusButton) {
    engine::GameObject* rows = content.get();
    // The rows are rebuilt on each opening, because what can be loaded depends on the modules
    // loaded at that moment.
    if (rows) Engine::DestroyAllChildsInParent(rows->transform(), false);
    int n = 0;
    if (BD* bd = BD::Instance(); bd && rows) {
        // Walked from the back, so the last catalogue entry becomes the first row.
        for (auto it = bd->modulesBD.rbegin(); it != bd->modulesBD.rend(); ++it) {
            TavrelWorkspaceModule* m = it->module.get();
            // Left out are modules switched off for the project, entries whose module is gone, and
            // single-copy modules that are already loaded.
            if (!it->enableInProject || !m || !m->CanLoadModule()) continue;
            engine::GameObject* template_ = fab.get();
            if (!template_) break;
            engine::GameObject* row = engine::Instantiate(template_, rows->transform());
            row->SetName(m->moduleIdent);
            engine::Transform* rt = row->transform();
            // Found by position and not by name: child 1 of the row template must be the icon and
            // child 2 the label.
            if (engine::Transform* icon = rt->GetChild(1))
                if (auto* image = icon->gameObject()->GetComponent<engine::ui::Image>(); image && m->icon) image->SetSprite(m->icon);
            if (engine::Transform* name = rt->GetChild(2))
                if (auto* label = name->gameObject()->GetComponent<engine::ui::Text>()) label->SetText(m->moduleName);
            if (auto* button = row->GetComponent<engine::ui::Button>()) {
                engine::Ref<LoadNewModulePanel> self(this);
                // The ident is copied into the listener, and SelectModule looks the module up
                // again on the click, so no pointer to the template is kept.
                std::string ident = m->moduleIdent;
                button->onClick.AddListener([self, ident] {
                    if (LoadNewModulePanel* p = self.get()) p->SelectModule(ident);
                });
            }
            row->SetActive(true);
            ++n;
        }
    }
    // The panel lines up with the button that opened it, or keeps its own x when none is given.
    float x = fromPlusButton ? fromPlusButton->transform()->position().x : transform()->position().x;
    transform()->SetPosition({x, 50, 0});
    // 50 units for each row made plus 50 extra: three rows give a height of 200, no rows give 50.
    if (auto* rt = engine::ui::AsRect(transform())) rt->SetSizeDelta({300, 50.0f * n + 50});
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance())
        if (MainPanel* panel = e->mainPanel.get()) panel->HidePanel();
}

void LoadNewModulePanel::HidePanel() {
    gameObject()->SetActive(false);
    // A hidden panel may get no pointer-exit event. A flag left at true would keep the next
    // opening from closing on a click outside.
    mousePointerOverElement = false;
}

void LoadNewModulePanel::SelectModule(const std::string& ident) {
    HidePanel();
    ModuleBD* entry = BD::GetModuleFromBD(ident);
    TavrelWorkspaceModule* templ = entry ? entry->module.get() : nullptr;
    // Asked again because the rows show the state at the time the panel was opened.
    if (templ && templ->CanLoadModule()) templ->CreateAndLoadModule();
    Engine* e = Engine::Instance();
    engine::GameObject* bar = e ? e->controlPanelModulesBar.get() : nullptr;
    // Counted after the load, so the button just added is included. The seventh module brings the
    // count to 8 and hides the add button.
    if (bar && bar->transform()->childCount() >= kMaxBarChildren)
        if (engine::GameObject* add = addNewModuleButton.get()) add->SetActive(false);
}

void LoadNewModulePanel::Update() {
    using engine::Input;
    // Escape closes the panel wherever the pointer is; the left mouse button does so only while
    // the pointer is outside.
    if (Input::GetKeyDown(engine::KeyCode::Escape) || (Input::GetMouseButton(0) && !mousePointerOverElement)) HidePanel();
}

void LoadNewModulePanel::OnPointerEnter(engine::ui::PointerEventData&) { mousePointerOverElement = true; }
void LoadNewModulePanel::OnPointerExit(engine::ui::PointerEventData&) { mousePointerOverElement = false; }

}  // namespace Tavrel
