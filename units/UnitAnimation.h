#pragma once
// A unit's animation, driven by the other modules' events, and its one-shot sounds.
#include <memory>
#include <string_view>

#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "units/UnitMovement.h"

namespace Development::Global::Code::Units::N1::Main {

class UnitAnimator : public UnitModule<UnitAnimator> {
public:
    // The controller's state ids; "Movement" also names the float parameter set to the speed.
    static inline const int Movement = Platform::Animator::StringToHash("Movement");
    static inline const int Idle = Platform::Animator::StringToHash("Idle");
    static inline const int Death = Platform::Animator::StringToHash("Death");
    static inline const int MeleeAttack = Platform::Animator::StringToHash("MeleeAttack");
    static inline const int ProjectileAttack = Platform::Animator::StringToHash("ProjectileAttack");

    int AdditionalLayer = 1;
    float crossFadeTime = 0.25f;
    bool canCrossFade = true;
    Platform::Ref<Platform::Animator> animatorComponent;  // the first below the unit when unset

    Platform::Animator* AnimatorComponent();
    // Fades into the state on the layer over crossFadeTime, when canCrossFade.
    void CrossFadeState(int state, int layer);
    void SetBool(std::string_view name, bool value);
    void UnitMovementAnimation(const Platform::Vector3& direction);
    void UnitIdleAnimation();
    void UnitDeathAnimation();
    void UnitMeleeAttackAnimation();
    void UnitProjectileAttackAnimation();
    void EnableAnimator();
    void DisableAnimator();
    virtual void OnModuleInstalled() {}

protected:
    void OnSetup() override;
};

class UnitFirstPersonAnimator : public UnitAnimator {
public:
    static inline const int MidAirState = Platform::Animator::StringToHash("MidAirState");
    Platform::Ref<N3::Movables::UnitFirstPersonMovable> firstPersonMovable;
    void OnModuleInstalled() override;
};

class UnitAudio : public UnitModule<UnitAudio> {
public:
    Platform::Ref<Platform::AudioSource> audioSource;  // the object's own when unset

    void Start() override;
    Platform::AudioSource* AudioSource();
    // Plays the clip once, unless the source is playing already.
    void Play(const std::shared_ptr<Platform::AudioClip>& clip);
    void SetVolume(float volume);
};

}  // namespace Development::Global::Code::Units::N1::Main
