#pragma once
// The visible model of one car (an object template named by CarConfig::carViewModel): its wheels,
// its exhaust pipes, and the shape its parts are laid out by. The race cars and the garage stand
// show these; nothing here touches the simulation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class MeshRenderer;
}

namespace Kavo::Source::Cars {

class CarExhaustPipe;

// Which axle a wheel sits on; the drift smoke looks for the rear wheels.
enum class CarWheelType : std::int32_t { Front = 0, Rear = 1 };

// Marks a wheel object of a model: the spin turns this object about its local x axis (the axle).
class CarWheel : public Platform::Component {
public:
    CarWheelType carWheelType = CarWheelType::Front;
};

// On the root of a model template. It reaches the scene's state machine only to be bound to it.
class CarViewModel : public Tessel::Core::GameStateMachineUser {
public:
    // The model's root transform, cached at creation.
    Platform::Transform* cachedTransform = nullptr;
    // The model's exhaust (set in the template); nullptr when the model has none.
    Platform::Ref<CarExhaustPipe> exhaustPipe;

    // Every CarWheel below the model, found on first use (inactive ones too) and kept.
    const std::vector<Platform::Ref<CarWheel>>& Wheels();
    // The wheels of one axle, in the same order.
    void WheelsOf(CarWheelType type, std::vector<CarWheel*>& out);

    void Awake() override;

private:
    std::vector<Platform::Ref<CarWheel>> _wheels;
    bool _wheelsFound = false;
};

// Lays out the parts of the shared car model from a few numbers, so every car's template is the
// shared one with its own proportions and colours. Runs once at creation, before the model is shown;
// the parts are found by name below the root ("Body", "Cabin", "Stripe", "Spoiler", "Wheel_FL",
// "Wheel_FR", "Wheel_RL", "Wheel_RR", "Exhaust_L", "Exhaust_R"); a missing part is skipped.
class CarModelShape : public Platform::Component {
public:
    // Body box, world units.
    float length = 4.4f;
    float width = 1.9f;
    float bodyHeight = 0.55f;
    // Height of the body's underside above the ground.
    float rideHeight = 0.35f;
    // Cabin box as fractions of the body's length and width, and its own height; cabinOffset moves it
    // along the car (negative: towards the rear).
    float cabinLength = 0.5f;
    float cabinWidth = 0.82f;
    float cabinHeight = 0.5f;
    float cabinOffset = -0.35f;
    float wheelRadius = 0.36f;
    float wheelWidth = 0.5f;
    // Distance of each axle from the middle as a fraction of half the length.
    float wheelbase = 0.66f;
    bool spoiler = true;
    // Two pipes side by side, or one in the middle.
    bool twinExhaust = true;
    Platform::Color bodyColor{0.91f, 0.63f, 0.13f, 1};
    Platform::Color cabinColor{0.11f, 0.14f, 0.19f, 1};
    Platform::Color trimColor{0.13f, 0.13f, 0.13f, 1};
    Platform::Color wheelColor{0.08f, 0.08f, 0.08f, 1};
    Platform::Color rimColor{0.75f, 0.75f, 0.78f, 1};

    // Places, scales and colours the parts.
    void Apply();
    void Awake() override { Apply(); }
};

// Where model instances come from and go back to: the model pool (ZellPool, keyed by template name),
// spawned under `parent` with its pose, and given back when no longer shown. Instances are named
// after their template.
namespace CarModels {
Platform::SceneObject* Spawn(std::string_view templateName, Platform::Transform* parent);
void Despawn(Platform::SceneObject* model);
}  // namespace CarModels

}  // namespace Kavo::Source::Cars
