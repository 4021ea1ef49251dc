#include <gtest/gtest.h>

#include "engine/platform/clipboard.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

class InputFields : public UITest {
protected:
    // A focused field at the centre (x 320..480; its text rect x 330..470).
    InputField* Field(InputField::ContentType type = InputField::ContentType::Standard) {
        if (!canvas_) canvas_ = MakeCanvas();
        InputField* f = UIFactory::CreateInputField(canvas_->transform(), "Field", "Enter text...");
        f->SetContentType(type);
        Click({400, 300});
        return f;
    }
    Canvas* canvas_ = nullptr;
};

TEST_F(InputFields, ContentTypesKeepOutWhatTheyDoNotTake) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        const char* typed;
        const char* kept;
    } cases[] = {
        {CT::IntegerNumber, "12a3", "123"},   {CT::IntegerNumber, "-5", "-5"},     {CT::IntegerNumber, "5-", "5"},
        {CT::IntegerNumber, "--1", "-1"},     {CT::IntegerNumber, "1.5", "15"},    {CT::IntegerNumber, "abc", ""},
        {CT::DecimalNumber, "1.5.2", "1.52"}, {CT::DecimalNumber, "-0,5", "-0,5"}, {CT::DecimalNumber, "2,5.", "2,5"},
        {CT::Pin, "12x34", "1234"},           {CT::Alphanumeric, "ab-1_2 c", "ab12c"},
        {CT::Name, "john o'neil", "John O'neil"}, {CT::Name, "a  b''", "A B'"},
        {CT::EmailAddress, "a@b@c..d", "a@bc.d"}, {CT::Standard, "any 1.2 -x", "any 1.2 -x"},
    };
    for (const Case& c : cases) {
        InputField* f = Field(c.type);
        Type(c.typed);
        EXPECT_EQ(f->text(), c.kept) << c.typed;
        // Text set from code goes through the same rules.
        f->SetText(c.typed);
        EXPECT_EQ(f->text(), c.kept) << c.typed << " (set)";
        DestroyImmediate(f->gameObject());
    }
}

TEST_F(InputFields, LimitMaskAndLines) {
    InputField* f = Field();
    f->SetCharacterLimit(4);
    Type("abcdef");
    EXPECT_EQ(f->text(), "abcd");
    f->SetText("123456");
    EXPECT_EQ(f->text(), "1234");

    f->SetCharacterLimit(0);
    f->SetContentType(InputField::ContentType::Password);
    f->SetText("pässwörd");
    EXPECT_EQ(f->textComponent()->text(), "********");  // one mark per character, not per byte
    engine::Clipboard::SetText("before");
    KeyWith(KeyCode::LeftControl, KeyCode::A);
    KeyWith(KeyCode::LeftControl, KeyCode::C);
    EXPECT_EQ(engine::Clipboard::GetText(), "before");  // a password is never copied

    // Single lines drop line breaks; multi-line fields keep them and Enter adds one.
    f->SetContentType(InputField::ContentType::Standard);
    f->SetText("one\ntwo");
    EXPECT_EQ(f->text(), "onetwo");
    f->SetLineType(InputField::LineType::MultiLineNewline);
    f->SetText("one\ntwo");
    EXPECT_EQ(f->text(), "one\ntwo");
    f->MoveTextEnd(false);
    Key(KeyCode::Return);
    Type("x");
    EXPECT_EQ(f->text(), "one\ntwo\nx");
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(f->textComponent()->layout().lines.size(), 3u);
    // Up moves to the line above, keeping the column.
    Key(KeyCode::UpArrow);
    EXPECT_EQ(f->caretPosition(), 5);
}

TEST_F(InputFields, CaretSelectionAndClipboard) {
    InputField* f = Field();
    Type("hello");
    EXPECT_EQ(f->caretPosition(), 5);
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    Type("X");
    EXPECT_EQ(f->text(), "helXlo");
    Key(KeyCode::Home);
    Input::FeedKey(KeyCode::LeftShift, true);
    Key(KeyCode::RightArrow);
    Key(KeyCode::RightArrow);
    Input::FeedKey(KeyCode::LeftShift, false);
    EXPECT_EQ(f->SelectedText(), "he");
    KeyWith(KeyCode::LeftControl, KeyCode::X);
    EXPECT_EQ(f->text(), "lXlo");
    EXPECT_EQ(engine::Clipboard::GetText(), "he");
    Key(KeyCode::End);
    KeyWith(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(f->text(), "lXlohe");
    Key(KeyCode::Backspace);
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    EXPECT_EQ(f->text(), "Xloh");
    // A paste into a number field keeps the digits and stops at the limit.
    f->SetText("");
    f->SetContentType(InputField::ContentType::IntegerNumber);
    f->SetCharacterLimit(3);
    engine::Clipboard::SetText("4a5\n67");
    KeyWith(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(f->text(), "456");

    // The first press focuses and selects all; a press in a focused field places the caret.
    f->SetCharacterLimit(0);
    f->SetContentType(InputField::ContentType::Standard);
    f->SetText("abcdef");
    EventSystem::current()->SetSelectedGameObject(nullptr);
    Click({400, 300});
    EXPECT_EQ(f->SelectedText(), "abcdef");
    Click({330 + 7 * 3 + 2, 300});  // 14-point cells are 7 wide
    EXPECT_EQ(f->caretPosition(), 3);
    EXPECT_EQ(f->SelectedText(), "");
    // Dragging selects.
    MouseDown({330 + 7 * 1, 300});
    MoveMouse({330 + 7 * 4, 300});
    MouseUp({330 + 7 * 4, 300});
    EXPECT_EQ(f->SelectedText(), "bcd");
}

TEST_F(InputFields, EndingEditsAndTheirEvents) {
    InputField* f = Field();
    Listener changed, ended, submitted;
    changed.Attach(f->onValueChanged);
    ended.Attach(f->onEndEdit);
    submitted.Attach(f->onSubmit);
    Type("ab");
    EXPECT_EQ(changed.calls, 2);  // one per character
    Key(KeyCode::Return);
    EXPECT_EQ(ended.calls, 1);
    EXPECT_EQ(submitted.calls, 1);
    EXPECT_EQ(submitted.last.AsString(), "ab");
    EXPECT_FALSE(f->isFocused());

    // Escape puts back the text from before the edit.
    Click({400, 300});
    Type("zz");
    changed.calls = 0;
    Key(KeyCode::Escape);
    EXPECT_EQ(f->text(), "ab");
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(ended.calls, 2);
    EXPECT_EQ(submitted.calls, 1);

    // A click elsewhere ends the edit as well.
    Click({400, 300});
    Type("c");
    Click({20, 20});
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(ended.calls, 3);
    EXPECT_EQ(ended.last.AsString(), "c");

    // A read-only field takes no typing; a non-interactable one no focus.
    f->SetReadOnly(true);
    Click({400, 300});
    Type("q");
    EXPECT_EQ(f->text(), "c");
    f->SetReadOnly(false);
    Key(KeyCode::Escape);
    f->SetInteractable(false);
    Click({400, 300});
    EXPECT_FALSE(f->isFocused());
}

TEST_F(InputFields, HeldKeysRepeat) {
    InputField* f = Field();
    f->SetText("abcdefghijklmnopqrstuvwxyz");
    f->MoveTextEnd(false);
    Input::FeedKey(KeyCode::Backspace, true);
    Step();
    EXPECT_EQ(f->text().size(), 25u);
    Step(20);  // under the repeat delay
    EXPECT_EQ(f->text().size(), 25u);
    Step(25);
    size_t left = f->text().size();
    EXPECT_LT(left, 25u);
    EXPECT_GT(left, 0u);
    Input::FeedKey(KeyCode::Backspace, false);
    Step(10);
    EXPECT_EQ(f->text().size(), left);
}

TEST_F(InputFields, CaretAndSelectionDraw) {
    InputField* f = Field();
    f->caretBlinkRate = 0;
    Type("ab");
    Step();
    // The text draws its glyphs and the caret after them.
    const UIDrawList& list = f->textComponent()->canvas()->drawList();
    int caretQuads = 0, selectionQuads = 0;
    for (const UIDrawCommand& c : list.commands) {
        if (c.graphic != f->textComponent()) continue;
        Rect b = c.Bounds();
        if (b.width == 1) {
            ++caretQuads;
            EXPECT_NEAR(b.x, 330 + 14, 0.01f);
        }
        if (c.v[0].color == f->selectionColor) ++selectionQuads;
    }
    EXPECT_EQ(caretQuads, 1);
    EXPECT_EQ(selectionQuads, 0);
    KeyWith(KeyCode::LeftControl, KeyCode::A);
    caretQuads = selectionQuads = 0;
    for (const UIDrawCommand& c : list.commands) {
        if (c.graphic != f->textComponent()) continue;
        if (c.Bounds().width == 1) ++caretQuads;
        if (c.v[0].color == f->selectionColor) {
            ++selectionQuads;
            EXPECT_NEAR(c.Bounds().width, 14, 0.01f);
        }
    }
    EXPECT_EQ(caretQuads, 0);
    EXPECT_EQ(selectionQuads, 1);
    // A long line scrolls so that the caret stays inside the field.
    Type(std::string(40, 'w'));
    for (const UIDrawCommand& c : list.commands) {
        if (c.graphic == f->textComponent()) {
            EXPECT_LE(c.Bounds().xMax(), 470.01f);
        }
    }
}
