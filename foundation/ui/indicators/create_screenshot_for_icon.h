#pragma once
// A development tool: renders the object's camera once into an off-screen
// target of the screen's size (16-bit depth, 8 samples) and writes it as
// "<data folder>/<screenName>.png", replacing an older file. The camera's own
// target is given back after the capture.

#include <filesystem>
#include <string>

#include "engine/core/behaviour.h"

namespace ProjectHalcyra {

class CreateScreenshotForIcon : public engine::Behaviour {
    YUVO_COMPONENT(CreateScreenshotForIcon, engine::Behaviour)
public:
    std::string screenName;

    // The folder the icons go to: the game's data folder (<data>/yuvo) unless set.
    static std::filesystem::path outputFolder;
    static std::filesystem::path OutputFolder();

    // Renders and writes the icon; false (with an error line) when there is no
    // camera, the name is not a plain file name, or nothing could be drawn or written.
    bool MakeScreenshot();
};

}  // namespace ProjectHalcyra
