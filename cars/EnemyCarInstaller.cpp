/*
 * Gives the opponent its car and shifts its gears without input. The installer subscribes to the
 * player's car first and then installs once by mode; later configuration changes arrive through
 * InstallByPlayer. The transmission keeps one revolution threshold, set in OnInit before it
 * listens to the engine, and compares each reported value with it.
 */
#include "cars/EnemyCarInstaller.h"

#include <cmath>

#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Errors.h"
#include "progression/CarLeague.h"
#include "progression/CarProgression.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void EnemyCarInstaller::Awake() {
    if (PlayerCar* player = PlayerCar::Instance()) {
        // Both modes subscribe; InstallByPlayer itself ignores the event outside the player-league
        // mode.
        player->OnConfigChanged.Subscribe(this, &EnemyCarInstaller::InstallByPlayer);
        // Kept so OnDestroy unsubscribes from this very car, even if PlayerCar::Instance() has
        // changed by then.
        _subscribedTo = player;
    }
    switch (enemyInstallType) {
        case EnemyInstallType::GetFromDesiredPlayerCarLeague:
            if (PlayerCar* player = PlayerCar::Instance()) InstallByPlayer(player->Config());
            break;
        case EnemyInstallType::GetFromDefaultCarProgression:
            InstallEnemy();
            break;
        default:
            throw Platform::ArgumentOutOfRangeException("enemyInstallType");
    }
}

void EnemyCarInstaller::OnDestroy() {
    if (PlayerCar* player = _subscribedTo.Get()) player->OnConfigChanged.UnsubscribeOwner(this);
}

void EnemyCarInstaller::InstallByPlayer(CarConfig* playerConfig) {
    if (enemyInstallType != EnemyInstallType::GetFromDesiredPlayerCarLeague) return;
    if (!playerConfig || !playerConfig->league) return;
    EnemyCar* enemy = Refs::Get<EnemyCar>(true);
    if (!enemy) return;
    if (CarConfig* drawn = playerConfig->league->GetRandomConfig()) enemy->SetConfig(drawn);
}

void EnemyCarInstaller::InstallEnemy() {
    EnemyCar* enemy = Refs::Get<EnemyCar>(true);
    if (!enemy) return;
    CarLeague* league = CarProgression::GetCurrentLeague();
    if (!league) return;
    if (CarConfig* config = league->GetConfigBySubLeagueLevel()) enemy->SetConfig(config);
}

void CarAutomaticTransmission::OnInit() {
    DrawThreshold();
    if (CarEngine* engine = Owner()->Engine())
        engine->OnRevolutionsChanged.Subscribe(this, &CarAutomaticTransmission::TrySwitchUp);
}

void CarAutomaticTransmission::DrawThreshold() {
    CarConfig* config = Owner()->Config();
    if (!config) return;
    if (!config->useRandomRpmReact) {
        _toSwitchUp = config->rpmToAutoSwitchUp;
        return;
    }
    const int lo = config->minRpmToReact;
    const int hi = config->maxRpmToReact;
    // An empty or reversed range leaves nothing to draw, so the lower bound is used.
    if (hi <= lo) {
        _toSwitchUp = lo;
        return;
    }
    // Whole numbers from lo up to hi - 1, each equally likely.
    float u = 0;
    {
        Tessel::Utilities::DMath::StreamScope stream(Owner()->Randomness());
        u = Tessel::Utilities::DMath::Random(0.0f, 1.0f);
    }
    // With lo 6000, hi 6500 and u 0.5 this gives 6000 + floor(250) = 6250. A u of 1 would give hi
    // itself, which the next line pulls back to 6499.
    int v = lo + static_cast<int>(std::floor(u * static_cast<float>(hi - lo)));
    if (v >= hi) v = hi - 1;
    _toSwitchUp = v;
}

void CarAutomaticTransmission::TrySwitchUp(float revolutions) {
    if (revolutions < static_cast<float>(_toSwitchUp)) return;
    TrySwitchUpGear();
    CarConfig* config = Owner()->Config();
    // Redrawn after the attempt whether or not the gear changed; a fixed threshold stays, so every
    // report at or above it tries again.
    if (config && config->useRandomRpmReact) DrawThreshold();
}

}  // namespace Kavo::Source::Cars
