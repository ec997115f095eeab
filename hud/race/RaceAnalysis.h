#pragma once
// Reading a recorded race: the two finish times, the margin, and one line saying what cost the race.
// The cost of a missed shift is estimated by replaying the stretch after it with the engine's own
// rules and a perfect shift instead: the time the car actually took to cover that stretch, less the
// time the replay needs for the same distance.
#include <string>
#include <vector>

#include "hud/race/RaceRecord.h"

namespace Kavo::Source::Cars {

// Seconds a car of `model` needs to cover `distance` metres after a shift up into `gear` graded
// `grade`, made at `revolutions` and `speed`, shifting on perfectly (in the middle of the window) and
// without a turbo. A perfect slow-down falls to the middle of its range (three eighths of the
// revolutions), a good one to the middle of its own. 60 s at most.
float StretchTime(const RaceCarModel& model, int gear, ShiftGrade grade, float revolutions, float speed, float distance);

// A car running free in a gear, as a replay takes it up.
struct HoldStart {
    int gear = 1;
    float revolutions = 0;
    float speed = 0;
    float revolutionsAfterSlowDown = 0;  // where the gear's climb began
    float moment = 0.5f;                 // the engine's moment: seconds of climbing, from 0.5 after a shift
    float multiplier = 1;                // the last shift's grade factor
};

// Seconds to cover `distance` metres going on from `start` without shifting now, then shifting
// perfectly as StretchTime does.
float HoldTime(const RaceCarModel& model, const HoldStart& start, float distance);

struct RaceVerdict {
    bool decided = false;
    bool won = false;
    float playerTime = 0;  // seconds from the start tap to the line
    float opponentTime = 0;
    bool playerEstimated = false;  // the car had not crossed yet: its last speed carried on
    bool opponentEstimated = false;
    float margin = 0;  // seconds between the cars at the line; never negative (won says which way)
    float topSpeed = 0;  // the player's, metres per second
    int perfectShifts = 0;
    int earlyShifts = 0;  // graded good: below the window
    int lateShifts = 0;   // graded bad: above the window
    std::vector<float> shiftCosts;  // seconds per player shift; 0 for perfect ones
    float earlyCost = 0;
    float lateCost = 0;
    float limiterCost = 0;  // seconds lost holding a gear at the rev limiter instead of shifting
    std::string costLine;   // what cost the race, or what won it
};

RaceVerdict Analyse(const RaceRecord& record);

// "Won by 0.42 s", "Lost by 0.73 s"; empty before a result.
std::string MarginText(const RaceVerdict& verdict);
// "10.42 s".
std::string SecondsText(float seconds);
// "1st", "2nd", "3rd", "4th" ...
std::string GearOrdinal(int gear);

}  // namespace Kavo::Source::Cars
