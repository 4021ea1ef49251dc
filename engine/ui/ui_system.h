#pragma once
// The canvas pass, run once a frame at the UI layout stage: canvas scalers,
// rect sync, layout of what was marked dirty, meshes of changed graphics and
// the draw lists of changed canvases. Unchanged canvases keep their lists, and
// while nothing in the hierarchy moved (Transform::treeVersion) their trees
// are not walked either.
//
// Also the pointer-hit test over every canvas (top-most first), the screen
// size the canvases cover, and the text layout the text components use.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Canvas;
class Graphic;
class ITextLayout;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the canvas (or nested sorting canvas) of the graphic
    const ICanvasCamera* eventCamera = nullptr;  // world-space canvases: the camera it was hit through
    int sortingOrder = 0;
    int depth = 0;
    float distance = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

class UISystem {
public:
    static UISystem& Get();

    // Size of the screen in pixels that screen-space canvases cover: the
    // renderer's frame (screenSource), unless a fixed size was set (tests, tools).
    Vector2 screenSize() const;
    void SetScreenSize(Vector2 pixels);
    // Follow the renderer's frame again.
    void FollowDisplay();
    float screenDpi() const { return dpiSource ? dpiSource() : screenDpi_; }
    void SetScreenDpi(float dpi) { screenDpi_ = dpi; }
    // Set by the renderer's side of the UI.
    static inline std::function<Vector2()> screenSource;
    static inline std::function<float()> dpiSource;
    // The camera through which world-space canvases without their own are hit.
    static inline std::function<const ICanvasCamera*()> defaultWorldCamera;

    // The whole pass (the frame's UI layout stage).
    void Update();
    // The pass when something of the UI changed since the last one (pointer
    // routing runs it before hit tests, so new widgets are hit at once).
    void UpdateIfDirty();
    void SetDirty() { dirty_ = true; }
    bool isDirty() const { return dirty_; }
    // Every canvas redraws at the next pass (a canvas group's alpha changed...).
    void SetAllVisualDirty();

    // Draw lists of every canvas and nested sorting canvas in draw order:
    // world space first, then camera space, then overlays, each by sorting order.
    const std::vector<const UIDrawList*>& DrawLists() const { return drawOrder_; }
    // Graphics under a screen point, top-most first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out);

    // Graphics whose renderer colour is fading; stepped by each pass.
    void AddFading(Graphic* g);

    // ---- layout ----
    // Queues a layout root for the pass; `changed` is the rect below it (or
    // the root itself) whose layout inputs changed.
    void MarkLayoutRootForRebuild(RectTransform* root, RectTransform* changed);
    // Lays out one root now (LayoutRebuilder::ForceRebuildLayoutImmediate),
    // or only after changes of the given rects below it.
    void RunLayout(RectTransform* root);
    void RunLayout(RectTransform* root, const std::vector<RectTransform*>& changed);
    bool isRebuildingLayout() const { return rebuildingLayout_; }
    // Layout passes run so far (tests and benchmarks see whether frames relayout).
    unsigned long long layoutRebuildCount() const { return layoutRebuilds_; }
    unsigned long long canvasRebuildCount() const { return canvasRebuilds_; }
    // Walks over a canvas's tree (an unchanged hierarchy is not walked).
    unsigned long long treeWalkCount() const { return treeWalks_; }
    // Canvas passes that only rewrote the quads of changed graphics.
    unsigned long long meshPatchCount() const { return meshPatchCount_; }

    // ---- text ----
    ITextLayout& textLayout();
    // Moves on whenever textLayout() may answer differently (another layout set, fonts loaded).
    unsigned long long textLayoutVersion() const { return textLayoutVersion_; }
    // The text renderer's layout by default (fixed-advance cells when no font
    // loads); a test or tool may set another. None restores the default.
    void SetTextLayout(std::shared_ptr<ITextLayout> layout);

    // Sizes and scales a root canvas to the screen now (the pass does it each frame).
    void ApplyRootNow(Canvas* root);

    // ---- registration ----
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // Drops queued work (engine shutdown between tests).
    void Reset();

private:
    UISystem();
    void PerformLayout();
    void ApplyRoot(Canvas* root);
    void Collect(Canvas* root);
    void CollectIfChanged(Canvas* root);
    void CollectNode(Canvas* root, RectTransform* rt, const Rect& parentRect, int parent, int unit, float alpha,
                     bool interactable, bool blocks, bool& changed);
    void Assemble(Canvas* root);
    void SortDrawOrder();

    // The clip a node hands its children while a draw list is assembled.
    struct AssembleClip {
        bool on = false;
        Rect rect;
    };
    // Per-node scratch of the assembly, kept between frames (no allocation per rebuild).
    std::vector<Matrix4x4> assembleWorld_;
    std::vector<AssembleClip> assembleClip_;

    Vector2 screenSize_{1280, 720};
    bool fixedScreen_ = false;
    Vector2 lastScreen_;
    float screenDpi_ = 96;
    bool dirty_ = true;
    bool rebuildingLayout_ = false;
    unsigned long long layoutRebuilds_ = 0;
    unsigned long long canvasRebuilds_ = 0;
    unsigned long long meshPatchCount_ = 0;
    unsigned long long treeWalks_ = 0;
    bool layoutRan_ = false;
    static void RebuildBatches(UIDrawList& list);
    int nextSequence_ = 0;
    int tabCounter_ = 0;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    struct LayoutRequest {
        Ref<RectTransform> root;
        std::vector<Ref<RectTransform>> changed;
        bool whole = false;  // the root itself changed, or too many below it
    };
    std::vector<LayoutRequest> layoutQueue_;
    std::vector<Ref<Graphic>> fading_;
    std::vector<const UIDrawList*> drawOrder_;
    std::vector<Canvas*> unitOrder_;
    std::shared_ptr<ITextLayout> textLayout_;
    std::shared_ptr<ITextLayout> fallbackLayout_;
    std::shared_ptr<ITextLayout> fontLayout_;
    bool fontLayoutTried_ = false;
    unsigned long long textLayoutVersion_ = 1;
};

}  // namespace engine::ui
