// Dragging over surfaces: a ray from the main camera through the pointer, the layer mask, the offset,
// the body's rotation freeze and the end of a drag when the button goes up.
#include "kit/input/DragByMouseOnSurface.h"

#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "runtime/MainCameraMark.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::Vector2;
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::DragByMouseOnSurface;

constexpr int kSurfaceLayer = 8;
constexpr int kOtherLayer = 9;

// A camera 10 units above a flat ground on the surface layer, looking straight down.
class Drag : public ::testing::Test {
protected:
    // Builds the scene in the order the drag needs it: physics first, then the marked camera, the
    // ground, and the dragged crate. The closing step lets the components start with their fields
    // already filled in.
    void SetUp() override {
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
        Platform::SceneObject* cameraObject = host.CreateObject("Camera");
        cameraObject->GetTransform().SetPosition({0, 10, 0});
        // A pitch of 90 degrees turns the forward view down onto the ground.
        cameraObject->GetTransform().SetEulerAngles({90, 0, 0});
        camera = cameraObject->AddComponent<Platform::Camera>();
        // The mark is what makes this camera the main one for the drag. A test that destroys the
        // object leaves the scene without a main camera.
        cameraObject->AddComponent<Tessel::MainCameraMark>();

        ground = host.CreateObject("Ground");
        ground->layer = kSurfaceLayer;
        // The box is 1 unit high and centred at y = -0.5, so it spans -1 to 0. Expected() relies
        // on the top lying exactly at y = 0.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<Platform::BoxCollider>()->size = {100, 1, 100};

        dragged = host.CreateObject("Crate");
        // The crate starts at y = 3, while a dragged crate ends at 0 + 0.5 = 0.5. A crate that was
        // never moved can therefore not be mistaken for one that was.
        dragged->GetTransform().SetPosition({0, 3, 0});
        drag = dragged->AddComponent<DragByMouseOnSurface>();
        // The mask holds one bit per layer, so layer 8 becomes 1 << 8 = 256, not the plain number
        // 8.
        drag->_surface = Platform::LayerMask(1 << kSurfaceLayer);
        drag->_offset = {0, 0.5f, 0};
        host.Step();  // Start
    }

    // Where the ray through `pixel` meets the ground's top (y = 0), plus the offset.
    Vector3 Expected(Vector2 pixel) const {
        // Solves origin.y + t * direction.y = 0 for t. From a height of 10 with a direction of -1,
        // t = 10. The ray must not run level, or the division has no finite result.
        const Platform::Ray ray = camera->ScreenPointToRay(pixel);
        const float t = -ray.origin.y / ray.direction.y;
        return ray.GetPoint(t) + drag->_offset;
    }
    // Only feeds the pointer state. No drag starts here; the tests call OnClickDown() themselves,
    // and the button must already be down by then for the drag to survive its next update.
    void Press(Vector2 at) {
        host.PointerDown(at);
        host.Step();
    }
    // Queues the move and steps once, so the position can be checked right after the call.
    void MoveTo(Vector2 at) {
        host.GetEngine().GetInput().QueuePointerMove(at);
        host.Step();
    }
    static void ExpectNear(const Vector3& a, const Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    TestHost host;
    Platform::Camera* camera = nullptr;
    Platform::SceneObject* ground = nullptr;
    Platform::SceneObject* dragged = nullptr;
    DragByMouseOnSurface* drag = nullptr;
};

TEST_F(Drag, HelloWorldWithoutABodyTheObjectFollowsThePointerOverTheSurface) {
    Press({270, 480});
    drag->OnClickDown();
    EXPECT_TRUE(drag->IsDragging());
    // OnClickDown() only marks the drag as running here; a frame with the pointer on the same
    // pixel then puts the crate under it.
    MoveTo({270, 480});
    ExpectNear(dragged->GetTransform().Position(), Expected({270, 480}));

    MoveTo({350, 600});
    ExpectNear(dragged->GetTransform().Position(), Expected({350, 600}));
    // Guards the comparison above: the crate must really have moved sideways, not merely agree
    // with Expected() near the centre.
    EXPECT_GT(dragged->GetTransform().Position().x, 0.1f);
}

TEST_F(Drag, ReleasingTheButtonEndsTheDragInTheSameFrame) {
    Press({270, 480});
    drag->OnClickDown();
    MoveTo({300, 500});
    const Vector3 before = dragged->GetTransform().Position();
    // The release comes at a pixel far from the last move. If the release frame still followed the
    // pointer, the crate would visibly jump.
    host.PointerUp({400, 700});
    host.Step();
    EXPECT_FALSE(drag->IsDragging());
    ExpectNear(dragged->GetTransform().Position(), before);  // the release frame does not move it
    MoveTo({100, 100});
    ExpectNear(dragged->GetTransform().Position(), before);
}

// No button is pressed at all. OnClickDown() starts the drag without looking at the button, and
// the update ends it before moving anything, so the crate keeps its starting point of (0, 3, 0).
TEST_F(Drag, ADragStartedWithoutTheButtonHeldEndsAtTheNextUpdate) {
    drag->OnClickDown();
    EXPECT_TRUE(drag->IsDragging());
    host.Step();
    EXPECT_FALSE(drag->IsDragging());
    ExpectNear(dragged->GetTransform().Position(), {0, 3, 0});
}

TEST_F(Drag, ABodyHasItsRotationFrozenWhileDraggedAndFreedAfter) {
    auto* body = dragged->AddComponent<Platform::Rigidbody>();
    body->isKinematic = true;
    body->constraints = Platform::RigidbodyConstraints::FreezePositionY;
    // The fixture's own component started before the body existed, so a second one is added that
    // can find the body when it starts.
    auto* fresh = dragged->AddComponent<DragByMouseOnSurface>();  // finds the body at its start
    fresh->_surface = drag->_surface;
    fresh->_originalRotation = {0, 45, 0};
    // With two drag components on one object, the fixture's one is switched off so that only the
    // new one acts.
    drag->SetEnabled(false);
    // A rotation unlike _originalRotation makes the snap to (0, 45, 0) on click visible.
    dragged->GetTransform().SetEulerAngles({10, 20, 30});
    // This frame starts the new component. Without it OnClickDown() would run before the body was
    // looked up.
    host.Step();

    Press({270, 480});
    fresh->OnClickDown();
    // The drag replaces the constraints instead of adding to them: FreezePositionY is gone while
    // FreezeRotation is set.
    EXPECT_EQ(body->constraints, Platform::RigidbodyConstraints::FreezeRotation);
    const Vector3 euler = dragged->GetTransform().EulerAngles();
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 45, 1e-3f);
    EXPECT_NEAR(euler.z, 0, 1e-3f);

    host.PointerUp({270, 480});
    host.Step();
    // The end of the drag sets None. The FreezePositionY from before the drag is not put back, so
    // whoever needs it must set it again.
    EXPECT_EQ(body->constraints, Platform::RigidbodyConstraints::None);
}

TEST_F(Drag, ASecondClickDownDuringADragChangesNothing) {
    drag->_originalRotation = {0, 90, 0};
    Press({270, 480});
    drag->OnClickDown();
    // The first click turned the crate to 90 degrees. Turning it to 10 by hand shows whether the
    // second click runs the start code again, which would bring 90 back.
    dragged->GetTransform().SetEulerAngles({0, 10, 0});
    drag->OnClickDown();
    EXPECT_NEAR(dragged->GetTransform().EulerAngles().y, 10, 1e-3f);
}

TEST_F(Drag, WithDraggingSwitchedOffAClickDownStartsNothing) {
    drag->canDrag = false;
    Press({270, 480});
    drag->OnClickDown();
    EXPECT_FALSE(drag->IsDragging());
    MoveTo({300, 500});
    ExpectNear(dragged->GetTransform().Position(), {0, 3, 0});
}

TEST_F(Drag, SwitchingDraggingOffMidDragHoldsTheObjectWhereItIs) {
    Press({270, 480});
    drag->OnClickDown();
    MoveTo({300, 500});
    const Vector3 before = dragged->GetTransform().Position();
    // canDrag is read during the drag as well as at its start. Off, it stops the movement but does
    // not end the drag, so IsDragging() stays true while the button is held.
    drag->canDrag = false;
    MoveTo({100, 100});
    ExpectNear(dragged->GetTransform().Position(), before);
    EXPECT_TRUE(drag->IsDragging());
}

TEST_F(Drag, SurfacesOutsideTheMaskAreIgnored) {
    // Layer 9 is not in the mask, which holds only layer 8, so the ray finds no surface. A miss
    // leaves the crate in place and keeps the drag alive, ready for the next hit.
    ground->layer = kOtherLayer;
    Press({270, 480});
    drag->OnClickDown();
    MoveTo({300, 500});
    ExpectNear(dragged->GetTransform().Position(), {0, 3, 0});
    EXPECT_TRUE(drag->IsDragging());
}

TEST_F(Drag, WithoutAMainCameraTheObjectStaysWhereItIs) {
    Platform::Destroy(camera->GetSceneObject());
    // The step lets the destruction take effect before the press. From here on `camera` no longer
    // points to a live object, so the test compares with a fixed position and must not call
    // Expected().
    host.Step();
    Press({270, 480});
    drag->OnClickDown();
    MoveTo({300, 500});
    ExpectNear(dragged->GetTransform().Position(), {0, 3, 0});
}

TEST_F(Drag, StartRemembersTheLayer) {
    Platform::SceneObject* o = host.CreateObject("OnLayer");
    // The layer is set before the step because the component reads it when it starts. The object
    // has no Rigidbody, so _rb stays empty.
    o->layer = 11;
    auto* d = o->AddComponent<DragByMouseOnSurface>();
    host.Step();
    EXPECT_EQ(d->_defaultLayer, 11);
    EXPECT_FALSE(d->_rb);
}

}  // namespace
