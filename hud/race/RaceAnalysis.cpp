/*
 * Works out what the player's shifting cost in seconds and sums the race up in one line of text.
 * Analyse takes the finish times, then goes through the shifts: for one that was not perfect,
 * EngineReplay drives the same stretch of road with better shifting, and recorded time minus
 * replayed time is the cost. LimiterCost prices waits at the rev limiter the same way. The replay
 * repeats the engine's rules step by step at the model's frame time, so a change to those rules in
 * the car has to be made here too, or the costs drift.
 */
#include "hud/race/RaceAnalysis.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cars/CarMovement.h"

namespace Kavo::Source::Cars {
namespace {

// The lower limit is tested first, so it wins when the limits cross: Clamp(0.1, 0.2, 0.1) is 0.2.
// Shift relies on this for short slow-down times; std::clamp does not allow crossed limits.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// The clamped t keeps an ease whose last step goes past 1 from running beyond b.
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp(t, 0, 1); }
// The tolerance grows with the values: near 100 it is about 0.0001. The second term keeps it above
// zero when both are close to 0.
bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 8 * 1.17549435e-38f);
}

// A speed ease of the engine: from, to, progress and rate; a blocking one holds the revolutions.
struct Ease {
    bool on = false;
    // The first step is taken when the ease begins, so Run must leave it out once in that frame.
    bool startedThisFrame = false;
    // k goes from 0 to 1 at `rate` per second: a rate of 3 takes a third of a second, 6 a sixth.
    float k = 0, from = 0, to = 0, rate = 1;
};

}  // namespace

const char* ShiftGradeName(ShiftGrade grade) {
    switch (grade) {
        case ShiftGrade::Perfect: return "perfect";
        case ShiftGrade::Good: return "good";
        case ShiftGrade::Bad: return "bad";
    }
    return "perfect";
}

// Carries on from the last sample at its speed: at 380 of 400 m after 12 s, doing 50 m/s, the
// estimate is 12.4 s. The floor of 0.4 avoids dividing by zero for a car that stands still.
// Without samples the result is 0.
float CarRaceRecord::FinishTimeOrEstimate(float length) const {
    if (Finished()) return FinishTime();
    if (samples.empty()) return 0;
    const RaceSample& last = samples.back();
    return last.time + std::max(0.0f, length - last.distance) / std::max(last.speed, 0.4f);
}

// Needs the samples in order of time, as it searches by halves. A time outside the recording gives
// the first or last sample unchanged, with that sample's own time.
RaceSample CarRaceRecord::At(float time) const {
    if (samples.empty()) return {};
    auto after = std::lower_bound(samples.begin(), samples.end(), time,
                                  [](const RaceSample& s, float t) { return s.time < t; });
    if (after == samples.begin()) return samples.front();
    if (after == samples.end()) return samples.back();
    const RaceSample& a = *(after - 1);
    const RaceSample& b = *after;
    const float f = b.time > a.time ? (time - a.time) / (b.time - a.time) : 0;
    // Starts as a copy of the earlier sample, so what cannot be blended, such as the gear, keeps
    // its value until the next sample.
    RaceSample s = a;
    s.time = time;
    s.distance = Lerp(a.distance, b.distance, f);
    s.speed = Lerp(a.speed, b.speed, f);
    s.revolutions = Lerp(a.revolutions, b.revolutions, f);
    return s;
}

namespace {

// The engine's rules for one car, frame by frame, shifting perfectly in the middle of the window.
class EngineReplay {
public:
    // Gears share the top speed equally: 60 over 6 gears makes a gap of 10. The model is kept by
    // reference and has to outlive the replay.
    explicit EngineReplay(const RaceCarModel& m)
        : m_(m),
          dt_(m.frameTime > 0 ? m.frameTime : 1.0f / 75.0f),
          gap_(m.gears > 0 ? m.maxSpeed / static_cast<float>(m.gears) : m.maxSpeed),
          shiftAt_((m.minBestRevolutions + m.maxBestRevolutions) * 0.5f) {}

    // Free running in `gear`: the transfer's start speed is what puts the car at `speed` now.
    void Hold(const HoldStart& h) {
        SetGear(h.gear);
        rpm_ = h.revolutions;
        rpmAfter_ = h.revolutionsAfterSlowDown;
        moment_ = h.moment;
        mult_ = std::max(h.multiplier, m_.minSwitchMultiplier);
        v_ = h.speed;
        const float range = m_.maxRevolutions - rpmAfter_;
        const float t = range > 0 ? Clamp(rpm_ - rpmAfter_, 0, range) / range : 1;
        // Solves the transfer for its start. Speed is lastV + (top - lastV) * t, so with top 40, t
        // 0.5 and speed 30 the start is (30 - 20) / 0.5 = 20. At t = 1 the start has no influence
        // and cannot be solved for.
        lastV_ = t < 1 ? std::max(0.0f, (h.speed - top_ * t) / (1 - t)) : h.speed;
    }

    // A shift up into `gear`: its grade's slow-down (and a perfect one's speed ease) take their first
    // step at once, as the engine's routines do.
    void Shift(int gear, ShiftGrade how, float revolutions, float speed) {
        rpm_ = revolutions;
        v_ = speed;
        SetGear(gear);
        mult_ = std::max(how == ShiftGrade::Perfect ? 1.0f : (how == ShiftGrade::Good ? 0.5f : 0.1f), m_.minSwitchMultiplier);
        // The target for a bad shift, reached over the full slow-down time. From 8000 revolutions
        // a perfect shift falls to 3000 in 0.2 s, a good one to (1000 + 4000) / 2 = 2500 and a bad
        // one to 1000.
        slowTo_ = 1000;
        slowTime_ = Clamp(m_.slowDownTime, 0.2f, m_.slowDownTime);
        if (how == ShiftGrade::Perfect) {
            slowTo_ = revolutions * 0.375f;
            slowTime_ = 0.2f;
        } else if (how == ShiftGrade::Good) {
            slowTo_ = (1000.0f + revolutions * 0.5f) * 0.5f;
            slowTime_ = Clamp(m_.slowDownTime * 0.5f, 0.2f, m_.slowDownTime);
        }
        if (slowTime_ <= 0) slowTime_ = 0.2f;
        slowTimer_ = slowTime_;
        slowK_ = 0;
        neutral_ = true;
        canApplyRpm_ = false;
        SlowStep();
        // Set after the step above, so that Run does not take a second one in the same frame.
        slowStartedThisFrame_ = true;
        if (how == ShiftGrade::Perfect) {
            // Eases to half a gap below the new gear's top speed: with a gap of 10, third gear
            // aims at 25. SetGear has to come first, since top_ is already the new gear's.
            boost_ = {true, true, 0, v_, top_ - 0.5f * gap_, 3};
            allowSpeedUp_ = false;
            EaseStep(boost_);
        }
    }

    // Seconds until `distance` metres are covered; 60 at most.
    float Run(float distance) {
        if (distance <= 0) return 0;
        float time = 0, covered = 0;
        // Bounds the loop for a car that never gets there: at 75 frames per second it stops after
        // 4500 frames.
        for (int frame = 0; frame < static_cast<int>(60.0f / dt_); ++frame) {
            // Waits for neutral and any speed ease to end, so a shift cannot begin inside another
            // one. The top gear is held to the end.
            if (!neutral_ && allowSpeedUp_ && gear_ < m_.gears && rpm_ >= shiftAt_)
                Shift(gear_ + 1, ShiftGrade::Perfect, rpm_, v_);
            EngineStep();
            // The car moves at the frame's speed.
            covered += v_ * dt_;
            time += dt_;
            // Takes back the time spent beyond the mark: 0.3 m too far at 50 m/s is 0.006 s.
            // Without this, results would jump in whole frames.
            if (covered >= distance) return time - (v_ > 0 ? (covered - distance) / v_ : 0);
            // The routines resume after the frame's update, never in the frame they began.
            for (Ease* e : {&boost_, &settle_}) {
                if (!e->on) continue;
                if (e->startedThisFrame) e->startedThisFrame = false;
                else EaseStep(*e);
            }
            if (neutral_) {
                if (slowStartedThisFrame_) slowStartedThisFrame_ = false;
                else SlowStep();
            }
        }
        return time;
    }

private:
    void SetGear(int gear) {
        gear_ = gear;
        // First gear, or anything below it, tops out at one gap, third gear at three.
        top_ = gear < 2 ? gap_ : gap_ * static_cast<float>(gear);
    }
    void EngineStep() {
        // Multipliers of 0.5 and above leave the full limit. A bad shift's 0.1 cuts it to a fifth,
        // unless the 0.1 floor is higher.
        const float cap = Clamp(2.0f * mult_ * m_.accelerationLimit, 0.1f, m_.accelerationLimit);
        const float step = Clamp(m_.acceleration * dt_ * moment_ * mult_, 0, cap);
        if (canApplyRpm_) rpm_ = std::min(rpm_ + step, m_.maxRevolutions);
        // A running ease owns the speed. The moment stands still as well, so acceleration does not
        // build up meanwhile.
        if (!allowSpeedUp_) return;
        moment_ += dt_;
        if (neutral_) {
            // This loss is taken per frame and not scaled by dt_, so the outcome depends on the
            // frame length. That is one reason the replay steps at the model's frame time.
            const float amount = m_.deceleration * Clamp(moment_, 0, m_.decelerationLimit) * static_cast<float>(gear_);
            v_ = v_ <= CarMovement::kSpeedFloor ? CarMovement::kSpeedFloor : std::max(0.0f, v_ - amount);
            // Follows the falling speed, so the next transfer starts from what is left.
            lastV_ = v_;
            afterSlowDown_ = true;
            return;
        }
        const float range = m_.maxRevolutions - rpmAfter_;
        const float t = range > 0 ? Clamp(rpm_ - rpmAfter_, 0, range) / range : 1;
        const float target = Lerp(lastV_, top_, t);
        // After a slow-down the speed rarely fits the revolutions. The gap is closed by a short
        // ease that holds both speed and revolutions; setting the target at once would make the
        // speed jump.
        if (afterSlowDown_ && !Approximately(v_, target)) {
            settle_ = {true, true, 0, v_, target, 6};
            allowSpeedUp_ = false;
            canApplyRpm_ = false;
            EaseStep(settle_);
        } else {
            v_ = target;
        }
    }
    void SlowStep() {
        moment_ = 0.5f;
        slowTimer_ -= dt_;
        slowK_ += dt_ / slowTime_;
        // Blends from the current value with a growing share, so the fall is quicker than a
        // straight line. From 8000 to 3000 in four steps it goes 6750, 4875, about 3469, 3000.
        rpm_ = Lerp(rpm_, slowTo_, slowK_);
        if (slowTimer_ <= 0) {
            neutral_ = false;
            // After a perfect shift the revolutions climb again from here, while the boost still
            // holds the speed for roughly another 0.13 s.
            canApplyRpm_ = true;
            // The new zero point of the transfer: speed now grows with the revolutions gained
            // above this value.
            rpmAfter_ = rpm_;
            moment_ = 0.5f;
            afterSlowDown_ = true;
        }
    }
    void EaseStep(Ease& e) {
        e.k += dt_ * e.rate;
        v_ = Lerp(e.from, e.to, e.k);
        if (e.k >= 1) {
            e.on = false;
            // Hands the speed back to the transfer, which goes on from the speed reached. Clearing
            // afterSlowDown_ keeps a second ease from following.
            canApplyRpm_ = true;
            allowSpeedUp_ = true;
            afterSlowDown_ = false;
            lastV_ = v_;
        }
    }

    const RaceCarModel& m_;
    const float dt_, gap_, shiftAt_;
    int gear_ = 1;
    float top_ = 0, rpm_ = 0, moment_ = 0.5f, v_ = 0, lastV_ = 0, rpmAfter_ = 0, mult_ = 1;
    bool allowSpeedUp_ = true, canApplyRpm_ = true, neutral_ = false, afterSlowDown_ = false;
    float slowTo_ = 0, slowTime_ = 0.2f, slowTimer_ = 0, slowK_ = 0;
    bool slowStartedThisFrame_ = false;
    Ease boost_, settle_;
};

}  // namespace

// `gear` is the gear being shifted into, while revolutions and speed are those at the moment of
// the shift, before any slow-down.
float StretchTime(const RaceCarModel& m, int gear, ShiftGrade grade, float revolutions, float speed, float distance) {
    EngineReplay replay(m);
    replay.Shift(gear, grade, revolutions, speed);
    return replay.Run(distance);
}

// Stays in the start gear until the revolutions reach the middle of the window. If they are past
// it already, the shift comes in the first frame.
float HoldTime(const RaceCarModel& m, const HoldStart& start, float distance) {
    EngineReplay replay(m);
    replay.Hold(start);
    return replay.Run(distance);
}

namespace {

// Seconds the player lost holding a gear at the rev limiter: each hold against a perfect shift into
// the next gear when the hold began (and perfect ones after it).
float LimiterCost(const CarRaceRecord& car, float length) {
    const RaceCarModel& m = car.model;
    float cost = 0;
    const std::vector<RaceSample>& s = car.samples;
    std::size_t i = 0;
    while (i < s.size()) {
        // Looks for the start of a hold, within one revolution of the limit. The top gear is
        // passed over because there is nothing to shift into, and so is anything past the line.
        if (s[i].revolutions < m.maxRevolutions - 1 || s[i].gear >= m.gears || s[i].distance >= length) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < s.size() && s[j + 1].gear == s[i].gear && s[j + 1].revolutions >= m.maxRevolutions - 1 &&
               s[j + 1].distance < length)
            ++j;
        // A hold after a missed shift is in that shift's cost already (its replay shifts on).
        const RaceShift* entered = nullptr;
        // Relies on shifts being in order of time: the last match is the one that led into this
        // gear. None is found in a gear held from the start, and that hold is counted.
        for (const RaceShift& shift : car.shifts)
            if (shift.time <= s[i].time) entered = &shift;
        if (entered && entered->grade != ShiftGrade::Perfect) {
            i = j + 1;
            continue;
        }
        const float held = s[j].time - s[i].time;
        const float distance = s[j].distance - s[i].distance;
        // Touching the limiter for a tenth of a second or less is not counted as waiting.
        if (held > 0.1f) {
            const float midWindow = (m.minBestRevolutions + m.maxBestRevolutions) * 0.5f;
            // Covers the distance of the hold again, from the speed at its start. If the hold took
            // 1.2 s and the replay 0.9 s, 0.3 s were lost.
            const float replay = StretchTime(m, s[i].gear + 1, ShiftGrade::Perfect, midWindow, s[i].speed, distance);
            cost += std::max(0.0f, held - replay);
        }
        i = j + 1;
    }
    return cost;
}

std::string Plural(int n, const char* word) { return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s"); }

}  // namespace

std::string SecondsText(float seconds) { return fmt::format("{:.2f} s", seconds); }

std::string GearOrdinal(int gear) {
    // 11, 12 and 13 take "th" in spite of their last digit, also in 111; 21 is "21st".
    const int tens = gear % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (gear % 10 == 1) suffix = "st";
        else if (gear % 10 == 2) suffix = "nd";
        else if (gear % 10 == 3) suffix = "rd";
    }
    return fmt::format("{}{}", gear, suffix);
}

std::string MarginText(const RaceVerdict& v) {
    if (!v.decided) return {};
    return fmt::format("{} by {:.2f} s", v.won ? "Won" : "Lost", v.margin);
}

// An undecided race still gets its times, counts and costs, but no cost line. A car that did not
// finish is judged by its estimated time and flagged as such.
RaceVerdict Analyse(const RaceRecord& r) {
    RaceVerdict v;
    v.decided = r.decided;
    v.won = r.playerWon;
    v.playerEstimated = !r.player.Finished();
    v.opponentEstimated = !r.opponent.Finished();
    v.playerTime = r.player.FinishTimeOrEstimate(r.length);
    v.opponentTime = r.opponent.FinishTimeOrEstimate(r.length);
    // The finish line decides the result; the times are read between frames, so in a photo finish
    // they may disagree by a hair: the margin is then 0 rather than the wrong way round.
    v.margin = std::max(0.0f, v.won ? v.opponentTime - v.playerTime : v.playerTime - v.opponentTime);
    v.topSpeed = r.player.topSpeed;

    const CarRaceRecord& p = r.player;
    // One entry per shift, in the same order. Perfect shifts keep their 0, so the index stays that
    // of the recorded shift.
    v.shiftCosts.assign(p.shifts.size(), 0.0f);
    for (std::size_t k = 0; k < p.shifts.size(); ++k) {
        const RaceShift& shift = p.shifts[k];
        if (shift.grade == ShiftGrade::Perfect) {
            ++v.perfectShifts;
            continue;
        }
        (shift.grade == ShiftGrade::Good ? v.earlyShifts : v.lateShifts) += 1;
        // The stretch from this shift to the next one, or to the line.
        float endTime, endDistance;
        // Ending at the next shift keeps the stretches apart, so no second is charged to two
        // shifts. The last one runs to the line, at a time that may be an estimate.
        if (k + 1 < p.shifts.size()) {
            endTime = p.shifts[k + 1].time;
            endDistance = p.shifts[k + 1].distance;
        } else {
            endTime = v.playerTime;
            endDistance = r.length;
        }
        // A shift made past the line has no road left to lose time on; it stays in the counts at
        // no cost.
        const float distance = std::min(endDistance, r.length) - shift.distance;
        if (distance <= 0) continue;
        float replay;
        if (shift.grade == ShiftGrade::Good) {
            // Early: what waiting for the window in the gear before would have done.
            HoldStart hold;
            hold.gear = std::max(1, shift.gear - 1);
            hold.revolutions = shift.revolutions;
            hold.speed = shift.speed;
            const float since = k > 0 ? p.shifts[k - 1].time : 0.0f;
            // The value after the slow-down is not recorded as such, so the lowest revolutions
            // since the previous shift stand in for it. Before the first shift there was no
            // slow-down, hence 0.
            hold.revolutionsAfterSlowDown = k > 0 ? shift.revolutions : 0.0f;
            for (const RaceSample& sample : p.samples)
                if (k > 0 && sample.time > since && sample.time < shift.time)
                    hold.revolutionsAfterSlowDown = std::min(hold.revolutionsAfterSlowDown, sample.revolutions);
            // The moment grows from 0 at the start, from 0.5 once a shift's slow-down and ease are over.
            hold.moment = k > 0 ? 0.5f + std::max(0.0f, shift.time - since - 0.34f) : shift.time;
            // The gear being waited in still runs with the multiplier its own shift earned, so
            // these numbers must match those in EngineReplay::Shift.
            hold.multiplier = k == 0 || p.shifts[k - 1].grade == ShiftGrade::Perfect
                                  ? 1.0f
                                  : (p.shifts[k - 1].grade == ShiftGrade::Good ? 0.5f : 0.1f);
            replay = HoldTime(p.model, hold, distance);
        } else {
            // Late: a perfect shift at the same moment (a lower bound: the window came earlier).
            replay = StretchTime(p.model, shift.gear, ShiftGrade::Perfect, shift.revolutions, shift.speed, distance);
        }
        // A replay slower than the real drive counts as no loss, so one shift cannot cancel out
        // the cost of another.
        const float cost = std::max(0.0f, (endTime - shift.time) - replay);
        v.shiftCosts[k] = cost;
        (shift.grade == ShiftGrade::Good ? v.earlyCost : v.lateCost) += cost;
    }
    v.limiterCost = LimiterCost(p, r.length);

    if (!r.decided) return v;
    const float shiftCost = v.earlyCost + v.lateCost;
    const std::string rival = r.opponent.name.empty() ? std::string("rival") : r.opponent.name;
    std::string line;
    float cost = 0;
    // Names one cause, the larger: shifts costing 0.8 s beat a limiter cost of 0.3 s, and a tie
    // goes to the shifts. Below 0.05 s neither is named, as it would print as 0.0.
    if (p.shifts.empty()) {
        line = "No shifts: 1st gear all the way. Tap SHIFT when the light comes on";
    } else if (shiftCost >= v.limiterCost && shiftCost >= 0.05f) {
        std::string who;
        if (v.earlyShifts && v.lateShifts)
            who = fmt::format("{} early and {} late shift{}", v.earlyShifts, v.lateShifts, v.lateShifts == 1 ? "" : "s");
        else if (v.earlyShifts)
            who = Plural(v.earlyShifts, "early shift");
        else
            who = Plural(v.lateShifts, "late shift");
        line = fmt::format("{} cost about {:.1f} s", who, shiftCost);
        cost = shiftCost;
    } else if (v.limiterCost >= 0.05f) {
        line = fmt::format("Waiting at the rev limiter cost about {:.1f} s", v.limiterCost);
        cost = v.limiterCost;
    }
    // No mistake worth naming. After a defeat an unused turbo charge is mentioned first, and the
    // faster rival only if there was none.
    if (line.empty()) {
        const std::string shifts =
            v.earlyShifts + v.lateShifts == 0 ? "Every shift perfect" : "The missed shifts cost next to nothing";
        if (v.won)
            line = shifts;
        else if (p.chargeAtFinish >= p.model.minChargeToExecute)
            line = shifts + ", but the turbo charge went unused";
        else
            line = fmt::format("{}: the {} is quicker. Upgrade or buy a car in the garage", shifts, rival);
    } else if (!v.won && !p.shifts.empty() && cost < v.margin) {
        // Said when the mistakes do not explain the defeat: losing by 1.2 s with 0.5 s of mistakes
        // would still have been a loss.
        line += fmt::format("; the {} is quicker still", rival);
    }
    v.costLine = line;
    return v;
}

}  // namespace Kavo::Source::Cars
