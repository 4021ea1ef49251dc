#pragma once
// The screen's orientation as the desktop sees it: from the shape of the
// window (or the headless frame). Wider than high is landscape, higher than
// wide portrait, a square tells nothing.

#include "foundation/localization/language_switcher.h"

namespace VRAX {

ScreenOrientation OrientationFromSize(int width, int height);
// The orientation of the current frame (engine::Screen's size).
ScreenOrientation CurrentScreenOrientation();
inline bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}
inline bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}

// Gives the language switcher panel this orientation and sets its canvas
// scaler's reference resolution; the program calls it once at start-up.
void InstallLanguageSwitcherScreenHooks();

}  // namespace VRAX
