#pragma once
// Particle emitters drawn as camera-facing billboards. Modules follow the
// engine's particle system: main (lifetime, speed, size, colour, gravity),
// emission (rate over time with its multiplier) and shape (numbered shapes:
// sphere 0, hemisphere 2, cone 4, box 5, cone volume 8, circle 10, ...;
// numbers without an emitter of their own are kept and emit like a sphere).

#include <memory>
#include <random>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/render/components.h"

namespace engine {

enum class ParticleSystemShapeType {
    Sphere = 0, SphereShell = 1, Hemisphere = 2, HemisphereShell = 3, Cone = 4, Box = 5, Mesh = 6, ConeShell = 7,
    ConeVolume = 8, ConeVolumeShell = 9, Circle = 10, CircleEdge = 11, SingleSidedEdge = 12, MeshRenderer = 13,
    SkinnedMeshRenderer = 14, BoxShell = 15, BoxEdge = 16, Donut = 17, Rectangle = 18, Sprite = 19, SpriteRenderer = 20
};
enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };

// A value that is a constant or random between two constants (curves are
// kept as their multiplier).
struct MinMaxCurve {
    YUVO_RECORD(MinMaxCurve)
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constant = 0;
    float constantMin = 0;
    float constantMax = 0;
    float curveMultiplier = 1;

    MinMaxCurve() = default;
    MinMaxCurve(float c) : constant(c), constantMin(c), constantMax(c) {}
    MinMaxCurve(float mn, float mx) : mode(ParticleSystemCurveMode::TwoConstants), constantMin(mn), constantMax(mx) {}
    // t01: where between the two constants (a random number for each particle).
    float Evaluate(float t01) const;
};

// Written as a number (a constant) or as {"mode": 3, "constantMin": a, "constantMax": b}.
template <>
struct FieldTraits<MinMaxCurve> {
    static std::string TypeName() { return "MinMaxCurve"; }
    static Value ToValue(const MinMaxCurve& c) { return Value(c.Evaluate(0.5f)); }
    static void FromValue(MinMaxCurve& d, const Value& v) { d = MinMaxCurve(v.AsFloat()); }
    static void FromJson(MinMaxCurve& d, const Json& j, LoadContext& ctx) {
        if (j.is_number()) {
            d = MinMaxCurve(j.get<float>());
            return;
        }
        if (!j.is_object()) detail::ThrowJson("expected a number or an object for MinMaxCurve");
        MinMaxCurve c;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = MinMaxCurve::StaticType().FindField(it.key());
            if (!f) detail::ThrowJson("unknown field '" + it.key() + "' of MinMaxCurve");
            f->fromJson(&c, it.value(), ctx);
        }
        d = c;
    }
    static Json ToJson(const MinMaxCurve& c) {
        if (c.mode == ParticleSystemCurveMode::Constant) return c.constant;
        Json j = Json::object();
        for (const FieldInfo* f : MinMaxCurve::StaticType().AllFields()) j[f->name] = f->toJson(&c);
        return j;
    }
    static void Copy(MinMaxCurve& d, const MinMaxCurve& s, const CloneContext&) { d = s; }
};

struct ParticleMainModule {
    YUVO_RECORD(ParticleMainModule)
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    MinMaxCurve startLifetime{5};
    MinMaxCurve startSpeed{5};
    MinMaxCurve startSize{1};
    MinMaxCurve startRotation{0};  // radians
    Color startColor = Color::white();
    float gravityModifier = 0;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float simulationSpeed = 1;
};

struct ParticleEmissionModule {
    YUVO_RECORD(ParticleEmissionModule)
    bool enabled = true;
    MinMaxCurve rateOverTime{10};
    // Constant mode: the rate itself; other modes: the factor on the curve.
    float rateOverTimeMultiplier() const;
    void SetRateOverTimeMultiplier(float v);
};

struct ParticleShapeModule {
    YUVO_RECORD(ParticleShapeModule)
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1;
    float angle = 25;  // degrees
    float length = 5;  // cone volume
    float arc = 360;
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Vector3 scale{1, 1, 1};
};

class ParticleSystem : public Behaviour {
    YUVO_COMPONENT(ParticleSystem, Behaviour)
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    std::shared_ptr<Material> material;  // drawn with "Particles/Standard Unlit" when none
    int randomSeed = 0;                  // 0: a seed of its own
    int sortingOrder = 0;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float lifetime = 0;       // left
        float startLifetime = 1;
        float size = 1;
        float rotation = 0;
        Color color = Color::white();
    };

    void Play();
    void Stop();
    void Pause();
    void Clear();
    // Emits count particles at once.
    void Emit(int count);
    // Advances the simulation by t seconds.
    void Simulate(float t);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool isPaused() const { return paused_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Collect(const Camera& camera, RenderFrameData& out);
    static std::vector<ParticleSystem*> allSystems();

private:
    void EmitOne();
    float Rand();
    std::mt19937 rng_{std::random_device{}()};
    bool seeded_ = false;
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float emitAccumulator_ = 0;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
