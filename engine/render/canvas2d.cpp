/*
 * Draws 2D quads, sliced, tiled and partly filled images, triangles and text in screen coordinates
 * through OpenGL. The drawing calls choose a texture and append coloured triangles to one shared
 * batch, and Flush uploads the batch and issues a single draw call. The batch is flushed whenever
 * the texture or clip rectangle changes, before an atlas is uploaded again, and at End, so the
 * drawing order is kept. Drawing belongs between Begin and End: vertices queued outside are
 * discarded. All state is one static object without a lock, so one canvas is open at a time.
 */
#include "engine/render/canvas2d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/render/display.h"
#include "engine/render/shader.h"
#include "engine/render/text/text.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Everything in verts shares texture and the top of clips, both read only when the batch is drawn.
// gen is the context generation that the GL names and atlas textures belong to.
struct State {
    bool open = false;
    int width = 0, height = 0;
    GLuint framebuffer = 0;
    std::vector<Vertex2D> verts;
    GLuint texture = 0;
    std::vector<Rect> clips;
    GLuint vao = 0, vbo = 0;
    unsigned gen = 0;
    int drawCalls = 0;
    std::map<const void*, std::unique_ptr<Texture2D>> atlases;
    std::map<const void*, std::uint64_t> atlasVersions;
};

State& S() {
    static State s;
    return s;
}

// Falls back to the white texture when there is no texture or it has no GL name, so plain coloured
// shapes use the same shader and batch.
GLuint TexOf(Texture* t) {
    GLuint id = t ? t->GetNativeTexture() : 0;
    return id ? id : Texture2D::whiteTexture()->GetNativeTexture();
}

void UseTexture(GLuint tex) {
    State& s = S();
    if (tex != s.texture) {
        // Flush draws with s.texture, so the old batch must go out before the name changes.
        Canvas2D::Flush();
        s.texture = tex;
    }
}

void Tri(Vector2 a, Vector2 ua, Vector2 b, Vector2 ub, Vector2 c, Vector2 uc, Color col) {
    auto& v = S().verts;
    v.push_back({a, ua, col});
    v.push_back({b, ub, col});
    v.push_back({c, uc, col});
}

// Two triangles sharing the p0-p2 diagonal. The lower edge takes uv.y and the upper edge uv.y +
// height. Empty quads are dropped, which the sliced and filled paths count on.
void Quad(const Rect& r, const Rect& uv, Color c) {
    if (r.width == 0 || r.height == 0) return;
    Vector2 p0{r.xMin(), r.yMin()}, p1{r.xMin(), r.yMax()}, p2{r.xMax(), r.yMax()}, p3{r.xMax(), r.yMin()};
    Vector2 t0{uv.x, uv.y}, t1{uv.x, uv.y + uv.height}, t2{uv.x + uv.width, uv.y + uv.height}, t3{uv.x + uv.width, uv.y};
    Tri(p0, t0, p1, t1, p2, t2, c);
    Tri(p0, t0, p2, t2, p3, t3, c);
}

// Maps p linearly from r into uv; a side of zero length maps to the start of uv instead of
// dividing by zero.
Vector2 UVAt(const Rect& r, const Rect& uv, Vector2 p) {
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

// Where a ray from p (inside or on the rect) at angle a leaves the rect.
Vector2 Exit(const Rect& r, Vector2 p, float a) {
    // The smallest distance to an edge the ray heads for is the exit. The 1e-6 threshold matters
    // for a pivot on an edge: sin(pi) in floats is slightly off zero, and the ray along the bottom
    // edge would otherwise leave at distance 0.
    Vector2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - p.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.xMin() - p.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - p.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.yMin() - p.y) / d.y);
    if (t > 1e29f) t = 0;
    return p + d * t;
}

// The part of the rect seen from pivot between angle a0 and a0 + sweep (radians, signed).
void Fan(const Rect& r, const Rect& uv, Color c, Vector2 pivot, float a0, float sweep) {
    // Builds a triangle fan around pivot: the exit point at a0, the corners passed on the way, and
    // the exit point at the end angle. The corners are needed because joining the two exit points
    // directly would cut them off. A full turn from the bottom centre passes all four, giving six
    // points and five triangles.
    if (std::fabs(sweep) < 1e-5f) return;
    std::vector<float> angles{a0};
    Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    std::vector<std::pair<float, Vector2>> between;
    for (Vector2 k : corners) {
        Vector2 d = k - pivot;
        // A pivot lying on a corner has no direction to it, and it is already part of each
        // triangle.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float ang = std::atan2(d.y, d.x);
        // Offset of the corner from a0 along the sweep direction, in [0, 2pi).
        float off = sweep > 0 ? ang - a0 : a0 - ang;
        // fmod keeps the sign of its input, so a negative rest is moved up by one turn: -pi/2
        // becomes 3pi/2.
        off = std::fmod(off, 2 * Mathf::PI);
        if (off < 0) off += 2 * Mathf::PI;
        // Corners at either end of the sweep are left out, since the exit points already cover
        // them.
        if (off > 1e-5f && off < std::fabs(sweep) - 1e-5f) between.push_back({off, k});
    }
    std::sort(between.begin(), between.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<Vector2> pts{Exit(r, pivot, a0)};
    for (auto& [off, k] : between) pts.push_back(k);
    pts.push_back(Exit(r, pivot, a0 + sweep));
    Vector2 up = UVAt(r, uv, pivot);
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        Tri(pivot, up, pts[i], UVAt(r, uv, pts[i]), pts[i + 1], UVAt(r, uv, pts[i + 1]), c);
}

// GL names of an older context are gone with it.
void CheckGeneration() {
    State& s = S();
    if (s.gen == gl::Generation()) return;
    // A vao of 0 makes the next Flush create the vertex array and buffer again.
    s.vao = s.vbo = 0;
    s.texture = 0;
    s.verts.clear();
    s.atlases.clear();
    s.atlasVersions.clear();
    s.gen = gl::Generation();
}

void ApplyClip() {
    State& s = S();
    if (s.clips.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& c = s.clips.back();
    glEnable(GL_SCISSOR_TEST);
    // Rounded outwards so that partly covered pixels stay visible: 10.4 to 20.2 becomes 10 to 21,
    // a width of 11. glScissor reports an error for negative sizes, hence the clamp to 0.
    int x0 = static_cast<int>(std::floor(c.xMin())), y0 = static_cast<int>(std::floor(c.yMin()));
    int x1 = static_cast<int>(std::ceil(c.xMax())), y1 = static_cast<int>(std::ceil(c.yMax()));
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

}  // namespace

void Canvas2D::Begin(int w, int h, GLuint framebuffer) {
    State& s = S();
    // A canvas left open is finished first, while its size and framebuffer are still in place.
    if (s.open) End();
    CheckGeneration();
    s.open = true;
    s.width = w;
    s.height = h;
    s.framebuffer = framebuffer;
    s.verts.clear();
    s.clips.clear();
    s.texture = 0;
    s.drawCalls = 0;
}

void Canvas2D::End() {
    State& s = S();
    if (!s.open) return;
    Flush();
    s.open = false;
    // The scissor test also limits glClear, so leaving it on would affect whatever is rendered
    // next.
    glDisable(GL_SCISSOR_TEST);
}

bool Canvas2D::isOpen() { return S().open; }
int Canvas2D::drawCallsThisFrame() { return S().drawCalls; }

// Draws the batch and leaves it empty on each path, including when there is no context or shader,
// so undrawable vertices don't pile up. It keeps the texture, so later calls can go on with the
// same one.
void Canvas2D::Flush() {
    State& s = S();
    if (s.verts.empty() || !gl::Ready() || !s.open) {  // drawing outside Begin/End goes nowhere
        s.verts.clear();
        return;
    }
    Shader* sh = Shader::Find("UI/Default");
    if (!sh || !sh->Use()) {
        s.verts.clear();
        return;
    }
    // Made on first use in a context. The buffer has to be bound before the attribute pointers are
    // set, because each pointer remembers the buffer bound at that moment.
    if (!s.vao) {
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        const GLsizei stride = sizeof(Vertex2D);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up properly in the target: drawing 0.5 over
    // an alpha of 0 leaves 0.5, where the colour factors would give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ApplyClip();
    glUniform2f(sh->Uniform("u_ScreenSize"), static_cast<float>(s.width), static_cast<float>(s.height));
    // A negative sampler unit is treated as unit 0.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(std::max(0, sh->SamplerUnit("u_MainTex"))));
    glBindTexture(GL_TEXTURE_2D, s.texture ? s.texture : Texture2D::whiteTexture()->GetNativeTexture());
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.verts.size() * sizeof(Vertex2D)), s.verts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.verts.size()));
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
    // Depth writes and the depth test are switched on again for the 3D passes; with the mask off,
    // glClear would not touch the depth buffer. Blending, culling, framebuffer and viewport stay
    // as set above.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    ++s.drawCalls;
    s.verts.clear();
    gl::CheckError("Canvas2D::Flush");
}

void Canvas2D::DrawQuad(const Rect& screen, Texture* texture, const Rect& uv, Color color) {
    UseTexture(TexOf(texture));
    Quad(screen, uv, color);
}

// Takes free corners, for instance of a rotated quad, in the order bottom left, top left, top
// right, bottom right as seen in the texture.
void Canvas2D::DrawQuad(const Vector2 c[4], Texture* texture, const Rect& uv, Color color) {
    UseTexture(TexOf(texture));
    Vector2 t0{uv.x, uv.y}, t1{uv.x, uv.y + uv.height}, t2{uv.x + uv.width, uv.y + uv.height}, t3{uv.x + uv.width, uv.y};
    Tri(c[0], t0, c[1], t1, c[2], t2, color);
    Tri(c[0], t0, c[2], t2, c[3], t3, color);
}

// Cuts the rect into a 3 by 3 grid whose corners keep their border size while the edges and centre
// stretch. Borders are in texture pixels: scale changes their size on screen but not the part of
// the texture they show.
void Canvas2D::DrawSliced(const Rect& r, Texture* texture, const Rect& uv, const SliceBorder& b, Color color,
                          float scale, bool fillCenter) {
    UseTexture(TexOf(texture));
    float tw = texture && texture->width() ? static_cast<float>(texture->width()) : 1.0f;
    float th = texture && texture->height() ? static_cast<float>(texture->height()) : 1.0f;
    // Screen sizes of the borders, shrunk together when they do not fit.
    float l = b.left * scale, rt = b.right * scale, bo = b.bottom * scale, tp = b.top * scale;
    float w = std::fabs(r.width), h = std::fabs(r.height);
    if (l + rt > w && l + rt > 0) {
        // Borders of 10 and 10 in a width of 10 give k = 0.5, so both shrink to 5 and the middle
        // column has no width left.
        float k = w / (l + rt);
        l *= k;
        rt *= k;
    }
    if (bo + tp > h && bo + tp > 0) {
        float k = h / (bo + tp);
        bo *= k;
        tp *= k;
    }
    float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bo, r.yMax() - tp, r.yMax()};
    // Border pixels divided by the texture size give texture coordinates, so a border of 16 in a
    // 64 pixel texture covers 0.25.
    float us[4] = {uv.x, uv.x + b.left / tw, uv.x + uv.width - b.right / tw, uv.x + uv.width};
    float vs[4] = {uv.y, uv.y + b.bottom / th, uv.y + uv.height - b.top / th, uv.y + uv.height};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Quad(Rect::MinMaxRect(xs[i], ys[j], xs[i + 1], ys[j + 1]), Rect::MinMaxRect(us[i], vs[j], us[i + 1], vs[j + 1]),
                 color);
        }
}

void Canvas2D::DrawTiled(const Rect& r, Texture* texture, const Rect& uv, Color color, float scale) {
    UseTexture(TexOf(texture));
    // One tile is the uv part of the texture in pixels times scale; without a texture it is the
    // rect itself times scale.
    float tw = (texture ? texture->width() * uv.width : r.width) * scale;
    float th = (texture ? texture->height() * uv.height : r.height) * scale;
    if (tw <= 0.5f || th <= 0.5f) return;
    // Rounded up so that the last column and row can be partial. A width of 100 with tiles of 32
    // needs 4 columns, the last one 4 wide.
    int nx = static_cast<int>(std::ceil(std::fabs(r.width) / tw)), ny = static_cast<int>(std::ceil(std::fabs(r.height) / th));
    if (static_cast<long long>(nx) * ny > 20000) return;  // a tile of a pixel over a screen: refuse
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            float x0 = r.xMin() + i * tw, y0 = r.yMin() + j * th;
            float x1 = std::min(x0 + tw, r.xMax()), y1 = std::min(y0 + th, r.yMax());
            // A cut tile shows only the matching share of uv, 4/32 of its width in that example,
            // instead of squeezing the whole image in.
            Rect t{uv.x, uv.y, uv.width * (x1 - x0) / tw, uv.height * (y1 - y0) / th};
            Quad(Rect::MinMaxRect(x0, y0, x1, y1), t, color);
        }
}

// Shows the share amount of the image. Horizontal and vertical fills crop a quad; the radial ones
// set a pivot, a start angle and a full sweep and leave the shape to Fan. Angles grow
// counter-clockwise with y pointing up, so a clockwise fill sweeps negatively.
void Canvas2D::DrawFilled(const Rect& r, Texture* texture, const Rect& uv, Color color, FillMethod method, float amount,
                          int origin, bool clockwise) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0) return;
    UseTexture(TexOf(texture));
    Rect s = Rect::MinMaxRect(r.xMin(), r.yMin(), r.xMax(), r.yMax());
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect part = s;
        if (method == FillMethod::Horizontal) {
            part.width = s.width * amount;
            // Origin 1 fills from the far side: at amount 0.25 a width of 200 shows its last 50,
            // with texture coordinates from 0.75 to 1.
            if (origin == 1) part.x = s.xMax() - part.width;
        } else {
            part.height = s.height * amount;
            if (origin == 1) part.y = s.yMax() - part.height;
        }
        Rect pu{UVAt(s, uv, part.position()).x, UVAt(s, uv, part.position()).y, uv.width * part.width / s.width,
                uv.height * part.height / s.height};
        Quad(part, pu, color);
        return;
    }
    const float PI = Mathf::PI;
    float dir = clockwise ? -1.0f : 1.0f;
    Vector2 pivot;
    float start = 0, full = 2 * PI;
    if (method == FillMethod::Radial360) {
        pivot = s.center();
        const float starts[4] = {-PI / 2, 0, PI / 2, PI};  // bottom, right, top, left
        start = starts[std::clamp(origin, 0, 3)];
    } else if (method == FillMethod::Radial180) {
        full = PI;
        // Pivots are edge centres in the order bottom, left, top, right; inward below holds the
        // direction from each into the rect.
        const Vector2 pivots[4] = {{s.center().x, s.yMin()}, {s.xMin(), s.center().y}, {s.center().x, s.yMax()},
                                   {s.xMax(), s.center().y}};
        pivot = pivots[std::clamp(origin, 0, 3)];
        // Sweep over the half plane that lies inside the rect.
        const float inward[4] = {PI / 2, 0, -PI / 2, PI};
        // Starts a quarter turn before the inward direction. From the bottom going clockwise that
        // is pi/2 + pi/2 = pi, so the fill runs from the left over the top to the right.
        start = inward[std::clamp(origin, 0, 3)] - dir * PI / 2;
    } else {
        full = PI / 2;
        // Corners in the order bottom left, top left, top right, bottom right, each with its
        // inward diagonal below. The sweep starts an eighth of a turn before the diagonal, so it
        // begins along one edge and ends along the other.
        const Vector2 pivots[4] = {{s.xMin(), s.yMin()}, {s.xMin(), s.yMax()}, {s.xMax(), s.yMax()}, {s.xMax(), s.yMin()}};
        pivot = pivots[std::clamp(origin, 0, 3)];
        const float inward[4] = {PI / 4, -PI / 4, -3 * PI / 4, 3 * PI / 4};
        start = inward[std::clamp(origin, 0, 3)] - dir * PI / 4;
    }
    Fan(s, uv, color, pivot, start, dir * full * amount);
}

void Canvas2D::DrawTriangles(const std::vector<Vertex2D>& v, Texture* texture) {
    UseTexture(TexOf(texture));
    auto& out = S().verts;
    // Only whole triangles are taken, since a stray vertex would shift all those batched after it:
    // 8 vertices give 6.
    out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 3 * 3));
}

// Draws glyph quads from an atlas kept in CPU memory, caching one texture per atlas. The key is
// the id, or the pixel pointer when there is none. The texture is uploaded again when it is new,
// its size changed, the dirty flag is set or the version differs.
void Canvas2D::DrawText(const GlyphAtlasView& a, const std::vector<TextQuad>& quads) {
    if (!a.pixels || a.width <= 0 || a.height <= 0 || (a.channels != 1 && a.channels != 4) || !gl::Ready()) return;
    State& s = S();
    const void* key = a.id ? a.id : a.pixels;
    auto& tex = s.atlases[key];
    auto& version = s.atlasVersions[key];
    bool upload = !tex || tex->width() != a.width || tex->height() != a.height || (a.dirty && *a.dirty) ||
                  a.version != version;
    if (upload) {
        // Quads already batched may use the old contents of this atlas, so they must be drawn
        // before it is replaced.
        Flush();
        if (!tex || tex->width() != a.width || tex->height() != a.height)
            tex = std::make_unique<Texture2D>(a.width, a.height, a.channels == 1 ? TextureFormat::R8 : TextureFormat::RGBA32);
        tex->filterMode = FilterMode::Bilinear;
        tex->wrapMode = TextureWrapMode::Clamp;
        tex->raw().assign(a.pixels, a.pixels + static_cast<std::size_t>(a.width) * a.height * a.channels);
        tex->MarkDirty();
        if (a.dirty) *a.dirty = false;
        version = a.version;
    }
    UseTexture(tex->GetNativeTexture());
    // Atlas rows are uploaded as they are: texture t = 0 is row 0, the top of the image.
    for (const auto& q : quads) {
        Rect sr = Rect::MinMaxRect(q.screen.xMin(), q.screen.yMin(), q.screen.xMax(), q.screen.yMax());
        Vector2 p0{sr.xMin(), sr.yMin()}, p1{sr.xMin(), sr.yMax()}, p2{sr.xMax(), sr.yMax()}, p3{sr.xMax(), sr.yMin()};
        // The lower screen edge takes the larger v, because atlas rows run downwards while screen
        // y runs upwards.
        float u0 = q.uv.x, u1 = q.uv.x + q.uv.width, top = q.uv.y, bottom = q.uv.y + q.uv.height;
        Tri(p0, {u0, bottom}, p1, {u0, top}, p2, {u1, top}, q.color);
        Tri(p0, {u0, bottom}, p2, {u1, top}, p3, {u1, bottom}, q.color);
    }
}

// Nested clips only ever narrow: the new rect is cut down to the current top of the stack. The
// flush comes first, so that what is already batched is drawn under the old clip.
void Canvas2D::PushClipRect(const Rect& r) {
    State& s = S();
    Flush();
    Rect n = Rect::MinMaxRect(r.xMin(), r.yMin(), r.xMax(), r.yMax());
    if (!s.clips.empty()) {
        const Rect& c = s.clips.back();
        float x0 = std::max(c.xMin(), n.xMin()), y0 = std::max(c.yMin(), n.yMin());
        float x1 = std::min(c.xMax(), n.xMax()), y1 = std::min(c.yMax(), n.yMax());
        // Rects that don't overlap give an empty clip at x0, y0 rather than an inverted one, so
        // nothing shows.
        n = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    s.clips.push_back(n);
}

void Canvas2D::PopClipRect() {
    State& s = S();
    // The batch belongs to the clip about to be removed. Popping an empty stack is harmless apart
    // from this flush.
    Flush();
    if (!s.clips.empty()) s.clips.pop_back();
}

void Canvas2D::DrawTextLayout(TextSystem& text, const TextLayout& layout, Vector2 origin, Color tint) {
    if (layout.quads.empty()) return;
    // Quads of one page at a time, in their order within the page.
    std::vector<TextQuad> quads;
    // Grouping by page, in order of first appearance, switches texture once per page instead of
    // wherever neighbouring glyphs lie on different pages.
    std::vector<int> pages;
    for (const auto& q : layout.quads)
        if (std::find(pages.begin(), pages.end(), q.page) == pages.end()) pages.push_back(q.page);
    for (int id : pages) {
        if (id < 0 || id >= text.PageCount()) continue;
        const AtlasPage& page = text.Page(id);
        quads.clear();
        for (const auto& q : layout.quads)
            if (q.page == id)
                quads.push_back({Rect(q.rect.x + origin.x, q.rect.y + origin.y, q.rect.width, q.rect.height), q.uv,
                                 q.color * tint});
        // The page's address is the cache key, and with no dirty flag it is page.version that
        // triggers a new upload.
        GlyphAtlasView view{&page, page.width, page.height, 1, page.pixels.data(), nullptr, page.version};
        DrawText(view, quads);
        text.MarkPageUploaded(id);
    }
}

// Drops the cached texture for this key. Keys are addresses, so an entry left behind could be
// matched by a different atlas placed at the same address later.
void Canvas2D::ForgetAtlas(const void* id) {
    S().atlases.erase(id);
    S().atlasVersions.erase(id);
}

}  // namespace engine
