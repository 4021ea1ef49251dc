#include "editor/settings/tavrel_settings_window.h"

#include "editor/main/engine.h"
#include "engine/io/prefs.h"

namespace Tavrel {

YUVO_REGISTER(Tavrel::TavrelSettingsWindow) {
    type.Field("dropdownResolution", &TavrelSettingsWindow::dropdownResolution)
        .Field("editorCanvasScaler", &TavrelSettingsWindow::editorCanvasScaler)
        .Method("ShowWindow", &TavrelSettingsWindow::ShowWindow)
        .Method("UpdateWindow", &TavrelSettingsWindow::UpdateWindow)
        .Method("HideWindow", &TavrelSettingsWindow::HideWindow)
        .Method("ChangeResolution", &TavrelSettingsWindow::ChangeResolution);
}

void TavrelSettingsWindow::ShowWindow() {
    UpdateWindow();
    gameObject()->SetActive(true);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = false;
}

void TavrelSettingsWindow::UpdateWindow() {
    if (auto* dropdown = dropdownResolution.get())
        dropdown->SetValueWithoutNotify(engine::PlayerPrefs::GetInt(kResolutionKey, 0));
}

void TavrelSettingsWindow::HideWindow() {
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

void TavrelSettingsWindow::ChangeResolution(int value) {
    static constexpr engine::Vector2 kReference[] = {{1920, 1080}, {2560, 1440}, {3840, 2160}};
    if (auto* scaler = editorCanvasScaler.get(); scaler && value >= 0 && value <= 2)
        scaler->SetReferenceResolution(kReference[value]);
    engine::PlayerPrefs::SetInt(kResolutionKey, value);
    engine::PlayerPrefs::Save();
}

}  // namespace Tavrel
