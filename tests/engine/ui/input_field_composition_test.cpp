// Input-method composition in text fields: the composed text shows at the
// caret without entering the field's text, the input method keeps its keys,
// and the candidate box follows the caret.

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

// Both the composition and the rect sink are static members of InputField, shared by every field,
// so the fixture sets them up and clears them around each test.
class Composition : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The lambda holds this fixture's address, so the sink must be taken down before the
        // fixture goes away.
        InputField::textInputRectSink = [this](engine::Rect r) { rects.push_back(r); };
    }
    void TearDown() override {
        // A composition left set would show up in the next test's field. It is cleared while the
        // sink is still in place and `rects` still lives.
        InputField::SetComposition({}, 0);
        InputField::textInputRectSink = nullptr;
        UITest::TearDown();
    }
    // A focused field at the centre holding `text`, the caret at `caret`.
    InputField* Field(const std::string& text, int caret) {
        Canvas* canvas = MakeCanvas();
        InputField* f = UIFactory::CreateInputField(canvas->transform(), "Field", "");
        f->SetText(text);
        Click({400, 300});
        // The focusing click selects the whole text. Setting anchor and focus to the same index
        // turns that selection into a bare caret.
        f->SetSelectionAnchorPosition(caret);
        f->SetSelectionFocusPosition(caret);
        return f;
    }
    std::string Shown(InputField* f) { return f->textComponent()->text(); }
    std::vector<engine::Rect> rects;
};

TEST_F(Composition, TheComposedTextShowsAtTheCaretUntilTheInputMethodCommitsIt) {
    InputField* f = Field("ab", 1);
    InputField::SetComposition("\xE3\x81\xAB\xE3\x81\xBB", 2);  // "にほ", caret after both
    // The literal is split before "b" because a hex escape takes every hex digit that follows, and
    // b is one.
    EXPECT_EQ(Shown(f), "a\xE3\x81\xAB\xE3\x81\xBB" "b");
    EXPECT_EQ(f->text(), "ab") << "not the field's text yet";
    InputField::SetComposition({}, 0);
    Type("\xE6\x97\xA5\xE6\x9C\xAC");  // "日本" committed
    EXPECT_EQ(f->text(), "a\xE6\x97\xA5\xE6\x9C\xAC" "b");
    EXPECT_EQ(Shown(f), f->text());
    // The caret counts characters, not bytes: 1 before the commit plus 2 committed makes 3, though
    // those two take six bytes.
    EXPECT_EQ(f->caretPosition(), 3);
}

TEST_F(Composition, ASelectionShowsAsReplacedAndTheCommitReplacesIt) {
    InputField* f = Field("hello", 0);
    f->SetSelectionAnchorPosition(1);
    f->SetSelectionFocusPosition(4);
    InputField::SetComposition("\xED\x95\x9C", 1);  // "한"
    EXPECT_EQ(Shown(f), "h\xED\x95\x9C" "o");
    InputField::SetComposition({}, 0);
    // The selection 1..4 ("ell") has to outlive the composition, or the commit would be inserted
    // beside it.
    Type("\xED\x95\x9C");
    EXPECT_EQ(f->text(), "h\xED\x95\x9C" "o");
}

TEST_F(Composition, WhileComposingTheInputMethodKeepsEnterEscapeAndBackspace) {
    InputField* f = Field("ab", 2);
    int submitted = 0;
    f->onSubmit.AddListener([&] { ++submitted; });
    InputField::SetComposition("zh", 2);
    for (KeyCode k : {KeyCode::Backspace, KeyCode::Return, KeyCode::Escape, KeyCode::LeftArrow}) Key(k);
    EXPECT_EQ(f->text(), "ab");
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(submitted, 0);
    InputField::SetComposition({}, 0);
    // This also checks the LeftArrow above: had it moved the caret to 1, Backspace would now leave
    // "b" rather than "a".
    Key(KeyCode::Backspace);
    EXPECT_EQ(f->text(), "a") << "keys are the field's again";
}

TEST_F(Composition, LosingFocusDropsAnUnfinishedComposition) {
    InputField* f = Field("ab", 2);
    InputField::SetComposition("ka", 2);
    f->DeactivateInputField();
    EXPECT_TRUE(InputField::composition().empty());
    EXPECT_EQ(Shown(f), "ab");
    f->ActivateInputField();
    EXPECT_EQ(Shown(f), "ab") << "a new focus starts without it";
}

TEST_F(Composition, PasswordAndReadOnlyFieldsShowNoComposition) {
    InputField* f = Field("ab", 2);
    f->SetContentType(InputField::ContentType::Password);
    InputField::SetComposition("ka", 2);
    // Two marks stand for "ab" alone; a composition shown here would make it four.
    EXPECT_EQ(Shown(f), "**");
    f->SetContentType(InputField::ContentType::Standard);
    f->SetReadOnly(true);
    f->SetText("ab");
    EXPECT_EQ(Shown(f), "ab");
}

TEST_F(Composition, TheCandidateBoxFollowsTheCaretInsideTheComposition) {
    InputField* f = Field("abcd", 1);
    // Drops the places reported while the field was being focused and its caret set, so that the
    // count below is exact.
    rects.clear();
    for (int cursor : {1, 2, 3}) InputField::SetComposition("xyz", cursor);
    ASSERT_EQ(rects.size(), 3u);
    // The width of one character. The test font's cells are equally wide, so two steps of the
    // cursor must move the box exactly twice as far.
    const float one = rects[1].x - rects[0].x;
    EXPECT_GT(one, 0);
    EXPECT_FLOAT_EQ(rects[2].x - rects[0].x, 2 * one);
    EXPECT_GT(rects[2].height, 0);
    EXPECT_EQ(f->CaretScreenRect(), rects[2]);
    const engine::Rect field = RectTransformUtility::ScreenRect(AsRect(f->transform()));
    EXPECT_TRUE(field.Contains(rects[0].center())) << "on screen, inside the field";
    InputField::SetComposition("xyz", 3);
    EXPECT_EQ(rects.size(), 3u) << "an unchanged place is not sent again";
}
