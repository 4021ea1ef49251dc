/*
 * Counts down the autosave period frame by frame and names the action once it has run out.
 */
#include "leveldesigner/save/autosave_countdown.h"

#include <cmath>

namespace Tavrel::LevelDesigner {

void AutoSaveCountdown::SetMaxTimer(float seconds) {
    // NaN and infinity fall back to the shortest period; an infinite one would never run out.
    period_ = std::isfinite(seconds) && seconds > kShortestPeriod ? seconds : kShortestPeriod;
    left_ = period_;
}

void AutoSaveCountdown::Restart() {
    left_ = period_;
    notice_ = false;
}

AutoSaveCountdown::Action AutoSaveCountdown::Step(float dt, bool levelNamed, bool saveWindowOpen) {
    if (!enabled) return Action::None;
    if (left_ > 0.0f) {
        // With 0.01 left and a dt of 0.02, left_ becomes -0.01 and the next enabled step acts.
        left_ -= dt;
        if (left_ < kNoticeBelow) notice_ = true;
        return Action::None;
    }
    // Run out on an earlier frame: start over, then save.
    Restart();
    if (levelNamed) return Action::SaveNamed;
    return saveWindowOpen ? Action::None : Action::OpenSaveWindow;
}

}  // namespace Tavrel::LevelDesigner
