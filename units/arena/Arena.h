#pragma once
// The units arena sample: two sides keep fighters on a small map, send waves from their spawners and
// count what happened. The player sends the blue side's waves with a tap (or its button).
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/RunReport.h"
#include "platform/tasks/Task.h"
#include "platform/ui/UI.h"
#include "units/UnitMovement.h"
#include "units/UnitSpawning.h"

namespace Development::Global::Code::Units::Arena {

class ArenaFighter;

// One side: the spawner its waves and reinforcements come from, how many fighters it keeps on the
// field, and its counts.
class ArenaSide : public Platform::Component {
public:
    static constexpr int kMaxSides = 4;

    std::string sideName = "Blue";
    int side = 0;
    Platform::Ref<N1::Main::UnitDangerZoneSpawner> spawner;
    int population = 6;         // fighters kept alive: each death is replaced respawnDelay later
    float respawnDelay = 4;     // seconds; past the deaths' 3 s, so the fallen come back from the pool
    float reinforceSpacing = 0.4f;  // seconds between two reinforcements
    std::string leaderTemplate;  // one more unit kept alive, when set (the blue champion)
    float waveInterval = 0;      // seconds between waves sent on its own; 0: only when asked
    float waveCooldown = 1.5f;   // seconds before SendWave works again
    Platform::Ref<Platform::Text> label;   // "BLUE 6": the side and its fighters on the field
    Platform::Ref<Platform::Text> detail;  // "3 fallen  2 back"

    int spawned = 0;    // every spawn, first lives and later ones
    int killed = 0;
    int respawned = 0;  // spawns of fighters that had died before
    int alive = 0;
    int waves = 0;

    static ArenaSide* Of(int side);
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The spawner's zone fills with a wave (refused during the cooldown); returns whether it went.
    bool SendWave();
    void SendWaveNow() { SendWave(); }
    void FighterSpawned(ArenaFighter& fighter, bool comingBack);
    void FighterKilled(ArenaFighter& fighter);

private:
    Platform::Task Reinforce();
    Platform::Task Waves();
    void Redraw();
    void SpawnOne(const std::string& templateName);

    std::vector<double> due_;  // times reinforcements are due
    double lastWave_ = -1e9;
    bool leaderDue_ = false;
    double leaderAt_ = 0;
    Platform::Ref<N1::Main::Unit> leader_;
    N1::Main::Factory::UnitSpawnFactory factory_;
};

// On every fighter of the arena: its side, and its lives.
class ArenaFighter : public Platform::Component {
public:
    int side = 0;
    int lives = 0;

    void OnEnable() override;
    void OnDisable() override;
    bool Dead() const { return dead_; }
    // The fighters of a side on the field (enabled), in enable order.
    static const std::vector<ArenaFighter*>& OnField(int side);

private:
    void Died();
    bool dead_ = false;
    bool subscribed_ = false;
};

// The nearest living fighter of another side; where to go when there is none.
class NearestEnemyTarget : public N1::Main::UnitMovableTarget {
public:
    int enemySide = 1;
    Platform::Vector3 fallbackPosition{0, 0, 0};

    Platform::Vector3 GetTargetPosition() override { return fallbackPosition; }
    Platform::Vector3 GetTargetPositionFor(N1::Main::Unit& asker) override;
};

// A tap on the field (not on the UI) sends the side's wave.
class ArenaTapToSendWave : public Platform::Component {
public:
    Platform::Ref<ArenaSide> side;
    void Update() override;
};

// A loop of waypoints on the field for lap runners.
class ArenaLapRoute : public Platform::Component {
public:
    std::vector<Platform::Ref<Platform::SceneObject>> waypoints;
};

// Steers a unit whose mover only follows its Direction (the character-controller mover) round the
// scene's lap route, turning it to face the way it runs. A runner comes from the pool, so it finds
// the route itself, once.
class ArenaLapRunner : public Platform::Component {
public:
    float reachDistance = 0.6f;  // a waypoint closer than this (on the ground) counts as reached
    int laps = 0;                // times the loop came round to its first waypoint again

    void Start() override;
    void Update() override;
    int NextWaypoint() const { return next_; }

private:
    Platform::Ref<ArenaLapRoute> route_;
    Platform::Ref<N1::Main::UnitMovable> movable_;
    int next_ = 0;
};

// Shows a message for a while when the ambush zone's counter clears.
class ArenaAmbushMessage : public Platform::Component {
public:
    Platform::Ref<N1::Main::UnitCounter> counter;
    Platform::Ref<Platform::Text> message;
    float showFor = 2.5f;
    bool cleared = false;

    void Start() override;

private:
    Platform::Task Show();
};

// The run's one report line: per side the fighters spawned, killed and respawned.
class UnitsArenaReport : public Platform::Component, public Platform::IRunReporter {
public:
    std::vector<Platform::Ref<ArenaSide>> sides;
    Platform::Ref<ArenaAmbushMessage> ambush;

    void Awake() override;
    std::string RunReportJson() const override;
};

// Registers the arena's components and records (after the units framework's).
void RegisterUnitsArenaTypes(Platform::TypeRegistry& registry);

}  // namespace Development::Global::Code::Units::Arena
