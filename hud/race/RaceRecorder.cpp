/*
 * Records both cars from the start tap until both have crossed the line or the wait after the
 * result runs out. OnGameRun starts the clock, and the next LateUpdate binds each car: it copies
 * the figures for the replay and subscribes to the engine's and transmission's events. From then
 * on Sample adds each frame's state, while the event handlers add shifts and turbos to the same
 * record. Listeners of OnRecordChanged hear of the result, of each car crossing and of completion.
 */
#include "hud/race/RaceRecorder.h"

#include <algorithm>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/CarTransmission.h"
#include "cars/CarTurbo.h"
#include "cars/GameplaySettings.h"
#include "cars/TrackDressing.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

namespace {
// These sizes are reserved once and then act as limits: a handler drops an entry when its vector
// is full, so the vectors never reallocate during a race.
constexpr std::size_t kShiftRoom = 64;  // shifts up; drift zones may take a car up and down often
constexpr std::size_t kTurboRoom = 32;

double Now() { return Platform::Engine::Current()->GetTime().time; }
}  // namespace

RaceRecorder* RaceRecorder::Find() { return Refs::Get<RaceRecorder>(true); }

void RaceRecorder::Awake() {
    GameStateMachineUser::Awake();
    Refs::InjectAsSingle<RaceRecorder>(this);
    // The reserved capacity is also the point at which Sample thins the samples, so it is kept at
    // 16 or more even if sampleCapacity is smaller.
    const std::size_t capacity = static_cast<std::size_t>(std::max(16, sampleCapacity));
    for (CarRaceRecord* record : {&_record.player, &_record.opponent}) {
        record->samples.reserve(capacity);
        record->shifts.reserve(kShiftRoom);
        record->turbos.reserve(kTurboRoom);
    }
}

// The event handlers hold plain pointers into this object's record and tracked cars, so they must
// be gone before it is.
void RaceRecorder::OnDestroy() {
    Unbind(_player);
    Unbind(_opponent);
}

float RaceRecorder::RaceTime() const { return _record.started ? static_cast<float>(Now() - _startTime) : 0.0f; }

void RaceRecorder::OnGameRun() {
    // Only the first run starts the clock; a repeated one would shift every later time. Without a
    // dressing the length stays 0, no split is ever set, and the record completes only through the
    // wait after the result.
    if (_record.started) return;
    _record.started = true;
    _startTime = Now();
    if (!dressing) dressing = Platform::FindObjectOfType<TrackDressing>();
    if (TrackDressing* strip = dressing.Get()) _record.length = strip->length;
}

void RaceRecorder::OnGameWin() { Decide(true); }
void RaceRecorder::OnGameLose() { Decide(false); }

void RaceRecorder::Decide(bool won) {
    // The first result stands, and one before the start is ignored. Sampling goes on afterwards,
    // so the slower car can still get its finish time.
    if (_record.decided || !_record.started) return;
    _record.decided = true;
    _record.playerWon = won;
    _record.resultTime = RaceTime();
    OnRecordChanged.Invoke();
}

void RaceRecorder::Bind(Tracked& t, Car* car, CarRaceRecord& record) {
    // Set before the null check, so a car that is absent at the start is not looked for again each
    // frame.
    t.bound = true;
    t.car = car;
    if (!car) return;
    t.engine = car->Engine();
    t.transmission = car->Transmission();
    t.turbo = car->GetModule<CarTurbo>();
    const Platform::Transform& transform = car->GetSceneObject()->GetTransform();
    t.start = transform.Position();
    t.forward = Platform::Vec::Normalized(transform.Forward());
    if (CarConfig* config = car->Config()) record.name = config->carName;
    // Every car stands at the start line at the tap.
    record.samples.push_back({});
    // The sample at the line took the place of frame 0, so counting goes on from 1.
    t.frames = 1;

    // The race start has refreshed the car's parameters by now: the cost estimates replay these.
    RaceCarModel& m = record.model;
    const auto& settings = Tessel::Gameplay::GameplaySettings::Current();
    m.minSwitchMultiplier = settings.carTransmissionBase.minSwitchUpMultiplier;
    m.minBestRevolutions = static_cast<float>(settings.carEngineBase.minBestRpmForSwitchUp);
    m.maxBestRevolutions = static_cast<float>(settings.carEngineBase.maxBestRpmForSwitchUp);
    m.minChargeToExecute = settings.carTurboValues.minChargeToExecute;
    // The acceleration limit is per frame, so the replay needs a frame's length too. A zero delta
    // keeps the model's default of 1/75 s.
    m.frameTime = Platform::Engine::Current()->GetTime().deltaTime > 0
                      ? Platform::Engine::Current()->GetTime().deltaTime
                      : m.frameTime;
    if (CarEngine* engine = t.engine.Get()) {
        m.acceleration = engine->Acceleration;
        m.accelerationLimit = engine->AccelerationLimit;
        m.maxRevolutions = static_cast<float>(engine->MaxRevolutions);
        m.deceleration = engine->Deceleration();
        m.decelerationLimit = engine->DecelerationLimit;
        m.slowDownTime = engine->SlowDownTime;
        Platform::Ref<RaceRecorder> self(this);
        CarRaceRecord* out = &record;
        // Passing this as the owner is what lets Unbind remove the handler later.
        engine->OnTurboStarted.Subscribe(
            [self, out] {
                RaceRecorder* r = self.Get();
                if (r && out->turbos.size() < out->turbos.capacity()) out->turbos.push_back(r->RaceTime());
            },
            this);
    }
    if (CarMovement* movement = car->Movement()) m.maxSpeed = movement->MaxSpeed;
    if (CarTransmission* transmission = t.transmission.Get()) {
        m.gears = transmission->MaxGearCount;
        Platform::Ref<RaceRecorder> self(this);
        Tracked* tracked = &t;
        CarRaceRecord* out = &record;
        // The grade comes from the revolutions the gear changed at; the slow-down begins at once after.
        transmission->OnGearChanged.Subscribe(
            [self, tracked](int) {
                CarEngine* e = tracked->engine.Get();
                // A shift is put together from several events: the revolutions wait here and the
                // grade in pendingGrade until OnGearSwitchedUp reads both. That handler therefore
                // relies on the other two events having been raised first.
                if (self && e) tracked->pendingRevolutions = e->CurrentRevolutions();
            },
            this);
        auto grade = [self, tracked](ShiftGrade g) {
            return [self, tracked, g] {
                if (self) tracked->pendingGrade = g;
            };
        };
        transmission->OnPerfectSwitch.Subscribe(grade(ShiftGrade::Perfect), this);
        transmission->OnGoodSwitch.Subscribe(grade(ShiftGrade::Good), this);
        transmission->OnBadSwitch.Subscribe(grade(ShiftGrade::Bad), this);
        transmission->OnGearSwitchedUp.Subscribe(
            [self, tracked, out](int gear) {
                RaceRecorder* r = self.Get();
                Car* c = tracked->car.Get();
                // Shifts made after the finish line are left out, as they cannot have affected the
                // time.
                if (!r || !c || out->Finished() || out->shifts.size() >= out->shifts.capacity()) return;
                RaceShift s;
                s.time = r->RaceTime();
                s.gear = gear;
                s.revolutions = tracked->pendingRevolutions;
                s.grade = tracked->pendingGrade;
                s.speed = c->CurrentSpeed();
                s.distance = r->DistanceOf(*tracked);
                out->shifts.push_back(s);
            },
            this);
    }
}

void RaceRecorder::Unbind(Tracked& t) {
    if (CarEngine* engine = t.engine.Get()) engine->OnTurboStarted.UnsubscribeOwner(this);
    if (CarTransmission* transmission = t.transmission.Get()) {
        transmission->OnGearChanged.UnsubscribeOwner(this);
        transmission->OnPerfectSwitch.UnsubscribeOwner(this);
        transmission->OnGoodSwitch.UnsubscribeOwner(this);
        transmission->OnBadSwitch.UnsubscribeOwner(this);
        transmission->OnGearSwitchedUp.UnsubscribeOwner(this);
    }
}

float RaceRecorder::DistanceAlong(const Platform::Vector3& position) const {
    // Measured from the player's start along the player's direction, so sideways offset does not
    // count. With start (0, 0, 10) and forward (0, 0, 1), the position (2, 0, 35) gives 25 m.
    return glm::dot(position - _player.start, _player.forward);
}

float RaceRecorder::DistanceOf(const Tracked& t) const {
    Car* car = t.car.Get();
    // A car that is gone keeps the distance of its last sample.
    if (!car) return t.lastDistance;
    return glm::dot(car->GetSceneObject()->GetTransform().Position() - t.start, t.forward);
}

void RaceRecorder::Sample(Tracked& t, CarRaceRecord& record, float time) {
    Car* car = t.car.Get();
    if (!car) return;
    RaceSample s;
    s.time = time;
    s.distance = DistanceOf(t);
    s.speed = car->CurrentSpeed();
    if (CarEngine* engine = t.engine.Get()) s.revolutions = engine->CurrentRevolutions();
    if (CarTransmission* transmission = t.transmission.Get()) s.gear = transmission->CurrentGear();
    // Tested before the splits are set, so the frame that crosses the line still counts towards
    // the top speed.
    if (!record.Finished()) record.topSpeed = std::max(record.topSpeed, s.speed);

    // The quarter marks are read between this frame and the last, whatever the thinning.
    bool crossed = false;
    for (std::size_t q = 0; q < record.splits.size(); ++q) {
        const float mark = _record.length * static_cast<float>(q + 1) / 4.0f;
        // A split is set once and then kept. The loop does not stop at the first mark, so a long
        // frame may pass several.
        if (record.splits[q] >= 0 || _record.length <= 0 || s.distance < mark) continue;
        const float span = s.distance - t.lastDistance;
        // On a 400 m strip the first mark is at 100 m. A car at 99 m at 8.00 s and at 101 m at
        // 8.02 s gives f = 0.5 and a split of 8.01 s. Without forward movement the split takes the
        // current time.
        const float f = span > 0 ? (mark - t.lastDistance) / span : 1.0f;
        record.splits[q] = t.lastTime + (time - t.lastTime) * std::clamp(f, 0.0f, 1.0f);
        if (q == 3) {
            crossed = true;
            if (CarTurbo* turbo = t.turbo.Get()) record.chargeAtFinish = turbo->CurrentCharge();
        }
    }
    // Updated on every frame, even one that stores no sample, and only after the loop above has
    // used the old values.
    t.lastTime = time;
    t.lastDistance = s.distance;

    // With a stride of 1 and room for 16, frames 0 to 15 fill the vector. Frame 16 thins it to the
    // even frames 0 to 14, sets the stride to 2 and is then stored itself; frame 17 is skipped and
    // 18 stored, so the spacing stays even.
    if (t.frames++ % t.stride == 0) {
        if (record.samples.size() >= record.samples.capacity()) {
            // Full: keep every other sample and take one in two frames from now on.
            std::size_t kept = 0;
            for (std::size_t i = 0; i < record.samples.size(); i += 2) record.samples[kept++] = record.samples[i];
            record.samples.resize(kept);
            t.stride *= 2;
        }
        record.samples.push_back(s);
    }
    // Held back until the sample is stored, so listeners find the crossing frame's data already in
    // place.
    if (crossed) OnRecordChanged.Invoke();
}

void RaceRecorder::LateUpdate() {
    if (!_record.started || _record.complete) return;
    if (!_player.bound) Bind(_player, PlayerCar::Instance(), _record.player);
    if (!_opponent.bound) Bind(_opponent, Refs::Get<EnemyCar>(true), _record.opponent);
    const float time = RaceTime();
    Sample(_player, _record.player, time);
    Sample(_opponent, _record.opponent, time);
    // A missing opponent counts as finished; otherwise a race without one would always have to
    // wait for the time limit.
    const bool bothIn = _record.player.Finished() && (_record.opponent.Finished() || !_opponent.car);
    // A car that has not crossed by then keeps -1 as its finish split, and its time has to be
    // estimated from its last sample.
    const bool gaveUp = _record.decided && time - _record.resultTime > waitAfterResult;
    if (bothIn || gaveUp) {
        _record.complete = true;
        OnRecordChanged.Invoke();
    }
}

}  // namespace Kavo::Source::Cars
