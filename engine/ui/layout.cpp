/*
 * Sizes and places UI rects in two passes, the horizontal axis first and then the vertical. Within
 * an axis, one walk goes from the children up and gathers minimum, preferred and flexible sizes; a
 * second goes from the root down, where a fitter sets its own rect's size and a layout group
 * places its children. Setters and enable or disable events only mark: they climb to the outermost
 * layout group around the rect and report it to UISystem. A relayout redoes the whole tree under a
 * root or, given the rects that changed, just the branches they affect. Groups reuse the child
 * list gathered in the horizontal calculation, so the order of the steps matters.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

YUVO_REGISTER(engine::ui::LayoutGroup) {
    type.Field("padding", &LayoutGroup::padding_).Field("childAlignment", &LayoutGroup::childAlignment_);
}

YUVO_REGISTER(engine::ui::HorizontalOrVerticalLayoutGroup) {
    type.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing_)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth_)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight_)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth_)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight_)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth_)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight_)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement_);
}

YUVO_REGISTER(engine::ui::HorizontalLayoutGroup) {}
YUVO_REGISTER(engine::ui::VerticalLayoutGroup) {}

YUVO_REGISTER(engine::ui::GridLayoutGroup) {
    type.Field("startCorner", &GridLayoutGroup::startCorner_)
        .Field("startAxis", &GridLayoutGroup::startAxis_)
        .Field("cellSize", &GridLayoutGroup::cellSize_)
        .Field("spacing", &GridLayoutGroup::spacing_)
        .Field("constraint", &GridLayoutGroup::constraint_)
        .Field("constraintCount", &GridLayoutGroup::constraintCount_);
}

YUVO_REGISTER(engine::ui::ContentSizeFitter) {
    type.Field("horizontalFit", &ContentSizeFitter::horizontalFit_)
        .Field("verticalFit", &ContentSizeFitter::verticalFit_);
}

YUVO_REGISTER(engine::ui::LayoutElement) {
    type.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("minWidth", &LayoutElement::minWidth_)
        .Field("minHeight", &LayoutElement::minHeight_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_)
        .Field("flexibleWidth", &LayoutElement::flexibleWidth_)
        .Field("flexibleHeight", &LayoutElement::flexibleHeight_)
        .Field("layoutPriority", &LayoutElement::layoutPriority_);
}

namespace engine::ui {

// ---- utility ----

namespace {

// The layout elements of an object: its graphic, layout group and layout element.
template <class F>
void ForEachElement(const UIParts& p, F&& f) {
    if (p.graphic) f(static_cast<const ILayoutElement*>(p.graphic));
    if (p.layoutGroup) f(static_cast<const ILayoutElement*>(p.layoutGroup));
    if (p.layoutElement) f(static_cast<const ILayoutElement*>(p.layoutElement));
}

// The value of the highest-priority element that has one (>= 0); ties take the largest.
template <class Get>
float LayoutProperty(const RectTransform* rect, Get get, float defaultValue) {
    // A null rect gives 0, not defaultValue.
    if (!rect) return 0;
    float result = defaultValue;
    // Starting at INT_MIN lets the first element that has a value replace the default, whatever
    // ordinary priority it carries.
    int maxPriority = INT_MIN;
    ForEachElement(rect->parts(), [&](const ILayoutElement* e) {
        int priority = e->layoutPriority();
        if (priority < maxPriority) return;
        float v = get(e);
        // A negative value means "not set". Leaving before maxPriority is raised lets a lower
        // priority still supply the value: with a text of priority 0 wanting 80 and a layout
        // element of priority 1, the result is 80 while the element holds -1, and 50 once it holds
        // 50.
        if (v < 0) return;
        if (priority > maxPriority) {
            result = v;
            maxPriority = priority;
        } else if (v > result) {
            result = v;
        }
    });
    return result;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement* e) { return e->minWidth(); }, 0)
                     : LayoutProperty(rect, [](const ILayoutElement* e) { return e->minHeight(); }, 0);
}

// The minimum and the preferred size are resolved separately and may come from different elements,
// so the larger is taken: minimum 100 and preferred 60 give 100. Callers can rely on preferred >=
// minimum.
float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0)
        return std::max(LayoutProperty(rect, [](const ILayoutElement* e) { return e->minWidth(); }, 0),
                        LayoutProperty(rect, [](const ILayoutElement* e) { return e->preferredWidth(); }, 0));
    return std::max(LayoutProperty(rect, [](const ILayoutElement* e) { return e->minHeight(); }, 0),
                    LayoutProperty(rect, [](const ILayoutElement* e) { return e->preferredHeight(); }, 0));
}

// Gives 0 when no element sets a flexible size. A grid reports -1 for it, which counts as not set.
float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](const ILayoutElement* e) { return e->flexibleWidth(); }, 0)
                     : LayoutProperty(rect, [](const ILayoutElement* e) { return e->flexibleHeight(); }, 0);
}

// ---- rebuilding ----

namespace {

// Marks of one axis of one relayout: a rect whose inputs were calculated
// again carries the pass's mark.
unsigned long long lastLayoutMark = 0;

// The rect's own layout inputs along one axis, from its children's as they are.
void CalculateOwn(RectTransform* rect, int axis) {
    const UIParts& p = rect->parts();
    auto run = [axis](ILayoutElement* e) {
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    };
    if (p.graphic) run(p.graphic);
    if (p.layoutGroup) run(p.layoutGroup);
    if (p.layoutElement) run(p.layoutElement);
}

void Calculate(RectTransform* rect, int axis, unsigned long long mark) {
    // Marked before the early return below, so a rect without layout parts still shows Control
    // that it was visited in this pass.
    rect->layoutMark = mark;
    const UIParts& p = rect->parts();
    // The walk ends at a rect that has no inputs of its own to work out, so a layout group nested
    // below such a plain rect isn't reached from here. MarkLayoutForRebuild stops climbing at the
    // same kind of gap, which makes that group a root of its own.
    if (!p.graphic && !p.layoutGroup && !p.layoutElement) return;
    // Children first: a parent's sizes come from its children's.
    for (int i = 0, n = rect->childCount(); i < n; ++i)
        if (RectTransform* c = AsRect(rect->GetChild(i)); c && c->gameObject()->activeInHierarchy())
            Calculate(c, axis, mark);
    CalculateOwn(rect, axis);
}

// Sets sizes and places along one axis, parents before children and a rect's
// own size before its children's places. With `all` every controller below
// runs; otherwise only those under a child that changed size here or whose
// inputs carry the mark (the others would place their children as they
// stand). Rects that changed size are added to `resized`.
void Control(RectTransform* rect, int axis, bool all, unsigned long long mark, std::vector<RectTransform*>* resized) {
    const UIParts& p = rect->parts();
    // Without a group or a fitter nothing here sets sizes, and the walk doesn't go further down
    // this branch.
    if (!p.layoutGroup && !p.fitter) return;
    auto run = [axis](ILayoutController* c) {
        if (axis == 0)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    };
    const int n = rect->childCount();
    constexpr int kLocal = 64;
    unsigned local[kLocal];
    std::vector<unsigned> many;
    unsigned* before = local;
    // The children's versions are noted before the controllers run, so that a later difference
    // shows which children were changed. Up to 64 fit on the stack; more go to the vector. A full
    // run visits the children regardless and needs no versions.
    if (!all) {
        if (n > kLocal) {
            many.resize(static_cast<size_t>(n));
            before = many.data();
        }
        for (int i = 0; i < n; ++i) {
            RectTransform* c = AsRect(rect->GetChild(i));
            before[i] = c ? c->rectVersion() : 0;
        }
    }
    const unsigned own = rect->rectVersion();
    // The fitter goes first, because the group reads the rect's size when it places the children.
    // In the other order the children would be spread over the old size.
    if (p.fitter) run(p.fitter);
    if (p.layoutGroup) run(p.layoutGroup);
    // A fitter may have changed this rect itself; its height inputs then have to be calculated
    // again for the new width.
    if (resized && rect->rectVersion() != own) resized->push_back(rect);
    // Both bounds are checked: `before` has n entries, and running the controllers could have left
    // fewer children.
    for (int i = 0; i < n && i < rect->childCount(); ++i) {
        RectTransform* c = AsRect(rect->GetChild(i));
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        if (all) {
            Control(c, axis, true, mark, nullptr);
            continue;
        }
        bool moved = c->rectVersion() != before[i];
        if (moved && resized) resized->push_back(c);
        // A child that neither changed nor carries the mark would place its own children exactly
        // as they stand, so its branch is skipped.
        if (moved || c->layoutMark == mark) Control(c, axis, false, mark, resized);
    }
}

// The ancestors of the rects up to and including root, deepest first, each
// once. False when one of the rects is no longer under root.
bool AncestorsUpTo(RectTransform* root, const std::vector<RectTransform*>& rects,
                   std::vector<std::pair<int, RectTransform*>>& out) {
    out.clear();
    for (RectTransform* r : rects) {
        std::vector<RectTransform*> chain;
        RectTransform* t = r;
        // Walks from the parent up to and including root. For root itself the chain stays empty.
        while (t != root) {
            t = AsRect(t->parent());
            if (!t) return false;
            chain.push_back(t);
        }
        // The chain runs from the nearest parent to root, so counting down gives root depth 0. For
        // root/A/B/r the chain is B, A, root with depths 2, 1, 0.
        int depth = static_cast<int>(chain.size());
        for (RectTransform* a : chain) out.emplace_back(--depth, a);
    }
    // Deepest first lets a caller recalculate a parent after the children it reads. A rect has the
    // same depth in every chain it appears in, so ordering by pointer within a depth puts
    // duplicates side by side, as std::unique needs.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : std::less<RectTransform*>()(a.second, b.second);
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

}  // namespace

// Both steps finish for the horizontal axis before the vertical one starts, because heights can
// depend on the widths just set, as with a grid that fits its columns to its width. Each axis
// takes a fresh mark.
void LayoutRebuilder::Rebuild(RectTransform* root) {
    if (!root) return;
    for (int axis = 0; axis < 2; ++axis) {
        Calculate(root, axis, ++lastLayoutMark);
        Control(root, axis, true, lastLayoutMark, nullptr);
    }
}

// Relayout limited to what the changed rects affect. It falls back to Rebuild when a change
// reaches root itself or a rect can't be traced up to root, since then there is no smaller branch
// to work on.
void LayoutRebuilder::RebuildChanged(RectTransform* root, const std::vector<RectTransform*>& changed) {
    if (!root) return;
    // A rect switched off changed its parent's inputs.
    std::vector<RectTransform*> live;
    // Climbs from an inactive rect to its nearest active ancestor, because calculation skips
    // inactive children and what changed is the ancestor's total.
    for (RectTransform* r : changed) {
        while (r && r != root && !r->gameObject()->activeInHierarchy()) r = AsRect(r->parent());
        if (!r || r == root) return Rebuild(root);
        live.push_back(r);
    }
    std::vector<std::pair<int, RectTransform*>> chain;
    if (!AncestorsUpTo(root, live, chain)) return Rebuild(root);
    // Horizontally: the changed rects' subtrees and their ancestors' own
    // inputs, then the controllers along what that moved.
    unsigned long long mark = ++lastLayoutMark;
    for (RectTransform* r : live) Calculate(r, 0, mark);
    // The chain is ordered deepest first, so an ancestor sums up inputs that are already fresh.
    // Its untouched children keep the values of the last pass and aren't visited.
    for (auto& [depth, a] : chain) {
        CalculateOwn(a, 0);
        // The mark makes Control go down through the ancestors to the changed rects even where an
        // ancestor's own size stays the same.
        a->layoutMark = mark;
    }
    std::vector<RectTransform*> resized;
    Control(root, 0, false, mark, &resized);
    // Vertically the same, and again below every rect whose width changed
    // (a text's height follows its width).
    mark = ++lastLayoutMark;
    // A rect can be both changed and resized; sorting and removing duplicates avoids calculating
    // it twice.
    for (RectTransform* r : resized) live.push_back(r);
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    std::vector<RectTransform*> tops;
    for (RectTransform* r : live)
        if (r != root) tops.push_back(r);
    // The ancestors are collected again, because the resized rects may lie on branches that the
    // horizontal chain didn't cover.
    if (!AncestorsUpTo(root, tops, chain)) return Rebuild(root);
    for (RectTransform* r : live) Calculate(r, 1, mark);
    for (auto& [depth, a] : chain) {
        CalculateOwn(a, 1);
        a->layoutMark = mark;
    }
    // No list of resized rects is passed, as no further axis follows that would need it.
    Control(root, 1, false, mark, nullptr);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    UISystem::Get().RunLayout(rect);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject()) return;
    UISystem& ui = UISystem::Get();
    // Controllers change sizes while a relayout runs. Without this check those changes would ask
    // for the next relayout from within the current one.
    if (ui.isRebuildingLayout()) return;
    RectTransform* root = rect;
    // Climbs as long as the direct parent has a layout group, since a changed child can change the
    // size of each group above it. For a text in a row in a column on a plain panel, root ends up
    // as the column.
    for (;;) {
        RectTransform* parent = AsRect(root->parent());
        if (!parent || !parent->parts().layoutGroup) break;
        root = parent;
    }
    // No group around the rect and neither a group nor a fitter on it means nothing would react to
    // the change.
    if (root == rect && !rect->parts().layoutGroup && !rect->parts().fitter) return;
    // Both are passed on: root is where the layout starts, rect is what changed below it.
    ui.MarkLayoutRootForRebuild(root, rect);
}

// ---- layout group ----

void LayoutGroup::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::SetPadding(RectOffset p) {
    padding_ = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (a == childAlignment_) return;
    childAlignment_ = a;
    SetDirty();
}

void LayoutGroup::OnEnable() {
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable() {
    UIBehaviour::OnDisable();
    // Still needed when the group goes away: a layout group on the parent is found by climbing
    // from this rect and can lay out again without this group's sizes.
    SetDirty();
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // Size changes made by the relayout itself don't ask for another one.
    if (!UISystem::Get().isRebuildingLayout()) SetDirty();
}

// This slot is how the climb in MarkLayoutForRebuild and the walks in Calculate and Control find
// the group.
void LayoutGroup::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.layoutGroup, this, add); }

// Gathers the children that take part. The derived groups call this before their own horizontal
// sums; the vertical calculation and both placing steps then reuse the list, so it has to run
// first in a pass.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    RectTransform* rt = rectTransform();
    for (int i = 0, n = rt->childCount(); i < n; ++i) {
        RectTransform* c = AsRect(rt->GetChild(i));
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        // Such a child adds nothing to the group's totals and keeps the size and place it has.
        if (LayoutElement* le = c->parts().layoutElement; le && le->ignoreLayout()) continue;
        rectChildren_.push_back(c);
    }
}

// The totals include the padding; the placing steps read them back, so an axis must be calculated
// before it is placed.
void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorColumn(childAlignment_) : AnchorRow(childAlignment_);
}

// Returns where the first child starts, measured from the left or top edge. The argument excludes
// padding because it is added here. With a width of 200, padding of 10 on both sides, 100 of
// content and alignment 0.5, the surplus is 80 and the start is 10 + 40 = 50. Content that is too
// large gives a negative surplus, which moves the start back by the same share.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding_.horizontal() : padding_.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

// Moves the child and leaves its size alone; used when the group doesn't control that size.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scale) const {
    if (!rect) return;
    Vector2 amin = rect->anchorMin(), amax = rect->anchorMax();
    // Both anchors go to the left edge, or to the top edge where y is 1. Once they coincide,
    // sizeDelta on this axis is the size itself.
    amin[axis] = axis == 0 ? 0.0f : 1.0f;
    amax[axis] = amin[axis];
    rect->SetAnchors(amin, amax);
    Vector2 ap = rect->anchoredPosition();
    float size = rect->sizeDelta()[axis];
    // Places the pivot so that the child's near edge lands at pos. Y grows upwards while pos
    // counts down from the top, hence the signs and the 1 - pivot: pos 10, size 40 and pivot 0.5
    // give x = 30 and y = -30.
    ap[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scale : -pos - size * (1 - rect->pivot()[axis]) * scale;
    rect->SetAnchoredPosition(ap);
}

// Sets the size as well as the place. The size is stored unscaled, and scale enters only the pivot
// offset: pos 10, size 40, pivot 0.5 and scale 0.5 give x = 20, so the scaled child covers 10 to
// 30.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scale) const {
    if (!rect) return;
    Vector2 amin = rect->anchorMin(), amax = rect->anchorMax();
    amin[axis] = axis == 0 ? 0.0f : 1.0f;
    amax[axis] = amin[axis];
    rect->SetAnchors(amin, amax);
    Vector2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    Vector2 ap = rect->anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scale : -pos - size * (1 - rect->pivot()[axis]) * scale;
    rect->SetAnchoredPosition(ap);
}

// ---- horizontal and vertical ----

void HorizontalOrVerticalLayoutGroup::SetSpacing(float s) {
    if (s == spacing_) return;
    spacing_ = s;
    SetDirty();
}

// Generates one setter per flag; setting the value a flag already has causes no relayout.
#define YUVO_LAYOUT_FLAG(Setter, member)                       \
    void HorizontalOrVerticalLayoutGroup::Setter(bool on) {     \
        if (on == member) return;                               \
        member = on;                                            \
        SetDirty();                                             \
    }
YUVO_LAYOUT_FLAG(SetChildForceExpandWidth, childForceExpandWidth_)
YUVO_LAYOUT_FLAG(SetChildForceExpandHeight, childForceExpandHeight_)
YUVO_LAYOUT_FLAG(SetChildControlWidth, childControlWidth_)
YUVO_LAYOUT_FLAG(SetChildControlHeight, childControlHeight_)
YUVO_LAYOUT_FLAG(SetChildScaleWidth, childScaleWidth_)
YUVO_LAYOUT_FLAG(SetChildScaleHeight, childScaleHeight_)
YUVO_LAYOUT_FLAG(SetReverseArrangement, reverseArrangement_)
#undef YUVO_LAYOUT_FLAG

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    // An uncontrolled child counts with the size it has, as both minimum and preferred, and
    // doesn't grow.
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Raises the share to at least 1, also for an uncontrolled child: its cell then grows while
    // the child keeps its size and is aligned within it. A larger share such as 3 stays 3.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True for a row's height and a column's width. On that axis the largest child decides; on the
    // other the children add up.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    int n = static_cast<int>(rectChildren_.size());
    for (int i = 0; i < n; ++i) {
        RectTransform* child = rectChildren_[i];
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            float s = child->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            // Spacing is added after every child, and the one too many is taken off after the
            // loop. Three children of 50 with spacing 10 and a combined padding of 20 give 20 +
            // 180 - 10 = 190. An empty group keeps just its padding.
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && n > 0) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Places the children using the totals CalcAlongAxis stored for the same axis. Across the
// direction of the group each child gets the full inner space to itself; along it they share the
// space one after another.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    bool useScale = axis == 0 ? childScaleWidth_ : childScaleHeight_;
    bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    int n = static_cast<int>(rectChildren_.size());
    // Reversing changes just the order of placing; the sums don't depend on order.
    auto childAt = [&](int k) { return rectChildren_[reverseArrangement_ ? n - 1 - k : k]; };
    if (alongOtherAxis) {
        float inner = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (int k = 0; k < n; ++k) {
            RectTransform* child = childAt(k);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->localScale()[axis] : 1.0f;
            // With inner space 100, minimum 20 and preferred 60 a child gets 60, or the full 100
            // if it is flexible. With minimum 120 and preferred 150 it gets 120 and sticks out of
            // the group.
            float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, start, required, scale);
            } else {
                // The child keeps its size and is aligned within its cell: a child of 40 in a cell
                // of 100 with alignment 0.5 sits 30 in.
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, start + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float itemFlexibleMultiplier = 0;
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // Nothing wants the spare space, so the children move as one block according to the
        // alignment. Padding is subtracted here because GetStartOffset adds it again.
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // How far the children get from minimum to preferred size: totals of 100 and 200 in a space of
    // 150 give 0.5, so a child with minimum 20 and preferred 60 gets 40. Below the total minimum
    // the factor stops at 0 and the children overflow. Equal totals skip the division, which would
    // be by zero.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (int k = 0; k < n; ++k) {
        RectTransform* child = childAt(k);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->localScale()[axis] : 1.0f;
        // Spare space is shared by flexible size: a surplus of 60 over shares 1 and 2 makes 20 per
        // unit, so they grow by 20 and 40.
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child smaller than
        // its cell doesn't pull the next one closer.
        pos += childSize * scale + spacing_;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Fills the child list that CalcAlongAxis reads; without it the sums would use the children of
    // the previous pass.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
// Relies on the child list from the horizontal calculation. The `true` makes this axis the one
// that adds up.
void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

// ---- grid ----

void GridLayoutGroup::SetStartCorner(Corner c) {
    if (c == startCorner_) return;
    startCorner_ = c;
    SetDirty();
}

void GridLayoutGroup::SetStartAxis(Axis a) {
    if (a == startAxis_) return;
    startAxis_ = a;
    SetDirty();
}

void GridLayoutGroup::SetCellSize(Vector2 s) {
    if (Same(s, cellSize_)) return;
    cellSize_ = s;
    SetDirty();
}

void GridLayoutGroup::SetSpacing(Vector2 s) {
    if (Same(s, spacing_)) return;
    spacing_ = s;
    SetDirty();
}

void GridLayoutGroup::SetConstraint(Constraint c) {
    if (c == constraint_) return;
    constraint_ = c;
    SetDirty();
}

void GridLayoutGroup::SetConstraintCount(int n) {
    // Clamped before comparing, so passing 0 when the count is already 1 causes no relayout.
    n = std::max(1, n);
    if (n == constraintCount_) return;
    constraintCount_ = n;
    SetDirty();
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren_.size());
    // Kept at 1 or more here too, as the count is used as a divisor.
    int cc = std::max(1, constraintCount_);
    int minColumns, preferredColumns;
    if (constraint_ == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = cc;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up: 7 cells in 3 rows need 3 columns. The 0.001 keeps a rounding error from
        // turning an exact quotient into one column more.
        minColumns = preferredColumns = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cc) - 0.001f);
    } else {
        // Without a constraint the grid can shrink to one column and prefers a nearly square
        // shape: 10 cells give 4 columns.
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(count)));
    }
    float ph = static_cast<float>(padding_.horizontal());
    // Each column brings a cell and a spacing, less the spacing after the last: padding 20, cells
    // of 100, spacing 10 and 3 columns give 20 + 330 - 10 = 340. The -1 leaves the flexible size
    // unset.
    SetLayoutInputForAxis(ph + (cellSize_.x + spacing_.x) * static_cast<float>(minColumns) - spacing_.x,
                          ph + (cellSize_.x + spacing_.x) * static_cast<float>(preferredColumns) - spacing_.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren_.size());
    int cc = std::max(1, constraintCount_);
    int minRows;
    if (constraint_ == Constraint::FixedColumnCount) {
        minRows = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cc) - 0.001f);
    } else if (constraint_ == Constraint::FixedRowCount) {
        minRows = cc;
    } else {
        // Reads the width that the horizontal placing has already set, so the number of rows
        // follows the final width.
        float width = rectTransform()->rect().width;
        // One spacing is added to the width because the last column has none after it: width 340,
        // padding 20, cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps an
        // exact fit from being rounded down to 2.
        int cellCountX = std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                       (cellSize_.x + spacing_.x)));
        minRows = Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellCountX));
    }
    float space = static_cast<float>(padding_.vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(minRows) - spacing_.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() { SetCellsAlongAxis(0); }
void GridLayoutGroup::SetLayoutVertical() { SetCellsAlongAxis(1); }

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int count = static_cast<int>(rectChildren_.size());
    if (axis == 0) {
        // Sizes only; both positions are set with the vertical axis.
        for (RectTransform* c : rectChildren_) {
            // Sizing the cells now lets the layouts inside them work with their final width. The
            // anchors go to the top left corner, so sizeDelta is the cell's size.
            c->SetAnchors({0, 1}, {0, 1});
            c->SetSizeDelta(cellSize_);
        }
        return;
    }
    // Also protects the std::clamp calls below, whose upper bound would fall under 1 with no
    // cells.
    if (count == 0) return;
    Rect r = rectTransform()->rect();
    float width = r.width, height = r.height;
    int cc = std::max(1, constraintCount_);
    int cellCountX = 1, cellCountY = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cellCountX = cc;
        // Whole-number division rounded up: 7 cells in 3 columns make 3 rows.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint_ == Constraint::FixedRowCount) {
        cellCountY = cc;
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // A step of zero or less can't be divided by; INT_MAX stands for no limit, and the count
        // of cells bounds it further down.
        cellCountX = cellSize_.x + spacing_.x <= 0
                         ? INT_MAX
                         : std::max(1, Mathf::FloorToInt((width - static_cast<float>(padding_.horizontal()) + spacing_.x + 0.001f) /
                                                         (cellSize_.x + spacing_.x)));
        cellCountY = cellSize_.y + spacing_.y <= 0
                         ? INT_MAX
                         : std::max(1, Mathf::FloorToInt((height - static_cast<float>(padding_.vertical()) + spacing_.y + 0.001f) /
                                                         (cellSize_.y + spacing_.y)));
    }
    // The corner's number holds two choices: an odd value mirrors the columns, and a value of 2 or
    // 3 mirrors the rows.
    int cornerX = static_cast<int>(startCorner_) % 2;
    int cornerY = static_cast<int>(startCorner_) / 2;
    int cellsPerMainAxis, actualX, actualY;
    // cellsPerMainAxis says when to wrap, while actualX and actualY say how many columns and rows
    // are really filled. With room for 5 by 4 and 3 cells in horizontal order the block is 3 by 1,
    // and that block is what gets aligned.
    if (startAxis_ == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, Mathf::CeilToInt(static_cast<float>(count) / static_cast<float>(cellsPerMainAxis)));
    }
    Vector2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                     static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
    Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        int px, py;
        if (startAxis_ == Axis::Horizontal) {
            // With 3 cells per row, cell 5 lands in column 2 of row 1. In vertical order, with 3
            // per column, it lands in column 1, row 2.
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the filled columns, not within all that would fit: of 3 filled columns,
        // column 2 becomes column 0.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(rectChildren_[i], 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
        SetChildAlongAxis(rectChildren_[i], 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
    }
}

// ---- content size fitter ----

void ContentSizeFitter::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (m == horizontalFit_) return;
    horizontalFit_ = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (m == verticalFit_) return;
    verticalFit_ = m;
    SetDirty();
}

void ContentSizeFitter::OnEnable() {
    UIBehaviour::OnEnable();
    SetDirty();
}

void ContentSizeFitter::OnDisable() {
    UIBehaviour::OnDisable();
    SetDirty();
}

void ContentSizeFitter::OnRectTransformDimensionsChange() {
    // Fit changes this rect's size during a relayout, and that change must not ask for another
    // one.
    if (!UISystem::Get().isRebuildingLayout()) SetDirty();
}

void ContentSizeFitter::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.fitter, this, add); }

// Reads the sizes calculated earlier in the same pass for this very rect, from its text or other
// graphic, its group or its layout element. Control runs it before the rect's group, which then
// places the children in the fitted size. Unconstrained leaves the axis untouched.
void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = rectTransform();
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetLayoutHorizontal() { Fit(0); }
void ContentSizeFitter::SetLayoutVertical() { Fit(1); }

// ---- layout element ----

void LayoutElement::SetDirty() {
    if (RectTransform* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// Generates the setters, which mark the layout only on a real change. A negative size hands the
// choice back to the rect's other elements: after SetPreferredWidth(-1) a text on the same object
// decides the width again.
#define YUVO_ELEMENT_SETTER(Setter, Type, member) \
    void LayoutElement::Setter(Type v) {          \
        if (v == member) return;                  \
        member = v;                               \
        SetDirty();                               \
    }
YUVO_ELEMENT_SETTER(SetIgnoreLayout, bool, ignoreLayout_)
YUVO_ELEMENT_SETTER(SetMinWidth, float, minWidth_)
YUVO_ELEMENT_SETTER(SetMinHeight, float, minHeight_)
YUVO_ELEMENT_SETTER(SetPreferredWidth, float, preferredWidth_)
YUVO_ELEMENT_SETTER(SetPreferredHeight, float, preferredHeight_)
YUVO_ELEMENT_SETTER(SetFlexibleWidth, float, flexibleWidth_)
YUVO_ELEMENT_SETTER(SetFlexibleHeight, float, flexibleHeight_)
YUVO_ELEMENT_SETTER(SetLayoutPriority, int, layoutPriority_)
#undef YUVO_ELEMENT_SETTER

void LayoutElement::OnEnable() {
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable() {
    UIBehaviour::OnDisable();
    // Marks once more so that the group around this rect stops using the sizes given here.
    SetDirty();
}

// LayoutGroup also reads this slot to find children that are to be left out of the layout.
void LayoutElement::RegisterPart(UIParts& parts, bool add) { SetPartSlot(parts.layoutElement, this, add); }

}  // namespace engine::ui
