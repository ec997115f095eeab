#pragma once
// A drift zone: a trigger volume across the road. A car that enters it fast enough drops a gear, its
// revolutions are cut to a random share and its speed eases down inside the new gear's band; above
// gear 1 its visible model also swings sideways and back while smoke rises at its rear wheels. Any
// car reacts, the player's and the opponent's alike.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/tasks/Task.h"

namespace Platform {
class Collider;
class Transform;
}  // namespace Platform

namespace Kavo::Source::Cars {

class Car;
class CarWheel;

// The side the car's nose swings to; None switches the zone off.
enum class DriftSide : std::int32_t { None = 0, Left = 1, Right = 2 };

class CarDriftTrigger : public Platform::Component {
public:
    // The share of the revolutions a cut keeps, drawn from the entering car's own random stream.
    static constexpr float kMinRpmShare = 0.35f;
    static constexpr float kMaxRpmShare = 0.65f;
    // Speed (m/s) at which a swing lasts 1 / driftTime seconds; faster cars swing for less.
    static constexpr float kReferenceSpeed = 10.0f;
    // The smoke outlives the swing and its return by this much, seconds.
    static constexpr float kSmokeTail = 0.3f;

    DriftSide driftSide = DriftSide::Right;
    float driftAngle = 45;          // degrees of the swing
    float driftTime = 1;            // divisor of the swing's duration
    float regularAngleTime = 0.4f;  // seconds to swing back straight
    float spawnSmokeDelay = 0;      // seconds before the smoke
    std::string smokeTemplate;      // template spawned from the pool at each rear wheel; empty: no smoke
    bool switchGearDown = true;
    bool slowDownRpm = true;

    // Swing duration of the latest qualifying entry, shared by every car that uses the zone.
    float EffectedDriftTime() const { return _effectedDriftTime; }
    // The yaw a swing adds: +driftAngle for Right, -driftAngle for Left, 0 for None.
    float SwingAngle() const;

    // Acts on the car found on the entering collider's object or below it; ignores anything else.
    void OnTriggerEnter(Platform::Collider& other) override;
    // What an entry of `car` does (the body of OnTriggerEnter, for any caller that has the car).
    void Drift(Car& car);

private:
    // Cuts the revolutions to a random share and eases the speed into the new gear's band.
    void SlowDownRpm(Car& car);
    Platform::Task Swing(Platform::Ref<Platform::SceneObject> model, float angle, float duration);
    Platform::Task SpawnSmoke(Platform::Ref<Platform::SceneObject> model);
    // Spawns the smoke at every rear wheel of `model` now.
    void SmokeAtRearWheels(Platform::SceneObject& model);

    float _effectedDriftTime = 0;
    std::vector<CarWheel*> _rearWheels;  // scratch, kept between drifts
};

}  // namespace Kavo::Source::Cars
