// Spline paths (shape, arc length, world space, projection) and the follower that drives objects on them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/spline/Spline.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Compares each axis on its own, so the distance between the points may slightly exceed tol. A tol
// of 0 demands equal values.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Needs a live TestHost, which is why the tests declare one first. The points are written straight
// into the component after it is added, with no call to announce the change.
SplinePath* MakePath(std::vector<Vector3> points, bool closed = false) {
    SceneObject* o = SceneObject::Create("Path");
    auto* path = o->AddComponent<SplinePath>();
    path->points = std::move(points);
    path->closed = closed;
    return path;
}

std::vector<Vector3> Circle(float radius, int count) {
    std::vector<Vector3> pts;
    // Stops before count, so the first point is not repeated at the end; the closed flag of the
    // path joins the last point to the first. With radius 10 and count 16, i = 0 gives (10, 0, 0)
    // and i = 4 gives about (0, 0, 10).
    for (int i = 0; i < count; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(count);
        pts.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    return pts;
}

// An S-shaped open road: curves both ways, uneven point spacing.
std::vector<Vector3> SRoad() { return {{0, 0, 0}, {0, 0, 8}, {6, 0, 14}, {6, 0, 22}, {-2, 0, 30}, {-2, 0, 45}}; }

// Arc length between two percents, measured by fine chords of EvaluatePosition.
float ChordLength(const SplinePath& path, float from, float to, int steps = 4000) {
    // Uses only EvaluatePosition, so it checks Length() and the percent mapping independently.
    // Chords cut corners, so the sum comes out slightly short on a curve, and more steps shrink
    // the gap.
    float total = 0;
    Vector3 prev = path.EvaluatePosition(from);
    for (int i = 1; i <= steps; ++i) {
        Vector3 p = path.EvaluatePosition(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        total += glm::length(p - prev);
        prev = p;
    }
    return total;
}

// Every follower test gets a fresh host, built before its body runs, so followers and paths can be
// created at once.
class SplineFollowerTest : public ::testing::Test {
protected:
    Testing::TestHost host;
    SplineFollower* MakeFollower(SplinePath* path, float speed) {
        SceneObject* car = SceneObject::Create("Car");
        auto* f = car->AddComponent<SplineFollower>();
        f->followSpeed = speed;
        // Assigning the path places the object at its start position, so fields that affect the
        // start have to be set earlier. Tests that need this add the component themselves instead
        // of calling this helper.
        f->SetSpline(path);
        return f;
    }
};

}  // namespace

TEST(SplinePath, HelloWorldAStraightTwoPointPathIsAsLongAsItsChord) {
    Testing::TestHost host;
    SplinePath* path = MakePath({{0, 0, 0}, {3, 0, 4}});
    // A 3-4-5 triangle: length 5, midpoint (1.5, 0, 2) and unit direction (3/5, 0, 4/5).
    EXPECT_FLOAT_EQ(path->Length(), 5.0f);
    ExpectNear(path->EvaluatePosition(0.5f), {1.5f, 0, 2}, 1e-5f);
    ExpectNear(path->EvaluateDirection(0.2f), {0.6f, 0, 0.8f}, 1e-5f);
}

TEST(SplinePath, StraightPathsAreUniformInDistanceWhateverThePointSpacing) {
    Testing::TestHost host;
    struct Case {
        std::vector<Vector3> points;
        float length;
    };
    // The inner points are bunched up on purpose. In the third case they sit at 7 and 8 of 20, yet
    // percent 0.25 has to land at x = 5, because percent measures distance and not the point
    // index.
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}}, 10.0f},
        {{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}}, 10.0f},
        {{{0, 0, 0}, {7, 0, 0}, {8, 0, 0}, {20, 0, 0}}, 20.0f},
        {{{0, 5, 0}, {0, 5, 2}, {0, 5, 100}}, 100.0f},
    };
    for (const Case& c : cases) {
        SplinePath* path = MakePath(c.points);
        EXPECT_NEAR(path->Length(), c.length, c.length * 1e-4f);
        for (float p : {0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f}) {
            Vector3 expected = c.points.front() + (c.points.back() - c.points.front()) * p;
            // The tolerance grows with the path: 0.02 for a length of 10, 0.2 for a length of 100.
            ExpectNear(path->EvaluatePosition(p), expected, c.length * 2e-3f);
        }
    }
}

TEST(SplinePath, TheCurvePassesThroughEveryControlPoint) {
    Testing::TestHost host;
    std::vector<Vector3> pts = SRoad();
    SplinePath* path = MakePath(pts);
    for (const Vector3& p : pts) {
        // The percent of a control point isn't known beforehand, so Project finds it and
        // evaluating there has to lead back to the point.
        float percent = path->Project(p);
        ExpectNear(path->EvaluatePosition(percent), p, 1e-2f);
    }
    ExpectNear(path->EvaluatePosition(0), pts.front(), 1e-5f);
    ExpectNear(path->EvaluatePosition(1), pts.back(), 1e-4f);
}

TEST(SplinePath, AClosedCircleOfPointsHasNearlyTheCircleLengthAndRadius) {
    Testing::TestHost host;
    SplinePath* path = MakePath(Circle(10, 16), true);
    // The circumference is about 62.83. Straight lines between the 16 points would add up to about
    // 62.43, outside the tolerance, so the path really has to curve.
    EXPECT_NEAR(path->Length(), 2 * Mathf::PI * 10, 0.2f);
    for (int i = 0; i <= 40; ++i) {
        SplineSample s = path->Evaluate(static_cast<float>(i) / 40.0f);
        // The middle of a straight side would lie at radius 9.81, which also fails here.
        EXPECT_NEAR(glm::length(s.position), 10.0f, 0.05f);
        // The circle is centred on the origin, so the normalized position is the radius direction,
        // and a tangent is perpendicular to it.
        EXPECT_NEAR(glm::dot(s.direction, Vec::Normalized(s.position)), 0.0f, 0.02f) << "tangent of a circle";
    }
}

TEST(SplinePath, ArcLengthTableMatchesFineChordsOnACurvedPath) {
    Testing::TestHost host;
    SplinePath* path = MakePath(SRoad());
    EXPECT_NEAR(path->Length(), ChordLength(*path, 0, 1), 0.02f);
    // Equal steps of percent cover equal distances.
    float tenth = path->Length() / 10.0f;
    // Each slice is measured by chords against a tenth of the total, so a table that is right only
    // in its sum would still fail.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(ChordLength(*path, i / 10.0f, (i + 1) / 10.0f, 400), tenth, 0.02f) << "slice " << i;
}

TEST(SplinePath, PercentAndDistanceConvertBothWaysAndClampOnAnOpenPath) {
    Testing::TestHost host;
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 50}});
    // On a length of 50, percent 0.3 is distance 15. Percent 1.5 clamps to the end and distance -4
    // to the start.
    EXPECT_FLOAT_EQ(path->PercentToDistance(0.3f), 15.0f);
    EXPECT_FLOAT_EQ(path->DistanceToPercent(15.0f), 0.3f);
    EXPECT_FLOAT_EQ(path->PercentToDistance(1.5f), 50.0f);
    EXPECT_FLOAT_EQ(path->DistanceToPercent(-4.0f), 0.0f);
    // The returned sample reports the clamped distance of 50, not the 80 that was asked for.
    SplineSample s = path->EvaluateAtDistance(80.0f);
    EXPECT_FLOAT_EQ(s.distance, 50.0f);
    EXPECT_FLOAT_EQ(s.percent, 1.0f);
}

TEST(SplinePath, AClosedPathWrapsPercentAndDistance) {
    Testing::TestHost host;
    SplinePath* path = MakePath(Circle(5, 12), true);
    ExpectNear(path->EvaluatePosition(1.25f), path->EvaluatePosition(0.25f), 1e-3f);
    ExpectNear(path->EvaluatePosition(-0.25f), path->EvaluatePosition(0.75f), 1e-3f);
    ExpectNear(path->EvaluatePosition(1.0f), path->EvaluatePosition(0.0f), 1e-3f);
    // Two units past a full lap is the same as two units from the start.
    EXPECT_NEAR(path->EvaluateAtDistance(path->Length() + 2.0f).distance, 2.0f, 1e-3f);
}

TEST(SplinePath, QueriesAnswerInWorldSpaceAndFollowTheTransform) {
    Testing::TestHost host;
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    Transform& t = *path->GetTransform();
    t.SetPosition({5, 1, 0});
    t.SetEulerAngles({0, 90, 0});  // local +Z becomes world +X
    // The local end (0, 0, 10) turns into (10, 0, 0), and adding the position (5, 1, 0) gives (15,
    // 1, 0).
    ExpectNear(path->EvaluatePosition(1.0f), {15, 1, 0}, 1e-4f);
    ExpectNear(path->EvaluateDirection(0.5f), {1, 0, 0}, 1e-5f);
    // The path has already been queried, so anything it keeps from before must follow the new
    // scale. The length doubles to 20 and the end moves to 5 + 20 = 25.
    t.SetLocalScale({2, 2, 2});
    EXPECT_NEAR(path->Length(), 20.0f, 1e-3f);
    ExpectNear(path->EvaluatePosition(1.0f), {25, 1, 0}, 1e-3f);
}

TEST(SplinePath, EditingThePointsRebuildsTheTable) {
    Testing::TestHost host;
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(path->Length(), 10.0f, 1e-4f);
    // The vector is edited directly after a query, so the path itself has to notice that its table
    // is out of date.
    path->points.push_back({0, 0, 30});
    EXPECT_NEAR(path->Length(), 30.0f, 1e-3f);
    // The number of points stays the same here, so comparing counts alone would miss this edit.
    path->points[2] = {0, 0, 12};
    EXPECT_NEAR(path->Length(), 12.0f, 1e-3f);
}

TEST(SplinePath, ProjectFindsTheNearestPercent) {
    Testing::TestHost host;
    SplinePath* line = MakePath({{0, 0, 0}, {0, 0, 20}});
    struct Case {
        Vector3 point;
        float percent;
    };
    // Only z matters on this line: z = 5 of 20 gives 0.25 despite the sideways offset, while z =
    // -9 and z = 40 lie beyond the ends and clamp to 0 and 1.
    const Case onLine[] = {{{3, 0, 5}, 0.25f}, {{-1, 4, 15}, 0.75f}, {{0, 0, -9}, 0.0f}, {{2, 0, 40}, 1.0f}};
    for (const Case& c : onLine) EXPECT_NEAR(line->Project(c.point), c.percent, 1e-3f);

    SplinePath* ring = MakePath(Circle(10, 16), true);
    for (float p : {0.1f, 0.33f, 0.5f, 0.8f}) {
        SplineSample s = ring->Evaluate(p);
        // Moving straight out along the radius leaves the nearest point of the ring unchanged, so
        // the projection has to return the percent it started from.
        Vector3 outside = s.position + Vec::Normalized(s.position) * 3.0f;
        EXPECT_NEAR(ring->Project(outside), p, 2e-3f) << "from outside the ring at " << p;
    }
}

TEST(SplinePath, DegeneratePathsGiveFiniteAnswers) {
    Testing::TestHost host;
    // With no points the path stands in for its own transform position, and both length and
    // projected percent are 0.
    SplinePath* empty = MakePath({});
    empty->GetTransform()->SetPosition({1, 2, 3});
    EXPECT_EQ(empty->Length(), 0.0f);
    ExpectNear(empty->EvaluatePosition(0.5f), {1, 2, 3}, 0);
    EXPECT_EQ(empty->Project({9, 9, 9}), 0.0f);

    SplinePath* single = MakePath({{4, 0, 0}});
    ExpectNear(single->EvaluatePosition(0.7f), {4, 0, 0}, 0);

    // Repeated points make segments of zero length, where dividing by the length or normalizing
    // the tangent could give NaN. The direction must stay a unit vector even there.
    SplinePath* repeated = MakePath({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}});
    EXPECT_NEAR(repeated->Length(), 10.0f, 1e-2f);
    for (float p : {0.0f, 0.3f, 0.5f, 1.0f}) {
        SplineSample s = repeated->Evaluate(p);
        EXPECT_TRUE(std::isfinite(s.position.z));
        EXPECT_NEAR(glm::length(s.direction), 1.0f, 1e-4f);
    }
}

TEST_F(SplineFollowerTest, SpeedTenForOneSecondOfFramesAdvancesTenUnitsAlongACurve) {
    SplinePath* path = MakePath(SRoad());
    SplineFollower* f = MakeFollower(path, 10.0f);
    host.Step(host.GetEngine().TargetFrameRate());  // one second of frames
    EXPECT_NEAR(f->CurrentDistance(), 10.0f, 1e-3f);
    // Confirms the distance on the curve itself, not just the follower's own counter.
    EXPECT_NEAR(ChordLength(*path, 0, f->CurrentPercent()), 10.0f, 0.01f) << "measured along the curve";
    Transform& t = *f->GetTransform();
    ExpectNear(t.Position(), path->EvaluateAtDistance(10.0f).position, 1e-4f);
    ExpectNear(t.Forward(), path->EvaluateDirection(f->CurrentPercent()), 1e-4f);
    // The road starts along +Z, the direction an unturned object faces. Without this check, the
    // comparison of forward vectors could pass on a stretch where no turning was needed.
    EXPECT_GT(Vec::Angle(t.Forward(), Vectors::Forward), 5.0f) << "the curve has turned the object";
    EXPECT_NEAR(glm::dot(t.Up(), Vectors::Up), 1.0f, 1e-4f) << "kept upright on a flat path";
}

TEST_F(SplineFollowerTest, ItStopsAtTheEndAndRaisesTheEndEventOnce) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    SplineFollower* f = MakeFollower(path, 10.0f);
    int ends = 0;
    f->onEndReached.Subscribe([&] { ++ends; });
    // Half a second covers 5 of the 10 units, so the end is not reached yet.
    host.StepSeconds(0.5f);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(f->EndReached());
    // Time for 20 more units with only 5 left: the extra frames at the end must not raise the
    // event again.
    host.StepSeconds(2.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(f->EndReached());
    EXPECT_FLOAT_EQ(f->CurrentPercent(), 1.0f);
    ExpectNear(f->GetTransform()->Position(), {0, 0, 10}, 1e-4f);
    EXPECT_FLOAT_EQ(f->followSpeed, 10.0f) << "the speed is the caller's, not reset at the end";

    f->SetPercent(0.5f);  // placed back: the next arrival raises again
    host.StepSeconds(1.0f);
    EXPECT_EQ(ends, 2);
}

TEST_F(SplineFollowerTest, ANegativeSpeedRunsBackToTheStartAndEndsThere) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 10}});
    SplineFollower* f = MakeFollower(path, -10.0f);
    // A backward run needs room behind it. From the middle, 5 units at 10 per second reach the
    // start within the one second stepped below.
    f->SetPercent(0.5f);
    int ends = 0;
    f->onEndReached.Subscribe([&] { ++ends; });
    host.StepSeconds(1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(f->CurrentDistance(), 0.0f);
    ExpectNear(f->GetTransform()->Forward(), Vectors::Forward, 1e-5f);  // still faces along the path
}

TEST_F(SplineFollowerTest, LoopModeWrapsAndRaisesTheEventEveryLap) {
    SplinePath* path = MakePath(Circle(5, 12), true);
    // With the speed equal to the length, 3.5 seconds make three full laps plus half of one, so
    // percent ends near 0.5. The tolerance allows for frame rounding.
    SplineFollower* f = MakeFollower(path, path->Length());  // one lap per second
    f->wrapMode = SplineWrapMode::Loop;
    int laps = 0;
    f->onEndReached.Subscribe([&] { ++laps; });
    host.StepSeconds(3.5f);
    EXPECT_EQ(laps, 3);
    EXPECT_NEAR(f->CurrentPercent(), 0.5f, 0.02f);
}

TEST_F(SplineFollowerTest, SetPercentAndSetDistancePlaceTheObjectAtOnce) {
    SplinePath* path = MakePath(SRoad());
    // Speed 0 and no stepping of the host: the placing calls alone must move the transform.
    SplineFollower* f = MakeFollower(path, 0.0f);
    f->SetPercent(0.4f);
    SplineSample s = path->Evaluate(0.4f);
    ExpectNear(f->GetTransform()->Position(), s.position, 1e-4f);
    ExpectNear(f->GetTransform()->Forward(), s.direction, 1e-4f);
    EXPECT_FLOAT_EQ(f->CurrentPercent(), 0.4f);
    f->SetDistance(7.0f);
    ExpectNear(f->GetTransform()->Position(), path->EvaluateAtDistance(7.0f).position, 1e-4f);
    EXPECT_FLOAT_EQ(f->CurrentDistance(), 7.0f);
    f->SetPercent(3.0f);
    EXPECT_FLOAT_EQ(f->CurrentPercent(), 1.0f) << "clamped on a stopping follower";
}

TEST_F(SplineFollowerTest, WithFollowOffTheObjectStaysPutWhateverTheSpeed) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
    SceneObject* car = SceneObject::Create("Car");
    auto* f = car->AddComponent<SplineFollower>();
    f->follow = false;
    f->followSpeed = 30.0f;
    f->SetSpline(path);
    host.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(f->CurrentDistance(), 0.0f);
    f->follow = true;
    host.StepSeconds(1.0f);
    // The tolerance is wider than the travel of one frame, 30/75 = 0.4 units. The time spent with
    // follow off must not be caught up.
    EXPECT_NEAR(f->CurrentDistance(), 30.0f, 0.5f);
}

TEST_F(SplineFollowerTest, AssigningAPathPlacesTheObjectAtTheStartPosition) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 40}});
    struct Case {
        SplineStartUnit unit;
        float start;
        float distance;
    };
    // On 40 units, percent 0.25 is distance 10 and distance 6 stays 6. Distance 90 clamps to the
    // end at 40, and percent -1 to the start.
    const Case cases[] = {{SplineStartUnit::Percent, 0.25f, 10.0f},
                          {SplineStartUnit::Distance, 6.0f, 6.0f},
                          {SplineStartUnit::Distance, 90.0f, 40.0f},
                          {SplineStartUnit::Percent, -1.0f, 0.0f}};
    for (const Case& c : cases) {
        SceneObject* car = SceneObject::Create("Car");
        auto* f = car->AddComponent<SplineFollower>();
        // Both start fields are set before SetSpline, which reads them when it places the object.
        // The checks follow without stepping the host.
        f->startUnit = c.unit;
        f->startPosition = c.start;
        f->SetSpline(path);
        EXPECT_FLOAT_EQ(f->CurrentDistance(), c.distance);
        ExpectNear(car->GetTransform().Position(), {0, 0, c.distance}, 1e-4f);
    }
}

TEST_F(SplineFollowerTest, TheChosenPhaseDecidesWhenItMoves) {
    // Long enough that no follower reaches the end, so differences come from the phase alone.
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 1000}});
    SplineFollower* fixed = MakeFollower(path, 10.0f);
    fixed->updatePhase = SplineUpdatePhase::FixedUpdate;
    SplineFollower* manual = MakeFollower(path, 10.0f);
    manual->updatePhase = SplineUpdatePhase::Manual;
    SplineFollower* late = MakeFollower(path, 10.0f);
    late->updatePhase = SplineUpdatePhase::LateUpdate;
    host.StepSeconds(1.0f);
    // One fixed step moves 10 * 0.02 = 0.2 units, so the count of fixed steps may be off by one.
    EXPECT_NEAR(fixed->CurrentDistance(), 10.0f, 0.2f + 1e-3f) << "whole fixed steps of 0.02 s";
    EXPECT_NEAR(late->CurrentDistance(), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(manual->CurrentDistance(), 0.0f);
    // A manual follower ignores the frames and moves only when told: half a second at speed 10 is
    // 5 units.
    manual->Advance(0.5f);
    EXPECT_FLOAT_EQ(manual->CurrentDistance(), 5.0f);
}

TEST_F(SplineFollowerTest, AZeroTimeScaleFreezesIt) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
    SplineFollower* f = MakeFollower(path, 10.0f);
    Time::SetTimeScale(0.0f);
    host.Step(20);
    EXPECT_FLOAT_EQ(f->CurrentDistance(), 0.0f);
    // The time scale is set through a static call, not on this host, so it is put back to normal
    // for whatever runs next.
    Time::SetTimeScale(1.0f);
}

TEST_F(SplineFollowerTest, AListenerMayRestartTheRunFromTheEndEvent) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 5}});
    SplineFollower* f = MakeFollower(path, 10.0f);
    int ends = 0;
    // The listener moves the follower while the follower is still raising the event. The new
    // position must survive the rest of that update, and the next arrival must raise the event
    // again.
    f->onEndReached.Subscribe([&] {
        ++ends;
        f->SetPercent(0.0f);
    });
    host.Step(150);  // a run takes 38 frames: 5 units at 10/75 per frame
    // Three runs take 3 * 38 = 114 frames. A fourth would finish at frame 152, just past the 150
    // stepped.
    EXPECT_EQ(ends, 3);
}

TEST_F(SplineFollowerTest, ADestroyedPathLeavesTheFollowerStillAndQuiet) {
    SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 100}});
    SplineFollower* f = MakeFollower(path, 10.0f);
    host.StepSeconds(0.5f);
    Vector3 where = f->GetTransform()->Position();
    // The path is gone at once, while the follower still refers to it and keeps being updated. It
    // has to notice this and report null instead of touching the dead object.
    DestroyImmediate(path->GetSceneObject());
    host.StepSeconds(0.5f);
    EXPECT_EQ(f->Spline(), nullptr);
    ExpectNear(f->GetTransform()->Position(), where, 0);
    // Percent means nothing without a path and reads as 0, although the object stays where it was.
    EXPECT_EQ(f->CurrentPercent(), 0.0f);
}

TEST_F(SplineFollowerTest, PlacingWithoutAPathWarnsAndNonFiniteValuesAreRefused) {
    SceneObject* car = SceneObject::Create("Car");
    auto* f = car->AddComponent<SplineFollower>();
    f->SetPercent(0.5f);
    EXPECT_TRUE(host.Logs().Contains("SetPercent(0.5) without a path"));
    // With a path assigned, the refusals below can only come from the values, not from a missing
    // path.
    f->SetSpline(MakePath({{0, 0, 0}, {0, 0, 1}}));
    // Written as try and catch because the parameter name inside the exception is checked as well.
    try {
        f->SetPercent(std::nanf(""));
        FAIL() << "expected ArgumentOutOfRangeException";
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "percent");
    }
    EXPECT_THROW(f->SetDistance(INFINITY), ArgumentOutOfRangeException);
}

TEST(SplineTypes, AFollowerWhosePathIsSetAsDataIsPlacedAtItsStartPosition) {
    Testing::TestHost host;
    TypeRegistry reg;
    RegisterSplineTypes(reg);
    EXPECT_TRUE(reg.Check().empty());
    const TypeInfo* pathType = reg.FindType("SplinePath");
    const TypeInfo* followerType = reg.FindType("SplineFollower");
    ASSERT_NE(pathType, nullptr);
    ASSERT_NE(followerType, nullptr);
    EXPECT_NE(reg.FindEnum("SplineWrapMode"), nullptr);

    // As a scene file would: both objects built together, fields written before anything wakes up.
    host.GetEngine().BeginConstruction();
    SceneObject* road = SceneObject::Create("Road");
    // The cast relies on pathType having been looked up as "SplinePath", so the component it adds
    // has that class.
    auto* path = static_cast<SplinePath*>(pathType->AddTo(*road));
    path->points = {{0, 0, 0}, {0, 0, 20}};
    SceneObject* car = SceneObject::Create("Car");
    auto* follower = static_cast<SplineFollower*>(followerType->AddTo(*car));
    TypeInfo::FieldRef field = followerType->FindField("spline");
    ASSERT_TRUE(field);
    // Writes the reference through the field's address, bypassing SetSpline. The placement
    // therefore can't come from the setter and has to happen once construction has ended.
    ASSERT_TRUE(field.field->type->setRef(followerType->FieldAddress(follower, field), path));
    // Half of the 20 units, which is the z = 10 expected below.
    follower->startPosition = 0.5f;
    // Keeps the step below from driving the object on, so the position shows the placement alone.
    follower->follow = false;
    host.GetEngine().EndConstruction();

    host.Step();
    EXPECT_EQ(follower->Spline(), path);
    ExpectNear(car->GetTransform().Position(), {0, 0, 10}, 1e-4f);
}
