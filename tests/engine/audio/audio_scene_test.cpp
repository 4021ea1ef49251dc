// Sources and the listener in headless scenes stepped with a fixed delta, on
// the null output (state only) and on the loopback device (rendered samples).

#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_math.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "tests/engine/audio/audio_samples.h"

using namespace engine;

namespace {

// Frame counts below convert through this: 10 frames are 0.2 s and 50 are one second.
constexpr float kDt = 0.02f;
constexpr int kRate = 44100;

// Runs each test on both outputs. State such as isPlaying and time is checked on both, whereas
// rendered samples exist only on loopback, so those checks sit behind loopback().
class AudioScene : public ::testing::TestWithParam<AudioOutputMode> {
protected:
    void SetUp() override {
        // The device is opened before the scene exists, so the listener and sources are created
        // with an output in place.
        if (GetParam() == AudioOutputMode::Loopback) ASSERT_TRUE(AudioDevice::OpenLoopback(kRate));
        else AudioDevice::OpenNull();
        SceneManager::CreateScene("AudioTest");
        GameObject* cam = GameObject::Create("Camera");
        listener = cam->AddComponent<AudioListener>();
    }
    void TearDown() override { Application::Shutdown(); }

    AudioSource* MakeSource(const char* name, std::shared_ptr<AudioClip> clip, bool loop = false) {
        GameObject* go = GameObject::Create(name);
        // Built inactive so that every field is set before the source is enabled. playOnAwake is
        // on by default and would otherwise start the clip on activation.
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        s->playOnAwake = false;
        go->SetActive(true);
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Application::Step(kDt);
    }
    bool loopback() const { return GetParam() == AudioOutputMode::Loopback; }
    // Left channel rendered during n frames.
    std::vector<float> Heard(int n) {
        // Drops earlier samples so that the result covers only the frames stepped here.
        AudioDevice::ClearCaptured();
        Frames(n);
        // Skips the first 1024 frames, about 23 ms, so that the changeover from the previous
        // settings does not count. A step is 0.02 s or 882 frames at kRate, so n has to be well
        // above 1.
        return audio_test::Left(AudioDevice::captured(), 1024);
    }

    AudioListener* listener = nullptr;
};

// Supplies the suffix that tells the two runs of each test apart in the output.
std::string ModeName(const ::testing::TestParamInfo<AudioOutputMode>& p) {
    return p.param == AudioOutputMode::Loopback ? "Loopback" : "Null";
}

}  // namespace

TEST_P(AudioScene, LoopingSourcePlaysUntilStoppedAndOneShotClipEnds) {
    auto tone = audio_test::Tones("tone", 0.3f, {{440, 0.4f}});
    AudioSource* looping = MakeSource("Loop", tone, true);
    AudioSource* once = MakeSource("Once", tone);
    looping->Play();
    once->Play();
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_TRUE(once->isPlaying());
    Frames(10);  // 0.2 s
    EXPECT_TRUE(once->isPlaying());
    Frames(10);  // 0.4 s: past the clip's length
    EXPECT_FALSE(once->isPlaying());
    Frames(100);  // 2 s, several loops
    EXPECT_TRUE(looping->isPlaying());
    // The position wraps with the loop, so it stays below 0.3 s although more than 2 s have
    // passed.
    EXPECT_LT(looping->time(), tone->length());
    if (loopback()) {
        // A sine of amplitude 0.4 has an RMS of about 0.28. The low bound leaves room for gain
        // applied on the way to the left channel.
        EXPECT_GT(audio_test::Rms(Heard(5)), 0.05);
    }
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
    Frames(2);
    EXPECT_FALSE(looping->isPlaying());
    if (loopback()) {
        EXPECT_LT(audio_test::Rms(Heard(5)), 1e-4);
    }
}

TEST_P(AudioScene, PauseHoldsThePositionAndGameTimeScaleDoesNotStopSound) {
    auto tone = audio_test::Tones("tone", 1, {{440, 0.4f}});
    AudioSource* s = MakeSource("Music", tone, true);
    s->Play();
    Time::SetTimeScale(0);  // paused game: sound runs on in real time
    Frames(10);
    // Ten steps of 0.02 s. The tolerance is wider than one step, as the device's position need not
    // match the step exactly.
    EXPECT_NEAR(s->time(), 0.2f, 0.03f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    float at = s->time();
    Frames(10);
    EXPECT_NEAR(s->time(), at, 1e-3f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // Resumes from the held position: 0.1 s more, of which at least half must show.
    Frames(5);
    EXPECT_GT(s->time(), at + 0.05f);
}

TEST_P(AudioScene, DelayedPlayWaitsRealTimeAndOneShotsLayerOverTheClip) {
    auto tone = audio_test::Tones("tone", 0.5f, {{440, 0.3f}});
    auto click = audio_test::Tones("click", 0.1f, {{2000, 0.3f}});
    AudioSource* s = MakeSource("Src", tone);
    Time::SetTimeScale(0);
    s->PlayDelayed(0.2f);
    EXPECT_TRUE(s->isPlaying());  // waiting counts as playing
    // 9 * 0.02 = 0.18 s, just short of the 0.2 s delay, so the clip is still at its start. The
    // time scale is 0, so only real time can end the wait.
    Frames(9);
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
    Frames(2);
    EXPECT_TRUE(s->isPlaying());
    Frames(2);
    EXPECT_GT(s->time(), 0.0f);
    s->PlayOneShot(click, 0.5f);
    s->PlayOneShot(click);
    EXPECT_EQ(s->playingOneShots(), 2);
    // 0.2 s outlasts both 0.1 s clicks. The clip has played about 0.06 + 0.2 = 0.26 s of its 0.5
    // s, so it is still running.
    Frames(10);  // the clicks end, the clip goes on
    EXPECT_EQ(s->playingOneShots(), 0);
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(click);
    s->Stop();  // stops one-shots too
    EXPECT_EQ(s->playingOneShots(), 0);
}

TEST_P(AudioScene, DisablingStopsAndPlayOnAwakeStartsOnEveryActivation) {
    auto tone = audio_test::Tones("tone", 1, {{440, 0.3f}});
    GameObject* go = GameObject::Create("Ambience");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    // playOnAwake is left at its default, and being inactive keeps the source silent until
    // SetActive below.
    s->clip = tone;
    s->loop = true;
    EXPECT_TRUE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    {
        // Limits the capture to the refused call.
        LogCapture log;
        s->Play();  // refused on an inactive object
        EXPECT_FALSE(s->isPlaying());
        EXPECT_TRUE(log.ContainsPart("cannot play a disabled audio source"));
    }
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Disabling just the component stops the sound as well, with the object still active.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(AudioScene, FieldsAndMethodsWorkByName) {
    auto tone = audio_test::Tones("tone", 0.5f, {{440, 0.3f}});
    AudioSource* s = MakeSource("Src", tone);
    const TypeInfo* t = TypeRegistry::Find("AudioSource");
    ASSERT_NE(t, nullptr);
    for (const char* f : {"clip", "outputAudioMixerGroup", "playOnAwake", "loop", "volume", "pitch", "spatialBlend",
                          "minDistance", "maxDistance", "mute"})
        EXPECT_NE(t->FindField(f), nullptr) << f;
    t->FindField("loop")->set(s, Value(true));
    // The setter turns the "mixer:group" string into a group handle.
    t->FindField("outputAudioMixerGroup")->set(s, Value("MainMixer:Music"));
    ASSERT_NE(s->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(s->outputAudioMixerGroup->groupName, "Music");
    // SendMessage returns how many receivers it reached, here the source alone.
    EXPECT_EQ(s->gameObject()->SendMessage("Play"), 1);
    EXPECT_TRUE(s->isPlaying());
    // 0.8 s is longer than the 0.5 s clip, so only a looping source is still playing.
    Frames(40);
    EXPECT_TRUE(s->isPlaying());  // loop was set by name
    s->gameObject()->SendMessage("Stop");
    EXPECT_FALSE(s->isPlaying());
    for (const char* c : {"AudioListener", "AudioLowPassFilter", "AudioHighPassFilter"})
        EXPECT_NE(TypeRegistry::Find(c), nullptr) << c;
}

TEST_P(AudioScene, MixerGroupAndListenerVolumeSilence) {
    auto mixer = AudioMixer::CreateDefault();
    auto tone = audio_test::Tones("tone", 1, {{440, 0.4f}});
    AudioSource* s = MakeSource("Music", tone, true);
    s->outputAudioMixerGroup = mixer->GroupHandle(mixer->FindGroup("Music"));
    s->Play();
    Frames(2);
    EXPECT_NEAR(s->CurrentParams(1, true).gain, 1.0f, 1e-6);
    // Reference level for the ratios below. On the null output there are no samples, and the 1 is
    // only a placeholder.
    double full = loopback() ? audio_test::Rms(Heard(10)) : 1;
    // Setting 50 comes out as a gain of 0.1, which is -20 dB, so the measured level must drop to a
    // tenth too.
    mixer->SetFloat("MusicVolume", VolumeSettingToDecibels(50));
    EXPECT_NEAR(s->CurrentParams(1, true).gain, 0.1f, 1e-6);
    if (loopback()) {
        EXPECT_NEAR(audio_test::Rms(Heard(10)) / full, 0.1, 0.02);
    }
    mixer->SetFloat("MusicVolume", VolumeSettingToDecibels(0));
    EXPECT_EQ(s->CurrentParams(1, true).gain, 0.0f);
    if (loopback()) {
        EXPECT_LT(audio_test::Rms(Heard(10)), 1e-4);
    }
    EXPECT_TRUE(s->isPlaying());  // silent, not stopped
    // Lifts the mixer's silence first, so that the listener volume alone mutes the next
    // measurement.
    mixer->ClearFloat("MusicVolume");
    AudioListener::SetVolume(0);
    if (loopback()) {
        EXPECT_LT(audio_test::Rms(Heard(10)), 1e-4);
    }
    // The volume is static, shared by the whole listener class, so it is put back to 1, and the
    // level must return with it.
    AudioListener::SetVolume(1);
    if (loopback()) {
        EXPECT_GT(audio_test::Rms(Heard(10)), full * 0.8);
    }
}

TEST_P(AudioScene, SourceFollowsItsObjectAndFarSoundsAreQuieter) {
    auto tone = audio_test::Tones("tone", 1, {{300, 0.4f}});
    AudioSource* s = MakeSource("Radio", tone, true);
    // Fully spatial, so that distance affects the level. The listener sits at the origin, which
    // makes the first distance 2.
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->transform()->SetPosition({0, 0, 2});
    s->Play();
    Frames(3);
    EXPECT_EQ(s->CurrentParams(1, true).position, Vector3(0, 0, 2));
    double near = loopback() ? audio_test::Rms(Heard(10)) : 0;
    s->transform()->SetPosition({0, 0, 60});
    Frames(2);
    EXPECT_EQ(s->CurrentParams(1, true).position, Vector3(0, 0, 60));
    if (loopback()) {
        double far = audio_test::Rms(Heard(10));
        EXPECT_GT(near, 0.05);
        EXPECT_LT(far, near * 0.1);
        // The listener moving next to it makes it loud again.
        listener->transform()->SetPosition({0, 0, 59});
        // The distance is now 60 - 59 = 1, nearer than the 2 at which the reference was taken, so
        // the level must be back to at least about that.
        EXPECT_GT(audio_test::Rms(Heard(10)), near * 0.8);
    }
}

TEST_P(AudioScene, ListenerFiltersMuffleEverythingButBypassingSources) {
    // One tone on each side of the 800 Hz low-pass cutoff, so the filter should weaken 12000 Hz
    // and leave 150 Hz nearly alone.
    auto tone = audio_test::Tones("mix", 1, {{150, 0.3f}, {12000, 0.3f}});
    AudioSource* s = MakeSource("World", tone, true);
    auto* lp = listener->gameObject()->AddComponent<AudioLowPassFilter>();
    auto* hp = listener->gameObject()->AddComponent<AudioHighPassFilter>();
    lp->cutoffFrequency = 800;
    // Far below the 150 Hz tone, so the high-pass filter hardly touches it.
    hp->cutoffFrequency = 10;
    lp->SetEnabled(false);
    hp->SetEnabled(false);
    s->Play();
    Frames(3);
    EXPECT_EQ(s->CurrentParams(1, true).gainHF, 1.0f);
    // Measured while both filters are off, as the baseline for the muffled levels.
    auto open = Heard(15);
    lp->SetEnabled(true);  // muffled hearing: both filters switched together
    hp->SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(s->CurrentParams(1, true).gainHF, LowPassGainHF(800), 1e-6);
    if (loopback()) {
        auto muffled = Heard(15);
        EXPECT_LT(audio_test::ToneLevel(muffled, 12000, kRate), audio_test::ToneLevel(open, 12000, kRate) * 0.4);
        EXPECT_GT(audio_test::ToneLevel(muffled, 150, kRate), audio_test::ToneLevel(open, 150, kRate) * 0.8);
    }
    s->bypassListenerEffects = true;
    Frames(1);
    // The filters are still enabled here, so the full high-frequency gain comes from the bypass
    // alone.
    EXPECT_EQ(s->CurrentParams(1, true).gainHF, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioScene, ::testing::Values(AudioOutputMode::Null, AudioOutputMode::Loopback),
                         ModeName);

// Needs neither a scene nor an output device, so it stands outside the fixture and runs once.
TEST(AudioAssets, ClipsAndGroupsLoadByResourcePath) {
    Resources::SetAssetsFolder(YUVO_SOURCE_ASSETS_DIR);
    auto clip = Resources::Load<AudioClip>("sounds/ui/click_1");
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length(), 0.0f);
    // The clip is named after the last part of its path.
    EXPECT_EQ(clip->name, "click_1");
    // The part before the colon names the mixer and the rest is a path through its groups.
    // groupName holds only the last step, "Sounds".
    auto group = Resources::Load<AudioMixerGroup>("MainMixer:Master/Sounds");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->groupName, "Sounds");
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("sounds/no_such_sound"), nullptr);
    EXPECT_TRUE(log.ContainsPart("no_such_sound"));
    EXPECT_EQ(Resources::Load<AudioMixerGroup>("MainMixer:Nowhere"), nullptr);
    Resources::ClearCache();
}
