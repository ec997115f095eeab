#pragma once
// The opponent: which configuration it drives, and the transmission that shifts up by itself.
#include <cstdint>

#include "cars/CarTransmission.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

class CarConfig;

enum class EnemyInstallType : std::int32_t {
    GetFromDefaultCarProgression = 0,  // the progression's car for the current league and sub-league
    GetFromDesiredPlayerCarLeague = 1,  // a random car of the player's car's league
};

// Scene component choosing the registered EnemyCar's configuration at creation, and again each
// time the player's car gets one (in the player-league mode).
class EnemyCarInstaller : public Platform::Component {
public:
    EnemyInstallType enemyInstallType = EnemyInstallType::GetFromDesiredPlayerCarLeague;

    // The progression's current league, its car for the stored sub-league level.
    void InstallEnemy();
    // In the player-league mode: a random car of playerConfig's league; otherwise nothing.
    void InstallByPlayer(CarConfig* playerConfig);
    // Subscribes to the player's car, then installs by the mode. ArgumentOutOfRangeException
    // ("enemyInstallType") for a value outside the enumeration.
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<PlayerCar> _subscribedTo;
};

// The opponent's transmission: tries a shift whenever the revolutions reach its threshold.
class CarAutomaticTransmission : public CarTransmission {
public:
    // The revolutions of the next attempt.
    int ToSwitchUp() const { return _toSwitchUp; }
    // The engine's revolutions listener: at or above the threshold, one shift attempt, then a new
    // random threshold when the configuration asks for random ones.
    void TrySwitchUp(float revolutions);

protected:
    // Draws or takes the threshold and listens to the engine.
    void OnInit() override;

private:
    void DrawThreshold();
    int _toSwitchUp = 0;
};

}  // namespace Kavo::Source::Cars
