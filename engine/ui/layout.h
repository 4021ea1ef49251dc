#pragma once
// Automatic layout: layout groups size and place their children (in a row,
// a column or a grid), content size fitters size their own rect to what it
// holds, layout elements override the sizes a child reports. Layout runs in
// the canvas pass for the layout roots marked dirty (changes of children,
// texts, sizes and settings mark them; only what a change can move is laid
// out again), or at once through LayoutRebuilder::ForceRebuildLayoutImmediate.

#include <vector>

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutGroup {
    YUVO_COMPONENT(LayoutGroup, UIBehaviour)
public:
    LayoutGroup() = default;

    RectOffset padding() const { return padding_; }
    void SetPadding(RectOffset p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    // The active children that take part (those not ignoring layout).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return totalMin_.x; }
    float preferredWidth() const override { return totalPreferred_.x; }
    float flexibleWidth() const override { return totalFlexible_.x; }
    float minHeight() const override { return totalMin_.y; }
    float preferredHeight() const override { return totalPreferred_.y; }
    float flexibleHeight() const override { return totalFlexible_.y; }
    int layoutPriority() const override { return 0; }
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override {}

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void RegisterPart(UIParts& parts, bool add) override;

    // The canvas pass compares the active children with the last ones it saw.
    unsigned long long childrenSignature = 0;
    void SetDirty();

protected:
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Places a child from the top-left corner along one axis, with or without setting its size.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const;
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) const;
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) const;

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> rectChildren_;

private:
    Vector2 totalMin_, totalPreferred_, totalFlexible_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    YUVO_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
public:
    HorizontalOrVerticalLayoutGroup() = default;
    float spacing() const { return spacing_; }
    void SetSpacing(float s);
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool on);
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool on);
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool on);
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool on);
    bool childScaleWidth() const { return childScaleWidth_; }
    void SetChildScaleWidth(bool on);
    bool childScaleHeight() const { return childScaleHeight_; }
    void SetChildScaleHeight(bool on);
    bool reverseArrangement() const { return reverseArrangement_; }
    void SetReverseArrangement(bool on);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

    float spacing_ = 0;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childScaleWidth_ = false;
    bool childScaleHeight_ = false;
    bool reverseArrangement_ = false;

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    YUVO_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    HorizontalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    YUVO_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
public:
    VerticalLayoutGroup() = default;
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
    YUVO_COMPONENT(GridLayoutGroup, LayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    GridLayoutGroup() = default;
    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner c);
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis a);
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 s);
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 s);
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint c);
    int constraintCount() const { return constraintCount_; }
    void SetConstraintCount(int n);  // at least 1

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_;
    Constraint constraint_ = Constraint::Flexible;
    int constraintCount_ = 2;
};

// Sizes its own rect to the minimum or preferred size of its content.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
    YUVO_COMPONENT(ContentSizeFitter, UIBehaviour)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    ContentSizeFitter() = default;
    FitMode horizontalFit() const { return horizontalFit_; }
    void SetHorizontalFit(FitMode m);
    FitMode verticalFit() const { return verticalFit_; }
    void SetVerticalFit(FitMode m);
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void RegisterPart(UIParts& parts, bool add) override;

private:
    void SetDirty();
    void Fit(int axis);
    FitMode horizontalFit_ = FitMode::Unconstrained;
    FitMode verticalFit_ = FitMode::Unconstrained;
};

// Overrides the sizes its object reports to layout groups (values < 0 leave
// them to the other components), or keeps the object out of layout.
class LayoutElement : public UIBehaviour, public ILayoutElement {
    YUVO_COMPONENT(LayoutElement, UIBehaviour)
public:
    LayoutElement() = default;
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool on);
    void SetMinWidth(float v);
    void SetMinHeight(float v);
    void SetPreferredWidth(float v);
    void SetPreferredHeight(float v);
    void SetFlexibleWidth(float v);
    void SetFlexibleHeight(float v);
    void SetLayoutPriority(int p);

    float minWidth() const override { return minWidth_; }
    float preferredWidth() const override { return preferredWidth_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return layoutPriority_; }

    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

private:
    void SetDirty();
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

class LayoutRebuilder {
public:
    // Lays out the tree under rect now (rect as the layout root).
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Queues the layout root that rect belongs to for the next canvas pass.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // The whole layout of one root: horizontal inputs bottom-up, horizontal
    // sizes top-down, then the same vertically.
    static void Rebuild(RectTransform* root);
    // The layout of one root after changes of the given rects below it (their
    // own settings, sizes or children): the inputs of their subtrees and
    // ancestors again, then the controllers along what that moves. Rects
    // elsewhere keep their places.
    static void RebuildChanged(RectTransform* root, const std::vector<RectTransform*>& changed);
};

class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
};

}  // namespace engine::ui
