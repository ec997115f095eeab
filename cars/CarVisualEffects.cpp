/*
 * Drives a car's cosmetic motion and flames from race events. The exhaust and wheel callbacks only
 * store state, a timer or a switch, and the per-frame Run methods act on it by swapping the shown
 * model's flames and spinning its wheels. The suspension instead starts a tween straight from its
 * gear-shift callback, and each finished tween starts the next step. The lambdas hold a Ref handle
 * to their component and check it before use, and subscriptions name the component as owner so
 * that they can be removed by owner.
 */
#include "cars/CarVisualEffects.h"

#include <algorithm>
#include <cmath>

#include "cars/CarEngine.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmission.h"
#include "cars/CarViewModel.h"
#include "flow/GameStateEvents.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/render/Particles.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;
using Platform::ParticleSystem;

// --- exhaust ---------------------------------------------------------------------------------------

std::vector<Platform::Ref<ParticleSystem>> CarExhaustPipe::Reserved() {
    std::vector<Platform::Ref<ParticleSystem>> list;
    // Room for eight flames up front, so adding up to that many on the first enabling does not
    // reallocate.
    list.reserve(8);
    return list;
}

// Each boosted flame is created under the same parent and at the same world pose as its regular
// one, so it moves with the same pipe. An unset regular flame is skipped. The first failure ends
// the loop and keeps the flames already made, so a bad template is logged once and not once per
// pipe.
void CarExhaustPipe::OnFirstEnable() {
    if (effectedExhaustTemplate.empty()) return;
    for (const Platform::Ref<ParticleSystem>& ref : regularExhaust) {
        ParticleSystem* flame = ref.Get();
        if (!flame) continue;
        Platform::Transform* place = flame->GetTransform();
        Platform::SceneObject* boosted = nullptr;
        try {
            boosted = Platform::Instantiate(effectedExhaustTemplate, place->Parent(), place->Position(), place->Rotation());
        } catch (const Platform::DataError& e) {
            Platform::Log::Error("CarExhaustPipe on '{0}': no boosted flames: {1}", GetSceneObject()->Path(), e.what());
            return;
        }
        auto* system = boosted->GetComponentInChildren<ParticleSystem>(true);
        if (!system) {
            Platform::Log::Error("CarExhaustPipe on '{0}': the template '{1}' holds no ParticleSystem",
                                 GetSceneObject()->Path(), effectedExhaustTemplate);
            // The instance is of no use without a particle system, so it is removed before
            // leaving.
            Platform::DestroyImmediate(boosted);
            return;
        }
        // Stopped at once, so the new flame stays out until SetEffected plays it.
        system->Stop(true);
        _effectedExhaust.emplace_back(system);
    }
}

namespace {
void PlayAll(const std::vector<Platform::Ref<ParticleSystem>>& flames) {
    for (const auto& ref : flames)
        if (ParticleSystem* p = ref.Get()) p->Play();
}
void StopAll(const std::vector<Platform::Ref<ParticleSystem>>& flames) {
    for (const auto& ref : flames)
        if (ParticleSystem* p = ref.Get()) p->Stop();
}
}  // namespace

void CarExhaustPipe::SetRegular() {
    PlayAll(regularExhaust);
    StopAll(_effectedExhaust);
}

void CarExhaustPipe::SetEffected() {
    StopAll(regularExhaust);
    PlayAll(_effectedExhaust);
}

void CarExhaustPipe::DisableAll() {
    StopAll(regularExhaust);
    StopAll(_effectedExhaust);
}

void SetEffectedExhaustOnPerfectRpm::OnEnable() {
    // The engine's turbo length is read from the transmission's car, as it is that car's engine.
    if (CarEngine* engine = carEngine.Get()) {
        Platform::Ref<SetEffectedExhaustOnPerfectRpm> self(this);
        engine->OnTurboStarted.Subscribe(
            [self] {
                // Runs when the turbo starts, not when subscribing, so the duration is the
                // engine's value at that moment. Without a transmission the directly linked engine
                // is used, and without either the timer becomes 0, which ends a boost on the next
                // Run.
                SetEffectedExhaustOnPerfectRpm* me = self.Get();
                if (!me) return;
                CarTransmission* transmission = me->carTransmission.Get();
                CarEngine* owners = transmission ? transmission->Owner()->Engine() : me->carEngine.Get();
                me->_timer = owners ? std::fabs(owners->TurboDuration) : 0.0f;
            },
            this);
        // The publisher is remembered apart from the public field, so OnDisable unsubscribes from
        // the engine that was really subscribed to, even if carEngine has been reassigned since.
        _listenedEngine = engine;
    }
    if (CarTransmission* transmission = carTransmission.Get()) {
        Platform::Ref<SetEffectedExhaustOnPerfectRpm> self(this);
        transmission->OnPerfectSwitch.Subscribe(
            [self] {
                if (SetEffectedExhaustOnPerfectRpm* me = self.Get()) me->_timer = me->perfectEffectTime;
            },
            this);
        _listenedTransmission = transmission;
    }
}

void SetEffectedExhaustOnPerfectRpm::OnDisable() {
    if (CarEngine* engine = _listenedEngine.Get()) engine->OnTurboStarted.UnsubscribeOwner(this);
    if (CarTransmission* transmission = _listenedTransmission.Get()) transmission->OnPerfectSwitch.UnsubscribeOwner(this);
    _listenedEngine = nullptr;
    _listenedTransmission = nullptr;
}

// Looked up anew at each switch because the view may show another model by then. A missing view,
// model or exhaust gives nullptr, which callers must check.
CarExhaustPipe* SetEffectedExhaustOnPerfectRpm::ShownExhaust() const {
    CarSelectableView* view = selectableView.Get();
    CarViewModel* model = view ? view->CurrentViewModel() : nullptr;
    return model ? model->exhaustPipe.Get() : nullptr;
}

void SetEffectedExhaustOnPerfectRpm::Run() {
    if (_timer <= 0) {
        if (_isActive) {
            if (CarExhaustPipe* exhaust = ShownExhaust()) exhaust->SetRegular();
            _isActive = false;
        }
        return;
    }
    _timer -= Platform::Time::DeltaTime();
    if (!_isActive) {
        if (CarExhaustPipe* exhaust = ShownExhaust()) exhaust->SetEffected();
        _isActive = true;
    }
}

void PlayParticleOnEnable::OnEnable() {
    if (ParticleSystem* p = effect.Get()) p->Play();
}

// --- wheels and turntable ----------------------------------------------------------------------------

void CarWheelSpeed::OnSetup() {
    // The wheels stand still until the race-start event sets _isOn, and nothing in this class
    // clears it afterwards.
    Platform::Ref<CarWheelSpeed> self(this);
    Refs::GetNotNull<GameStateEvents>()->OnGameWasRun.Subscribe(
        [self] {
            if (CarWheelSpeed* me = self.Get()) me->_isOn = true;
        },
        this);
    _carSelectableView = Owner()->GetModule<CarSelectableView>();
}

float CarWheelSpeed::WheelRadiusOf(const CarViewModel& model) {
    const auto* shape = model.GetComponent<CarModelShape>();
    // SpinDegreesPerSecond divides by this radius, so a zero or negative one is replaced by the
    // default.
    return shape && shape->wheelRadius > 0.0f ? shape->wheelRadius : kDefaultWheelRadius;
}

void CarWheelSpeed::Run() {
    if (!_isOn) return;
    const float speed = Owner()->CurrentSpeed();
    if (speed == 0.0f) return;
    CarSelectableView* view = _carSelectableView.Get();
    CarViewModel* model = view ? view->CurrentViewModel() : nullptr;
    if (!model) return;
    // The radius is read again only when the model differs from the last one spun, so changing
    // wheelRadius on a model already spinning has no effect here.
    if (_spunModel.Get() != model) {
        _spunModel = model;
        _wheelRadius = WheelRadiusOf(*model);
    }
    // At 36 m/s a wheel of 0.36 m turns 100 radians, about 5730 degrees, per second, which is
    // about 115 degrees in a frame of 0.02 s.
    _speedVector.x = SpinDegreesPerSecond(speed, _wheelRadius) * Platform::Time::DeltaTime();
    for (const Platform::Ref<CarWheel>& ref : model->Wheels())
        if (CarWheel* wheel = ref.Get()) wheel->GetTransform()->Rotate(_speedVector, Platform::Space::Self);
}

void TransformAroundRotation::Run() {
    // At the default 15 degrees per second a full turn takes 24 s, whatever the frame rate.
    CachedTransform()->Rotate({0, speed * Platform::Time::DeltaTime(), 0}, Platform::Space::Self);
}

}  // namespace Kavo::Source::Cars

namespace Tessel::Gameplay {

using Kavo::Source::Cars::Car;
using Kavo::Source::Cars::CarTransmission;
using Platform::Ease;

void FakeCarSuspension::OnGameRun() {
    Car* car = GetComponentInParent<Car>(true);
    if (!car) return;
    CarTransmission* transmission = car->Transmission();
    if (!transmission) return;
    transmission->OnGearSwitchedUp.Subscribe(this, &FakeCarSuspension::OnGearShiftState);
    // Kept so that OnDestroy can unsubscribe without searching the parents again.
    _transmission = transmission;
}

void FakeCarSuspension::OnDestroy() {
    // The tween turns this object's transform, so it is ended before the object goes.
    _currentAnim.Kill(false);
    if (CarTransmission* transmission = _transmission.Get()) transmission->OnGearSwitchedUp.UnsubscribeOwner(this);
}

void FakeCarSuspension::OnGearShiftState(int) { PlayGearShiftAnim(); }

void FakeCarSuspension::PlayGearShiftAnim() {
    // Must come before the steps are written: _steps and _nextStep are shared by both animations,
    // and a tween still running would chain into the new steps when it completes.
    ResetAnim();
    _steps[0] = {{-6, 0, 0}, 0.2f, 0.0f, Ease::OutQuart};
    // The delay holds the first pitch for 0.1 s. The whole sequence lasts 0.2 + 0.1 + 0.3 + 0.3 +
    // 0.3 = 1.2 s.
    _steps[1] = {{4, 0, 0}, 0.3f, 0.1f, Ease::InOutSine};
    _steps[2] = {{-2, 0, 0}, 0.3f, 0.0f, Ease::InOutSine};
    _steps[3] = {{0, 0, 0}, 0.3f, 0.0f, Ease::InOutSine};
    _stepCount = 4;
    Chain(0);
}

void FakeCarSuspension::PlayDriftAnim(float duration, bool rightSide) {
    ResetAnim();
    const float side = rightSide ? 1.0f : -1.0f;
    // The hold is the delay of the second step, so the body stays at 8 degrees before rolling
    // back. A duration of 0.5 gives a hold of 0.35 s and 1.02 s in all; 0.15 or less gives no
    // hold.
    const float hold = std::max(duration - 0.15f, 0.0f);
    _steps[0] = {{0, 0, 8 * side}, 0.17f, 0.0f, Ease::InOutSine};
    _steps[1] = {{0, 0, -3 * side}, 0.25f, hold, Ease::InOutSine};
    _steps[2] = {{0, 0, 0}, 0.25f, 0.0f, Ease::InOutSine};
    _stepCount = 3;
    Chain(0);
}

void FakeCarSuspension::Chain(int index) {
    // Past the last step the handle is cleared, so CurrentAnim reports no running tween.
    if (index >= _stepCount) {
        _currentAnim = Platform::Tween();
        return;
    }
    const Step& step = _steps[index];
    Platform::Tween tween = Platform::DOLocalRotate(*GetTransform(), step.euler, step.duration, Platform::RotateMode::Fast);
    tween.SetEase(step.ease);
    if (step.delay > 0) tween.SetDelay(step.delay);
    // A callback holding just the handle fits std::function's own storage, so the shifts of a race
    // (the rival's come in steady frames) chain their steps without touching the heap.
    _nextStep = index + 1;
    Platform::Ref<FakeCarSuspension> self(this);
    tween.OnComplete([self] {
        if (FakeCarSuspension* me = self.Get()) me->Chain(me->_nextStep);
    });
    _currentAnim = tween;
}

void FakeCarSuspension::ResetAnim() {
    if (_currentAnim.IsActive()) _currentAnim.Kill(false);
    _currentAnim = Platform::Tween();
    // A cut-off animation may leave the body tilted; levelling it makes the next one start from
    // zero.
    GetTransform()->SetLocalEulerAngles({0, 0, 0});
}

void FakeCarSuspension::Update() {
    if (Platform::Input::GetKeyDown(Platform::KeyCode::A)) PlayDriftAnim(0.5f, true);
}

}  // namespace Tessel::Gameplay
