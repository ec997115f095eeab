/*
 * Keeps up to four sides supplied with fighters and counts what happens to them. A side draws
 * reinforcements on a timer and sends waves by interval, tap or call; the fighters report back
 * through ArenaFighter, whose OnEnable and Died drive the side's counts and its queue of
 * reinforcements. The two meet through process-wide tables indexed by side number, one of sides
 * and one of fighters on the field, and numbers outside 0 to 3 are ignored there. The rest steers
 * lap runners, shows the ambush message and writes the run report.
 */
#include "units/arena/Arena.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "units/UnitDeath.h"

namespace Development::Global::Code::Units::Arena {

using N1::Main::ColliderExt;
using N1::Main::Unit;
using N1::Main::UnitDeath;

namespace {
std::array<Platform::Ref<ArenaSide>, ArenaSide::kMaxSides>& Sides() {
    static std::array<Platform::Ref<ArenaSide>, ArenaSide::kMaxSides> sides;
    return sides;
}
// Allocated once and never deleted, so a fighter disabled while statics are being destroyed at
// exit can still remove itself from its list.
std::array<std::vector<ArenaFighter*>, ArenaSide::kMaxSides>& Fields() {
    static auto* fields = [] {
        auto* f = new std::array<std::vector<ArenaFighter*>, ArenaSide::kMaxSides>();
        for (auto& list : *f) list.reserve(64);
        return f;
    }();
    return *fields;
}
bool ValidSide(int side) { return side >= 0 && side < ArenaSide::kMaxSides; }
}  // namespace

// --- sides ---

ArenaSide* ArenaSide::Of(int side) { return ValidSide(side) ? Sides()[static_cast<std::size_t>(side)].Get() : nullptr; }

void ArenaSide::OnEnable() {
    if (ValidSide(side)) Sides()[static_cast<std::size_t>(side)] = this;
}

void ArenaSide::OnDisable() {
    // Only the side that still holds the slot clears it; if another side with the same number was
    // enabled later, its entry stays.
    if (ValidSide(side) && Sides()[static_cast<std::size_t>(side)].Get() == this) Sides()[static_cast<std::size_t>(side)].Reset();
}

void ArenaSide::Start() {
    const double now = Platform::Time::TimeExact();
    due_.reserve(64);
    // Staggers the first fighters: with population 6 and spacing 0.4 they fall due 0, 0.4 and so
    // on up to 2.0 seconds after the start.
    for (int i = 0; i < population; ++i) due_.push_back(now + reinforceSpacing * i);
    if (!leaderTemplate.empty()) {
        leaderDue_ = true;
        leaderAt_ = now;
    }
    Redraw();
    Reinforce();
    if (waveInterval > 0) Waves();
}

bool ArenaSide::SendWave() {
    N1::Main::UnitDangerZoneSpawner* zone = spawner.Get();
    const double now = Platform::Time::TimeExact();
    // A wave sent at 10 s with a cooldown of 1.5 blocks the next until 11.5. lastWave_ starts at
    // -1e9, so the first one passes.
    if (!zone || now - lastWave_ < waveCooldown) return false;
    lastWave_ = now;
    ++waves;
    zone->Spawn();
    Redraw();
    return true;
}

void ArenaSide::SpawnOne(const std::string& templateName) {
    N1::Main::UnitDangerZoneSpawner* zone = spawner.Get();
    if (!zone) return;
    const Platform::Vector3 at = ColliderExt::GetRandomPointInsideCollider(zone->spawnColliderZone.Get(), true);
    Unit* unit = factory_.SpawnUnit(templateName, at, zone->GetTransform()->Rotation(), zone->GetUnitCounter());
    if (templateName == leaderTemplate) leader_ = unit;
}

Platform::Task ArenaSide::Reinforce() {
    while (true) {
        co_await Platform::WaitSeconds{0.1f};
        const double now = Platform::Time::TimeExact();
        if (leaderDue_ && now >= leaderAt_) {
            leaderDue_ = false;
            SpawnOne(leaderTemplate);
        }
        N1::Main::UnitDangerZoneSpawner* zone = spawner.Get();
        if (due_.empty() || due_.front() > now || !zone) continue;
        // The entry is used up whether or not a unit follows. If a wave has lifted alive to 9 with
        // a population of 6, the reinforcement is dropped, so the side shrinks back towards 6. At
        // most one entry is taken per pass.
        due_.erase(due_.begin());
        if (alive < population && !zone->unitTemplates.empty())
            SpawnOne(zone->unitTemplates[static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(zone->unitTemplates.size())))]);
    }
}

Platform::Task ArenaSide::Waves() {
    while (true) {
        co_await Platform::WaitSeconds{waveInterval};
        SendWave();
    }
}

void ArenaSide::FighterSpawned(ArenaFighter&, bool comingBack) {
    ++spawned;
    if (comingBack) ++respawned;
    ++alive;
    Redraw();
}

void ArenaSide::FighterKilled(ArenaFighter& fighter) {
    ++killed;
    alive = std::max(0, alive - 1);
    const double back = Platform::Time::TimeExact() + respawnDelay;
    if (leader_ && fighter.GetSceneObject() == leader_->GetSceneObject()) {
        leaderDue_ = true;
        leaderAt_ = back;
    } else {
        // Keeps due_ in ascending order, which Reinforce relies on because it looks only at the
        // front. With the last entry due at 7.6, a death at 1 with a delay of 4 would give 5 but
        // is queued at 7.6.
        due_.push_back(std::max(back, due_.empty() ? back : due_.back()));
    }
    Redraw();
}

void ArenaSide::Redraw() {
    if (Platform::Text* text = label.Get()) text->text = fmt::format("{0} {1}", sideName, alive);
    if (Platform::Text* text = detail.Get()) text->text = fmt::format("{0} fallen  {1} back", killed, respawned);
}

// --- fighters ---

const std::vector<ArenaFighter*>& ArenaFighter::OnField(int side) {
    static const std::vector<ArenaFighter*> none;
    return ValidSide(side) ? Fields()[static_cast<std::size_t>(side)] : none;
}

void ArenaFighter::OnEnable() {
    ++lives;
    // Read before dead_ is cleared: it is what tells a fallen fighter returning from the pool from
    // one on its first life.
    const bool comingBack = dead_;
    dead_ = false;
    if (ValidSide(side)) Fields()[static_cast<std::size_t>(side)].push_back(this);
    if (!subscribed_)
        if (Unit* unit = GetComponent<Unit>())
            if (UnitDeath* death = unit->GetModule<UnitDeath>()) {
                // The same object is reused for later lives, so the flag keeps each new OnEnable
                // from adding another subscription and counting deaths twice.
                subscribed_ = true;
                death->OnDeath.Subscribe(N1::Main::Guarded(this, &ArenaFighter::Died));
            }
    if (ArenaSide* s = ArenaSide::Of(side)) s->FighterSpawned(*this, comingBack);
}

void ArenaFighter::OnDisable() {
    if (ValidSide(side)) std::erase(Fields()[static_cast<std::size_t>(side)], this);
}

void ArenaFighter::Died() {
    // Counts one death per life even if OnDeath is raised again; the next OnEnable clears the
    // flag.
    if (dead_) return;
    dead_ = true;
    if (ArenaSide* s = ArenaSide::Of(side)) s->FighterKilled(*this);
}

Platform::Vector3 NearestEnemyTarget::GetTargetPositionFor(Unit& asker) {
    const Platform::Vector3 from = asker.CachedTransform()->Position();
    const ArenaFighter* best = nullptr;
    float bestDistance = 0;
    for (const ArenaFighter* f : ArenaFighter::OnField(enemySide)) {
        // A fallen fighter stays listed until its object is disabled, so it has to be passed over
        // here.
        if (f->Dead()) continue;
        const float d = Platform::Vec::SqrMagnitude(f->GetTransform()->Position() - from);
        // Squared distances sort the same way as real ones. On a tie the fighter enabled first
        // wins.
        if (!best || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best ? best->GetTransform()->Position() : fallbackPosition;
}

// --- input, messages, report ---

void ArenaTapToSendWave::Update() {
    // A finger on a phone, the mouse on a desktop; taps on the UI belong to the UI.
    Platform::Vector2 at{0, 0};
    bool tapped = false;
    for (int i = 0; i < Platform::Input::TouchCount() && !tapped; ++i) {
        const Platform::Touch t = Platform::Input::GetTouch(i);
        if (t.phase == Platform::TouchPhase::Began) {
            tapped = true;
            at = t.position;
        }
    }
    if (!tapped && Platform::Input::GetMouseButtonDown(0)) {
        tapped = true;
        at = Platform::Input::MousePosition();
    }
    if (!tapped) return;
    if (const auto* ui = Platform::Engine::Current()->GetSystem<Platform::UiSystem>(); ui && ui->Raycast(at)) return;
    if (ArenaSide* s = side.Get()) s->SendWave();
}

void ArenaLapRunner::Start() {
    route_ = Platform::Engine::Current()->FindObjectOfType<ArenaLapRoute>();
    movable_ = GetComponent<N1::Main::UnitMovable>();
}

void ArenaLapRunner::Update() {
    ArenaLapRoute* route = route_.Get();
    N1::Main::UnitMovable* mover = movable_.Get();
    if (!route || !mover || route->waypoints.empty()) return;
    const int count = static_cast<int>(route->waypoints.size());
    if (next_ >= count) next_ = 0;
    Platform::SceneObject* target = route->waypoints[next_].Get();
    if (!target) return;
    Platform::Transform& self = *GetTransform();
    Platform::Vector3 toTarget = target->GetTransform().Position() - self.Position();
    // Height is dropped so that a waypoint above or below the runner can still be reached, and the
    // runner turns without tilting.
    toTarget.y = 0;
    if (Platform::Vec::Magnitude(toTarget) < reachDistance) {
        next_ = (next_ + 1) % count;
        if (next_ == 0) ++laps;
        return;
    }
    const Platform::Vector3 heading = Platform::Vec::Normalized(toTarget);
    mover->SetDirection(heading);
    self.SetRotation(Platform::Quat::LookRotation(heading, {0, 1, 0}));
}

void ArenaAmbushMessage::Start() {
    if (Platform::Text* text = message.Get()) text->GetSceneObject()->SetActive(false);
    // The callback holds a Ref instead of a bare this, since the message object may be gone by the
    // time the zone clears.
    if (N1::Main::UnitCounter* c = counter.Get())
        c->OnZoneCleared.Subscribe([self = Platform::Ref<ArenaAmbushMessage>(this)] {
            if (ArenaAmbushMessage* m = self.Get()) m->Show();
        });
}

Platform::Task ArenaAmbushMessage::Show() {
    // Set before the text is looked up, so the report is right even with no text assigned.
    cleared = true;
    Platform::Text* text = message.Get();
    if (!text) co_return;
    text->GetSceneObject()->SetActive(true);
    co_await Platform::WaitSeconds{showFor};
    if (message) message->GetSceneObject()->SetActive(false);
}

void UnitsArenaReport::Awake() {
    // A new game: the process-wide list of spawned units starts empty.
    N1::Main::UnitCounter::ResetList();
}

std::string UnitsArenaReport::RunReportJson() const {
    std::string line = fmt::format(R"({{"scene": "UnitsArena", "seconds": {0:.2f}, "sides": [)", Platform::Time::TimeExact());
    bool first = true;
    for (const auto& ref : sides) {
        const ArenaSide* s = ref.Get();
        if (!s) continue;
        line += fmt::format(R"({0}{{"side": "{1}", "spawned": {2}, "killed": {3}, "respawned": {4}, "alive": {5}, "waves": {6}}})",
                            first ? "" : ", ", s->sideName, s->spawned, s->killed, s->respawned, s->alive, s->waves);
        first = false;
    }
    line += fmt::format(R"(], "ambushCleared": {0}}})", ambush && ambush->cleared ? "true" : "false");
    return line;
}

}  // namespace Development::Global::Code::Units::Arena
