#pragma once
// One-shot sounds of the player (hits, death, footsteps) with a random pitch
// of 0.92 to 1.08, played through the game's audio player; without one, on a
// short-lived audio source. Tests may take them over through `play`.

#include <functional>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/math/vector.h"

namespace ProjectHalcyra::YuvoPlayer {

struct PlayerSounds {
    static constexpr float kMinPitch = 0.92f;
    static constexpr float kMaxPitch = 1.08f;

    // clip, placed in the world (3D), world position, pitch
    using Player = std::function<void(const std::shared_ptr<engine::AudioClip>&, bool, engine::Vector3, float)>;
    static inline Player play;

    static void PlaySound2DWithRandomPitch(const std::shared_ptr<engine::AudioClip>& clip);
    static void PlaySound3DWithRandomPitch(const std::shared_ptr<engine::AudioClip>& clip, engine::Vector3 worldPos);
};

}  // namespace ProjectHalcyra::YuvoPlayer
