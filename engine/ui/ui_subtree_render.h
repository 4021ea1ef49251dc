#pragma once
// One UI object and everything below it drawn off screen: the quads that the
// UI drew for them this frame (screen-space canvases), moved so that a
// chosen screen rectangle lands on the target's origin. Other objects, even
// ones drawn over the subtree on screen, are left out.
//
//   RectInt area = ScreenRectOf(*mapArea);
//   Image rgb = RenderSubtreeToImage(*mapArea, area, &error);

#include <string>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/render/image_io.h"

namespace engine {
class RenderTexture;
}

namespace engine::ui {

class RectTransform;

// The object's rectangle on screen in pixels (origin lower left), each corner
// coordinate cut to an integer toward zero: x and y of the lower left corner,
// width = lower right x - lower left x, height = upper left y - lower left y.
RectInt ScreenRectOf(const RectTransform& rt);

// Clears the target to `clear`, then draws the subtree's quads of this
// frame's draw lists with the screen point (area.x, area.y) at the target's
// lower left. False without a GL context or with an unusable target.
bool DrawSubtree(const RectTransform& root, const RectInt& area, RenderTexture& target,
                 Color clear = Color(0, 0, 0, 0));

// The subtree drawn into a new target of the area's size and read back:
// RGB8, row 0 at the bottom. Empty (with a message) when nothing can be drawn.
engine::Image RenderSubtreeToImage(const RectTransform& root, const RectInt& area, std::string* error = nullptr);

}  // namespace engine::ui
