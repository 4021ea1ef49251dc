/*
 * Keeps the lists of sources and listeners, registers the asset loaders and runs the audio step of
 * each frame. EnsureStarted must have run first: it hooks Update and Shutdown into the application
 * and opens the device. Update then refreshes the listener, lets each source update its voices and
 * renders the elapsed real time. That order matters, because sources read the listener gains
 * computed just before.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

std::shared_ptr<Asset> LoadClip(const std::string& path) {
    std::string file = AudioClip::FindFile(path);
    if (file.empty()) throw AudioClipError("no sound file for '" + path + "' (tried .wav, .ogg, .flac)");
    auto clip = AudioClip::FromFile(file, true);
    // Replaces any path set by the file loader with the resource path that was asked for.
    clip->path = path;
    clip->name = std::filesystem::path(path).filename().replace_extension().string();
    return clip;
}

std::shared_ptr<Asset> LoadMixer(const std::string& path) {
    // The built-in mixer has no file; returning the shared instance keeps its parameters common to
    // all users.
    if (path == "MainMixer") return AudioMixer::Default();
    auto mixer = AudioMixer::FromFile(Resources::FullPath(path + ".mixer.json"));
    mixer->path = path;
    mixer->name = std::filesystem::path(path).filename().string();
    return mixer;
}

// The lambda runs while globals are initialised, so the loaders are registered without an explicit
// call.
const bool g_loaders = [] {
    Resources::RegisterLoader<AudioClip>(LoadClip);
    Resources::RegisterLoader<AudioMixer>(LoadMixer);
    Resources::RegisterLoader<AudioMixerGroup>(
        [](const std::string& path) -> std::shared_ptr<Asset> { return AudioMixer::LoadGroup(path); });
    return true;
}();

}  // namespace

std::vector<AudioSource*>& AudioSystem::Sources() {
    // Allocated once and never freed, so a source destroyed during static destruction can still
    // take itself off the list.
    static auto* v = new std::vector<AudioSource*>();
    return *v;
}

std::vector<AudioListener*>& AudioSystem::Listeners() {
    static auto* v = new std::vector<AudioListener*>();
    return *v;
}

void AudioSystem::EnsureStarted() {
    // The hooks are added once, but the device is checked on each call. After Shutdown, the next
    // call reopens the device without hooking Update twice.
    if (!hooked_) {
        hooked_ = true;
        Application::AddHook(FrameStage::Update, [] { Update(Time::unscaledDeltaTime()); });
        Application::AddHook(FrameStage::Shutdown, [] { Shutdown(); });
    }
    if (!AudioDevice::isOpen()) AudioDevice::OpenDefault(Application::isHeadless());
}

void AudioSystem::Shutdown() {
    // Loops over a copy, so a change to the list during Stop can't upset the iteration. Voices are
    // stopped while the device is still open.
    for (AudioSource* s : std::vector<AudioSource*>(Sources())) s->Stop();
    AudioDevice::Close();
    AudioListener::SetVolume(1);
}

void AudioSystem::AddSource(AudioSource* s) { Sources().push_back(s); }
void AudioSystem::RemoveSource(AudioSource* s) { std::erase(Sources(), s); }

void AudioSystem::ListenerEnabled(AudioListener* l) {
    // Erasing first avoids duplicates and moves a re-enabled listener to the back, where
    // activeListener looks. With A and B listed, enabling A again gives B, A, and A hears.
    std::erase(Listeners(), l);
    Listeners().push_back(l);
}

void AudioSystem::ListenerDisabled(AudioListener* l) { std::erase(Listeners(), l); }

AudioListener* AudioSystem::activeListener() { return Listeners().empty() ? nullptr : Listeners().back(); }

void AudioSystem::RefreshListener() {
    AudioListener* l = activeListener();
    // Starts from neutral gains on each refresh, so a removed filter or a lost listener leaves
    // nothing behind.
    listenerGainHF_ = 1;
    listenerGainLF_ = 1;
    if (!l) {
        // Nobody hears: silence, as without an ear in the scene.
        AudioDevice::SetListener(Vector3::zero(), Vector3::forward(), Vector3::up(), 0);
        return;
    }
    Transform* t = l->transform();
    for (auto& c : l->gameObject()->components()) {
        if (auto* lp = dynamic_cast<AudioLowPassFilter*>(c.get())) listenerGainHF_ *= lp->GainHF();
        else if (auto* hp = dynamic_cast<AudioHighPassFilter*>(c.get())) listenerGainLF_ *= hp->GainLF();
    }
    AudioDevice::SetListener(t->position(), t->forward(), t->up(), AudioListener::volume());
}

void AudioSystem::Update(double realSeconds) {
    if (!AudioDevice::isOpen()) return;
    RefreshListener();
    auto& sources = Sources();
    // The index and the fresh size check allow for sources added during an update, which could
    // reallocate the vector and break iterators.
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->AudioUpdate(realSeconds);
    AudioDevice::RenderSeconds(realSeconds);
}

}  // namespace engine
