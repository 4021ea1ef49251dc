#pragma once
// Images draw a sprite (or plain colour): simple, nine-sliced, tiled or
// filled (horizontally, vertically or radially, from a chosen origin, by an
// amount). Raw images draw a whole texture or render target through a UV rect.

#include <functional>
#include <memory>

#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Sprites are the renderer's: a region of a texture with a nine-slice border
// (texture pixels, origin lower left). These read them for drawing.
using engine::Sprite;
TextureRef SpriteTexture(const Sprite& s);
// UV bounds (xMin, yMin, xMax, yMax) of the region and of its centre inside the border.
Vector4 SpriteOuterUV(const Sprite& s);
Vector4 SpriteInnerUV(const Sprite& s);
bool SpriteHasBorder(const Sprite& s);
// The border as (left, bottom, right, top) texture pixels.
Vector4 SpriteBorder(const Sprite& s);
// A texture as a draw-list handle.
TextureRef TextureOf(const Texture* t);

class Image : public Graphic {
    YUVO_COMPONENT(Image, Graphic)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // Fill origins: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1;
    // Radial90 BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
    // Radial180 Bottom 0, Left 1, Top 2, Right 3; Radial360 Bottom 0, Right 1, Top 2, Left 3.

    Image() = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    // Shown instead of the sprite while set (sprite swaps of selectables).
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool on);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool on);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float m);
    // Sprite pixels per canvas unit.
    float pixelsPerUnit() const;

    void SetNativeSize() override;
    void OnPopulateMesh(std::vector<UIQuad>& quads) override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }

private:
    void GenerateSimple(std::vector<UIQuad>& quads, bool preserveAspect);
    void GenerateSliced(std::vector<UIQuad>& quads);
    void GenerateTiled(std::vector<UIQuad>& quads);
    void GenerateFilled(std::vector<UIQuad>& quads);
    Vector4 DrawingDimensions(bool preserveAspect) const;

    const Sprite* active() const { return overrideSprite().get(); }
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    int fillOrigin_ = 0;
    float pixelsPerUnitMultiplier_ = 1;
};

// Draws a texture (also a render target) through uvRect.
class RawImage : public Graphic {
    YUVO_COMPONENT(RawImage, Graphic)
public:
    RawImage() = default;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t);
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(Rect r);
    void SetNativeSize() override;
    void OnPopulateMesh(std::vector<UIQuad>& quads) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
