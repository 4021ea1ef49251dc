/*
 * Shows the settings window and keeps the interface resolution choice in the player preferences:
 * opening it loads the stored choice into the dropdown and turns the editor's hotkeys off, closing
 * turns them on again, and a new choice is applied to the canvas scaler and saved at once.
 */
#include "editor/settings/tavrel_settings_window.h"

#include <iterator>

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
    // Set without notification, so that showing the stored choice does not count as a change by
    // the user; 0 is shown when nothing is stored.
    if (auto* dropdown = dropdownResolution.get())
        dropdown->SetValueWithoutNotify(engine::PlayerPrefs::GetInt(kResolutionKey, 0));
}

void TavrelSettingsWindow::HideWindow() {
    gameObject()->SetActive(false);
    if (Engine* e = Engine::Instance()) e->hotkeysWork = true;
}

void TavrelSettingsWindow::ApplyResolution(engine::ui::CanvasScaler* scaler, int choice) {
    // Both ends are checked before indexing: with three entries, -1 and 3 are ignored.
    if (scaler && choice >= 0 && choice < static_cast<int>(std::size(kReferenceResolutions)))
        scaler->SetReferenceResolution(kReferenceResolutions[choice]);
}

void TavrelSettingsWindow::ChangeResolution(int value) {
    ApplyResolution(editorCanvasScaler.get(), value);
    engine::PlayerPrefs::SetInt(kResolutionKey, value);
    engine::PlayerPrefs::Save();
}

}  // namespace Tavrel
