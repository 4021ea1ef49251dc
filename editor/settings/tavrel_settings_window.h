#pragma once
// The editor's settings window: the reference resolution the interface is
// drawn at (a larger one draws it smaller), stored as "tv_ScreenResolution"
// and applied by the Engine at every start.

#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"

namespace Tavrel {

class TavrelSettingsWindow : public engine::Behaviour {
    YUVO_COMPONENT(TavrelSettingsWindow, engine::Behaviour)
public:
    static constexpr const char* kResolutionKey = "tv_ScreenResolution";
    // The reference resolutions of the choices 0, 1, 2.
    static constexpr engine::Vector2 kReferenceResolutions[] = {{1920, 1080}, {2560, 1440}, {3840, 2160}};

    // Sets the scaler's reference resolution to the choice's; another choice
    // (or no scaler) changes nothing. The Engine applies the stored choice so.
    static void ApplyResolution(engine::ui::CanvasScaler* scaler, int choice);

    engine::Ref<engine::ui::Dropdown> dropdownResolution;
    engine::Ref<engine::ui::CanvasScaler> editorCanvasScaler;

    void ShowWindow();
    void UpdateWindow();
    void HideWindow();
    // 0, 1, 2: 1920x1080, 2560x1440, 3840x2160; another value leaves the
    // scaler alone. The value is stored either way.
    void ChangeResolution(int value);
};

}  // namespace Tavrel
