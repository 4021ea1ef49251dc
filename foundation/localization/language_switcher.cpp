/*
 * Drives the language panel in two layers: the switcher decides what happens, and a view turns it
 * into changes on scene objects. Showing remembers a label, fits the canvas and rebuilds the
 * visible button list; selecting hands the choice to the localizer, writes the resulting name into
 * that label and closes the panel. The switcher holds no language state of its own: the flags, the
 * current language and the remembered label all live in the localizer. The default view looks its
 * objects up again whenever it needs them, so a missing object just makes that step do nothing.
 */
#include "foundation/localization/language_switcher.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "foundation/localization/vrax_localizator.h"

namespace VRAX {

std::function<ScreenOrientation()> ObjectLanguageSwitcherView::orientationSource;
std::function<void(engine::GameObject*, int, int)> ObjectLanguageSwitcherView::referenceResolutionSetter;

ObjectLanguageSwitcherView::ObjectLanguageSwitcherView(engine::GameObject* owner) : owner_(owner) {}

engine::GameObject* ObjectLanguageSwitcherView::Panel() const {
    engine::GameObject* owner = owner_.get();
    engine::Transform* child = owner ? owner->transform()->GetChild(0) : nullptr;
    return child ? child->gameObject() : nullptr;
}

engine::GameObject* ObjectLanguageSwitcherView::Content() const {
    engine::GameObject* panel = Panel();
    engine::Transform* content = panel ? panel->transform()->Find(kContentPath) : nullptr;
    return content ? content->gameObject() : nullptr;
}

ScreenOrientation ObjectLanguageSwitcherView::Orientation() const {
    return orientationSource ? orientationSource() : ScreenOrientation::Unknown;
}

void ObjectLanguageSwitcherView::SetReferenceResolution(int width, int height) {
    engine::GameObject* panel = Panel();
    engine::Transform* canvas = panel ? panel->transform()->Find(kCanvasPath) : nullptr;
    if (canvas && referenceResolutionSetter) referenceResolutionSetter(canvas->gameObject(), width, height);
}

// Turns off every direct child whatever its name, so a button left on by an earlier showing, for a
// language disabled since, does not stay visible.
void ObjectLanguageSwitcherView::HideAllButtons() {
    engine::GameObject* content = Content();
    if (!content) return;
    for (int i = 0; i < content->transform()->childCount(); ++i)
        content->transform()->GetChild(i)->gameObject()->SetActive(false);
}

void ObjectLanguageSwitcherView::ShowButton(const std::string& buttonName) {
    engine::GameObject* content = Content();
    engine::Transform* button = content ? content->transform()->Find(buttonName) : nullptr;
    if (button) button->gameObject()->SetActive(true);
}

void ObjectLanguageSwitcherView::SetPanelVisible(bool visible) {
    if (engine::GameObject* panel = Panel()) panel->SetActive(visible);
}

// Builds the scene-object view on first use, and again after SetView was given none, since that
// leaves view_ empty.
LanguageSwitcherView& VRAXLanguageSwitcher::View() {
    if (!view_) view_ = std::make_unique<ObjectLanguageSwitcherView>(owner_.gameObject());
    return *view_;
}

void VRAXLanguageSwitcher::Show(engine::Component* targetLabel) {
    owner_.targetLanguageTextForReplace = targetLabel;
    LanguageSwitcherView& view = View();
    switch (view.Orientation()) {
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight: view.SetReferenceResolution(1280, 720); break;
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown: view.SetReferenceResolution(720, 1280); break;
        case ScreenOrientation::Unknown: break;
    }
    // Hiding has to come before showing. With only Russian and English enabled, the whole list
    // goes dark and then just those two buttons come back.
    view.HideAllButtons();
    const auto enabled = owner_.EnabledLanguages();
    for (const auto& info : Languages())
        if (enabled[static_cast<size_t>(info.language)]) view.ShowButton(info.buttonName);
    view.SetPanelVisible(true);
}

void VRAXLanguageSwitcher::Select(const std::string& selectionWord) {
    // The switch comes before the label is written, because the name is read from the localizer's
    // current language.
    if (auto language = LanguageFromSelectionWord(selectionWord)) owner_.SetGameLanguage(*language);
    if (engine::Component* label = owner_.targetLanguageTextForReplace.get())
        SetLabelText(label, owner_.GetCurrentLanguageName());
    View().SetPanelVisible(false);
}

void VRAXLanguageSwitcher::Hide() { View().SetPanelVisible(false); }

bool VRAXLanguageSwitcher::SetLabelText(engine::Component* label, const std::string& text) {
    // The field is found by name at run time, so a component of any type works if it registers a
    // "String" field called "text". A null label returns false silently; a label without the field
    // also logs a warning.
    const engine::FieldInfo* field = label ? label->GetType().FindField("text") : nullptr;
    if (!field || field->typeName != "String") {
        if (label)
            engine::Log::Warning("[VRAXLocalizator] " + label->DebugPath() + ":" + label->GetType().name +
                                 " has no text to set");
        return false;
    }
    field->set(label, engine::Value(text));
    return true;
}

}  // namespace VRAX
