#pragma once
// A text input: single line or multi-line, password masking, a character
// limit, content types that validate what is typed (integers, decimals,
// letters and digits, names, e-mail addresses), a caret and a selection,
// clipboard copy, cut and paste, keyboard focus. Clicking or selecting it
// starts editing; Enter (single line, or multi-line submit) ends editing and
// raises onSubmit; Escape ends it and puts the text back; losing the
// selection (a click elsewhere, Tab) ends it. onValueChanged (argument: the
// text) follows every change of the text, onEndEdit every end of editing.

#include <functional>
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine::ui {

class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextDecorator {
    YUVO_COMPONENT(InputField, Selectable)
public:
    enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                             Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

    InputField() = default;

    const std::string& text() const { return text_; }
    // Validated and cut to the limit; raises onValueChanged when the text changes.
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* g);
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int n);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType t);
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType t);
    InputType inputType() const { return inputType_; }
    void SetInputType(InputType t);
    CharacterValidation characterValidation() const { return characterValidation_; }
    void SetCharacterValidation(CharacterValidation v);
    bool multiLine() const { return lineType_ != LineType::SingleLine; }
    bool readOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    char32_t asteriskChar = U'*';
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret on
    int caretWidth = 1;
    bool customCaretColor = false;
    Color caretColor{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
    Color selectionColor{168 / 255.0f, 206 / 255.0f, 1, 192 / 255.0f};
    bool onFocusSelectAll = true;
    // Returns the character to insert (0: none) for one typed at charIndex.
    std::function<char32_t(const std::string& text, int charIndex, char32_t added)> onValidateInput;

    ActionList onValueChanged;
    ActionList onEndEdit;
    ActionList onSubmit;

    bool isFocused() const { return allowInput_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Caret (anchor) and selection end (focus), in characters.
    int caretPosition() const { return focus_; }
    void SetCaretPosition(int p);
    int selectionAnchorPosition() const { return anchor_; }
    void SetSelectionAnchorPosition(int p);
    int selectionFocusPosition() const { return focus_; }
    void SetSelectionFocusPosition(int p);
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    std::string SelectedText() const;
    // What the text component shows (the text, or its mask).
    std::string DisplayText() const;

    // Applies one typed character as if it came from the keyboard.
    void ProcessTypedCharacter(char32_t c);

    // Input-method composition (Chinese, Japanese, Korean): the text being
    // composed, not yet part of the field's text, is shown at the caret of
    // the focused field, underlined, with the caret at `cursor` characters
    // into it; the input method's candidate box is placed at that caret. An
    // empty text ends the composition. The desktop feeds it from SDL
    // (SDL_TEXTEDITING); tests feed it directly.
    static void SetComposition(std::string text, int cursor);
    static const std::string& composition();
    static int compositionCursor();
    // Where the candidate box goes: the caret of the focused field in screen
    // pixels (origin lower left). Replaced by tests; the default hands the
    // rectangle to SDL_SetTextInputRect while a window is up.
    static inline std::function<void(Rect)> textInputRectSink;
    // The caret rectangle of this field while it has focus.
    Rect CaretScreenRect() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    Vector2 TextOffset() const override;
    void DecorateUnder(const TextLayoutResult& layout, std::vector<UIQuad>& quads) override;
    void DecorateOver(const TextLayoutResult& layout, std::vector<UIQuad>& quads) override;

private:
    void Set(std::string t, bool sendCallback);
    char32_t Validate(const std::u32string& text, int pos, char32_t ch) const;
    void EnforceContentType();
    void PrepareTextComponent();
    void UpdateLabel();
    void SendOnValueChanged();
    bool hasSelection() const { return anchor_ != focus_; }
    void DeleteSelection(std::u32string& s);
    void Insert(char32_t c);
    void Backspace();
    void ForwardSpace();
    void Paste(const std::string& utf8);
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveVertical(int lines, bool shift);
    int IndexAt(Vector2 screenPoint, const ICanvasCamera* camera) const;
    void Commit(const std::u32string& s);
    bool CaretVisible() const;
    void RestartBlink();
    // Returns true when the key should act this frame (pressed, or held long enough to repeat).
    bool KeyAct(int key);
    bool composing() const;
    void PlaceTextInputRect();

    std::string text_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    InputType inputType_ = InputType::Standard;
    CharacterValidation characterValidation_ = CharacterValidation::None;
    bool readOnly_ = false;

    int anchor_ = 0, focus_ = 0;
    bool allowInput_ = false;
    bool wasCanceled_ = false;
    std::string originalText_;
    double blinkStart_ = 0;
    bool lastCaretVisible_ = false;
    Vector2 drawOffset_;
    int repeatKey_ = 0;
    double repeatNext_ = 0;
    std::string shownComposition_;
    Rect lastInputRect_{-1, -1, -1, -1};
};

}  // namespace engine::ui
