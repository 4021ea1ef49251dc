/*
 * Plays step sounds at an interval for as long as Execution keeps being called. Execution only
 * counts time; when the interval is full, PlaySound looks for a FootstepsSurface below, takes a
 * random clip from it and passes that to PlayerSounds.
 */
#include "game/player/footsteps.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "game/player/player_sounds.h"

namespace ProjectHalcyra::YuvoPlayer {

std::shared_ptr<engine::AudioClip> FootstepsSurface::GetAudioClip() const {
    if (audioClips.empty()) return nullptr;
    // The upper bound is exclusive for integers: three clips give index 0, 1 or 2.
    return audioClips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(audioClips.size())))];
}

// The call that fills the interval does not play; the next one does. With frames of 0.25 s and an
// interval of 1 s, four calls count up and the fifth plays.
void FootstepsPlayer::Execution() {
    if (currTimeToSound < timeToPlaySound) {
        currTimeToSound += engine::Time::deltaTime();
        return;
    }
    PlaySound();
    // Reset even if no sound was found, so silent ground is probed once per interval and not every
    // frame.
    currTimeToSound = 0;
}

void FootstepsPlayer::PlaySound() {
    // Cleared first, so the early returns below do not leave the previous step's clip behind.
    clipForPlay = nullptr;
    engine::Transform* t = transform();
    if (!engine::Physics::Raycast(t->position(), -t->up(), raycastHit, 2, kGroundLayerMask,
                                  engine::QueryTriggerInteraction::Ignore))
        return;
    auto* surface = raycastHit.collider ? raycastHit.collider->gameObject()->GetComponent<FootstepsSurface>() : nullptr;
    if (!surface) return;
    clipForPlay = surface->GetAudioClip();
    if (clipForPlay) PlayerSounds::PlaySound3DWithRandomPitch(clipForPlay, t->position() - engine::Vector3(0, 1.5f, 0));
}

}  // namespace ProjectHalcyra::YuvoPlayer

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::FootstepsSurface) {
    type.Field("audioClips", &ProjectHalcyra::YuvoPlayer::FootstepsSurface::audioClips);
}

YUVO_REGISTER(ProjectHalcyra::YuvoPlayer::FootstepsPlayer) {
    using F = ProjectHalcyra::YuvoPlayer::FootstepsPlayer;
    type.Field("currTimeToSound", &F::currTimeToSound)
        .Field("timeToPlaySound", &F::timeToPlaySound)
        .Method("Execution", &F::Execution)
        .Method("PlaySound", &F::PlaySound);
}
