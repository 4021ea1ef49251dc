/*
 * Lets the user edit one UTF-8 string and shows it through a separate Text component. An edit
 * decodes text_ into code points, changes the copy together with anchor_ and focus_, which index
 * code points, and hands it to Commit; whole values go through Set instead. Both store the string,
 * notify listeners if it changed and end in UpdateLabel, which refreshes the label, scrolls it to
 * the caret and tells the input method where the caret is. Keys and typed text are acted on after
 * ActivateInputField has set allowInput_. The composition and the focused field are shared by all
 * input fields.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/platform/clipboard.h"
#include "engine/io/utf8.h"

// Fields are bound as member pointers, so a value written this way runs no setter; OnEnable
// applies the content type's rules and prepares the text component afterwards.
YUVO_REGISTER(engine::ui::InputField) {
    type.Field("text", &InputField::text_)
        .Field("textComponent", &InputField::textComponent_)
        .Field("placeholder", &InputField::placeholder_)
        .Field("characterLimit", &InputField::characterLimit_)
        .Field("contentType", &InputField::contentType_)
        .Field("lineType", &InputField::lineType_)
        .Field("inputType", &InputField::inputType_)
        .Field("characterValidation", &InputField::characterValidation_)
        .Field("readOnly", &InputField::readOnly_)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("customCaretColor", &InputField::customCaretColor)
        .Field("caretColor", &InputField::caretColor)
        .Field("selectionColor", &InputField::selectionColor)
        .Field("onFocusSelectAll", &InputField::onFocusSelectAll)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit)
        .Method("SetText", &InputField::SetText)
        .Method("SetTextWithoutNotify", &InputField::SetTextWithoutNotify)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField)
        .Method("SelectAll", &InputField::SelectAll);
}

namespace engine::ui {

namespace {

// Editing works on code points, so one caret step is one element: "é" takes two bytes in text_ but
// one place here. Never index text_ itself with anchor_ or focus_.
std::u32string Decode(std::string_view s) { return Utf8Decode(s); }
std::string Encode(const std::u32string& s) { return Utf8Encode(s); }
int Length(std::string_view s) { return static_cast<int>(Utf8Length(s)); }

bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Each code point from 0xC0 up counts as a letter, with no table lookup, so accented and non-Latin
// names pass but so do signs such as U+00D7.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }
// Case changes cover ASCII alone; an "é" keeps the case it was typed in.
char32_t ToUpper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
char32_t ToLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
bool IsUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char32_t c) { return c >= 'a' && c <= 'z'; }
bool IsWordChar(char32_t c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// '.' and '@' are left out because Validate has separate rules for them.
constexpr char32_t kEmailSpecial[] = U"!#$%&'*+-/=?^_`{|}~";

// Keys an input field acts on, held ones repeating.
constexpr KeyCode kRepeatKeys[] = {KeyCode::Backspace, KeyCode::Delete, KeyCode::LeftArrow, KeyCode::RightArrow,
                                   KeyCode::UpArrow, KeyCode::DownArrow};
// A held key acts at once, again after 0.5 and then every 0.05 on the unscaled clock, at most once
// per KeyAct call.
constexpr double kRepeatDelay = 0.5, kRepeatInterval = 0.05;

// The one composition of the input method, and the field that has focus.
struct Composition {
    std::string text;
    // Counted in code points of text, not bytes; SetComposition keeps it within 0 and the text's
    // length.
    int cursor = 0;
};
// A function-local static is built on first use, so it doesn't depend on the order in which other
// globals are initialised.
Composition& CurrentComposition() {
    static Composition c;
    return c;
}
Ref<InputField>& FocusedField() {
    static Ref<InputField> f;
    return f;
}

// Committed text arrives as SDL_TEXTINPUT, so the composition is cleared there; otherwise it would
// still be shown beside the text it turned into.
int SDLCALL WatchInputMethod(void*, SDL_Event* e) {
    switch (e->type) {
        case SDL_TEXTEDITING: InputField::SetComposition(e->edit.text, e->edit.start); break;
        // The extended event carries a pointer rather than a fixed array, so null is turned into
        // an empty composition.
        case SDL_TEXTEDITING_EXT: InputField::SetComposition(e->editExt.text ? e->editExt.text : "", e->editExt.start); break;
        case SDL_TEXTINPUT: InputField::SetComposition({}, 0); break;
        default: break;
    }
    // SDL ignores the result of an event watch; the event stays in the queue for normal handling.
    return 1;
}

// Hooks the input method's events once SDL's video is up.
void WatchInputMethodOnce() {
    static bool installed = false;
    // While video is down, installed stays false and the next activation tries again. Once it is
    // set, no second watch is added, which would handle each event twice.
    if (installed || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    installed = true;
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Lets SDL send SDL_TEXTEDITING_EXT for compositions too long for the fixed buffer of
    // SDL_TEXTEDITING.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_AddEventWatch(WatchInputMethod, nullptr);
}

// Screen pixels (origin lower left) to the window's points (origin upper left).
void SendTextInputRect(Rect r) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Window* w = SDL_GetKeyboardFocus();
    if (!w) return;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // Points per pixel: a window 1000 points wide with a 2000 pixel drawable gives 0.5. A zero
    // drawable size falls back to 1 and avoids dividing by zero.
    const float sx = dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.0f;
    const float sy = dh > 0 ? static_cast<float>(wh) / static_cast<float>(dh) : 1.0f;
    SDL_Rect rect;
    rect.x = static_cast<int>(r.xMin() * sx);
    // The rect's upper edge becomes SDL's y: with dh 1600, yMax 1500 and sy 0.5 this is (1600 -
    // 1500) * 0.5 = 50.
    rect.y = static_cast<int>((static_cast<float>(dh) - r.yMax()) * sy);
    rect.w = std::max(1, static_cast<int>(r.width * sx));
    rect.h = std::max(1, static_cast<int>(r.height * sy));
    SDL_SetTextInputRect(&rect);
}

}  // namespace

// ---- text and validation ----

char32_t InputField::Validate(const std::u32string& text, int pos, char32_t ch) const {
    // Returns the character to insert, perhaps with its case changed, or 0 to refuse it. Besides
    // pos it reads the selection from anchor_ and focus_, so callers that build text step by step
    // must keep these in line with the text they pass. An inactive field accepts every character.
    if (characterValidation_ == CharacterValidation::None || !isActiveAndEnabled()) return ch;
    int len = static_cast<int>(text.size());
    pos = std::clamp(pos, 0, len);
    int selStart = std::min(anchor_, focus_), selEnd = std::max(anchor_, focus_);
    switch (characterValidation_) {
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing may go in front of a leading minus: in "-5" with the caret at 0, '3' is
            // refused. If the selection covers the minus, it is about to be replaced and '3' is
            // accepted.
            bool cursorBeforeDash = pos == 0 && len > 0 && text[0] == '-';
            bool dashInSelection = len > 0 && text[0] == '-' && selStart == 0 && selEnd > 0;
            bool selectionAtStart = selStart == 0;
            if (!cursorBeforeDash || dashInSelection) {
                if (IsDigit(ch)) return ch;
                if (ch == '-' && (pos == 0 || selectionAtStart)) return ch;
                // One decimal separator, written '.' or ','.
                if ((ch == '.' || ch == ',') && characterValidation_ == CharacterValidation::Decimal &&
                    text.find(U'.') == std::u32string::npos && text.find(U',') == std::u32string::npos)
                    return ch;
            }
            return 0;
        }
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            // Typing "jOHN" gives "John". In "O'Neil" the N after the apostrophe stays a capital,
            // and a small n there would stay small.
            char32_t prev = pos > 0 ? text[pos - 1] : U' ';
            if (IsLetter(ch)) {
                // Capital after a space, small elsewhere (an apostrophe keeps what is typed).
                if (IsLower(ch) && (pos == 0 || prev == ' ')) return ToUpper(ch);
                if (IsUpper(ch) && pos > 0 && prev != ' ' && prev != '\'') return ToLower(ch);
                return ch;
            }
            // True when a neighbour on either side is already a space or an apostrophe. It stops
            // doubled separators: the second space typed in "Ann  Lee" is dropped.
            bool around = (pos > 0 && (text[pos - 1] == ' ' || text[pos - 1] == '\'')) ||
                          (pos < len && (text[pos] == ' ' || text[pos] == '\''));
            if (ch == '\'' && text.find(U'\'') == std::u32string::npos && !around) return ch;
            if (ch == ' ' && !around) return ch;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
            if (ch == '@' && text.find(U'@') == std::u32string::npos) return ch;
            if (std::u32string_view(kEmailSpecial).find(ch) != std::u32string_view::npos) return ch;
            if (ch == '.') {
                char32_t last = len > 0 ? text[std::clamp(pos, 0, len - 1)] : U' ';
                char32_t next = len > 0 ? text[std::clamp(pos + 1, 0, len - 1)] : U'\n';
                if (last != '.' && next != '.') return ch;
            }
            return 0;
        }
        case CharacterValidation::None: break;
    }
    return ch;
}

// Replaces the whole value under the field's rules. With a validator or a character validation the
// input is replayed one character at a time, as if typed at the end; otherwise it is just cut to
// the limit.
void InputField::Set(std::string value, bool sendCallback) {
    std::u32string in = Decode(value);
    std::erase(in, U'\0');
    // A single-line field can't hold breaks or tabs, so they are removed before the limit is
    // counted.
    if (lineType_ == LineType::SingleLine) {
        std::erase(in, U'\n');
        std::erase(in, U'\r');
        std::erase(in, U'\t');
    }
    std::u32string out;
    if (onValidateInput || characterValidation_ != CharacterValidation::None) {
        // The limit cuts the input before validation, so refused characters use up room: limit 3
        // and Integer turn "a1b2" into "1", not "12".
        size_t n = characterLimit_ > 0 ? std::min<size_t>(characterLimit_, in.size()) : in.size();
        // Validate reads the selection, so the caret is moved to the end of out for each
        // character. With an old anchor of 0 left in place, the '-' of "1-2" would count as being
        // at the start and pass; this way the result is "12".
        int savedAnchor = anchor_, savedFocus = focus_;
        for (size_t i = 0; i < n; ++i) {
            anchor_ = focus_ = static_cast<int>(out.size());
            // A custom validator takes the place of the built-in one; the two are not combined.
            char32_t c = onValidateInput ? onValidateInput(Encode(out), static_cast<int>(out.size()), in[i])
                                         : Validate(out, static_cast<int>(out.size()), in[i]);
            if (c != 0) out.push_back(c);
        }
        anchor_ = savedAnchor;
        focus_ = savedFocus;
    } else {
        out = characterLimit_ > 0 && in.size() > static_cast<size_t>(characterLimit_) ? in.substr(0, characterLimit_) : in;
    }
    std::string result = Encode(out);
    bool changed = result != text_;
    text_ = std::move(result);
    int len = static_cast<int>(out.size());
    // Positions are brought inside the new text before listeners run, so a handler that reads or
    // edits the field finds valid indices.
    anchor_ = std::min(anchor_, len);
    focus_ = std::min(focus_, len);
    // A handler may call SetText and re-enter this method. UpdateLabel reads text_ afresh
    // afterwards, so the label shows the latest value.
    if (changed && sendCallback) SendOnValueChanged();
    UpdateLabel();
}

void InputField::SetText(std::string t) { Set(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

void InputField::SendOnValueChanged() { onValueChanged.Invoke(Value(text_)); }

// Stores an edit made on a decoded copy, without validating or limiting it, so callers must have
// done both and set anchor_ and focus_ already. Unchanged text still refreshes the label because
// the caret may have moved.
void InputField::Commit(const std::u32string& s) {
    std::string t = Encode(s);
    if (t == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(t);
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::SetCharacterLimit(int n) {
    // 0 means no limit, and a negative value becomes 0. The present text is then cut to the new
    // limit, and listeners hear of it.
    characterLimit_ = std::max(0, n);
    Set(text_, true);
}

void InputField::SetContentType(ContentType t) {
    contentType_ = t;
    // The derived rules must be in place before Set refilters the text: switching to IntegerNumber
    // turns "12a" into "12".
    EnforceContentType();
    Set(text_, true);
}

void InputField::SetLineType(LineType t) {
    lineType_ = t;
    if (t != LineType::SingleLine && contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected)
        contentType_ = ContentType::Standard;
    // Wrapping depends on the line type, so it is set before UpdateLabel reads the layout to place
    // the caret.
    PrepareTextComponent();
    UpdateLabel();
}

void InputField::SetInputType(InputType t) {
    inputType_ = t;
    // Custom keeps EnforceContentType from overwriting this choice the next time the field is
    // enabled.
    contentType_ = ContentType::Custom;
    UpdateLabel();
}

void InputField::SetCharacterValidation(CharacterValidation v) {
    characterValidation_ = v;
    contentType_ = ContentType::Custom;
    Set(text_, true);
}

// Turns the content type into line type, input type and character validation. Standard and
// Autocorrected leave the line type alone, and Custom leaves all three. The text isn't refiltered
// here; SetContentType does that through Set.
void InputField::EnforceContentType() {
    switch (contentType_) {
        case ContentType::Standard:
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Autocorrected:
            inputType_ = InputType::AutoCorrect;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::IntegerNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::DecimalNumber:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Decimal;
            break;
        case ContentType::Alphanumeric:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Alphanumeric;
            break;
        case ContentType::Name:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::Name;
            break;
        case ContentType::EmailAddress:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Standard;
            characterValidation_ = CharacterValidation::EmailAddress;
            break;
        case ContentType::Password:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::None;
            break;
        case ContentType::Pin:
            lineType_ = LineType::SingleLine;
            inputType_ = InputType::Password;
            characterValidation_ = CharacterValidation::Integer;
            break;
        case ContentType::Custom: break;
    }
    PrepareTextComponent();
}

void InputField::SetTextComponent(Text* t) {
    // The decorator is removed only if it is still this field, so one that another owner has set
    // on the old component stays.
    if (Text* old = textComponent_.get(); old && old->decorator() == this) old->SetDecorator(nullptr);
    textComponent_ = Ref<Text>(t);
    PrepareTextComponent();
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    placeholder_ = Ref<Graphic>(g);
    UpdateLabel();
}

// Rich text is switched off so that typed markup shows as written and label positions match caret
// indices. The decorator, through which the selection and caret are drawn, is attached only while
// the field is active; OnDisable takes it off, and OnEnable calls this again.
void InputField::PrepareTextComponent() {
    Text* t = textComponent_.get();
    if (!t) return;
    t->SetSupportRichText(false);
    t->SetHorizontalOverflow(multiLine() ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow);
    t->SetVerticalOverflow(VerticalWrapMode::Overflow);
    if (isActiveAndEnabled()) t->SetDecorator(this);
}

void InputField::SetComposition(std::string text, int cursor) {
    Composition& c = CurrentComposition();
    // Measured before text is moved from. A cursor of 5 on a three-character composition is stored
    // as 3.
    const int len = Length(text);
    c.text = std::move(text);
    c.cursor = std::clamp(cursor, 0, len);
    if (InputField* f = FocusedField().get()) f->UpdateLabel();
}

const std::string& InputField::composition() { return CurrentComposition().text; }
int InputField::compositionCursor() { return CurrentComposition().cursor; }

// True only for the focused, editable field that is being edited. A password field never shows a
// composition, as that would reveal what is being typed.
bool InputField::composing() const {
    return allowInput_ && !readOnly_ && inputType_ != InputType::Password && FocusedField().get() == this &&
           !CurrentComposition().text.empty();
}

// Builds what the label shows without touching text_: with "abcd", 1 to 3 selected and "xy"
// composed, it gives "axyd". A password gives one asteriskChar per code point, not per byte, so
// caret indices fit both the label and text_.
std::string InputField::DisplayText() const {
    if (composing()) {
        // The composed text sits at the caret until the input method commits it.
        // A selection is shown as already replaced by it.
        std::u32string s = Decode(text_);
        const int n = static_cast<int>(s.size());
        const int from = std::clamp(std::min(anchor_, focus_), 0, n), to = std::clamp(std::max(anchor_, focus_), 0, n);
        s.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), Decode(CurrentComposition().text));
        return Encode(s);
    }
    if (inputType_ != InputType::Password) return text_;
    std::string out;
    int n = Length(text_);
    for (int i = 0; i < n; ++i) Utf8Append(out, asteriskChar);
    return out;
}

std::string InputField::SelectedText() const {
    if (!hasSelection()) return {};
    std::u32string s = Decode(text_);
    int a = std::clamp(std::min(anchor_, focus_), 0, static_cast<int>(s.size()));
    int b = std::clamp(std::max(anchor_, focus_), 0, static_cast<int>(s.size()));
    return Encode(s.substr(a, b - a));
}

// Brings the label, placeholder, scroll offset and input method in line with the present state.
// Call it after changing text_, anchor_, focus_ or the composition. The placeholder is switched
// even when there is no text component.
void InputField::UpdateLabel() {
    Text* t = textComponent_.get();
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
    if (!t) return;
    t->SetText(DisplayText());
    // Keep the caret inside the rect: scroll the text under it.
    drawOffset_ = {};
    // The offset is worked out from zero each time, so it can't build up over calls. Without focus
    // it stays zero and the text shows from its normal place.
    if (allowInput_) {
        const TextLayoutResult& l = t->layout();
        Rect r = t->rectTransform()->rect();
        // carets holds one more entry than the last usable index; with no carets len is -1 and
        // scrolling is skipped.
        int len = static_cast<int>(l.carets.size()) - 1;
        if (len >= 0) {
            // The composition starts at the selection's start, so its cursor is added to that:
            // caret 2 and composition cursor 1 give label index 3.
            const int caret = composing() ? std::min(anchor_, focus_) + CurrentComposition().cursor : focus_;
            const CaretPosition& c = l.carets[std::clamp(caret, 0, len)];
            if (!multiLine()) {
                if (l.size.x > r.width) {
                    float x = c.position.x;
                    // With a rect from 0 to 100, caretWidth 1 and the caret at 130, the offset is
                    // 100 - 1 - 130 = -31, which draws the caret at 99. The left-edge test comes
                    // second, so it wins in a rect narrower than the caret.
                    if (x > r.xMax() - static_cast<float>(caretWidth)) drawOffset_.x = r.xMax() - static_cast<float>(caretWidth) - x;
                    if (x + drawOffset_.x < r.xMin()) drawOffset_.x = r.xMin() - x;
                }
            } else {
                // y grows upwards and position.y is the caret's lower end. In a rect from -100 to
                // 0, a caret bottom of -130 gives an offset of 30. The top test comes last, so a
                // line taller than the rect shows its upper part.
                float bottom = c.position.y, top = c.position.y + c.height;
                if (bottom < r.yMin()) drawOffset_.y = r.yMin() - bottom;
                if (top + drawOffset_.y > r.yMax()) drawOffset_.y = r.yMax() - top;
            }
        }
    }
    // Caret, selection and scroll can change while the text stays the same, so the quads are
    // rebuilt either way.
    t->SetVerticesDirty();
    // Comes last because the caret's rect depends on the finished drawOffset_.
    PlaceTextInputRect();
}

// Maps two opposite corners of the drawn caret and sorts them, so a mirrored transform still gives
// a positive size. The scroll offset is added first because layout positions don't include it.
// Without a text component, focus or carets the rect is empty.
Rect InputField::CaretScreenRect() const {
    Text* t = textComponent_.get();
    if (!t || !allowInput_) return {};
    const TextLayoutResult& l = t->layout();
    if (l.carets.empty()) return {};
    const int caret = composing() ? std::min(anchor_, focus_) + CurrentComposition().cursor : focus_;
    const CaretPosition& c = l.carets[std::clamp(caret, 0, static_cast<int>(l.carets.size()) - 1)];
    const Vector2 p = c.position + drawOffset_;
    const Vector3 a = t->rectTransform()->TransformPoint(Vector3(p.x, p.y, 0));
    const Vector3 b = t->rectTransform()->TransformPoint(Vector3(p.x + static_cast<float>(std::max(1, caretWidth)), p.y + c.height, 0));
    return Rect::MinMaxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Reports the caret only for the focused field, and only when its rect has changed, since
// UpdateLabel calls this on every refresh. A textInputRectSink, if set, replaces the call to SDL.
void InputField::PlaceTextInputRect() {
    if (!allowInput_ || FocusedField().get() != this) return;
    const Rect r = CaretScreenRect();
    if (r == lastInputRect_) return;
    lastInputRect_ = r;
    if (textInputRectSink)
        textInputRectSink(r);
    else
        SendTextInputRect(r);
}

// ---- focus ----

void InputField::ActivateInputField() {
    // An already active field is left alone, so the click that follows a focusing press doesn't
    // reset the caret, the selection or originalText_.
    if (!textComponent_ || !isActiveAndEnabled() || !IsInteractable() || allowInput_) return;
    allowInput_ = true;
    WatchInputMethodOnce();
    // Focus moving to another field drops the composition, so text begun elsewhere doesn't appear
    // here.
    if (FocusedField().get() != this) {
        FocusedField() = Ref<InputField>(this);
        CurrentComposition() = {};
    }
    // Forgets the last reported rect, so the caret is reported again even if it is where it was at
    // the previous focus.
    lastInputRect_ = Rect(-1, -1, -1, -1);
    // Kept so that Escape can restore it in DeactivateInputField.
    originalText_ = text_;
    wasCanceled_ = false;
    int len = Length(text_);
    if (onFocusSelectAll) {
        anchor_ = 0;
        focus_ = len;
    } else {
        anchor_ = focus_ = len;
    }
    repeatKey_ = 0;
    RestartBlink();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!allowInput_) return;
    // Cleared before any callback runs, so a handler that deactivates the field again returns at
    // the check above and onEndEdit isn't sent twice.
    allowInput_ = false;
    if (FocusedField().get() == this) {
        // An unfinished composition is dropped with the focus.
        FocusedField() = nullptr;
        CurrentComposition() = {};
    }
    // Restoring goes through Set, so listeners get onValueChanged if the text had been edited.
    if (wasCanceled_) Set(originalText_, true);
    wasCanceled_ = false;
    anchor_ = focus_ = 0;
    repeatKey_ = 0;
    UpdateLabel();
    // Sent last, when text_ is final, and also after a cancel or when nothing was changed.
    onEndEdit.Invoke(Value(text_));
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

// Enter during editing is handled in OnUpdateSelected; this starts editing again on a selected
// field that has stopped.
void InputField::OnSubmit(BaseEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (!allowInput_) ActivateInputField();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    if (contentType_ != ContentType::Custom) EnforceContentType();
    // Needed although EnforceContentType ends with it, since Custom skips that call and the
    // decorator taken off in OnDisable must be put back.
    PrepareTextComponent();
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the edit first, so onEndEdit is sent while the decorator is still attached.
    DeactivateInputField();
    if (Text* t = textComponent_.get(); t && t->decorator() == this) t->SetDecorator(nullptr);
    Selectable::OnDisable();
}

// ---- caret ----

void InputField::SetCaretPosition(int p) {
    int len = Length(text_);
    // Clamped and collapsed to a caret: position 9 in "abc" becomes 3.
    anchor_ = focus_ = std::clamp(p, 0, len);
    RestartBlink();
    UpdateLabel();
}

// anchor_ is the end that stays put and focus_ the end that moves. Either may be the smaller,
// which is why readers of the selection take the min and max.
void InputField::SetSelectionAnchorPosition(int p) {
    anchor_ = std::clamp(p, 0, Length(text_));
    UpdateLabel();
}

void InputField::SetSelectionFocusPosition(int p) {
    focus_ = std::clamp(p, 0, Length(text_));
    UpdateLabel();
}

void InputField::SelectAll() {
    anchor_ = 0;
    focus_ = Length(text_);
    UpdateLabel();
}

void InputField::MoveTextStart(bool shift) {
    focus_ = 0;
    if (!shift) anchor_ = 0;
    RestartBlink();
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift) {
    focus_ = Length(text_);
    if (!shift) anchor_ = focus_;
    RestartBlink();
    UpdateLabel();
}

// Without shift, a selection collapses to its left edge and the caret goes no further, even with
// word set. A word step skips separators and then the word: in "foo, bar" it goes from 8 to 5,
// then from 5 to 0.
void InputField::MoveLeft(bool shift, bool word) {
    if (hasSelection() && !shift) {
        anchor_ = focus_ = std::min(anchor_, focus_);
    } else {
        int p = focus_;
        if (word) {
            std::u32string s = Decode(text_);
            while (p > 0 && !IsWordChar(s[p - 1])) --p;
            while (p > 0 && IsWordChar(s[p - 1])) --p;
        } else if (p > 0) {
            --p;
        }
        focus_ = p;
        if (!shift) anchor_ = p;
    }
    RestartBlink();
    UpdateLabel();
}

// Mirrors MoveLeft, but a word step skips the word first and then the separators, so it stops at
// the start of the next word: in "foo, bar" from 0 to 5.
void InputField::MoveRight(bool shift, bool word) {
    if (hasSelection() && !shift) {
        anchor_ = focus_ = std::max(anchor_, focus_);
    } else {
        std::u32string s = Decode(text_);
        int n = static_cast<int>(s.size());
        int p = focus_;
        if (word) {
            while (p < n && IsWordChar(s[p])) ++p;
            while (p < n && !IsWordChar(s[p])) ++p;
        } else if (p < n) {
            ++p;
        }
        focus_ = p;
        if (!shift) anchor_ = p;
    }
    RestartBlink();
    UpdateLabel();
}

// Keeps the caret's x and looks up the nearest index at mid-height of the target line. Above the
// first line it goes to the start, below the last to the end. The x comes from the present caret
// on each call; no column is remembered.
void InputField::MoveVertical(int lines, bool shift) {
    Text* t = textComponent_.get();
    if (!t) return;
    const TextLayoutResult& l = t->layout();
    if (l.carets.empty()) return;
    const CaretPosition& c = l.carets[std::clamp(focus_, 0, static_cast<int>(l.carets.size()) - 1)];
    int line = c.line + lines;
    if (line < 0) {
        focus_ = 0;
    } else if (line >= static_cast<int>(l.lines.size())) {
        focus_ = Length(text_);
    } else {
        const UITextLine& tl = l.lines[line];
        focus_ = CaretIndexAt(l, {c.position.x, tl.top - tl.height * 0.5f});
    }
    if (!shift) anchor_ = focus_;
    RestartBlink();
    UpdateLabel();
}

// ---- editing ----

void InputField::DeleteSelection(std::u32string& s) {
    // Edits the caller's decoded copy and moves the caret to the gap; text_ changes only once the
    // caller commits the copy.
    if (!hasSelection()) return;
    int a = std::clamp(std::min(anchor_, focus_), 0, static_cast<int>(s.size()));
    int b = std::clamp(std::max(anchor_, focus_), 0, static_cast<int>(s.size()));
    s.erase(a, b - a);
    anchor_ = focus_ = a;
}

void InputField::Insert(char32_t c) {
    if (readOnly_) return;
    std::u32string s = Decode(text_);
    // The selection goes before the limit is checked, so a full field can still be typed over:
    // limit 4, "abcd" with "bc" selected and 'x' typed gives "axd".
    DeleteSelection(s);
    if (characterLimit_ > 0 && static_cast<int>(s.size()) >= characterLimit_) {
        Commit(s);
        return;
    }
    int p = std::clamp(focus_, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + p, c);
    anchor_ = focus_ = p + 1;
    Commit(s);
}

// Filters one typed character. Tab, delete and other control characters are dropped, and a
// carriage return is stored as '\n' if the line type takes new lines. Validation may change the
// character, so Insert gets the returned value rather than the typed one.
void InputField::ProcessTypedCharacter(char32_t c) {
    if (readOnly_ || !allowInput_) return;
    if (c == '\t' || c == 0x7F) return;
    if (c == '\n' || c == '\r') {
        if (lineType_ != LineType::MultiLineNewline) return;
        c = '\n';
    } else if (c < 0x20) {
        return;
    }
    std::u32string s = Decode(text_);
    // Typing replaces the selection, so the character will land at its start whichever way it was
    // dragged.
    int pos = std::min(anchor_, focus_);
    if (onValidateInput)
        c = onValidateInput(text_, pos, c);
    else if (characterValidation_ != CharacterValidation::None)
        c = Validate(s, pos, c);
    if (c == 0) return;
    Insert(c);
    RestartBlink();
}

// A selection is removed as a whole, without also taking the character before it. At the start of
// the text nothing is erased, and Commit then only refreshes the label.
void InputField::Backspace() {
    if (readOnly_) return;
    std::u32string s = Decode(text_);
    if (hasSelection()) {
        DeleteSelection(s);
    } else if (focus_ > 0 && focus_ <= static_cast<int>(s.size())) {
        s.erase(focus_ - 1, 1);
        anchor_ = focus_ = focus_ - 1;
    }
    Commit(s);
}

void InputField::ForwardSpace() {
    if (readOnly_) return;
    std::u32string s = Decode(text_);
    if (hasSelection()) {
        DeleteSelection(s);
    } else if (focus_ < static_cast<int>(s.size())) {
        // The caret stays where it is, as the text after it moves up.
        s.erase(focus_, 1);
    }
    Commit(s);
}

// Inserts the text character by character under the same rules as typing but commits once, so
// listeners get one change per paste. Refused characters are skipped and don't count towards the
// limit: "xyz" pasted at the end of "ab" with limit 4 gives "abxy".
void InputField::Paste(const std::string& utf8) {
    if (readOnly_) return;
    std::u32string in = Decode(utf8);
    std::u32string s = Decode(text_);
    DeleteSelection(s);
    for (char32_t c : in) {
        // Dropping '\r' turns a "\r\n" pair into a single '\n'.
        if (c == '\r') continue;
        if ((c == '\n' || c == '\t') && lineType_ == LineType::SingleLine) continue;
        if (c < 0x20 && c != '\n' && c != '\t') continue;
        if (characterLimit_ > 0 && static_cast<int>(s.size()) >= characterLimit_) break;
        int p = std::clamp(focus_, 0, static_cast<int>(s.size()));
        char32_t v = c;
        if (onValidateInput) {
            v = onValidateInput(Encode(s), p, c);
        } else if (characterValidation_ != CharacterValidation::None) {
            // s grows with each step, so the caret Validate reads must follow the insertion point.
            anchor_ = focus_ = p;
            v = Validate(s, p, c);
        }
        if (v == 0) continue;
        s.insert(s.begin() + p, v);
        anchor_ = focus_ = p + 1;
    }
    Commit(s);
}

// Tells whether a key acts in this frame, through a new press or a repeat. Only one key repeats at
// a time: a newly pressed one takes over repeatKey_, and the one still held falls silent.
bool InputField::KeyAct(int key) {
    auto k = static_cast<KeyCode>(key);
    double now = Time::unscaledTimeAsDouble();
    if (Input::GetKeyDown(k)) {
        repeatKey_ = key;
        repeatNext_ = now + kRepeatDelay;
        return true;
    }
    if (repeatKey_ == key && Input::GetKey(k) && now >= repeatNext_) {
        // Counted from now rather than from the missed time, so a slow frame gives one repeat and
        // not a burst.
        repeatNext_ = now + kRepeatInterval;
        return true;
    }
    return false;
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!allowInput_) return;
    bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    bool used = false;
    // Done before the composing check, so a key released while the input method is busy doesn't go
    // on repeating later.
    if (repeatKey_ && !Input::GetKey(static_cast<KeyCode>(repeatKey_))) repeatKey_ = 0;
    // While the input method composes, its keys (Enter, Escape, arrows) are its own.
    if (composing()) {
        e.Use();
        return;
    }

    if (Input::GetKeyDown(KeyCode::Escape)) {
        // Must be set before the call below, which reads it to decide whether to restore
        // originalText_.
        wasCanceled_ = true;
        DeactivateInputField();
        e.Use();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::KeypadEnter)) {
        if (lineType_ != LineType::MultiLineNewline) {
            // Editing ends first, so listeners get onEndEdit before onSubmit.
            DeactivateInputField();
            onSubmit.Invoke(Value(text_));
            e.Use();
            return;
        }
        ProcessTypedCharacter('\n');
        used = true;
    }
    if (ctrl) {
        if (Input::GetKeyDown(KeyCode::A)) {
            SelectAll();
            used = true;
        }
        if (Input::GetKeyDown(KeyCode::C)) {
            // A password is never put on the clipboard, but the shortcut still counts as used.
            if (inputType_ != InputType::Password) engine::Clipboard::SetText(SelectedText());
            used = true;
        }
        if (Input::GetKeyDown(KeyCode::X)) {
            if (inputType_ != InputType::Password && !readOnly_) {
                engine::Clipboard::SetText(SelectedText());
                std::u32string s = Decode(text_);
                DeleteSelection(s);
                Commit(s);
            }
            used = true;
        }
        if (Input::GetKeyDown(KeyCode::V)) {
            Paste(engine::Clipboard::GetText());
            used = true;
        }
    }
    if (KeyAct(static_cast<int>(KeyCode::Backspace))) {
        Backspace();
        used = true;
    }
    if (KeyAct(static_cast<int>(KeyCode::Delete))) {
        ForwardSpace();
        used = true;
    }
    if (Input::GetKeyDown(KeyCode::Home)) {
        MoveTextStart(shift);
        used = true;
    }
    if (Input::GetKeyDown(KeyCode::End)) {
        MoveTextEnd(shift);
        used = true;
    }
    if (KeyAct(static_cast<int>(KeyCode::LeftArrow))) {
        MoveLeft(shift, ctrl);
        used = true;
    }
    if (KeyAct(static_cast<int>(KeyCode::RightArrow))) {
        MoveRight(shift, ctrl);
        used = true;
    }
    if (KeyAct(static_cast<int>(KeyCode::UpArrow))) {
        if (multiLine()) MoveVertical(-1, shift);
        else MoveTextStart(shift);
        used = true;
    }
    if (KeyAct(static_cast<int>(KeyCode::DownArrow))) {
        if (multiLine()) MoveVertical(1, shift);
        else MoveTextEnd(shift);
        used = true;
    }
    // Typed text (control keys held mean shortcuts, not text).
    if (!ctrl) {
        const std::string& typed = Input::inputString();
        for (char32_t c : Utf8Decode(typed)) {
            if (c == '\b') {
                Backspace();
            } else if (c == '\n' || c == '\r') {
                if (lineType_ != LineType::MultiLineNewline) {
                    DeactivateInputField();
                    onSubmit.Invoke(Value(text_));
                    e.Use();
                    return;
                }
                ProcessTypedCharacter('\n');
            } else {
                ProcessTypedCharacter(c);
            }
            used = true;
        }
    }
    // Blinking redraws the caret.
    bool visible = CaretVisible();
    // Redraws only when the caret turns on or off, not in each frame.
    if (visible != lastCaretVisible_) {
        lastCaretVisible_ = visible;
        if (Text* t = textComponent_.get()) t->SetVerticesDirty();
    }
    if (used) e.Use();
}

// ---- pointer ----

int InputField::IndexAt(Vector2 screenPoint, const ICanvasCamera* camera) const {
    Text* t = textComponent_.get();
    if (!t) return 0;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screenPoint, camera, local))
        return focus_;
    // Layout positions are unscrolled, so the offset is taken back out: with an offset of -31, a
    // press at x 99 means layout x 130.
    return CaretIndexAt(t->layout(), local - drawOffset_);
}

void InputField::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    // Read before the base call, which may select the field and so activate it through OnSelect.
    // Read afterwards, the first press would look like a later one and undo the select-all.
    bool hadFocus = allowInput_;
    Selectable::OnPointerDown(e);
    // The first press focuses (and selects all); later presses place the caret.
    if (hadFocus) {
        anchor_ = focus_ = IndexAt(e.position, e.pressEventCamera());
        RestartBlink();
    }
    UpdateLabel();
    e.Use();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& e) {
    if (e.button != InputButton::Left || !allowInput_) return;
    // Only focus_ follows the pointer; anchor_ stays where it was, so the selection spans the
    // distance between them.
    focus_ = IndexAt(e.position, e.pressEventCamera());
    UpdateLabel();
    e.Use();
}

void InputField::OnEndDrag(PointerEventData&) {}

// ---- drawing ----

void InputField::RestartBlink() {
    blinkStart_ = Time::unscaledTimeAsDouble();
    lastCaretVisible_ = true;
    if (Text* t = textComponent_.get()) t->SetVerticesDirty();
}

// The caret shows for the first half of each period: a rate of 2 gives a period of 0.5 and 0.25 of
// visible caret. A rate of 0 or less keeps it steady.
bool InputField::CaretVisible() const {
    if (!allowInput_) return false;
    if (caretBlinkRate <= 0) return true;
    double period = 1.0 / caretBlinkRate;
    double phase = std::fmod(Time::unscaledTimeAsDouble() - blinkStart_, period);
    return phase < period * 0.5;
}

Vector2 InputField::TextOffset() const { return allowInput_ ? drawOffset_ : Vector2{}; }

// Draws the composition's underline or the selection, never both, since DisplayText shows a
// selection as already replaced by the composition.
void InputField::DecorateUnder(const TextLayoutResult& l, std::vector<UIQuad>& quads) {
    if (composing() && !l.carets.empty()) {
        // The composed text is underlined where it stands.
        const int last = static_cast<int>(l.carets.size()) - 1;
        const int from = std::min(anchor_, focus_);
        const int a = std::clamp(from, 0, last);
        // Held to the last caret, so the i + 1 in the loop stays inside carets.
        const int b = std::clamp(from + Length(CurrentComposition().text), 0, last);
        Color color = textComponent_ ? textComponent_->color() : caretColor;
        for (int i = a; i < b; ++i) {
            const CaretPosition& c0 = l.carets[i];
            const CaretPosition& c1 = l.carets[i + 1];
            if (c1.position.y != c0.position.y) continue;  // a wrapped line starts anew
            Vector2 mn{c0.position.x, c0.position.y}, mx{c1.position.x, c0.position.y + 1};
            quads.push_back(MakeQuad(mn + drawOffset_, mx + drawOffset_, {0, 0}, {1, 1}, color));
        }
        return;
    }
    if (!allowInput_ || !hasSelection() || l.carets.empty()) return;
    int last = static_cast<int>(l.carets.size()) - 1;
    int a = std::clamp(std::min(anchor_, focus_), 0, last), b = std::clamp(std::max(anchor_, focus_), 0, last);
    for (const UITextLine& line : l.lines) {
        int s = std::max(a, line.startChar), en = std::min(b, line.endChar);
        if (s > en || (s == en && !(a <= line.endChar && b > line.endChar))) continue;
        float x0 = l.carets[s].position.x, x1 = l.carets[en].position.x;
        if (x1 <= x0) x1 = x0 + 2;  // a selected line break shows a sliver
        Vector2 mn{x0, line.top - line.height}, mx{x1, line.top};
        quads.push_back(MakeQuad(mn + drawOffset_, mx + drawOffset_, {0, 0}, {1, 1}, selectionColor));
    }
}

// Draws the caret, which a selection hides. During a composition it shows regardless, since the
// selected text is no longer on display.
void InputField::DecorateOver(const TextLayoutResult& l, std::vector<UIQuad>& quads) {
    const bool inComposition = composing();
    if (!allowInput_ || (hasSelection() && !inComposition) || !CaretVisible() || l.carets.empty()) return;
    const int caret = inComposition ? std::min(anchor_, focus_) + CurrentComposition().cursor : focus_;
    const CaretPosition& c = l.carets[std::clamp(caret, 0, static_cast<int>(l.carets.size()) - 1)];
    Color color = customCaretColor ? caretColor : (textComponent_ ? textComponent_->color() : caretColor);
    Vector2 mn = c.position + drawOffset_;
    // A caretWidth of 0 or less still draws one unit.
    Vector2 mx{mn.x + static_cast<float>(std::max(1, caretWidth)), mn.y + c.height};
    quads.push_back(MakeQuad(mn, mx, {0, 0}, {1, 1}, color));
}

}  // namespace engine::ui
