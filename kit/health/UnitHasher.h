#pragma once
// The current list of enemies, for the sample AI. A scene service created on demand.
#include <vector>

#include "flow/GameStateMachineUser.h"
#include "kit/health/Units.h"
#include "runtime/LazySugar.h"

namespace Tessel {

class UnitHasher : public Core::GameStateMachineUser, public Utilities::ILazy {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // The enemies enabled at the last rebuild (creation, switch-on, start, every frame), in enable order;
    // ones destroyed since are left out.
    const std::vector<Enemy*>& Enemies();

private:
    void Rebuild();
    std::vector<Platform::Ref<Enemy>> _enemies;
    std::vector<Enemy*> _read;
};

}  // namespace Tessel
