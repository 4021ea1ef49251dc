/*
 * Connects the UI to the renderer: a static initializer gives UISystem its screen size, dpi and
 * default world camera, and registers the overlay callback that draws the UI. When called, that
 * callback walks the draw lists in the order UISystem hands them over, picks a camera for the
 * world-space ones and turns each batch into glyph quads or triangles for Canvas2D. Vertices of
 * screen-space lists are taken as pixels, while those of world-space lists are projected first.
 */
#include "engine/ui/ui_render.h"

#include "engine/render/canvas2d.h"
#include "engine/render/components.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/text/text.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

// Without a camera the ray starts far back and runs along +z, so it meets a plane of constant z at
// the same x and y as p.
Ray CameraAdapter::ScreenPointToRay(Vector2 p) const {
    return camera ? camera->ScreenPointToRay({p.x, p.y, 0}) : Ray({p.x, p.y, -10000}, {0, 0, 1});
}

Vector3 CameraAdapter::WorldToScreenPoint(Vector3 w) const { return camera ? camera->WorldToScreenPoint(w) : w; }

namespace {

// One static adapter is shared by all callers and its camera is looked up anew at each call, so
// use the pointer at once: a later call can change the camera behind it.
const ICanvasCamera* MainCamera() {
    static CameraAdapter adapter;
    adapter.camera = Camera::main();
    return adapter.camera ? &adapter : nullptr;
}

const bool g_hooked = [] {
    UISystem::screenSource = [] {
        return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    };
    UISystem::dpiSource = [] { return Screen::dpi(); };
    UISystem::defaultWorldCamera = MainCamera;
    RenderSystem::AddOverlay(kUIOverlayOrder, DrawCanvases);
    return true;
}();

}  // namespace

void DrawList(const UIDrawList& list, const ICanvasCamera* cam) {
    bool world = list.renderMode == RenderMode::WorldSpace;
    if (world && !cam) return;
    // Corners on screen; false when a world-space quad lies behind the camera.
    auto place = [&](const UIDrawCommand& c, Vector2* out) {
        for (int k = 0; k < 4; ++k) {
            Vector3 p = c.v[k].position;
            if (world) {
                p = cam->WorldToScreenPoint(p);
                // One corner at or behind the camera plane drops the whole quad, since quads are
                // not cut here.
                if (p.z <= 0) return false;
            }
            out[k] = {p.x, p.y};
        }
        return true;
    };
    std::vector<Vertex2D> triangles;
    std::vector<TextQuad> glyphs;
    for (const UIDrawBatch& b : list.batches) {
        // Clip rects are in screen pixels, so world-space lists go without them; the pop below
        // tests the same condition to keep pushes and pops paired.
        if (b.clipped && !world) Canvas2D::PushClipRect(b.clipRect);
        if (b.texture.kind == TextureKind::GlyphAtlas) {
            auto* system = static_cast<TextSystem*>(const_cast<void*>(b.texture.handle));
            glyphs.clear();
            for (int i = b.first; i < b.first + b.count; ++i) {
                const UIDrawCommand& c = list.commands[i];
                Vector2 p[4];
                if (!place(c, p)) continue;
                // Glyphs go out as upright rectangles, so a turned one is drawn as the box around
                // its four corners.
                Vector2 mn = Vector2::Min(Vector2::Min(p[0], p[1]), Vector2::Min(p[2], p[3]));
                Vector2 mx = Vector2::Max(Vector2::Max(p[0], p[1]), Vector2::Max(p[2], p[3]));
                // Atlas rows run downwards: the glyph's top (corner 2) has the smaller v.
                Rect uv(c.v[0].uv.x, c.v[2].uv.y, c.v[2].uv.x - c.v[0].uv.x, c.v[0].uv.y - c.v[2].uv.y);
                glyphs.push_back({Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y), uv, c.v[0].color});
            }
            if (system && b.texture.page >= 0 && b.texture.page < system->PageCount() && !glyphs.empty()) {
                const AtlasPage& page = system->Page(b.texture.page);
                GlyphAtlasView view{&page, page.width, page.height, 1, page.pixels.data(), nullptr, page.version};
                Canvas2D::DrawText(view, glyphs);
                system->MarkPageUploaded(b.texture.page);
            }
        } else {
            auto* texture = b.texture.kind == TextureKind::Asset
                                ? const_cast<Texture*>(static_cast<const Texture*>(b.texture.handle))
                                : nullptr;
            triangles.clear();
            for (int i = b.first; i < b.first + b.count; ++i) {
                const UIDrawCommand& c = list.commands[i];
                Vector2 p[4];
                if (!place(c, p)) continue;
                // The quad is split along the diagonal from corner 0 to corner 2, so one quad
                // gives six vertices.
                for (int k : {0, 1, 2, 0, 2, 3}) triangles.push_back({p[k], c.v[k].uv, c.v[k].color});
            }
            if (!triangles.empty()) Canvas2D::DrawTriangles(triangles, texture);
        }
        if (b.clipped && !world) Canvas2D::PopClipRect();
    }
}

void DrawCanvases() {
    for (const UIDrawList* list : UISystem::Get().DrawLists()) {
        const ICanvasCamera* cam = nullptr;
        if (list->renderMode == RenderMode::WorldSpace) {
            const Canvas* root = list->canvas ? list->canvas->rootCanvas() : nullptr;
            cam = root && root->worldCamera() ? root->worldCamera() : MainCamera();
        }
        DrawList(*list, cam);
    }
}

}  // namespace engine::ui
