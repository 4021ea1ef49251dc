/*
 * Plays one-shot clips at a slightly varied pitch, flat or placed in the world. Both public
 * methods pass through Play, which prefers the PlayerSounds::play hook, then the AudioPlayer
 * instance, and otherwise builds a temporary source that removes itself.
 */
#include "game/player/player_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/audio/audio_player.h"

namespace ProjectHalcyra::YuvoPlayer {

namespace {
// Needs a clip that is not null, which Play has checked, and a pitch above zero.
void PlayOnTemporarySource(const std::shared_ptr<engine::AudioClip>& clip, bool spatial, engine::Vector3 pos,
                           float pitch) {
    engine::GameObject* go = engine::GameObject::Create("One shot audio");
    go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<engine::AudioSource>();
    s->clip = clip;
    s->pitch = pitch;
    s->spatialBlend = spatial ? 1.0f : 0.0f;
    s->Play();
    // Pitch changes the playing time: a 2 second clip at pitch 0.8 lasts 2.5 seconds, so the
    // object goes after 2.6. The extra tenth keeps the end from being cut off.
    engine::Destroy(go, clip->length() / pitch + 0.1f);
}

void Play(const std::shared_ptr<engine::AudioClip>& clip, bool spatial, engine::Vector3 pos) {
    // Callers may pass a sound that was never assigned.
    if (!clip) return;
    using Audio::AudioPlayer;
    // AudioPlayer is given no pitch, so this path returns before one is drawn.
    if (!PlayerSounds::play && AudioPlayer::Instance()) {
        if (spatial) AudioPlayer::PlaySound3DWithRandomPitch(clip, pos);
        else AudioPlayer::PlaySound2DWithRandomPitch(clip);
        return;
    }
    float pitch = engine::Random::Range(PlayerSounds::kMinPitch, PlayerSounds::kMaxPitch);
    if (PlayerSounds::play)
        PlayerSounds::play(clip, spatial, pos, pitch);
    else
        PlayOnTemporarySource(clip, spatial, pos, pitch);
}
}  // namespace

void PlayerSounds::PlaySound2DWithRandomPitch(const std::shared_ptr<engine::AudioClip>& clip) {
    Play(clip, false, {});
}

void PlayerSounds::PlaySound3DWithRandomPitch(const std::shared_ptr<engine::AudioClip>& clip,
                                              engine::Vector3 worldPos) {
    Play(clip, true, worldPos);
}

}  // namespace ProjectHalcyra::YuvoPlayer
