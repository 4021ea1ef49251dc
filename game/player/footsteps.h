#pragma once
// Step sounds: `FootstepsPlayer` (on "[OTHER]/Footsteps_Audio") plays one
// every `timeToPlaySound` seconds of walking, chosen by the ground under it;
// `FootstepsSurface` marks a walkable collider with its step sounds.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"

namespace ProjectHalcyra::YuvoPlayer {

class FootstepsSurface : public engine::Behaviour {
    YUVO_COMPONENT(FootstepsSurface, engine::Behaviour)
public:
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;

    // A uniformly random step sound; none for an empty list.
    std::shared_ptr<engine::AudioClip> GetAudioClip() const;
};

class FootstepsPlayer : public engine::Behaviour {
    YUVO_COMPONENT(FootstepsPlayer, engine::Behaviour)
public:
    static constexpr int kGroundLayerMask = 1 << 14;

    float currTimeToSound = 0;  // seconds walked since the last step sound
    float timeToPlaySound = 1;  // seconds between step sounds
    engine::RaycastHit raycastHit;
    std::shared_ptr<engine::AudioClip> clipForPlay;

    // One tick of walking (every frame in which the player moves).
    void Execution();
    // The step sound of the ground within 2 m below, played at the feet.
    void PlaySound();
};

}  // namespace ProjectHalcyra::YuvoPlayer
