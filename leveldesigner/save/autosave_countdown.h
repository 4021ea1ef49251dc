#pragma once
// The level designer's autosave countdown, apart from the windows it drives:
// each frame it says whether the countdown notice shows and what to do when
// the period has run out.

namespace Tavrel::LevelDesigner {

class AutoSaveCountdown {
public:
    static constexpr float kDefaultPeriod = 300.0f;
    static constexpr float kShortestPeriod = 10.0f;  // shorter periods would save while one types
    static constexpr float kNoticeBelow = 5.0f;

    enum class Action {
        None,
        SaveNamed,       // save under the level's own name
        OpenSaveWindow,  // an unnamed level: ask for a name
    };

    bool enabled = true;

    // A new period, at least kShortestPeriod; the countdown starts over.
    void SetMaxTimer(float seconds);
    // Hides the notice and starts over (the notice's abort button, and every save).
    void Restart();

    // One frame of `dt` seconds. An open save window is left as it is, so
    // what the user typed there stays.
    Action Step(float dt, bool levelNamed, bool saveWindowOpen);

    float period() const { return period_; }
    float secondsLeft() const { return left_; }
    bool noticeShown() const { return notice_; }

private:
    float period_ = kDefaultPeriod;
    float left_ = kDefaultPeriod;
    bool notice_ = false;
};

}  // namespace Tavrel::LevelDesigner
