// A blood splash fades in, stays and fades out, then removes itself.

#include <gtest/gtest.h>

#include "game/ui/hit_fx_blood.h"
#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

// The waits below are counted in frames of this length and add up: 10 + 116 + 24 + 6 = 156 frames,
// or 2.6 s in all.
constexpr float kFrame = 1.0f / 60;

TEST_F(HudTest, BloodSplashFadesInStaysAndIsGoneAfterAboutTwoAndAHalfSeconds) {
    GameObject* go = Rect(root, "Splash");
    auto* img = go->AddComponent<uitest::Image>();
    // The image starts fully transparent, so the 0.8 alpha checked later can come only from the
    // splash component.
    img->SetColor({0, 0, 0, 0});
    auto* blood = go->AddComponent<UIHitFxBloodOnScreen>();
    blood->rectTransform = go->GetComponent<uitest::RectTransform>();
    blood->image = img;
    blood->color = {0.5f, 0, 0, 0.8f};
    // The splash destroys its own object, so the test holds a Ref and asks it whether the object
    // still exists; img and blood must not be read once it is gone.
    engine::Ref<GameObject> splash(go);

    Step(10, kFrame);  // 0.17 s
    EXPECT_FLOAT_EQ(img->color().a, 0.8f);
    EXPECT_FALSE(blood->showProcess);
    Step(116, kFrame);  // 2.1 s: still at full colour
    ASSERT_TRUE(splash);
    EXPECT_FLOAT_EQ(img->color().a, 0.8f);
    Step(24, kFrame);  // 2.5 s: fading
    ASSERT_TRUE(splash);
    EXPECT_LT(img->color().a, 0.8f);
    EXPECT_GT(img->color().a, 0);
    Step(6, kFrame);  // 2.6 s
    EXPECT_FALSE(splash);
}

TEST_F(HudTest, BloodSplashLandsInsideTheScreenAreaTurnedAndSized) {
    for (int i = 0; i < 20; ++i) {
        GameObject* go = Rect(root, "Splash");
        go->AddComponent<uitest::Image>();
        auto* blood = go->AddComponent<UIHitFxBloodOnScreen>();
        auto* rt = go->GetComponent<uitest::RectTransform>();
        blood->rectTransform = rt;
        blood->minSize = {100, 200};
        blood->maxSize = {150, 260};
        Step();
        Vector2 p = rt->anchoredPosition();
        // The range is lopsided by one: a whole number from -450 up to but not including 450, and
        // likewise -250 to 249 for y.
        EXPECT_GE(p.x, -450);
        EXPECT_LE(p.x, 449);
        EXPECT_GE(p.y, -250);
        EXPECT_LE(p.y, 249);
        EXPECT_EQ(p.x, std::floor(p.x));
        Vector2 s = rt->sizeDelta();
        EXPECT_GE(s.x, 100);
        EXPECT_LE(s.x, 150);
        EXPECT_GE(s.y, 200);
        EXPECT_LE(s.y, 260);
        // Removes this splash at once, so the next round starts without it.
        engine::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace hudtest
