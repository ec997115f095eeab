/*
 * Keeps a process-wide list of enabled enemies and answers who is active and how far the player
 * is. Enemy's enable and disable callbacks edit the list; UnitHasher copies it into handles of its
 * own on Awake, OnEnable, Start and each Update, and hands readers plain pointers made from that
 * copy.
 */
#include "kit/health/Units.h"

#include <algorithm>
#include <limits>

#include "kit/health/UnitHasher.h"
#include "kit/utilities/MathSugar.h"
#include "runtime/Facades.h"

namespace Tessel {

namespace {
// Enabled enemies in enable order. Handles, so an enemy freed without OnDisable reads absent.
std::vector<Platform::Ref<Enemy>>& EnemyRegistry() {
    static std::vector<Platform::Ref<Enemy>> enemies;
    return enemies;
}
}  // namespace

void Enemy::OnEnable() {
    // Dead handles are dropped here as well, since an enemy freed without OnDisable never removed
    // its own entry.
    std::erase_if(EnemyRegistry(), [](const Platform::Ref<Enemy>& e) { return !e; });
    EnemyRegistry().emplace_back(this);
}

void Enemy::OnDisable() {
    std::erase_if(EnemyRegistry(), [this](const Platform::Ref<Enemy>& e) { return !e || e.Get() == this; });
}

void Enemy::ActiveEnemies(std::vector<Enemy*>& out) {
    for (const auto& ref : EnemyRegistry())
        if (Enemy* e = ref.Get(); e && e->IsActiveAndEnabled()) out.push_back(e);
}

void UnitHasher::Awake() {
    GameStateMachineUser::Awake();
    Rebuild();
}
void UnitHasher::OnEnable() { Rebuild(); }
void UnitHasher::Start() { Rebuild(); }
void UnitHasher::Update() { Rebuild(); }

void UnitHasher::Rebuild() {
    // ActiveEnemies appends, so the scratch list must be emptied first.
    _read.clear();
    Enemy::ActiveEnemies(_read);
    _enemies.assign(_read.begin(), _read.end());
}

// The result is the scratch list that Rebuild also fills, so it holds only until the next call to
// either. Enemies destroyed since the last rebuild are left out; ones merely disabled stay until
// the next rebuild.
const std::vector<Enemy*>& UnitHasher::Enemies() {
    _read.clear();
    for (const auto& ref : _enemies)
        if (Enemy* e = ref.Get()) _read.push_back(e);
    return _read;
}

}  // namespace Tessel

namespace Tessel::Utilities {

Player* CommonGameplayFacade::_player() { return Found<Player>(); }

float MathSugar::DistanceToPlayer(const Platform::Transform& t) {
    Player* player = CommonGameplayFacade::_player();
    // With no player, infinity makes any "closer than" test fail without a special case.
    if (!player) return std::numeric_limits<float>::infinity();
    return DistanceTo(t, *player->GetTransform());
}

}  // namespace Tessel::Utilities
