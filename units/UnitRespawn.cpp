/*
 * Every spawn calls OnRestore, and the default respawn answers by pausing movement, playing its
 * effect and allowing movement again after particleEffectDuration.
 */
#include "units/UnitRespawn.h"

#include "units/UnitMovement.h"

namespace Development::Global::Code::Units::N1::Main {

void UnitRespawn::OnSetup() { OnSpawn.Subscribe(Guarded(this, &UnitRespawn::OnRestore)); }

void UnitDefaultRespawn::OnRestore() { Restore(); }

Platform::Task UnitDefaultRespawn::Restore() {
    // Held as a Ref and tested again after the wait, since the module may be gone by then.
    Platform::Ref<UnitMovable> movable = Owner()->GetModule<UnitMovable>();
    if (movable) movable->allowMovement = false;
    if (!dontPlayParticle)
        if (Platform::ParticleSystem* effect = particleSpawnEffect.Get()) effect->Play();
    co_await Platform::WaitSeconds{particleEffectDuration};
    if (movable) movable->allowMovement = true;
}

}  // namespace Development::Global::Code::Units::N1::Main
