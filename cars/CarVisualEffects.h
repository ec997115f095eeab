#pragma once
// Small components that make a car look alive without touching the simulation: wheels that spin
// with the speed, a turntable, a body that pitches on shifts and rolls on the A key, exhaust flames
// that switch to a boosted look after a perfect shift and during a turbo, and a particle effect
// that plays whenever its object is switched on.
#include <string>
#include <vector>


#include "cars/Car.h"
#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "runtime/MonoInstallable.h"
#include "runtime/ZellCache.h"

namespace Platform {
class ParticleSystem;
}

namespace Kavo::Source::Cars {

class CarEngine;
class CarSelectableView;
class CarTransmission;
class CarViewModel;

// A model's exhaust: the regular flames of its pipes, and a boosted flame made beside each of them
// from a template on the first enabling.
class CarExhaustPipe : public Kavo::Global::System::MonoInstallable {
public:
    std::vector<Platform::Ref<Platform::ParticleSystem>> regularExhaust;
    // Template (data/templates/...) of the boosted flame; empty: no boosted flames.
    std::string effectedExhaustTemplate;

    // Regular flames play, boosted ones stop.
    void SetRegular();
    // Boosted flames play, regular ones stop.
    void SetEffected();
    // Everything stops (the garage stand's look). Stopping ends emission; live particles fade out.
    void DisableAll();
    // The boosted flames made so far, one per regular flame.
    const std::vector<Platform::Ref<Platform::ParticleSystem>>& EffectedExhaust() const { return _effectedExhaust; }

protected:
    void OnFirstEnable() override;

private:
    std::vector<Platform::Ref<Platform::ParticleSystem>> _effectedExhaust = Reserved();
    static std::vector<Platform::Ref<Platform::ParticleSystem>> Reserved();
};

// One per car: the boosted flame on the shown model for perfectEffectTime seconds after a perfect
// shift, and for the whole of a turbo. A later event replaces the remaining time.
class SetEffectedExhaustOnPerfectRpm : public Kavo::Global::Cache::ZellCache, public Kavo::Global::Cache::IZellRun {
public:
    Platform::Ref<CarEngine> carEngine;
    Platform::Ref<CarTransmission> carTransmission;
    Platform::Ref<CarSelectableView> selectableView;
    float perfectEffectTime = 0.5f;  // seconds

    // Shows the boosted flame for |duration| seconds from now.
    void EnableOnCustomTime(float duration) { _timer = duration < 0 ? -duration : duration; }
    float Timer() const { return _timer; }
    bool IsBoosted() const { return _isActive; }

    void OnEnable() override;
    void OnDisable() override;
    void Run() override;

private:
    CarExhaustPipe* ShownExhaust() const;

    float _timer = 0;
    bool _isActive = false;
    Platform::Ref<CarEngine> _listenedEngine;
    Platform::Ref<CarTransmission> _listenedTransmission;
};

// Plays its particle effect each time its object becomes active.
class PlayParticleOnEnable : public Platform::Component {
public:
    Platform::Ref<Platform::ParticleSystem> effect;
    void OnEnable() override;
};

// A car module: once the race has started, turns the shown model's wheels about their axles as
// wheels of the model's radius (its CarModelShape) rolling at the car's speed.
class CarWheelSpeed : public Development::Global::Code::Units::N1::Main::Module<Car, CarWheelSpeed>,
                      public Kavo::Global::Cache::IZellRun {
public:
    // The radius of a model without a CarModelShape, metres.
    static constexpr float kDefaultWheelRadius = 0.36f;
    // Degrees per second of a wheel of `radius` metres rolling at `speed` metres per second.
    static float SpinDegreesPerSecond(float speed, float radius) { return speed / radius * Platform::Mathf::Rad2Deg; }
    // The radius the spin uses for `model`.
    static float WheelRadiusOf(const CarViewModel& model);

    bool IsOn() const { return _isOn; }
    void Run() override;

protected:
    // Listens for the race start and finds the car's view.
    void OnSetup() override;

private:
    Platform::Ref<CarSelectableView> _carSelectableView;
    // The model last spun and its wheels' radius, read again only when the shown model changes.
    Platform::Ref<CarViewModel> _spunModel;
    float _wheelRadius = kDefaultWheelRadius;
    Platform::Vector3 _speedVector{0, 0, 0};
    bool _isOn = false;
};

// A turntable: turns its object about its local y axis.
class TransformAroundRotation : public Kavo::Global::Cache::ZellCache, public Kavo::Global::Cache::IZellRun {
public:
    float speed = 15.0f;  // degrees per second
    // Kept for the editor; nothing reads it.
    bool inverse = false;

    void Run() override;
};

}  // namespace Kavo::Source::Cars

namespace Tessel::Gameplay {

// On a car's body object below the car: once the race runs, every shift up pitches the body (nose
// up, down, up, level); the A key rolls it as in a drift.
class FakeCarSuspension : public Tessel::Core::GameStateMachineUser {
public:
    // The tween now running on the body; inactive when none.
    const Platform::Tween& CurrentAnim() const { return _currentAnim; }

    void PlayGearShiftAnim();
    // Rolls towards the given side, holds for duration - 0.15 s (at least 0), rolls back past level
    // and settles.
    void PlayDriftAnim(float duration, bool rightSide);
    // Kills the running tween without completing it and levels the body.
    void ResetAnim();

    void OnGameRun() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Step {
        Platform::Vector3 euler;
        float duration;
        float delay;
        Platform::Ease ease;
    };
    // Plays _steps[index], then the ones after it, each when the previous completes.
    void Chain(int index);
    void OnGearShiftState(int gear);

    Step _steps[4]{};
    int _stepCount = 0;
    int _nextStep = 0;  // the step the running one chains to (kept here: the callback holds only a handle)
    Platform::Tween _currentAnim;
    Platform::Ref<Kavo::Source::Cars::CarTransmission> _transmission;
};

}  // namespace Tessel::Gameplay
