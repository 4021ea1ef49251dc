/*
 * Declares a component driven from outside through its pointer handlers, OnEnable, OnDisable and
 * LateUpdate. The settings are plain stored values, while the content, the viewport and the two
 * scrollbars are held through Ref. The position at the start of a drag, the velocity and the
 * cached bounds are members, so that they last from one event or frame to the next.
 */
#pragma once
// A scroll view: content larger than its viewport moves by drag, by the
// mouse wheel and by its scrollbars. Elastic movement lets the content go
// past its edges and springs it back; clamped movement stops at the edges;
// inertia keeps it gliding after a drag. Raises onValueChanged (argument:
// the normalized position) when the content moves.

#include "engine/ui/slider.h"

namespace engine::ui {

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    YUVO_COMPONENT(ScrollRect, UIBehaviour)
public:
    // The explicit numbers keep the integer value of each choice the same if the names are ever
    // reordered or a new one is added between them.
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    enum class ScrollbarVisibility { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

    ScrollRect() = default;

    // Returns null until a content rect has been set, so callers need to test the result.
    RectTransform* content() const { return content_.get(); }
    // Stores the reference and nothing else: the velocity, the cached bounds and the
    // previous-frame data keep their values from the old content.
    void SetContent(RectTransform* r) { content_ = Ref<RectTransform>(r); }
    RectTransform* viewport() const { return viewport_.get(); }
    void SetViewport(RectTransform* r) { viewport_ = Ref<RectTransform>(r); }
    bool horizontal() const { return horizontal_; }
    void SetHorizontal(bool on) { horizontal_ = on; }
    bool vertical() const { return vertical_; }
    void SetVertical(bool on) { vertical_ = on; }
    MovementType movementType() const { return movementType_; }
    // Only records the mode. The call itself does not move content that already lies past an edge.
    void SetMovementType(MovementType m) { movementType_ = m; }
    float elasticity() const { return elasticity_; }
    void SetElasticity(float e) { elasticity_ = e; }
    bool inertia() const { return inertia_; }
    void SetInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r) { decelerationRate_ = r; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }
    Scrollbar* horizontalScrollbar() const { return horizontalScrollbar_.get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const { return verticalScrollbar_.get(); }
    void SetVerticalScrollbar(Scrollbar* s);
    ScrollbarVisibility horizontalScrollbarVisibility() const { return horizontalScrollbarVisibility_; }
    void SetHorizontalScrollbarVisibility(ScrollbarVisibility v) { horizontalScrollbarVisibility_ = v; }
    ScrollbarVisibility verticalScrollbarVisibility() const { return verticalScrollbarVisibility_; }
    void SetVerticalScrollbarVisibility(ScrollbarVisibility v) { verticalScrollbarVisibility_ = v; }

    Vector2 velocity() const { return velocity_; }
    // Replaces the velocity outright instead of adding to it, and leaves the content where it is
    // at the time of the call.
    void SetVelocity(Vector2 v) { velocity_ = v; }
    // Zeroes the velocity only. The dragging_ flag stays as it is, so this call does not end a
    // drag in progress.
    void StopMovement() { velocity_ = {}; }
    // 0 shows the left or bottom edge of the content, 1 the right or top edge.
    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    // Not const, unlike the plain getters above, so it cannot be called through a const
    // ScrollRect.
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);

    // A public member, so listeners are added to it directly.
    ActionList onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* viewRect() const;
    void UpdateBounds();
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 p);
    void SetNormalizedPositionAxis(float value, int axis);
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();
    // Static, so the result depends on the two arguments and not on the state of a particular
    // scroll view.
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    // Elastic by default, so a new scroll view lets its content pass the edges until another mode
    // is chosen.
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 1;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    ScrollbarVisibility horizontalScrollbarVisibility_ = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility_ = ScrollbarVisibility::Permanent;

    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    Bounds contentBounds_, viewBounds_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    Vector2 prevPosition_;
    Bounds prevContentBounds_, prevViewBounds_;
    // Starts false because the three prev members above hold only default values at first, which
    // are no real earlier frame to compare with.
    bool hasPrev_ = false;
    int hListener_ = 0, vListener_ = 0;
    // Kept apart from horizontalScrollbar_ and verticalScrollbar_, so the scrollbar named here and
    // the one in the setting can differ for a time.
    Ref<Scrollbar> hListening_;
    Ref<Scrollbar> vListening_;
};

}  // namespace engine::ui
