#include "hud/feedback/EnableWindOnHighRevolutions.h"

#include "cars/Car.h"
#include "cars/CarMovement.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/render/Particles.h"

namespace Kavo::Source::Cars {

void EnableWindOnHighRevolutions::Start() { Listen(); }

void EnableWindOnHighRevolutions::Listen() {
    if (_subscription != 0 && _movement) return;
    // Left empty in data, it is the car this object rides on.
    if (!car) car = GetComponentInParent<Car>();
    Car* target = car.Get();
    CarMovement* movement = target ? target->Movement() : nullptr;
    if (!movement) return;
    // The car outlives nothing here: the handle says whether this component is still there.
    Platform::Ref<EnableWindOnHighRevolutions> self(this);
    _subscription = movement->OnSpeedChanged.Subscribe([self](float speed) {
        if (EnableWindOnHighRevolutions* me = self.Get()) me->SetWindActive(speed);
    });
    _movement = movement;
}

void EnableWindOnHighRevolutions::OnDestroy() {
    if (auto* movement = dynamic_cast<CarMovement*>(_movement.Get())) movement->OnSpeedChanged.Unsubscribe(_subscription);
    _subscription = 0;
}

void EnableWindOnHighRevolutions::SetWindActive(float speed) {
    if (speed < static_cast<float>(speedToEnable) || _lastActive) return;
    Tessel::Utilities::GameplaySugar::On(wind);
    _lastActive = true;
}

}  // namespace Kavo::Source::Cars
