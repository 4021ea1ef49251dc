// The audio player as the start-up scene lays it out: its sources routed to
// their mixer groups, the pool and its template, the catalogues; and it stays
// for the rest of the run.

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/audio/audio_player.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra::YuvoPlayer::Audio;

namespace {

class AudioPlayerSceneFile : public testsupport::EngineTest {};

// Runs in two halves: first the wiring as loaded is checked, then another scene is loaded and the
// same player has to play. The order matters, because the checks for inactive pool members hold
// only before the first sound.
TEST_F(AudioPlayerSceneFile, TheStartUpScenesAudioPlayerIsWiredAndOutlivesTheSceneLoads) {
    ASSERT_NE(engine::SceneManager::LoadScene("Initialize"), nullptr);
    AudioPlayer* p = AudioPlayer::Instance();
    ASSERT_NE(p, nullptr);
    auto mixer = engine::AudioMixer::Default();
    struct Route {
        engine::AudioSource* source;
        const char* group;
        bool loop;
    };
    // Music and ambience repeat until stopped, while a voice line plays once. None may start by
    // itself on load.
    for (Route r : {Route{p->musicAudioSource.get(), "Music", true}, Route{p->ambienceAudioSource.get(), "Ambience", true},
                    Route{p->voiceAudioSource.get(), "Voice", false}}) {
        ASSERT_NE(r.source, nullptr) << r.group;
        ASSERT_NE(r.source->outputAudioMixerGroup, nullptr) << r.group;
        EXPECT_EQ(r.source->outputAudioMixerGroup->groupName, r.group);
        EXPECT_FALSE(r.source->playOnAwake);
        EXPECT_EQ(r.source->loop, r.loop);
    }
    // The groups are compared by address, so the player must hold the mixer's own group and not
    // merely one of the same name.
    EXPECT_EQ(p->soundMixerChannel.get(), mixer->FindGroup("Sounds"));
    EXPECT_EQ(p->voiceMixerChannel.get(), mixer->FindGroup("Voice"));
    ASSERT_GE(p->soundSourcesPool.size(), 4u);
    for (auto& s : p->soundSourcesPool) {
        ASSERT_NE(s.get(), nullptr);
        EXPECT_FALSE(s->gameObject()->activeSelf());
    }
    ASSERT_NE(p->sourceForInstantiate.get(), nullptr);
    EXPECT_FALSE(p->sourceForInstantiate->gameObject()->activeSelf());
    ASSERT_NE(AudioPlayer::GetAudioFromMusicBD("MainMenu"), nullptr);
    EXPECT_NE(AudioPlayer::GetAudioFromMusicBD("MainMenu")->clip, nullptr);
    EXPECT_NE(AudioPlayer::GetAudioFromSoundsBD("StylizedClick"), nullptr);
    EXPECT_NE(AudioPlayer::GetAudioFromAmbienceBD("House"), nullptr);
    // Each lookup searches its own catalogue: a music ident is not found among the sounds.
    EXPECT_EQ(AudioPlayer::GetAudioFromSoundsBD("MainMenu"), nullptr);

    // The pointer taken before this load must still be the instance after it and two further
    // frames, which rules out a player that was destroyed and made anew.
    ASSERT_NE(engine::SceneManager::LoadScene("Empty"), nullptr);
    Step(2);
    ASSERT_EQ(AudioPlayer::Instance(), p);
    AudioPlayer::PlayMusic(std::string("MainMenu"), false, 1, true);
    EXPECT_TRUE(p->musicAudioSource->isPlaying());
    EXPECT_EQ(p->currPlayMusicIdent, "MainMenu");
    AudioPlayer::PlaySound2D(std::string("Click1"));
    // No sound has played yet, so the first pool member is free and must be the one taken.
    EXPECT_TRUE(p->soundSourcesPool[0]->isPlaying());
    EXPECT_FALSE(log.ContainsPart("[AudioBD]"));
    EXPECT_FALSE(log.ContainsPart("[AudioPlayer]"));
}

}  // namespace
