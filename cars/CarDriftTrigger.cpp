#include "cars/CarDriftTrigger.h"

#include <cmath>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmission.h"
#include "cars/CarViewModel.h"
#include "cars/GameplaySettings.h"
#include "kit/pools/ZellPool.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"

namespace Kavo::Source::Cars {

using Tessel::Utilities::DMath;

float CarDriftTrigger::SwingAngle() const {
    switch (driftSide) {
        case DriftSide::Right: return driftAngle;
        case DriftSide::Left: return -driftAngle;
        case DriftSide::None: break;
    }
    return 0;
}

void CarDriftTrigger::OnTriggerEnter(Platform::Collider& other) {
    Platform::SceneObject* entering = other.GetSceneObject();
    if (!entering) return;
    if (Car* car = entering->GetComponentInChildren<Car>()) Drift(*car);
}

void CarDriftTrigger::Drift(Car& car) {
    if (driftSide == DriftSide::None) return;
    const float minSpeed = Tessel::Gameplay::GameplaySettings::Current().carMaxValues.minDriftSpeed;
    if (car.CurrentSpeed() < minSpeed) return;

    CarTransmission* transmission = car.Transmission();
    if (switchGearDown && transmission) transmission->TrySwitchDownGear();
    if (slowDownRpm) SlowDownRpm(car);

    // Gear 1 has no lower band to drift into: the cut alone.
    if (!transmission || transmission->CurrentGear() <= 1) return;

    auto* view = car.GetModule<CarSelectableView>();
    Platform::SceneObject* model = view ? view->CurrentModel() : nullptr;
    const float speed = car.CurrentSpeed();
    const float divisor = driftTime * speed / kReferenceSpeed;
    if (!(divisor > 0.0f) || !std::isfinite(1.0f / divisor)) {
        // Only a zero or negative driftTime, or a minimum drift speed of 0 met by a standing car, gets
        // here; an endless swing would leave the model turned for good.
        Platform::Log::Warning("CarDriftTrigger on '{0}': no swing for a speed of {1} and a driftTime of {2}",
                               GetSceneObject()->Path(), speed, driftTime);
        return;
    }
    _effectedDriftTime = 1.0f / divisor;
    if (!model) return;
    Swing(Platform::Ref<Platform::SceneObject>(model), SwingAngle(), _effectedDriftTime);
    SpawnSmoke(Platform::Ref<Platform::SceneObject>(model));
}

void CarDriftTrigger::SlowDownRpm(Car& car) {
    CarEngine* engine = car.Engine();
    CarTransmission* transmission = car.Transmission();
    if (!engine || !transmission) return;
    float share = 0;
    {
        // The car's own stream: a replayed car draws what the recorded one drew.
        DMath::StreamScope stream(car.Randomness());
        share = DMath::Random(kMinRpmShare, kMaxRpmShare);
    }
    const float to = share * car.CurrentEngineSpeed();
    engine->SlowDownRevolutions(to, Tessel::Gameplay::GameplaySettings::Current().carTransmissionBase.driftSlowDownTime);
    const float max = static_cast<float>(engine->MaxRevolutions);
    const float fraction = max > 0.0f ? Platform::Mathf::Clamp01(to / max) : 0.0f;
    const float target = Platform::Mathf::Lerp(transmission->GetMinSpeedForCurrentGear(),
                                               transmission->GetMaxSpeedForCurrentGear(), fraction);
    // Both run on as the engine's own routines, ending with the car.
    engine->LerpSpeed(target, 3.0f, false);
}

Platform::Task CarDriftTrigger::Swing(Platform::Ref<Platform::SceneObject> model, float angle, float duration) {
    Platform::Transform& node = model->GetTransform();
    Platform::DOKill(node);
    Platform::DOLocalRotate(node, {0, angle, 0}, duration, Platform::RotateMode::LocalAxisAdd);
    co_await Platform::WaitSeconds{duration};
    // The zone is still here (the task ends with it); the model may have been replaced meanwhile.
    Platform::SceneObject* still = model.Get();
    if (!still) co_return;
    Platform::DOKill(still->GetTransform());
    Platform::DOLocalRotate(still->GetTransform(), {0, 0, 0}, regularAngleTime, Platform::RotateMode::Fast);
}

Platform::Task CarDriftTrigger::SpawnSmoke(Platform::Ref<Platform::SceneObject> model) {
    if (spawnSmokeDelay > 0.0f) co_await Platform::WaitSeconds{spawnSmokeDelay};
    if (Platform::SceneObject* still = model.Get()) SmokeAtRearWheels(*still);
}

void CarDriftTrigger::SmokeAtRearWheels(Platform::SceneObject& model) {
    if (smokeTemplate.empty()) return;
    auto* viewModel = model.GetComponent<CarViewModel>();
    if (!viewModel) return;
    viewModel->WheelsOf(CarWheelType::Rear, _rearWheels);
    // Given back once the swing and its return are over and the last puffs have risen.
    const float lifetime = _effectedDriftTime + regularAngleTime + kSmokeTail;
    for (CarWheel* wheel : _rearWheels) {
        // Under the model, not the wheel: the wheel spins about its axle and would spin the puffs' cone.
        Platform::SceneObject* smoke = Kavo::Global::Pool::ZellPool::Spawn(smokeTemplate, &model.GetTransform());
        Platform::Vector3 at = wheel->GetSceneObject()->GetTransform().Position();
        at.y = model.GetTransform().Position().y;  // where the tyre meets the road
        smoke->GetTransform().SetPosition(at);
        Kavo::Global::Pool::ZellPool::Despawn(smoke, lifetime);
    }
}

}  // namespace Kavo::Source::Cars
