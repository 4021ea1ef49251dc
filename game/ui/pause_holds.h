#pragma once
// The one owner of the game's pause. Each modal panel of the HUD takes its own
// hold while it is open and releases it when it closes; time stands still
// while any hold is taken, so closing one never starts time behind
// another that is still open. A load or a return to the main menu releases
// every hold.

#include <cstdint>

namespace ProjectHalcyra {

enum class PauseHold : std::uint8_t {
    Menu = 0,
    PausedText,
    WeaponSwitcher,
    Lockpick,
    RateMe,
    AddCell,
    Death,
    Count
};

class PauseHolds {
public:
    static void Take(PauseHold h);
    static void Release(PauseHold h);
    static void ReleaseAll();
    static bool IsHeld(PauseHold h);
    static bool AnyHeld() { return mask_ != 0; }

private:
    static void Apply();
    static inline std::uint32_t mask_ = 0;
};

}  // namespace ProjectHalcyra
