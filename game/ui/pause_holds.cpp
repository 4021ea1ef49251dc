/*
 * Stores the holds as bits of one shared mask, and every change to it sets the time scale again,
 * to 0 while a bit is set, otherwise to 1.
 */
#include "game/ui/pause_holds.h"

#include "engine/core/time.h"

namespace ProjectHalcyra {

namespace {
std::uint32_t Bit(PauseHold h) { return 1u << static_cast<unsigned>(h); }
}  // namespace

// A hold is a bit, not a count: taking it twice still needs only one release.
void PauseHolds::Take(PauseHold h) {
    mask_ |= Bit(h);
    Apply();
}

void PauseHolds::Release(PauseHold h) {
    mask_ &= ~Bit(h);
    Apply();
}

void PauseHolds::ReleaseAll() {
    mask_ = 0;
    Apply();
}

bool PauseHolds::IsHeld(PauseHold h) { return (mask_ & Bit(h)) != 0; }

void PauseHolds::Apply() { engine::Time::SetTimeScale(mask_ != 0 ? 0.0f : 1.0f); }

}  // namespace ProjectHalcyra
