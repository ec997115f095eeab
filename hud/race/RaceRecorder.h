#pragma once
// The race recorder of a level: from the start tap it samples both cars every frame (revolutions,
// speed, distance along the strip, gear), notes each shift with its grade and each turbo, and the
// times each car passes the quarters of the strip. It goes on after the result until the second car
// has crossed too, so the time slip and the report line have both times. Buffers are sized when the
// component wakes, so a recording frame allocates nothing; a race longer than the buffer keeps every
// other sample and samples half as often from then on.
#include <cstdint>

#include "flow/GameStateMachineUser.h"
#include "hud/race/RaceRecord.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

class Car;
class CarEngine;
class CarTransmission;
class CarTurbo;
class TrackDressing;

class RaceRecorder : public Tessel::Core::GameStateMachineUser {
public:
    // The strip whose length is the finish; found in the scene at the start when left empty.
    Platform::Ref<TrackDressing> dressing;
    std::int32_t sampleCapacity = 4096;  // samples kept per car; at 75 per second, 54 s before thinning
    float waitAfterResult = 20;          // seconds the recorder waits for the second car before it stops

    // Raised when the result is pushed, when a car crosses the line and when the record is complete.
    Platform::Event<> OnRecordChanged;

    const RaceRecord& Record() const { return _record; }
    // Seconds since the race started (0 before).
    float RaceTime() const;
    // Metres each car has covered from the start line, as of the last frame.
    float PlayerDistance() const { return _player.lastDistance; }
    float OpponentDistance() const { return _opponent.lastDistance; }
    // Metres from the player's start line to `position`, along the strip (the ghost's way, say).
    float DistanceAlong(const Platform::Vector3& position) const;

    // Registers itself and sizes the buffers.
    void Awake() override;
    void OnDestroy() override;
    // Samples both cars after everything has moved.
    void LateUpdate() override;
    void OnGameRun() override;
    void OnGameWin() override;
    void OnGameLose() override;

    // The recorder of the scene (registered), or null.
    static RaceRecorder* Find();

private:
    struct Tracked {
        Platform::Ref<Car> car;
        Platform::Ref<CarEngine> engine;
        Platform::Ref<CarTransmission> transmission;
        Platform::Ref<CarTurbo> turbo;
        Platform::Vector3 start{0, 0, 0};
        Platform::Vector3 forward{0, 0, 1};
        float pendingRevolutions = 0;
        ShiftGrade pendingGrade = ShiftGrade::Perfect;
        float lastTime = 0, lastDistance = 0;
        std::int64_t frames = 0;
        std::int32_t stride = 1;
        bool bound = false;
    };

    void Bind(Tracked& tracked, Car* car, CarRaceRecord& record);
    void Unbind(Tracked& tracked);
    void Sample(Tracked& tracked, CarRaceRecord& record, float time);
    float DistanceOf(const Tracked& tracked) const;
    void Decide(bool won);

    RaceRecord _record;
    Tracked _player;
    Tracked _opponent;
    double _startTime = 0;
};

}  // namespace Kavo::Source::Cars
