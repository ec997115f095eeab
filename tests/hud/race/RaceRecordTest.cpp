// The race's record and its reading: the analysis on records made in the test, and whole races on
// the real templates where the player shifts at chosen revolutions, read back through the recorder,
// the time slip and the cost of the missed shifts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "flow/GameStateMachine.h"
#include "hud/race/RaceAnalysis.h"
#include "hud/race/RaceProgressStrip.h"
#include "hud/race/RaceRecorder.h"
#include "hud/race/TimeSlip.h"
#include "platform/data/Data.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/save/SaveDatabase.h"
#include "platform/spline/Spline.h"
#include "platform/ui/UI.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"
#include "tests/host/TestHost.h"

namespace {

using namespace Kavo::Source::Cars;

// A car that covered `length` metres at a steady `speed` from the start, sampled every 0.1 s.
CarRaceRecord SteadyCar(const char* name, float speed, float length, float until) {
    // Samples and splits come from the same speed, so the expected times can be worked out by
    // hand: 1000 m at 100 m/s finishes at 10 s.
    CarRaceRecord car;
    car.name = name;
    // The small slack keeps the sample at `until` itself, which the rounding error of repeated 0.1
    // steps could otherwise drop.
    for (float t = 0; t <= until + 1e-4f; t += 0.1f) car.samples.push_back({t, speed * t, speed, 6000, 3});
    for (int q = 0; q < 4; ++q) {
        const float mark = length * static_cast<float>(q + 1) / 4;
        // A mark that is not reached by `until` keeps its default split. At 50 m/s until 18 s the
        // car covers 900 m, so three splits are set and the finish is not.
        if (speed * until >= mark) car.splits[static_cast<std::size_t>(q)] = mark / speed;
    }
    car.topSpeed = speed;
    return car;
}

// The winner is passed in rather than worked out from the times, which lets a case disagree with
// them by a hair. The length is fixed at 1000, so the cars given here have to be built for 1000 m
// too.
RaceRecord Decided(bool won, CarRaceRecord player, CarRaceRecord opponent) {
    RaceRecord r;
    r.length = 1000;
    r.started = r.decided = r.complete = true;
    r.playerWon = won;
    r.player = std::move(player);
    r.opponent = std::move(opponent);
    return r;
}

// A speed of 1000 / 10.42 makes the finish time exactly 10.42 s, so against a player at 10 s the
// margin is 0.42 s; 9.27 s gives a loss by 0.73 s in the same way. Sampling until 12 s takes both
// cars over the line in each case, so no time is estimated.
TEST(RaceAnalysis, TimesMarginsAndTheLineWithoutMissedShiftsReadAsAPlayerWould) {
    auto perfect = [](CarRaceRecord car) {
        car.shifts = {{2, 2, 6900, ShiftGrade::Perfect, 20, 30}, {4, 3, 7000, ShiftGrade::Perfect, 40, 90}};
        return car;
    };
    struct Case {
        const char* what;
        RaceRecord record;
        const char* margin;
        const char* line;
    };
    // Has the same times and shifts as the clean loss in the table; just the leftover charge
    // differs, and it alone changes the advice from the garage to the turbo.
    CarRaceRecord charged = perfect(SteadyCar("", 100, 1000, 12));
    charged.chargeAtFinish = 0.5f;
    const Case cases[] = {
        {"a clean win", Decided(true, perfect(SteadyCar("", 100, 1000, 12)), SteadyCar("Hornet", 1000 / 10.42f, 1000, 12)),
         "Won by 0.42 s", "Every shift perfect"},
        {"a clean loss with charge left", Decided(false, charged, SteadyCar("Falcon", 1000 / 9.27f, 1000, 12)),
         "Lost by 0.73 s", "Every shift perfect, but the turbo charge went unused"},
        {"a clean loss", Decided(false, perfect(SteadyCar("", 100, 1000, 12)), SteadyCar("Falcon", 1000 / 9.27f, 1000, 12)),
         "Lost by 0.73 s", "Every shift perfect: the Falcon is quicker. Upgrade or buy a car in the garage"},
        {"no shifts", Decided(false, SteadyCar("", 100, 1000, 12), SteadyCar("Falcon", 1000 / 9.5f, 1000, 12)),
         "Lost by 0.50 s", "No shifts: 1st gear all the way. Tap SHIFT when the light comes on"},
        // The line said won, the times read between frames say a hair slower: no negative margin.
        {"a photo finish", Decided(true, perfect(SteadyCar("", 1000 / 10.004f, 1000, 12)), SteadyCar("Hornet", 100, 1000, 12)),
         "Won by 0.00 s", "Every shift perfect"},
    };
    for (const Case& c : cases) {
        const RaceVerdict v = Analyse(c.record);
        EXPECT_EQ(MarginText(v), c.margin) << c.what;
        EXPECT_EQ(v.costLine, c.line) << c.what;
        EXPECT_FALSE(v.playerEstimated || v.opponentEstimated) << c.what;
    }
    EXPECT_EQ(MarginText(Analyse(RaceRecord{})), "") << "no result, no margin";
}

// The estimate is the last sample's time plus the remaining distance at its speed: 18 + 100 / 50 =
// 20 s, against the player's 10 s. The tolerance absorbs the drift of the summed sample times.
TEST(RaceAnalysis, ACarThatHasNotCrossedIsEstimatedFromItsLastSpeed) {
    // The opponent stopped being sampled at 900 m doing 50 m/s: 2 s more to the line.
    RaceRecord r = Decided(true, SteadyCar("", 100, 1000, 12), SteadyCar("Hornet", 50, 1000, 18));
    const RaceVerdict v = Analyse(r);
    EXPECT_TRUE(v.opponentEstimated);
    EXPECT_NEAR(v.opponentTime, 20.0f, 1e-3f);
    EXPECT_NEAR(v.margin, 10.0f, 1e-3f);
    EXPECT_EQ(SecondsText(10.4167f), "10.42 s");
}

// 11, 12 and 13 take "th" in spite of their last digit, while 21 and 22 go back to "st" and "nd".
TEST(RaceAnalysis, GearsReadAsOrdinals) {
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                                                 {13, "13th"}, {21, "21st"}, {22, "22nd"}};
    for (auto [gear, text] : cases) EXPECT_EQ(GearOrdinal(gear), text);
}

// Rounds to the nearest metre, so -7.6 reads -8, and drops the sign when the result is zero, so
// -0.4 does not read "-0 m". One string serves all the calls, so text left over from the call
// before would show.
TEST(RaceProgressStrip, TheGapIsTheLeadInWholeMetresWithItsSign) {
    const std::pair<float, const char*> cases[] = {{12.4f, "+12 m"}, {-7.6f, "-8 m"}, {0.2f, "0 m"}, {-0.4f, "0 m"}};
    std::string out;
    for (auto [lead, text] : cases) {
        RaceProgressStrip::FormatGap(lead, out);
        EXPECT_EQ(out, text) << lead;
    }
}

// ---- whole races on the real templates ----------------------------------------------------------

// The level's services, garage, cameras and strip (200 m, no scenery), both race cars, the message root and a
// time slip that opens when the test asks. The run-out is shortened with the strip: the lanes keep the
// proportions under which their arc length and the cars' positions agree to a fraction of a millimetre.
const char* kRaceScene = R"({"objects": [
  {"template": "Level/Services", "overrides": {".": {"Level": {"_sceneNumber": 1}}}},
  {"template": "Level/Garage"},
  {"template": "Level/Cameras"},
  {"template": "Level/Strip", "overrides": {".": {"TrackDressing": {"length": 200, "runOut": 100, "sceneryDensity": 0}},
                                            "RaceRecorder": {"RaceRecorder": {"sampleCapacity": SAMPLES}}}},
  {"template": "Race/PlayerCar"},
  {"template": "Race/EnemyCar"},
  {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "RectTransform", "id": "hudRect"},
                                 {"type": "UiMessagesRoot", "fields": {"root": "hudRect"}}],
   "children": [{"template": "TimeSlip", "name": "Slip", "active": false}]}
]})";

// Builds the scene from text, drives the player's car frame by frame and notes what the test
// itself saw, so the recorder's data can be compared with an independent observation. Race() has
// to run before Record(), which looks the recorder up in the built scene.
class RecordedRace : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterGameTypes();
        App::InstallGameSystems(host.GetEngine());
        host.GetEngine().AddSystem<Platform::UiSystem>();
        // These caches are static and outlive a scene, so they are cleared before and after each
        // race; otherwise one race could find objects of the last.
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
        // A fixed seed makes races repeatable; the test that compares two races relies on SetUp
        // starting the generator from the same point.
        Platform::Random::InitState(7);
    }
    void TearDown() override {
        host.GetEngine().Quit();
        Kavo::Global::Cache::ZellCacheCore::Reset();
        Source::Code::References::Refs::Reset();
    }

    struct Observed {
        std::vector<float> shiftRpm;  // what the test shifted at
        float startTime = 0;
        // -1 stands for a mark not seen yet. If a mark is never passed, it stays below any real
        // split and the comparison fails.
        std::array<float, 4> quarterFrame{-1, -1, -1, -1};  // the frame time the player was first seen past each mark
    };

    // Races with the player shifting out of gear g at shiftAt[g - 1] revolutions; until the record is complete.
    Observed Race(const std::vector<float>& shiftAt, int samples = 4096) {
        std::string scene = kRaceScene;
        // The placeholder is seven characters long and is not valid JSON, so it has to be replaced
        // before the text is parsed.
        scene.replace(scene.find("SAMPLES"), 7, std::to_string(samples));
        Platform::Data::BuildSceneFromText(scene, "scenes/RecordedRace.json");
        host.Step();
        Observed seen;
        // Read after the first step and right before the running state is pushed, with no frame in
        // between, so the times noted here count from the start of the race.
        seen.startTime = static_cast<float>(host.GetEngine().GetTime().time);
        Platform::FindObjectOfType<Tessel::Core::GameStateMachine>()->Push<Tessel::Core::RunningState>();
        PlayerCar* car = PlayerCar::Instance();
        RaceRecorder* recorder = RaceRecorder::Find();
        auto* follower = car->GetComponent<Platform::SplineFollower>();
        // At 75 frames a second this allows 60 s, so a race that does not complete ends the loop
        // and fails in the test's own checks instead of hanging.
        for (int frame = 0; frame < 75 * 60 && !recorder->Record().complete; ++frame) {
            CarTransmission& t = *car->Transmission();
            const int gear = t.CurrentGear();
            const float rpm = car->Engine()->CurrentRevolutions();
            // Entry 0 of shiftAt is for 1st gear. The test that gear is within the list comes
            // before the indexing and guards it. Shifting ends when the player has finished, is in
            // top gear or has used up the list.
            if (!recorder->Record().player.Finished() && gear < t.MaxGearCount && gear <= static_cast<int>(shiftAt.size()) &&
                t.CanPerformSwitch() && !car->Engine()->IsNeutralGear && rpm >= shiftAt[static_cast<std::size_t>(gear - 1)]) {
                // Holds the revolutions read before the shift, since the shift itself changes
                // them; the recorder's value is compared with this one.
                seen.shiftRpm.push_back(rpm);
                t.TrySwitchUpGear();
            }
            host.Step();
            const float now = static_cast<float>(host.GetEngine().GetTime().time) - seen.startTime;
            // The strip is 200 m, so the marks lie at 50, 100, 150 and 200 m. Each one takes the
            // time of the first frame at or past it, and a frame that crosses two marks stamps
            // both.
            for (int q = 0; q < 4; ++q)
                if (seen.quarterFrame[static_cast<std::size_t>(q)] < 0 && follower->CurrentDistance() >= 50.0f * (q + 1))
                    seen.quarterFrame[static_cast<std::size_t>(q)] = now;
        }
        return seen;
    }

    // The reference belongs to the recorder in the current scene, so values needed after TearDown
    // have to be copied out first.
    const RaceRecord& Record() { return RaceRecorder::Find()->Record(); }

    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
};

// Follows one race through every reader: the record against what the test saw, the analysis
// against the record, and the time slip against the analysis. Shifts at 5600 are graded Good and
// count as early, those at 6900 Perfect.
TEST_F(RecordedRace, ARaceWithTwoEarlyShiftsReadsBackItsShiftsTimesSplitsAndWhatTheyCost) {
    // Early out of 1st, perfect, early out of 3rd, perfect from then on.
    const Observed seen = Race({5600, 6900, 5600, 6900, 6900});
    const RaceRecord& r = Record();
    ASSERT_TRUE(r.complete && r.decided);
    EXPECT_FLOAT_EQ(r.length, 200);
    ASSERT_GE(r.player.shifts.size(), 3u);
    const ShiftGrade expected[] = {ShiftGrade::Good, ShiftGrade::Perfect, ShiftGrade::Good, ShiftGrade::Perfect,
                                   ShiftGrade::Perfect};
    for (std::size_t i = 0; i < r.player.shifts.size(); ++i) {
        const RaceShift& s = r.player.shifts[i];
        // The recorded gear is the one shifted into, so the first shift, out of 1st, reads 2.
        EXPECT_EQ(s.gear, static_cast<int>(i) + 2);
        EXPECT_EQ(s.grade, expected[i]) << "shift " << i;
        EXPECT_FLOAT_EQ(s.revolutions, seen.shiftRpm[i]) << "the revolutions it was graded by, before the slow-down";
        EXPECT_GT(s.distance, 0);
    }
    // Each quarter was passed between the frame before the test saw it and that frame.
    const float frame = 1.0f / 75.0f;
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_LE(r.player.splits[q], seen.quarterFrame[q] + 1e-4f) << q;
        EXPECT_GE(r.player.splits[q], seen.quarterFrame[q] - frame - 1e-4f) << q;
        EXPECT_GT(r.opponent.splits[q], 0) << "the opponent's splits too";
        if (q) {
            EXPECT_GT(r.player.splits[q], r.player.splits[q - 1]);
        }
    }
    EXPECT_TRUE(r.player.Finished() && r.opponent.Finished());

    const RaceVerdict v = Analyse(r);
    // Both cars crossed the line, so the verdict takes the last split unchanged and exact equality
    // holds.
    EXPECT_EQ(v.playerTime, r.player.splits[3]);
    EXPECT_EQ(v.opponentTime, r.opponent.splits[3]);
    EXPECT_EQ(v.won, r.playerWon);
    EXPECT_EQ(v.won, v.playerTime < v.opponentTime) << "the line and the times agree away from a photo finish";
    EXPECT_NEAR(v.margin, std::fabs(v.playerTime - v.opponentTime), 1e-5f);
    EXPECT_EQ(v.earlyShifts, 2);
    EXPECT_EQ(v.perfectShifts, static_cast<int>(r.player.shifts.size()) - 2);
    EXPECT_GT(v.earlyCost, 0.2f);
    // Costs are stored by shift index: the early shift 0 has a cost, and the perfect shift 1 costs
    // exactly zero.
    EXPECT_GT(v.shiftCosts[0], 0.0f);
    EXPECT_EQ(v.shiftCosts[1], 0.0f);
    char cost[64];
    std::snprintf(cost, sizeof cost, "2 early shifts cost about %.1f s", static_cast<double>(v.earlyCost));
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the line free.
    EXPECT_EQ(v.costLine.rfind(cost, 0), 0u) << v.costLine;
    EXPECT_GT(v.topSpeed, 0);
    float fastest = 0;
    // Samples beyond the line belong to the run-out and are left out. The top speed may be higher
    // than the fastest sample, as a peak can fall between two samples.
    for (const RaceSample& s : r.player.samples)
        if (s.distance <= r.length) fastest = std::max(fastest, s.speed);
    EXPECT_GE(v.topSpeed, fastest);

    // The slip says the same.
    auto* slip = Platform::FindObjectOfType<TimeSlip>(true);
    ASSERT_NE(slip, nullptr);
    slip->GetSceneObject()->SetActive(true);
    EXPECT_EQ(slip->marginText->text, MarginText(v));
    EXPECT_NE(slip->timesText->text.find("YOU " + SecondsText(v.playerTime)), std::string::npos) << slip->timesText->text;
    EXPECT_NE(slip->timesText->text.find("HORNET " + SecondsText(v.opponentTime)), std::string::npos) << slip->timesText->text;
    EXPECT_EQ(slip->costText->text, v.costLine);
    std::vector<std::string> cells;
    std::vector<Platform::Text*> texts;
    slip->splitsTable->GetComponentsInChildren(texts, true);
    // The texts are gathered in one list and searched by value, so the check does not depend on
    // the table's rows and columns.
    for (Platform::Text* t : texts) cells.push_back(t->text);
    char split[16];
    for (float t : {r.player.splits[0], r.opponent.splits[2], v.playerTime}) {
        std::snprintf(split, sizeof split, "%.2f", static_cast<double>(t));
        EXPECT_NE(std::find(cells.begin(), cells.end(), split), cells.end()) << split;
    }
    const Platform::LinePlot& plot = *slip->plot;
    EXPECT_EQ(plot.markers.size(), r.player.shifts.size() + r.opponent.shifts.size());
    int early = 0;
    // Adds one for each matching marker, over both cars, so the expected two are the player's
    // early shifts alone.
    for (const auto& m : plot.markers) early += m.shape == Platform::PlotMarkerShape::TriangleDown;
    EXPECT_EQ(early, 2) << "early shifts are marked by their own shape";
}

// The difference between the two finish times is the real cost that the estimate has to approach.
// The tolerance has a relative and a fixed part: a real cost of 0.4 s allows 0.14 + 0.15 = 0.29 s
// either way.
TEST_F(RecordedRace, TheCostOfEarlyShiftsIsCloseToWhatTheyReallyCost) {
    // The same race twice, from the same seed: shifting in the window, then early twice.
    Race({6900, 6900, 6900, 6900, 6900});
    // Copied as a plain number, because the recorder goes away with the first race.
    const float clean = Record().player.FinishTime();
    ASSERT_EQ(Analyse(Record()).costLine, Record().playerWon ? "Every shift perfect" : Analyse(Record()).costLine);
    // Restarts within one test: the scene is shut down, the caches are cleared and the generator
    // is seeded again, so just the shift points differ between the races.
    TearDown();
    SetUp();
    Race({5600, 6900, 5600, 6900, 6900});
    const float missed = Record().player.FinishTime();
    const RaceVerdict v = Analyse(Record());
    const float real = missed - clean;
    // Makes sure the early shifts lost a real amount of time; with a tiny difference the fixed
    // tolerance would accept almost any estimate.
    ASSERT_GT(real, 0.2f);
    EXPECT_NEAR(v.earlyCost, real, 0.35f * real + 0.15f) << "estimated " << v.earlyCost << " s, really " << real << " s";
}

// A buffer of 64 is too small for the race at the full sampling rate. Thinning it by half must
// keep the sample at time 0, leave the times rising and go on to within a second of the finish. A
// capacity still at 64 shows that room came from dropping samples, not from a larger allocation.
TEST_F(RecordedRace, AFullBufferKeepsEveryOtherSampleAndStillCoversTheWholeRace) {
    Race({6900, 6900, 6900, 6900, 6900}, 64);
    const RaceRecord& r = Record();
    ASSERT_TRUE(r.complete);
    for (const CarRaceRecord* car : {&r.player, &r.opponent}) {
        EXPECT_LE(car->samples.size(), 64u);
        EXPECT_GT(car->samples.size(), 16u);
        EXPECT_EQ(car->samples.front().time, 0.0f);
        for (std::size_t i = 1; i < car->samples.size(); ++i) EXPECT_GT(car->samples[i].time, car->samples[i - 1].time);
        EXPECT_GT(car->samples.back().time, car->FinishTime() - 1.0f) << "sampled up to the end";
        EXPECT_EQ(car->samples.capacity(), 64u) << "no buffer grew";
    }
}

}  // namespace
