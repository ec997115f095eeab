// Transform shortcuts: rotate modes, per-axis moves, scales, jumps and shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Drives the Transform helpers for rotation, movement, scale, jumps and shakes, and compares the
// resulting pose with one worked out by hand. Poses are reached either by stepping the host frame
// by frame or by moving a tween's play head with Goto. Frames rounds to the nearest frame at 75
// per second, so 0.5 s becomes 38 frames, slightly past the end of a half-second tween. Easing is
// linear by default through the fixture, and shakes are repeatable because the random state is set
// before they are created.
int Frames(float seconds) { return static_cast<int>(seconds * 75.0f + 0.5f); }

class ShortcutsTest : public ::testing::Test {
protected:
    // Linear easing lets the tests below predict positions and angles part way through from the
    // time alone.
    ShortcutsTest() { tweens->defaults.ease = Ease::Linear; }
    Testing::TestHost host;
    TweenManager* tweens = host.GetEngine().AddSystem<TweenManager>();
    SceneObject* box = host.CreateObject("Box");
    Transform& T() { return box->GetTransform(); }
};

// Compares orientations, not turns: 270 and -90 degrees about y count as the same. Telling the way
// round therefore needs a sample part way through.
float AngleTo(const Quaternion& q, const Vector3& euler) { return Quat::Angle(q, Quat::Euler(euler)); }

TEST_F(ShortcutsTest, FastRotationTakesTheShortestWay) {
    Tween t = DORotate(T(), {0, 270, 0}, 1.0f);
    t.Goto(0.5f, true);
    // The short way to 270 is -90, so half way is -45. Going the long way would give 135.
    EXPECT_LT(AngleTo(T().Rotation(), {0, -45, 0}), 0.05f);
    host.Step(Frames(0.5f));
    EXPECT_LT(AngleTo(T().Rotation(), {0, 270, 0}), 0.05f);
}

TEST_F(ShortcutsTest, FastBeyond360SpinsThroughEveryDegreeOfTheAngles) {
    Tween t = DOLocalRotate(T(), {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetAutoKill(false);
    // The end at 720 looks like not having turned at all, so the samples in between are what prove
    // the two full turns. At 0.625 s the angle is 450, seen as 90.
    const float checks[][2] = {{0.125f, 90}, {0.25f, 180}, {0.375f, 270}, {0.625f, 450}, {1.0f, 720}};
    for (const auto& c : checks) {
        t.Goto(c[0]);
        EXPECT_LT(AngleTo(T().LocalRotation(), {0, c[1], 0}), 0.05f) << c[0];
    }
}

TEST_F(ShortcutsTest, AxisAddModesTurnAboutTheObjectsOrTheWorldsAxes) {
    // The tilt makes the object's up axis differ from the world's. Without it both modes would
    // give the same result.
    const Quaternion start = Quat::Euler(0, 0, 90);
    T().SetRotation(start);
    DORotate(T(), {0, 90, 0}, 0.2f, RotateMode::LocalAxisAdd);
    host.Step(Frames(0.2f));
    // Multiplying the turn on the right applies it about the object's own axes. The world mode
    // below multiplies on the left.
    EXPECT_LT(Quat::Angle(T().Rotation(), start * Quat::Euler(0, 90, 0)), 0.05f);

    // The first tween has turned the object, so the second mode needs the same start again.
    T().SetRotation(start);
    DORotate(T(), {0, 90, 0}, 0.2f, RotateMode::WorldAxisAdd);
    host.Step(Frames(0.2f));
    EXPECT_LT(Quat::Angle(T().Rotation(), Quat::Euler(0, 90, 0) * start), 0.05f);
    // The two differ for a tilted object, so the mode matters.
    EXPECT_GT(Quat::Angle(start * Quat::Euler(0, 90, 0), Quat::Euler(0, 90, 0) * start), 10.0f);
}

TEST_F(ShortcutsTest, LocalAxisAddOnALocalRotationSwingsAboutTheOwnUpAxis) {
    SceneObject* car = host.CreateObject("Car");
    car->GetTransform().SetRotation(Quat::Euler(0, 30, 0));
    SceneObject* model = host.CreateObject("Model", &car->GetTransform());
    DOLocalRotate(model->GetTransform(), {0, 20, 0}, 0.2f, RotateMode::LocalAxisAdd);
    host.Step(Frames(0.2f));
    EXPECT_LT(AngleTo(model->GetTransform().LocalRotation(), {0, 20, 0}), 0.05f);
    // Both turns are about y, so the angles add: 30 from the car and 20 from the model.
    EXPECT_LT(AngleTo(model->GetTransform().Rotation(), {0, 50, 0}), 0.05f);
}

TEST_F(ShortcutsTest, WorldAxisAddOnALocalRotationTurnsAboutTheWorldAxis) {
    SceneObject* parent = host.CreateObject("Parent");
    parent->GetTransform().SetRotation(Quat::Euler(0, 0, 90));
    SceneObject* child = host.CreateObject("Child", &parent->GetTransform());
    // Read before the tween runs, because the expected result is the world turn applied to this
    // orientation.
    const Quaternion worldStart = child->GetTransform().Rotation();
    DOLocalRotate(child->GetTransform(), {0, 45, 0}, 0.2f, RotateMode::WorldAxisAdd);
    host.Step(Frames(0.2f));
    EXPECT_LT(Quat::Angle(child->GetTransform().Rotation(), Quat::Euler(0, 45, 0) * worldStart), 0.05f);
}

TEST_F(ShortcutsTest, RelativeRotationAddsToTheCurrentAngles) {
    T().SetLocalEulerAngles({0, 10, 0});
    DOLocalRotate(T(), {0, 30, 0}, 0.2f).SetRelative();
    host.Step(Frames(0.2f));
    EXPECT_LT(AngleTo(T().LocalRotation(), {0, 40, 0}), 0.05f);
}

TEST_F(ShortcutsTest, AQuaternionRotationEndsOnTheGivenOrientation) {
    const Quaternion end = Quat::Euler(20, -40, 60);
    DORotateQuaternion(T(), end, 0.2f);
    host.Step(Frames(0.2f));
    EXPECT_LT(Quat::Angle(T().Rotation(), end), 0.05f);
}

TEST_F(ShortcutsTest, PerAxisMovesOnDifferentAxesCombine) {
    SceneObject* parent = host.CreateObject("Parent");
    parent->GetTransform().SetPosition({100, 0, 0});
    SceneObject* child = host.CreateObject("Child", &parent->GetTransform());
    Transform& c = child->GetTransform();
    // World x 105 is local x 5 under a parent at 100. The three moves stay independent only if
    // each leaves the other two axes alone.
    DOMoveX(c, 105, 0.2f);
    DOMoveY(c, 3, 0.4f);
    DOLocalMoveZ(c, -2, 0.2f);
    host.Step(Frames(0.4f));
    EXPECT_NEAR(c.Position().x, 105, 1e-4f);
    EXPECT_NEAR(c.Position().y, 3, 1e-4f);
    EXPECT_NEAR(c.LocalPosition().z, -2, 1e-4f);
}

TEST_F(ShortcutsTest, ScalesTweenEveryAxisOrOne) {
    DOScale(T(), 3.0f, 0.2f);
    host.Step(Frames(0.2f));
    EXPECT_EQ(T().LocalScale(), (Vector3{3, 3, 3}));
    DOScaleY(T(), 1.0f, 0.2f);
    // Runs together with the y scale. It adds 1 to x, so the scale goes from (3, 3, 3) to (4, 1,
    // 3).
    DOBlendableScaleBy(T(), {1, 0, 0}, 0.2f);
    host.Step(Frames(0.2f));
    EXPECT_EQ(T().LocalScale(), (Vector3{4, 1, 3}));
}

TEST_F(ShortcutsTest, AJumpHopsOverTheStraightPathAndLandsOnTheEnd) {
    // Two hops in one second take 0.5 s each, so the tops are at 0.25 and 0.75 s while x moves
    // evenly.
    Tween jump = DOJump(T(), {10, 0, 0}, 2.0f, 2, 1.0f).SetAutoKill(false);
    jump.Goto(0.25f);
    EXPECT_NEAR(T().Position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(T().Position().y, 2.0f, 1e-4f);  // top of the first hop
    jump.Goto(0.5f);
    EXPECT_NEAR(T().Position().y, 0.0f, 1e-4f);  // landed between hops
    jump.Goto(0.75f);
    EXPECT_NEAR(T().Position().y, 2.0f, 1e-4f);
    jump.Goto(1.0f);
    EXPECT_EQ(T().Position(), (Vector3{10, 0, 0}));
}

TEST_F(ShortcutsTest, ALocalRelativeJumpLandsOffsetFromWhereItStarted) {
    T().SetLocalPosition({1, 1, 1});
    DOLocalJump(T(), {0, 0, 4}, 1.0f, 1, 0.2f).SetRelative();
    host.Step(Frames(0.2f));
    EXPECT_EQ(T().LocalPosition(), (Vector3{1, 1, 5}));
}

// Records the local position after each frame of one shake. Seeding and resetting the position
// first make a run depend on the seed and not on earlier runs.
std::vector<Vector3> ShakePath(Testing::TestHost& host, Transform& t, std::uint32_t seed) {
    Random::InitState(seed);
    t.SetLocalPosition({0, 0, 0});
    DOShakePosition(t, 0.5f, Vector3{1, 2, 0}, 10, 90);
    std::vector<Vector3> path;
    // 38 frames cover 0.507 s, so the last sample is taken after the shake has ended.
    for (int i = 0; i < Frames(0.5f); ++i) {
        host.Step();
        path.push_back(t.LocalPosition());
    }
    return path;
}

TEST_F(ShortcutsTest, AShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    std::vector<Vector3> path = ShakePath(host, T(), 11);
    float widest = 0;
    for (const Vector3& p : path) {
        EXPECT_LE(std::abs(p.x), 1.0f + 1e-5f);
        EXPECT_LE(std::abs(p.y), 2.0f + 1e-5f);
        EXPECT_FLOAT_EQ(p.z, 0);
        widest = std::max(widest, Vec::Magnitude(p));
    }
    // Guards against a shake that stays within its limits by hardly moving.
    EXPECT_GT(widest, 0.3f);
    EXPECT_EQ(path.back(), (Vector3{0, 0, 0}));
}

TEST_F(ShortcutsTest, TheSameSeedShakesTheSameWay) {
    // The order in which the two arguments are evaluated is not fixed, which does no harm because
    // each call seeds and resets for itself.
    EXPECT_EQ(ShakePath(host, T(), 5), ShakePath(host, T(), 5));
    EXPECT_NE(ShakePath(host, T(), 5), ShakePath(host, T(), 6));
}

TEST_F(ShortcutsTest, AShakeWithFadeOutGetsSmallerTowardTheEnd) {
    Random::InitState(3);
    DOShakeRotation(T(), 1.0f, {0, 0, 30}, 10, 90, true);
    float early = 0, late = 0;
    for (int i = 0; i < Frames(1.0f); ++i) {
        host.Step();
        float a = Quat::Angle(T().LocalRotation(), Quat::Identity());
        // Compares the largest swing of roughly the first and last 0.3 s. Single frames would not
        // do, as a shake can pass near its rest pose at any time.
        if (i < Frames(0.3f)) early = std::max(early, a);
        else if (i >= Frames(0.7f)) late = std::max(late, a);
    }
    EXPECT_GT(early, late);
    EXPECT_LT(Quat::Angle(T().LocalRotation(), Quat::Identity()), 1e-3f);
}

TEST_F(ShortcutsTest, AScaleShakeEndsOnTheStartingScale) {
    T().SetLocalScale({2, 2, 2});
    DOShakeScale(T(), 0.3f, {0.5f, 0.5f, 0.5f});
    host.Step(Frames(0.3f));
    EXPECT_EQ(T().LocalScale(), (Vector3{2, 2, 2}));
}

TEST_F(ShortcutsTest, DOKillStopsOnlyTheTweensOfThatTransform) {
    SceneObject* other = host.CreateObject("Other");
    DOLocalMoveX(T(), 1, 0.2f);
    DOScale(T(), 2.0f, 0.2f);
    Tween kept = DOLocalMoveX(other->GetTransform(), 1, 0.2f);
    // The count covers the move and the scale of this transform. The other object's tween is the
    // one left active.
    EXPECT_EQ(DOKill(T()), 2);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(tweens->ActiveCount(), 1);
}

}  // namespace
