/*
 * Checks particle emission, bursts, lifetimes, motion, appearance, seeding and loading from scene
 * data. Most tests build a system through one helper, override the fields under test, step the
 * host at 75 frames per second and then compare the particle count or single particles. The
 * helper's long lifetime and fixed seed let a count stand for what was emitted and make runs
 * repeatable. Nothing here needs a graphics context.
 */
#include "platform/render/Particles.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// 75 frames per second: one second is 75 frames.
ParticleSystem* MakeSystem(Testing::TestHost& host, float rate) {
    SceneObject* o = host.CreateObject("Exhaust");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rateOverTime = rate;
    // A lifetime of 100 seconds outlasts the steps taken in these tests, so no particle dies
    // unless a test sets a shorter one, and the count equals the number emitted.
    ps->startLifetime = 100;
    ps->randomSeed = 7;
    return ps;
}

}  // namespace

TEST(ParticleSystem, EmitsAtItsRateOverSteppedFrames) {
    struct Case {
        float rate;
        int frames;
        int expected;
    };
    // Expected is rate times frames over 75, rounded down: 30/s over 25 frames gives 10, 1/s over
    // 74 frames gives 0.99 and so none yet, and 150/s gives two in a single frame.
    const Case cases[] = {{10, 75, 10}, {10, 150, 20}, {30, 25, 10}, {1, 74, 0}, {0, 300, 0}, {150, 1, 2}};
    for (const Case& c : cases) {
        Testing::TestHost host;
        ParticleSystem* ps = MakeSystem(host, c.rate);
        // The longest case runs 300 frames, or 4 seconds, so a duration of 100 keeps each case
        // inside one cycle.
        ps->duration = 100;
        host.Step(c.frames);
        EXPECT_EQ(ps->ParticleCount(), c.expected) << c.rate << "/s over " << c.frames << " frames";
    }
}

TEST(ParticleSystem, BurstsFireAtTheirTimesForEachCycle) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 0);
    ps->duration = 1;
    ps->looping = false;
    // Starting at 0.5 s, 7 particles come out 3 times, 0.1 s apart: at 0.5, 0.6 and 0.7. The
    // checks at 0.4, 0.55 and 0.75 s therefore see 0, 7 and 21.
    ps->bursts = {{0.5f, 7, 3, 0.1f}};
    host.StepSeconds(0.4f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    host.StepSeconds(0.15f);
    EXPECT_EQ(ps->ParticleCount(), 7);
    host.StepSeconds(0.2f);
    EXPECT_EQ(ps->ParticleCount(), 21);
    host.StepSeconds(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 21) << "a one-shot cycle does not repeat";
    // Emitting and playing are separate states: emission ends with the one-shot cycle, while
    // playing lasts as long as particles live.
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "its particles are still alive";
}

TEST(ParticleSystem, LoopingSystemRepeatsItsBurstsEveryCycle) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 0);
    ps->duration = 1;
    ps->bursts = {{0, 5, 1, 0}};
    // A burst at time 0 fires in the very first frame. Each further second completes a one-second
    // cycle and adds 5 more.
    host.Step();
    EXPECT_EQ(ps->ParticleCount(), 5);
    host.StepSeconds(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    host.StepSeconds(1.0f);
    EXPECT_EQ(ps->ParticleCount(), 15);
}

TEST(ParticleSystem, MaxParticlesCapsEmission) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 1000);
    ps->maxParticles = 40;
    // Uncapped, 1000/s over 30 frames would give 400 particles, so the limit of 40 is well
    // exceeded.
    host.Step(30);
    EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST(ParticleSystem, ParticlesDieAtTheEndOfTheirLifetimeAndAOneShotThenStopsPlaying) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 0);
    ps->startLifetime = 0.5f;
    ps->duration = 0.1f;
    ps->looping = false;
    ps->bursts = {{0, 5, 1, 0}};
    host.Step();
    EXPECT_EQ(ps->ParticleCount(), 5);
    // One frame plus 0.45 s makes about 0.46 s, just short of the 0.5 s lifetime. The next 0.1 s
    // passes it.
    host.StepSeconds(0.45f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_TRUE(ps->IsPlaying());
    host.StepSeconds(0.1f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    // One more frame runs after the last particle is gone before the system is expected to report
    // that it has stopped playing.
    host.Step();
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystem, StopEndsEmissionAndPlayResumesIt) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 75);  // one per frame
    ps->duration = 100;
    host.Step(10);
    EXPECT_EQ(ps->ParticleCount(), 10);
    // A plain Stop halts emission but keeps the living particles, so the count holds at 10 and
    // Play adds to it. Stop(true) also clears them, at once and without a step.
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    host.Step(10);
    EXPECT_EQ(ps->ParticleCount(), 10);
    ps->Play();
    host.Step(5);
    EXPECT_EQ(ps->ParticleCount(), 15);
    ps->Stop(true);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST(ParticleSystem, NotPlayingOnAwakeWaitsForPlay) {
    Testing::TestHost host;
    SceneObject* o = host.CreateObject("Confetti");
    // The object is inactive while the component is added, so playOnAwake can be cleared before
    // activation wakes the system. MakeSystem adds to an active object, which would be too late
    // for this.
    o->SetActive(false);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 75;
    o->SetActive(true);
    host.Step(10);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    host.Step(10);
    EXPECT_EQ(ps->ParticleCount(), 10);
}

TEST(ParticleSystem, LocalParticlesFollowTheEmitterAndWorldParticlesStayBehind) {
    Testing::TestHost host;
    ParticleSystem* local = MakeSystem(host, 0);
    ParticleSystem* world = MakeSystem(host, 0);
    world->simulationSpace = SimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        // With no speed and no radius the particle is born at the emitter's origin and stays
        // there, so a difference between the two systems can only come from moving the emitter.
        ps->startSpeed = 0;
        ps->radius = 0;
        ps->bursts = {{0, 1, 1, 0}};
    }
    host.Step();
    // The emitters move after the birth frame. The local particle is carried along to x = 10,
    // while the world particle keeps the x = 0 it was born at.
    for (ParticleSystem* ps : {local, world}) ps->GetSceneObject()->GetTransform().SetPosition({10, 0, 0});
    host.Step();
    EXPECT_NEAR(local->WorldPositionOf(local->Particles()[0]).x, 10, 1e-4f);
    EXPECT_NEAR(world->WorldPositionOf(world->Particles()[0]).x, 0, 1e-4f);
}

TEST(ParticleSystem, GravityAndSpeedMoveParticlesOverTime) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 0);
    // Zero angle and radius send the particle straight along +Z at speed 2, which leaves the Y
    // axis to gravity alone.
    ps->angle = 0;
    ps->radius = 0;
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->bursts = {{0, 1, 1, 0}};
    ps->simulationSpace = SimulationSpace::World;
    host.Step();
    host.StepSeconds(1.0f);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.velocity.z, 2, 1e-4f);
    // The tolerance of 0.2 covers a frame's worth of gravity, 9.81 / 75 or about 0.13. The fall
    // after one second is near 4.9, hence the bound of -4.
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.2f);
    EXPECT_GT(p.position.z, 1.9f);
    EXPECT_LT(p.position.y, -4.0f);
}

TEST(ParticleSystem, SizeAndColourChangeOverLife) {
    Testing::TestHost host;
    ParticleSystem* ps = MakeSystem(host, 0);
    ps->startLifetime = 1;
    ps->startSize = 2;
    ps->sizeOverLifetimeEnabled = true;
    ps->sizeOverLifetimeStart = 1;
    ps->sizeOverLifetimeEnd = 0;
    ps->colorOverLifetimeEnabled = true;
    ps->colorOverLifetime.SetKeys({{Color::White(), 0}, {Color::Red(), 1}}, {{1, 0}, {0, 1}});
    // SizeOf and ColorOf work from the particle passed in, so one made by hand at half its life is
    // enough and no frame is stepped. Size is 2 times the midpoint of 1 and 0, giving 1; green and
    // alpha both fall halfway from 1 to 0.
    Particle p;
    p.startSize = 2;
    p.lifetime = 1;
    p.age = 0.5f;
    EXPECT_NEAR(ps->SizeOf(p), 1, 1e-5f);
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST(ParticleSystem, TheSameSeedEmitsTheSameParticles) {
    Testing::TestHost host;
    ParticleSystem* a = MakeSystem(host, 0);
    ParticleSystem* b = MakeSystem(host, 0);
    // Both systems carry the seed from MakeSystem. Emit creates the particles directly, so no step
    // is needed and the comparison below can be exact.
    for (ParticleSystem* ps : {a, b}) {
        ps->startSpeed = MinMax(1, 5);
        ps->startSize = MinMax(0.5f, 1.5f);
        ps->shape = ParticleShape::Sphere;
        ps->Emit(20);
    }
    ASSERT_EQ(a->ParticleCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a->Particles()[static_cast<std::size_t>(i)].velocity, b->Particles()[static_cast<std::size_t>(i)].velocity);
        EXPECT_EQ(a->Particles()[static_cast<std::size_t>(i)].startSize, b->Particles()[static_cast<std::size_t>(i)].startSize);
    }
    float s = a->Particles()[0].startSize;
    EXPECT_GE(s, 0.5f);
    EXPECT_LE(s, 1.5f);
}

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

TEST(RenderTypes, MeshRenderersAndAParticleSystemLoadFromData) {
    Testing::TestHost host;
    // Component types are looked up by the names in the scene text, so both sets are registered
    // before the scene is built.
    RegisterUiTypes(TypeRegistry::Global());
    RegisterRenderTypes(TypeRegistry::Global());
    // The lifetime is given as a min/max pair, whereas the burst names only its time and count and
    // leaves its other fields at their defaults.
    Data::BuildSceneFromText(R"({"objects": [
      {"name": "Ground", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "color": [0.2, 0.6, 0.2, 1]}}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"intensity": 1.2}}]},
      {"name": "Confetti", "components": [{"type": "ParticleSystem", "fields": {
          "looping": false, "duration": 1, "rateOverTime": 0, "startLifetime": {"min": 2, "max": 3},
          "bursts": [{"time": 0, "count": 30}], "shape": "Sphere", "look": "Square",
          "colorOverLifetimeEnabled": true,
          "colorOverLifetime": {"colorKeys": [{"color": [1, 0, 0, 1], "time": 0}, {"color": [0, 0, 1, 1], "time": 1}]}}}]}]})",
                             "render scene");
    auto* ground = host.GetEngine().FindObject("Ground")->GetComponent<MeshRenderer>();
    EXPECT_EQ(ground->mesh, PrimitiveType::Plane);
    auto* ps = host.GetEngine().FindObject("Confetti")->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->startLifetime.max, 3.0f);
    EXPECT_EQ(ps->colorOverLifetime.colorKeys.size(), 2u);
    // The burst at time 0 fires in this first frame and is the sole source of particles, as the
    // rate is 0.
    host.Step();
    EXPECT_EQ(ps->ParticleCount(), 30);
    EXPECT_GE(ps->Particles()[0].lifetime, 2.0f);
}
