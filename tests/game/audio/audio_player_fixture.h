#pragma once
// An audio player built in code as the start-up scene lays it out: music,
// ambience and voice sources, a pool of two sound objects, an inactive
// template, and music and sound catalogues over generated clips. Frames are
// stepped headless with a fixed delta (real and game time alike unless the
// time scale says otherwise).

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/audio/audio_bd.h"
#include "game/audio/audio_player.h"
#include "game/audio/audio_sound_source.h"
#include "tests/support/engine_fixture.h"

namespace audioplayertest {

using namespace ProjectHalcyra::YuvoPlayer::Audio;
using engine::GameObject;
using Clip = std::shared_ptr<engine::AudioClip>;

// A quiet mono clip of the given length.
inline Clip MakeClip(const std::string& name, float seconds) {
    const int rate = 8000;
    auto clip = engine::AudioClip::Create(name, 1, rate, std::vector<float>(static_cast<size_t>(seconds * rate), 0.1f));
    clip->path = "test/" + name;
    return clip;
}

class AudioPlayerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioMixer::Default()->ClearFloat("MusicVolume");
        root = GameObject::Create("AudioPlayer");
        player = root->AddComponent<AudioPlayer>();
        player->musicAudioSource = Source("Music");
        player->ambienceAudioSource = Source("Ambience");
        player->voiceAudioSource = Source("Voice");
        for (int i = 0; i < 2; ++i) player->soundSourcesPool.push_back(SoundObject("Sound"));
        AudioSoundSource* tmpl = SoundObject("Template");
        tmpl->gameObject()->SetActive(false);
        player->sourceForInstantiate = tmpl;

        auto* music = root->AddComponent<AudioBD>();
        music->elements = {Element("House1", house), Element("GameOver", gameOver)};
        player->musicBD = music;
        auto* sounds = root->AddComponent<AudioBD>();
        sounds->elements = {Element("Click1", click, 0.4f), Element("Empty", nullptr)};
        player->soundsBD = sounds;
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        EngineTest::TearDown();
    }

    engine::AudioSource* Source(const char* name) {
        auto* s = GameObject::Create(name, root->transform())->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    AudioSoundSource* SoundObject(const char* name) {
        GameObject* go = GameObject::Create(name, root->transform());
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        auto* ss = go->AddComponent<AudioSoundSource>();
        ss->source = s;
        go->SetActive(false);
        return ss;
    }
    static AudioBDElement Element(const char* ident, Clip clip, float volume = 1) {
        AudioBDElement e;
        e.ident = ident;
        e.clip = std::move(clip);
        e.defaultVolume = volume;
        return e;
    }
    AudioSoundSource* Pooled(int i) { return player->soundSourcesPool[static_cast<size_t>(i)].get(); }
    engine::AudioSource* Music() { return player->musicAudioSource.get(); }
    // Steps until seconds of frame time have passed.
    void StepSeconds(float seconds, float dt = 0.05f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }
    int CountNamed(const std::string& name) {
        int n = 0;
        for (GameObject* g : scene->GetRootGameObjects()) n += g->name() == name ? 1 : 0;
        return n;
    }

    GameObject* root = nullptr;
    AudioPlayer* player = nullptr;
    Clip house = MakeClip("house", 8);
    Clip gameOver = MakeClip("game_over", 8);
    Clip click = MakeClip("click", 0.4f);
};

}  // namespace audioplayertest
