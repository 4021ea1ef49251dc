#pragma once
// What the layout system asks of components. Layout elements report minimum,
// preferred and flexible sizes (a negative value means "no opinion");
// controllers set sizes and positions, horizontally for the whole tree before
// vertically.

namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Sets the sizes and positions of its children.
class ILayoutGroup : public ILayoutController {};
// Sets its own size.
class ILayoutSelfController : public ILayoutController {};

}  // namespace engine::ui
