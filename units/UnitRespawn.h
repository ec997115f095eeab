#pragma once
// How a unit comes back: the spawn factory restores it, which raises OnSpawn.
#include "platform/engine/Event.h"
#include "platform/render/Particles.h"
#include "platform/tasks/Task.h"
#include "units/Unit.h"

namespace Development::Global::Code::Units::N1::Main {

class UnitRespawn : public UnitModule<UnitRespawn> {
public:
    Platform::Event<> OnSpawn;

    // Raises OnSpawn: health refills, rag-doll bodies settle, the respawn effect plays.
    void RestoreUnit() { OnSpawn.Invoke(); }
    virtual void OnRestore() {}

protected:
    void OnSetup() override;
};

// Holds the unit still while its spawn effect plays.
class UnitDefaultRespawn : public UnitRespawn {
public:
    Platform::Ref<Platform::ParticleSystem> particleSpawnEffect;
    float particleEffectDuration = 0;
    bool dontPlayParticle = false;

    void OnRestore() override;

private:
    Platform::Task Restore();
};

}  // namespace Development::Global::Code::Units::N1::Main
