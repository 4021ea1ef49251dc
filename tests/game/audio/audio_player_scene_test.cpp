// The audio player: channel volumes in decibels, the one-shot pool and its
// overflow, music fades and the current music ident, ambience, voices by
// language.

#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "foundation/localization/vrax_localizator.h"
#include "game/audio/audio_voice.h"
#include "game/player/player_sounds.h"
#include "tests/game/audio/audio_player_fixture.h"

namespace audioplayertest {
namespace {

// One volume setting, whether exactly zero means silence, and the mixer level it must give.
struct DecibelCase {
    float value;
    bool silentAtZero;
    float decibels;
};

class AudioPlayerVolumes : public AudioPlayerTest, public ::testing::WithParamInterface<DecibelCase> {};

// The scale is linear from -40 dB at 0 to 0 dB at 100, so 50 gives -20 and 1 gives -39.6. Values
// outside are clamped: 250 gives 0 and -10 gives -40. With silentAtZero an exact 0 drops to -80
// instead, which does not apply to the clamped -10.
TEST_P(AudioPlayerVolumes, ChannelSettingsMapOntoTheMixerInDecibels) {
    const DecibelCase c = GetParam();
    EXPECT_NEAR(AudioPlayer::VolumeToDecibels(c.value, c.silentAtZero), c.decibels, 1e-4f);
    // Both calls write the same mixer parameter. The music channel treats 0 as silence, the custom
    // one does not, so the flag picks the call.
    if (c.silentAtZero) AudioPlayer::SetChannelMusicVolume(c.value);
    else AudioPlayer::SetChannelCustomVolume("MusicVolume", c.value);
    // Starts at 1, which no case expects, so a value left unwritten cannot pass.
    float db = 1;
    ASSERT_TRUE(engine::AudioMixer::Default()->GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, c.decibels, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rule, AudioPlayerVolumes,
                         ::testing::Values(DecibelCase{0, true, -80}, DecibelCase{1, true, -39.6f},
                                           DecibelCase{50, true, -20}, DecibelCase{100, true, 0},
                                           DecibelCase{250, true, 0}, DecibelCase{-10, true, -40},
                                           DecibelCase{0, false, -40}, DecibelCase{50, false, -20}));

// The four settings differ, so a channel that wrote another channel's parameter would show up as a
// wrong level.
TEST_F(AudioPlayerTest, EachChannelSetsItsOwnMixerParameter) {
    AudioPlayer::SetChannelMusicVolume(100);
    AudioPlayer::SetChannelSoundsVolume(50);
    AudioPlayer::SetChannelAmbienceVolume(1);
    AudioPlayer::SetChannelVoiceVolume(0);
    auto mixer = engine::AudioMixer::Default();
    float music = 1, sounds = 1, ambience = 1, voice = 1;
    mixer->GetFloat("MusicVolume", music);
    mixer->GetFloat("SoundsVolume", sounds);
    mixer->GetFloat("AmbienceVolume", ambience);
    mixer->GetFloat("VoiceVolume", voice);
    EXPECT_FLOAT_EQ(music, 0);
    EXPECT_FLOAT_EQ(sounds, -20);
    EXPECT_NEAR(ambience, -39.6f, 1e-4f);
    EXPECT_FLOAT_EQ(voice, -80);
    // The default mixer is shared between tests and the fixture's SetUp clears only MusicVolume,
    // so the levels set here are removed again.
    for (const char* p : {"MusicVolume", "SoundsVolume", "AmbienceVolume", "VoiceVolume"}) mixer->ClearFloat(p);
}

// ---- one-shots ----

TEST_F(AudioPlayerTest, OneShotsTakeTheFirstFreePoolMemberAndOverflowOntoACopyThatIsDestroyedAfterItEnds) {
    // The pool holds two members, so these two sounds fill it and the third has to go elsewhere.
    AudioPlayer::PlaySound2D(click);
    AudioPlayer::PlaySound2D(click);
    EXPECT_TRUE(Pooled(0)->isPlaying());
    EXPECT_TRUE(Pooled(1)->isPlaying());
    EXPECT_EQ(CountNamed("sound_over_pool"), 0);

    AudioPlayer::PlaySound3D(click, {1, 2, 3});
    // CountNamed looks at the scene's root objects only, so the copy must stand at the root and
    // not under the player as the pool members do.
    ASSERT_EQ(CountNamed("sound_over_pool"), 1);
    GameObject* copy = GameObject::Find("sound_over_pool");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_TRUE(copy->GetComponent<engine::AudioSource>()->isPlaying());
    // The copy does not join the pool, and the template it is made from stays inactive.
    EXPECT_EQ(player->soundSourcesPool.size(), 2u);
    EXPECT_FALSE(player->sourceForInstantiate->gameObject()->activeSelf());

    // A member is busy for the clip's 0.4 s plus 0.1 s, so after 0.8 s the copy must be gone and
    // the pool members switched off.
    StepSeconds(0.8f);
    EXPECT_EQ(CountNamed("sound_over_pool"), 0);
    EXPECT_FALSE(Pooled(0)->isPlaying());
    EXPECT_FALSE(Pooled(0)->gameObject()->activeSelf());

    // Free members are used again before any copy is made.
    AudioPlayer::PlaySound2D(click);
    EXPECT_TRUE(Pooled(0)->isPlaying());
    EXPECT_EQ(CountNamed("sound_over_pool"), 0);
}

// A start delay and a time scale. A scale of 0 stands for a paused game.
struct FreeAgainCase {
    const char* name;
    float delay;
    float timeScale;
};

class AudioPlayerPoolTimer : public AudioPlayerTest, public ::testing::WithParamInterface<FreeAgainCase> {};

TEST_P(AudioPlayerPoolTimer, APoolMemberIsFreeAgainAfterTheClipLengthAndATenthOfASecondOfRealTime) {
    const FreeAgainCase c = GetParam();
    // With a scale of 0 game time stands still, so those cases pass only if the timer counts real
    // time. TearDown puts the scale back to 1.
    engine::Time::SetTimeScale(c.timeScale);
    if (c.delay > 0) AudioPlayer::PlaySound2DWithDelay(click, c.delay);
    else AudioPlayer::PlaySound2D(click);
    // For the delayed cases this is 0.4 + 0.1 + 0.5 = 1.0 s. The member is then checked 0.05 s
    // before that moment and 0.05 s after it.
    const float busy = 0.4f + 0.1f + c.delay;
    EXPECT_NEAR(Pooled(0)->timerToDisable(), busy, 1e-5f);
    StepSeconds(busy - 0.05f);
    EXPECT_TRUE(Pooled(0)->isPlaying());
    EXPECT_TRUE(Pooled(0)->gameObject()->activeSelf());
    StepSeconds(0.1f);
    EXPECT_FALSE(Pooled(0)->isPlaying());
    EXPECT_FALSE(Pooled(0)->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Timing, AudioPlayerPoolTimer,
                         ::testing::Values(FreeAgainCase{"AtOnce", 0, 1}, FreeAgainCase{"Delayed", 0.5f, 1},
                                           FreeAgainCase{"Paused", 0, 0}, FreeAgainCase{"DelayedWhilePaused", 0.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioPlayerTest, ASoundPitchedDownIsCutWhenItsTimerEnds) {
    // Equal lower and upper bounds pin the random pitch to 0.5. The timer does not stretch with
    // the pitch, so it still ends after 0.5 s.
    AudioPlayer::PlaySound2DWithRandomPitch(click, 0.5f, 0.5f);
    engine::AudioSource* s = Pooled(0)->Source();
    ASSERT_FLOAT_EQ(s->pitch, 0.5f);
    StepSeconds(0.6f);  // the clip would need 0.8 s at half speed
    EXPECT_FALSE(Pooled(0)->gameObject()->activeSelf());
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayerTest, ADelayedOneShotStartsAfterItsDelayOfRealTime) {
    engine::Time::SetTimeScale(0);
    AudioPlayer::PlaySound2DWithRandomPitchAndDelay(click, 0.3f);
    engine::AudioSource* s = Pooled(0)->Source();
    // The delay of 0.3 s lies between the two checks, at 0.2 s and 0.4 s. Game time is stopped, so
    // a delay counted in game time would never end.
    StepSeconds(0.2f);
    EXPECT_FALSE(s->isPlaying());
    StepSeconds(0.2f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioPlayerTest, OneShotsSetVolumePitchPlacementAndMixerGroup) {
    engine::AudioMixerGroup* sounds = engine::AudioMixer::Default()->FindGroup("Sounds");
    engine::AudioMixerGroup* voice = engine::AudioMixer::Default()->FindGroup("Voice");

    // The numbers after the position are the volume and then the pitch range, so the pitch may be
    // anything from 0.5 to 0.7.
    AudioPlayer::PlaySound3DWithRandomPitch(click, {4, 0, -2}, 0.6f, 0.5f, 0.7f);
    engine::AudioSource* s = Pooled(0)->Source();
    EXPECT_FLOAT_EQ(s->volume, 0.6f);
    EXPECT_GE(s->pitch, 0.5f);
    EXPECT_LE(s->pitch, 0.7f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_EQ(Pooled(0)->transform()->position(), engine::Vector3(4, 0, -2));
    EXPECT_EQ(s->outputAudioMixerGroup.get(), sounds);

    // The first member is still busy, so the voice takes the second. It goes to the Voice group
    // although it shares the pool with the sounds, so the group has to be chosen for each play.
    AudioPlayer::PlayVoiceSound2D(click, 0.3f);
    engine::AudioSource* v = Pooled(1)->Source();
    EXPECT_FLOAT_EQ(v->volume, 0.3f);
    EXPECT_FLOAT_EQ(v->pitch, 1);
    EXPECT_FLOAT_EQ(v->spatialBlend, 0);
    EXPECT_EQ(v->outputAudioMixerGroup.get(), voice);

    // The default random range.
    for (int i = 0; i < 20; ++i) {
        // The wait of 0.6 s outlasts the busy time of about 0.5 s, so each round finds the first
        // member free and reads the pitch just drawn for it.
        StepSeconds(0.6f);
        AudioPlayer::PlaySound2DWithRandomPitch(click);
        float pitch = Pooled(0)->Source()->pitch;
        EXPECT_GE(pitch, 0.92f);
        EXPECT_LE(pitch, 1.08f);
    }
}

TEST_F(AudioPlayerTest, OneShotsByIdentUseTheCatalogueAndItsDefaultVolume) {
    AudioPlayer::PlaySound2D(std::string("Click1"));
    EXPECT_TRUE(Pooled(0)->isPlaying());
    EXPECT_EQ(Pooled(0)->Source()->clip, click);
    // No volume was given, so the catalogue's 0.4 applies. The call below passes 0.9, which wins
    // over it.
    EXPECT_FLOAT_EQ(Pooled(0)->Source()->volume, 0.4f);

    AudioPlayer::PlaySound3D(std::string("Click1"), {0, 1, 0}, 0.9f);
    EXPECT_FLOAT_EQ(Pooled(1)->Source()->volume, 0.9f);

    // Both members have to be free first, or the check that nothing plays would see the earlier
    // sound. The unknown ident is logged, and the entry without a clip starts nothing either.
    StepSeconds(0.6f);
    AudioPlayer::PlaySound2D(std::string("NoSuchSound"));
    AudioPlayer::PlaySound2DWithRandomPitch(std::string("Empty"));
    EXPECT_FALSE(Pooled(0)->isPlaying());
    EXPECT_TRUE(log.ContainsPart("no sound 'NoSuchSound'"));
}

TEST_F(AudioPlayerTest, ThePlayersOwnSoundsPlayOnThePoolWithTheDefaultRandomPitch) {
    ProjectHalcyra::YuvoPlayer::PlayerSounds::PlaySound3DWithRandomPitch(click, {2, -1.5f, 0});
    ProjectHalcyra::YuvoPlayer::PlayerSounds::PlaySound2DWithRandomPitch(click);
    // Both sounds must sit on pool members in the order of the calls: the placed one first with
    // full spatial blend, the flat one second with none.
    ASSERT_TRUE(Pooled(0)->isPlaying());
    EXPECT_EQ(Pooled(0)->transform()->position(), engine::Vector3(2, -1.5f, 0));
    EXPECT_FLOAT_EQ(Pooled(0)->Source()->spatialBlend, 1);
    ASSERT_TRUE(Pooled(1)->isPlaying());
    EXPECT_FLOAT_EQ(Pooled(1)->Source()->spatialBlend, 0);
    for (int i : {0, 1}) {
        EXPECT_GE(Pooled(i)->Source()->pitch, 0.92f);
        EXPECT_LE(Pooled(i)->Source()->pitch, 1.08f);
    }
    // No separate object of this name may appear, since the sounds belong on the pool.
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
}

// ---- music ----

TEST_F(AudioPlayerTest, AFadeInFromSilenceToFullTakesTwoSecondsOfGameTimeAndHoldsWhilePaused) {
    // The volume rises by 0.5 for each second of game time. It reaches 0.5 after 1 s, holds
    // through the paused second, stands near 0.95 after another 0.9 s and arrives at 1 within the
    // last 0.15 s.
    AudioPlayer::PlayMusic(std::string("House1"), true, 1, true);
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_FLOAT_EQ(Music()->volume, 0);
    StepSeconds(1);
    EXPECT_NEAR(Music()->volume, 0.5f, 0.02f);
    engine::Time::SetTimeScale(0);
    StepSeconds(1);
    EXPECT_NEAR(Music()->volume, 0.5f, 0.02f);
    engine::Time::SetTimeScale(1);
    StepSeconds(0.9f);
    EXPECT_TRUE(player->fadingIn());
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(Music()->volume, 1);
    EXPECT_FALSE(player->fadingIn());
}

TEST_F(AudioPlayerTest, AFadeInToALowerTargetLowersTheVolume) {
    AudioPlayer::PlayMusic(house, false, 1, true);
    // The clip is already playing at volume 1, so the fade starts from there and not from silence.
    // At 0.5 a second it passes 0.5 after 1 s, reaches 0.2 after 1.6 s and must stop there rather
    // than go on to 0.
    AudioPlayer::PlayMusic(house, true, 0.2f, true);
    StepSeconds(1);
    EXPECT_NEAR(Music()->volume, 0.5f, 0.02f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(Music()->volume, 0.2f);
    EXPECT_FALSE(player->fadingIn());
}

TEST_F(AudioPlayerTest, PlayingTheCurrentMusicWithoutAFadeNeitherRestartsItNorChangesItsVolume) {
    AudioPlayer::PlayMusic(house, false, 0.7f, true);
    StepSeconds(1);
    const float at = Music()->time();
    ASSERT_GT(at, 0.5f);
    // The same clip with another volume and no loop: all of it is ignored while the music plays
    // undisturbed. No frame passes before the checks, so the position must be equal, not just
    // close.
    AudioPlayer::PlayMusic(house, false, 0.3f, false);
    EXPECT_FLOAT_EQ(Music()->volume, 0.7f);
    EXPECT_FLOAT_EQ(Music()->time(), at);
    EXPECT_TRUE(Music()->loop);
    EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(AudioPlayerTest, TheMusicPlayedAgainWhileItFadesOutToStopStaysAtTheAskedVolume) {
    AudioPlayer::PlayMusic(house, false, 1, false);
    AudioPlayer::StopMusic(true, false);
    StepSeconds(1);
    ASSERT_LT(Music()->volume, 0.6f);
    // Asking for the clip again has to cancel the running fade-out. Here, unlike in the
    // undisturbed case above, the new volume and loop setting are taken over.
    AudioPlayer::PlayMusic(house, false, 0.8f, true);
    EXPECT_FLOAT_EQ(Music()->volume, 0.8f);
    EXPECT_TRUE(Music()->loop);
    // Longer than a whole fade of 2 s, so a fade-out still running would have stopped the music by
    // now.
    StepSeconds(2.5f);
    EXPECT_TRUE(Music()->isPlaying());
    EXPECT_FLOAT_EQ(Music()->volume, 0.8f);
}

TEST_F(AudioPlayerTest, TheCurrentMusicIdentNamesTheCatalogueEntryOrNone) {
    AudioPlayer::PlayMusic(std::string("GameOver"), false, 1, true);
    EXPECT_EQ(player->currPlayMusicIdent, "GameOver");
    // Started by clip, not by ident, so the ident is found by looking the clip up in the music
    // catalogue. A clip that is not in it gives "none".
    AudioPlayer::PlayMusic(house, false, 1, true);
    EXPECT_EQ(player->currPlayMusicIdent, "House1");
    AudioPlayer::PlayMusic(MakeClip("stray", 3), false, 1, true);
    EXPECT_EQ(player->currPlayMusicIdent, "none");

    // An unknown ident plays nothing and keeps the ident.
    AudioPlayer::PlayMusic(std::string("NoSuchMusic"), false, 1, true);
    EXPECT_EQ(Music()->clip->name, "stray");
    EXPECT_EQ(player->currPlayMusicIdent, "none");
}

TEST_F(AudioPlayerTest, StoppingMusicClearsTheIdentAtOnceAndAFadeOutStopsItAtSilence) {
    AudioPlayer::PlayMusic(std::string("House1"), false, 1, true);
    // The ident is cleared at once to an empty string, not to "none", although the source goes on
    // sounding until the fade ends.
    AudioPlayer::StopMusic(true, false);
    EXPECT_EQ(player->currPlayMusicIdent, "");
    EXPECT_TRUE(Music()->isPlaying());
    StepSeconds(1);
    EXPECT_NEAR(Music()->volume, 0.5f, 0.02f);
    // Full volume falls by 0.5 a second, so silence comes after 2 s. At 2.1 s the source must be
    // stopped, its clip released and the fade flag down.
    StepSeconds(1.1f);
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(Music()->clip, nullptr);
    EXPECT_FALSE(player->fadingOut());

    // Nothing plays: the ident set since stays.
    player->currPlayMusicIdent = "House1";
    // With no music playing the call returns without touching the ident, so a value set in the
    // meantime survives.
    AudioPlayer::StopMusic(false, true);
    EXPECT_EQ(player->currPlayMusicIdent, "House1");
}

TEST_F(AudioPlayerTest, StoppingMusicAtOnceCanFreeItsSampleData) {
    auto file = engine::AudioClip::FindFile("sounds/ui/click_1");
    ASSERT_FALSE(file.empty());
    auto clip = engine::AudioClip::FromFile(file, true);
    AudioPlayer::PlayMusic(clip, false, 1, false);
    // No fade, and the second argument asks for the sample data to be dropped. The test keeps its
    // own reference to the clip, so it can still read the load state afterwards.
    AudioPlayer::StopMusic(false, true);
    EXPECT_FALSE(Music()->isPlaying());
    EXPECT_EQ(Music()->clip, nullptr);
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Unloaded);
}

TEST_F(AudioPlayerTest, PauseHoldsTheMusicWhereItIsAndUnpauseGoesOn) {
    AudioPlayer::PlayMusic(house, false, 1, true);
    StepSeconds(0.5f);
    AudioPlayer::PauseMusic();
    // The position is taken after the pause and must not move in half a second of frames. After
    // unpausing, 0.5 s of frames has to add more than 0.3 s, which leaves room for step rounding.
    const float at = Music()->time();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Music()->time(), at);
    AudioPlayer::UnPauseMusic();
    StepSeconds(0.5f);
    EXPECT_GT(Music()->time(), at + 0.3f);
}

// ---- ambience and voice ----

TEST_F(AudioPlayerTest, AmbienceStartsFromTheBeginningAndStoppingClearsItsIdent) {
    // The fixture sets up no ambience catalogue, so this test adds one before it plays by ident.
    auto* bd = root->AddComponent<AudioBD>();
    bd->elements = {Element("Wind", house)};
    player->ambienceBD = bd;
    AudioPlayer::PlayAmbience(std::string("Wind"), 0.5f, true);
    engine::AudioSource* a = player->ambienceAudioSource.get();
    EXPECT_EQ(player->currPlayAmbienceIdent, "Wind");
    StepSeconds(1);
    // The same clip is asked for again after 1 s and must start over with the new volume, whereas
    // music asked for again without a fade keeps its place.
    AudioPlayer::PlayAmbience(house, 0.4f, true);
    EXPECT_LT(a->time(), 0.1f);
    EXPECT_FLOAT_EQ(a->volume, 0.4f);
    EXPECT_TRUE(a->loop);
    AudioPlayer::StopAmbience();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(player->currPlayAmbienceIdent, "");
}

TEST_F(AudioPlayerTest, AVoiceLinePlaysOnTheVoiceSourceUntilStopped) {
    // The line goes to the player's own voice source and not to a pool member, which is why
    // StopVoice can end it.
    AudioPlayer::PlayVoice(gameOver, 0.8f);
    engine::AudioSource* v = player->voiceAudioSource.get();
    EXPECT_TRUE(v->isPlaying());
    EXPECT_FLOAT_EQ(v->volume, 0.8f);
    AudioPlayer::StopVoice();
    EXPECT_FALSE(v->isPlaying());
}

// An interface language and the name of the clip that must be chosen for it.
struct VoiceCase {
    VRAX::VRAXLanguage language;
    const char* clip;
};

class AudioVoiceLanguage : public AudioPlayerTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(AudioVoiceLanguage, TheVoiceClipFollowsTheInterfaceLanguage) {
    GameObject* locObj = GameObject::Create("VRAX-Localizator");
    // The language is set by hand on a localizator whose object is inactive, and the voice has to
    // read it all the same.
    locObj->SetActive(false);
    auto* loc = locObj->AddComponent<VRAX::VRAXLocalizator>();
    loc->currLanguage = GetParam().language;
    auto* voice = GameObject::Create("Voice")->AddComponent<AudioVoice>();
    voice->engClip = MakeClip("eng", 1);
    voice->rusClip = MakeClip("rus", 1);
    voice->gerClip = MakeClip("ger", 1);
    voice->freClip = MakeClip("fre", 1);
    voice->spaClip = MakeClip("spa", 1);  // no Portuguese recording
    ASSERT_NE(voice->GetLocalizedAudioClip(), nullptr);
    EXPECT_EQ(voice->GetLocalizedAudioClip()->name, GetParam().clip);
}

// The first five languages have a recording of their own. Portuguese, Japanese and Arabic have
// none here and must fall back to the English clip.
INSTANTIATE_TEST_SUITE_P(
    Languages, AudioVoiceLanguage,
    ::testing::Values(VoiceCase{VRAX::VRAXLanguage::Russian, "rus"}, VoiceCase{VRAX::VRAXLanguage::English, "eng"},
                      VoiceCase{VRAX::VRAXLanguage::German, "ger"}, VoiceCase{VRAX::VRAXLanguage::French, "fre"},
                      VoiceCase{VRAX::VRAXLanguage::Spanish, "spa"}, VoiceCase{VRAX::VRAXLanguage::Portuguese, "eng"},
                      VoiceCase{VRAX::VRAXLanguage::Japanese, "eng"}, VoiceCase{VRAX::VRAXLanguage::Arabic, "eng"}));

TEST_F(AudioPlayerTest, WithoutAnAudioPlayerEveryOperationIsSilentlyNothing) {
    // Destroying the root takes the player component with it and clears the instance. The calls
    // after it cover playing, stopping and lookup; each must return without a crash, and the
    // lookup gives null.
    engine::DestroyImmediate(root);
    ASSERT_EQ(AudioPlayer::Instance(), nullptr);
    AudioPlayer::PlayMusic(std::string("House1"), true, 1, true);
    AudioPlayer::PlaySound2D(click);
    AudioPlayer::PlaySound3D(std::string("Click1"), {});
    AudioPlayer::StopMusic(true, true);
    AudioPlayer::PlayAmbience(house, 1, true);
    AudioPlayer::PlayVoice(house, 1);
    EXPECT_EQ(AudioPlayer::GetAudioFromMusicBD("House1"), nullptr);
}

}  // namespace
}  // namespace audioplayertest
