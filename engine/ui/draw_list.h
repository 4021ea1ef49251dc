#pragma once
// What a canvas hands to the renderer: plain quads in draw order, each with
// its texture, colours, clip rect and sorting order, grouped into batches of
// consecutive quads that share texture and clip. Screen-space canvases give
// positions in screen pixels (origin lower left); world-space canvases give
// world positions.

#include <cstdint>
#include <vector>

#include "engine/ui/ui_types.h"

namespace engine::ui {

class Canvas;
class Graphic;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

struct UIDrawCommand {
    UIVertex v[4];           // bottom-left, top-left, top-right, bottom-right
    TextureRef texture;      // none: plain colour
    bool clipped = false;    // clipRect applies (rect masks and masks above the graphic)
    Rect clipRect;           // screen pixels (world-space canvases: canvas-local units)
    int sortingOrder = 0;    // of the canvas the quad belongs to
    int depth = 0;           // draw order of its graphic within the canvas
    const Graphic* graphic = nullptr;
    // Axis-aligned bounds of the four corners (x, y).
    Rect Bounds() const;
};

struct UIDrawBatch {
    TextureRef texture;
    bool clipped = false;
    Rect clipRect;
    int first = 0;  // index of the first command
    int count = 0;
};

struct UIDrawList {
    const Canvas* canvas = nullptr;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    std::vector<UIDrawCommand> commands;
    std::vector<UIDrawBatch> batches;
    // Changes whenever the commands change: unchanged lists need no upload.
    std::uint64_t version = 0;

    void Clear() {
        commands.clear();
        batches.clear();
    }
    void Append(const UIDrawCommand& c);
};

}  // namespace engine::ui
