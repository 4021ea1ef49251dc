/*
 * Redraws part of the UI into an off-screen target by copying quads out of the UI's draw lists,
 * without building any meshes of its own. DrawSubtree filters and shifts the commands, then sends
 * them through DrawList; RenderSubtreeToImage gives it a target of the area's size and reads the
 * pixels back. Both need a ready GL context and an area larger than zero.
 */
#include "engine/ui/ui_subtree_render.h"

#include "engine/render/canvas2d.h"
#include "engine/render/gl.h"
#include "engine/render/texture.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_render.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

RectInt ScreenRectOf(const RectTransform& rt) {
    Vector3 c[4];  // lower left, upper left, upper right, lower right
    rt.GetWorldCorners(c);
    // Both edges are cut before subtracting: edges at 10.7 and 20.2 give x = 10 and a width of 20
    // - 10 = 10.
    const int x0 = static_cast<int>(c[0].x), y0 = static_cast<int>(c[0].y);
    return {x0, y0, static_cast<int>(c[3].x) - x0, static_cast<int>(c[1].y) - y0};
}

bool DrawSubtree(const RectTransform& root, const RectInt& area, RenderTexture& target, Color clear) {
    if (!gl::Ready() || area.width <= 0 || area.height <= 0 || !target.Create()) return false;
    const Vector2 shift(static_cast<float>(-area.x), static_cast<float>(-area.y));
    UIDrawList part;
    for (const UIDrawList* list : UISystem::Get().DrawLists()) {
        if (list->renderMode == RenderMode::WorldSpace) continue;
        for (const UIDrawCommand& c : list->commands) {
            if (!c.graphic || !c.graphic->transform()->IsChildOf(&root)) continue;
            UIDrawCommand moved = c;
            for (UIVertex& v : moved.v) v.position = v.position + Vector3(shift.x, shift.y, 0);
            // The clip must move with the vertices: for an area at (100, 50), a clip or vertex at
            // (130, 60) lands on (30, 10).
            if (moved.clipped) moved.clipRect = Rect(c.clipRect.x + shift.x, c.clipRect.y + shift.y, c.clipRect.width, c.clipRect.height);
            part.Append(moved);
        }
    }
    const bool wasOpen = Canvas2D::isOpen();
    if (wasOpen) Canvas2D::Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, target.drawFramebuffer());
    glViewport(0, 0, target.width(), target.height());
    // glClear obeys the scissor test, so a scissor left on could keep part of the target from
    // being cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Canvas2D::Begin(target.width(), target.height(), target.drawFramebuffer());
    DrawList(part, nullptr);
    Canvas2D::End();
    target.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

engine::Image RenderSubtreeToImage(const RectTransform& root, const RectInt& area, std::string* error) {
    engine::Image out;
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return engine::Image{};
    };
    // These tests repeat those in DrawSubtree so that each cause gets its own message.
    if (area.width <= 0 || area.height <= 0) return fail("the area is empty");
    if (!gl::Ready()) return fail("no display to draw on");
    RenderTexture target(area.width, area.height, 0, 1);
    if (!DrawSubtree(root, area, target)) return fail("the off-screen target could not be made");
    std::vector<Color32> rgba = target.ReadPixels32();
    // The cast widens the product to size_t, so a large area does not overflow an int.
    if (rgba.size() != static_cast<std::size_t>(area.width) * area.height) return fail("the target could not be read");
    out.width = area.width;
    out.height = area.height;
    out.channels = 3;
    out.pixels.resize(rgba.size() * 3);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        out.pixels[i * 3] = rgba[i].r;
        out.pixels[i * 3 + 1] = rgba[i].g;
        out.pixels[i * 3 + 2] = rgba[i].b;
    }
    return out;
}

}  // namespace engine::ui
