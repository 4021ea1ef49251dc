/*
 * Exercises the two ways the editor speaks to the user: toasts, which pile up and end by
 * themselves, and the confirm panel, which holds one question at a time. A question carries an
 * action that runs when its button is invoked; a newer question replaces it and Escape drops it.
 * While a question is open the hub's hotkeys are off, and both ways of closing it turn them on
 * again.
 */
#include "editor/misc/notifications.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using engine::KeyCode;
using tavreltest::TavrelTest;

class ToastsAndConfirmTest : public TavrelTest {
protected:
    engine::Transform* toasts() { return hub->notifications->transform(); }
    // Reads the colour of the toast's line. The index follows the order of showing, and the toast
    // must still be present.
    engine::Color LineOf(int i) {
        return toasts()->GetChild(i)->Find("Back/Line")->gameObject()->GetComponent<engine::ui::Image>()->color();
    }
};

TEST_F(ToastsAndConfirmTest, EachShowAddsAToastAfterTheOthers) {
    // Read from the toast template, as a toast shown without a colour must keep the template's
    // own.
    const engine::Color templ = hub->notifications->fab->transform()->Find("Back/Line")->gameObject()
                                    ->GetComponent<engine::ui::Image>()->color();
    Tavrel::Notifications::Show("first");
    Tavrel::Notifications::Show("second", Tavrel::Notifications::redColor);
    int called = 0;
    Tavrel::Notifications::Show("third", Tavrel::Notifications::greenColor, "Do", [&] { ++called; });
    ASSERT_EQ(toasts()->childCount(), 3);
    EXPECT_EQ(toasts()->GetChild(0)->Find("Back/Text")->gameObject()->GetComponent<engine::ui::Text>()->text(), "first");
    EXPECT_EQ(LineOf(0), templ);
    EXPECT_EQ(LineOf(1), engine::Color(0.75f, 0, 0, 0.5f));
    // A toast without an action hides its button; the third, given a label and a callback, shows
    // it.
    EXPECT_FALSE(toasts()->GetChild(1)->Find("Back/ActionButton")->gameObject()->activeSelf());
    engine::GameObject* action = toasts()->GetChild(2)->Find("Back/ActionButton")->gameObject();
    EXPECT_TRUE(action->activeSelf());
    EXPECT_EQ(action->transform()->Find("Text")->gameObject()->GetComponent<engine::ui::Text>()->text(), "Do");
    action->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(called, 1);
    StepSeconds(5);
    EXPECT_EQ(toasts()->childCount(), 0) << "the template's timer ends them";
}

TEST_F(ToastsAndConfirmTest, OnlyTheLastQuestionsActionRunsAndEscapeRunsNone) {
    CreateProject("Questions", {false, false, false, false});
    std::vector<std::string> ran;
    hub->mainPanel->ShowPanel();
    Tavrel::ConfirmPanel::Show("one?", [&] { ran.push_back("one"); });
    EXPECT_FALSE(hub->mainPanel->gameObject()->activeSelf()) << "the question closes the main menu";
    EXPECT_FALSE(hub->hotkeysWork);
    // Asked while the first question is still open. It replaces both the text and the action, so
    // confirming runs "two" alone.
    Tavrel::ConfirmPanel::Show("two?", [&] { ran.push_back("two"); });
    EXPECT_EQ(hub->confirmPanel->text->text(), "two?");
    hub->confirmPanel->confirmButton->onClick.Invoke();
    EXPECT_EQ(ran, std::vector<std::string>{"two"});
    EXPECT_FALSE(hub->confirmPanel->gameObject()->activeSelf()) << "the layout closes the panel";
    EXPECT_TRUE(hub->hotkeysWork);

    ran.clear();
    // The panel is used again after a confirmation, so this also shows that the action run earlier
    // isn't kept.
    Tavrel::ConfirmPanel::Show("three?", [&] { ran.push_back("three"); });
    Press(KeyCode::Escape);
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(hub->confirmPanel->gameObject()->activeSelf());
    EXPECT_TRUE(hub->hotkeysWork);
}

TEST_F(ToastsAndConfirmTest, CloseProjectAndQuitAskBeforeActing) {
    CreateProject("Ask", {false, false, false, false});
    hub->mainPanel->ClickCloseProject();
    EXPECT_TRUE(hub->confirmPanel->gameObject()->activeSelf());
    Press(KeyCode::Escape);
    EXPECT_TRUE(Active("[TAVREL]/MAIN")) << "still in the project";
    hub->mainPanel->ClickQuit();
    EXPECT_EQ(hub->confirmPanel->text->text(), Tavrel::MainPanel::kQuitQuestion);
    EXPECT_FALSE(engine::Application::isQuitting());
    // The quit question is still open when this one replaces it, so the confirmation below must
    // close the project and not quit the application.
    hub->mainPanel->ClickCloseProject();
    hub->confirmPanel->confirmButton->onClick.Invoke();
    // Confirming just requests the scene load. The old hub remains the instance until frames are
    // stepped, and afterwards the new one has to be fetched, as hub points to the old scene's
    // object.
    EXPECT_EQ(Tavrel::Engine::Instance(), hub) << "the load waits for the frame";
    Step(5);
    auto* fresh = Tavrel::Engine::Instance();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->saveModule->projectName.empty()) << "the scene was loaded again";
}

}  // namespace
