/*
 * Checks what a shown toast looks like, which show animation it asks for and when it goes away.
 * The fixture builds the layer, label, background and animator by hand while their holder is off,
 * so that SystemNotifications wakes with its references in place. A ShowNotification call sets
 * looks, remaining time and animator parameters, stepping frames uses the time up, and the tests
 * read the results from those same objects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/render/render_settings.h"
#include "foundation/ui/toasts/system_notifications.h"
#include "tests/foundation/ui/ui_fixture.h"

using namespace libtest;
using VRAX::SystemNotifications;
using Pos = SystemNotifications::ShowPosition;
using Style = SystemNotifications::BackgroundStyle;

namespace {

class Toasts : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        GameObject* holder = GameObject::Create("SystemNotifications");
        holder->SetActive(false);  // configured before it wakes, as a scene would
        toasts = holder->AddComponent<SystemNotifications>();
        GameObject* layerGo = GameObject::Create("Layer", holder->transform());
        layerGo->AddComponent<RectTransform>();
        layerGo->AddComponent<Canvas>()->SetSortingOrder(100);
        scaler = layerGo->AddComponent<CanvasScaler>();
        scaler->SetReferenceResolution({1000, 1000});
        group = layerGo->AddComponent<CanvasGroup>();
        RectTransform* fab = RectAt(layerGo->transform(), "Toast", 0, 0, 400, 60);
        background = ImageAt(fab, "Background", 0, 0, 400, 60);
        label = RectAt(fab, "Text", 0, 0, 400, 60)->gameObject()->AddComponent<Text>();
        auto* anim = fab->gameObject()->AddComponent<Animator>();
        auto controller = std::make_shared<AnimatorController>();
        controller->parameters = {{"AnimationSpeed", AnimatorControllerParameterType::Float},
                                  {"ShowTop", AnimatorControllerParameterType::Trigger},
                                  {"ShowBottom", AnimatorControllerParameterType::Trigger}};
        // The controller's only state, given no transitions or motion. Triggers therefore stay set
        // until a test resets them, so GetBool can tell which one was fired, and nothing raises
        // the group's alpha.
        AnimatorState idle;
        idle.name = "Idle";
        controller->states.push_back(idle);
        anim->SetController(controller);
        toasts->fab = fab->gameObject();
        toasts->canvasGroup = group;
        toasts->animator = anim;
        toasts->roundedSprite = Sprite::Create(nullptr, engine::Rect(0, 0, 64, 64));
        toasts->squaredSprite = Sprite::Create(nullptr, engine::Rect(0, 0, 64, 64));
        holder->SetActive(true);
        Step();
    }
    void TearDown() override {
        // The screen size outlives the fixture, and one of the tests changes it.
        Screen::SetResolution(1280, 720, false);
        UITest::TearDown();
    }
    // Child 0 is the layer object. Its active flag counts as shown, not its alpha, so a toast
    // waiting at alpha 0 for its animation is shown too.
    bool Shown() const { return toasts->transform()->GetChild(0)->gameObject()->activeSelf(); }
    Animator* anim() const { return toasts->animator.get(); }

    SystemNotifications* toasts = nullptr;
    CanvasScaler* scaler = nullptr;
    CanvasGroup* group = nullptr;
    engine::ui::Image* background = nullptr;
    Text* label = nullptr;
};

}  // namespace

TEST_F(Toasts, ASecondToastReplacesTheFirstAtOnceWithItsOwnLooksAndFullTime) {
    EXPECT_EQ(SystemNotifications::Instance(), toasts);
    toasts->ShowNotification("Bag is full", Color::white(), Color(0.7f, 0, 0, 0.6f), 2.0f, Pos::Top);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(anim()->GetBool("ShowTop"));
    EXPECT_FLOAT_EQ(anim()->GetFloat("AnimationSpeed"), 1);
    Step(50);  // one second of the first toast's two
    // No transition uses the trigger up, so it is cleared by hand; otherwise the ShowTop check
    // below would see the one from the first toast.
    anim()->ResetTrigger("ShowTop");

    // The first toast set AnimationSpeed to 1, so reading 2 below proves that the speed is passed
    // on again at each show.
    toasts->showSpeed = 2;
    toasts->ShowNotification("Cannot use", Color::yellow(), Color::blue(), Pos::Bottom);
    EXPECT_EQ(label->text(), "Cannot use");
    EXPECT_EQ(label->color(), Color::yellow());
    EXPECT_EQ(background->color(), Color::blue());
    EXPECT_TRUE(anim()->GetBool("ShowBottom"));
    EXPECT_FALSE(anim()->GetBool("ShowTop"));
    EXPECT_FLOAT_EQ(anim()->GetFloat("AnimationSpeed"), 2);
    EXPECT_FLOAT_EQ(toasts->_showTime, 2.5f);  // the default time, in full
    EXPECT_FLOAT_EQ(group->alpha(), 0);        // cleared; the show animation raises it

    // 1 s + 1.2 s is past the first toast's 2 s, while the second still has 2.5 - 1.2 = 1.3 s
    // left.
    Step(60);  // past the first toast's end: the second stays
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(toasts->IsShowing());
}

TEST_F(Toasts, TimeOutInRealTimeEvenWhilePaused) {
    engine::Time::SetTimeScale(0);
    toasts->ShowNotification("Paused");
    Step(124);  // 2.48 s of real time, no game time
    EXPECT_TRUE(Shown());
    Step(3);    // by 2.54 s the time is used up and the toast hidden
    EXPECT_FALSE(Shown());
    EXPECT_FALSE(toasts->IsShowing());
    EXPECT_FLOAT_EQ(group->alpha(), 0);
}

TEST_F(Toasts, WithoutAShowAnimationTheToastAppearsAtOnce) {
    // With no animator to raise the alpha, the component has to set it to 1 itself. The last check
    // makes sure that a missing animator is accepted without a warning.
    toasts->animator = nullptr;
    toasts->ShowNotification("Saved");
    EXPECT_FLOAT_EQ(group->alpha(), 1);
    toasts->HideNotification();
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(Toasts, AToastWithoutTimeGoesOnTheNextFrame) {
    // Zero and negative times still switch the toast on; the next step finds no time left and
    // hides it.
    for (float time : {0.0f, -3.0f}) {
        toasts->ShowNotification("Gone", time);
        EXPECT_TRUE(Shown());
        Step();
        EXPECT_FALSE(Shown()) << time;
    }
}

TEST_F(Toasts, EveryOverloadUsesTheDefaultStyleAndFillsInTheDefaults) {
    // Green and black differ from the red and blue passed below, so a default used in place of an
    // argument, or the reverse, shows up.
    toasts->defaultTextColor = Color::green();
    toasts->defaultBackgroundColor = Color::black();
    toasts->defaultShowPosition = Pos::Top;
    const Color red = Color::red(), blue = Color::blue();
    // Each row makes one call and lists what must come of it, with the default wherever the call
    // leaves a value out. "time+position" passes 1 s and Bottom, so green on black is filled in.
    struct Case {
        const char* name;
        std::function<void()> show;
        Color text, back;
        float time;
        const char* trigger;
    } cases[] = {
        {"text", [&] { toasts->ShowNotification("a"); }, Color::green(), Color::black(), 2.5f, "ShowTop"},
        {"time", [&] { toasts->ShowNotification("a", 4.0f); }, Color::green(), Color::black(), 4, "ShowTop"},
        {"position", [&] { toasts->ShowNotification("a", Pos::Bottom); }, Color::green(), Color::black(), 2.5f, "ShowBottom"},
        {"time+position", [&] { toasts->ShowNotification("a", 1.0f, Pos::Bottom); }, Color::green(), Color::black(), 1, "ShowBottom"},
        {"colour", [&] { toasts->ShowNotification("a", red); }, red, Color::black(), 2.5f, "ShowTop"},
        {"colour+position", [&] { toasts->ShowNotification("a", red, Pos::Bottom); }, red, Color::black(), 2.5f, "ShowBottom"},
        {"colours", [&] { toasts->ShowNotification("a", red, blue); }, red, blue, 2.5f, "ShowTop"},
        {"colours+position", [&] { toasts->ShowNotification("a", red, blue, Pos::Bottom); }, red, blue, 2.5f, "ShowBottom"},
        {"all", [&] { toasts->ShowNotification("a", red, blue, 3.0f, Pos::Top); }, red, blue, 3, "ShowTop"},
    };
    // No call in the table passes a style, so the sprite depends on defaultBackgroundStyle alone,
    // and the whole table runs once for each style.
    for (Style style : {Style::Rounded, Style::Squared}) {
        toasts->defaultBackgroundStyle = style;
        const auto& sprite = style == Style::Rounded ? toasts->roundedSprite : toasts->squaredSprite;
        for (const Case& c : cases) {
            // A trigger left from the row before would still be set and could pass this row's
            // check.
            anim()->ResetTrigger("ShowTop");
            anim()->ResetTrigger("ShowBottom");
            c.show();
            EXPECT_EQ(background->sprite(), sprite) << c.name;
            EXPECT_EQ(label->color(), c.text) << c.name;
            EXPECT_EQ(background->color(), c.back) << c.name;
            // Read before any frame has run, so nothing has been taken off the time yet.
            EXPECT_FLOAT_EQ(toasts->_showTime, c.time) << c.name;
            EXPECT_TRUE(anim()->GetBool(c.trigger)) << c.name;
        }
    }
}

TEST_F(Toasts, TheLayersReferenceResolutionFollowsTheWindowShapeAtStart) {
    // A wide window gives 1280 by 720 and a tall one the same turned round. A square one is
    // neither, so the 1000 by 1000 set below stays.
    struct Case {
        int width, height;
        Vector2 expected;
    } cases[] = {{1920, 1080, {1280, 720}}, {1080, 1920, {720, 1280}}, {900, 900, {1000, 1000}}};
    for (const Case& c : cases) {
        Screen::SetResolution(c.width, c.height, false);
        GameObject* holder = GameObject::Create("OtherToasts");
        holder->SetActive(false);
        // None of its fields is filled in here, so it has to find the scaler below its own object
        // by itself.
        holder->AddComponent<SystemNotifications>();
        GameObject* layer = GameObject::Create("Layer", holder->transform());
        layer->AddComponent<RectTransform>();
        layer->AddComponent<Canvas>();
        auto* other = layer->AddComponent<CanvasScaler>();
        other->SetReferenceResolution({1000, 1000});
        // The window size and the scaler's own resolution must be in place by now, because the
        // shape is taken into account as the component starts.
        holder->SetActive(true);
        Step();
        EXPECT_EQ(other->referenceResolution(), c.expected) << c.width << "x" << c.height;
    }
}
