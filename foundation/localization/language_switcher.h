#pragma once
// The language switcher: a panel with one button per enabled language. The
// logic lives here; what it drives is a view, so the widgets can be wired in
// by the UI layer. The default view works on scene objects: the panel is
// child 0 of the localizer's object and its buttons are the children of
// "CANVAS/Background/Window/Scroll View/Viewport/Content".

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace VRAX {

class VRAXLocalizator;

enum class ScreenOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class LanguageSwitcherView {
public:
    virtual ~LanguageSwitcherView() = default;
    virtual ScreenOrientation Orientation() const = 0;
    virtual void SetReferenceResolution(int width, int height) = 0;
    virtual void HideAllButtons() = 0;
    virtual void ShowButton(const std::string& buttonName) = 0;
    virtual void SetPanelVisible(bool visible) = 0;
};

class ObjectLanguageSwitcherView : public LanguageSwitcherView {
public:
    static constexpr const char* kContentPath = "CANVAS/Background/Window/Scroll View/Viewport/Content";
    static constexpr const char* kCanvasPath = "CANVAS";

    // Hooks of the platform and UI layers: the screen orientation (none:
    // Unknown, which leaves the resolution alone) and the canvas scaler's
    // reference resolution of the panel's "CANVAS" object.
    static std::function<ScreenOrientation()> orientationSource;
    static std::function<void(engine::GameObject* canvas, int width, int height)> referenceResolutionSetter;

    explicit ObjectLanguageSwitcherView(engine::GameObject* owner);

    ScreenOrientation Orientation() const override;
    void SetReferenceResolution(int width, int height) override;
    void HideAllButtons() override;
    void ShowButton(const std::string& buttonName) override;
    void SetPanelVisible(bool visible) override;

private:
    engine::GameObject* Panel() const;
    engine::GameObject* Content() const;
    engine::Ref<engine::GameObject> owner_;
};

class VRAXLanguageSwitcher {
public:
    explicit VRAXLanguageSwitcher(VRAXLocalizator& owner) : owner_(owner) {}

    // Replaces the view; none goes back to the scene-object view.
    void SetView(std::unique_ptr<LanguageSwitcherView> view) { view_ = std::move(view); }
    LanguageSwitcherView& View();

    // Remembers the label (none allowed), fits the canvas to the orientation
    // (1280 x 720 landscape, 720 x 1280 portrait), shows the buttons of the
    // enabled languages only, and shows the panel.
    void Show(engine::Component* targetLabel);
    // A selection word of the table switches the language; any other word
    // changes nothing. Either way the remembered label gets the current
    // language's display name and the panel is hidden.
    void Select(const std::string& selectionWord);
    void Hide();

    // Puts text into a label through its registered "text" field.
    static bool SetLabelText(engine::Component* label, const std::string& text);

private:
    VRAXLocalizator& owner_;
    std::unique_ptr<LanguageSwitcherView> view_;
};

}  // namespace VRAX
