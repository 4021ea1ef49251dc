/*
 * Keeps clipboard text in a process-wide string and, while SDL video is up, passes it to the
 * system clipboard and reads from there first.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

namespace engine {

namespace {
std::string& Fallback() {
    static std::string text;
    return text;
}
}  // namespace

bool Clipboard::usesSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Clipboard::SetText(std::string_view text) {
    // Stored in both cases: the copy supplies the terminated string SDL needs and remains for
    // GetText to fall back on.
    Fallback() = std::string(text);
    if (usesSystemClipboard()) SDL_SetClipboardText(Fallback().c_str());
}

std::string Clipboard::GetText() {
    if (usesSystemClipboard()) {
        char* t = SDL_GetClipboardText();
        if (t) {
            std::string out(t);
            SDL_free(t);
            return out;
        }
    }
    return Fallback();
}

}  // namespace engine
