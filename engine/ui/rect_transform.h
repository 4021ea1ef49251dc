#pragma once
// The transform of every UI element: a rectangle placed by anchors (fractions
// of the parent's rect), a pivot, an anchored position (the pivot relative to
// the anchors' reference point) and a size delta (the size beyond the anchors'
// span). The plain local position stays the one the renderer and
// Transform::position() read; it is kept in step with the anchored values, and
// a move through the Transform interface (SetLocalPosition, SetPosition,
// SetParent keeping the world pose) is taken back into the anchored position.

#include <vector>

#include "engine/core/transform.h"
#include "engine/math/geometry.h"
#include "engine/ui/ui_types.h"

namespace engine::ui {

class UIBehaviour;
class Canvas;
class CanvasGroup;
class Graphic;
class Selectable;
class Mask;
class RectMask2D;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class BaseMeshEffect;

// The enabled UI behaviours of one object, kept by the object's rect
// transform so that the canvas pass needs no component searches.
struct UIParts {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    Mask* mask = nullptr;
    RectMask2D* rectMask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    LayoutElement* layoutElement = nullptr;
    ContentSizeFitter* fitter = nullptr;
    std::vector<BaseMeshEffect*> effects;
    std::vector<UIBehaviour*> all;  // every enabled UI behaviour, in enabling order
};

class RectTransform : public Transform {
    YUVO_COMPONENT(RectTransform, Transform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() { tracksTree_ = true; }

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position (the rect moves around its new pivot), as the engine does.
    void SetPivot(Vector2 v);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(Vector3 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rect in local space, relative to the pivot.
    Rect rect() const;
    // Corners bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, inset from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Brings this rect and its descendants in step with their parents now.
    void ForceUpdateRectTransforms();

    // ---- engine-internal ----
    const UIParts& parts() const { return parts_; }
    void AddPart(UIBehaviour* b);
    void RemovePart(UIBehaviour* b);
    // Incremented whenever the rect's size or pivot offset changes.
    unsigned rectVersion() const { return rectVersion_; }
    // Brings the rect in step with a known parent rect (the canvas pass walks top-down).
    void SyncWith(const Rect& parentRect) const;
    // The rect as of the last sync, without syncing.
    const Rect& cachedRect() const { return rect_; }
    // Local translation, rotation and scale as last drawn (the canvas pass's change check).
    Vector3 drawnPosition;
    Quaternion drawnRotation{0, 0, 0, 0};
    Vector3 drawnScale;
    // The layout pass that last calculated this rect's inputs.
    unsigned long long layoutMark = 0;

private:
    Rect ParentRect() const;
    void Sync() const;
    // After a setter: this rect and, along the changes, its descendants.
    void Apply();
    void SyncChildren() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};

    // Sync state: what this rect last wrote into the local position, for which parent.
    mutable Vector3 written_;
    mutable const Transform* syncedParent_ = nullptr;
    mutable bool synced_ = false;
    mutable Rect rect_;
    mutable unsigned rectVersion_ = 0;
    UIParts parts_;
};

// A camera seen by the UI: world-space canvases are hit and placed through it.
// The renderer's camera adapts to it; none means screen space.
class ICanvasCamera {
public:
    virtual ~ICanvasCamera() = default;
    virtual Ray ScreenPointToRay(Vector2 screenPoint) const = 0;
    virtual Vector3 WorldToScreenPoint(Vector3 world) const = 0;
};

class RectTransformUtility {
public:
    // The point of the rect's plane under a screen point, in the rect's local
    // space. False when the plane is not hit (edge-on or behind the camera).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ICanvasCamera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const ICanvasCamera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const ICanvasCamera* camera = nullptr);
    static Vector2 WorldToScreenPoint(const ICanvasCamera* camera, Vector3 world);
    // Screen-space bounding rect of a rect transform (overlay canvases).
    static Rect ScreenRect(const RectTransform* rect, const ICanvasCamera* camera = nullptr);
};

inline bool IsRectTransform(const Transform* t) { return t && &t->GetType() == &RectTransform::StaticType(); }
inline RectTransform* AsRect(Transform* t) { return IsRectTransform(t) ? static_cast<RectTransform*>(t) : nullptr; }
inline const RectTransform* AsRect(const Transform* t) {
    return IsRectTransform(t) ? static_cast<const RectTransform*>(t) : nullptr;
}

}  // namespace engine::ui
