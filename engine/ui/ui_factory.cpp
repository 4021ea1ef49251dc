/*
 * Builds ready-made widgets as trees of objects. Small helpers create a named child with a rect
 * transform, place it, and add an image or text; the public methods combine them, add the
 * control's component and hand it the rects, graphics and texts it drives. Larger widgets reuse
 * smaller ones: the scroll view makes two scrollbars, the colour picker an input field. Colours,
 * sprites and font size are read from the shared static style while building, so a later change to
 * it affects only widgets made afterwards. Child names and nesting matter, since objects can be
 * found by path.
 */
#include "engine/ui/ui_factory.h"

#include "engine/ui/canvas.h"
#include "engine/ui/mask.h"

namespace engine::ui {

namespace {

// Adding the rect transform takes the place of the plain transform, so fetch the transform from
// the returned object and do not keep one from before.
GameObject* Make(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* RectOf(GameObject* go) { return AsRect(go->transform()); }

// With the anchors on the parent's corners, the offsets are insets from its edges: a positive
// minimum and a negative maximum shrink the rect. In a 160 x 30 parent, {10, 6} and {-10, -7}
// leave 140 x 17. The anchors, pivot and zero size come first, so the offsets start from an exact
// fill.
void Stretch(RectTransform* rt, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

// Without a sprite the image keeps only its colour, and the sliced flag has no effect; that is how
// the default style, which sets no sprites, gives plain rectangles.
Image* AddImage(GameObject* go, Color color, const std::shared_ptr<Sprite>& sprite, bool sliced) {
    auto* img = go->AddComponent<Image>();
    img->SetColor(color);
    if (sprite) {
        img->SetSprite(sprite);
        if (sliced) img->SetType(Image::Type::Sliced);
    }
    return img;
}

Text* AddText(GameObject* go, const std::string& s, TextAnchor alignment, Color color) {
    auto* t = go->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(UIFactory::style.fontSize);
    t->SetAlignment(alignment);
    t->SetColor(color);
    return t;
}

// A one-line label of a control: a line a little taller than its rect still shows.
Text* AddLabel(GameObject* go, const std::string& s, TextAnchor alignment, Color color) {
    Text* t = AddText(go, s, alignment, color);
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    return t;
}

}  // namespace

// Creates the object without a parent, so its name is the first part of the paths of the widgets
// below it. Pointer input also needs an event system, which is not made here but by
// CreateEventSystem.
Canvas* UIFactory::CreateCanvas(const std::string& name, Vector2 referenceResolution, float match) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(referenceResolution);
    scaler->SetMatchWidthOrHeight(match);
    go->AddComponent<GraphicRaycaster>();
    return canvas;
}

EventSystem* UIFactory::CreateEventSystem(const std::string& name) {
    return GameObject::Create(name)->AddComponent<EventSystem>();
}

// The size delta equals the real size only while the anchors coincide. Callers that spread the
// anchors afterwards must set the delta again, as it then counts relative to the parent's span.
RectTransform* UIFactory::CreateRect(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* rt = RectOf(Make(parent, name));
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* UIFactory::CreateStretched(Transform* parent, const std::string& name) {
    RectTransform* rt = RectOf(Make(parent, name));
    Stretch(rt);
    return rt;
}

Image* UIFactory::CreatePanel(Transform* parent, const std::string& name) {
    RectTransform* rt = CreateStretched(parent, name);
    return AddImage(rt->gameObject(), style.panel, style.background, true);
}

Image* UIFactory::CreateImage(Transform* parent, const std::string& name, Vector2 size, Color color) {
    RectTransform* rt = CreateRect(parent, name, size);
    return AddImage(rt->gameObject(), color, nullptr, false);
}

Text* UIFactory::CreateText(Transform* parent, const std::string& name, const std::string& text, Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    return AddText(rt->gameObject(), text, TextAnchor::UpperLeft, style.text);
}

Button* UIFactory::CreateButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    AddImage(rt->gameObject(), style.control, style.standard, true);
    auto* button = rt->gameObject()->AddComponent<Button>();
    RectTransform* t = CreateStretched(rt, "Text");
    // The label covers the whole button, so it must not take pointer hits; they go to the image on
    // the button's own object.
    AddLabel(t->gameObject(), label, TextAnchor::MiddleCenter, style.text)->SetRaycastTarget(false);
    return button;
}

// The box is a square as high as the row, pinned to the upper left. At the default 160 x 20 it is
// 20 x 20, the checkmark 14 x 14, and the label starts at x = 23, three units after the box.
Toggle* UIFactory::CreateToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    RectTransform* bg = CreateRect(rt, "Background", {size.y, size.y});
    bg->SetAnchors({0, 1}, {0, 1});
    bg->SetPivot({0, 1});
    bg->SetAnchoredPosition({0, 0});
    Image* bgImage = AddImage(bg->gameObject(), style.control, style.standard, true);
    RectTransform* mark = CreateRect(bg, "Checkmark", {size.y * 0.7f, size.y * 0.7f});
    Image* markImage = AddImage(mark->gameObject(), style.fill, style.checkmark, false);
    markImage->SetRaycastTarget(false);
    RectTransform* lbl = CreateStretched(rt, "Label");
    lbl->SetOffsetMin({size.y + 3, 1});
    lbl->SetOffsetMax({0, -2});
    // The label takes presses too, so the whole row toggles.
    AddLabel(lbl->gameObject(), label, TextAnchor::MiddleLeft, style.text);
    toggle->SetTargetGraphic(bgImage);
    toggle->SetGraphic(markImage);
    // The mark is handed over before the state is set, and the initial "on" raises no change
    // event.
    toggle->SetIsOnWithoutNotify(true);
    return toggle;
}

Slider* UIFactory::CreateSlider(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    RectTransform* bg = CreateStretched(rt, "Background");
    // Narrows the stretched rect to the middle half of the height: in a slider 20 high the track
    // runs from y = 5 to 15. The zero delta makes it fill exactly that band.
    bg->SetAnchors({0, 0.25f}, {1, 0.75f});
    bg->SetSizeDelta({0, 0});
    AddImage(bg->gameObject(), style.track, style.background, true);
    RectTransform* fillArea = CreateStretched(rt, "Fill Area");
    fillArea->SetAnchors({0, 0.25f}, {1, 0.75f});
    fillArea->SetOffsetMin({5, 0});
    fillArea->SetOffsetMax({-15, 0});
    // The extra width of 10 reaches 5 past each end of the fill area. At width 160 the area runs
    // from 5 to 145, so a fill stretched across it spans 0 to 150 and ends where the handle area
    // ends.
    RectTransform* fill = CreateRect(fillArea, "Fill", {10, 0});
    AddImage(fill->gameObject(), style.fill, style.standard, true)->SetRaycastTarget(false);
    RectTransform* handleArea = CreateStretched(rt, "Handle Slide Area");
    // The inset of 10 is half the handle's width at the default height of 20. A handle centred on
    // either end of this area then just touches the slider's edge instead of sticking out.
    handleArea->SetOffsetMin({10, 0});
    handleArea->SetOffsetMax({-10, 0});
    RectTransform* handle = CreateRect(handleArea, "Handle", {size.y, 0});
    Image* handleImage = AddImage(handle->gameObject(), style.handle, style.knob, false);
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    slider->SetTargetGraphic(handleImage);
    return slider;
}

Scrollbar* UIFactory::CreateScrollbar(Transform* parent, const std::string& name, Scrollbar::Direction direction,
                                      Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    AddImage(rt->gameObject(), style.track, style.background, true);
    RectTransform* area = CreateStretched(rt, "Sliding Area");
    // Leaves a rim of 2 units of track around the handle: a 160 x 20 bar has a sliding area of 156
    // x 16.
    area->SetOffsetMin({2, 2});
    area->SetOffsetMax({-2, -2});
    RectTransform* handle = CreateStretched(area, "Handle");
    Image* handleImage = AddImage(handle->gameObject(), style.handle, style.standard, true);
    auto* bar = rt->gameObject()->AddComponent<Scrollbar>();
    bar->SetHandleRect(handle);
    bar->SetTargetGraphic(handleImage);
    // Set last, when the handle the direction applies to is already in place.
    bar->SetDirection(direction);
    return bar;
}

InputField* UIFactory::CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    AddImage(rt->gameObject(), Color::white(), style.standard, true);
    RectTransform* ph = CreateStretched(rt, "Placeholder");
    ph->SetOffsetMin({10, 6});
    ph->SetOffsetMax({-10, -7});
    Text* phText = AddLabel(ph->gameObject(), placeholder, TextAnchor::MiddleLeft, style.placeholder);
    phText->SetFontStyle(FontStyle::Italic);
    phText->SetRaycastTarget(false);
    RectTransform* tx = CreateStretched(rt, "Text");
    // The same insets as the placeholder, so typed text begins where the hint stood. Change both
    // together.
    tx->SetOffsetMin({10, 6});
    tx->SetOffsetMax({-10, -7});
    Text* text = AddText(tx->gameObject(), "", TextAnchor::MiddleLeft, style.text);
    // Neither text takes pointer hits, so a press anywhere in the field lands on the image of the
    // object that carries the InputField.
    text->SetRaycastTarget(false);
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->SetTextComponent(text);
    field->SetPlaceholder(phText);
    return field;
}

Dropdown* UIFactory::CreateDropdown(Transform* parent, const std::string& name, const std::vector<std::string>& options,
                                    Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    AddImage(rt->gameObject(), style.control, style.standard, true);
    RectTransform* label = CreateStretched(rt, "Label");
    label->SetOffsetMin({10, 6});
    // The right inset of 25 keeps the caption clear of the arrow, which is 20 wide and centred 15
    // from the right edge, so it covers the strip from 25 to 5 units off that edge.
    label->SetOffsetMax({-25, -7});
    Text* caption = AddLabel(label->gameObject(), "", TextAnchor::MiddleLeft, style.text);
    caption->SetRaycastTarget(false);
    RectTransform* arrow = CreateRect(rt, "Arrow", {20, 20});
    arrow->SetAnchors({1, 0.5f}, {1, 0.5f});
    arrow->SetAnchoredPosition({-15, 0});
    AddImage(arrow->gameObject(), style.text, style.arrow, false)->SetRaycastTarget(false);

    RectTransform* tpl = CreateRect(rt, "Template", {0, 150});
    tpl->SetAnchors({0, 0}, {1, 0});
    // With the pivot on its top edge and the anchors on the control's bottom edge, the list hangs
    // below the control; the position of 2 lets it overlap the control by two units.
    tpl->SetPivot({0.5f, 1});
    tpl->SetAnchoredPosition({0, 2});
    // Given again now that the anchors span the control's width: a zero delta means as wide as the
    // control, not empty.
    tpl->SetSizeDelta({0, 150});
    AddImage(tpl->gameObject(), Color::white(), style.standard, true);
    auto* scroll = tpl->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = CreateStretched(tpl, "Viewport");
    viewport->SetPivot({0, 1});
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateRect(viewport, "Content", {0, 28});
    content->SetAnchors({0, 1}, {1, 1});
    // Pinned by its top edge, so a taller content grows downwards from the top of the viewport.
    // The height of 28 leaves 4 units above and below the single item of 20.
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    content->SetSizeDelta({0, 28});
    RectTransform* item = CreateRect(content, "Item", {0, 20});
    item->SetAnchors({0, 0.5f}, {1, 0.5f});
    item->SetSizeDelta({0, 20});
    auto* itemToggle = item->gameObject()->AddComponent<Toggle>();
    RectTransform* itemBg = CreateStretched(item, "Item Background");
    Image* itemBgImage = AddImage(itemBg->gameObject(), Color::white(), nullptr, false);
    RectTransform* check = CreateRect(item, "Item Checkmark", {20, 20});
    check->SetAnchors({0, 0.5f}, {0, 0.5f});
    // Centred 10 from the left with a width of 20, the mark fills x = 0 to 20, exactly where the
    // item's label begins.
    check->SetAnchoredPosition({10, 0});
    Image* checkImage = AddImage(check->gameObject(), style.fill, style.checkmark, false);
    checkImage->SetRaycastTarget(false);
    RectTransform* itemLabel = CreateStretched(item, "Item Label");
    itemLabel->SetOffsetMin({20, 1});
    itemLabel->SetOffsetMax({-10, -2});
    Text* itemText = AddLabel(itemLabel->gameObject(), "Option", TextAnchor::MiddleLeft, style.text);
    itemText->SetRaycastTarget(false);
    itemToggle->SetTargetGraphic(itemBgImage);
    itemToggle->SetGraphic(checkImage);
    itemToggle->SetIsOnWithoutNotify(true);
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    // Switched off once its parts are wired, so the new dropdown shows just its caption and arrow.
    tpl->gameObject()->SetActive(false);

    auto* dd = rt->gameObject()->AddComponent<Dropdown>();
    dd->SetTemplate(tpl);
    dd->SetCaptionText(caption);
    dd->SetItemText(itemText);
    // Options come last, after the caption and item texts they are shown in have been set. An
    // empty list leaves the caption blank.
    dd->AddOptions(options);
    return dd;
}

ScrollRect* UIFactory::CreateScrollView(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* rt = CreateRect(parent, name, size);
    AddImage(rt->gameObject(), style.panel, style.background, true);
    auto* scroll = rt->gameObject()->AddComponent<ScrollRect>();
    RectTransform* viewport = CreateStretched(rt, "Viewport");
    viewport->SetPivot({0, 1});
    // Keeps strips of 20 units free on the right and at the bottom for the scrollbars: a 200 x 200
    // view has a viewport of 180 x 180.
    viewport->SetOffsetMax({-20, 0});
    viewport->SetOffsetMin({0, 20});
    viewport->gameObject()->AddComponent<RectMask2D>();
    RectTransform* content = CreateRect(viewport, "Content", {0, 300});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0, 1});
    content->SetAnchoredPosition({0, 0});
    // As wide as the viewport and 300 high, so the default view has 120 units to scroll
    // vertically. The caller resizes the content to suit what it puts in.
    content->SetSizeDelta({0, 300});
    Scrollbar* h = CreateScrollbar(rt, "Scrollbar Horizontal", Scrollbar::Direction::LeftToRight, {0, 20});
    RectTransform* hr = h->rectTransform();
    hr->SetAnchors({0, 0}, {1, 0});
    hr->SetPivot({0, 0});
    // Stops 20 short of the right edge, as the vertical bar below stops 20 short of the bottom, so
    // the two do not overlap in the corner. These deltas replace the sizes passed at creation,
    // which do not fit stretched anchors.
    hr->SetSizeDelta({-20, 20});
    hr->SetAnchoredPosition({0, 0});
    Scrollbar* v = CreateScrollbar(rt, "Scrollbar Vertical", Scrollbar::Direction::BottomToTop, {20, 0});
    RectTransform* vr = v->rectTransform();
    vr->SetAnchors({1, 0}, {1, 1});
    vr->SetPivot({1, 1});
    vr->SetSizeDelta({20, -20});
    vr->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    scroll->SetViewport(viewport);
    scroll->SetHorizontalScrollbar(h);
    scroll->SetVerticalScrollbar(v);
    return scroll;
}

ColorPicker* UIFactory::CreateColorPicker(Transform* parent, const std::string& name) {
    RectTransform* rt = CreateRect(parent, name, {240, 210});
    AddImage(rt->gameObject(), style.panel, style.background, true);
    // Takes positions measured down from the panel's top left corner, while local y points up,
    // hence the sign change: {10, 170} becomes an anchored position of (10, -170). The size is set
    // after the anchors, which makes it the real size.
    auto place = [](RectTransform* r, Vector2 topLeft, Vector2 size) {
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({topLeft.x, -topLeft.y});
    };
    // Makes a gradient area with its handle as a child and returns both, as the picker needs a
    // reference to each. The handle takes no pointer hits, so a press on it reaches the gradient
    // beneath.
    auto area = [&](const std::string& n, ColorGradient::Mode mode, Vector2 topLeft, Vector2 size) {
        RectTransform* a = CreateRect(rt, n, size);
        place(a, topLeft, size);
        a->gameObject()->AddComponent<ColorGradient>()->SetMode(mode);
        RectTransform* h = CreateRect(a, "Handle", {8, 8});
        AddImage(h->gameObject(), style.handle, style.knob, false)->SetRaycastTarget(false);
        return std::pair{a, h};
    };
    // The columns are 10 apart: 10 to 160, 170 to 190 and 200 to 220. All end at depth 160, which
    // leaves 10 units before the row of preview and hex field at 170.
    auto [sv, svHandle] = area("SaturationValue", ColorGradient::Mode::SaturationValue, {10, 10}, {150, 150});
    auto [hue, hueHandle] = area("Hue", ColorGradient::Mode::HueVertical, {170, 10}, {20, 150});
    auto [alpha, alphaHandle] = area("Alpha", ColorGradient::Mode::AlphaVertical, {200, 10}, {20, 150});
    RectTransform* preview = CreateRect(rt, "Preview", {40, 30});
    place(preview, {10, 170}, {40, 30});
    Image* previewImage = AddImage(preview->gameObject(), Color::white(), nullptr, false);
    InputField* hex = CreateInputField(rt, "Hex", "#RRGGBB", {120, 30});
    place(hex->rectTransform(), {60, 170}, {120, 30});
    // Nine characters hold the longest hex form, "#RRGGBBAA", with its hash sign, though the hint
    // shows only the form without alpha.
    hex->SetCharacterLimit(9);
    auto* picker = rt->gameObject()->AddComponent<ColorPicker>();
    picker->saturationValueArea = Ref<RectTransform>(sv);
    picker->saturationValueHandle = Ref<RectTransform>(svHandle);
    picker->hueArea = Ref<RectTransform>(hue);
    picker->hueHandle = Ref<RectTransform>(hueHandle);
    picker->alphaArea = Ref<RectTransform>(alpha);
    picker->alphaHandle = Ref<RectTransform>(alphaHandle);
    picker->hexInput = Ref<InputField>(hex);
    picker->preview = Ref<Graphic>(previewImage);
    // The picker listens to its hex field from its enabling on: enable it again now the parts are set.
    picker->SetEnabled(false);
    picker->SetEnabled(true);
    return picker;
}

}  // namespace engine::ui
