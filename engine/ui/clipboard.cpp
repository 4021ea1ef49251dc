/*
 * Copies and pastes text through SDL while its video subsystem runs; otherwise, or when an SDL
 * call fails, it uses one process-local string.
 */
#include "engine/ui/clipboard.h"

#include <SDL.h>

namespace engine::ui {

namespace {
std::string& Fallback() {
    static std::string text;
    return text;
}
}  // namespace

bool Clipboard::usesSystemClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void Clipboard::SetText(const std::string& utf8) {
    if (usesSystemClipboard() && SDL_SetClipboardText(utf8.c_str()) == 0) return;
    Fallback() = utf8;
}

std::string Clipboard::GetText() {
    if (usesSystemClipboard()) {
        char* t = SDL_GetClipboardText();
        if (t) {
            std::string s(t);
            // SDL allocated this text, so it is released with SDL_free.
            SDL_free(t);
            return s;
        }
    }
    return Fallback();
}

}  // namespace engine::ui
