#pragma once
// The text clipboard of input fields: the system clipboard when a window
// (SDL's video subsystem) is up, otherwise a clipboard of this process
// (headless runs and tests).

#include <string>

namespace engine::ui {

class Clipboard {
public:
    static void SetText(const std::string& utf8);
    static std::string GetText();
    // True while the system clipboard is used.
    static bool usesSystemClipboard();
};

}  // namespace engine::ui
