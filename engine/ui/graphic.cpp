/*
 * Builds a graphic's quads on demand and keeps its part of the canvas's draw list current. Setters
 * record the change, then queue a patch on the root canvas if the graphic already holds a range in
 * the list, or else mark the canvas visually dirty. The patch methods rely on the range, matrix
 * and group alpha handed in earlier through the SetDraw methods, and return false when these no
 * longer fit the list. Mesh effects run over the quads after the graphic has produced them, so a
 * change in an effect dirties the graphic.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

YUVO_REGISTER(engine::ui::Graphic) {
    type.Property("color", &Graphic::color_, &Graphic::SetColor).Field("raycastTarget", &Graphic::raycastTarget_);
}

YUVO_REGISTER(engine::ui::BaseMeshEffect) {}

YUVO_REGISTER(engine::ui::Shadow) {
    type.Field("effectColor", &Shadow::effectColor_)
        .Field("effectDistance", &Shadow::effectDistance_)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha_);
}

YUVO_REGISTER(engine::ui::Outline) {}

namespace engine::ui {

Graphic::~Graphic() = default;

void Graphic::SetColor(Color c) {
    if (Same(c, color_)) return;
    color_ = c;
    SetVerticesDirty();
}

void Graphic::SetRaycastTarget(bool on) {
    if (on == raycastTarget_) return;
    raycastTarget_ = on;
    UISystem::Get().SetDirty();
    // Only the canvas is marked: the quads do not depend on this flag, so the mesh stays valid.
    if (Canvas* root = rootCanvas_.get()) root->MarkVisualDirty();
}

void Graphic::SetRendererColor(Color c) {
    // Ends a running fade even if the colour turns out equal, so a colour set directly is not
    // overwritten by the next fade step.
    fade_.running = false;
    if (Same(c, rendererColor_)) return;
    rendererColor_ = c;
    UISystem::Get().SetDirty();
    // A tint needs no new list: the quads already there are recoloured.
    Canvas* root = rootCanvas_.get();
    // Recolouring needs a known range and quads that are up to date. With stale vertices the mesh
    // has to be rebuilt anyway.
    if (root && drawFirst_ >= 0 && !verticesDirty_)
        root->QueueColourPatch(this);
    else if (root)
        root->MarkVisualDirty();
    else
        UISystem::Get().SetAllVisualDirty();
}

void Graphic::SetDrawRange(int first, int count, float groupAlpha) {
    drawFirst_ = first;
    drawCount_ = count;
    drawAlpha_ = groupAlpha;
}

bool Graphic::PatchColours() {
    Canvas* unit = unitCanvas_.get();
    if (!unit || drawFirst_ < 0 || verticesDirty_ || !isActiveAndEnabled()) return false;
    UIDrawList& list = unit->drawList_;
    // The range must lie inside the list and match the mesh quad for quad, since the loop pairs
    // command i with mesh_[i].
    if (drawFirst_ + drawCount_ > static_cast<int>(list.commands.size()) || drawCount_ != static_cast<int>(mesh_.size()))
        return false;
    Color mult = rendererColor_;
    mult.a *= drawAlpha_;
    for (int i = 0; i < drawCount_; ++i) {
        UIDrawCommand& c = list.commands[drawFirst_ + i];
        // A command owned by another graphic means the remembered range is out of date. Commands
        // before it may already be recoloured, so the caller must not keep the list after a false.
        if (c.graphic != this) return false;
        // Starts from the mesh colour and not from the command's, so repeated patches do not
        // multiply up: alpha 0.8 under a tint of 0.5 gives 0.4 each time.
        for (int k = 0; k < 4; ++k) c.v[k].color = mesh_[i].v[k].color * mult;
    }
    return true;
}

void Graphic::SetDrawPlacement(const Matrix4x4& m, int target) {
    drawMatrix_ = m;
    drawTarget_ = target;
}

bool Graphic::PatchMesh() {
    Canvas* unit = unitCanvas_.get();
    // These early exits come before mesh() is called, so they leave the dirty flag as it was.
    if (!unit || drawFirst_ < 0 || drawCount_ <= 0 || culled_ || !isActiveAndEnabled()) return false;
    RectTransform* rt = rectTransform();
    if (!rt) return false;
    const UIParts& parts = rt->parts();
    if (parts.mask || parts.rectMask) return false;  // its rect clips others
    UIDrawList& list = unit->drawList_;
    const int size = static_cast<int>(list.commands.size());
    if (drawFirst_ + drawCount_ > size) return false;
    for (int i = 0; i < drawCount_; ++i)
        if (list.commands[drawFirst_ + i].graphic != this) return false;
    // A copy, not a reference: the insert or erase below can move the commands. It also carries
    // the state that new quads inherit, such as the clip rect.
    const UIDrawCommand proto = list.commands[drawFirst_];
    const Matrix4x4& m = drawMatrix_;
    const Rect r = rt->cachedRect();
    Vector3 corners[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
                          m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
    if (proto.clipped) {  // it may have moved in or out of its clip
        // Takes the bounding box of the four placed corners, because a rotated rect's extremes can
        // be at any of them. Touching the clip's edge still counts as inside.
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const Vector3& c : corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
        const Rect& cr = proto.clipRect;
        if (!(x1 >= cr.xMin() && x0 <= cr.xMax() && y1 >= cr.yMin() && y0 <= cr.yMax())) return false;
    }
    const std::vector<UIQuad>& quads = mesh();
    const int count = static_cast<int>(quads.size());
    // A graphic left without quads would have no command to serve as a prototype next time, so
    // this case goes back to a full build.
    if (count == 0) return false;
    if (count != drawCount_) {
        const int delta = count - drawCount_;
        auto at = list.commands.begin() + drawFirst_;
        // With first 10 and a count going from 3 to 5, two copies go in at index 13. Going from 5
        // to 3, the commands at 13 and 14 are erased.
        if (delta > 0)
            list.commands.insert(at + drawCount_, static_cast<size_t>(delta), proto);
        else
            list.commands.erase(at + count, at + drawCount_);
        // The graphics after it start later (or earlier) by delta.
        const Graphic* last = this;
        for (size_t j = static_cast<size_t>(drawFirst_ + count); j < list.commands.size(); ++j) {
            const Graphic* g = list.commands[j].graphic;
            // Shifts a graphic once, at the first command of its run, which relies on its commands
            // being next to each other. In the first example above, the graphic that started at 13
            // now starts at 15.
            if (g != last && g) const_cast<Graphic*>(g)->drawFirst_ += delta;
            last = g;
        }
        drawCount_ = count;
    }
    Color mult = rendererColor_;
    mult.a *= drawAlpha_;
    for (int i = 0; i < count; ++i) {
        UIDrawCommand& c = list.commands[drawFirst_ + i];
        // Resets the whole command first, so nothing of its former quad remains; the vertices and
        // texture are then filled in.
        c = proto;
        const UIQuad& q = quads[static_cast<size_t>(i)];
        for (int k = 0; k < 4; ++k) {
            c.v[k].position = m.MultiplyPoint3x4(q.v[k].position);
            c.v[k].uv = q.v[k].uv;
            c.v[k].color = q.v[k].color * mult;
        }
        c.texture = q.texture;
    }
    // The index may have gone stale, so the entry's owner is checked before its corners are moved
    // to where the rect is now.
    if (drawTarget_ >= 0 && drawTarget_ < static_cast<int>(unit->targets_.size()) &&
        unit->targets_[drawTarget_].graphic == this)
        for (int k = 0; k < 4; ++k) unit->targets_[drawTarget_].corners[k] = corners[k];
    return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Without useAlpha the present alpha is kept as the target, so only the colour channels move.
    if (!useAlpha) target.a = rendererColor_.a;
    if (duration <= 0 || !isActiveAndEnabled()) {
        SetRendererColor(target);
        return;
    }
    // While a fade runs, matching the target may just be a moment in passing, so the running fade
    // is still replaced.
    if (Same(target, rendererColor_) && !fade_.running) return;
    // Starts from the colour shown now with no time elapsed, so interrupting a fade causes no
    // jump.
    fade_ = {rendererColor_, target, duration, 0, ignoreTimeScale, true};
    UISystem::Get().AddFading(this);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color c = rendererColor_;
    c.a = alpha;
    CrossFadeColor(c, duration, ignoreTimeScale, true);
}

bool Graphic::StepFade(float scaledDt, float unscaledDt) {
    if (!fade_.running) return false;
    fade_.elapsed += fade_.ignoreTimeScale ? unscaledDt : scaledDt;
    // A duration of 1 second after 0.25 elapsed gives t = 0.25; overshoot is clamped, so the last
    // step lands on the target.
    float t = fade_.duration > 0 ? Mathf::Clamp01(fade_.elapsed / fade_.duration) : 1.0f;
    Color c = Color::Lerp(fade_.from, fade_.to, t);
    bool done = t >= 1.0f;
    // SetRendererColor clears fade_.running, so the state is saved first and put back unless this
    // was the last step.
    Fade keep = fade_;
    SetRendererColor(c);  // stops the fade
    if (!done) {
        fade_ = keep;
        return true;
    }
    return false;
}

Canvas* Graphic::canvas() const {
    // Before the first canvas pass, or once the handle's canvas is gone, the nearest canvas is
    // looked up through the parents.
    if (Canvas* c = unitCanvas_.get()) return c;
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Graphic::SetDrawState(Canvas* root, Canvas* unit, int depth, bool culled) {
    // Handles, not pointers: a graphic can outlive its canvas (a destroyed list waiting for the frame's end).
    if (rootCanvas_.get() != root) rootCanvas_ = Ref<Canvas>(root);
    if (unitCanvas_.get() != unit) unitCanvas_ = Ref<Canvas>(unit);
    depth_ = depth;
    culled_ = culled;
    // Forgets the old range, so SetDrawRange has to come after this call; until then dirty changes
    // mark the whole canvas instead of queueing a patch.
    drawFirst_ = -1;
    drawCount_ = 0;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::SetVerticesDirty() {
    // Only sets the flag. The quads are remade at the next mesh() call, so several changes in a
    // row cost one rebuild.
    verticesDirty_ = true;
    UISystem::Get().SetDirty();
    // Drawn last frame: only its own quads are written again.
    Canvas* root = rootCanvas_.get();
    if (root && drawFirst_ >= 0 && drawCount_ > 0)
        root->QueueMeshPatch(this);
    else if (root)
        root->MarkVisualDirty();
    else
        UISystem::Get().SetAllVisualDirty();
}

void Graphic::SetLayoutDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

const std::vector<UIQuad>& Graphic::mesh() {
    if (verticesDirty_) {
        // Cleared before populating, so a SetVerticesDirty made during the rebuild survives and
        // leads to another one.
        verticesDirty_ = false;
        mesh_.clear();
        OnPopulateMesh(mesh_);
        // Effects run in the order they were registered, each on the result of the one before: a
        // Shadow followed by an Outline turns 1 quad into 2 and then 10.
        if (RectTransform* rt = rectTransform())
            for (BaseMeshEffect* e : rt->parts().effects) e->ModifyMesh(mesh_);
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(std::vector<UIQuad>& quads) {
    Rect r = GetPixelAdjustedRect();
    quads.push_back(MakeQuad(r.min(), r.max(), {0, 0}, {1, 1}, color_));
}

Rect Graphic::GetPixelAdjustedRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    Canvas* c = unitCanvas_ ? unitCanvas_->rootCanvas() : nullptr;
    // Snapping is skipped in world space, and a scale factor of zero or less could not be divided
    // by below.
    if (!c || !c->pixelPerfect() || c->renderMode() == RenderMode::WorldSpace || c->scaleFactor() <= 0) return r;
    // Snap the corners to whole screen pixels, measured in this rect's units.
    float s = c->scaleFactor();
    Vector3 p = rt->position();
    // With scale 2, origin 10.3 and v = 5, the edge is at 20.3, rounds to 20 and comes back as
    // 4.85. Edges are rounded separately, so the size can change slightly as well.
    auto snap = [s](float v, float origin) { return (std::round((origin + v * s)) - origin) / s; };
    float x0 = snap(r.xMin(), p.x), y0 = snap(r.yMin(), p.y), x1 = snap(r.xMax(), p.x), y1 = snap(r.yMax(), p.y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

void Graphic::OnEnable() {
    UIBehaviour::OnEnable();
    SetAllDirty();
}

void Graphic::OnDisable() {
    UIBehaviour::OnDisable();
    // Dropping the range keeps a patch still queued from writing over the list; both patch methods
    // refuse a negative start.
    drawFirst_ = -1;
    UISystem::Get().SetDirty();
    if (Canvas* root = rootCanvas_.get()) root->MarkVisualDirty();
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
    depth_ = -1;
}

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

void Graphic::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.graphic, this, add); }

// ---- mesh effects ----

Graphic* BaseMeshEffect::graphic() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->parts().graphic : nullptr;
}

void BaseMeshEffect::SetGraphicDirty() const {
    // Without a graphic on the object there is nothing to dirty, and the call does nothing.
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable() {
    UIBehaviour::OnEnable();
    // The effect has not touched the quads yet, so they are remade from the start with it
    // included.
    SetGraphicDirty();
}

void BaseMeshEffect::OnDisable() {
    UIBehaviour::OnDisable();
    SetGraphicDirty();
}

void BaseMeshEffect::RegisterPart(UIParts& parts, bool add) {
    if (add) {
        // Order of registration is the order in which mesh() applies the effects.
        parts.effects.push_back(this);
    } else {
        std::erase(parts.effects, this);
    }
}

void Shadow::SetEffectColor(Color c) {
    if (Same(c, effectColor_)) return;
    effectColor_ = c;
    SetGraphicDirty();
}

void Shadow::SetEffectDistance(Vector2 d) {
    // Clamped before the comparison, so setting 700 again when 600 is stored does not dirty the
    // graphic.
    d.x = Mathf::Clamp(d.x, -600.0f, 600.0f);
    d.y = Mathf::Clamp(d.y, -600.0f, 600.0f);
    if (Same(d, effectDistance_)) return;
    effectDistance_ = d;
    SetGraphicDirty();
}

void Shadow::SetUseGraphicAlpha(bool on) {
    if (on == useGraphicAlpha_) return;
    useGraphicAlpha_ = on;
    SetGraphicDirty();
}

void Shadow::AppendShadow(const std::vector<UIQuad>& source, std::vector<UIQuad>& out, Vector2 offset) const {
    for (const UIQuad& q : source) {
        UIQuad s = q;
        for (UIVertex& v : s.v) {
            v.position.x += offset.x;
            v.position.y += offset.y;
            Color c = effectColor_;
            // Multiplies by the vertex alpha, so a half-transparent effect on a vertex of alpha
            // 0.8 ends at 0.4 and fades along with the graphic.
            if (useGraphicAlpha_) c.a *= v.color.a;
            v.color = c;
        }
        out.push_back(s);
    }
}

void Shadow::ModifyMesh(std::vector<UIQuad>& quads) {
    if (!isActiveAndEnabled()) return;
    std::vector<UIQuad> out;
    out.reserve(quads.size() * 2);
    // The copies go in first because quads are drawn in list order; the originals appended after
    // them end up on top.
    AppendShadow(quads, out, effectDistance_);
    out.insert(out.end(), quads.begin(), quads.end());
    quads.swap(out);
}

void Outline::ModifyMesh(std::vector<UIQuad>& quads) {
    if (!isActiveAndEnabled()) return;
    std::vector<UIQuad> out;
    out.reserve(quads.size() * 5);
    Vector2 d = effectDistance_;
    // For a distance of (1, -1) the copies sit at (1, -1), (1, 1), (-1, -1) and (-1, 1). They are
    // taken from the untouched input, so no copy is made of a copy.
    AppendShadow(quads, out, {d.x, d.y});
    AppendShadow(quads, out, {d.x, -d.y});
    AppendShadow(quads, out, {-d.x, d.y});
    AppendShadow(quads, out, {-d.x, -d.y});
    out.insert(out.end(), quads.begin(), quads.end());
    quads.swap(out);
}

}  // namespace engine::ui
