/*
 * Keeps a rect's anchored values, its computed rectangle and its plain local position in step.
 * Syncing is lazy: getters such as rect() first sync the parent chain, then this rect, while
 * setters sync, change a field and push a changed rect down to the children. The shared state is
 * written_, the local position last set here; a difference from it means a move from outside,
 * which is turned back into an anchored position. The utility functions at the end cast screen
 * points onto a rect's plane and project its corners back to the screen.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/ui_behaviour.h"

YUVO_REGISTER(engine::ui::RectTransform) {
    // Writes by name go through the setters: the canvas pass sees them.
    type.Property("anchorMin", &RectTransform::anchorMin_, &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::anchorMax_, &RectTransform::SetAnchorMax)
        .Property("anchoredPosition", &RectTransform::anchoredPosition_, &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::sizeDelta_, &RectTransform::SetSizeDelta)
        .Property("pivot", &RectTransform::pivot_, &RectTransform::SetPivot);
}

YUVO_REGISTER_RECORD(engine::ui::RectOffset) {
    type.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

namespace engine::ui {

// Corners run bottom-left, top-left, top-right, bottom-right, the same order as GetLocalCorners.
UIQuad MakeQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color, TextureRef tex) {
    UIQuad q;
    q.v[0] = {{min.x, min.y, 0}, {uvMin.x, uvMin.y}, color};
    q.v[1] = {{min.x, max.y, 0}, {uvMin.x, uvMax.y}, color};
    q.v[2] = {{max.x, max.y, 0}, {uvMax.x, uvMax.y}, color};
    q.v[3] = {{max.x, min.y, 0}, {uvMax.x, uvMin.y}, color};
    q.texture = tex;
    return q;
}

// ---- sync between the anchored values and the local position ----

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
    // The pivot picks a point between the two anchors. With a parent from -200 to 200, anchors
    // 0.25 and 0.75 and pivot 0, the reference is -200 + 400 * 0.25 = -100; with pivot 0.5 it is
    // 0.
    return {pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

// Asking the parent for rect() syncs it first, and so on up to the first ancestor that is not a
// RectTransform. Without a rect parent, a default Rect stands in.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = AsRect(parent());
    return p ? p->rect() : Rect();
}

// Const because getters call it; the sync state is mutable and the local position is written
// through self. An outside move must be taken over before the position is recomputed below, or it
// would be overwritten.
void RectTransform::SyncWith(const Rect& pr) const {
    auto* self = const_cast<RectTransform*>(this);
    Vector3 lp = localPosition();
    Vector2 ref = AnchorReference(pr);
    if (synced_) {
        // Moved through the Transform interface since the last sync.
        if (!Same(lp, written_)) {
            anchoredPosition_ = Vector2(lp.x - ref.x, lp.y - ref.y);
            TouchTree();
        }
    } else {
        // First sync: anchored values from a scene file or a copy win; a bare
        // local position set in code before any anchored value is taken over.
        if ((lp.x != 0 || lp.y != 0) && anchoredPosition_.x == 0 && anchoredPosition_.y == 0)
            anchoredPosition_ = Vector2(lp.x - ref.x, lp.y - ref.y);
        synced_ = true;
    }
    syncedParent_ = parent();
    // The size is the anchors' span plus the size delta: a parent width of 400 with anchors 0 and
    // 1 and a delta of -20 gives 380. With pivot 0.5 the rect then starts at x = -190.
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    Rect r(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    // Anchoring governs x and y only; z passes through from the local position.
    Vector3 want(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z);
    if (!Same(want, lp)) self->SetLocalPosition(want);
    // Remembering the value written here keeps the next sync from mistaking it for an outside
    // move.
    written_ = want;
    // The new rect is stored before the listeners run, so a callback that asks for rect() gets the
    // new size and does not set off the same notification again.
    if (!Same(r, rect_)) {
        rect_ = r;
        ++rectVersion_;
        TouchTree();
        // Copy: a callback may enable or disable parts.
        std::vector<UIBehaviour*> listeners = parts_.all;
        for (UIBehaviour* b : listeners) b->OnRectTransformDimensionsChange();
    }
}

void RectTransform::Sync() const { SyncWith(ParentRect()); }

// Hands down rect_ directly, so the children need not climb the parent chain again. The descent
// stops at a child whose rect is unchanged, because its own children depend on nothing else of it.
void RectTransform::SyncChildren() const {
    for (int i = 0, n = childCount(); i < n; ++i) {
        const RectTransform* c = AsRect(GetChild(i));
        if (!c) continue;
        Rect before = c->rect_;
        c->SyncWith(rect_);
        if (!Same(before, c->rect_)) c->SyncChildren();
    }
}

// Setters call this after changing a field. A change that only moves the rect leaves the children
// alone, as their local values depend on the parent's rect and not on its place.
void RectTransform::Apply() {
    Rect before = rect_;
    Sync();
    if (!Same(before, rect_)) SyncChildren();
}

void RectTransform::ForceUpdateRectTransforms() {
    Sync();
    // Every descendant, changed or not.
    struct Walk {
        static void Down(const RectTransform* t) {
            // A child that is not a RectTransform is passed over together with everything below
            // it.
            for (int i = 0, n = t->childCount(); i < n; ++i)
                if (const RectTransform* c = AsRect(t->GetChild(i))) {
                    c->SyncWith(t->rect_);
                    Down(c);
                }
        }
    };
    Walk::Down(this);
}

// ---- accessors ----

Rect RectTransform::rect() const {
    Sync();
    return rect_;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // An outside move has to be absorbed before the new value is stored. Otherwise the sync inside
    // Apply would find that move and replace the value just set.
    Sync();
    if (Same(v, anchoredPosition_)) return;
    anchoredPosition_ = v;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    SetAnchoredPosition({v.x, v.y});
    Vector3 lp = localPosition();
    if (lp.z != v.z) {
        lp.z = v.z;
        SetLocalPosition(lp);
        // Keeps written_ equal to the local position after the z change, so the next sync sees no
        // outside move.
        written_ = lp;
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    if (Same(v, anchorMin_)) return;
    anchorMin_ = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    if (Same(v, anchorMax_)) return;
    anchorMax_ = v;
    Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    if (Same(min, anchorMin_) && Same(max, anchorMax_)) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    if (Same(v, pivot_)) return;
    pivot_ = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    if (Same(v, sizeDelta_)) return;
    sizeDelta_ = v;
    Apply();
}

// With an anchored position of 10, a size delta of 100 and pivot 0.5, the offsets are 10 - 50 =
// -40 here and 10 + 50 = 60 in offsetMax.
Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return a - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return a + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and leaves offsetMax as it was. From offsets -40 and 60 with pivot
// 0.5, setting -20 shrinks the delta from 100 to 80 and moves the anchored position from 10 to 20;
// 20 + 40 is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    Sync();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Sync();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Apply();
}

// Subtracts what the anchors already span: a wanted size of 300 in a parent of 400 with anchors 0
// and 1 needs a size delta of -100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Rect pr = ParentRect();
    Vector2 sd = sizeDelta_;
    sd[i] = size - pr.size()[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    Sync();
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Insets count inward, so they are negative from the top or right edge. An inset of 10 from
    // the right with size 100 and pivot 0.5 gives -10 - 50 = -60, which puts the right side 10
    // inside the parent.
    anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    Apply();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

// Adding a part twice has no effect. Here and in RemovePart the list changes before RegisterPart
// runs, so the part sees it in its new state.
void RectTransform::AddPart(UIBehaviour* b) {
    if (std::find(parts_.all.begin(), parts_.all.end(), b) != parts_.all.end()) return;
    parts_.all.push_back(b);
    b->RegisterPart(parts_, true);
    TouchTree();
}

void RectTransform::RemovePart(UIBehaviour* b) {
    auto it = std::find(parts_.all.begin(), parts_.all.end(), b);
    if (it == parts_.all.end()) return;
    parts_.all.erase(it);
    b->RegisterPart(parts_, false);
    TouchTree();
}

// ---- screen points ----

namespace {
// Without a camera, screen and world x and y are the same, and the ray runs straight along z.
Ray ScreenRay(const ICanvasCamera* camera, Vector2 sp) {
    if (camera) return camera->ScreenPointToRay(sp);
    return Ray({sp.x, sp.y, -10000.0f}, {0, 0, 1});
}
}  // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const ICanvasCamera* camera, Vector3& world) {
    if (!rect) return false;
    Ray ray = ScreenRay(camera, sp);
    Vector3 normal = rect->rotation() * Vector3::back();
    Vector3 origin = rect->position();
    float denom = Vector3::Dot(ray.direction, normal);
    // A ray parallel to the plane has no single hit, and dividing by this value would blow up.
    if (std::fabs(denom) < 1e-8f) return false;
    float t = Vector3::Dot(origin - ray.origin, normal) / denom;
    // With a camera, a plane behind the ray's origin is a miss. Without one, a negative t still
    // counts, so depth cannot hide a rect.
    if (camera && t < 0) return false;
    world = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 sp,
                                                              const ICanvasCamera* camera, Vector2& local) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, sp, camera, world)) return false;
    Vector3 l = rect->InverseTransformPoint(world);
    local = {l.x, l.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 sp,
                                                        const ICanvasCamera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, sp, camera, local)) return false;
    Rect r = rect->rect();
    // The test runs in local space, so it holds for rotated and scaled rects. All four borders
    // count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const ICanvasCamera* camera, Vector3 world) {
    if (camera) {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

// Takes all four corners into account because a rotated rect's extremes can lie at any of them: a
// 100 by 100 square turned by 45 degrees gives bounds of about 141 by 141. The rect must not be
// null.
Rect RectTransformUtility::ScreenRect(const RectTransform* rect, const ICanvasCamera* camera) {
    Vector3 c[4];
    rect->GetWorldCorners(c);
    Vector2 mn = WorldToScreenPoint(camera, c[0]), mx = mn;
    for (int i = 1; i < 4; ++i) {
        Vector2 s = WorldToScreenPoint(camera, c[i]);
        mn = Vector2::Min(mn, s);
        mx = Vector2::Max(mx, s);
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

}  // namespace engine::ui
