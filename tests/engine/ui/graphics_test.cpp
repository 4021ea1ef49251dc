/*
 * Checks how images, text, masks and effects become quads, and how a canvas gathers those quads
 * into a draw list with colour, clip, depth and batches. Setters act on live components: mesh()
 * and layout() are read straight after a setter, while the draw list is read only after Step() has
 * brought it up to date. The last two tests cover incremental updates. They compare the list after
 * a small change with the list after everything is marked dirty, and use the UI system's counters
 * to tell which path was taken. Counters are compared as differences, so their starting values do
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Uses the shoelace sum over the four corners in order, wrapping from the last to the first. The
// absolute value makes the winding irrelevant, and z is ignored, so it suits flat meshes only. A
// corner that repeats its neighbour adds nothing, so a quad folded into a triangle is measured
// correctly too.
float QuadArea(const UIQuad& q) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& p = q.v[i].position;
        const Vector3& n = q.v[(i + 1) % 4].position;
        a += p.x * n.y - n.x * p.y;
    }
    return std::fabs(a) * 0.5f;
}

// Returns the commands in draw order. The pointers lead into the canvas's own command list, so use
// them before the next Step() and fetch them again afterwards.
std::vector<const UIDrawCommand*> CommandsOf(const Canvas* canvas, const Graphic* g) {
    std::vector<const UIDrawCommand*> out;
    for (const UIDrawCommand& c : canvas->drawList().commands)
        if (c.graphic == g) out.push_back(&c);
    return out;
}

// Looks down +z: a screen point is the world point (x, y).
struct FlatCamera : ICanvasCamera {
    // The ray starts at z -100, so a hit on a plane at z has distance z + 100, matching the depth
    // returned by WorldToScreenPoint.
    Ray ScreenPointToRay(Vector2 p) const override { return Ray({p.x, p.y, -100}, {0, 0, 1}); }
    Vector3 WorldToScreenPoint(Vector3 w) const override { return {w.x, w.y, w.z + 100}; }
};

}  // namespace

using Graphics = UITest;

// Checks each image type by its quad count and total area. Together they catch missing pieces as
// well as overlapping or wrongly sized ones, without fixing the order of the quads.
TEST_F(Graphics, ImageTypesBuildTheirQuads) {
    Canvas* canvas = MakeCanvas();
    auto texture = std::make_shared<Texture2D>(256, 256);
    // A 64 x 64 region of a 256 x 256 texture with a 16-pixel border.
    auto sprite = Sprite::Create(texture, {64, 128, 64, 64});
    sprite->border = {16, 16, 16, 16};
    Image* img = MakeImageAt(canvas->transform(), "Image", 0, 0, 200, 100);
    img->SetSprite(sprite);
    // The cases share one image and run in order, each keeping what the earlier ones set. The
    // hollow case needs the sliced type before it, and the radial ones need the filled type, so
    // reordering them changes the expected numbers.
    struct Case {
        const char* what;
        std::function<void()> setup;
        size_t quads;
        float area;  // of all quads together
    } cases[] = {
        {"simple", [&] { img->SetType(Image::Type::Simple); }, 1, 200 * 100},
        {"sliced", [&] { img->SetType(Image::Type::Sliced); }, 9, 200 * 100},
        {"sliced hollow", [&] { img->SetFillCenter(false); }, 8, 200 * 100 - 168 * 68},
        {"tiled", [&] {
             // This sprite has no border, so the whole 64 x 64 region repeats: 200 / 64 needs 4
             // columns and 100 / 64 needs 2 rows, giving 8 quads. The cut tiles still add up to
             // the full rect.
             img->SetSprite(Sprite::Create(texture, {0, 0, 64, 64}));
             img->SetType(Image::Type::Tiled);
         }, 8, 200 * 100},  // 64-unit tiles: 4 across (the last cut), 2 down
        {"filled horizontally a quarter from the right", [&] {
             img->SetType(Image::Type::Filled);
             img->SetFillMethod(Image::FillMethod::Horizontal);
             img->SetFillOrigin(1);
             // A quarter of the 200 width is 50, at the full height of 100.
             img->SetFillAmount(0.25f);
         }, 1, 50 * 100},
        {"filled radially half", [&] {
             img->SetFillMethod(Image::FillMethod::Radial360);
             // Half the circle takes two quads, and the next case's quarter takes one. The area
             // follows the fill amount here because the sweep is about the middle of the rect.
             img->SetFillAmount(0.5f);
         }, 2, 200 * 100 / 2},
        {"filled radially a quarter", [&] { img->SetFillAmount(0.25f); }, 1, 200 * 100 / 4},
        {"filled radially nothing", [&] { img->SetFillAmount(0); }, 0, 0},
        {"aspect kept", [&] {
             img->SetType(Image::Type::Simple);
             // The region is square, so the height of 100 limits it and the drawn part is 100 x
             // 100 inside the 200 x 100 rect.
             img->SetPreserveAspect(true);
         }, 1, 100 * 100},
    };
    for (const Case& c : cases) {
        c.setup();
        const std::vector<UIQuad>& mesh = img->mesh();
        EXPECT_EQ(mesh.size(), c.quads) << c.what;
        float area = 0;
        for (const UIQuad& q : mesh) area += QuadArea(q);
        EXPECT_NEAR(area, c.area, 1.0f) << c.what;
        for (const UIQuad& q : mesh) EXPECT_EQ(q.texture, TextureOf(texture.get())) << c.what;
    }
    // The simple image samples exactly its region.
    img->SetSprite(sprite);
    img->SetPreserveAspect(false);
    const UIQuad& q = img->mesh().front();
    // Corner 0 is the lower left and corner 2 the one opposite. The region starts at 64 / 256 and
    // 128 / 256, and ends at 128 / 256 and 192 / 256.
    EXPECT_EQ(q.v[0].uv, Vector2(0.25f, 0.5f));
    EXPECT_EQ(q.v[2].uv, Vector2(0.5f, 0.75f));
    // Sliced corners keep their size until the rect is too small for them, then shrink together.
    img->SetType(Image::Type::Sliced);
    // The left and right borders need 16 + 16 = 32 units but only 20 are there, so each is scaled
    // by 20 / 32 and comes out 10 wide.
    img->rectTransform()->SetSizeDelta({20, 100});
    float leftColumn = img->mesh().front().v[3].position.x - img->mesh().front().v[0].position.x;
    EXPECT_NEAR(leftColumn, 10, 1e-3f);
    // Native size: the region in canvas units.
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(64, 64));
}

// Follows colour, group alpha, clipping, batching, hits and the list version through one small
// tree. The expected batches and depths depend on the order in which the images are created.
TEST_F(Graphics, DrawListCarriesColourAlphaClipAndOrder) {
    Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    Image* back = MakeImageAt(canvas->transform(), "Back", 0, 0, 800, 600, {0.2f, 0.4f, 0.6f, 1});
    // A masked list: its rows are clipped to its rect, rows wholly outside are dropped.
    Image* view = MakeImageAt(canvas->transform(), "View", 100, 100, 200, 100, {1, 1, 1, 1});
    view->gameObject()->AddComponent<RectMask2D>();
    Image* inside = MakeImageAt(view->transform(), "Inside", 10, 10, 50, 50);
    // Covers x 250 to 350 and y 150 to 250 on the canvas, while the view ends at 300 and 200. It
    // is therefore kept whole in the list with a clip rect, not dropped.
    Image* across = MakeImageAt(view->transform(), "Across", 150, 50, 100, 100);
    Image* outside = MakeImageAt(view->transform(), "Outside", 300, 0, 50, 50);
    Step();
    const UIDrawList& list = canvas->drawList();
    ASSERT_EQ(CommandsOf(canvas, back).size(), 1u);
    const UIDrawCommand& b = *CommandsOf(canvas, back)[0];
    // The group's alpha of 0.5 multiplies the graphic's own alpha of 1; red, green and blue stay
    // as set.
    EXPECT_EQ(b.v[0].color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FALSE(b.clipped);
    EXPECT_EQ(b.Bounds(), Rect(0, 0, 800, 600));
    const UIDrawCommand& a = *CommandsOf(canvas, across)[0];
    EXPECT_TRUE(a.clipped);
    EXPECT_EQ(a.clipRect, Rect(100, 100, 200, 100));
    EXPECT_EQ(CommandsOf(canvas, inside).size(), 1u);
    EXPECT_TRUE(CommandsOf(canvas, outside).empty());
    EXPECT_TRUE(outside->isCulled());
    // Draw order is tree order; depths grow with it.
    EXPECT_LT(b.depth, CommandsOf(canvas, view)[0]->depth);
    EXPECT_LT(CommandsOf(canvas, inside)[0]->depth, a.depth);
    // Plain-colour quads without a change of clip share a batch.
    EXPECT_EQ(list.batches.size(), 2u);
    // Back and View come first without a clip; the view's own image is not clipped by the mask it
    // carries. Inside and Across then share the view's clip rect and form the second batch.
    EXPECT_EQ(list.batches[0].count, 2);
    EXPECT_EQ(list.batches[1].count, 2);

    // A culled row takes no hits; the clipped part of a row takes none either.
    std::vector<RaycastResult> hits;
    // The view ends at x 300, so this point has only the back image under it.
    UISystem::Get().RaycastAll({320, 120}, hits);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject.get(), back->gameObject());
    // This point is in the part of Across that the clip leaves visible, x 250 to 300 and y 150 to
    // 200, so it wins over View and Back beneath it.
    UISystem::Get().RaycastAll({260, 160}, hits);
    EXPECT_EQ(hits.front().gameObject.get(), across->gameObject());

    // Nothing changes: the list stays as it is.
    std::uint64_t version = list.version;
    Step(3);
    EXPECT_EQ(list.version, version);
    // A selectable's tint multiplies at draw time without a new mesh.
    back->SetRendererColor({1, 0, 1, 1});
    Step();
    // Each channel is the product of both colours: green is 0.4 x 0 = 0, and alpha is still 1 x 1
    // x 0.5 from the group.
    EXPECT_EQ(CommandsOf(canvas, back)[0]->v[0].color, Color(0.2f, 0, 0.6f, 0.5f));
    EXPECT_GT(list.version, version);
}

// Hiding the mask's graphic removes its draw command. The outline part reads mesh() directly, in
// the graphic's local space, so neither the mask nor the canvas position enters the numbers.
TEST_F(Graphics, MasksHideTheirGraphicOnRequestAndEffectsCopyQuads) {
    Canvas* canvas = MakeCanvas();
    Image* frame = MakeImageAt(canvas->transform(), "Frame", 100, 100, 100, 100);
    auto* mask = frame->gameObject()->AddComponent<Mask>();
    Image* big = MakeImageAt(frame->transform(), "Big", -50, -50, 400, 400);
    Step();
    EXPECT_EQ(CommandsOf(canvas, frame).size(), 1u);
    EXPECT_EQ(CommandsOf(canvas, big)[0]->clipRect, Rect(100, 100, 100, 100));
    mask->SetShowMaskGraphic(false);
    Step();
    EXPECT_TRUE(CommandsOf(canvas, frame).empty());

    auto* outline = big->gameObject()->AddComponent<Outline>();
    outline->SetEffectColor({1, 0, 0, 0.5f});
    outline->SetEffectDistance({2, 3});
    const std::vector<UIQuad>& mesh = big->mesh();
    ASSERT_EQ(mesh.size(), 5u);  // four copies behind the original
    // The copies come first in the mesh so that the original, at index 4, is drawn over them. The
    // first copy is shifted by the full effect distance.
    EXPECT_EQ(mesh[0].v[0].position, Vector3(2, 3, 0));  // its rect starts at its lower-left pivot
    EXPECT_EQ(mesh[0].v[0].color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(mesh[4].v[0].color, Color::white());
    outline->SetEnabled(false);
    EXPECT_EQ(big->mesh().size(), 1u);
}

// The expected numbers rest on fixed-size character cells that scale with the font size, so they
// do not depend on installed fonts.
TEST_F(Graphics, TextAlignsWrapsTruncatesAndFits) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeRect(canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(10);  // cells 5 x 12
    text->SetText("abcd");
    struct Case {
        TextAnchor anchor;
        // "abcd" measures 20 x 12. Upper left gives y 30 - 12 = 18, the middle gives -20 / 2 and
        // -12 / 2, and lower right gives x 50 - 20 = 30.
        Vector2 firstGlyphMin;  // local, the rect spans -50..50 x -30..30
    } cases[] = {{TextAnchor::UpperLeft, {-50, 18}},
                 {TextAnchor::MiddleCenter, {-10, -6}},
                 {TextAnchor::LowerRight, {30, -30}}};
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        const TextLayoutResult& l = text->layout();
        ASSERT_EQ(l.glyphs.size(), 4u);
        EXPECT_EQ(l.glyphs[0].min, c.firstGlyphMin) << static_cast<int>(c.anchor);
    }
    text->SetAlignment(TextAnchor::UpperLeft);
    // 20 cells a line: wraps at the last space that fits; 6 lines, of which 5 fit.
    text->SetText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen");
    const TextLayoutResult& wrapped = text->layout();
    // Five lines of 12 fill the height of 60 exactly, so the sixth is cut and the result is marked
    // truncated.
    EXPECT_EQ(wrapped.lines.size(), 5u);
    EXPECT_TRUE(wrapped.truncated);
    EXPECT_EQ(wrapped.lines[0].startChar, 0);
    // The end is exclusive and leaves out the space at the break. Adding " five" would make 23
    // cells, over the 20 that fit.
    EXPECT_EQ(wrapped.lines[0].endChar, 18);  // "one two three four"
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_FALSE(text->layout().truncated);
    // Best fit: the largest size whose text fits 100 x 60.
    text->SetText("fit me");
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(4);
    text->SetResizeTextMaxSize(60);
    // At size 34 a cell is 17 wide, and 6 x 17 = 102 no longer fits in 100.
    EXPECT_EQ(text->layout().fontSizeUsed, 33);  // 6 cells of 16.5 fit in 100 at size 33
    // Rich text colours its part; the tags are not drawn.
    text->SetResizeTextForBestFit(false);
    text->SetColor({1, 1, 1, 1});
    text->SetText("a<color=#FF0000>b</color>c");
    const TextLayoutResult& rich = text->layout();
    ASSERT_EQ(rich.glyphs.size(), 3u);
    EXPECT_EQ(rich.glyphs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(rich.glyphs[2].color, Color(1, 1, 1, 1));
    text->SetSupportRichText(false);
    // With rich text off the tags count as ordinary characters: 3 letters, 15 for the opening tag
    // and 8 for the closing one.
    EXPECT_EQ(text->layout().glyphs.size(), 26u);
}

// The canvas has no parent, so its local position is its world position, and its size is in world
// units.
TEST_F(Graphics, WorldSpaceCanvasesDrawInTheSceneAndAreHitThroughTheirCamera) {
    GameObject* go = GameObject::Create("Marker");
    auto* rt = go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::WorldSpace);
    rt->SetSizeDelta({2, 1});
    rt->SetLocalPosition({10, 20, 5});
    Image* label = MakeImageAt(rt, "Label", 0, 0, 2, 1);
    Step();
    const UIDrawCommand& c = *CommandsOf(canvas, label)[0];
    // The 2 x 1 rect is centred on (10, 20), so its lower-left corner is half the size away: 10 -
    // 1 and 20 - 0.5, at the canvas's z of 5.
    EXPECT_EQ(c.v[0].position, Vector3(9, 19.5f, 5));  // world units, not pixels
    std::vector<RaycastResult> hits;
    UISystem::Get().RaycastAll({10, 20}, hits);
    EXPECT_TRUE(hits.empty());  // no camera: never hit
    FlatCamera cam;
    canvas->SetWorldCamera(&cam);
    UISystem::Get().RaycastAll({10, 20}, hits);
    ASSERT_EQ(hits.size(), 1u);
    // The ray starts at z -100 and meets the canvas at z 5.
    EXPECT_NEAR(hits[0].distance, 105, 1e-3f);
    // Overlays draw after world-space canvases.
    MakeCanvas("Hud");
    Step();
    EXPECT_EQ(UISystem::Get().DrawLists().front()->canvas, canvas);
}

namespace {
// The parts of a draw list that reach the screen, for comparing two lists.
struct DrawnState {
    // Holds two opposite corners, red, the far u coordinate, the graphic, the depth and the
    // clipped flag. The list's version is left out because it counts updates, not content.
    std::vector<std::tuple<float, float, float, float, float, float, const Graphic*, int, bool>> quads;
    std::vector<std::pair<int, int>> batches;
    std::vector<std::pair<const Graphic*, float>> targets;
    static DrawnState Of(const Canvas* c) {
        DrawnState s;
        for (const UIDrawCommand& d : c->drawList().commands)
            s.quads.emplace_back(d.v[0].position.x, d.v[0].position.y, d.v[2].position.x, d.v[2].position.y,
                                 d.v[0].color.r, d.v[2].uv.x, d.graphic, d.depth, d.clipped);
        for (const UIDrawBatch& b : c->drawList().batches) s.batches.emplace_back(b.first, b.count);
        for (const CanvasRaycastTarget& t : c->raycastTargets()) s.targets.emplace_back(t.graphic, t.corners[2].x);
        return s;
    }
    // Compares floats exactly, so a patched list has to reproduce the same values as a rebuilt
    // one, not merely close ones.
    bool operator==(const DrawnState&) const = default;
};
}  // namespace

// A patch rewrites one graphic's quads in place, and a rebuild makes the list anew. Label sits
// between Before and After in the tree, so a change in its glyph count shifts where the later
// graphics' commands lie.
TEST_F(Graphics, AChangedGraphicRewritesOnlyItsOwnQuadsAndTheListMatchesAFullRebuild) {
    Canvas* canvas = MakeCanvas();
    Image* before = MakeImageAt(canvas->transform(), "Before", 10, 10, 50, 20);
    RectTransform* rt = MakeRect(canvas->transform(), "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 40});
    auto* label = rt->gameObject()->AddComponent<Text>();
    label->SetFontSize(10);
    label->SetText("abcd");
    Image* after = MakeImageAt(canvas->transform(), "After", 100, 10, 50, 20);
    Image* clipped = MakeImageAt(canvas->transform(), "Clipped", 200, 200, 40, 40);
    clipped->gameObject()->AddComponent<RectMask2D>();
    Image* inside = MakeImageAt(clipped->transform(), "Inside", 5, 5, 10, 10);
    Step();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"text grows", [&] { label->SetText("abcdefghij"); }},
        {"text shrinks", [&] { label->SetText("ab"); }},
        {"colour", [&] { before->SetColor(Color(1, 0, 0, 1)); }},
        {"resized in place", [&] { after->rectTransform()->SetSizeDelta({80, 30}); }},
        {"inside a clip", [&] { inside->SetColor(Color(0, 1, 0, 1)); }},
    };
    UISystem& ui = UISystem::Get();
    bool flip = false;
    for (const Case& c : cases) {
        // Taken anew for each case, because the full rebuild at the end of the previous one raised
        // the counter.
        const unsigned long long rebuilds = ui.canvasRebuildCount(), patches = ui.meshPatchCount();
        const std::uint64_t version = canvas->drawList().version;
        c.change();
        Step();
        EXPECT_EQ(ui.canvasRebuildCount(), rebuilds) << c.what;
        EXPECT_EQ(ui.meshPatchCount(), patches + 1) << c.what;
        EXPECT_NE(canvas->drawList().version, version) << c.what;
        // The graphic drawn after it is found where the change moved it.
        flip = !flip;
        // The colour alternates so that each pass sets a different value from the last; setting
        // the same one again would give Step() nothing to patch.
        after->SetColor(flip ? Color(0, 0, 1, 1) : Color::white());
        Step();
        EXPECT_EQ(ui.canvasRebuildCount(), rebuilds) << c.what;
        // Taken before everything is marked dirty, since the rebuild would replace a wrongly
        // patched list with a correct one.
        const DrawnState patched = DrawnState::Of(canvas);
        ui.SetAllVisualDirty();
        Step();
        EXPECT_EQ(ui.canvasRebuildCount(), rebuilds + 1) << c.what;
        EXPECT_TRUE(DrawnState::Of(canvas) == patched) << c.what;
    }
    // A graphic moved out of its clip is culled: the list is built again.
    const unsigned long long rebuilds = ui.canvasRebuildCount();
    inside->rectTransform()->SetSizeDelta({1, 1});
    // The clip is only 40 x 40, so this offset puts the graphic wholly outside it. Both setters
    // run before one Step(), which is why a single rebuild is expected.
    inside->rectTransform()->SetAnchoredPosition({500, 500});
    Step();
    EXPECT_EQ(ui.canvasRebuildCount(), rebuilds + 1);
    EXPECT_TRUE(CommandsOf(canvas, inside).empty());
}

// An unchanged hierarchy is not walked again; every kind of change below the
// canvas (deep moves, switching subtrees off and on, parenting, order, new and
// destroyed objects, fields written by name) still reaches the draw list,
// which then matches a full rebuild.
TEST_F(Graphics, AnUnchangedTreeIsNotWalkedAndEveryChangeBelowTheCanvasStillRedraws) {
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeImageAt(canvas->transform(), "Panel", 10, 10, 300, 300);
    Image* box = MakeImageAt(panel->transform(), "Box", 10, 10, 200, 200);
    Image* deep = MakeImageAt(box->transform(), "Deep", 5, 5, 20, 20);
    Image* other = MakeImageAt(canvas->transform(), "Other", 400, 10, 50, 50);
    Step();
    UISystem& ui = UISystem::Get();
    auto drawnX = [&](const Graphic* g) {
        std::vector<const UIDrawCommand*> cmds = CommandsOf(canvas, g);
        // -1 stands for "not drawn"; every position expected below is positive, so the two cannot
        // be confused.
        return cmds.empty() ? -1.0f : cmds[0]->v[0].position.x;
    };
    {
        const unsigned long long walks = ui.treeWalkCount();
        const std::uint64_t version = canvas->drawList().version;
        for (int i = 0; i < 3; ++i) Step();
        // Idle frames must leave both the walk count and the list version alone.
        EXPECT_EQ(ui.treeWalkCount(), walks);
        EXPECT_EQ(canvas->drawList().version, version);
    }
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool()> drawn;  // the change is seen in the draw list
    };
    // Declared ahead of the table because the lambdas capture it by reference: one case's change
    // fills it in, and its check reads it afterwards.
    Image* added = nullptr;
    // The cases build on each other. Deep keeps the x of 7 written by name through the switching
    // and the move to Other, so it is later expected at 400 + 7. Box is the last command after the
    // reordering only because Deep has left it by then.
    const Case cases[] = {
        {"deep child moved", [&] { deep->rectTransform()->SetAnchoredPosition({50, 5}); },
         [&] { return drawnX(deep) == 10 + 10 + 50; }},
        {"deep child moved through the transform",
         [&] { deep->transform()->SetLocalPosition(deep->transform()->localPosition() + Vector3(5, 0, 0)); },
         [&] { return drawnX(deep) == 10 + 10 + 55; }},
        {"field written by name",
         [&] {
             const engine::FieldInfo* f = deep->rectTransform()->GetType().FindField("anchoredPosition");
             // A failed assertion here leaves only this lambda, which must return void for the
             // macro to compile. The loop goes on, and the position check then fails as well.
             ASSERT_NE(f, nullptr);
             f->set(deep->rectTransform(), Value(Vector2{7, 5}));
         },
         [&] { return drawnX(deep) == 10 + 10 + 7; }},
        {"subtree switched off", [&] { box->gameObject()->SetActive(false); },
         [&] { return CommandsOf(canvas, deep).empty() && CommandsOf(canvas, box).empty(); }},
        {"subtree switched on again", [&] { box->gameObject()->SetActive(true); },
         [&] { return drawnX(deep) == 10 + 10 + 7 && drawnX(box) == 20; }},
        {"moved under another parent", [&] { deep->transform()->SetParent(other->transform(), false); },
         [&] { return drawnX(deep) == 400 + 7; }},
        {"sibling order changed", [&] { panel->transform()->SetAsLastSibling(); },
         [&] { return canvas->drawList().commands.back().graphic == box; }},
        {"object added deep down", [&] { added = MakeImageAt(box->transform(), "Added", 30, 0, 5, 5); },
         [&] { return drawnX(added) == 10 + 10 + 30; }},
        {"object destroyed", [&] { engine::Destroy(other->gameObject()); },
         [&] { return CommandsOf(canvas, deep).empty(); }},
    };
    for (const Case& c : cases) {
        c.change();
        Step();
        // Checked before the full rebuild below, which would draw the change even if the normal
        // update had missed it.
        EXPECT_TRUE(c.drawn()) << c.what;
        const DrawnState seen = DrawnState::Of(canvas);
        ui.SetAllVisualDirty();
        Step();
        EXPECT_TRUE(DrawnState::Of(canvas) == seen) << c.what;
    }
}
