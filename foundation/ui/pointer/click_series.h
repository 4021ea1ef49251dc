#pragma once
// The left-click series of the click buttons: two left clicks within the
// maximum delay of real time make a double click.

namespace ProjectHalcyra {

// The left-click series shared by both kinds of click buttons.
struct LeftClickSeries {
    bool _isLeftClicked = false;
    float _leftClickTimer = 0;
    int _leftClickCount = 0;
    long long startFrame = -1;  // the frame of the last click: its time is not counted

    // Counts a click; true when it is the second of a series (the series then starts again).
    bool Click();
    // Real time since the last click; the series ends once it exceeds maxDelay.
    void Tick(float maxDelay);
    void Reset();
};

}  // namespace ProjectHalcyra
