/*
 * Drives a camera noise's frequency and amplitude gains from a shake profile. Shake stores the
 * profile and schedules ShakeUsingProfile by name; that call writes the gains and starts the
 * timer, and Update then lowers the amplitude while the timer runs. The profile pointer, timer and
 * amplitude scale are the state these steps share, so the profile must outlive both the delay and
 * the fall. GameplayCameraShaker feeds the same path from the win and lose states.
 */
#include "hud/cameras/CameraShake.h"

#include <algorithm>

#include "hud/settings/PlayerSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Methods.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/vcam/VirtualCamera.h"
#include "runtime/Refs.h"

namespace Tessel::Cameras {
namespace {

// The delayed start is invoked by name; make sure the name resolves even when the executable has
// not registered the hud types (tests, tools).
void EnsureShakeMethod() {
    static const bool registered = [] {
        Platform::ComponentMethods::Register<CameraShaker>(CameraShaker::kShakeMethod, &CameraShaker::ShakeUsingProfile);
        return true;
    }();
    (void)registered;
}

}  // namespace

void CameraShaker::Awake() { ::Source::Code::References::Refs::InjectAsSingle<CameraShaker>(this); }

void CameraShaker::FindNoise() {
    if (!_vcam) _vcam = GetComponent<Platform::VirtualCamera>();
    if (!_cameraNoise) {
        Platform::VirtualCamera* vcam = _vcam.Get();
        _cameraNoise = vcam ? vcam->GetNoise() : nullptr;
    }
}

void CameraShaker::Shake(const ShakeProfile* profile) {
    // The lookup is repeated on each call while either reference is empty, so a noise added after
    // an earlier Shake is still picked up.
    if (!_vcam || !_cameraNoise) FindNoise();
    if (!profile) return;
    _shakeProfile = profile;
    EnsureShakeMethod();
    Invoke(kShakeMethod, profile->delay);
}

void CameraShaker::ShakeUsingProfile() {
    Platform::CameraNoise* noise = _cameraNoise.Get();
    if (!_shakeProfile || !noise) return;
    noise->frequencyGain = _shakeProfile->frequency;
    // Read once per shake, after the delay: switching the setting in mid-shake has no effect until
    // the next one starts.
    _amplitudeScale = Kavo::Source::Cars::PlayerSettings::Get(Kavo::Source::Cars::PlayerSetting::CameraShake) ? 1.0f : 0.0f;
    if (_shakeProfile->time > 0.0f) {
        noise->amplitudeGain = _shakeProfile->intensity * _amplitudeScale;
        _shakeTimer = _shakeProfile->time;
    } else {
        // A shake of no length is over at once; left at full intensity it would never fade.
        noise->amplitudeGain = 0.0f;
        _shakeTimer = 0.0f;
    }
}

void CameraShaker::Update() {
    if (_shakeTimer <= 0.0f) return;
    _shakeTimer -= Platform::Time::DeltaTime();
    Platform::CameraNoise* noise = _cameraNoise.Get();
    if (!_shakeProfile || !noise) return;
    const float time = _shakeProfile->time;
    // With time 0.5, intensity 2 and 0.125 s left, t is 0.75 and the gain is 0.5. The last step
    // can take the timer below 0; the clamp then gives t = 1, so the gain ends at 0.
    const float t = time > 0.0f ? std::clamp(1.0f - _shakeTimer / time, 0.0f, 1.0f) : 1.0f;
    noise->amplitudeGain = Platform::Mathf::Lerp(_shakeProfile->intensity * _amplitudeScale, 0.0f, t);
}

void GameplayCameraShaker::OnEnable() {
    _gsm = Platform::FindObjectOfType<Tessel::Core::GameStateMachine>();
    Tessel::Core::GameStateMachine* machine = _gsm.Get();
    if (!machine) {
        Platform::Log::Warning("GameplayCameraShaker on '{0}': no GameStateMachine in the scene, no shake at the finish",
                               GetSceneObject()->Name());
        return;
    }
    // The machine keeps these for the scene's life: they check that this shaker still exists and is on.
    Platform::Ref<GameplayCameraShaker> self(this);
    // The profile is read when the result arrives, so a later change to _winShake counts, and an
    // empty one makes Shake return early.
    machine->On<Tessel::Core::WinState>(
        [self] {
            GameplayCameraShaker* shaker = self.Get();
            if (shaker && shaker->IsActiveAndEnabled()) shaker->Shake(shaker->_winShake);
        },
        GetSceneObject());
    machine->On<Tessel::Core::LoseState>(
        [self] {
            GameplayCameraShaker* shaker = self.Get();
            if (shaker && shaker->IsActiveAndEnabled()) shaker->Shake(shaker->_loseShake);
        },
        GetSceneObject());
}

}  // namespace Tessel::Cameras
