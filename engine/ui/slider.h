#pragma once
// Sliders and scrollbars: a value dragged along one axis of a rect. The
// slider keeps a value between min and max (whole numbers on request) and
// drives its fill and handle rects; the scrollbar keeps a value 0..1 with a
// handle of a given size (optionally in steps) and is what scroll views use.
// Both raise onValueChanged (argument: the value) only when the value changes.

#include "engine/ui/selectable.h"

namespace engine::ui {

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public IMoveHandler {
    YUVO_COMPONENT(Slider, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Slider() = default;

    float minValue() const { return minValue_; }
    void SetMinValue(float v);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 between min and max.
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    RectTransform* fillRect() const { return fillRect_.get(); }
    void SetFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);

    ActionList onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnEnable() override;
    void Start() override;

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    bool MayDrag(const PointerEventData& e) const;

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    Vector2 offset_;
};

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler,
                  public IMoveHandler {
    YUVO_COMPONENT(Scrollbar, Selectable)
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Scrollbar() = default;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The handle's share of the track, 0..1.
    float size() const { return size_; }
    void SetSize(float s);
    // More than 1: the value moves in that many steps.
    int numberOfSteps() const { return numberOfSteps_; }
    void SetNumberOfSteps(int n);
    Direction direction() const { return direction_; }
    void SetDirection(Direction d);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void SetHandleRect(RectTransform* r);

    ActionList onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnEnable() override;
    void Update() override;

private:
    void Set(float v, bool sendCallback);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    // A press on the track moves the handle a page towards the pointer each frame.
    void ClickRepeat(const PointerEventData& e);
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reverse() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    bool MayDrag(const PointerEventData& e) const;

    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    Vector2 offset_;
    bool pointerDownAndNotDragging_ = false;
    int pressPointer_ = 0;
};

}  // namespace engine::ui
