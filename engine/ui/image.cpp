/*
 * Turns sprites and textures into coloured, textured quads. An image picks a generator by its
 * type: one stretched quad, a nine-part grid with fixed borders, repeated tiles, or a partial fill
 * cut by a straight edge or an angle. The generators share the pixel-adjusted rect and the
 * sprite's UV bounds, and cut positions and UVs by the same fractions so the picture is not
 * distorted. Setters compare first, then dirty only the vertices, or the layout too where the
 * preferred size depends on the value.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

YUVO_REGISTER(engine::ui::Image) {
    // "type" names the component in scene files, so the image's kind is also "imageType" there.
    type.Field("sprite", &Image::sprite_)
        .Field("type", &Image::type_)
        .Field("imageType", &Image::type_)
        .Field("preserveAspect", &Image::preserveAspect_)
        .Field("fillCenter", &Image::fillCenter_)
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillClockwise", &Image::fillClockwise_)
        .Field("fillOrigin", &Image::fillOrigin_)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_)
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
}

YUVO_REGISTER(engine::ui::RawImage) {
    type.Field("texture", &RawImage::texture_).Field("uvRect", &RawImage::uvRect_);
}

namespace engine::ui {

// ---- sprites ----

namespace {
// Scene files name textures of raw images by path: they load as 2D textures.
const bool g_textureLoader = [] {
    Resources::RegisterLoader<Texture>([](const std::string& path) -> std::shared_ptr<Asset> {
        return Resources::Load<Texture2D>(path);
    });
    // The initialiser runs for its side effect, registering the loader during static
    // initialisation; the bool just gives it something to initialise.
    return true;
}();
}  // namespace

TextureRef TextureOf(const Texture* t) { return t ? TextureRef{TextureKind::Asset, t, 0} : TextureRef{}; }

TextureRef SpriteTexture(const Sprite& s) { return TextureOf(s.texture.get()); }

// Ordered left, bottom, right, top, so for axis 0 or 1 the two opposite borders are at [axis] and
// [axis + 2].
Vector4 SpriteBorder(const Sprite& s) { return {s.border.left, s.border.bottom, s.border.right, s.border.top}; }

bool SpriteHasBorder(const Sprite& s) {
    return s.border.left > 0 || s.border.bottom > 0 || s.border.right > 0 || s.border.top > 0;
}

Vector4 SpriteOuterUV(const Sprite& s) {
    Rect uv = s.textureRect();
    return {uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax()};
}

Vector4 SpriteInnerUV(const Sprite& s) {
    Vector4 b = SpriteBorder(s);
    float w = s.texture && s.texture->width() > 0 ? static_cast<float>(s.texture->width()) : s.rect.width;
    float h = s.texture && s.texture->height() > 0 ? static_cast<float>(s.texture->height()) : s.rect.height;
    if (w <= 0 || h <= 0) return {0, 0, 1, 1};
    // Without a texture the sprite's own rect stands for the whole image, so its offset is taken
    // off and the UVs start at 0.
    float ox = s.texture ? 0 : s.rect.x, oy = s.texture ? 0 : s.rect.y;
    // For a 64-pixel-wide texture and a sprite at x = 0, 32 wide with borders of 8, the inner U
    // runs from 8/64 = 0.125 to 24/64 = 0.375.
    return {(s.rect.xMin() - ox + b.x) / w, (s.rect.yMin() - oy + b.y) / h, (s.rect.xMax() - ox - b.z) / w,
            (s.rect.yMax() - oy - b.w) / h};
}

// ---- image ----

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    // Compares pointers, so edits made inside the same sprite object do not trigger a rebuild.
    if (s == sprite_) return;
    sprite_ = std::move(s);
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (s == overrideSprite_) return;
    overrideSprite_ = std::move(s);
    SetAllDirty();
}

void Image::SetType(Type t) {
    if (t == type_) return;
    type_ = t;
    // The layout is dirtied as well because sliced and tiled images report their borders as
    // preferred size, the others the full sprite.
    SetAllDirty();
}

void Image::SetPreserveAspect(bool on) {
    if (on == preserveAspect_) return;
    preserveAspect_ = on;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool on) {
    if (on == fillCenter_) return;
    fillCenter_ = on;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod m) {
    if (m == fillMethod_) return;
    fillMethod_ = m;
    // The meaning of the origin number depends on the method, so it starts over at 0. Set the
    // method before the origin, or the origin is lost.
    fillOrigin_ = 0;
    SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
    amount = Mathf::Clamp01(amount);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool on) {
    if (on == fillClockwise_) return;
    fillClockwise_ = on;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int origin) {
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float m) {
    // The floor keeps this factor from making the divisor in the size calculations zero or
    // negative.
    m = std::max(0.01f, m);
    if (m == pixelsPerUnitMultiplier_) return;
    pixelsPerUnitMultiplier_ = m;
    SetAllDirty();
}

float Image::pixelsPerUnit() const {
    float spritePpu = active() ? active()->pixelsPerUnit : 100;
    float reference = 100;
    if (Canvas* c = canvas()) reference = c->referencePixelsPerUnit();
    // A sprite at 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
    // take 32 units. A missing sprite or canvas counts as 100.
    return reference > 0 ? spritePpu / reference : 1;
}

float Image::preferredWidth() const {
    if (!active()) return 0;
    float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    // The middle can shrink to nothing, so only the left and right borders are asked for: 10 + 10
    // pixels at a ppu of 2 gives 10 units.
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (SpriteBorder(*active()).x + SpriteBorder(*active()).z) / ppu;
    return active()->rect.width / ppu;
}

float Image::preferredHeight() const {
    if (!active()) return 0;
    float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    if (type_ == Type::Sliced || type_ == Type::Tiled) return (SpriteBorder(*active()).y + SpriteBorder(*active()).w) / ppu;
    return active()->rect.height / ppu;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!active() || !rt) return;
    float ppu = pixelsPerUnit();
    // Bringing the anchors together makes the size delta the full size instead of a difference
    // from the parent's. The multiplier is not applied here, unlike in the preferred size.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({active()->rect.width / ppu, active()->rect.height / ppu});
    SetAllDirty();
}

Vector4 Image::DrawingDimensions(bool keepAspect) const {
    Rect r = GetPixelAdjustedRect();
    // Empty sprites or rects skip the aspect fit, which would otherwise divide by zero.
    if (keepAspect && active() && active()->rect.width > 0 && active()->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        float spriteRatio = active()->rect.width / active()->rect.height;
        float rectRatio = r.width / r.height;
        Vector2 pivot = rectTransform()->pivot();
        if (spriteRatio > rectRatio) {
            float old = r.height;
            // A 2:1 sprite in a 100x100 rect becomes 100x50. The 50 left over is split by the
            // pivot: at 0.5 the image moves up by 25, at 0 it stays at the bottom.
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        } else {
            float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void Image::OnPopulateMesh(std::vector<UIQuad>& quads) {
    if (!active()) {
        // With no sprite the image is a plain rect in its colour, whatever its type.
        Graphic::OnPopulateMesh(quads);
        return;
    }
    switch (type_) {
        case Type::Simple: GenerateSimple(quads, preserveAspect_); break;
        case Type::Sliced: GenerateSliced(quads); break;
        case Type::Tiled: GenerateTiled(quads); break;
        case Type::Filled: GenerateFilled(quads); break;
    }
}

void Image::GenerateSimple(std::vector<UIQuad>& quads, bool keepAspect) {
    Vector4 v = DrawingDimensions(keepAspect);
    Vector4 uv = SpriteOuterUV(*active());
    quads.push_back(MakeQuad({v.x, v.y}, {v.z, v.w}, {uv.x, uv.y}, {uv.z, uv.w}, color_, SpriteTexture(*active())));
}

void Image::GenerateSliced(std::vector<UIQuad>& quads) {
    if (!SpriteHasBorder(*active())) {
        GenerateSimple(quads, false);
        return;
    }
    Vector4 outer = SpriteOuterUV(*active()), inner = SpriteInnerUV(*active());
    Rect r = GetPixelAdjustedRect();
    Rect original = rectTransform()->rect();
    float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    Vector4 b = SpriteBorder(*active());
    b = {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
    // Borders shrink to fit a rect smaller than both of them together.
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? r.width : r.height;
        float orig = axis == 0 ? original.width : original.height;
        if (orig != 0) {
            // Pixel snapping may have resized the rect, so the borders are stretched by the same
            // ratio to stay in proportion.
            float ratio = size / orig;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
        float combined = b[axis] + b[axis + 2];
        if (size < combined && combined != 0) {
            // Borders of 30 + 30 in a width of 40 are scaled by 2/3 to about 20 each, which leaves
            // no room for the middle column.
            float ratio = size / combined;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
    }
    // Four cut positions per axis bound three columns and three rows; the UV arrays use the same
    // indices, so cell (x, y) takes its texture part directly.
    float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    float us[4] = {outer.x, inner.x, inner.z, outer.z};
    float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            // Drops empty cells, such as those next to a border of 0 or a middle squeezed away
            // above.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
            quads.push_back(MakeQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                                     color_, SpriteTexture(*active())));
        }
}

void Image::GenerateTiled(std::vector<UIQuad>& quads) {
    // Bordered sprites keep their border: they draw sliced.
    if (SpriteHasBorder(*active())) {
        GenerateSliced(quads);
        return;
    }
    Rect r = GetPixelAdjustedRect();
    float ppu = pixelsPerUnit() * pixelsPerUnitMultiplier_;
    float tw = active()->rect.width / ppu, th = active()->rect.height / ppu;
    // Also protects the loops below: a step of zero would never reach the far edge.
    if (tw <= 0 || th <= 0 || r.width <= 0 || r.height <= 0) return;
    Vector4 uv = SpriteOuterUV(*active());
    // Too many tiles would flood the draw list: widen the tiles.
    constexpr float kMaxTiles = 128;
    // A 1000-wide rect with 4-wide tiles would need 250 columns, so the tiles grow to 7.8125. The
    // limit holds per axis, and each tile still shows the full sprite.
    if (r.width / tw > kMaxTiles) tw = r.width / kMaxTiles;
    if (r.height / th > kMaxTiles) th = r.height / kMaxTiles;
    // The small margin stops rounding in the running sum from adding a sliver of a tile at the far
    // edge.
    for (float y = r.yMin(); y < r.yMax() - 1e-4f; y += th) {
        float y1 = std::min(y + th, r.yMax());
        for (float x = r.xMin(); x < r.xMax() - 1e-4f; x += tw) {
            float x1 = std::min(x + tw, r.xMax());
            // A tile cut off by the rect takes only the matching share of the UVs: in a width of
            // 250 with tiles of 100, the third is 50 wide and ends halfway across the sprite.
            Vector2 uvMax{uv.x + (uv.z - uv.x) * (x1 - x) / tw, uv.y + (uv.w - uv.y) * (y1 - y) / th};
            quads.push_back(MakeQuad({x, y}, {x1, y1}, {uv.x, uv.y}, uvMax, color_, SpriteTexture(*active())));
        }
    }
}

namespace {

// Cuts one corner quad of a radial fill at the fill angle (cos, sin of it).
void RadialCutCorner(Vector2* xy, float cos, float sin, bool invert, int corner) {
    // i0 is the corner the cutting line turns about and never moves; i2 is opposite it, and i1 and
    // i3 are its neighbours. Going round from an odd corner swaps the roles of x and y, hence the
    // two mirrored branches.
    int i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1) {
        if (sin > cos) {
            cos /= sin;
            sin = 1;
            if (invert) {
                xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i2].x = xy[i1].x;
            }
        } else if (cos > sin) {
            sin /= cos;
            cos = 1;
            if (!invert) {
                xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i3].y = xy[i2].y;
            }
        } else {
            cos = 1;
            sin = 1;
        }
        if (!invert)
            xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
        else
            xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
    } else {
        // Dividing by the larger of the two makes the line end exactly on the quad's far edge. On
        // a unit quad with corner 0, no invert and 30 degrees, sin becomes 0.577, and i1 and i2
        // both land on (1, 0.577), leaving a triangle.
        if (cos > sin) {
            sin /= cos;
            cos = 1;
            if (!invert) {
                xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
                xy[i2].y = xy[i1].y;
            }
        } else if (sin > cos) {
            cos /= sin;
            sin = 1;
            if (invert) {
                xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
                xy[i3].x = xy[i2].x;
            }
        } else {
            // At exactly 45 degrees the line meets the opposite corner, so both factors are 1.
            cos = 1;
            sin = 1;
        }
        if (invert)
            xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, sin);
        else
            xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, cos);
    }
}

bool RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int corner) {
    // False means there is nothing to draw, and the caller must then skip the quad; the points are
    // left uncut.
    if (fill < 0.001f) return false;
    // Neighbouring corners run their sides in opposite order, so the flag flips on odd ones to
    // keep the same turning direction for the caller.
    if ((corner & 1) == 1) invert = !invert;
    if (!invert && fill > 0.999f) return true;
    float angle = Mathf::Clamp01(fill);
    // The inverted cut keeps the part on the other side of the line, so its angle is measured from
    // the far side: a fill of 0.25 cuts at 67.5 degrees.
    if (invert) angle = 1.0f - angle;
    angle *= 90.0f * Mathf::Deg2Rad;
    float c = std::cos(angle), s = std::sin(angle);
    RadialCutCorner(xy, c, s, invert, corner);
    // The UVs get the identical cut, which keeps the picture in place. Since the cut works in
    // fractions of the quad, half a fill follows the diagonal even if the quad is not square.
    RadialCutCorner(uv, c, s, invert, corner);
    return true;
}

UIQuad QuadOf(const Vector2* xy, const Vector2* uv, Color color, TextureRef tex) {
    UIQuad q;
    for (int i = 0; i < 4; ++i) q.v[i] = {{xy[i].x, xy[i].y, 0}, uv[i], color};
    q.texture = tex;
    return q;
}

}  // namespace

void Image::GenerateFilled(std::vector<UIQuad>& quads) {
    if (fillAmount_ < 0.001f) return;
    Vector4 v = DrawingDimensions(preserveAspect_);
    Vector4 outer = SpriteOuterUV(*active());
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        if (fillMethod_ == FillMethod::Horizontal) {
            float fill = (tx1 - tx0) * fillAmount_;
            // Origin 1 keeps the right end. For x from 0 to 200, UVs from 0 to 1 and a fill of
            // 0.25, this leaves 150 to 200 with U from 0.75 to 1; otherwise 0 to 50 with U from 0
            // to 0.25.
            if (fillOrigin_ == 1) {
                v.x = v.z - (v.z - v.x) * fillAmount_;
                tx0 = tx1 - fill;
            } else {
                v.z = v.x + (v.z - v.x) * fillAmount_;
                tx1 = tx0 + fill;
            }
        } else {
            float fill = (ty1 - ty0) * fillAmount_;
            if (fillOrigin_ == 1) {
                v.y = v.w - (v.w - v.y) * fillAmount_;
                ty0 = ty1 - fill;
            } else {
                v.w = v.y + (v.w - v.y) * fillAmount_;
                ty1 = ty0 + fill;
            }
        }
    }
    // Corners go bottom left, top left, top right, bottom right. The radial cut and its corner
    // numbers depend on this order.
    Vector2 xy[4] = {{v.x, v.y}, {v.x, v.w}, {v.z, v.w}, {v.z, v.y}};
    Vector2 uv[4] = {{tx0, ty0}, {tx0, ty1}, {tx1, ty1}, {tx1, ty0}};
    TextureRef tex = SpriteTexture(*active());
    // A completely filled radial image needs no cut and goes to the single quad at the end.
    if (fillAmount_ < 1 && fillMethod_ != FillMethod::Horizontal && fillMethod_ != FillMethod::Vertical) {
        // Sets the points and UVs to a fractional part of the full image. It must run before every
        // cut in the loops, because a cut overwrites both arrays.
        auto place = [&](float fx0, float fx1, float fy0, float fy1) {
            xy[0].x = xy[1].x = Mathf::Lerp(v.x, v.z, fx0);
            xy[2].x = xy[3].x = Mathf::Lerp(v.x, v.z, fx1);
            xy[0].y = xy[3].y = Mathf::Lerp(v.y, v.w, fy0);
            xy[1].y = xy[2].y = Mathf::Lerp(v.y, v.w, fy1);
            uv[0].x = uv[1].x = Mathf::Lerp(tx0, tx1, fx0);
            uv[2].x = uv[3].x = Mathf::Lerp(tx0, tx1, fx1);
            uv[0].y = uv[3].y = Mathf::Lerp(ty0, ty1, fy0);
            uv[1].y = uv[2].y = Mathf::Lerp(ty0, ty1, fy1);
        };
        if (fillMethod_ == FillMethod::Radial90) {
            if (RadialCut(xy, uv, fillAmount_, fillClockwise_, fillOrigin_)) quads.push_back(QuadOf(xy, uv, color_, tex));
            return;
        }
        if (fillMethod_ == FillMethod::Radial180) {
            for (int side = 0; side < 2; ++side) {
                float fx0, fx1, fy0, fy1;
                // Origins 2 and 3 start from the opposite edge, so the two halves swap places to
                // keep the turning order.
                int even = fillOrigin_ > 1 ? 1 : 0;
                if (fillOrigin_ == 0 || fillOrigin_ == 2) {
                    fy0 = 0;
                    fy1 = 1;
                    if (side == even) {
                        fx0 = 0;
                        fx1 = 0.5f;
                    } else {
                        fx0 = 0.5f;
                        fx1 = 1;
                    }
                } else {
                    fx0 = 0;
                    fx1 = 1;
                    if (side == even) {
                        fy0 = 0.5f;
                        fy1 = 1;
                    } else {
                        fy0 = 0;
                        fy1 = 0.5f;
                    }
                }
                place(fx0, fx1, fy0, fy1);
                // Each half covers 0.5 of the fill. At 0.75 clockwise, side 0 gets 1.5, clamped to
                // full, and side 1 gets 0.5; the other direction fills side 1 first.
                float val = fillClockwise_ ? fillAmount_ * 2 - side : fillAmount_ * 2 - (1 - side);
                // The corner chosen is where both halves meet on the origin's edge. For origin 0
                // that is corner 3 of the left half and corner 0 of the right, both at the bottom
                // centre.
                if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (side + fillOrigin_ + 3) % 4))
                    quads.push_back(QuadOf(xy, uv, color_, tex));
            }
            return;
        }
        for (int corner = 0; corner < 4; ++corner) {
            float fx0 = corner < 2 ? 0 : 0.5f, fx1 = corner < 2 ? 0.5f : 1;
            float fy0 = (corner == 0 || corner == 3) ? 0 : 0.5f, fy1 = (corner == 0 || corner == 3) ? 0.5f : 1;
            place(fx0, fx1, fy0, fy1);
            // Quarters fill one after another. At 0.6 clockwise with origin 0 the values are 2.4,
            // 1.4, 0.4 and -0.6: two full quarters, one cut at 0.4 and one skipped.
            float val = fillClockwise_ ? fillAmount_ * 4 - static_cast<float>((corner + fillOrigin_) % 4)
                                       : fillAmount_ * 4 - static_cast<float>(3 - ((corner + fillOrigin_) % 4));
            // The corner opposite a quarter's own outer corner is the centre of the image, so the
            // four cuts turn about the same point.
            if (RadialCut(xy, uv, Mathf::Clamp01(val), fillClockwise_, (corner + 2) % 4))
                quads.push_back(QuadOf(xy, uv, color_, tex));
        }
        return;
    }
    // Reached by horizontal and vertical fills, already trimmed above, and by radial fills at 1.
    quads.push_back(QuadOf(xy, uv, color_, tex));
}

// ---- raw image ----

void RawImage::SetTexture(std::shared_ptr<Texture> t) {
    if (t == texture_) return;
    texture_ = std::move(t);
    // Dirties the quads alone; unlike a sprite change on an image, it asks for no layout rebuild.
    SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
    if (Same(r, uvRect_)) return;
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!texture_ || !rt) return;
    Vector2 size{static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
    rt->SetAnchorMax(rt->anchorMin());
    // Sized to the part of the texture shown: 256x128 with a uvRect half as wide gives 128x128.
    rt->SetSizeDelta({size.x * uvRect_.width, size.y * uvRect_.height});
}

void RawImage::OnPopulateMesh(std::vector<UIQuad>& quads) {
    Rect r = GetPixelAdjustedRect();
    TextureRef tex = TextureOf(texture_.get());
    // The uvRect is passed on as it is, so values outside 0 to 1 reach the renderer. Without a
    // texture the quad is still added, with an empty texture reference.
    quads.push_back(MakeQuad(r.min(), r.max(), {uvRect_.xMin(), uvRect_.yMin()}, {uvRect_.xMax(), uvRect_.yMax()},
                             color_, tex));
}

}  // namespace engine::ui
