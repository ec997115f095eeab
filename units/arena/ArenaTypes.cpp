/*
 * Describes the arena's components and one target record to the type registry, tying a string name
 * to each listed member and declaring numeric ranges for some. Everything is done through the
 * registry passed in, and nothing is kept here.
 */
#include "platform/engine/TypeRegistry.h"
#include "units/arena/Arena.h"

namespace Development::Global::Code::Units::Arena {

void RegisterUnitsArenaTypes(Platform::TypeRegistry& reg) {
    // The upper bound is kMaxSides - 1 because sides count from zero: with four sides the last
    // index would be 3. The name "SendWave" is bound to SendWaveNow, so renaming the C++ method
    // leaves the registered name unchanged.
    reg.Component<ArenaSide>("ArenaSide")
        .Field("sideName", &ArenaSide::sideName)
        .Field("side", &ArenaSide::side).Range(0, ArenaSide::kMaxSides - 1)
        .Field("spawner", &ArenaSide::spawner)
        .Field("population", &ArenaSide::population).Range(0, 200)
        .Field("respawnDelay", &ArenaSide::respawnDelay).Range(0, 1e4)
        .Field("reinforceSpacing", &ArenaSide::reinforceSpacing).Range(0, 1e4)
        .Field("leaderTemplate", &ArenaSide::leaderTemplate)
        .Field("waveInterval", &ArenaSide::waveInterval).Range(0, 1e4)
        .Field("waveCooldown", &ArenaSide::waveCooldown).Range(0, 1e4)
        .Field("label", &ArenaSide::label)
        .Field("detail", &ArenaSide::detail)
        .Method("SendWave", &ArenaSide::SendWaveNow);
    // Shares ArenaSide's index bounds, so changing kMaxSides moves both together.
    reg.Component<ArenaFighter>("ArenaFighter").Field("side", &ArenaFighter::side).Range(0, ArenaSide::kMaxSides - 1);
    // Declares UnitMovableTarget as the base, so only the fields added here are listed.
    reg.Record<NearestEnemyTarget>("NearestEnemyTarget")
        .Base<N1::Main::UnitMovableTarget>()
        .Field("enemySide", &NearestEnemyTarget::enemySide).Range(0, ArenaSide::kMaxSides - 1)
        .Field("fallbackPosition", &NearestEnemyTarget::fallbackPosition);
    reg.Component<ArenaTapToSendWave>("ArenaTapToSendWave").Field("side", &ArenaTapToSendWave::side);
    reg.Component<ArenaLapRoute>("ArenaLapRoute").Field("waypoints", &ArenaLapRoute::waypoints);
    // The minimum of 0.01 keeps zero and negative distances outside the declared range.
    reg.Component<ArenaLapRunner>("ArenaLapRunner").Field("reachDistance", &ArenaLapRunner::reachDistance).Range(0.01, 1e4);
    reg.Component<ArenaAmbushMessage>("ArenaAmbushMessage")
        .Field("counter", &ArenaAmbushMessage::counter)
        .Field("message", &ArenaAmbushMessage::message)
        .Field("showFor", &ArenaAmbushMessage::showFor).Range(0, 1e4);
    reg.Component<UnitsArenaReport>("UnitsArenaReport").Field("sides", &UnitsArenaReport::sides).Field("ambush", &UnitsArenaReport::ambush);
}

}  // namespace Development::Global::Code::Units::Arena
