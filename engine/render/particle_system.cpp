/*
 * Turns emitter settings into moving particles and, for each rendered frame, into one mesh of
 * billboards. Update feeds frame time to Simulate, which works in small steps: it emits while
 * playing, then moves, ages and removes particles. EmitOne gives birth to each particle, for
 * Simulate and for manual Emit calls alike, and leaves the maxParticles limit to those two
 * callers. Collect then rebuilds the mesh from the live particles and queues it as a render item.
 * Positions stay in the space chosen by simulationSpace throughout, so birth, gravity, model
 * matrix and bounds must agree on it.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

// These names are the JSON keys: the curve's FromJson looks each key up here and throws on an
// unknown one, and ToJson writes them back. Renaming one makes data saved under the old key fail
// to load.
YUVO_REGISTER_RECORD(MinMaxCurve) {
    type.Field("mode", &MinMaxCurve::mode)
        .Field("constant", &MinMaxCurve::constant)
        .Field("constantMin", &MinMaxCurve::constantMin)
        .Field("constantMax", &MinMaxCurve::constantMax)
        .Field("curveMultiplier", &MinMaxCurve::curveMultiplier);
}

YUVO_REGISTER_RECORD(ParticleMainModule) {
    type.Field("duration", &ParticleMainModule::duration)
        .Field("loop", &ParticleMainModule::loop)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startRotation", &ParticleMainModule::startRotation)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("maxParticles", &ParticleMainModule::maxParticles)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed);
}

YUVO_REGISTER_RECORD(ParticleEmissionModule) {
    type.Field("enabled", &ParticleEmissionModule::enabled).Field("rateOverTime", &ParticleEmissionModule::rateOverTime);
}

YUVO_REGISTER_RECORD(ParticleShapeModule) {
    type.Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("angle", &ParticleShapeModule::angle)
        .Field("length", &ParticleShapeModule::length)
        .Field("arc", &ParticleShapeModule::arc)
        .Field("position", &ParticleShapeModule::position)
        .Field("rotation", &ParticleShapeModule::rotation)
        .Field("scale", &ParticleShapeModule::scale);
}

YUVO_REGISTER(ParticleSystem) {
    type.Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("material", &ParticleSystem::material)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Pause", &ParticleSystem::Pause)
        .Method("Clear", &ParticleSystem::Clear)
        .Method("Emit", &ParticleSystem::Emit)
        .Method("Simulate", &ParticleSystem::Simulate);
}

// Only TwoConstants uses t: with 2 and 6, t = 0.25 gives 3, and t outside 0 to 1 is clamped to the
// ends. Both curve modes give the plain multiplier.
float MinMaxCurve::Evaluate(float t) const {
    switch (mode) {
        case ParticleSystemCurveMode::TwoConstants: return constantMin + (constantMax - constantMin) * Mathf::Clamp01(t);
        case ParticleSystemCurveMode::Curve:
        case ParticleSystemCurveMode::TwoCurves: return curveMultiplier;
        default: return constant;
    }
}

float ParticleEmissionModule::rateOverTimeMultiplier() const {
    return rateOverTime.mode == ParticleSystemCurveMode::Constant ? rateOverTime.constant : rateOverTime.curveMultiplier;
}

void ParticleEmissionModule::SetRateOverTimeMultiplier(float v) {
    if (rateOverTime.mode == ParticleSystemCurveMode::Constant) rateOverTime.constant = v;
    else rateOverTime.curveMultiplier = v;
}

namespace {
// Non-owning list of enabled systems, filled by OnEnable and emptied by OnDisable. Being local to
// the function, it is built on first use, whatever order static objects start in.
std::vector<ParticleSystem*>& LiveSystems() {
    static std::vector<ParticleSystem*> v;
    return v;
}
}  // namespace

// Returns a copy, so a caller may enable or disable systems while walking the result.
std::vector<ParticleSystem*> ParticleSystem::allSystems() {
    std::vector<ParticleSystem*> v;
    for (auto* p : LiveSystems())
        if (p->isActiveAndEnabled()) v.push_back(p);
    return v;
}

void ParticleSystem::OnEnable() {
    // The search keeps a system from being listed twice if it is enabled again without a disable
    // between.
    if (std::find(LiveSystems().begin(), LiveSystems().end(), this) == LiveSystems().end()) LiveSystems().push_back(this);
    // Play on activation.
    if (main.playOnAwake) Play();
}

// Particles and play state are left alone, so a system disabled while playing goes on from its old
// time when enabled again.
void ParticleSystem::OnDisable() {
    LiveSystems().erase(std::remove(LiveSystems().begin(), LiveSystems().end(), this), LiveSystems().end());
}

// Seeding waits for the first draw so that a randomSeed loaded or set after construction still
// counts; later changes to it have no effect. All randomness comes from this one generator, so
// adding or reordering draws changes every later particle of a seeded system.
float ParticleSystem::Rand() {
    if (!seeded_) {
        if (randomSeed != 0) rng_.seed(static_cast<unsigned>(randomSeed));
        seeded_ = true;
    }
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

// Time and the emission remainder restart only from the stopped state; after Pause, playback
// resumes where it was.
void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0;
        emitAccumulator_ = 0;
    }
    playing_ = true;
    paused_ = false;
}

// Ends emission only. Live particles keep moving until they expire, and isStopped turns true once
// the last is gone.
void ParticleSystem::Stop() {
    playing_ = false;
    paused_ = false;
}

// Ignored unless playing, so paused_ is never true without playing_.
void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

// Works in any play state. With 990 of 1000 particles alive, Emit(50) adds 10; a negative
// maxParticles counts as zero.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < std::max(0, main.maxParticles); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // Position and direction in the shape's space.
    Vector3 p, d{0, 0, 1};
    // Draws from the enclosing cube until the point falls in the unit ball, which spreads points
    // evenly by volume. Near-zero vectors are redrawn too, since callers normalize the result.
    auto inSphere = [&] {
        Vector3 v;
        do v = Vector3{Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1};
        while (v.sqrMagnitude() > 1 || v.sqrMagnitude() < 1e-6f);
        return v;
    };
    auto inDisk = [&](float r) {
        // The square root keeps density even over the area: a draw of 0.25 gives half the radius,
        // which encloses a quarter of the disk.
        float a = Rand() * shape.arc * Mathf::Deg2Rad, rr = r * std::sqrt(Rand());
        return Vector3{std::cos(a) * rr, std::sin(a) * rr, 0};
    };
    float r = std::max(0.0f, shape.radius);
    if (!shape.enabled) {
        d = Vector3::forward();
    } else {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::SphereShell: d = inSphere().normalized(); p = d * r; break;
            case ParticleSystemShapeType::Hemisphere:
            case ParticleSystemShapeType::HemisphereShell: {
                Vector3 v = inSphere();
                // Folds the lower half of the ball onto the +Z side.
                v.z = std::fabs(v.z);
                d = v.normalized();
                p = shape.shapeType == ParticleSystemShapeType::HemisphereShell ? d * r : v * r;
                break;
            }
            case ParticleSystemShapeType::Cone:
            case ParticleSystemShapeType::ConeShell:
            case ParticleSystemShapeType::ConeVolume:
            case ParticleSystemShapeType::ConeVolumeShell: {
                // A unit disk, so that tilt depends on the relative distance from the axis and a
                // cone of radius 0 still spreads. At angle 25 a rim particle leaves 25 degrees off
                // the axis and a central one goes straight along it.
                Vector3 base = inDisk(1.0f);
                if (shape.shapeType == ParticleSystemShapeType::ConeShell ||
                    shape.shapeType == ParticleSystemShapeType::ConeVolumeShell)
                    base = base.normalized();
                // The clamp stops short of 90 degrees, where the tangent grows without bound.
                float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.9f) * Mathf::Deg2Rad);
                p = base * r;
                d = (Vector3{base.x * spread, base.y * spread, 1}).normalized();
                if (shape.shapeType == ParticleSystemShapeType::ConeVolume ||
                    shape.shapeType == ParticleSystemShapeType::ConeVolumeShell)
                    p = p + d * (Rand() * std::max(0.0f, shape.length));
                break;
            }
            case ParticleSystemShapeType::Box:
            case ParticleSystemShapeType::BoxShell:
            case ParticleSystemShapeType::BoxEdge:
                // A unit cube about the origin; its size comes from shape.scale below, so a scale
                // of 4 on X spans -2 to 2.
                p = Vector3{Rand() - 0.5f, Rand() - 0.5f, Rand() - 0.5f};
                d = Vector3::forward();
                break;
            case ParticleSystemShapeType::Circle:
            case ParticleSystemShapeType::CircleEdge:
                p = inDisk(r);
                if (shape.shapeType == ParticleSystemShapeType::CircleEdge) p = p.normalized() * r;
                // A point at the centre has no outward direction, so it goes right. With radius 0
                // that applies to all particles.
                d = p.sqrMagnitude() > 1e-8f ? p.normalized() : Vector3::right();
                break;
            case ParticleSystemShapeType::Rectangle:
                p = Vector3{Rand() - 0.5f, Rand() - 0.5f, 0};
                d = Vector3::forward();
                break;
            default:  // sphere, and shapes without an emitter of their own
                p = inSphere() * r;
                d = p.sqrMagnitude() > 1e-8f ? p.normalized() : Vector3::up();
                break;
        }
    }
    Quaternion sr = Quaternion::Euler(shape.rotation);
    // Scale comes first, then rotation, then offset. The direction is scaled as well but
    // normalized again, so a stretched shape bends the paths without changing the speed.
    p = sr * Vector3::Scale(p, shape.scale) + shape.position;
    d = (sr * Vector3::Scale(d, shape.scale)).normalized();
    Particle pt;
    // The floor keeps every new particle's lifetime above zero. Each property takes its own draw,
    // so lifetime, speed, size and rotation vary independently.
    pt.startLifetime = std::max(1e-3f, main.startLifetime.Evaluate(Rand()));
    pt.lifetime = pt.startLifetime;
    float speed = main.startSpeed.Evaluate(Rand());
    pt.size = main.startSize.Evaluate(Rand());
    pt.rotation = main.startRotation.Evaluate(Rand());
    pt.color = main.startColor;
    // World particles are converted once, at birth, so later movement of the object does not drag
    // them along.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pt.position = transform()->TransformPoint(p);
        pt.velocity = transform()->TransformDirection(d) * speed;
    } else {
        pt.position = p;
        pt.velocity = d * speed;
    }
    particles_.push_back(pt);
}

void ParticleSystem::Simulate(float t) {
    t *= main.simulationSpeed;
    if (t <= 0) return;
    // Large steps are cut so that emission and motion stay even.
    while (t > 0) {
        // For example, 0.12 seconds runs as steps of 0.05, 0.05 and 0.02.
        float dt = std::min(t, 0.05f);
        t -= dt;
        if (playing_ && !paused_) {
            time_ += dt;
            // With a delay of 1 and a duration of 5, a system that does not loop emits from time 1
            // to 6. A looping one ignores the duration, and time_ runs on without wrapping.
            bool active = time_ >= main.startDelay && (main.loop || time_ <= main.duration + main.startDelay);
            if (emission.enabled && active) {
                float rate = std::max(0.0f, emission.rateOverTime.Evaluate(Rand()));
                if (emission.rateOverTime.mode != ParticleSystemCurveMode::Constant &&
                    emission.rateOverTime.mode != ParticleSystemCurveMode::TwoConstants)
                    rate = emission.rateOverTime.curveMultiplier;
                // Carries fractions between steps: a rate of 10 adds 0.5 per 0.05 second step, so
                // one particle appears every second step.
                emitAccumulator_ += rate * dt;
                while (emitAccumulator_ >= 1) {
                    // Spent even when the system is full, so no backlog bursts out once room
                    // appears.
                    emitAccumulator_ -= 1;
                    if (particleCount() < std::max(0, main.maxParticles)) EmitOne();
                }
            }
            // A one-shot system counts as playing until its last particle has died.
            if (!main.loop && time_ > main.duration + main.startDelay && particles_.empty()) playing_ = false;
        }
        // Pausing freezes motion and ageing; a stopped system still passes here so that its
        // particles can finish.
        if (paused_) continue;
        Vector3 g{0, -9.81f * main.gravityModifier, 0};
        // Local velocities are relative to the object, so world-down gravity has to be turned into
        // its space to keep pointing down when the object is rotated.
        if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
            g = transform()->InverseTransformDirection(g);
        for (auto& pt : particles_) {
            pt.lifetime -= dt;
            // Velocity changes before position, so the new speed already counts in this step.
            // Particles born in this step move and age by the whole of it.
            pt.velocity += g * dt;
            pt.position += pt.velocity * dt;
        }
        std::erase_if(particles_, [](const Particle& p) { return p.lifetime <= 0; });
    }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Collect(const Camera&, RenderFrameData& out) {
    if (particles_.empty()) return;
    // Kept between frames so that the vertex lists can reuse their storage. The render item holds
    // only a raw pointer, so this system must outlive its use.
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    Mesh& m = *mesh_;
    std::size_t n = particles_.size();
    m.vertices.resize(n * 4);
    m.normals.resize(n * 4);
    m.uv.resize(n * 4);
    m.colors.resize(n * 4);
    std::vector<int> tris(n * 6);
    const Vector2 corner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Vector3 mn = particles_[0].position, mx = mn;
    float maxSize = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        for (int k = 0; k < 4; ++k) {
            m.vertices[i * 4 + k] = p.position;
            // Not a real normal: it carries the corner offset times size, and the rotation in
            // radians. All four vertices sit at the particle's centre, so the drawing side must
            // spread them using this. Corner 3 of a size 2 particle holds (1, 1, rotation).
            m.normals[i * 4 + k] = {corner[k].x * p.size, corner[k].y * p.size, p.rotation};
            m.uv[i * 4 + k] = uvs[k];
            m.colors[i * 4 + k] = p.color;
        }
        int b = static_cast<int>(i * 4);
        // Two clockwise triangles sharing the edge between corners 1 and 2; particle 1 gets 4, 6,
        // 5 and 6, 7, 5.
        int idx[6] = {b, b + 2, b + 1, b + 2, b + 3, b + 1};
        std::copy(idx, idx + 6, tris.begin() + static_cast<std::ptrdiff_t>(i * 6));
        mn = Vector3::Min(mn, p.position);
        mx = Vector3::Max(mx, p.position);
        maxSize = std::max(maxSize, p.size);
    }
    // Must follow the vertex resize, because indices beyond the vertex list are refused.
    m.SetTriangles(tris);
    // The vertex lists were written directly, so the mesh has to be told to refresh its GPU copy.
    m.MarkDirty();
    static std::shared_ptr<Material> fallback = Material::Create("Particles/Standard Unlit");
    RenderItem it;
    it.mesh = mesh_.get();
    it.material = material ? material.get() : fallback.get();
    bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
    it.model = world ? Matrix4x4::identity() : transform()->localToWorldMatrix();
    Bounds b;
    // The vertices are only centres, so the box is padded. A corner lies about 0.71 of the size
    // from its centre, so one full size covers any rotation.
    b.SetMinMax(mn - Vector3::one() * maxSize, mx + Vector3::one() * maxSize);
    if (!world) {
        Matrix4x4 model = it.model;
        // Takes all eight corners into world space, since a rotated box is not bounded by its old
        // minimum and maximum alone. The bits of i pick the maximum on X, Y and Z: i = 5 is
        // maximum X, minimum Y, maximum Z.
        Bounds wb(model.MultiplyPoint3x4(b.min()), Vector3::zero());
        for (int i = 1; i < 8; ++i)
            wb.Encapsulate(model.MultiplyPoint3x4({i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                                   i & 4 ? b.max().z : b.min().z}));
        b = wb;
    }
    it.bounds = b;
    it.layer = gameObject()->layer();
    it.sortingOrder = sortingOrder;
    it.castShadows = false;
    it.receiveShadows = false;
    out.items.push_back(it);
}

}  // namespace engine
