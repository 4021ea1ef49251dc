// One frame with 64 playing 3D sources and 50 animators whose clips raise
// events, against the bare work of the same: OpenAL on the same 64 sources
// (parameters set each frame and one frame of samples rendered on the
// loopback device) and 50 hand-written samplers of the same clip (two curves
// into a position and a rotation, two events a loop).

#include <AL/al.h>
#include <AL/alc.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

using namespace engine;

namespace {

// Times the engine's whole frame step with sources and animators, and separately a hand-written
// loop doing comparable work. Both cases share the constants here, the tone and the Footsteps
// counter, so their loads stay equal when a count changes. The engine case builds a scene and lets
// Application::Step drive it; the bare case opens the same loopback device, advances each body's
// clock, samples its keys, fires its events, sets its sources and renders. Each case opens its own
// device and shuts it down at the end, so neither relies on the other having run.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kSources = 64;
constexpr int kAnimators = 50;

// Receives the clip's events in both cases: through its registered name in the engine case, and by
// a direct call to Step in the bare one.
class Footsteps : public Behaviour {
    YUVO_COMPONENT(Footsteps, Behaviour)
public:
    int steps = 0;
    void Step() { ++steps; }
};
// The string has to match the "function" of the clip's events below, since the name is the only
// link between them.
YUVO_REGISTER(Footsteps) { type.Method("PlayFootstepSound", &Footsteps::Step); }

// One second of mono sine at amplitude 0.2. The phase moves 0.03 radians a sample, so the pitch is
// 0.03 * 44100 / 6.283, about 210 Hz.
std::shared_ptr<AudioClip> Tone() {
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.2f * std::sin(static_cast<float>(i) * 0.03f);
    return AudioClip::Create("tone", 1, 44100, std::move(s));
}

void BM_Frame_64Sources_50Animators(benchmark::State& state) {
    Log::SetTerminalEnabled(false);
    AudioDevice::OpenLoopback(44100);
    AudioDevice::SetCaptureEnabled(false);
    SceneManager::CreateScene("Bench");
    GameObject::Create("Camera")->AddComponent<AudioListener>();
    auto clip = Tone();
    for (int i = 0; i < kSources; ++i) {
        GameObject* go = GameObject::Create("Source");
        // A grid of 8 by 8 with a spacing of 2: source 10 stands at x = 4, z = 2.
        go->transform()->SetPosition({static_cast<float>(i % 8) * 2, 0, static_cast<float>(i / 8) * 2});
        auto* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        // The tone lasts 60 frames, so without looping the sources would run out early in the
        // measurement.
        s->loop = true;
        s->spatialBlend = 1;
        s->Play();
    }
    auto controller = AnimatorController::FromJson(Json::parse(R"({
        "parameters": [{"name": "Move", "type": "float"}],
        "states": [{"name": "Walk", "clip": {"length": 0.5, "wrapMode": "loop",
          "curves": [{"path": "Body", "property": "localPosition", "keys": [[0, [0, 0, 0]], [0.25, [0, 0.1, 0]], [0.5, [0, 0, 0]]]},
                     {"path": "Body", "property": "localEulerAngles", "keys": [[0, [0, -5, 0]], [0.5, [0, 5, 0]]]}],
          "events": [{"time": 0.1, "function": "PlayFootstepSound"}, {"time": 0.35, "function": "PlayFootstepSound"}]}}]})"),
                                                   "bench");
    // The child must be called "Body", because both curves address it by that path. The event
    // receiver sits on the same object as the animator, and one controller serves all of them.
    for (int i = 0; i < kAnimators; ++i) {
        GameObject* go = GameObject::Create("Enemy");
        GameObject::Create("Body", go->transform());
        go->AddComponent<Footsteps>();
        go->AddComponent<Animator>()->runtimeAnimatorController = controller;
    }
    for (auto _ : state) Application::Step(kDt);
    state.SetLabel("frames of 1/60 s");
    Application::Shutdown();
}
BENCHMARK(BM_Frame_64Sources_50Animators)->Unit(benchmark::kMicrosecond);

void BM_BareOpenAL_64Sources_50Samplers(benchmark::State& state) {
    AudioDevice::OpenLoopback(44100);
    auto clip = Tone();
    ALuint buffer = clip->Buffer();
    std::vector<ALuint> src(kSources);
    alGenSources(kSources, src.data());
    for (int i = 0; i < kSources; ++i) {
        alSourcei(src[static_cast<size_t>(i)], AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(src[static_cast<size_t>(i)], AL_LOOPING, AL_TRUE);
        alSourcePlay(src[static_cast<size_t>(i)]);
    }
    // Room for 736 frames of two floats, 1472 in all, one frame more than the 735 that Render is
    // asked for.
    std::vector<float> out(static_cast<size_t>(44100 / 60 + 1) * 2);
    // The animators' side: the clip's curves as plain keys, sampled per body.
    struct Key {
        float t;
        Vector3 v;
    };
    const Key position[] = {{0, {0, 0, 0}}, {0.25f, {0, 0.1f, 0}}, {0.5f, {0, 0, 0}}};
    const Key euler[] = {{0, {0, -5, 0}}, {0.5f, {0, 5, 0}}};
    // Linear interpolation between the two keys around t. Times must rise strictly, as the gap
    // between neighbours is the divisor. For position at t = 0.35 the second segment is taken: u =
    // (0.35 - 0.25) / 0.25 = 0.4, so y falls from 0.1 to 0.06. A time past the last key gives the
    // last value.
    auto sample = [](const Key* keys, int n, float t) {
        for (int k = 1; k < n; ++k)
            if (t <= keys[k].t) {
                float u = (t - keys[k - 1].t) / (keys[k].t - keys[k - 1].t);
                return keys[k - 1].v + (keys[k].v - keys[k - 1].v) * u;
            }
        return keys[n - 1].v;
    };
    struct Body {
        float time = 0;
        Vector3 position;
        Quaternion rotation;
        Footsteps* listener = nullptr;
    };
    std::vector<Footsteps> listeners(kAnimators);
    std::vector<Body> bodies(kAnimators);
    // Both vectors already have their final size, so these pointers stay valid; growing listeners
    // later would leave them dangling.
    for (int i = 0; i < kAnimators; ++i) bodies[static_cast<size_t>(i)].listener = &listeners[static_cast<size_t>(i)];
    // A loop of 0.5 s is 30 frames, so two events for each of 50 bodies come to about 3.3 calls a
    // frame.
    const float events[] = {0.1f, 0.35f};
    for (auto _ : state) {
        for (Body& b : bodies) {
            // Time wraps at the clip's length: 0.49 plus a frame becomes about 0.007.
            float before = b.time, after = std::fmod(b.time + kDt, 0.5f);
            // An event fires when it lies after the old time and up to the new one, so one that
            // falls exactly on a frame fires once. After a wrap the span has two pieces, hence the
            // "or": going from 0.49 to 0.007 passes neither event, while 0.34 to 0.357 passes
            // 0.35.
            for (float e : events)
                if (after >= before ? (e > before && e <= after) : (e > before || e <= after)) b.listener->Step();
            b.time = after;
            b.position = sample(position, 3, after);
            b.rotation = Quaternion::Euler(sample(euler, 2, after));
        }
        // The poses are read nowhere else, so this keeps their computation from being optimised
        // away.
        benchmark::DoNotOptimize(bodies.data());
        for (int i = 0; i < kSources; ++i) {
            ALuint s = src[static_cast<size_t>(i)];
            // The same grid with Z negated, since OpenAL's default listener faces negative Z:
            // source 10 is at (4, 0, -2).
            float p[3] = {static_cast<float>(i % 8) * 2, 0, -static_cast<float>(i / 8) * 2};
            alSourcef(s, AL_GAIN, 1);
            alSourcef(s, AL_PITCH, 1);
            alSourcefv(s, AL_POSITION, p);
            ALint st;
            alGetSourcei(s, AL_SOURCE_STATE, &st);
            benchmark::DoNotOptimize(st);
        }
        AudioDevice::Render(out.data(), 44100 / 60);
    }
    // Sources go before the buffer because OpenAL refuses to delete a buffer that is still
    // attached to one, and the device closes last because both need its context.
    alDeleteSources(kSources, src.data());
    clip->ReleaseBuffer();
    AudioDevice::Close();
}
BENCHMARK(BM_BareOpenAL_64Sources_50Samplers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
