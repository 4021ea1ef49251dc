#pragma once
// Clipping. A rect mask clips the graphics below it to its rect (inset by
// padding) and culls those wholly outside; a mask clips them to the rect of
// its own graphic (the clip is the graphic's rectangle, not its alpha shape)
// and may hide that graphic. Clipped-away parts take no pointer hits.

#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Mask : public UIBehaviour {
    YUVO_COMPONENT(Mask, UIBehaviour)
public:
    Mask() = default;
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void SetShowMaskGraphic(bool on);
    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

private:
    bool showMaskGraphic_ = true;
};

class RectMask2D : public UIBehaviour {
    YUVO_COMPONENT(RectMask2D, UIBehaviour)
public:
    RectMask2D() = default;
    // Inset of the clip rect from the rect: left, bottom, right, top.
    Vector4 padding() const { return padding_; }
    void SetPadding(Vector4 p);
    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

private:
    Vector4 padding_;
};

}  // namespace engine::ui
