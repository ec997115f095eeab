#pragma once
// Camera shake through the virtual camera's Perlin noise: a profile sets the noise frequency and a
// starting amplitude that falls linearly to 0 over the profile's time, after the profile's delay.
#include "flow/GameStateMachine.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace Platform {
class CameraNoise;
class VirtualCamera;
}  // namespace Platform

namespace Tessel::Cameras {

// Settings asset (data/resources/ShakeProfile*.json), referenced by its resource path.
class ShakeProfile : public Platform::SettingsRecord {
public:
    float frequency = 1.0f;  // noise frequency gain during the shake
    float intensity = 1.0f;  // noise amplitude gain at the shake's start
    float time = 0.5f;       // seconds for the amplitude to fall to 0
    float delay = 0.0f;      // seconds of game time before the shake begins
};

// Beside a virtual camera with a CameraNoise; registered in Refs when created (the first one of the
// scene is the one Refs::Get<CameraShaker>() answers with), so a lookup never has to search the scene
// and never weeds out a second shaker on another camera.
class CameraShaker : public Platform::Component {
public:
    static constexpr const char* kShakeMethod = "ShakeUsingProfile";

    // Plays `profile` (kept by pointer: records live for the process) after its delay; nullptr does
    // nothing. A second call before the delay ends starts the shake again; both use the latest profile.
    void Shake(const ShakeProfile* profile);
    // The delayed start: gains from the remembered profile and the fall-off timer. Callable by name.
    // With the player's camera-shake setting off the amplitude stays 0 (the timer still runs).
    void ShakeUsingProfile();

    // Seconds of shake left (0 when still) and the profile played last.
    float ShakeTimer() const { return _shakeTimer; }
    const ShakeProfile* Profile() const { return _shakeProfile; }
    // The noise being driven, or nullptr before the first Shake or without one.
    Platform::CameraNoise* Noise() const { return _cameraNoise.Get(); }

    void Awake() override;
    void Update() override;

protected:
    Platform::Ref<Platform::VirtualCamera> _vcam;
    Platform::Ref<Platform::CameraNoise> _cameraNoise;
    const ShakeProfile* _shakeProfile = nullptr;
    float _shakeTimer = 0.0f;
    float _amplitudeScale = 1.0f;  // the player's setting when the shake began: 1 on, 0 off

private:
    void FindNoise();
};

// Shakes the camera when the level ends: _winShake on WinState, _loseShake on LoseState. Subscribes
// each time it is enabled (the state machine has no unsubscribe); a shaker that is disabled or gone
// when the result comes does not shake.
class GameplayCameraShaker : public CameraShaker {
public:
    ShakeProfile* _winShake = nullptr;
    ShakeProfile* _loseShake = nullptr;

    void OnEnable() override;

protected:
    Platform::Ref<Tessel::Core::GameStateMachine> _gsm;
};

}  // namespace Tessel::Cameras
