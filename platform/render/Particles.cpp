#include "platform/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"       // Required for: the default seed
#include "platform/engine/SceneObject.h"  // Required for: the system's transform
#include "platform/engine/Time.h"         // Required for: the frame's delta time

namespace Platform {

void ParticleSystem::Awake() {
    // Seeded from the engine's generator, so runs with the same seed emit the same particles.
    rng_ = randomSeed != 0 ? randomSeed : (Random::NextUInt() | 1u);
    // Room for every particle it may hold, so emitting mid-race does not grow the list.
    particles_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 4096)));
}

void ParticleSystem::OnEnable() {
    // Every switch-on plays from the start, so a pooled effect handed out again bursts again.
    if (!playOnAwake) return;
    Stop(true);
    Play();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() {
    if (emitting_) return;
    if (!playing_) {
        time_ = 0;
        emitAccumulator_ = 0;
        burstFired_.assign(bursts.size(), 0);
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) particles_.clear();
}

float ParticleSystem::Rand01() {
    // A seed set after Awake (tests, tools) takes over from the next draw.
    if (randomSeed != 0 && randomSeed != appliedSeed_) rng_ = appliedSeed_ = randomSeed;
    // xorshift32: cheap, and per system so one effect's draws do not shift another's.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
    Particle p;
    Vector3 localPos{0, 0, 0}, localDir{0, 0, 1};
    if (shape == ParticleShape::Cone) {
        float a = Rand01() * 2 * Mathf::PI;
        float r = radius * std::sqrt(Rand01());
        localPos = {std::cos(a) * r, std::sin(a) * r, 0};
        // The spread grows towards the rim, as if each particle left the disc through the cone's mantle.
        float spread = std::tan(Mathf::Clamp(angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
        float k = radius > 0 ? r / radius : Rand01();
        Vector3 side{std::cos(a), std::sin(a), 0};
        localDir = Vec::Normalized(Vector3{0, 0, 1} + side * (spread * k));
    } else {
        Vector3 d;
        do {
            d = {Rand01() * 2 - 1, Rand01() * 2 - 1, Rand01() * 2 - 1};
        } while (Vec::SqrMagnitude(d) > 1.0f || Vec::SqrMagnitude(d) < 1e-6f);
        localDir = Vec::Normalized(d);
        localPos = localDir * (radius * std::cbrt(Rand01()));
    }
    float speed = RandRange(startSpeed);
    p.lifetime = std::max(0.001f, RandRange(startLifetime));
    p.startSize = RandRange(startSize);
    p.rotation = RandRange(startRotation);
    p.startColor = startColor;
    if (simulationSpace == SimulationSpace::World) {
        const Transform& t = GetSceneObject()->GetTransform();
        p.position = t.TransformPoint(localPos);
        p.velocity = t.TransformDirection(localDir) * speed;
    } else {
        p.position = localPos;
        p.velocity = localDir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Age and move what lives; gravity acts downwards in world space, so local systems turn it in.
    Vector3 gravity{0, -9.81f * gravityModifier, 0};
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0)
        gravity = GetSceneObject()->GetTransform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    // A finished one-shot plays on until its last particle dies.
    if (!emitting_ && playing_ && particles_.empty()) playing_ = false;

    if (!emitting_) return;
    float before = time_;
    float after = time_ + dt;
    // Bursts whose moment falls inside [from, to) of the cycle.
    auto fireBursts = [&](float from, float to) {
        for (std::size_t i = 0; i < bursts.size(); ++i) {
            const ParticleBurst& b = bursts[i];
            while (burstFired_[i] < std::max(1, b.cycles)) {
                float at = b.time + static_cast<float>(burstFired_[i]) * std::max(0.0f, b.interval);
                if (at >= to) break;
                if (at >= from) Emit(b.count);
                ++burstFired_[i];
            }
        }
    };
    burstFired_.resize(bursts.size(), 0);
    emitAccumulator_ += static_cast<double>(std::max(0.0f, rateOverTime)) * dt;
    // Tolerance so that 10 per second over 75 frames of 1/75 s makes 10, not 9.
    int count = static_cast<int>(std::floor(emitAccumulator_ + 1e-6));
    emitAccumulator_ -= count;
    if (after < duration) {
        fireBursts(before, after);
        time_ = after;
        Emit(count);
        return;
    }
    fireBursts(before, duration + 1e-6f);
    Emit(count);
    if (looping) {
        // Wrap into the next cycle; its bursts fire afresh.
        time_ = duration > 0 ? std::fmod(after, duration) : 0;
        burstFired_.assign(bursts.size(), 0);
        fireBursts(0, time_);
    } else {
        time_ = duration;
        emitting_ = false;
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (!sizeOverLifetimeEnabled) return p.startSize;
    float t = Mathf::Clamp01(p.age / p.lifetime);
    return p.startSize * Mathf::LerpUnclamped(sizeOverLifetimeStart, sizeOverLifetimeEnd, t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!colorOverLifetimeEnabled) return p.startColor;
    Color k = colorOverLifetime.Evaluate(Mathf::Clamp01(p.age / p.lifetime));
    return {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    if (simulationSpace == SimulationSpace::World) return p.position;
    return GetSceneObject()->GetTransform().TransformPoint(p.position);
}

}  // namespace Platform
