#pragma once
// What the race recorder keeps of one race: both cars' revolutions, speed and distance sampled each
// frame from the start tap, their shifts and turbos, and the times they passed each quarter of the
// strip. Plain data, so the time slip, the report line and the tests read the same figures.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavo::Source::Cars {

enum class ShiftGrade : std::int8_t { Perfect = 0, Good = 1, Bad = 2 };

// "perfect", "good" or "bad".
const char* ShiftGradeName(ShiftGrade grade);

// One frame of one car. Times are seconds since the race started, distances metres from the start
// line along the lane, speeds metres per second.
struct RaceSample {
    float time = 0;
    float distance = 0;
    float speed = 0;
    float revolutions = 0;
    std::int32_t gear = 1;
};

// One shift up: the gear after it, the revolutions it was graded by, where and how fast it happened.
struct RaceShift {
    float time = 0;
    std::int32_t gear = 0;
    float revolutions = 0;
    ShiftGrade grade = ShiftGrade::Perfect;
    float speed = 0;
    float distance = 0;
};

// The car and engine figures the cost estimates replay, copied when the race starts.
struct RaceCarModel {
    float acceleration = 0;
    float accelerationLimit = 0;  // revolutions per frame
    float maxRevolutions = 9000;
    float deceleration = 1;
    float decelerationLimit = 0.5f;
    float slowDownTime = 0.5f;
    float maxSpeed = 0;
    std::int32_t gears = 1;
    float minSwitchMultiplier = 0.1f;
    float minBestRevolutions = 6500;  // the perfect window, both ends included
    float maxBestRevolutions = 7500;
    float frameTime = 1.0f / 75.0f;
    float minChargeToExecute = 0.3f;
};

struct CarRaceRecord {
    std::string name;  // the car's carName
    RaceCarModel model;
    std::vector<RaceSample> samples;  // in time order; thinned to every other one when full
    std::vector<RaceShift> shifts;
    std::vector<float> turbos;  // start times
    // Seconds at a quarter, half, three quarters and all of the length; -1 until passed.
    std::array<float, 4> splits{-1, -1, -1, -1};
    float topSpeed = 0;
    float chargeAtFinish = 0;  // turbo charge left when the car crossed the line

    bool Finished() const { return splits[3] >= 0; }
    float FinishTime() const { return splits[3]; }
    // The finish time, or while the car has not crossed, its last sample carried on at its last
    // speed (at least 0.4 m/s); 0 without samples.
    float FinishTimeOrEstimate(float length) const;
    // The sample nearest before `time` and the one after, blended; the last one past the end.
    RaceSample At(float time) const;
};

struct RaceRecord {
    float length = 0;  // metres from the start line to the finish line
    bool started = false;
    bool decided = false;  // a result was pushed
    bool playerWon = false;
    float resultTime = 0;  // when the result was pushed
    bool complete = false;  // both cars crossed (or the recorder gave up waiting)
    CarRaceRecord player;
    CarRaceRecord opponent;
};

}  // namespace Kavo::Source::Cars
