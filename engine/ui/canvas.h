#pragma once
// Canvases hold the UI: a screen-space canvas covers the screen (its rect is
// the screen size divided by its scale factor, its world units are screen
// pixels); a world-space canvas sits in the scene like any object. Nested
// canvases that override sorting draw and take pointer hits in their own
// order. The canvas scaler sets the scale factor from the screen size; canvas
// groups fade and gate whole subtrees.

#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Graphic;

// A graphic that can take pointer hits, as last laid out.
struct CanvasRaycastTarget {
    Graphic* graphic = nullptr;
    Vector3 corners[4];  // screen pixels, or world positions on world-space canvases
    bool clipped = false;
    Rect clipRect;
    int depth = 0;
};

class Canvas : public UIBehaviour {
    YUVO_COMPONENT(Canvas, UIBehaviour)
public:
    Canvas() = default;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode m);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    // A nested canvas with this set draws and takes hits in its own sorting order.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on);
    bool pixelPerfect() const { return pixelPerfect_; }
    void SetPixelPerfect(bool on) { pixelPerfect_ = on; }
    // Canvas units to screen pixels; a canvas scaler sets it on root canvases.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
    // Camera through which a world-space canvas is hit (none: not hit).
    const ICanvasCamera* worldCamera() const { return worldCamera_; }
    void SetWorldCamera(const ICanvasCamera* c) { worldCamera_ = c; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The sorting order this canvas draws with (a nested canvas without
    // override takes its root's).
    int renderOrder() const;
    // Screen pixels <-> this canvas's units.
    Vector2 ScreenToCanvasUnits(Vector2 pixels) const { return pixels / scaleFactor_; }
    Vector2 CanvasUnitsToScreen(Vector2 units) const { return units * scaleFactor_; }

    // The quads of this canvas (and of nested canvases that do not override sorting).
    const UIDrawList& drawList() const { return drawList_; }
    const std::vector<CanvasRaycastTarget>& raycastTargets() const { return targets_; }
    // Runs the canvas pass now: scaling, layout, meshes, draw lists.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;
    // The next canvas pass rebuilds this canvas's draw list.
    void MarkVisualDirty() { visualDirty_ = true; }
    // The next canvas pass recolours the graphic's quads (a tint changed).
    void QueueColourPatch(Graphic* g);
    // The next canvas pass writes the graphic's quads again in place (its mesh changed).
    void QueueMeshPatch(Graphic* g);

private:
    friend class UISystem;
    friend class Graphic;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    bool pixelPerfect_ = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
    const ICanvasCamera* worldCamera_ = nullptr;

    // ---- the canvas pass (root canvases) ----
    struct Node {
        RectTransform* rt;
        int parent;
        int unit;      // index into units_
        float alpha;   // product of the canvas groups above and on it
        bool blocks;   // canvas groups let pointer hits through to it
    };
    std::vector<Node> nodes_;
    std::vector<RectTransform*> lastNodes_;
    std::vector<Canvas*> units_;  // itself, then nested canvases that override sorting
    Canvas* unitRoot_ = nullptr;  // the root canvas this canvas draws under
    bool visualDirty_ = true;
    // The tree as last walked: the hierarchy version it was walked at and the
    // tab orders it handed out; an unchanged tree is not walked again.
    unsigned long long walkedVersion_ = ~0ull;
    int walkedTabStart_ = -1;
    int walkedTabEnd_ = 0;
    std::vector<Ref<Graphic>> colourPatches_;
    std::vector<Ref<Graphic>> meshPatches_;
    bool raycastable_ = true;
    int sequence_ = 0;  // registration order, for ties in sorting
    UIDrawList drawList_;
    std::vector<CanvasRaycastTarget> targets_;
};

class CanvasScaler : public UIBehaviour {
    YUVO_COMPONENT(CanvasScaler, UIBehaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    CanvasScaler() = default;

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode m);
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f);
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 r);
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m);
    // 0 matches the width, 1 the height, between them a blend in log space.
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float m);
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float v);
    Unit physicalUnit() const { return physicalUnit_; }
    float fallbackScreenDPI() const { return fallbackScreenDPI_; }
    float defaultSpriteDPI() const { return defaultSpriteDPI_; }
    float dynamicPixelsPerUnit() const { return dynamicPixelsPerUnit_; }

    // The scale factor for a screen of this size (pixels) and density.
    float ComputeScaleFactor(Vector2 screenSize, float screenDpi) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{800, 600};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0;
    float referencePixelsPerUnit_ = 100;
    Unit physicalUnit_ = Unit::Points;
    float fallbackScreenDPI_ = 96;
    float defaultSpriteDPI_ = 96;
    float dynamicPixelsPerUnit_ = 1;
};

// Fades and gates a subtree. alpha multiplies down the tree; interactable
// false makes every selectable below non-interactable; blocksRaycasts false
// lets pointer hits pass through its graphics. ignoreParentGroups stops the
// groups above from taking part.
class CanvasGroup : public UIBehaviour {
    YUVO_COMPONENT(CanvasGroup, UIBehaviour)
public:
    CanvasGroup() = default;

    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on);

    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// The pointer-hit test of a canvas. A canvas without one is hit as well; a
// disabled one switches its canvas's hits off.
class GraphicRaycaster : public UIBehaviour {
    YUVO_COMPONENT(GraphicRaycaster, UIBehaviour)
public:
    GraphicRaycaster() = default;
    bool ignoreReversedGraphics = true;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
