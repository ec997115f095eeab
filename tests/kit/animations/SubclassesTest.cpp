// Each concrete animation reaches its end value: moves, rotations, scales, fades, jumps and punches.
#include <gtest/gtest.h>

#include <string>

#include "kit/animations/FadeAnimation.h"
#include "kit/animations/JumpAnimation.h"
#include "kit/animations/MovementAnimation.h"
#include "kit/animations/PunchAnimation.h"
#include "kit/animations/RotateAnimation.h"
#include "kit/animations/ScaleAnimation.h"
#include "platform/engine/Errors.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/kit/animations/AnimationTestSupport.h"

namespace AnimationTests {
namespace {

using Platform::Ease;
using Platform::Quaternion;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;
using Tessel::JumpAnimation;
using Tessel::PunchAnimation;
using Tessel::Animations::AnimationPlayMode;
using Tessel::Animations::Axis;
using Tessel::Animations::FadeAnimation;
using Tessel::Animations::MovementAnimation;
using Tessel::Animations::RotateAnimation;
using Tessel::Animations::ScaleAnimation;

// Angle in degrees between two rotations.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negation stand for the same rotation, so the sign of the dot product is
    // dropped; otherwise two equal rotations could be reported as 360 degrees apart.
    float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    // The dot product of unit quaternions is the cosine of half the angle, hence the doubling:
    // rotations 90 degrees apart give 0.7071, whose arc cosine is 45 degrees. Rounding can push
    // the product just above 1, where acos returns NaN, so it is capped first.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, d)));
}

// Shared helpers for the animation tests below. Most tests add a component, set its public fields,
// and only then step the host, since the tween is built from the fields as they stand when play
// begins.
class SubclassesTest : public AnimationTest {
protected:
    // A child of a moved, turned and scaled parent, so world and local values differ.
    SceneObject* Child(const std::string& name) {
        // The parent's offset and quarter turn are what separate the two spaces: the child's local
        // (1, 2, 3) becomes (13, 2, -1) in the world. An animation that mixed up the spaces would
        // therefore miss its end value.
        SceneObject* parent = host.CreateObject(name + "Parent");
        parent->GetTransform().SetPosition({10, 0, 0});
        parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
        SceneObject* child = host.CreateObject(name, &parent->GetTransform());
        child->GetTransform().SetLocalPosition({1, 2, 3});
        return child;
    }
    template <class T>
    T* Linear(SceneObject* o) {
        // Linear easing makes progress proportional to time, so tests can work out values part of
        // the way through. The component is returned still unplayed, which leaves the caller free
        // to set more fields before the first step.
        T* a = o->AddComponent<T>();
        a->_ease = Ease::Linear;
        return a;
    }
};

// ---- MovementAnimation ----

TEST_F(SubclassesTest, AMoveReachesItsEndPointInWorldOrLocalSpace) {
    for (bool local : {false, true}) {
        SceneObject* o = Child(local ? "Local" : "World");
        auto* move = Linear<MovementAnimation>(o);
        move->_isLocal = local;
        move->_endPoint = {4, -1, 2};
        host.StepSeconds(0.6f);
        Transform& t = o->GetTransform();
        // The position is read in the same space the move was told to use. Reading the other one
        // would fail even for a correct move, because of the parent's offset and turn.
        const Vector3 reached = local ? t.LocalPosition() : t.Position();
        // A small tolerance is needed because a world position under a turned parent is converted
        // to a local one and back, which leaves rounding errors.
        EXPECT_NEAR(glm::distance(reached, Vector3(4, -1, 2)), 0, 1e-4f) << local;
    }
}

// With the end point mode off, `to` is a distance along `_axis` and `_endPoint` plays no part.
// From the origin, a value of 3 on Y ends at (0, 3, 0), and the other two components must stay
// exactly zero.
TEST_F(SubclassesTest, AMoveOffTheEndPointsGoesAlongItsAxisByTheTargetValue) {
    const std::pair<Axis, Vector3> cases[] = {
        {Axis::X, {3, 0, 0}}, {Axis::Y, {0, 3, 0}}, {Axis::Z, {0, 0, 3}}};
    for (const auto& [axis, expected] : cases) {
        SceneObject* o = host.CreateObject("Mover");
        auto* move = Linear<MovementAnimation>(o);
        move->isEndPointModee = false;
        move->_axis = axis;
        move->to = 3;
        host.StepSeconds(0.6f);
        EXPECT_EQ(o->GetTransform().Position(), expected) << static_cast<int>(axis);
    }
}

TEST_F(SubclassesTest, AMoveWithRandomnessGoesToAPointOfTheBoxBetweenItsEndPoints) {
    SceneObject* o = host.CreateObject("Mover");
    auto* move = Linear<MovementAnimation>(o);
    move->isRandomnessSupported = true;
    // Each component here must be no greater than its partner in `_endPoint2`, because the checks
    // below treat the first point as the lower corner: x from 1 to 3, y from 1 to 5, z from 1 to
    // 2.
    move->_endPoint = {1, 1, 1};
    move->_endPoint2 = {3, 5, 2};
    host.StepSeconds(0.6f);
    const Vector3 p = o->GetTransform().Position();
    // The drawn point is kept in `_calculatedDestination`, so the node can be checked against the
    // exact draw as well as against the bounds.
    EXPECT_EQ(p, *move->_calculatedDestination);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(p[i], move->_endPoint[i]);
        EXPECT_LE(p[i], move->_endPoint2[i]);
    }
}

// The swing is worked out from the start at x = 5 and the given 2: Play first moves the node back
// to 3, then doubles the destination to 4, and the relative move ends at 3 + 4 = 7. The path from
// 3 to 7 has the start as its middle.
TEST_F(SubclassesTest, AHalfRelativeMoveToAGivenEndPointIsCentredOnItsStart) {
    SceneObject* o = host.CreateObject("Swing");
    o->GetTransform().SetPosition({5, 0, 0});
    auto* move = Linear<MovementAnimation>(o);
    // Playing by script keeps the component from starting by itself, so the explicit Play is the
    // one run and the step back happens once.
    move->_playMode = AnimationPlayMode::PlayByScript;
    move->_isHalf = true;
    move->_isRelative = true;
    move->Play(Vector3{2, 0, 0});
    // No frame has been stepped yet, so this shows that the step back happens inside Play and not
    // on the tween's first update.
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{3, 0, 0})) << "stepped back by the destination";
    EXPECT_EQ(*move->_calculatedDestination, (Vector3{4, 0, 0}));
    host.StepSeconds(0.6f);
    EXPECT_NEAR(o->GetTransform().Position().x, 7.0f, 1e-4f);
}

TEST_F(SubclassesTest, SetEndPointFixesTheMoveDestination) {
    auto* move = Linear<MovementAnimation>(host.CreateObject("Mover"));
    move->isEndPointModee = false;
    // The setter returns the component itself so that calls can be chained. It also switches the
    // end point mode back on, which was turned off above to make that visible.
    EXPECT_EQ(move->SetEndPoint({1, 2, 3}), move);
    EXPECT_TRUE(move->isEndPointModee);
    EXPECT_TRUE(move->_isCustomDestination);
    // Initialising twice shows that a custom destination survives each rebuild and is neither
    // recalculated nor added to itself.
    move->ReInit(true);
    move->ReInit(true);
    EXPECT_EQ(*move->_calculatedDestination, (Vector3{1, 2, 3}));
}

TEST_F(SubclassesTest, AMoveAnimatesItsTargetRatherThanItsOwnNode) {
    SceneObject* own = host.CreateObject("Animator");
    SceneObject* target = host.CreateObject("Target");
    auto* move = Linear<MovementAnimation>(own);
    move->_endPoint = {0, 4, 0};
    // The target is set before the first step, so the tween is built on the target's transform and
    // the component's own node stays at the origin.
    move->SetTarget(&target->GetTransform());
    host.StepSeconds(0.6f);
    EXPECT_EQ(target->GetTransform().Position(), (Vector3{0, 4, 0}));
    EXPECT_EQ(own->GetTransform().Position(), (Vector3{0, 0, 0}));
}

// ---- RotateAnimation ----

TEST_F(SubclassesTest, ARotationReachesItsEulerAnglesInWorldOrLocalSpace) {
    for (bool local : {false, true}) {
        SceneObject* o = Child("Turner");
        auto* turn = Linear<RotateAnimation>(o);
        turn->_isLocal = local;
        turn->_endPoint = {0, 45, 30};
        host.StepSeconds(0.6f);
        const Quaternion reached = local ? o->GetTransform().LocalRotation() : o->GetTransform().Rotation();
        // Rotations are compared by the angle between them because different Euler triples can
        // describe the same rotation, which makes a comparison by component unreliable.
        EXPECT_LT(AngleBetween(reached, Platform::Quat::Euler({0, 45, 30})), 0.05f) << local;
    }
}

// Two full turns end where they began, so the end value alone could not tell a spin from no
// movement. The reading part of the way through is what proves that the rotation does not take the
// shortest path.
TEST_F(SubclassesTest, ARotationSpinsThroughEveryDegreeOfItsEndAngles) {
    SceneObject* o = host.CreateObject("Spinner");
    auto* spin = Linear<RotateAnimation>(o);
    spin->duration = 1;
    spin->_endPoint = {0, 0, 720};
    host.Step();
    // One frame has already been stepped, so it is taken off here to bring the total to a quarter
    // of a second.
    host.StepSeconds(0.25f - kFrame);  // a quarter of 720 degrees
    // The expected angle comes from the tween's own elapsed time, which need not be exactly 0.25 s
    // after whole frames. With a duration of 1 the elapsed time is also the fraction done, so 0.25
    // gives 180 degrees.
    const float quarter = spin->CurrentTween().Elapsed() * 720.0f;
    EXPECT_LT(AngleBetween(o->GetTransform().Rotation(), Platform::Quat::Euler({0, 0, quarter})), 0.1f);
    // Guards against a tween that barely ran: the check above would also pass at an elapsed time
    // of zero.
    EXPECT_GT(quarter, 170.0f);
    host.StepSeconds(0.8f);
    EXPECT_LT(AngleBetween(o->GetTransform().Rotation(), Platform::Quat::Identity()), 0.05f);
}

TEST_F(SubclassesTest, ARotationOffTheEndPointTurnsAboutItsAxisByTheTargetValue) {
    SceneObject* o = host.CreateObject("Turner");
    auto* turn = Linear<RotateAnimation>(o);
    // The turn below depends on this default, since the test never sets the axis itself.
    EXPECT_EQ(turn->_axis, Axis::Z);
    turn->isEndPointMode = false;
    turn->to = 90;
    host.StepSeconds(0.6f);
    EXPECT_LT(AngleBetween(o->GetTransform().Rotation(), Platform::Quat::Euler({0, 0, 90})), 0.05f);
}

TEST_F(SubclassesTest, ARotationWithRandomnessDrawsItsAnglesFromTheBoxEvenOffTheEndPoints) {
    SceneObject* o = host.CreateObject("Turner");
    auto* turn = Linear<RotateAnimation>(o);
    turn->isEndPointMode = false;
    // Randomness takes precedence over the disabled end point mode: the angles are drawn between
    // the two end points and `to` is not used. Only y has a range, from 10 to 80.
    turn->isRandomnessSupported = true;
    turn->_endPoint = {0, 10, 0};
    turn->_endPoint2 = {0, 80, 0};
    host.StepSeconds(0.6f);
    const Vector3 angles = *turn->_calculatedDestination;
    EXPECT_GE(angles.y, 10.0f);
    EXPECT_LE(angles.y, 80.0f);
    EXPECT_LT(AngleBetween(o->GetTransform().Rotation(), Platform::Quat::Euler(angles)), 0.05f);
}

// Unlike a move, a rotation does not follow SetTarget: the node that holds the component turns and
// the target keeps its rotation. Code that relies on a separate target must not assume the two
// animations are alike.
TEST_F(SubclassesTest, ARotationTurnsItsOwnNodeWhateverItsTarget) {
    SceneObject* own = host.CreateObject("Animator");
    SceneObject* target = host.CreateObject("Target");
    auto* turn = Linear<RotateAnimation>(own);
    turn->_endPoint = {0, 90, 0};
    turn->SetTarget(&target->GetTransform());
    host.StepSeconds(0.6f);
    EXPECT_LT(AngleBetween(own->GetTransform().Rotation(), Platform::Quat::Euler({0, 90, 0})), 0.05f);
    EXPECT_LT(AngleBetween(target->GetTransform().Rotation(), Platform::Quat::Identity()), 0.01f);
}

TEST_F(SubclassesTest, SetEndPointFixesTheRotationAngles) {
    auto* turn = Linear<RotateAnimation>(host.CreateObject("Turner"));
    turn->isEndPointMode = false;
    EXPECT_EQ(turn->SetEndPoint({0, 0, 33}), turn);
    EXPECT_TRUE(turn->isEndPointMode);
    EXPECT_TRUE(turn->_isCustomDestination);
    turn->ReInit(true);
    EXPECT_EQ(*turn->_calculatedDestination, (Vector3{0, 0, 33}));
}

// ---- ScaleAnimation ----

TEST_F(SubclassesTest, AScaleReachesTheTargetValueOnEveryAxis) {
    SceneObject* o = host.CreateObject("Grower");
    // An uneven start shows that `to` is an absolute scale for each axis. Multiplying by it would
    // give (0.5, 1, 1.5) instead.
    o->GetTransform().SetLocalScale({1, 2, 3});
    auto* grow = Linear<ScaleAnimation>(o);
    grow->to = 0.5f;
    host.StepSeconds(0.6f);
    EXPECT_EQ(o->GetTransform().LocalScale(), (Vector3{0.5f, 0.5f, 0.5f}));
}

// ---- FadeAnimation ----

TEST_F(SubclassesTest, AFadeTakesTheSpriteAlphaToTheTargetValue) {
    SceneObject* o = host.CreateObject("Sprite");
    auto* sprite = o->AddComponent<Platform::MeshRenderer>();
    auto* fade = Linear<FadeAnimation>(o);
    fade->to = 0.25f;
    host.StepSeconds(0.25f);
    // The wide bounds only show that the fade is under way, neither finished nor still at its
    // start, without depending on the exact frame count.
    EXPECT_GT(sprite->color.a, 0.4f);
    EXPECT_LT(sprite->color.a, 0.9f);
    host.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.25f);
    EXPECT_FLOAT_EQ(sprite->color.r, 1.0f) << "only the alpha changes";
}

TEST_F(SubclassesTest, AFadeTakesTheUiGraphicAlphaToTheTargetValueOrInFromZero) {
    for (bool fromZero : {false, true}) {
        SceneObject* o = host.CreateObject("Label");
        auto* image = o->AddComponent<Platform::Image>();
        image->color = {1, 0, 0, 0.8f};
        auto* fade = Linear<FadeAnimation>(o);
        fade->_playMode = AnimationPlayMode::PlayByScript;
        fade->to = 0.1f;
        // When fading in from zero, the graphic's own alpha of 0.8 becomes the end value and `to`
        // is ignored. The fade has to remember that alpha before it sets the graphic to zero.
        fade->_fromZero = fromZero;
        fade->Play();
        if (fromZero) {
            EXPECT_EQ(image->color.a, 0.0f) << "starts at zero at once";
        }
        host.StepSeconds(0.6f);
        EXPECT_FLOAT_EQ(image->color.a, fromZero ? 0.8f : 0.1f) << fromZero;
    }
}

// Each renderer gets a tween of its own, but the component can expose only one through
// CurrentTween, and that is the image's. The final checks show that the sprite's tween still runs
// to its end.
TEST_F(SubclassesTest, WithASpriteAndAGraphicBothFadeAndTheGraphicsTweenIsTheOneDriven) {
    SceneObject* o = host.CreateObject("Both");
    auto* sprite = o->AddComponent<Platform::MeshRenderer>();
    auto* image = o->AddComponent<Platform::Image>();
    auto* fade = Linear<FadeAnimation>(o);
    fade->to = 0;
    host.Step();
    EXPECT_EQ(fade->CurrentTween().Target(), image);
    host.StepSeconds(0.6f);
    EXPECT_EQ(sprite->color.a, 0.0f);
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(SubclassesTest, AFadeWithNothingToFadeFailsWhenItsTweenIsCreated) {
    SceneObject* o = host.CreateObject("Empty");
    auto* fade = Linear<FadeAnimation>(o);
    fade->_playMode = AnimationPlayMode::PlayByScript;
    try {
        // Called directly, ReInit lets the exception reach the caller, whereas Play further down
        // turns the same failure into a log entry.
        fade->ReInit();
        FAIL() << "expected a failure";
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("nothing to fade on 'Empty'"), std::string::npos) << e.what();
    }
    // Clearing the log first ensures that the message found afterwards was written by Play.
    host.Logs().Clear();
    fade->Play();  // inside the play routine the failure is logged with the component
    EXPECT_TRUE(host.Logs().Contains("nothing to fade on 'Empty'"));
    EXPECT_FALSE(fade->CurrentTween().IsActive());
}

// ---- JumpAnimation ----

TEST_F(SubclassesTest, AJumpHopsAboveTheStraightPathAndLandsOnItsEndPoint) {
    SceneObject* o = host.CreateObject("Jumper");
    auto* jump = Linear<JumpAnimation>(o);
    jump->duration = 1;
    jump->power = 2;
    jump->steps = 1;
    jump->_endPoint = {4, 0, 0};
    float highest = 0;
    // The frames must outlast the one second jump, because the landing is checked straight after
    // the loop.
    for (int i = 0; i < 80; ++i) {
        host.Step();
        highest = std::max(highest, o->GetTransform().Position().y);
    }
    // Start and end are both at height zero, so the highest point equals `power`. The tolerance
    // allows for the peak falling between two frames.
    EXPECT_NEAR(highest, 2.0f, 0.01f);
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{4, 0, 0}));
}

TEST_F(SubclassesTest, AJumpInLocalSpaceLandsOnItsLocalEndPoint) {
    SceneObject* o = Child("Jumper");
    auto* jump = Linear<JumpAnimation>(o);
    jump->_isLocal = true;
    jump->_endPoint = {0, 1, 0};
    host.StepSeconds(0.6f);
    EXPECT_NEAR(glm::distance(o->GetTransform().LocalPosition(), Vector3(0, 1, 0)), 0, 1e-4f);
}

TEST_F(SubclassesTest, AJumpWithRandomnessDrawsItsHeightAndHopsFromTheirRanges) {
    SceneObject* o = host.CreateObject("Jumper");
    auto* jump = Linear<JumpAnimation>(o);
    jump->isRandomnessSupported = true;
    // Equal ends leave a random draw only one possible result, which keeps the height and duration
    // fixed while still going through the random path.
    jump->_power = {3, 3};
    jump->_steps = {2.9f, 2.2f};  // ends are truncated: exactly 2 hops
    jump->_duration = {1, 1};
    // With both end points at the origin, the height read each frame comes from the hops alone.
    jump->_endPoint = {0, 0, 0};
    jump->_endPoint2 = {0, 0, 0};
    int landings = 0;
    float lastY = 0;
    bool rising = false;
    float highest = 0;
    for (int i = 0; i < 80; ++i) {
        host.Step();
        const float y = o->GetTransform().Position().y;
        highest = std::max(highest, y);
        // A hop is counted on the first falling frame after a rise: heights 1, 2, 3, 2 count once,
        // at the last value. The flag then stays off until the node rises again, so one descent is
        // not counted twice.
        if (rising && y < lastY) ++landings;  // a peak
        rising = y > lastY;
        lastY = y;
    }
    EXPECT_EQ(landings, 2);
    EXPECT_NEAR(highest, 3.0f, 0.02f);
}

TEST_F(SubclassesTest, SetEndPointOfAJumpStoresItAndBuildsANewTween) {
    SceneObject* o = host.CreateObject("Jumper");
    auto* jump = Linear<JumpAnimation>(o);
    jump->_playMode = AnimationPlayMode::PlayByScript;
    jump->isRandomnessSupported = true;
    jump->_endPoint2 = {9, 9, 9};
    EXPECT_EQ(jump->SetEndPoint({1, 0, 1}), jump);
    EXPECT_TRUE(jump->_isCustomEndPoint);
    // The tween is already active with no Play call and no frame stepped, so setting the end point
    // is enough to start the jump even when it is played by script.
    EXPECT_TRUE(jump->CurrentTween().IsActive());
    host.StepSeconds(0.6f);
    EXPECT_EQ(o->GetTransform().Position(), (Vector3{1, 0, 1})) << "a custom end point is not randomised";
}

// ---- PunchAnimation ----

TEST_F(SubclassesTest, APunchSwingsTheScaleAndSpringsBackToRest) {
    SceneObject* o = host.CreateObject("Punched");
    // This is added without the Linear helper, so the punch keeps its own easing.
    auto* punch = o->AddComponent<PunchAnimation>();
    punch->to = 0.5f;
    punch->_vibratio = 10;
    punch->_elasity = 1;
    float furthest = 0;
    for (int i = 0; i < 45; ++i) {
        host.Step();
        furthest = std::max(furthest, std::abs(o->GetTransform().LocalScale().x - 1));
    }
    EXPECT_GT(furthest, 0.3f);
    // The comparison is exact because a punch must leave no residue; otherwise repeated punches
    // would slowly change the node's size.
    EXPECT_EQ(o->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(punch->_vibratio, 10);
}

TEST_F(SubclassesTest, AUiPunchUsesTheHouseSettings) {
    SceneObject* o = host.CreateObject("Label");
    auto* punch = o->AddComponent<PunchAnimation>();
    punch->_isPunchUI = true;
    // The tween exists only after the first frame, so its duration can't be read before this step.
    host.Step();
    // The duration comes from the shared settings for UI punches and not from the component's own
    // fields, none of which is set here.
    EXPECT_FLOAT_EQ(punch->CurrentTween().Duration(), 0.3f);
    host.StepSeconds(0.35f);
    EXPECT_EQ(o->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace AnimationTests
