// The aim follows the weapon's aim type and the player's concentration.

#include <gtest/gtest.h>

#include "tests/game/ui/hud_fixture.h"

namespace hudtest {
namespace {

// Adds an aim with a handgun and a melee child to the HUD. The aim starts switched off with
// nothing selected, so a test has to call EnableAim before a concentration takes effect.
class AimTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        aimObj = Rect(root, "Aim", false);
        aim = aimObj->AddComponent<InGameAim>();
        GameObject* handgunObj = Rect(aimObj, "Handgun", false);
        handgun = handgunObj->AddComponent<WeaponUiAimHandgun>();
        handgun->centerImage = Rect(handgunObj, "Dot");
        handgun->topImage = Line(handgunObj, "Top");
        handgun->leftImage = Line(handgunObj, "Left");
        handgun->rightImage = Line(handgunObj, "Right");
        handgun->bottomImage = Line(handgunObj, "Bottom");
        // Each line moves along one axis, from 10 units off the centre at concentration 0 to 50
        // units just below full, with the sign giving its side.
        handgun->topMinDistancePosition = {0, 10};
        handgun->topMaxDistancePosition = {0, 50};
        handgun->leftMinDistancePosition = {-10, 0};
        handgun->leftMaxDistancePosition = {-50, 0};
        handgun->rightMinDistancePosition = {10, 0};
        handgun->rightMaxDistancePosition = {50, 0};
        handgun->bottomMinDistancePosition = {0, -10};
        handgun->bottomMaxDistancePosition = {0, -50};
        Rect(aimObj, "Melee", false)->AddComponent<WeaponUiAimMelee>();
    }
    // Both anchor points are the parent's centre, so a line's anchored position is its offset from
    // the middle of the aim.
    static uitest::RectTransform* Line(GameObject* parent, const std::string& name) {
        return MakeRect(parent->transform(), name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 16});
    }
    // True when all four lines are active; one hidden line is enough to make it false.
    bool LinesShown() const {
        return handgun->topImage->gameObject()->activeSelf() && handgun->bottomImage->gameObject()->activeSelf() &&
               handgun->leftImage->gameObject()->activeSelf() && handgun->rightImage->gameObject()->activeSelf();
    }

    GameObject* aimObj = nullptr;
    InGameAim* aim = nullptr;
    WeaponUiAimHandgun* handgun = nullptr;
};

TEST_F(AimTest, HandgunLinesSpreadWithConcentrationAndTheDotReplacesThemAtFull) {
    struct Case {
        float concentration;
        bool dot;
        // Not read in the rows where the dot is shown, which is why those hold 0.
        float top, right;  // the top line's y and the right line's x
    };
    // The distance is 10 + 40 * concentration: 0.5 gives 30 and 0.99 gives 49.6. Values outside 0
    // to 1 act like the nearest end, so -1 gives 10 and 2 shows the dot just as 1 does.
    const Case cases[] = {{-1, false, 10, 10}, {0, false, 10, 10}, {0.5f, false, 30, 30},
                          {0.99f, false, 49.6f, 49.6f}, {1, true, 0, 0}, {2, true, 0, 0}};
    // One aim stays enabled for the whole table, so the rows also check going from one
    // concentration to the next, including from the lines to the dot.
    aim->EnableAim("Handgun");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.concentration);
        aim->SetConcentration(c.concentration);
        Step();
        EXPECT_EQ(handgun->centerImage->activeSelf(), c.dot);
        EXPECT_EQ(LinesShown(), !c.dot);
        if (!c.dot) {
            EXPECT_NEAR(handgun->topImage->anchoredPosition().y, c.top, 1e-3);
            EXPECT_NEAR(handgun->rightImage->anchoredPosition().x, c.right, 1e-3);
            EXPECT_NEAR(handgun->bottomImage->anchoredPosition().y, -c.top, 1e-3);
            EXPECT_NEAR(handgun->leftImage->anchoredPosition().x, -c.right, 1e-3);
        }
    }
}

TEST_F(AimTest, TheSameConcentrationAgainChangesNothing) {
    aim->EnableAim("Handgun");
    aim->SetConcentration(0.5f);
    // 99 lies outside the 10 to 50 range, so the aim could not have put the line there itself; if
    // the repeated 0.5 were applied again, y would go back to 30.
    handgun->topImage->SetAnchoredPosition({0, 99});
    aim->SetConcentration(0.5f);
    Step();
    EXPECT_EQ(handgun->topImage->anchoredPosition().y, 99);
}

TEST_F(AimTest, EnableShowsTheNamedAimAndAnUnknownNameShowsNothing) {
    // The unknown name is tried first, while nothing is selected yet, so a null currAim and a
    // hidden aim mean that the call left both as they were.
    aim->EnableAim("Rocket");
    EXPECT_FALSE(aimObj->activeSelf());
    EXPECT_EQ(aim->currAim.get(), nullptr);
    aim->EnableAim("Handgun");
    EXPECT_TRUE(aimObj->activeSelf());
    EXPECT_TRUE(handgun->gameObject()->activeSelf());
    EXPECT_EQ(aim->currAim.get(), handgun);
}

TEST_F(AimTest, ConcentrationWithoutAnAimIsIgnored) {
    aim->SetConcentration(0.25f);
    // The value stays at its starting 1 rather than being kept for the next aim that is enabled.
    EXPECT_EQ(aim->concentration, 1);
}

TEST_F(AimTest, DisableHidesTheAimAndItsCurrentChild) {
    // Disabling with no current aim must be harmless, so it is tried before anything is enabled.
    aim->DisableAim();
    EXPECT_FALSE(aimObj->activeSelf());
    aim->EnableAim("Handgun");
    aim->DisableAim();
    EXPECT_FALSE(aimObj->activeSelf());
    // The child is switched off as well as its parent; otherwise it would reappear when the parent
    // is next shown for another weapon.
    EXPECT_FALSE(handgun->gameObject()->activeSelf());
    EXPECT_EQ(aim->currAim.get(), nullptr);
}

}  // namespace
}  // namespace hudtest
