// Objects that ride along with the camera.
#include "hud/cameras/AttachSelfToCameraOnStart.h"

#include "platform/render/Camera.h"
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace HudCameraTests {
namespace {

using Platform::SceneObject;
using Tessel::AttachSelfToCameraOnStart;

// The camera and the rider start at different places, so a rider that was never attached cannot
// pass for one that was. The main camera is created first, which the test with two cameras relies
// on.
struct AttachScene {
    Platform::Testing::TestHost host;
    SceneObject* cameraObject = nullptr;
    SceneObject* rider = nullptr;

    AttachScene() {
        cameraObject = host.CreateObject("Main Camera");
        cameraObject->GetTransform().SetPosition({1, 2, 3});
        cameraObject->AddComponent<Platform::Camera>();
        rider = host.CreateObject("Wind");
        rider->GetTransform().SetPosition({50, 0, 0});
    }
};

TEST(AttachSelfToCameraOnStart, ByDefaultTheObjectSitsExactlyAtTheCamera) {
    AttachScene s;
    s.rider->AddComponent<AttachSelfToCameraOnStart>();
    EXPECT_EQ(s.rider->GetTransform().Parent(), nullptr) << "nothing happens before start";
    // The component attaches in its start, which runs with this first frame.
    s.host.Step();
    EXPECT_EQ(s.rider->GetTransform().Parent(), &s.cameraObject->GetTransform());
    // A local position of zero means the old world position was given up. Keeping it while
    // changing parents would have left (49, -2, -3) here.
    EXPECT_EQ(s.rider->GetTransform().LocalPosition(), Platform::Vector3(0, 0, 0));
    s.cameraObject->GetTransform().SetPosition({10, 0, 0});
    EXPECT_EQ(s.rider->GetTransform().Position(), Platform::Vector3(10, 0, 0)) << "and moves with it";
}

TEST(AttachSelfToCameraOnStart, WithTheFlagOffTheObjectKeepsTheGivenOffset) {
    AttachScene s;
    // Both fields are set before the first step, because the start that uses them runs only then.
    auto* attach = s.rider->AddComponent<AttachSelfToCameraOnStart>();
    attach->_isZeroLocalPosition = false;
    // The offset is in the camera's space: it ends up as the local position under the camera, not
    // as a world position.
    attach->swift = {0, -1, 4};
    s.host.Step();
    EXPECT_EQ(s.rider->GetTransform().LocalPosition(), Platform::Vector3(0, -1, 4));
}

TEST(AttachSelfToCameraOnStart, TheFirstCameraInTheSceneIsChosen) {
    AttachScene s;
    // This camera is created after the main one, so choosing the latest would attach the rider to
    // the wrong object.
    SceneObject* second = s.host.CreateObject("UI Camera");
    second->AddComponent<Platform::Camera>();
    s.rider->AddComponent<AttachSelfToCameraOnStart>();
    s.host.Step();
    EXPECT_EQ(s.rider->GetTransform().Parent(), &s.cameraObject->GetTransform());
}

TEST(AttachSelfToCameraOnStart, WithoutACameraNothingHappens) {
    // A bare host is used because AttachScene brings a camera along.
    Platform::Testing::TestHost host;
    SceneObject* rider = host.CreateObject("Wind");
    rider->GetTransform().SetPosition({5, 0, 0});
    rider->AddComponent<AttachSelfToCameraOnStart>();
    host.Step();
    EXPECT_EQ(rider->GetTransform().Parent(), nullptr);
    EXPECT_EQ(rider->GetTransform().Position(), Platform::Vector3(5, 0, 0));
    // A scene without a camera is an accepted case, so it must not log an error either.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

}  // namespace
}  // namespace HudCameraTests
