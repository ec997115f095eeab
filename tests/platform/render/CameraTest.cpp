// Camera: lens defaults, main-camera lookup and the screen/world conversions.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Checks the camera's projection in both directions against points whose screen position can be
// worked out by hand, then the rules for choosing among several cameras. Screen points carry x and
// y in pixels from the bottom left and, in z, the depth in world units, which is what lets a
// conversion be reversed. Each test starts its own TestHost before making cameras, and the camera
// lookups search what has been enabled under that host.
void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The angles are in degrees, and zero looks along +Z. The camera is enabled as soon as it is
// added, so the order of these calls is also the order in which the lookups see the cameras.
Camera* MakeCamera(const char* name, Vector3 position, Vector3 euler = {0, 0, 0}) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
}

}  // namespace

TEST(Camera, HelloWorldProjectsAPointInFrontToTheScreenCentre) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, -10});
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 1000.0f);
    Vector3 s = cam->WorldToScreenPoint({0, 0, 0}, {800, 600});
    ExpectNear(s, {400, 300, 10}, 1e-3f);
}

TEST(Camera, ScreenPointsRoundTripThroughTheWorld) {
    Testing::TestHost host;
    struct Case {
        Vector3 position;
        Vector3 euler;
        float fov;
        Vector2 screen;
        Vector3 world;
    };
    // The rows vary one camera widely: a portrait screen, a pitched and turned view, a view
    // straight down, and one with roll. Each world point lies in front of its camera, since a
    // positive depth is required below.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, {540, 960}, {1, 2, 5}},
        {{3, 4, -8}, {20, 35, 0}, 45, {1920, 1080}, {-2, 1, 6}},
        {{0, 10, 0}, {90, 0, 0}, 75, {500, 500}, {0.5f, 0, -0.25f}},
        {{-5, 1, 2}, {-10, 200, 15}, 30, {640, 480}, {-8, 2, -4}},
    };
    for (const Case& c : cases) {
        Camera* cam = MakeCamera("Camera", c.position, c.euler);
        cam->fieldOfView = c.fov;
        Vector3 screen = cam->WorldToScreenPoint(c.world, c.screen);
        EXPECT_GT(screen.z, 0.0f) << "point should be in front of the camera";
        // The z from the first conversion is passed back in; x and y alone would describe a whole
        // line of world points.
        ExpectNear(cam->ScreenToWorldPoint(screen, c.screen), c.world, 1e-3f);
        DestroyImmediate(cam->GetSceneObject());
    }
}

TEST(Camera, ScreenDepthIsTheDistanceAlongTheViewDirection) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, 0}, {0, 90, 0});  // looking down +X
    Vector3 s = cam->WorldToScreenPoint({7, 0, 0}, {100, 100});
    ExpectNear(s, {50, 50, 7}, 1e-3f);
    EXPECT_LT(cam->WorldToScreenPoint({-7, 0, 0}, {100, 100}).z, 0.0f) << "behind the camera";
}

TEST(Camera, ScreenOriginIsBottomLeftAndTheTopEdgeMatchesTheFieldOfView) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, 0});
    cam->fieldOfView = 90.0f;  // half-height at depth d is d
    // The pixel is in the middle of the top edge, so x stays 0 and y equals the depth of 4.
    Vector3 top = cam->ScreenToWorldPoint({50, 100, 4}, {100, 100});
    ExpectNear(top, {0, 4, 4}, 1e-3f);
    // The view is still 4 high on each side of the centre, but twice as wide, so the left edge
    // lies at -8.
    Vector3 bottomLeft = cam->ScreenToWorldPoint({0, 0, 4}, {200, 100});  // aspect 2
    ExpectNear(bottomLeft, {-8, -4, 4}, 1e-3f);
}

TEST(Camera, ScreenPointToRayStartsOnTheNearPlaneAndPassesThroughThePixel) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {1, 2, 3}, {10, -30, 0});
    Vector2 screen{800, 450};
    Vector3 target{-2, 1, 12};
    Vector3 s = cam->WorldToScreenPoint(target, screen);
    Ray ray = cam->ScreenPointToRay({s.x, s.y}, screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Measured from the ray's origin, not from the camera, because the ray starts some way along
    // the line to the target.
    Vector3 toTarget = target - ray.origin;
    EXPECT_NEAR(Vec::Angle(ray.direction, toTarget), 0.0f, 0.05f);
    // Undoing the camera's rotation gives the origin in camera space. Only its z must equal the
    // near distance; for a pixel away from the centre the straight distance is longer.
    Vector3 local = glm::inverse(cam->GetTransform()->Rotation()) * (ray.origin - cam->GetTransform()->Position());
    EXPECT_NEAR(local.z, cam->nearClipPlane, 1e-4f);
}

TEST(Camera, ViewMatrixPutsThingsInFrontOnPositiveZ) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, 0}, {0, 180, 0});  // looking down -Z
    Vector4 v = cam->ViewMatrix() * Vector4(0, 0, -5, 1);
    EXPECT_NEAR(v.z, 5.0f, 1e-4f);
    Vector4 clipNear = cam->ProjectionMatrix(1.0f) * Vector4(0, 0, cam->nearClipPlane, 1);
    Vector4 clipFar = cam->ProjectionMatrix(1.0f) * Vector4(0, 0, cam->farClipPlane, 1);
    // Dividing by w gives the final depth, which runs from -1 on the near plane to 1 on the far
    // plane.
    EXPECT_NEAR(clipNear.z / clipNear.w, -1.0f, 1e-4f);
    EXPECT_NEAR(clipFar.z / clipFar.w, 1.0f, 1e-3f);
}

TEST(Camera, ViewMatrixIgnoresTheObjectsScale) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, -10});
    // If the scale entered the view matrix, the depth of 10 would come out as 10 / 3.
    cam->GetTransform()->SetLocalScale({3, 3, 3});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}, {100, 100}), {50, 50, 10}, 1e-3f);
}

TEST(Camera, MainPrefersTheFirstEnabledCameraTaggedMainCamera) {
    Testing::TestHost host;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera("A", {0, 0, 0});
    Camera* b = MakeCamera("B", {0, 0, 0});
    Camera* c = MakeCamera("C", {0, 0, 0});
    EXPECT_EQ(Camera::Main(), a) << "without a tag the first enabled camera leads";
    b->GetSceneObject()->tag = Camera::kMainCameraTag;
    c->GetSceneObject()->tag = Camera::kMainCameraTag;
    EXPECT_EQ(Camera::Main(), b);
    // A disabled camera loses its turn even with the tag, so the next tagged one leads. Once that
    // is inactive too, the untagged A is used again, and enabling B puts it back in front.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), c);
    c->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), a);
    b->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), b);
    DestroyImmediate(b->GetSceneObject());
    EXPECT_EQ(Camera::Main(), a);
}

TEST(Camera, AllCamerasListsOnlyEnabledOnesInEnableOrder) {
    Testing::TestHost host;
    Camera* a = MakeCamera("A", {0, 0, 0});
    Camera* b = MakeCamera("B", {0, 0, 0});
    // Switching off and on again moves A behind B, so the list follows the latest enabling and not
    // the creation.
    a->SetEnabled(false);
    a->SetEnabled(true);
    std::vector<Camera*> all;
    Camera::AllCameras(all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], b);
    EXPECT_EQ(all[1], a);
}

TEST(Camera, ScreenConversionsWithoutASizeUseTheHostScreen) {
    Testing::TestHost host;
    // Sides of different length, so that swapped width and height would give a different centre
    // than (150, 300).
    host.GetEngine().GetInput().SetScreenSize(300, 600);
    Camera* cam = MakeCamera("Camera", {0, 0, -1});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {150, 300, 1}, 1e-3f);
    ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 1}, 1e-5f);
    ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 1}), {0, 0, 0}, 1e-5f);
}

TEST(Camera, OutOfRangeLensValuesStillGiveAFiniteProjection) {
    Testing::TestHost host;
    Camera* cam = MakeCamera("Camera", {0, 0, 0});
    // Used as they are, these values would divide by zero: the tangent of half the angle is 0, and
    // so is the aspect passed below. The far plane also lies behind the near one.
    cam->fieldOfView = 0.0f;
    cam->nearClipPlane = 0.0f;
    cam->farClipPlane = -1.0f;
    Matrix4x4 p = cam->ProjectionMatrix(0.0f);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(std::isfinite(p[col][row]));
}
