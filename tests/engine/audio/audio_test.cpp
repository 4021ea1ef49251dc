// Clips, mixers, the decibel rule and the voices on the loopback device.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_math.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_samples.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Creates the folder on demand, and an existing folder is no error, so tests can call this in any
// order. The files stay after a run, so a name meant to be missing must never be written by
// another test.
fs::path TempDir() {
    fs::path d = fs::path(YUVO_TEST_BINARY_DIR) / "tmp" / "audio_test";
    fs::create_directories(d);
    return d;
}

// Writes a mono sound file of the given format.
std::string WriteSound(const std::string& name, int format, int rate, int frames, int channels = 1) {
    std::string path = (TempDir() / name).string();
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    // The buffer is interleaved, one float per channel per frame, while sf_writef_float counts
    // whole frames: 22050 stereo frames need 44100 floats here.
    std::vector<float> s(static_cast<size_t>(frames * channels));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    sf_writef_float(f, s.data(), frames);
    // Closing completes the file's header and data, so it has to happen before a test reads the
    // path.
    sf_close(f);
    return path;
}

}  // namespace

TEST(AudioMath, VolumeSettingFollowsTheDecibelRule) {
    struct Case { float value; bool mute; float db; };
    // The rows fit 0.4 * value - 40 with the value clamped to 0..100: 50 gives -20 and 1 gives
    // -39.6. Only an exact 0 with mute set drops to -80. -5 with mute set still gives -40, so the
    // zero test applies to the value as passed in, not to the clamped one.
    const Case cases[] = {
        {100, true, 0},   {50, true, -20},  {0, true, -80},    {1, true, -39.6f},
        {150, true, 0},   {-5, true, -40},  {0, false, -40},   {25, false, -30},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(VolumeSettingToDecibels(c.value, c.mute), c.db, 1e-4) << c.value << " mute " << c.mute;
    // -80 dB is treated as silence and must be exactly zero; the plain formula 10^(dB/20) would
    // leave 0.0001.
    EXPECT_EQ(DecibelsToLinear(-80), 0.0f);
    EXPECT_NEAR(DecibelsToLinear(-20), 0.1f, 1e-6);
    EXPECT_NEAR(DecibelsToLinear(0), 1.0f, 1e-6);
    EXPECT_NEAR(LinearToDecibels(0.5f), -6.0206f, 1e-3);
}

TEST(AudioMath, FilterGainsOpenAtTheLimitsAndFallWithTheCutoff) {
    EXPECT_EQ(LowPassGainHF(22000), 1.0f);
    EXPECT_EQ(HighPassGainLF(10), 1.0f);
    EXPECT_LT(LowPassGainHF(1000), LowPassGainHF(5000));
    EXPECT_LT(HighPassGainLF(2000), HighPassGainLF(300));
    // At a 5000 Hz cutoff the gain is the half-power value, about 0.7071. This pins one point of
    // the curve, where the comparisons above fix only its direction.
    EXPECT_NEAR(LowPassGainHF(5000), std::sqrt(0.5f), 1e-5);
}

TEST(AudioMixer, DefaultMixerHasTheGroupsAndExposedVolumes) {
    auto m = AudioMixer::CreateDefault();
    ASSERT_NE(m->masterGroup(), nullptr);
    EXPECT_EQ(m->masterGroup()->groupName, "Master");
    for (const char* g : {"Music", "Sounds", "Ambience", "Voice"}) {
        AudioMixerGroup* group = m->FindGroup(g);
        ASSERT_NE(group, nullptr) << g;
        EXPECT_EQ(group->parent(), m->masterGroup());
        EXPECT_EQ(group->Path(), std::string("Master/") + g);
        // Starts at a value other than the expected 0, so the check below also proves that
        // GetFloat wrote to it.
        float db = 1;
        EXPECT_TRUE(m->GetFloat(std::string(g) + "Volume", db));
        EXPECT_EQ(db, 0);
    }
    EXPECT_TRUE(m->SetFloat("MusicVolume", VolumeSettingToDecibels(50)));
    EXPECT_NEAR(m->FindGroup("Music")->EffectiveGain(), 0.1f, 1e-6);
    // -6.0206 dB is a factor of one half, so the 0.1 of Music becomes 0.05 although its own volume
    // is untouched.
    EXPECT_TRUE(m->SetFloat("MasterVolume", -6.0206f));
    EXPECT_NEAR(m->FindGroup("Music")->EffectiveGain(), 0.05f, 1e-4);  // parents multiply
    // With the mute argument left out, 0 must map to -80. A result of -40 would leave a gain of
    // 0.01, halved by Master to 0.005, and the exact comparison would fail.
    EXPECT_TRUE(m->SetFloat("SoundsVolume", VolumeSettingToDecibels(0)));
    EXPECT_EQ(m->FindGroup("Sounds")->EffectiveGain(), 0.0f);  // -80 silences
    EXPECT_TRUE(m->ClearFloat("MusicVolume"));
    EXPECT_EQ(m->FindGroup("Music")->volumeDb, 0);
    EXPECT_FALSE(m->SetFloat("NoSuchVolume", 0));
    float v;
    EXPECT_FALSE(m->GetFloat("NoSuchVolume", v));
    // The search looks at paths and not just names: "Master" finds the root and also its four
    // children, whose paths begin with "Master/".
    EXPECT_EQ(m->FindMatchingGroups("Master").size(), 5u);
    // A group handle keeps its mixer alive.
    std::shared_ptr<AudioMixerGroup> music = m->GroupHandle(m->FindGroup("Music"));
    // Drops the test's own reference, so the lookup below can only work through the handle, which
    // must point at the same group object that the mixer holds.
    m.reset();
    EXPECT_EQ(music->audioMixer()->FindGroup("Music"), music.get());
}

TEST(AudioMixer, ReadsDescriptionsAndRejectsDamagedOnes) {
    // An exposed parameter can give its group by bare name or by full path, and "target" ties it
    // to the low-pass cutoff here.
    Json good = Json::parse(R"({"groups": [{"name": "Master", "children": [
        {"name": "World", "volume": -6, "lowPass": 800}]}],
        "exposed": [{"name": "WorldVolume", "group": "World"},
                    {"name": "WorldCutoff", "group": "Master/World", "target": "lowPass"}]})");
    auto m = AudioMixer::FromJson(good, "test");
    ASSERT_NE(m->FindGroup("World"), nullptr);
    EXPECT_EQ(m->FindGroup("World")->volumeDb, -6);
    EXPECT_LT(m->FindGroup("World")->EffectiveGainHF(), 0.2f);
    // Writing through the exposed name must reach the filter: 800 Hz gave a gain below 0.2, and
    // 22000 Hz is fully open, which is exactly 1.
    EXPECT_TRUE(m->SetFloat("WorldCutoff", 22000));
    EXPECT_EQ(m->FindGroup("World")->EffectiveGainHF(), 1.0f);

    // Each text breaks one rule: the top level is an object, there is exactly one root group, a
    // group has a name without a colon, volume is a number, children is an array, and an exposed
    // parameter refers to a known group and target.
    const char* bad[] = {
        R"([])",
        R"({"groups": []})",
        R"({"groups": [{"name": "A"}, {"name": "B"}]})",
        R"({"groups": [{"volume": 0}]})",
        R"({"groups": [{"name": "A", "volume": "loud"}]})",
        R"({"groups": [{"name": "A:B"}]})",
        R"({"groups": [{"name": "A", "children": {}}]})",
        R"({"groups": [{"name": "A"}], "exposed": [{"name": "X", "group": "Missing"}]})",
        R"({"groups": [{"name": "A"}], "exposed": [{"name": "X", "group": "A", "target": "echo"}]})",
    };
    // All of these are well-formed JSON, so the parser accepts them and the exception has to come
    // from the mixer's own checks.
    for (const char* b : bad) EXPECT_THROW(AudioMixer::FromJson(Json::parse(b), "bad"), AudioMixerError) << b;

    fs::path damaged = TempDir() / "damaged.mixer.json";
    // The temporary stream closes at the end of the statement, so the cut-off text is on disk
    // before it is read. The parse failure must surface as AudioMixerError, the same type as for a
    // missing file.
    std::ofstream(damaged) << "{\"groups\": [";
    EXPECT_THROW(AudioMixer::FromFile(damaged.string()), AudioMixerError);
    EXPECT_THROW(AudioMixer::FromFile((TempDir() / "missing.mixer.json").string()), AudioMixerError);
}

TEST(AudioClip, ReadsWavOggAndFlacWithTheirLength) {
    struct Case { const char* file; int format; int rate; int frames; int channels; };
    // The expected lengths are 0.5, 1.5 and 0.5 seconds. Vorbis is lossy, so the test compares
    // counts and not sample values, but the frame count must still match exactly.
    const Case cases[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 11025, 1},
        {"b.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 66150, 1},
        {"c.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 22050, 2},
    };
    for (const auto& c : cases) {
        std::string path = WriteSound(c.file, c.format, c.rate, c.frames, c.channels);
        auto clip = AudioClip::FromFile(path);
        EXPECT_EQ(clip->frequency(), c.rate) << c.file;
        EXPECT_EQ(clip->channels(), c.channels) << c.file;
        // samples() counts frames, not single values: the stereo c.flac reports 22050 while its
        // data holds 44100 floats.
        EXPECT_EQ(clip->samples(), c.frames) << c.file;
        EXPECT_NEAR(clip->length(), static_cast<float>(c.frames) / c.rate, 1e-4) << c.file;
        EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(c.frames * c.channels));
    }
}

TEST(AudioClip, UnloadsAndReloadsSampleDataButKeepsItsDescription) {
    std::string path = WriteSound("reload.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 22050);
    // Passing false reads the description without decoding, so length is available while data is
    // empty.
    auto clip = AudioClip::FromFile(path, false);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_TRUE(clip->data().empty());
    EXPECT_NEAR(clip->length(), 1.0f, 1e-6);  // known before decoding
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->data().size(), 22050u);
    std::vector<float> part(4);
    // The clip is mono, so offset 100 means the same place whether it is counted in frames or in
    // single values.
    EXPECT_TRUE(clip->GetData(part, 100));
    EXPECT_NEAR(part[0], clip->data()[100], 1e-7);
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_TRUE(clip->data().empty());
    EXPECT_NEAR(clip->length(), 1.0f, 1e-6);
    // Reading from an unloaded clip fails and does not bring the data back by itself;
    // LoadAudioData has to be called first.
    EXPECT_FALSE(clip->GetData(part, 0));
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);

    // A clip made in code has nothing to reload from and keeps its data.
    auto made = AudioClip::Create("made", 1, 8000, std::vector<float>(800));
    EXPECT_FALSE(made->UnloadAudioData());
    EXPECT_EQ(made->loadState(), AudioDataLoadState::Loaded);
    EXPECT_NEAR(made->length(), 0.1f, 1e-6);
}

TEST(AudioClip, DamagedOrMissingFilesRaiseClearErrors) {
    fs::path junk = TempDir() / "junk.wav";
    std::ofstream(junk, std::ios::binary) << "RIFF\x10\x00\x00\x00WAVEjunkjunkjunk";
    fs::path empty = TempDir() / "empty.ogg";
    std::ofstream(empty, std::ios::binary) << "";
    for (const fs::path& p : {junk, empty, TempDir() / "missing.wav"}) {
        // FromFile must throw AudioClipError with the file name in its message. Returning normally
        // reaches ADD_FAILURE, and an exception of another type is not caught here and fails the
        // test.
        try {
            AudioClip::FromFile(p.string());
            ADD_FAILURE() << "no error for " << p;
        } catch (const AudioClipError& e) {
            EXPECT_NE(std::string(e.what()).find(p.filename().string()), std::string::npos) << e.what();
        }
    }
    // A file that goes bad after its description was read fails to load and says so.
    std::string path = WriteSound("gone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1000);
    auto clip = AudioClip::FromFile(path, false);
    fs::remove(path);
    LogCapture log;
    // Unlike FromFile, a late load does not throw: the failure shows in the return value, the
    // Failed state and the log.
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    EXPECT_TRUE(log.ContainsPart("gone.wav"));
}

// Voices on the loopback device: what is rendered is what was asked for.
class LoopbackVoices : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AudioDevice::OpenLoopback(kRate));
        AudioDevice::SetListener(Vector3::zero(), Vector3::forward(), Vector3::up(), 1);
    }
    // Also runs after the test that closes the device itself, so Close has to accept a second
    // call.
    void TearDown() override { AudioDevice::Close(); }
    // Clears the earlier capture first, so the result covers only this stretch. Rendering also
    // moves playing voices forward, and one test calls this for that effect alone.
    std::vector<float> RenderLeft(double seconds) {
        AudioDevice::ClearCaptured();
        AudioDevice::RenderSeconds(seconds);
        return audio_test::Left(AudioDevice::captured(), 2048);  // past the start ramp
    }
    static constexpr int kRate = 44100;
};

TEST_F(LoopbackVoices, SilentWithoutVoicesAndAudibleWithOne) {
    EXPECT_EQ(audio_test::Rms(RenderLeft(0.2)), 0.0);
    auto clip = audio_test::Tones("tone", 1, {{440, 0.5f}});
    Voice v;
    v.Play(clip, VoiceParams{});
    EXPECT_FALSE(v.isSimulated());
    EXPECT_TRUE(v.isPlaying());
    auto s = RenderLeft(0.3);
    EXPECT_GT(audio_test::ToneLevel(s, 440, kRate), 0.1);
    // Only 0.3 s of the 1 s tone has played, so the silence that follows comes from Stop and not
    // from the clip ending.
    v.Stop();
    EXPECT_FALSE(v.isPlaying());
    EXPECT_LT(audio_test::Rms(RenderLeft(0.2)), 1e-4);
}

TEST_F(LoopbackVoices, FarSpatialVoiceIsQuieterThanNearOne) {
    auto clip = audio_test::Tones("tone", 1, {{300, 0.5f}});
    // Uses a fresh voice for each distance, so both measurements cover the same part of the clip,
    // and stops it so that it cannot leak into the next one.
    auto level = [&](float distance) {
        Voice v;
        VoiceParams p;
        p.spatial = true;
        p.position = {0, 0, distance};
        p.minDistance = 1;
        p.maxDistance = 500;
        v.Play(clip, p);
        double rms = audio_test::Rms(RenderLeft(0.3));
        v.Stop();
        return rms;
    };
    double near = level(1.5f), far = level(40);
    EXPECT_GT(near, 0.05);
    EXPECT_LT(far, near * 0.1);
    // A 2D voice ignores distance altogether.
    Voice flat;
    VoiceParams p;
    p.position = {0, 0, 40};
    // The spatial flag keeps its default here, so the position is set but has no effect. Half the
    // near level is a clear divide, since the spatial voice at the same distance stayed below a
    // tenth of it.
    flat.Play(clip, p);
    EXPECT_GT(audio_test::Rms(RenderLeft(0.3)), near * 0.5);
}

TEST_F(LoopbackVoices, FiltersLowerTheirBandOnly) {
    ASSERT_TRUE(AudioDevice::hasEfx());
    auto clip = audio_test::Tones("mix", 1, {{150, 0.3f}, {12000, 0.3f}});
    // Returns the levels of the low and the high tone from one rendering, so a filter's effect on
    // its own band and on the other band is seen together.
    auto render = [&](float cutoffLow, float cutoffHigh) {
        Voice v;
        VoiceParams p;
        p.gainHF = LowPassGainHF(cutoffLow);
        p.gainLF = HighPassGainLF(cutoffHigh);
        v.Play(clip, p);
        auto s = RenderLeft(0.4);
        v.Stop();
        return std::pair{audio_test::ToneLevel(s, 150, kRate), audio_test::ToneLevel(s, 12000, kRate)};
    };
    // The run with both filters open is the baseline. In the other two, the filtered tone must
    // fall below 40 percent of it while the other tone keeps over 80 percent.
    auto [low0, high0] = render(kFilterOpenLowPassHz, kFilterOpenHighPassHz);
    auto [low1, high1] = render(800, kFilterOpenHighPassHz);  // muffled
    auto [low2, high2] = render(kFilterOpenLowPassHz, 2000);  // thin
    EXPECT_GT(high0, 0.1);
    EXPECT_LT(high1, high0 * 0.4);
    EXPECT_GT(low1, low0 * 0.8);
    EXPECT_LT(low2, low0 * 0.4);
    EXPECT_GT(high2, high0 * 0.8);
}

TEST_F(LoopbackVoices, ClosingTheDeviceKeepsVoiceState) {
    auto clip = audio_test::Tones("tone", 2, {{440, 0.5f}});
    Voice v;
    VoiceParams p;
    p.loop = true;
    v.Play(clip, p);
    // Called only to move the voice to 0.5 s; the samples are not used.
    RenderLeft(0.5);
    AudioDevice::Close();
    EXPECT_TRUE(v.isSimulated());
    EXPECT_TRUE(v.isPlaying());
    EXPECT_NEAR(v.time(), 0.5, 0.05);
    // The clip lasts 2 s, so advancing by 2 s is one full turn: 0.5 + 2.0 wraps back to 0.5.
    v.Advance(2.0);  // loops
    EXPECT_TRUE(v.isPlaying());
    EXPECT_NEAR(v.time(), 0.5, 0.05);
}

TEST(NullVoices, AdvanceInRealTimeAndEndUnlessLooping) {
    AudioDevice::OpenNull();
    auto clip = audio_test::Tones("tone", 1, {{440, 0.5f}}, 8000);
    Voice once, looping;
    VoiceParams p;
    once.Play(clip, p);
    p.loop = true;
    looping.Play(clip, p);
    // p is reused for the third voice. The two already playing must keep the settings they were
    // started with, which the checks on time and looping below rely on.
    p.loop = false;
    p.pitch = 2;
    Voice fast;
    fast.Play(clip, p);
    // After six steps the normal voices stand at 0.6 s, while the one at pitch 2 would have
    // covered 1.2 s of a 1 s clip.
    for (int i = 0; i < 6; ++i) {
        once.Advance(0.1);
        looping.Advance(0.1);
        fast.Advance(0.1);
    }
    EXPECT_TRUE(once.isPlaying());
    EXPECT_NEAR(once.time(), 0.6, 1e-9);
    EXPECT_FALSE(fast.isPlaying());  // twice as fast: done after 0.5 s
    // Brings the total to 1.1 s: the plain voice has run out and the looping one has wrapped to
    // 0.1.
    for (int i = 0; i < 5; ++i) {
        once.Advance(0.1);
        looping.Advance(0.1);
    }
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_NEAR(looping.time(), 0.1, 1e-6);
    looping.Pause();
    // A paused voice ignores the passing of time, so the position is still 0.1 after UnPause and
    // not 0.4.
    looping.Advance(0.3);
    EXPECT_FALSE(looping.isPlaying());
    EXPECT_TRUE(looping.isPaused());
    looping.UnPause();
    EXPECT_NEAR(looping.time(), 0.1, 1e-6);
    AudioDevice::Close();
}
