// Pointer feedback: the cursor over resize handles and hover highlights.

#include "editor/misc/mouse_enter_exit.h"

#include <gtest/gtest.h>

#include "engine/render/render_settings.h"
#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::TavrelTest;
using Changer = Tavrel::MouseEnterExitChangeCursor;
using Highlight = Tavrel::MouseEnterExitHighlight;
using Type = Changer::CursorType;

class PointerFeedbackTest : public TavrelTest {
protected:
    // The ident must be in the cursor table, as the result of FindCursor() is dereferenced
    // unchecked.
    const engine::Texture2D* Texture(const char* ident) { return bd()->FindCursor(ident)->cursorTexture.get(); }
    engine::ui::PointerEventData event{nullptr};
};

// Calls the pointer handlers by hand in the order of a drag: enter, press, leave, release. With
// the option set, leaving while pressed keeps the resize cursor, and the release puts back the
// exit cursor. Without it, leaving already does so.
TEST_F(PointerFeedbackTest, LeavingAHandleWithTheButtonHeldKeepsTheResizeCursorOnlyWhenAsked) {
    struct Case {
        bool keepWhileHeld;
        const char* afterLeaving;
    } cases[] = {{true, "change_size_vertical"}, {false, "default"}};
    for (const Case& c : cases) {
        auto* changer = engine::GameObject::Create("Handle")->AddComponent<Changer>();
        changer->enterCursor = Type::ChangeSizeVertical;
        changer->exitCursor = Type::Default;
        changer->dontChangeOnExitIfHoldClick = c.keepWhileHeld;
        changer->OnPointerEnter(event);
        EXPECT_EQ(engine::Cursor::current(), Texture("change_size_vertical"));
        // The press has to come before the exit: that is how the changer knows the button is held
        // when the pointer leaves.
        changer->OnPointerDown(event);
        changer->OnPointerExit(event);
        EXPECT_EQ(engine::Cursor::current(), Texture(c.afterLeaving)) << c.keepWhileHeld;
        changer->OnPointerUp(event);  // released outside the handle
        EXPECT_EQ(engine::Cursor::current(), Texture("default")) << c.keepWhileHeld;
    }
}

TEST_F(PointerFeedbackTest, EachCursorTypeShowsItsTableEntryAndHandHoldTheDefault) {
    struct Case {
        Type type;
        const char* ident;
    } cases[] = {{Type::ChangeSizeHorizontal, "change_size_horizontal"},
                 {Type::ChangeSizeVertical, "change_size_vertical"},
                 {Type::HandHold, "default"},
                 {Type::Default, "default"}};
    for (const Case& c : cases) {
        // A different cursor is set first, so that the check can't pass on one left over from the
        // case before. The horizontal type starts from the default, the others from the horizontal
        // one.
        Changer::ChangeCursor(Type::ChangeSizeHorizontal == c.type ? Type::Default : Type::ChangeSizeHorizontal);
        Changer::ChangeCursor(c.type);
        EXPECT_EQ(engine::Cursor::current(), Texture(c.ident)) << c.ident;
        EXPECT_EQ(engine::Cursor::currentHotSpot(), bd()->FindCursor(c.ident)->hotSpot) << c.ident;
    }
    // A table without the entry leaves the cursor as it is.
    Changer::ChangeCursor(Type::ChangeSizeVertical);
    // A copy of the table is kept because the next line removes an entry; it is put back at the
    // end.
    auto kept = bd()->tavrelCursors;
    bd()->tavrelCursors.erase(bd()->tavrelCursors.begin());  // "default"
    // HandHold shows the "default" entry, which is now missing, so the vertical cursor set above
    // must stay.
    Changer::ChangeCursor(Type::HandHold);
    EXPECT_EQ(engine::Cursor::current(), Texture("change_size_vertical"));
    bd()->tavrelCursors = kept;
}

TEST_F(PointerFeedbackTest, TheHighlightFollowsThePointerOnlyWhenInstantAndHidesWhenDisabled) {
    engine::GameObject* element = Find("[TAVREL]/MAIN/MainPanel/Bottom/Account");
    ASSERT_TRUE(element);
    // No project is opened in this test, so the main part of the editor and its panel are shown by
    // hand.
    Find("[TAVREL]/MAIN")->SetActive(true);
    hub->mainPanel->ShowPanel();
    auto* highlight = element->GetComponent<Highlight>();
    ASSERT_TRUE(highlight);
    engine::GameObject* image = highlight->targetImage->gameObject();

    highlight->OnPointerEnter(event);
    EXPECT_TRUE(image->activeSelf());
    highlight->OnPointerExit(event);
    EXPECT_FALSE(image->activeSelf());

    // With showType on Fade, entering doesn't switch the image on; the component acts here for
    // Instantly alone.
    highlight->showType = Highlight::ActivateType::Fade;
    highlight->OnPointerEnter(event);
    EXPECT_FALSE(image->activeSelf());
    highlight->showType = Highlight::ActivateType::Instantly;
    // Show and hide are set separately. Entering switches the image on at once, and leaving with
    // hideType on Fade keeps it on.
    highlight->hideType = Highlight::ActivateType::Fade;
    highlight->OnPointerEnter(event);
    highlight->OnPointerExit(event);
    EXPECT_TRUE(image->activeSelf());

    // The image is still on from the step above, so this proves that disabling the component hides
    // it without a pointer exit.
    highlight->SetEnabled(false);
    EXPECT_FALSE(image->activeSelf());
    highlight->SetEnabled(true);
    // Unlike SetEnabled(false), this is called on an enabled component, which from then on ignores
    // the pointer entering.
    highlight->DisableWork();
    highlight->OnPointerEnter(event);
    EXPECT_FALSE(image->activeSelf());
}

}  // namespace
