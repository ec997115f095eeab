// Small math and geometry helpers: angles, clamps, ranges, and distances between nodes.
#include "kit/utilities/MathSugar.h"

#include <gtest/gtest.h>

#include <ostream>

#include <list>
#include <vector>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Platform::Transform;
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::Utilities::MathSugar;

// The angle runs from p1 to p2 as seen from o, in degrees.
struct AngleCase {
    Vector2 p1, p2, o;
    float expected;
};
// Must stay in the namespace of AngleCase, where GoogleTest looks for it when it prints a failing
// row.
void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << "from (" << c.p1.x << ", " << c.p1.y << ") to (" << c.p2.x << ", " << c.p2.y << ") about (" << c.o.x << ", "
        << c.o.y << ") is " << c.expected;
}
class Angle360Table : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angle360Table, MeasuresCounterClockwiseFromTheFirstDirection) {
    const AngleCase& c = GetParam();
    EXPECT_NEAR(MathSugar::Angle360(c.p1, c.p2, c.o), c.expected, 1e-3f);
}

// From (0, 1) to (-1, 0) is a quarter turn counter-clockwise, so 90. To (1, 0) it is a quarter
// turn clockwise, which reads as 360 - 90 = 270. The row with (3, 0) and (0, 7) shows that the
// lengths do not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, Angle360Table,
    ::testing::Values(AngleCase{{0, 1}, {-1, 0}, {0, 0}, 90}, AngleCase{{0, 1}, {1, 0}, {0, 0}, 270},
                      AngleCase{{1, 0}, {1, 0}, {0, 0}, 0}, AngleCase{{1, 0}, {-1, 0}, {0, 0}, 180},
                      AngleCase{{1, 0}, {1, 1}, {0, 0}, 45}, AngleCase{{1, 0}, {1, -1}, {0, 0}, 315},
                      AngleCase{{3, 0}, {0, 7}, {0, 0}, 90},
                      // Both points measured from the origin o.
                      AngleCase{{5, 6}, {4, 5}, {5, 5}, 90}, AngleCase{{5, 6}, {6, 5}, {5, 5}, 270}));

TEST(MathSugar, Angle360StaysBelow360ForATinyClockwiseTurn) {
    // The turn is about -0.000006 degrees. Adding 360 to that in float rounds to exactly 360,
    // because neighbouring floats there are about 0.00003 apart, so the result needs care to stay
    // inside the half-open range.
    const float a = MathSugar::Angle360({1, 0}, {1, -1e-7f});
    EXPECT_GE(a, 0.0f);
    EXPECT_LT(a, 360.0f);
}

TEST(MathSugar, BetweenIncludesBothEnds) {
    EXPECT_TRUE(MathSugar::Between(1, 1, 2));
    EXPECT_TRUE(MathSugar::Between(2, 1, 2));
    EXPECT_FALSE(MathSugar::Between(2.01f, 1, 2));
    EXPECT_FALSE(MathSugar::Between(0.99f, 1, 2));
}

TEST(MathSugar, ClampsAndLimits) {
    EXPECT_EQ(MathSugar::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(MathSugar::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(MathSugar::Clamp(7, 0, 3), 3.0f);
    // The limit is a size that holds on both sides of zero: with limit 2 the value -5 becomes -2,
    // and 1.5 stays as it is.
    EXPECT_EQ(MathSugar::SignedClamp(-5.0f, 2.0f), -2.0f);
    EXPECT_EQ(MathSugar::SignedClamp(1.5f, 2.0f), 1.5f);
    // Each axis has its own limit: 5 is cut to 1, -5 to -2, and 0.5 is already within 3.
    EXPECT_EQ(MathSugar::SignedClamp(Vector3{5, -5, 0.5f}, Vector3{1, 2, 3}), (Vector3{1, -2, 0.5f}));
    EXPECT_EQ(MathSugar::LimitMax(5.0f, 3.0f), 3.0f);
    // LimitMin raises a value to a floor, so 1 with floor 3 gives 3, while LimitMax cuts down to a
    // ceiling.
    EXPECT_EQ(MathSugar::LimitMin(1, 3), 3);
    EXPECT_EQ(MathSugar::Abs(-2.5f), 2.5f);
    EXPECT_EQ(MathSugar::Abs(-4), 4);
}

TEST(MathSugar, FactorRangeStepsFromTheLargerEndByTheSpan) {
    // The result is the larger end plus the factor times the span: 10 + 0.5 * 10 = 15. Swapping
    // the ends changes nothing.
    EXPECT_EQ(MathSugar::FactorRange(0.5f, 0.0f, 10.0f), 15.0f);
    EXPECT_EQ(MathSugar::FactorRange(0.5f, 10.0f, 0.0f), 15.0f);
    // A factor of -1 goes back by the whole span and lands on the smaller end: 6 - 4 = 2.
    EXPECT_EQ(MathSugar::FactorRange(-1.0f, 2.0f, 6.0f), 2.0f);
    EXPECT_EQ(MathSugar::FactorRange(0.0f, 2.0f, 6.0f), 6.0f);
}

TEST(MathSugar, SetYReplacesOnlyY) { EXPECT_EQ(MathSugar::SetY({1, 2, 3}, 9), (Vector3{1, 9, 3})); }

TEST(MathSugar, LookAtOnlyYTurnsAboutTheVerticalOnly) {
    TestHost host;
    Transform& origin = host.CreateObject("origin")->GetTransform();
    Transform& target = host.CreateObject("target")->GetTransform();
    origin.SetPosition({0, 1, 0});
    // The target is far higher than the origin, so a full look-at would tilt upwards. The forward
    // direction must come out level, along x only.
    target.SetPosition({10, 50, 0});
    MathSugar::LookAtOnlyY(origin, target);
    const Vector3 f = origin.Forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
    EXPECT_NEAR(f.z, 0.0f, 1e-5f);
    // This call takes a point instead of a node. Seen from (0, 1, 0) it lies below and towards
    // negative z, and only the z part may count.
    MathSugar::LookAtOnlyY(origin, Vector3{0, -30, -4});
    EXPECT_NEAR(origin.Forward().z, -1.0f, 1e-5f);
    EXPECT_NEAR(origin.Forward().y, 0.0f, 1e-5f);
}

TEST(MathSugar, DistancesUseWorldPositions) {
    TestHost host;
    Transform& parent = host.CreateObject("parent")->GetTransform();
    Transform& child = host.CreateObject("child", &parent)->GetTransform();
    Transform& other = host.CreateObject("other")->GetTransform();
    parent.SetPosition({3, 0, 0});
    child.SetLocalPosition({0, 4, 0});
    // The child's world position is (3, 4, 0), which is 5 away from other at the origin. Its local
    // position alone would give 4.
    EXPECT_FLOAT_EQ(MathSugar::DistanceTo(child, other), 5.0f);
    EXPECT_FLOAT_EQ(MathSugar::DistanceTo(Vector3{0, 0, 0}, Vector3{0, 0, -2}), 2.0f);
    EXPECT_TRUE(MathSugar::InRange(child, other, 5.01f));
    // The limit itself is outside: a distance of exactly 5 is not in a range of 5.
    EXPECT_FALSE(MathSugar::InRange(child, other, 5.0f));
}

// A component type other than Transform, so that Closest has to reach the position through the
// object.
struct Mark : Platform::Component {};

TEST(MathSugar, ClosestPicksTheNearestAndTheFirstOfEquals) {
    TestHost host;
    Transform& from = host.CreateObject("from")->GetTransform();
    std::vector<Transform*> nodes;
    // The points at -2 and 2 are equally near, and the one at -2 comes first, so it must win.
    for (float x : {5.0f, -2.0f, 2.0f, 3.0f}) {
        Transform& t = host.CreateObject("n")->GetTransform();
        t.SetPosition({x, 0, 0});
        nodes.push_back(&t);
    }
    EXPECT_EQ(MathSugar::Closest(from, nodes), nodes[1]);
    // A list has no random access, so Closest may rely on plain iteration only.
    std::list<Transform*> asList(nodes.begin(), nodes.end());
    EXPECT_EQ(MathSugar::Closest(from, asList), nodes[1]);
}

TEST(MathSugar, ClosestAcceptsComponentsAndSkipsDestroyedOnes) {
    TestHost host;
    Transform& from = host.CreateObject("from")->GetTransform();
    std::vector<Mark*> marks;
    for (float z : {1.0f, 4.0f}) {
        auto* o = host.CreateObject("m");
        o->GetTransform().SetPosition({0, 0, z});
        marks.push_back(o->AddComponent<Mark>());
    }
    // The nearest mark is destroyed but its pointer stays in the vector. Closest must pass over it
    // and return the one at distance 4.
    Platform::DestroyImmediate(marks[0]->GetSceneObject());
    EXPECT_EQ(MathSugar::Closest(from, marks), marks[1]);
}

TEST(MathSugar, ClosestOfAnEmptyCollectionFails) {
    TestHost host;
    Transform& from = host.CreateObject("from")->GetTransform();
    std::vector<Transform*> none;
    try {
        // With no items there is nothing to return, so the call throws and names "index" as the
        // parameter.
        MathSugar::Closest(from, none);
        FAIL() << "expected an out-of-range error";
    } catch (const Platform::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }
}

TEST(MathSugar, AveragePositionIsTheMeanAndZeroForNone) {
    TestHost host;
    std::vector<Transform*> nodes;
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 4, 6}, Vector3{4, -4, 0}}) {
        Transform& t = host.CreateObject("n")->GetTransform();
        t.SetPosition(p);
        nodes.push_back(&t);
    }
    // The sums are (6, 0, 6) over three nodes, which gives (2, 0, 2).
    const Vector3 mean = MathSugar::AveragePosition(nodes);
    EXPECT_FLOAT_EQ(mean.x, 2.0f);
    EXPECT_FLOAT_EQ(mean.y, 0.0f);
    EXPECT_FLOAT_EQ(mean.z, 2.0f);
    // An empty collection gives the zero vector and not a division by zero.
    EXPECT_EQ(MathSugar::AveragePosition(std::vector<Transform*>{}), (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace UtilitiesTests
