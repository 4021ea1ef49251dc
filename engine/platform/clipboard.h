#pragma once
// Clipboard text: the system clipboard through SDL while a video subsystem is
// up; otherwise (headless runs, tests) a clipboard inside this process.

#include <string>
#include <string_view>

namespace engine {

class Clipboard {
public:
    static void SetText(std::string_view text);
    static std::string GetText();
    static bool usesSystemClipboard();  // SDL video is up
};

}  // namespace engine
