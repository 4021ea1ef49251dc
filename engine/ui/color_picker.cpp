/*
 * Converts colours between RGB, HSV and hex text, draws gradients as vertex-coloured quads, and
 * runs a picker that uses both. A press chooses an area, and the pointer's place in it becomes
 * fractions that make the new colour; hex text and assigned colours go through Assign instead.
 * Both paths refresh the handles, gradients, preview and hex field before listeners are told. Hue,
 * saturation and value are kept beside the RGB colour, because grey and black cannot give them
 * back.
 */
#include "engine/ui/color_picker.h"

#include <cmath>
#include <cstdio>

YUVO_REGISTER(engine::ui::ColorGradient) {
    type.Field("mode", &ColorGradient::mode_).Field("hue", &ColorGradient::hue_).Field("baseColor", &ColorGradient::baseColor_);
}

// Hue, saturation and value are not registered; OnEnable works them out again from the colour.
YUVO_REGISTER(engine::ui::ColorPicker) {
    type.Field("color", &ColorPicker::color_)
        .Field("saturationValueArea", &ColorPicker::saturationValueArea)
        .Field("saturationValueHandle", &ColorPicker::saturationValueHandle)
        .Field("hueArea", &ColorPicker::hueArea)
        .Field("hueHandle", &ColorPicker::hueHandle)
        .Field("alphaArea", &ColorPicker::alphaArea)
        .Field("alphaHandle", &ColorPicker::alphaHandle)
        .Field("hexInput", &ColorPicker::hexInput)
        .Field("preview", &ColorPicker::preview)
        .Field("onValueChanged", &ColorPicker::onValueChanged);
}

namespace engine::ui {

void RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // With all channels equal there is no hue, and the divisions below would divide by zero, so
    // hue reads 0.
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r)
        h = (c.g - c.b) / d / 6.0f;
    else if (mx == c.g)
        h = (2.0f + (c.b - c.r) / d) / 6.0f;
    else
        h = (4.0f + (c.r - c.g) / d) / 6.0f;
    // Reds that lean to blue come out negative and wrap round: (1, 0, 0.5) gives -0.5 / 6, about
    // -0.083, which becomes 0.917.
    if (h < 0) h += 1;
}

Color HSVToRGB(float h, float s, float v, float alpha) {
    // Hue wraps instead of clamping, so 1 gives the same red as 0. The whole part of the scaled
    // hue picks one of six sectors and the rest blends inside it: hue 0.25 becomes 1.5, sector 1
    // with f 0.5, and at full saturation and value the result is (0.5, 1, 0).
    h = Mathf::Repeat(h, 1.0f) * 6.0f;
    s = Mathf::Clamp01(s);
    v = Mathf::Clamp01(v);
    int i = static_cast<int>(std::floor(h)) % 6;
    float f = h - std::floor(h);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

std::string ColorToHex(Color c, bool withAlpha) {
    Color32 b = Color32::FromColor(c);
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b.r, b.g, b.b, b.a);
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b.r, b.g, b.b);
    return buf;
}

bool HexToColor(std::string_view hex, Color& out) {
    while (!hex.empty() && hex.front() == ' ') hex.remove_prefix(1);
    while (!hex.empty() && hex.back() == ' ') hex.remove_suffix(1);
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    // Short forms such as "#FFF" are refused here by length; whether the characters are valid
    // digits is left to ParseHtmlColor.
    if (hex.size() != 6 && hex.size() != 8) return false;
    std::string withHash = "#" + std::string(hex);
    return ParseHtmlColor(withHash, out);
}

// ---- gradient ----

void ColorGradient::SetMode(Mode m) {
    if (m == mode_) return;
    mode_ = m;
    SetVerticesDirty();
}

void ColorGradient::SetHue(float h) {
    if (h == hue_) return;
    hue_ = h;
    SetVerticesDirty();
}

void ColorGradient::SetBaseColor(Color c) {
    if (Same(c, baseColor_)) return;
    baseColor_ = c;
    SetVerticesDirty();
}

void ColorGradient::OnPopulateMesh(std::vector<UIQuad>& quads) {
    Rect r = GetPixelAdjustedRect();
    // Corner colours come in the vertex order bottom-left, top-left, top-right, bottom-right, and
    // each is multiplied by the graphic's own tint.
    auto quad = [&](Vector2 mn, Vector2 mx, Color bl, Color tl, Color tr, Color br) {
        UIQuad q = MakeQuad(mn, mx, {0, 0}, {1, 1}, Color::white());
        q.v[0].color = bl * color_;
        q.v[1].color = tl * color_;
        q.v[2].color = tr * color_;
        q.v[3].color = br * color_;
        quads.push_back(q);
    };
    switch (mode_) {
        case Mode::SaturationValue: {
            // Saturation along x, value along y: bilinear between black, white and the pure hue.
            Color pure = HSVToRGB(hue_, 1, 1);
            quad(r.min(), r.max(), Color::black(), Color::white(), pure, Color::black());
            break;
        }
        case Mode::HueHorizontal:
        case Mode::HueVertical: {
            bool horizontal = mode_ == Mode::HueHorizontal;
            // Between neighbouring sixths of the hue circle only one channel changes, and it does
            // so linearly, so six quads with blended corners show the exact hues. The first runs
            // from red to yellow; the last ends at hue 1, which wraps back to red.
            for (int i = 0; i < 6; ++i) {
                float t0 = i / 6.0f, t1 = (i + 1) / 6.0f;
                Color c0 = HSVToRGB(t0, 1, 1), c1 = HSVToRGB(t1, 1, 1);
                if (horizontal)
                    quad({r.x + r.width * t0, r.yMin()}, {r.x + r.width * t1, r.yMax()}, c0, c0, c1, c1);
                else
                    quad({r.xMin(), r.y + r.height * t0}, {r.xMax(), r.y + r.height * t1}, c0, c1, c1, c0);
            }
            break;
        }
        case Mode::AlphaHorizontal:
        case Mode::AlphaVertical: {
            // The base colour's own alpha is replaced at both ends, so the strip runs from 0 to 1
            // whatever alpha the picker holds.
            Color clear = baseColor_, full = baseColor_;
            clear.a = 0;
            full.a = 1;
            if (mode_ == Mode::AlphaHorizontal)
                quad(r.min(), r.max(), clear, clear, full, full);
            else
                quad(r.min(), r.max(), clear, full, full, clear);
            break;
        }
    }
}

// ---- picker ----

void ColorPicker::Assign(Color c, bool notify) {
    // Assigning the colour already held changes nothing, so the stored hue and saturation survive
    // as well.
    if (c == color_) return;
    color_ = c;
    float h, s, v;
    RGBToHSV(c, h, s, v);
    // Grey and black keep the hue (and black the saturation) the handles show.
    if (s > 0 && v > 0) hue_ = h;
    if (v > 0) saturation_ = s;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(Value(color_));
}

void ColorPicker::SetColor(Color c) { Assign(c, true); }
void ColorPicker::SetColorWithoutNotify(Color c) { Assign(c, false); }

// Stores the three parts before converting them, so they outlive a colour that cannot express
// them: SetHSV(0.5, 1, 0) makes black, yet the hue stays 0.5 for when the value is raised again.
// Alpha is left as it was.
void ColorPicker::SetHSV(float h, float s, float v) {
    hue_ = Mathf::Clamp01(h);
    saturation_ = Mathf::Clamp01(s);
    value_ = Mathf::Clamp01(v);
    Changed(HSVToRGB(hue_, saturation_, value_, color_.a));
}

// Refreshes the visuals even when the colour is equal, because the handles may still have to move:
// dragging the hue at saturation 0 leaves the colour unchanged. Listeners hear only of real
// differences.
void ColorPicker::Changed(Color c) {
    bool differs = !(c == color_);
    color_ = c;
    UpdateVisuals();
    if (differs) onValueChanged.Invoke(Value(color_));
}

void ColorPicker::UpdateVisuals() {
    // A handle is placed by collapsing both anchors onto the fraction with no offset, so it
    // follows its parent when that is resized. The fraction is relative to the handle's parent,
    // which therefore has to span the area.
    auto place = [](RectTransform* handle, Vector2 at) {
        if (!handle) return;
        handle->SetAnchors(at, at);
        handle->SetAnchoredPosition({0, 0});
    };
    place(saturationValueHandle.get(), {saturation_, value_});
    // The longer side of a strip decides its direction, and a square or unassigned one counts as
    // horizontal. DragTo uses the same test, so the two must stay in step.
    auto along = [](RectTransform* area, float t) {
        if (!area) return Vector2{t, 0.5f};
        Rect r = area->rect();
        return r.width >= r.height ? Vector2{t, 0.5f} : Vector2{0.5f, t};
    };
    place(hueHandle.get(), along(hueArea.get(), hue_));
    place(alphaHandle.get(), along(alphaArea.get(), color_.a));
    if (RectTransform* a = saturationValueArea.get())
        if (auto* g = dynamic_cast<ColorGradient*>(a->parts().graphic)) g->SetHue(hue_);
    if (RectTransform* a = alphaArea.get())
        if (auto* g = dynamic_cast<ColorGradient*>(a->parts().graphic)) g->SetBaseColor(color_);
    if (Graphic* p = preview.get()) p->SetColor(color_);
    // A focused field is left alone so that a refresh does not overwrite text being typed.
    if (InputField* f = hexInput.get(); f && !f->isFocused()) f->SetTextWithoutNotify(ColorToHex(color_, color_.a < 1));
}

void ColorPicker::OnHexEdited(const std::string& text) {
    Color c;
    if (HexToColor(text, c)) {
        std::string_view digits = text;
        while (!digits.empty() && (digits.front() == '#' || digits.front() == ' ')) digits.remove_prefix(1);
        if (digits.size() < 8) c.a = color_.a;
        SetColor(c);
    }
    // Whatever was typed, the field shows the colour held.
    if (InputField* f = hexInput.get()) f->SetTextWithoutNotify(ColorToHex(color_, color_.a < 1));
}

void ColorPicker::DragTo(const PointerEventData& e) {
    // Gives the pointer's place in the area as 0..1 on each axis, or false when it cannot be
    // found. Clamping pins a drag beyond the edge to the end of the range. With a left edge at
    // -100 and a width of 200, local x 50 gives 150 / 200 = 0.75.
    auto fraction = [&](RectTransform* area, Vector2& out) {
        Vector2 local;
        if (!area || !RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, e.pressEventCamera(), local))
            return false;
        Rect r = area->rect();
        out = {r.width > 0 ? Mathf::Clamp01((local.x - r.x) / r.width) : 0,
               r.height > 0 ? Mathf::Clamp01((local.y - r.y) / r.height) : 0};
        return true;
    };
    Vector2 f;
    switch (active_) {
        case Area::SaturationValue:
            if (fraction(saturationValueArea.get(), f)) SetHSV(hue_, f.x, f.y);
            break;
        case Area::Hue:
            if (fraction(hueArea.get(), f)) {
                Rect r = hueArea->rect();
                SetHSV(r.width >= r.height ? f.x : f.y, saturation_, value_);
            }
            break;
        case Area::Alpha:
            if (fraction(alphaArea.get(), f)) {
                Rect r = alphaArea->rect();
                Color c = color_;
                c.a = r.width >= r.height ? f.x : f.y;
                // Alpha skips the HSV conversion, so the colour channels keep their exact values.
                Changed(c);
            }
            break;
        case Area::None: break;
    }
}

void ColorPicker::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Vector2 p = e.pressPosition;
    const ICanvasCamera* cam = e.pressEventCamera();
    // The area is fixed at the press, so a drag that wanders over another area still changes the
    // first. A press outside them all leaves None, and the drag that follows does nothing.
    active_ = Area::None;
    if (RectTransformUtility::RectangleContainsScreenPoint(saturationValueArea.get(), p, cam))
        active_ = Area::SaturationValue;
    else if (RectTransformUtility::RectangleContainsScreenPoint(hueArea.get(), p, cam))
        active_ = Area::Hue;
    else if (RectTransformUtility::RectangleContainsScreenPoint(alphaArea.get(), p, cam))
        active_ = Area::Alpha;
    // The press itself already sets the colour, without waiting for a drag.
    DragTo(e);
}

void ColorPicker::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    DragTo(e);
}

void ColorPicker::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void ColorPicker::OnEnable() {
    UIBehaviour::OnEnable();
    float h, s, v;
    RGBToHSV(color_, h, s, v);
    hue_ = h;
    saturation_ = s;
    value_ = v;
    if (InputField* f = hexInput.get()) {
        // Remembers which field was subscribed to, so OnDisable removes the listener from that one
        // even if hexInput has been reassigned since.
        hexListening_ = Ref<InputField>(f);
        hexListener_ = f->onEndEdit.AddListener(
            std::function<void(const Value&)>([this](const Value& v) { OnHexEdited(v.AsString()); }));
    }
    UpdateVisuals();
}

void ColorPicker::OnDisable() {
    if (InputField* f = hexListening_.get()) f->onEndEdit.RemoveListener(hexListener_);
    hexListening_.reset();
    UIBehaviour::OnDisable();
}

}  // namespace engine::ui
