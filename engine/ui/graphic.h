#pragma once
// Graphics draw into their canvas: each builds quads in its rect's local
// space when marked dirty, and the canvas pass places them on screen. The
// colour is baked into the quads; the renderer colour (tints of selectables,
// fades of toggles) and the canvas groups' alpha multiply at draw time.
// Mesh effects (shadow, outline) on the same object change the quads.

#include <vector>

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class Canvas;

class Graphic : public UIBehaviour, public ILayoutElement {
    YUVO_COMPONENT(Graphic, UIBehaviour)
public:
    Graphic() = default;
    ~Graphic() override;

    Color color() const { return color_; }
    void SetColor(Color c);
    // Whether pointer hits stop at this graphic.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on);
    // Multiplies the colour at draw time (selectable tints, toggle fades).
    Color rendererColor() const { return rendererColor_; }
    void SetRendererColor(Color c);
    // Moves the renderer colour (or its alpha alone) towards a target over
    // duration seconds; 0 sets it at once.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The canvas it draws in (its nearest canvas), as of the last canvas pass.
    Canvas* canvas() const;
    // Draw order within its canvas, -1 when it was not drawn (inactive, culled).
    int depth() const { return depth_; }
    bool isCulled() const { return culled_; }

    void SetAllDirty();
    void SetVerticesDirty();
    void SetLayoutDirty();
    bool verticesDirty() const { return verticesDirty_; }
    virtual void SetNativeSize() {}

    // The quads in local space, rebuilt when dirty (effects applied).
    const std::vector<UIQuad>& mesh();
    // Fills the quads of this graphic; the base draws its rect in its colour.
    virtual void OnPopulateMesh(std::vector<UIQuad>& quads);
    // The rect snapped to whole pixels when its canvas is pixel perfect.
    Rect GetPixelAdjustedRect() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void RegisterPart(UIParts& parts, bool add) override;

    // ---- engine-internal (the canvas pass) ----
    void SetDrawState(Canvas* root, Canvas* unit, int depth, bool culled);
    // Where its quads went in its canvas's draw list, and the alpha of the groups above it.
    void SetDrawRange(int first, int count, float groupAlpha);
    // Recolours its quads in place after a renderer-colour change; false when
    // the list must be built again instead.
    bool PatchColours();
    bool colourQueued = false;
    // Where it was placed by the last full pass: the matrix its quads went
    // through and its pointer-hit entry (-1: none).
    void SetDrawPlacement(const Matrix4x4& m, int target);
    // Rebuilds its quads and writes them over its own range of the draw list
    // (moving the commands after it when the count changed), and its hit
    // entry; false when the list must be built again instead.
    bool PatchMesh();
    bool meshQueued = false;
    // Advances a running cross-fade; false when it has ended.
    bool StepFade(float scaledDt, float unscaledDt);

protected:
    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    Color rendererColor_ = Color::white();
    bool verticesDirty_ = true;
    std::vector<UIQuad> mesh_;
    Ref<Canvas> rootCanvas_;
    Ref<Canvas> unitCanvas_;
    int depth_ = -1;
    bool culled_ = false;
    int drawFirst_ = -1, drawCount_ = 0;
    float drawAlpha_ = 1;
    Matrix4x4 drawMatrix_;
    int drawTarget_ = -1;
    struct Fade {
        Color from, to;
        float duration = 0, elapsed = 0;
        bool ignoreTimeScale = true;
        bool running = false;
    } fade_;
};

// Changes the quads of the graphic on the same object.
class BaseMeshEffect : public UIBehaviour {
    YUVO_COMPONENT(BaseMeshEffect, UIBehaviour)
public:
    BaseMeshEffect() = default;
    virtual void ModifyMesh(std::vector<UIQuad>&) {}
    Graphic* graphic() const;
    void OnEnable() override;
    void OnDisable() override;
    void RegisterPart(UIParts& parts, bool add) override;

protected:
    void SetGraphicDirty() const;
};

// A copy of the quads behind the originals, moved by effectDistance, in effectColor.
class Shadow : public BaseMeshEffect {
    YUVO_COMPONENT(Shadow, BaseMeshEffect)
public:
    Shadow() = default;
    Color effectColor() const { return effectColor_; }
    void SetEffectColor(Color c);
    Vector2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(Vector2 d);
    // The copies take the graphic's own alpha too.
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool on);
    void ModifyMesh(std::vector<UIQuad>& quads) override;

protected:
    void AppendShadow(const std::vector<UIQuad>& source, std::vector<UIQuad>& out, Vector2 offset) const;
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// Four shadows at the corners of effectDistance.
class Outline : public Shadow {
    YUVO_COMPONENT(Outline, Shadow)
public:
    Outline() = default;
    void ModifyMesh(std::vector<UIQuad>& quads) override;
};

}  // namespace engine::ui
