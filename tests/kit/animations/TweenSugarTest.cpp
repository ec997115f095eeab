// One-call punches and shakes with the house settings, restart by id, and the inline move, rotation
// and scale settings.
#include "kit/animations/TweenSugar.h"

#include <gtest/gtest.h>

#include "kit/animations/AnimationSettings.h"
#include "kit/animations/TweenSettings.h"
#include "tests/kit/animations/AnimationTestSupport.h"

namespace AnimationTests {
namespace {

using Platform::Ease;
using Platform::SceneObject;
using Platform::Tween;
using Platform::Vector3;
using Tessel::Animations::PunchData;
using Tessel::Animations::ShakeData;
using Tessel::Animations::TweenSettings;
using Tessel::Utilities::TweenSugar;

// GoogleTest builds a new fixture for each test, so `node` starts fresh every time and changes
// made through T() do not carry over into the next test.
class TweenSugarTest : public AnimationTest {
protected:
    SceneObject* node = host.CreateObject("Node");
    Platform::Transform& T() { return node->GetTransform(); }
};

TEST_F(TweenSugarTest, TheHouseSettingsLoadFromTheirTypeNameInTheDataDirectory) {
    const TweenSettings* settings = TweenSettings::Instance();
    // A fatal assertion, since the lines below dereference the pointer.
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ResourcePath(), "TweenSettings");
    EXPECT_FLOAT_EQ(settings->killDelay, 0.05f);
    EXPECT_FLOAT_EQ(settings->UIPunch.duration, 0.3f);
    EXPECT_EQ(settings->UIPunch.ease, Ease::InOutSine);
    EXPECT_EQ(settings->UIPunch.vibrato, 8);
    EXPECT_FLOAT_EQ(settings->GameplayPunch.duration, 0.2f);
    EXPECT_EQ(settings->GameplayPunch.ease, Ease::OutQuad);
    EXPECT_EQ(settings->GameplayPunch.vibrato, 10);
    // The shake values are checked only for being positive, so the data can be tuned without
    // breaking the test, while the punch values above are fixed.
    EXPECT_GT(settings->GameplayShake.duration, 0.0f) << "the shipped data sets the shakes";
    EXPECT_GT(settings->UIShake.amplitude, 0.0f);
}

TEST_F(TweenSugarTest, ANewSettingsRecordHasTheHousePunchesAndEmptyShakes) {
    // Built directly and not through Instance, so these are the defaults held in code, before any
    // data is loaded.
    TweenSettings fresh;
    EXPECT_FLOAT_EQ(fresh.killDelay, 0.05f);
    const PunchData& ui = fresh.UIPunch;
    EXPECT_FLOAT_EQ(ui.duration, 0.3f);
    EXPECT_FLOAT_EQ(ui.amplitude, 0.2f);
    EXPECT_EQ(ui.ease, Ease::InOutSine);
    EXPECT_EQ(ui.vibrato, 8);
    EXPECT_FLOAT_EQ(ui.elasticity, 1.0f);
    const PunchData& gameplay = fresh.GameplayPunch;
    EXPECT_FLOAT_EQ(gameplay.duration, 0.2f);
    EXPECT_FLOAT_EQ(gameplay.amplitude, 0.2f);
    EXPECT_EQ(gameplay.ease, Ease::OutQuad);
    EXPECT_EQ(gameplay.vibrato, 10);
    EXPECT_FLOAT_EQ(gameplay.elasticity, 1.0f);
    // Shakes default to zero in every field, which makes a shake without data the empty case that
    // AnEmptyShakeEndsAtOnceWithoutMovingTheNode covers.
    for (const ShakeData* shake : {&fresh.UIShake, &fresh.GameplayShake}) {
        EXPECT_EQ(shake->duration, 0.0f);
        EXPECT_EQ(shake->amplitude, 0.0f);
        EXPECT_EQ(shake->vibrato, 0);
        EXPECT_EQ(shake->randomness, 0.0f);
    }
}

TEST_F(TweenSugarTest, AUiPunchSwingsTheScaleByItsAmplitudeOverItsDurationAndSpringsBack) {
    Tween punch = TweenSugar::PunchUI(T());
    EXPECT_FLOAT_EQ(punch.Duration(), 0.3f);
    // The tween is registered under the scene object and not its transform, so lookups by target
    // must use the object.
    EXPECT_EQ(punch.Target(), node);
    float furthest = 0;
    for (int i = 0; i < 25; ++i) {
        host.Step();
        furthest = std::max(furthest, std::abs(T().LocalScale().y - 1));
    }
    EXPECT_GT(furthest, 0.1f);
    // The amplitude of 0.2 is the limit of the swing in either direction, so the scale stays
    // between 0.8 and 1.2; the extra 1e-4 only absorbs rounding.
    EXPECT_LE(furthest, 0.2f + 1e-4f);
    EXPECT_EQ(T().LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(TweenSugarTest, PunchesInQuickSuccessionAlwaysSpringBackToTheRestScale) {
    // A rest scale other than 1 shows that the punch returns to the node's own scale and not to a
    // fixed unit scale.
    T().SetLocalScale({2, 2, 2});
    for (int i = 0; i < 4; ++i) {
        TweenSugar::PunchGameplay(T());
        // Each new punch begins while the node is away from its rest scale. If it took that scale
        // as its rest, the error would remain after the last punch and the exact check below would
        // fail.
        host.Step(3);  // mid-swing each time
    }
    host.StepSeconds(0.3f);
    EXPECT_EQ(T().LocalScale(), (Vector3{2, 2, 2}));
}

// Starting a punch may replace an earlier one on the same node, but it must not disturb those on
// other nodes.
TEST_F(TweenSugarTest, APunchOfOneNodeLeavesThePunchOfAnotherRunning) {
    SceneObject* other = host.CreateObject("Other");
    Tween first = TweenSugar::PunchGameplay(T());
    host.Step(2);
    TweenSugar::PunchGameplay(other->GetTransform());
    EXPECT_TRUE(first.IsPlaying());
}

TEST_F(TweenSugarTest, AShakeMovesTheNodeAroundAndBringsItBackToItsPlace) {
    T().SetLocalPosition({1, 2, 3});
    Tween shake = TweenSugar::ShakeGameplay(T());
    EXPECT_FLOAT_EQ(shake.Duration(), TweenSettings::Instance()->GameplayShake.duration);
    float furthest = 0;
    // The loop has to outlast the duration in the loaded settings, or the exact position check
    // after it would run in the middle of the shake.
    for (int i = 0; i < 30; ++i) {
        host.Step();
        furthest = std::max(furthest, glm::distance(T().LocalPosition(), Vector3(1, 2, 3)));
    }
    EXPECT_GT(furthest, 0.01f);
    EXPECT_EQ(T().LocalPosition(), (Vector3{1, 2, 3}));
}

TEST_F(TweenSugarTest, ShakesInQuickSuccessionBringTheNodeBackToItsPlace) {
    T().SetLocalPosition({0, 5, 0});
    ShakeData data;
    data.duration = 0.4f;
    data.amplitude = 1;
    data.vibrato = 10;
    data.randomness = 90;
    for (int i = 0; i < 3; ++i) {
        // Each shake is interrupted after four frames, well before its 0.4 s are over, so the next
        // one starts from a displaced node.
        TweenSugar::Shake(T(), data);
        host.Step(4);
    }
    // The last shake uses different settings, which shows that the resting place is also kept
    // between shakes of different kinds.
    TweenSugar::ShakeUI(T());
    host.StepSeconds(0.5f);
    EXPECT_EQ(T().LocalPosition(), (Vector3{0, 5, 0}));
}

TEST_F(TweenSugarTest, AnEmptyShakeEndsAtOnceWithoutMovingTheNode) {
    T().SetLocalPosition({4, 0, 0});
    // A duration of zero must finish cleanly and leave the position exact, with no division by the
    // duration showing up in the result.
    TweenSugar::Shake(T(), ShakeData{});
    host.Step(2);
    EXPECT_EQ(T().LocalPosition(), (Vector3{4, 0, 0}));
}

TEST_F(TweenSugarTest, RestartTweenRestartsTheTweensOfTheObjectWithThatIdAndReturnsTheFirst) {
    SceneObject* other = host.CreateObject("Other");
    // The four tweens separate the two conditions of the search: two match both object and id, one
    // has the right object but another id, and one has the right id but another object.
    Tween spin = Platform::DOLocalMoveX(T(), 10, 1).SetEase(Ease::Linear).SetId("intro").SetAutoKill(false);
    Tween grow = Platform::DOScale(T(), 2, 1).SetEase(Ease::Linear).SetId("intro").SetAutoKill(false);
    Tween keep = Platform::DOLocalMoveY(T(), 10, 1).SetEase(Ease::Linear).SetId("outro").SetAutoKill(false);
    Tween elsewhere = Platform::DOLocalMoveX(other->GetTransform(), 10, 1).SetId("intro").SetAutoKill(false);
    host.StepSeconds(0.5f);

    Tween first = TweenSugar::RestartTween(node, "intro");
    // Both matching tweens are restarted but only one is returned, the one created first.
    EXPECT_TRUE(first == spin);
    EXPECT_EQ(spin.Elapsed(), 0.0f);
    EXPECT_EQ(grow.Elapsed(), 0.0f);
    // The tweens that don't match should still be near 0.5 s; the lower limit leaves room for
    // frame rounding while ruling out a restart.
    EXPECT_GT(keep.Elapsed(), 0.4f);
    EXPECT_GT(elsewhere.Elapsed(), 0.4f);
    // A missing id or a null object gives an inactive tween and not an error, so callers can test
    // the result with IsActive.
    EXPECT_FALSE(TweenSugar::RestartTween(node, "missing").IsActive());
    EXPECT_FALSE(TweenSugar::RestartTween(nullptr, "intro").IsActive());
}

TEST_F(TweenSugarTest, TheTweensOfATargetAreListedOldestFirst) {
    SceneObject* other = host.CreateObject("Other");
    Tween a = Platform::DOMoveX(T(), 1, 1);
    // Created between the two tweens of `node`, so the list has to filter by target as well as
    // keep the order.
    Platform::DOMoveX(other->GetTransform(), 1, 1);
    Tween b = Platform::DOScale(T(), 2, 1);
    auto found = tweens->TweensOf(node);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0] == a);
    EXPECT_TRUE(found[1] == b);
    // A killed tween leaves the list at once, with no frame stepped in between.
    a.Kill();
    EXPECT_EQ(tweens->TweensOf(node).size(), 1u);
    EXPECT_TRUE(tweens->TweensOf(nullptr).empty());
}

// ---- Inline settings ----

TEST_F(TweenSugarTest, InlineSettingsHaveTheirDefaults) {
    ::Utilities::Move move;
    EXPECT_EQ(move.to, Vector3(0, 0, 0));
    EXPECT_EQ(move.duration, 1.0f);
    EXPECT_EQ(move.ease, Ease::Linear);
    // Moves are relative unless told otherwise, while rotations and scales are absolute, so the
    // same `to` has a different meaning in each setting.
    EXPECT_TRUE(move.isRelative);
    ::Utilities::Rotation rotation;
    EXPECT_EQ(rotation.duration, 1.0f);
    EXPECT_EQ(rotation.ease, Ease::Linear);
    EXPECT_FALSE(rotation.isRelative);
    EXPECT_FALSE(rotation.isLocal);
    ::Utilities::Scale scale;
    EXPECT_EQ(scale.to, 1.0f);
    EXPECT_EQ(scale.duration, 1.0f);
    EXPECT_EQ(scale.ease, Ease::Linear);
    EXPECT_FALSE(scale.isRelative);
}

TEST_F(TweenSugarTest, AMoveSettingPlaysARelativeWorldMoveByDefault) {
    T().SetPosition({1, 0, 0});
    ::Utilities::Move move;
    move.to = {2, 0, 1};
    move.duration = 0.5f;
    Tween t = move.Play(T());
    host.StepSeconds(0.25f);
    // The relative move runs from x = 1 to 1 + 2 = 3, so half of the 0.5 s duration gives 2. At 4
    // units per second, the tolerance of 0.03 allows for about 0.0075 s of frame error.
    EXPECT_NEAR(T().Position().x, 2.0f, 0.03f) << "linear: half way at half time";
    host.StepSeconds(0.3f);
    EXPECT_EQ(T().Position(), (Vector3{3, 0, 1}));
    // A finished tween is removed, so the handle that Play returned becomes inactive by itself.
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenSugarTest, ARotationSettingTurnsWorldOrLocalThroughEveryDegree) {
    SceneObject* parent = host.CreateObject("Parent");
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    for (bool local : {false, true}) {
        SceneObject* child = host.CreateObject("Child", &parent->GetTransform());
        ::Utilities::Rotation rotation;
        // A full turn ends where it began, so only the reading half way shows that the node turned
        // at all.
        rotation.to = {0, 0, 360};
        rotation.duration = 0.4f;
        rotation.isLocal = local;
        rotation.Play(child->GetTransform());
        host.StepSeconds(0.2f);
        const Platform::Quaternion mid = local ? child->GetTransform().LocalRotation() : child->GetTransform().Rotation();
        EXPECT_GT(std::abs(glm::angle(mid)), glm::radians(120.0f)) << "half of a full turn: " << local;
        host.StepSeconds(0.25f);
        const Platform::Quaternion end = local ? child->GetTransform().LocalRotation() : child->GetTransform().Rotation();
        // The absolute value accepts either sign of the quaternion, as both describe the same
        // rotation. A product above 0.9999 means the end is within about 1.6 degrees of no
        // rotation.
        EXPECT_GT(std::abs(glm::dot(end, Platform::Quat::Identity())), 0.9999f) << local;
    }
}

TEST_F(TweenSugarTest, AScaleSettingScalesUniformlyOrByWhenRelative) {
    for (bool relative : {false, true}) {
        // Both passes share one node, so the scale is reset before the second pass starts.
        T().SetLocalScale({2, 2, 2});
        ::Utilities::Scale scale;
        scale.to = 0.5f;
        scale.duration = 0.2f;
        scale.isRelative = relative;
        scale.Play(T());
        host.StepSeconds(0.3f);
        // A relative scale is added and not multiplied: 2 + 0.5 gives 2.5, where multiplying would
        // give 1.
        const float expected = relative ? 2.5f : 0.5f;
        EXPECT_EQ(T().LocalScale(), (Vector3{expected, expected, expected})) << relative;
    }
}

}  // namespace
}  // namespace AnimationTests
