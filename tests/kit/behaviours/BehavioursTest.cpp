// Timing and motion behaviours: lifetimers (fade, cancel, health), delayed actions, rotators,
// followers and freezers, the player's walk, the routine resolver and debug rays.
#include "kit/behaviours/Behaviours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flow/FlowTypes.h"
#include "flow/GameStateMachine.h"
#include "kit/animations/AnimationTypes.h"
#include "kit/behaviours/BehaviourTypes.h"
#include "kit/behaviours/RayDrawer.h"
#include "kit/behaviours/RoutineResolver.h"
#include "kit/health/Health.h"
#include "kit/health/HealthTypes.h"
#include "kit/utilities/DRay.h"
#include "kit/utilities/UtilitiesTypes.h"
#include "platform/engine/Debug.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"
#include "runtime/ZellCacheInstallMachine.h"
#include "tests/host/TestHost.h"

namespace BehaviourTests {
namespace {
using Platform::Quaternion;
using Platform::Ref;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::TestHost;

// A routine owned by `owner` that counts the frames it runs.
Platform::Task CountFrames(Tessel::RoutineResolver& /*owner*/, int& ticks) {
    // The routine never ends by itself, so a count that stands still proves that it was stopped,
    // and a count that rises by two per frame would betray two running copies.
    for (;;) {
        ++ticks;
        co_await Platform::NextFrame{};
    }
}

// Each test gets a fresh host with tweens running, and adds further systems such as physics
// itself. The type registry is global while SetUp runs before each test, so the register functions
// must cope with being called again on the same registry.
class Behaviours : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
        Platform::RegisterPhysicsTypes(reg);
        Platform::RegisterTweenTypes(reg);
        Kavo::Global::RegisterRuntimeTypes(reg);
        Tessel::Utilities::RegisterUtilitiesTypes(reg);
        Tessel::Animations::RegisterAnimationTypes(reg);
        Tessel::Core::RegisterFlowTypes(reg);
        Tessel::Gameplay::RegisterHealthTypes(reg);
        Tessel::Common::RegisterBehaviourTypes(reg);
        host.GetEngine().AddSystem<Platform::TweenManager>();
    }
    // An object created inactive, so fields can be set before its callbacks.
    template <class T>
    T* Make(const std::string& name, SceneObject*& object) {
        // The object comes back through the reference and the component as the result. The caller
        // sets the fields, adds further components if needed, and then has to activate the object,
        // since nothing starts before that.
        object = host.CreateObject(name);
        object->SetActive(false);
        return object->AddComponent<T>();
    }
    TestHost host;
};

TEST_F(Behaviours, AFadingLifetimerFadesFromItsStartTimeAndIsGoneAtTheEndOfItsLife) {
    SceneObject* o = nullptr;
    auto* timer = Make<Tessel::Common::FadeoutLifetimer>("Message", o);
    // Lifetimes are ranges from which a value is drawn; equal ends make it exactly 2 s, so the
    // checks below can rely on fixed times.
    timer->lifetime = {2, 2};
    timer->startFadeoutTime = 0.5f;
    auto* mesh = o->AddComponent<Platform::MeshRenderer>();
    o->SetActive(true);
    Ref<SceneObject> ref = o;
    host.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(mesh->color.a, 1);
    host.StepSeconds(0.8f);  // 1.25 s: half way through the fade, eased out as tweens are by default
    // The fade runs from 0.5 s to 2 s, so at 1.25 s half of it is left. With a quadratic ease-out
    // the remaining alpha is 0.5 * 0.5 = 0.25, where a linear fade would show 0.5.
    EXPECT_NEAR(mesh->color.a, 0.25f, 0.05f);
    // This reaches 1.97 s, just before the end: the object must still exist although it is almost
    // invisible. The next 0.05 s cross the 2 s mark.
    host.StepSeconds(0.72f);
    ASSERT_TRUE(ref);
    EXPECT_LT(mesh->color.a, 0.05f);
    host.StepSeconds(0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(Behaviours, ALifetimeOfZeroNeverKills) {
    SceneObject* o = nullptr;
    Make<Tessel::Common::Lifetimer>("Forever", o)->lifetime = {0, 0};
    o->SetActive(true);
    Ref<SceneObject> ref = o;
    host.StepSeconds(5);
    EXPECT_TRUE(ref);
}

TEST_F(Behaviours, SwitchingOffCancelsTheKillAndSwitchingOnStartsAFullLifeAgain) {
    SceneObject* o = nullptr;
    auto* timer = Make<Tessel::Common::Lifetimer>("Pooled", o);
    timer->lifetime = {1, 1};
    o->SetActive(true);
    Ref<SceneObject> ref = o;
    host.StepSeconds(0.5f);
    // Half of the life is used up when the object goes off. A timer that kept running would kill
    // it during the following second.
    o->SetActive(false);
    host.StepSeconds(1);  // the first life would have ended here
    EXPECT_TRUE(ref);
    o->SetActive(true);
    // A life that merely resumed would have had 0.5 s left and be over by now. Surviving 0.9 s
    // shows that the full second began anew, and 1.1 s then exceeds it.
    host.StepSeconds(0.9f);
    EXPECT_TRUE(ref);
    host.StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(Behaviours, ALifetimerKillsAHealthThroughLethalDamageInUnscaledTime) {
    SceneObject* o = nullptr;
    auto* health = Make<Tessel::Gameplay::Health>("Unit", o);
    health->_maxPoints = 5;
    // With a Health on the same object the lifetimer ends the life through damage, so Died fires
    // and its listeners get their chance to react.
    o->AddComponent<Tessel::Common::Lifetimer>()->lifetime = {0.5f, 0.5f};
    int died = 0;
    health->Died.Subscribe([&] { ++died; });
    o->SetActive(true);
    // Scaled time stands still from here on. The 45 steps are 0.6 s of real time, past the 0.5 s
    // lifetime, so a timer that counted scaled time would never fire.
    Platform::Time::SetTimeScale(0);
    host.Step(45);
    EXPECT_EQ(died, 1);
}

TEST_F(Behaviours, DoActionOnStartWaitsItsDelayThenActsOnce) {
    SceneObject* o = nullptr;
    auto* action = Make<Tessel::Common::DoActionOnStart>("Later", o);
    action->delay = {0.5f, 0.5f};
    int calls = 0;
    action->action.AddListener([&] { ++calls; });
    o->SetActive(true);
    // The checks bracket the 0.5 s delay at 0.45 s and 0.55 s; the extra second at the end would
    // reveal an action that repeats.
    host.StepSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    host.StepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    host.StepSeconds(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(Behaviours, ARotatorTurnsAQuarterPerSecondAtAnyFrameRate) {
    // The turn must be scaled by frame time: 90 degrees a second is 1.2 degrees a frame at 75 fps
    // and 3 degrees at 30 fps. A fixed angle per frame could satisfy one rate but not both.
    for (int fps : {75, 30}) {
        TestHost local(Platform::EngineConfig{fps});
        SceneObject* o = local.CreateObject("Fan");
        o->SetActive(false);
        auto* rotator = o->AddComponent<Tessel::Common::Rotator>();
        rotator->speed = 90;
        o->SetActive(true);
        local.Step(fps);  // one second
        EXPECT_NEAR(Platform::Quat::Angle(o->GetTransform().Rotation(), Platform::Quat::Euler({0, 0, 90})), 0, 0.5f)
            << fps << " fps";
    }
}

TEST_F(Behaviours, ARandomSignTurnsAboutHalfOfTheRotatorsTheOtherWay) {
    int negative = 0;
    for (int i = 0; i < 200; ++i) {
        SceneObject* o = nullptr;
        auto* rotator = Make<Tessel::Common::Rotator>("Fan", o);
        rotator->speed = 90;
        rotator->_randomizeSign = true;
        o->SetActive(true);
        // No step lies between activation and this read, so the speed and its sign have to be
        // drawn during activation. The sign may flip, but the size must stay 90.
        EXPECT_EQ(std::fabs(rotator->CalculatedSpeed()), 90);
        negative += rotator->CalculatedSpeed() < 0;
    }
    // For 200 fair draws the mean is 100 and the standard deviation about 7, so the bounds lie
    // more than four deviations out and a chance failure is very rare.
    EXPECT_GT(negative, 70);
    EXPECT_LT(negative, 130);
}

TEST_F(Behaviours, ARandomRotatorDrawsItsSpeedFromTheRange) {
    SceneObject* o = nullptr;
    auto* rotator = Make<Tessel::Common::Rotator>("Fan", o);
    rotator->isRandom = true;
    rotator->_speed = {10, 20};
    rotator->_axis = Tessel::Common::Axis::Y;
    o->SetActive(true);
    EXPECT_GE(rotator->CalculatedSpeed(), 10);
    EXPECT_LE(rotator->CalculatedSpeed(), 20);
    EXPECT_EQ(rotator->_torqueVector, Vector3(0, 1, 0));
    // After the switch Speed no longer reports the range of 10 to 20 that was set above.
    rotator->SwitchRandomness();
    EXPECT_EQ(rotator->Speed(), Platform::Vector2(0, 0));
}

TEST_F(Behaviours, AHookFollowsTheChosenAxesWithItsStartOffsetAndLeavesItsParent) {
    SceneObject* target = host.CreateObject("Target");
    target->GetTransform().SetPosition({1, 1, 1});
    SceneObject* parent = host.CreateObject("Parent");
    SceneObject* o = nullptr;
    auto* hook = Make<Tessel::Common::TransformHook>("Shadow", o);
    o->GetTransform().SetParent(&parent->GetTransform());
    o->GetTransform().SetPosition({2, 5, 3});
    hook->target = target;
    // The axes act as a mask: x and z follow the target, while y keeps the hook's own height.
    hook->_followAxes = {1, 0, 1};
    hook->hookRotation = false;
    o->SetActive(true);
    host.Step(2);
    EXPECT_EQ(o->GetTransform().Parent(), nullptr);
    target->GetTransform().SetPosition({10, 20, 30});
    host.Step();
    // The offset at the start is (2, 5, 3) - (1, 1, 1) = (1, 4, 2). With the target at (10, 20,
    // 30) that gives x = 11 and z = 32, and the masked y stays at 5.
    EXPECT_EQ(o->GetTransform().Position(), Vector3(11, 5, 32));

    Ref<SceneObject> ref = o;
    Platform::Destroy(target);
    host.Step(2);
    EXPECT_FALSE(ref) << "its target gone, the hook destroys itself";
}

TEST_F(Behaviours, ASmoothHookClosesInOnItsTargetAndOneNeverHookedStays) {
    SceneObject* target = host.CreateObject("Target");
    SceneObject* o = nullptr;
    auto* hook = Make<Tessel::Common::TransformHook>("Follower", o);
    hook->target = target;
    hook->useInitialSwift = false;
    hook->followSmoothness = 0.2f;
    o->SetActive(true);
    host.Step(2);
    target->GetTransform().SetPosition({10, 0, 0});
    // A single frame must cover part of the way but not all of it, which tells smoothing from a
    // jump; two seconds later the gap has all but closed.
    host.Step();
    const float first = o->GetTransform().Position().x;
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 10);
    host.StepSeconds(2);
    EXPECT_NEAR(o->GetTransform().Position().x, 10, 0.05f);

    // This hook never had a target. It must not be taken for one whose target was destroyed, which
    // would make it remove itself.
    SceneObject* lonely = nullptr;
    Make<Tessel::Common::TransformHook>("Lonely", lonely);
    lonely->SetActive(true);
    Ref<SceneObject> ref = lonely;
    host.Step(5);
    EXPECT_TRUE(ref);
}

TEST_F(Behaviours, FreezersIgnorersAndDeattachersKeepTheirPlaces) {
    SceneObject* parent = host.CreateObject("Parent");
    SceneObject* frozen = host.CreateObject("Frozen", &parent->GetTransform());
    frozen->GetTransform().SetPosition({1, 2, 3});
    auto* freezer = frozen->AddComponent<Tessel::Common::TransformFreezer>();
    freezer->freezeY = true;
    freezer->freezeRotation = true;
    SceneObject* ignorer = host.CreateObject("Ignorer", &parent->GetTransform());
    ignorer->GetTransform().SetLocalPosition({0, 1, 0});
    ignorer->AddComponent<Tessel::RotationIgnorer>();
    SceneObject* loose = host.CreateObject("Loose", &parent->GetTransform());
    loose->GetTransform().SetLocalPosition({4, 0, 0});
    loose->AddComponent<ParentDeattacher>();
    // This step lets the components start while the parent is still at the origin, so they take up
    // their places before it moves and turns.
    host.Step();
    parent->GetTransform().SetPosition({5, 5, 0});
    parent->GetTransform().SetRotation(Platform::Quat::Euler({0, 0, 90}));
    host.Step();
    // Without the freezer the turned parent would carry this child to (3, 6, 3); the frozen y
    // stays at its starting 2.
    EXPECT_FLOAT_EQ(frozen->GetTransform().Position().y, 2);
    EXPECT_NEAR(Platform::Quat::Angle(frozen->GetTransform().Rotation(), Quaternion(1, 0, 0, 0)), 0, 1e-3f);
    // The ignorer follows the parent's position but not its turn: (5, 5, 0) + (0, 1, 0) = (5, 6,
    // 0). An ordinary child would have swung round to (4, 5, 0).
    EXPECT_EQ(ignorer->GetTransform().Position(), Vector3(5, 6, 0));
    EXPECT_EQ(ignorer->GetTransform().Rotation(), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
    EXPECT_EQ(loose->GetTransform().Position(), Vector3(4, 0, 0));
}

TEST_F(Behaviours, FaceToCameraLooksAtTheFirstCameraAndAxisMoverMovesByTime) {
    SceneObject* cam = host.CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 0, -10});
    cam->AddComponent<Platform::Camera>();
    SceneObject* sign = host.CreateObject("Sign");
    sign->AddComponent<Tessel::FaceToCamera>();
    auto* mover = sign->AddComponent<Tessel::AxisMover>();
    mover->_axis = {1, 0, 0};
    mover->_speed = 2;
    // 76 frames are slightly over a second, so at speed 2 the sign moves about 2.03 units at most,
    // which the tolerance allows.
    host.Step(76);
    EXPECT_NEAR(sign->GetTransform().Position().x, 2, 0.05f);
    // The direction is measured from where the sign is now. Moving 2 units sideways at a distance
    // of 10 shifts it by about 11 degrees, so a sign that turned once at the start would fail.
    const Vector3 toCamera = Platform::Vec::Normalized(cam->GetTransform().Position() - sign->GetTransform().Position());
    EXPECT_NEAR(Platform::Vec::Angle(sign->GetTransform().Forward(), toCamera), 0, 0.5f);
}

TEST_F(Behaviours, ThePlayerWalksForwardByKeysOrByASteerAndStopsWhenTheGameIsLost) {
    SceneObject* systems = host.CreateObject("Systems");
    auto* machine = systems->AddComponent<Tessel::Core::GameStateMachine>();
    machine->_startState = Tessel::Core::CommonGameState::Running;
    SceneObject* walker = nullptr;
    // The steering mode is left at its default, with which the runner walks forward without any
    // input. The player below, set to keys or drag, must stand until it gets some.
    auto* forward = Make<Tessel::PlayerMovement>("Runner", walker);
    forward->_speed = 3;
    walker->SetActive(true);
    SceneObject* player = nullptr;
    auto* movement = Make<Tessel::PlayerMovement>("Player", player);
    movement->_speed = 4;
    movement->_steering = Tessel::PlayerSteering::KeysOrDrag;
    player->SetActive(true);
    host.Step(75);
    EXPECT_NEAR(walker->GetTransform().Position().z, 3, 0.05f);
    EXPECT_EQ(player->GetTransform().Position(), Vector3(0, 0, 0)) << "no key, no drag, no steer: it stands";

    host.KeyDown(Platform::KeyCode::RightArrow);
    host.Step(75);
    // The release is queued like other input, so a step follows before the position is read. One
    // more frame at speed 4 adds about 0.05, within the tolerance.
    host.KeyUp(Platform::KeyCode::RightArrow);
    host.Step();
    EXPECT_NEAR(player->GetTransform().Position().x, 4, 0.1f);
    EXPECT_NEAR(Platform::Vec::Angle(player->GetTransform().Forward(), Vector3(1, 0, 0)), 0, 1);

    // A steer stays in force after one call, and its length scales the speed: 0.5 * 4 gives 2
    // units backwards in a second. Normalising the vector would give 4.
    movement->Steer({0, 0, -0.5f});
    host.Step(75);
    EXPECT_NEAR(player->GetTransform().Position().z, -2, 0.1f);

    // The steer is still set, so it is the pushed state that must hold the player back and not a
    // lack of input.
    machine->Push<Tessel::Core::LoseState>();
    const Vector3 at = player->GetTransform().Position();
    host.Step(10);
    EXPECT_EQ(player->GetTransform().Position(), at);
    EXPECT_FALSE(forward->_canMove);
}

TEST_F(Behaviours, ThePlayerFollowsADragOnTheScreen) {
    SceneObject* player = nullptr;
    auto* movement = Make<Tessel::PlayerMovement>("Player", player);
    movement->_speed = 4;
    movement->_steering = Tessel::PlayerSteering::KeysOrDrag;
    player->SetActive(true);
    // The press gets a frame of its own, so the drag has a starting point from which the later
    // move is measured.
    host.PointerDown({100, 100});
    host.Step();
    host.GetEngine().GetInput().QueuePointerMove({100, 200});  // up the screen: forward
    host.Step(75);
    host.PointerUp({100, 200});
    // If the release were missed, ten more frames at speed 4 would add about 0.53 units, well
    // outside the tolerance of 0.15.
    host.Step(10);
    EXPECT_NEAR(player->GetTransform().Position().z, 4, 0.15f);
    EXPECT_NEAR(player->GetTransform().Position().x, 0, 1e-3f);
}

TEST_F(Behaviours, TheResolverKeepsOneTweenAndOneRoutinePerId) {
    auto* resolver = Tessel::Utilities::CommonLazyFacade::_routineResolver();
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver->GetSceneObject()->Name(), "RoutineResolver [created at runtime]");
    float a = 0, b = 0;
    resolver->Run(Platform::Tweens::To([&] { return a; }, [&](float v) { a = v; }, 10.0f, 1.0f), "grow");
    host.Step(10);
    // The handle is taken before the id is used again, because afterwards the resolver would
    // return the second tween.
    Platform::Tween first = resolver->GetTween("grow");
    resolver->Run(Platform::Tweens::To([&] { return b; }, [&](float v) { b = v; }, 10.0f, 1.0f), "grow");
    // No step has run since the second tween was handed over, so the first must be stopped within
    // Run itself. It stays where it was and does not jump to its end value, as the unchanged a
    // shows.
    EXPECT_FALSE(first.IsActive());
    const float frozen = a;
    host.Step(10);
    EXPECT_EQ(a, frozen);
    EXPECT_GT(b, 0);
    EXPECT_TRUE(resolver->IsTweenPlaying("grow"));
    resolver->StopTween("grow");
    EXPECT_FALSE(resolver->IsTweenPlaying("grow"));
    EXPECT_FALSE(resolver->IsTweenPlaying("nothing"));

    int ticks = 0;
    resolver->Run(resolver->StartRoutine(CountFrames(*resolver, ticks)), "tick");
    host.Step(3);
    resolver->Run(resolver->StartRoutine(CountFrames(*resolver, ticks)), "tick");  // the first one stops
    // Both routines add to the same counter. Five frames must therefore add exactly 5; had the
    // first routine lived on beside the second, they would add 10.
    const int before = ticks;
    host.Step(5);
    EXPECT_EQ(ticks - before, 5);
    resolver->StopRoutine(std::string("tick"));
    host.Step(3);
    EXPECT_EQ(ticks - before, 5);
}

TEST_F(Behaviours, DebugRaysAreDrawnByTheRayDrawerAndTheRayCastsAndACastCanAskForAPause) {
    Tessel::Utils::CoreSettings core;
    // The instance is a plain pointer to a local object, so it is reset at the end of the test,
    // before core goes out of scope. The line switch is global as well and is turned off there.
    Tessel::Utils::CoreSettings::SetInstance(&core);
    host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    Platform::Debug::SetLinesEnabled(true);
    SceneObject* entry = host.CreateObject("Entry");
    entry->AddComponent<Kavo::Global::Cache::ZellCacheEntry>();
    SceneObject* eye = nullptr;
    auto* drawer = Make<Kavo::RayDrawer>("Eye", eye);
    eye->AddComponent<Kavo::Global::Cache::ZellCacheInstallMachine>();
    drawer->forward = {0, 0, 3};
    drawer->color = Platform::Color::Blue();
    eye->SetActive(true);
    host.Step(2);
    // Lines pile up until they are cleared, so clearing them here leaves just the one drawn in the
    // next frame to be counted.
    Platform::Debug::ClearLines();
    host.Step();  // no renderer drops lines here; the dispatcher adds one per frame
    ASSERT_EQ(Platform::Debug::Lines().size(), 1u);
    EXPECT_EQ(Platform::Debug::Lines()[0].to, Vector3(0, 0, 3));
    EXPECT_EQ(Platform::Debug::Lines()[0].color, Platform::Color::Blue());
    // The drawer must be silent before the casts are counted. The inactive object still has its
    // transform, which serves as the origin of the rays below.
    eye->SetActive(false);
    Platform::Debug::ClearLines();

    SceneObject* wall = host.CreateObject("Wall");
    wall->GetTransform().SetPosition({0, 0, 5});
    wall->AddComponent<Platform::BoxCollider>();
    Tessel::Utilities::DRay::GetHit(eye->GetTransform(), {0, 0, 1}, 10, Platform::Physics::DefaultRaycastLayers);
    Tessel::Utilities::DRay::GetHit(eye->GetTransform(), {0, 1, 0}, 10, Platform::Physics::DefaultRaycastLayers);
    ASSERT_EQ(Platform::Debug::Lines().size(), 2u);
    EXPECT_EQ(Platform::Debug::Lines()[0].color, Platform::Color::Green());
    // The default box is one unit wide, so with its centre at z = 5 its near face lies at 4.5. A
    // hit is drawn in green up to that point, a miss in red over the full length of 10.
    EXPECT_NEAR(Platform::Debug::Lines()[0].to.z, 4.5f, 1e-3f);
    EXPECT_EQ(Platform::Debug::Lines()[1].color, Platform::Color::Red());
    EXPECT_EQ(Platform::Debug::Lines()[1].to, Vector3(0, 10, 0));
    EXPECT_FALSE(Platform::Debug::TakeBreakRequest());

    // The earlier casts left no request while this setting was off. With it on, the forward ray
    // strikes the same wall and asks for the pause.
    core.raycastDebugPauseEnabled = true;
    Tessel::Utilities::DRay::IsForwardHit(eye->GetTransform(), 10, Platform::Physics::DefaultRaycastLayers);
    EXPECT_TRUE(Platform::Debug::TakeBreakRequest());
    Platform::Debug::SetLinesEnabled(false);
    Tessel::Utils::CoreSettings::SetInstance(nullptr);
}

}  // namespace
}  // namespace BehaviourTests
