#pragma once
// A colour picker: a saturation/value square, a hue strip, an optional
// alpha strip, a hex field and a preview. Dragging in any area or entering
// a hex code changes the colour and raises onValueChanged (argument: the
// colour) on every change; assigning a colour raises it when the colour
// differs from the current one.

#include "engine/ui/input_field.h"

namespace engine::ui {

// Hue, saturation and value 0..1.
void RGBToHSV(Color c, float& h, float& s, float& v);
Color HSVToRGB(float h, float s, float v, float alpha = 1);
// "#RRGGBB" (and "AA" when the colour is not opaque).
std::string ColorToHex(Color c, bool withAlpha);
// "#RRGGBB", "RRGGBB", "#RRGGBBAA" or "RRGGBBAA"; false on anything else.
bool HexToColor(std::string_view hex, Color& out);

// The gradients a picker draws with vertex colours.
class ColorGradient : public Graphic {
    YUVO_COMPONENT(ColorGradient, Graphic)
public:
    enum class Mode { SaturationValue = 0, HueHorizontal = 1, HueVertical = 2, AlphaHorizontal = 3, AlphaVertical = 4 };
    ColorGradient() = default;
    Mode mode() const { return mode_; }
    void SetMode(Mode m);
    float hue() const { return hue_; }
    void SetHue(float h);
    // The colour an alpha strip fades out.
    Color baseColor() const { return baseColor_; }
    void SetBaseColor(Color c);
    void OnPopulateMesh(std::vector<UIQuad>& quads) override;

private:
    Mode mode_ = Mode::SaturationValue;
    float hue_ = 0;
    Color baseColor_ = Color::white();
};

class ColorPicker : public UIBehaviour,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IInitializePotentialDragHandler {
    YUVO_COMPONENT(ColorPicker, UIBehaviour)
public:
    ColorPicker() = default;

    Color color() const { return color_; }
    void SetColor(Color c);
    void SetColorWithoutNotify(Color c);
    float hue() const { return hue_; }
    float saturation() const { return saturation_; }
    float value() const { return value_; }
    void SetHSV(float h, float s, float v);

    Ref<RectTransform> saturationValueArea;
    Ref<RectTransform> saturationValueHandle;
    Ref<RectTransform> hueArea;
    Ref<RectTransform> hueHandle;
    Ref<RectTransform> alphaArea;
    Ref<RectTransform> alphaHandle;
    Ref<InputField> hexInput;
    Ref<Graphic> preview;

    ActionList onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Area { None, SaturationValue, Hue, Alpha };
    void Assign(Color c, bool notify);
    void Changed(Color c);
    void DragTo(const PointerEventData& e);
    void UpdateVisuals();
    void OnHexEdited(const std::string& text);

    Color color_ = Color::white();
    float hue_ = 0, saturation_ = 0, value_ = 1;
    Area active_ = Area::None;
    int hexListener_ = 0;
    Ref<InputField> hexListening_;
};

}  // namespace engine::ui
