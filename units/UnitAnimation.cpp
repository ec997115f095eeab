/*
 * Turns the events of a unit's other modules into animator calls, and plays its sounds one at a
 * time. OnSetup subscribes to whichever of the death, respawn, movement and attack modules the
 * unit has, then calls OnModuleInstalled, where the first-person animator adds its air and ground
 * handlers. Animator and audio source are looked up on demand, and calls do nothing while there is
 * none.
 */
#include "units/UnitAnimation.h"

#include "units/UnitAttack.h"
#include "units/UnitDeath.h"
#include "units/UnitRespawn.h"

namespace Development::Global::Code::Units::N1::Main {

Platform::Animator* UnitAnimator::AnimatorComponent() {
    // The search is repeated on later calls as long as nothing was found, so an animator added
    // late is still picked up.
    if (!animatorComponent) animatorComponent = Owner()->CachedSceneObject()->GetComponentInChildren<Platform::Animator>(true);
    return animatorComponent.Get();
}

void UnitAnimator::OnSetup() {
    Unit* unit = Owner();
    if (auto* death = unit->GetModule<UnitDeath>()) death->OnDeath.Subscribe(Guarded(this, &UnitAnimator::UnitDeathAnimation));
    if (auto* respawn = unit->GetModule<UnitRespawn>()) {
        Platform::Ref<UnitAnimator> self(this);
        respawn->OnSpawn.Subscribe([self] {
            if (UnitAnimator* a = self.Get()) {
                // Both death modules disable the animator, so a respawned unit needs it on again
                // before the fade to idle replaces the death state.
                a->EnableAnimator();
                a->UnitIdleAnimation();
            }
        });
    }
    if (auto* movable = unit->GetModule<UnitMovable>())
        movable->OnDirectionChanged.Subscribe(Guarded(this, &UnitAnimator::UnitMovementAnimation));
    if (auto* attack = unit->GetModule<UnitAttack>()) {
        attack->OnMeleeAttackStarted.Subscribe(Guarded(this, &UnitAnimator::UnitMeleeAttackAnimation));
        attack->OnProjectileAttackStarted.Subscribe(Guarded(this, &UnitAnimator::UnitProjectileAttackAnimation));
    }
    // Runs last, when the base subscriptions are already in place.
    OnModuleInstalled();
}

void UnitAnimator::CrossFadeState(int state, int layer) {
    // Holds back the fades alone; bools and the movement float still reach the animator.
    if (!canCrossFade) return;
    if (Platform::Animator* a = AnimatorComponent()) a->CrossFade(state, crossFadeTime, layer);
}

void UnitAnimator::SetBool(std::string_view name, bool value) {
    if (Platform::Animator* a = AnimatorComponent()) a->SetBool(name, value);
}

void UnitAnimator::UnitMovementAnimation(const Platform::Vector3& direction) {
    // The float is the length of the direction, so (3, 0, 4) sets 5 and a halt sets 0; which way
    // the unit moves is lost.
    if (Platform::Animator* a = AnimatorComponent()) a->SetFloat(Movement, Platform::Vec::Magnitude(direction), "Movement");
}

void UnitAnimator::UnitIdleAnimation() { CrossFadeState(Idle, AdditionalLayer); }
void UnitAnimator::UnitDeathAnimation() { CrossFadeState(Death, AdditionalLayer); }
void UnitAnimator::UnitMeleeAttackAnimation() { CrossFadeState(MeleeAttack, AdditionalLayer); }
void UnitAnimator::UnitProjectileAttackAnimation() { CrossFadeState(ProjectileAttack, AdditionalLayer); }

void UnitAnimator::EnableAnimator() {
    if (Platform::Animator* a = AnimatorComponent()) a->SetEnabled(true);
}

void UnitAnimator::DisableAnimator() {
    if (Platform::Animator* a = AnimatorComponent()) a->SetEnabled(false);
}

void UnitFirstPersonAnimator::OnModuleInstalled() {
    // The cast gives null both for a unit without a movement module and for one that moves another
    // way; neither gets the mid-air handlers.
    firstPersonMovable = dynamic_cast<N3::Movables::UnitFirstPersonMovable*>(Owner()->GetModule<UnitMovable>());
    auto* movable = firstPersonMovable.Get();
    if (!movable) return;
    Platform::Ref<UnitFirstPersonAnimator> self(this);
    movable->OnMidAir.Subscribe([self] {
        if (auto* a = self.Get()) a->SetBool("MidAirState", true);
    });
    movable->OnGround.Subscribe([self] {
        if (auto* a = self.Get()) a->SetBool("MidAirState", false);
    });
}

void UnitAudio::Start() {
    if (!audioSource) audioSource = GetComponent<Platform::AudioSource>();
}

Platform::AudioSource* UnitAudio::AudioSource() {
    // Repeats the lookup in Start for callers that come before it.
    if (!audioSource) audioSource = GetComponent<Platform::AudioSource>();
    return audioSource.Get();
}

void UnitAudio::Play(const std::shared_ptr<Platform::AudioClip>& clip) {
    Platform::AudioSource* source = AudioSource();
    // A request made during playback is dropped, not queued, and the clip being heard is not
    // swapped.
    if (!source || !clip || source->IsPlaying()) return;
    source->clip = clip;
    source->Play();
}

void UnitAudio::SetVolume(float volume) {
    if (Platform::AudioSource* source = AudioSource()) source->volume = volume;
}

}  // namespace Development::Global::Code::Units::N1::Main
