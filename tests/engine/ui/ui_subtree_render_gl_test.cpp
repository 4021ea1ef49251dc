// One UI object drawn off screen: its own quads and its children's land at
// their place relative to the chosen rectangle; what lies outside the subtree
// stays out, even when drawn over it on screen.

#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_subtree_render.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

class SubtreeRenderGl : public UIGlTest<320, 240> {
protected:
    static Image* Box(engine::Transform* parent, const std::string& name, Color c, engine::Vector2 pos, engine::Vector2 size) {
        Image* i = UIFactory::CreatePanel(parent, name);
        i->SetColor(c);
        RectTransform* r = i->rectTransform();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetAnchoredPosition(pos);
        r->SetSizeDelta(size);
        return i;
    }
    static engine::Color32 At(const engine::Image& img, int x, int y) {
        const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};

TEST_F(SubtreeRenderGl, TheSubtreeIsDrawnAtItsPlaceAndNothingElse) {
    Canvas* canvas = MakeCanvas();
    Image* area = Box(canvas->transform(), "Area", {1, 0, 0, 1}, {40, 30}, {120, 80});
    Box(area->transform(), "Inner", {0, 0, 1, 1}, {10, 20}, {30, 10});
    Image* hidden = Box(area->transform(), "Hidden", {1, 1, 0, 1}, {60, 5}, {20, 20});
    hidden->gameObject()->SetActive(false);
    Box(canvas->transform(), "Over", {0, 1, 0, 1}, {100, 40}, {100, 100});  // drawn above the area, not part of it
    Step();

    const engine::RectInt rect = engine::ui::ScreenRectOf(*area->rectTransform());
    EXPECT_EQ(rect, (engine::RectInt{40, 30, 120, 80}));
    std::string error;
    engine::Image img = engine::ui::RenderSubtreeToImage(*area->rectTransform(), rect, &error);
    ASSERT_EQ(img.width, 120) << error;
    ASSERT_EQ(img.height, 80);
    EXPECT_EQ(img.channels, 3);
    struct Case {
        int x, y;
        engine::Color32 want;
        const char* what;
    };
    const Case cases[] = {
        {2, 2, {255, 0, 0, 255}, "the area's own colour"},
        {15, 25, {0, 0, 255, 255}, "a child at its place (row 0 at the bottom)"},
        {15, 5, {255, 0, 0, 255}, "below the child"},
        {70, 60, {255, 0, 0, 255}, "under an object outside the subtree"},
        {65, 10, {255, 0, 0, 255}, "where a hidden child would be"},
    };
    for (const Case& c : cases) EXPECT_EQ(At(img, c.x, c.y), c.want) << c.what;

    // Drawing into a target clears it first; an empty area draws nothing.
    engine::RenderTexture target(16, 16, 0, 1);
    EXPECT_TRUE(engine::ui::DrawSubtree(*area->rectTransform(), {40, 30, 16, 16}, target, {0, 0, 0, 1}));
    EXPECT_EQ(target.ReadPixels32()[0].r, 255);
    EXPECT_TRUE(engine::ui::RenderSubtreeToImage(*area->rectTransform(), {0, 0, 0, 10}, &error).pixels.empty());
}

}  // namespace
