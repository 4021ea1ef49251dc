#pragma once
// Builds the standard widgets in code, each with the child structure and
// names the widgets expect ("Text", "Background/Checkmark", "Fill Area/Fill",
// "Handle Slide Area/Handle", "Template/Viewport/Content/Item", "Viewport/
// Content"...). Looks come from UIFactory::style: plain colours, or sprites
// once set.

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/color_picker.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

struct UIStyle {
    std::shared_ptr<Sprite> standard;     // buttons, fields (sliced)
    std::shared_ptr<Sprite> background;   // panels, tracks (sliced)
    std::shared_ptr<Sprite> knob;         // handles
    std::shared_ptr<Sprite> checkmark;
    std::shared_ptr<Sprite> arrow;        // dropdown arrow
    Color panel{0.12f, 0.12f, 0.14f, 0.92f};
    Color control{0.85f, 0.85f, 0.85f, 1};
    Color track{0.35f, 0.35f, 0.38f, 1};
    Color fill{0.55f, 0.12f, 0.12f, 1};
    Color handle{1, 1, 1, 1};
    Color text{0.1f, 0.1f, 0.1f, 1};
    Color placeholder{0.2f, 0.2f, 0.2f, 0.5f};
    int fontSize = 14;
};

class UIFactory {
public:
    static inline UIStyle style;

    // A screen-space canvas scaled to a reference resolution, with a raycaster.
    static Canvas* CreateCanvas(const std::string& name = "Canvas", Vector2 referenceResolution = {1920, 1080},
                                float matchWidthOrHeight = 0.5f);
    static EventSystem* CreateEventSystem(const std::string& name = "EventSystem");
    // An empty rect of the given size at the centre of parent.
    static RectTransform* CreateRect(Transform* parent, const std::string& name, Vector2 size = {100, 100});
    // A rect filling its parent.
    static RectTransform* CreateStretched(Transform* parent, const std::string& name);
    static Image* CreatePanel(Transform* parent, const std::string& name = "Panel");
    static Image* CreateImage(Transform* parent, const std::string& name, Vector2 size, Color color);
    static Text* CreateText(Transform* parent, const std::string& name, const std::string& text,
                            Vector2 size = {160, 30});
    static Button* CreateButton(Transform* parent, const std::string& name, const std::string& label,
                                Vector2 size = {160, 30});
    static Toggle* CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                                Vector2 size = {160, 20});
    static Slider* CreateSlider(Transform* parent, const std::string& name, Vector2 size = {160, 20});
    static Scrollbar* CreateScrollbar(Transform* parent, const std::string& name,
                                      Scrollbar::Direction direction = Scrollbar::Direction::LeftToRight,
                                      Vector2 size = {160, 20});
    static InputField* CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size = {160, 30});
    static Dropdown* CreateDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                                    Vector2 size = {160, 30});
    static ScrollRect* CreateScrollView(Transform* parent, const std::string& name, Vector2 size = {200, 200});
    static ColorPicker* CreateColorPicker(Transform* parent, const std::string& name);
};

}  // namespace engine::ui
