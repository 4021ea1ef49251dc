/*
 * Fills a text widget step by step in a coroutine: each step waits showDelay, then appends the
 * next code point or space-separated word of targetText. StartTypewrite and ShowTextImmidiate both
 * stop the running coroutine before they touch the widget, so two reveals do not write to it at
 * once. The widget's own text records the progress: once its code-point length equals that of
 * targetText, the end actions follow after delayBeforeInvoke.
 */
#include "game/ui/typewrite_text.h"

#include <vector>

#include "engine/core/registry.h"

namespace ProjectHalcyra {

namespace {
bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Byte offset of code point `index` (the string's size past the end).
size_t ByteOffset(const std::string& s, size_t index) {
    // For "éa" and index 1, i steps over the lead byte to 1, then over the continuation byte to 2,
    // where "a" begins.
    size_t i = 0;
    for (size_t n = 0; i < s.size() && n < index; ++n) {
        ++i;
        while (i < s.size() && Continuation(static_cast<unsigned char>(s[i]))) ++i;
    }
    return i;
}
}  // namespace

size_t TypewriteText::Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char b : s)
        if (!Continuation(b)) ++n;
    return n;
}

void TypewriteText::StartTypewrite(const std::string& target) {
    // Stopped first, or an old reveal would go on appending to the emptied widget. targetText is
    // set before the start because both routines read it.
    StopAllCoroutines();
    if (auto* t = text.get()) t->SetText("");
    targetText = target;
    StartCoroutine(wholeWords ? RevealWords() : RevealCharacters());
}

bool TypewriteText::IsCompleteShowText() const {
    const auto* t = text.get();
    // Compares lengths only, not contents.
    return t && Length(t->text()) == Length(targetText);
}

void TypewriteText::ShowTextImmidiate() {
    StopAllCoroutines();
    if (auto* t = text.get()) t->SetText(targetText);
    EventAfterEnd.Invoke();
}

engine::Routine TypewriteText::RevealCharacters() {
    const size_t n = Length(targetText);
    for (size_t c = text ? Length(text->text()) : 0; c < n; ++c) {
        co_await engine::WaitForSecondsRealtime(showDelay);
        // Fetched again after the wait, as the widget may be gone by then; the reveal then ends
        // without the end actions.
        auto* t = text.get();
        if (!t) co_return;
        const size_t from = ByteOffset(targetText, c);
        t->SetText(t->text() + targetText.substr(from, ByteOffset(targetText, c + 1) - from));
        if (Length(t->text()) == n) {
            co_await engine::WaitForSeconds(delayBeforeInvoke);
            EventAfterEnd.Invoke();
        }
    }
}

engine::Routine TypewriteText::RevealWords() {
    const size_t n = Length(targetText);
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t sp; (sp = targetText.find(' ', start)) != std::string::npos; start = sp + 1)
        words.push_back(targetText.substr(start, sp - start));
    // The part after the last space, or the whole text if it has none.
    words.push_back(targetText.substr(start));
    for (size_t c = 0; c < words.size(); ++c) {
        co_await engine::WaitForSecondsRealtime(showDelay);
        auto* t = text.get();
        if (!t) co_return;
        t->SetText(t->text() + words[c] + (c + 1 < words.size() ? " " : ""));
        if (Length(t->text()) == n) {
            co_await engine::WaitForSecondsRealtime(delayBeforeInvoke);
            EventAfterEnd.Invoke();
        }
    }
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::TypewriteText) {
    using T = ProjectHalcyra::TypewriteText;
    type.Field("wholeWords", &T::wholeWords)
        .Field("showDelay", &T::showDelay)
        .Field("delayBeforeInvoke", &T::delayBeforeInvoke)
        .Field("EventAfterEnd", &T::EventAfterEnd)
        .Field("text", &T::text)
        .Field("targetText", &T::targetText)
        .Method("StartTypewrite", &T::StartTypewrite)
        .Method("ShowTextImmidiate", &T::ShowTextImmidiate);
}
