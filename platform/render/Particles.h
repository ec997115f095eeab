#pragma once
// Particle systems: emission over time and in bursts, simple motion, size and colour over life,
// drawn as camera-facing quads. Simulated in the component's Update with the frame's delta time, so a
// headless run emits exactly what a windowed one does.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component base
#include "platform/engine/Math.h"       // Required for: vectors, Color
#include "platform/ui/Gradient.h"       // Required for: colour over life

namespace Platform {

// A value drawn uniformly between min and max for each particle; equal ends give a constant.
struct MinMax {
    float min = 0;
    float max = 0;
    MinMax() = default;
    MinMax(float constant) : min(constant), max(constant) {}  // NOLINT: a plain number reads as a constant
    MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0;          // seconds into the cycle
    int count = 10;          // particles per burst
    int cycles = 1;          // how many times it fires per cycle
    float interval = 0.01f;  // seconds between its cycles
};

enum class ParticleShape {
    Cone,    // from a disc of `radius` on the local XY plane, within `angle` of local +Z
    Sphere,  // from inside a sphere of `radius`, outwards
};

enum class SimulationSpace {
    Local,  // particles move with the system's object (a flame on a car)
    World,  // particles stay where they were emitted (smoke left behind)
};

enum class ParticleBlend { Alpha, Additive };
enum class ParticleLook { SoftCircle, Square };

struct Particle {
    Vector3 position{0, 0, 0};  // in the simulation space
    Vector3 velocity{0, 0, 0};
    Color startColor{1, 1, 1, 1};
    float startSize = 1;
    float lifetime = 1;
    float age = 0;
    float rotation = 0;  // degrees, about the view axis
};

class ParticleSystem : public Component {
public:
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::ParticleSystems);

    // Main.
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;
    MinMax startLifetime{5};  // seconds
    MinMax startSpeed{5};     // world units per second
    MinMax startSize{1};      // world units
    MinMax startRotation{0};  // degrees
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0;  // times 9.81 units/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    std::uint32_t randomSeed = 0;  // 0: drawn from the engine's random generator at Awake

    // Emission.
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;

    // Shape.
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;    // cone half-angle, degrees
    float radius = 1;    // world units

    // Over lifetime: multipliers of the start values, from birth (t = 0) to death (t = 1).
    bool sizeOverLifetimeEnabled = false;
    float sizeOverLifetimeStart = 1;
    float sizeOverLifetimeEnd = 0;
    bool colorOverLifetimeEnabled = false;
    Gradient colorOverLifetime;

    // Look.
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleLook look = ParticleLook::SoftCircle;

    void Awake() override;
    // With playOnAwake, each enabling starts a fresh cycle (live particles are cleared).
    void OnEnable() override;
    void Update() override;

    // Starts (or resumes) emitting from the start of a cycle if stopped.
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emitting, or a finished non-looping cycle whose particles are still alive.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    // Emits `count` particles now (up to maxParticles).
    void Emit(int count);
    // Advances the system by `deltaTime` seconds; Update calls it with the frame's delta time.
    void Simulate(float deltaTime);

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    float CycleTime() const { return time_; }
    // Current size and colour of a particle, with the over-lifetime modules applied.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // Position of a particle in world space.
    Vector3 WorldPositionOf(const Particle& p) const;

private:
    float Rand01();
    float RandRange(const MinMax& r) { return Mathf::LerpUnclamped(r.min, r.max, Rand01()); }
    void EmitOne();

    std::vector<Particle> particles_;
    std::vector<int> burstFired_;
    double emitAccumulator_ = 0;
    float time_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    std::uint32_t rng_ = 1;
    std::uint32_t appliedSeed_ = 0;
};

}  // namespace Platform
