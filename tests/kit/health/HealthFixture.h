#pragma once
// A physics scene for the kit's pick-ups and zones: a player that is a kinematic body with a trigger
// sphere, moved by its transform, and helpers for items and zones around it.
#include <gtest/gtest.h>

#include <string>

#include "flow/FlowTypes.h"
#include "kit/animations/AnimationTypes.h"
#include "kit/behaviours/BehaviourTypes.h"
#include "kit/health/HealthTypes.h"
#include "kit/health/Units.h"
#include "kit/utilities/UtilitiesTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "runtime/RuntimeTypes.h"
#include "platform/physics/Physics.h"
#include "platform/save/SaveDatabase.h"
#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace HealthTests {

// The types the kit's records and effect templates name (CoreSettings, particles, lifetimers, the kit's own).
inline void RegisterKitTypes() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterTweenTypes(reg);
    Platform::RegisterUiTypes(reg);
    Platform::RegisterRenderTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Utilities::RegisterUtilitiesTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Tessel::Gameplay::RegisterHealthTypes(reg);
    // The effect templates clean up after themselves with a lifetimer.
    Tessel::Animations::RegisterAnimationTypes(reg);
    Tessel::Common::RegisterBehaviourTypes(reg);
}

class KitSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterKitTypes();
        host.GetEngine().AddSystem<Platform::TweenManager>();
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    }

    // The player at `position`: Player, a kinematic body and a trigger sphere of `radius`.
    Platform::SceneObject* MakePlayer(Platform::Vector3 position, float radius = 0.5f) {
        Platform::SceneObject* o = host.CreateObject("Player");
        o->GetTransform().SetPosition(position);
        o->AddComponent<Tessel::Player>();
        o->AddComponent<Platform::Rigidbody>()->isKinematic = true;
        auto* sphere = o->AddComponent<Platform::SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = true;
        return o;
    }
    // A static trigger sphere at `position`.
    Platform::SceneObject* MakeZone(const std::string& name, Platform::Vector3 position, float radius = 0.5f) {
        Platform::SceneObject* o = host.CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* sphere = o->AddComponent<Platform::SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = true;
        return o;
    }
    // Teleports `o` and runs enough frames for a physics step to see it.
    void MoveTo(Platform::SceneObject* o, Platform::Vector3 position) {
        o->GetTransform().SetPosition(position);
        host.Step(2);
    }

    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
};

}  // namespace HealthTests
