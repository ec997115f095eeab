#pragma once
// Switches a wind effect on once the car is fast: at the first speed change at or above speedToEnable
// (world units per second). It never switches it off again.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Platform {
class ParticleSystem;
}

namespace Kavo::Source::Cars {

class Car;

class EnableWindOnHighRevolutions : public Platform::Component {
public:
    Platform::Ref<Car> car;  // empty: the car on this object or above it
    int speedToEnable = 40;  // metres per second
    Platform::Ref<Platform::ParticleSystem> wind;
    bool _lastActive = false;

    // Listens to the car's speed from the start on: by then the car's installer has set its modules up
    // with the configuration of the scene.
    void Start() override;
    void OnDestroy() override;
    void SetWindActive(float speed);

private:
    void Listen();
    Platform::SubscriptionId _subscription = 0;
    Platform::Ref<Platform::Component> _movement;
};

}  // namespace Kavo::Source::Cars
