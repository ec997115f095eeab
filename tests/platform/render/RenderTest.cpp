/*
 * Checks which renderers count as visible, and what the render system draws, by reading pixels and
 * frame statistics back. The visibility tests run with no graphics context: a probe component
 * counts the callbacks that stepping the host raises. The off-screen tests create a context,
 * attach it, set the target size, build a small scene, step a frame and only then read the image.
 * Later tests share a fixture struct that does this setup and detaches the context when it goes.
 * They skip where no OpenGL context is available.
 */
#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Offscreen.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Counts visibility callbacks. Adding it is not neutral: its presence is what makes the object a
// listener, and renderers on objects without one are not tracked.
class VisibilityProbe : public Component {
public:
    int visible = 0;
    int invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

// The position is set before LookAt because the rotation depends on where the camera stands.
SceneObject* MakeCamera(Testing::TestHost& host, Vector3 position, Vector3 lookAt) {
    SceneObject* o = host.CreateObject("Main Camera");
    o->tag = Camera::kMainCameraTag;
    o->GetTransform().SetPosition(position);
    o->GetTransform().LookAt(lookAt);
    o->AddComponent<Camera>();
    return o;
}

MeshRenderer* MakeMesh(Testing::TestHost& host, const char* name, PrimitiveType type, Vector3 position, Color color) {
    SceneObject* o = host.CreateObject(name);
    o->GetTransform().SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = type;
    r->color = color;
    return r;
}

struct Pixel {
    int r, g, b;
};
// Reads one pixel of a tightly packed image with four bytes per pixel and the top row first; alpha
// is dropped. The coordinates must lie inside the image. For width 180, the pixel at (5, 5) starts
// at byte (5 * 180 + 5) * 4 = 3620.
Pixel At(const std::vector<std::uint8_t>& img, int width, int x, int yFromTop) {
    std::size_t i = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {img[i], img[i + 1], img[i + 2]};
}

}  // namespace

TEST(RenderVisibility, RendererEntersAndLeavesTheViewWithoutAGraphicsContext) {
    Testing::TestHost host;
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    MakeCamera(host, {0, 0, -10}, {0, 0, 0});
    MeshRenderer* box = MakeMesh(host, "Box", PrimitiveType::Box, {0, 0, 0}, Color::Red());
    auto* probe = box->GetSceneObject()->AddComponent<VisibilityProbe>();

    host.Step();
    EXPECT_FALSE(render->HasContext());
    EXPECT_EQ(probe->visible, 1);
    EXPECT_TRUE(box->IsVisible());
    // The callback marks a change, not a state: three more frames with the box in view leave the
    // count at 1.
    host.Step(3);
    EXPECT_EQ(probe->visible, 1);

    box->GetSceneObject()->GetTransform().SetPosition({0, 0, -20});  // behind the camera
    host.Step();
    EXPECT_EQ(probe->invisible, 1);
    EXPECT_FALSE(box->IsVisible());

    // Moving from one place out of view to another is no change either, so the visible count stays
    // at 1 until the box comes back in front of the camera.
    box->GetSceneObject()->GetTransform().SetPosition({100, 0, 0});  // far off to the side
    host.Step();
    EXPECT_EQ(probe->visible, 1);
    box->GetSceneObject()->GetTransform().SetPosition({0, 0, 5});
    host.Step();
    EXPECT_EQ(probe->visible, 2);
}

TEST(RenderVisibility, ObjectsOnLayersTheCameraSkipsNeverBecomeVisible) {
    Testing::TestHost host;
    host.GetEngine().AddSystem<RenderSystem>();
    // The mask has every bit set but bit 5, the box's layer. The box stands in the middle of the
    // view, so the mask is the sole reason it is not seen.
    MakeCamera(host, {0, 0, -10}, {0, 0, 0})->GetComponent<Camera>()->cullingMask = ~(1 << 5);
    MeshRenderer* box = MakeMesh(host, "Box", PrimitiveType::Box, {0, 0, 0}, Color::Red());
    box->GetSceneObject()->layer = 5;
    auto* probe = box->GetSceneObject()->AddComponent<VisibilityProbe>();
    host.Step(2);
    EXPECT_EQ(probe->visible, 0);
}

TEST(RenderVisibility, WorldBoundsFollowTheTransform) {
    Testing::TestHost host;
    MeshRenderer* cyl = MakeMesh(host, "Pole", PrimitiveType::Cylinder, {1, 2, 3}, Color::White());
    cyl->GetSceneObject()->GetTransform().SetLocalScale({2, 2, 2});
    // The bounds are right without a step, straight after the transform is set. At scale 2 the
    // cylinder is 4 high and 2 across, so around (1, 2, 3) y runs from 0 to 4 and x starts at 0.
    Bounds b = cyl->WorldBounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 4, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
}

TEST(OffscreenRender, GroundAndTwoBoxesShowTheirColoursWhereExpected) {
    constexpr int kW = 180, kH = 320;
    std::string error;
    // The context is created before the host, so it is destroyed after it, and it must exist
    // before AttachContext is called.
    auto context = OffscreenContext::Create(kW, kH, error);
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;

    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(kW, kH);
    // Fog would blend the colours with distance and blur the thresholds used below.
    render->settings.fog = false;

    auto* cam = MakeCamera(host, {0, 3, -8}, {0, 0.5f, 0})->GetComponent<Camera>();
    cam->backgroundColor = Color::Black();
    MakeMesh(host, "Ground", PrimitiveType::Plane, {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1})
        ->GetSceneObject()->GetTransform().SetLocalScale({4, 1, 4});
    MakeMesh(host, "Red", PrimitiveType::Box, {-1.5f, 0.5f, 0}, Color::Red());
    MakeMesh(host, "Blue", PrimitiveType::Box, {1.5f, 0.5f, 0}, Color::Blue());
    host.Step();
    std::vector<std::uint8_t> img = render->ReadPixels();
    ASSERT_EQ(img.size(), static_cast<std::size_t>(kW * kH * 4));

    // Columns are summed per colour so that sum over count gives the mean column of each box. The
    // thresholds are loose because lighting changes the brightness: a red pixel needs red over 90
    // with little green or blue.
    long redX = 0, redN = 0, blueX = 0, blueN = 0, nonBlack = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Pixel p = At(img, kW, x, y);
            if (p.r + p.g + p.b > 30) ++nonBlack;
            if (p.r > 90 && p.g < 40 && p.b < 40) redX += x, ++redN;
            if (p.b > 90 && p.r < 40 && p.g < 40) blueX += x, ++blueN;
        }
    EXPECT_GT(nonBlack, kW * kH / 4) << "the ground should cover the lower part of the image";
    // These have to be ASSERTs: the counts are divisors just below, and a zero must end the test
    // first.
    ASSERT_GT(redN, 100);
    ASSERT_GT(blueN, 100);
    // +X is to the right for a camera looking along +Z.
    EXPECT_LT(redX / redN, kW / 2);
    EXPECT_GT(blueX / blueN, kW / 2);
    // The ground is grey, straight below the centre of the view.
    Pixel ground = At(img, kW, kW / 2, kH - 10);
    EXPECT_GT(ground.r, 30);
    EXPECT_NEAR(ground.r, ground.g, 3);
    EXPECT_NEAR(ground.g, ground.b, 3);
    // The sky is the camera's clear colour.
    Pixel sky = At(img, kW, 5, 5);
    EXPECT_EQ(sky.r + sky.g + sky.b, 0);
    // Ground, red box and blue box.
    EXPECT_EQ(render->LastStats().meshesDrawn, 3);
    render->DetachContext();
}

TEST(OffscreenRender, CanvasImagesAndTextDrawOverTheScene) {
    constexpr int kW = 180, kH = 320;
    std::string error;
    auto context = OffscreenContext::Create(kW, kH, error);
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;

    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    host.GetEngine().AddSystem<UiSystem>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(kW, kH);
    MakeCamera(host, {0, 0, -10}, {0, 0, 0})->GetComponent<Camera>()->backgroundColor = Color::Black();

    SceneObject* canvas = host.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // A green panel over the top-left quarter.
    SceneObject* panel = host.CreateObject("Panel", &canvas->GetTransform());
    auto* rt = panel->AddComponent<RectTransform>();
    // Anchors count y upwards, so 0.5 to 1 is the upper half. With a zero sizeDelta the rectangle
    // is exactly the anchored area, here 90 by 160 pixels.
    rt->SetAnchors({0, 0.5f}, {0.5f, 1});
    rt->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = Color::Green();
    // White text in the lower half.
    SceneObject* label = host.CreateObject("Label", &canvas->GetTransform());
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->SetAnchors({0, 0}, {1, 0.5f});
    lrt->sizeDelta = {0, 0};
    auto* text = label->AddComponent<Text>();
    text->text = "57";
    text->fontSize = 300;
    host.Step();
    std::vector<std::uint8_t> img = render->ReadPixels();

    // The sample at (45, 80) from the top is the panel's centre. Its colour is checked exactly
    // because the image is drawn with its plain colour, not lit like a mesh.
    Pixel inPanel = At(img, kW, kW / 4, kH / 4);
    EXPECT_EQ(inPanel.g, 255);
    EXPECT_EQ(inPanel.r, 0);
    Pixel outside = At(img, kW, kW * 3 / 4, kH / 4);
    EXPECT_EQ(outside.g, 0);
    long white = 0;
    // Only the lower half is scanned, which is the label's area. The count needs enough near-white
    // pixels to show glyphs without depending on their shape.
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Pixel p = At(img, kW, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(white, 200) << "the label's glyphs should be drawn";
    render->DetachContext();
}

TEST(RenderVisibility, OnlyRenderersOnListeningObjectsAreTracked) {
    Testing::TestHost host;
    host.GetEngine().AddSystem<RenderSystem>();
    MakeCamera(host, {0, 0, -10}, {0, 0, 0});
    MeshRenderer* box = MakeMesh(host, "Box", PrimitiveType::Box, {0, 0, 0}, Color::Red());
    host.Step(2);
    // The box is in full view of the camera, yet IsVisible reports tracking and so stays false.
    EXPECT_FALSE(box->IsVisible()) << "nobody listens, so nothing is tracked";

    auto* probe = box->GetSceneObject()->AddComponent<VisibilityProbe>();
    host.Step();
    EXPECT_EQ(probe->visible, 1);
    EXPECT_TRUE(box->IsVisible());
    // A second listener on the object neither tracks the renderer twice nor raises twice.
    auto* second = box->GetSceneObject()->AddComponent<VisibilityProbe>();
    host.Step();
    // The second probe arrives when the renderer is already visible and gets no callback of its
    // own, so the sum is the first probe's 1.
    EXPECT_EQ(probe->visible + second->visible, 1);

    // Once no listener is left, the renderer leaves the tracking and counts as invisible.
    probe->SetEnabled(false);
    second->SetEnabled(false);
    host.Step();
    EXPECT_FALSE(box->IsVisible());
    probe->SetEnabled(true);
    host.Step();
    // Coming back into tracking counts as entering the view again, so the probe goes from 1 to 2
    // although neither box nor camera moved.
    EXPECT_EQ(probe->visible, 2);
}

namespace {
// Holds what an off-screen test needs. The member order matters: members are destroyed in reverse,
// so the host and its engine go before the context they draw with. Call Open first; render and
// camera are usable only after it returns true, and on failure error tells why.
struct OffscreenScene {
    static constexpr int kW = 180, kH = 320;
    std::unique_ptr<OffscreenContext> context;
    Testing::TestHost host;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    std::string error;
    bool Open() {
        context = OffscreenContext::Create(kW, kH, error);
        if (!context) return false;
        host.GetEngine().GetInput().SetScreenSize(kW, kH);
        render = host.GetEngine().AddSystem<RenderSystem>();
        if (!render->AttachContext(error)) return false;
        render->SetTargetSize(kW, kH);
        camera = MakeCamera(host, {0, 0, -10}, {0, 0, 0})->GetComponent<Camera>();
        camera->backgroundColor = Color::Black();
        return true;
    }
    // The destructor body runs before the members are destroyed, so detaching happens while both
    // engine and context still exist. When no context could be created, render is still null.
    ~OffscreenScene() {
        if (render) render->DetachContext();
    }
};
}  // namespace

TEST(OffscreenRender, OpaqueMeshesOfOneKindAreOneDrawWhateverTheirColours) {
    OffscreenScene s;
    if (!s.Open()) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << s.error;
    s.render->settings.fog = false;
    // Ten boxes from x = -2.7 to 2.7, 0.6 apart and 0.5 wide, so they do not touch. The colour
    // runs from pure blue at i = 0 to pure red at i = 9.
    for (int i = 0; i < 10; ++i) {
        const float t = static_cast<float>(i) / 9.0f;
        MakeMesh(s.host, "Box", PrimitiveType::Box, {-2.7f + 0.6f * static_cast<float>(i), -2, 0}, {t, 0, 1 - t, 1})
            ->GetSceneObject()->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    }
    MakeMesh(s.host, "Ball", PrimitiveType::Sphere, {-2, 2, 0}, Color::Green());
    MakeMesh(s.host, "Ball", PrimitiveType::Sphere, {2, 2, 0}, Color::Green());
    s.host.Step();
    const RenderSystem::Stats& stats = s.render->LastStats();
    EXPECT_EQ(stats.meshesDrawn, 12);
    EXPECT_EQ(stats.drawCalls, 2) << "one instanced draw for the boxes, one for the spheres";
    std::vector<std::uint8_t> img = s.render->ReadPixels();
    // The leftmost box is blue, the rightmost red: each instance keeps its own colour.
    Pixel left{0, 0, 0}, right{0, 0, 0};
    // Walks one row, 213 from the top, through the line of boxes. The first non-black pixel is
    // kept as the left one, and the right one is overwritten until the last.
    for (int x = 0; x < OffscreenScene::kW; ++x) {
        Pixel p = At(img, OffscreenScene::kW, x, OffscreenScene::kH * 2 / 3);
        if (p.r + p.g + p.b == 0) continue;
        if (left.r + left.g + left.b == 0) left = p;
        right = p;
    }
    EXPECT_GT(left.b, 60);
    EXPECT_LT(left.r, 20);
    EXPECT_GT(right.r, 60);
    EXPECT_LT(right.b, 20);
}

TEST(OffscreenRender, AMirroredObjectIsLitAsItsTwin) {
    OffscreenScene s;
    if (!s.Open()) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << s.error;
    s.render->settings.fog = false;
    MakeMesh(s.host, "Plain", PrimitiveType::Box, {-1.5f, 0, 0}, Color::White());
    // A negative scale on one axis reverses the winding of the triangles, so culling and normals
    // must allow for it or the box would show wrong faces or wrong light.
    MakeMesh(s.host, "Mirrored", PrimitiveType::Box, {1.5f, 0, 0}, Color::White())
        ->GetSceneObject()->GetTransform().SetLocalScale({-1, 1, 1});
    s.host.Step();
    std::vector<std::uint8_t> img = s.render->ReadPixels();
    const Camera* cam = s.camera;
    // Projects the centre of the face turned to the camera, at z = -0.5. Screen points count y
    // from the bottom while At counts from the top, hence the kH - 1 - y below.
    const Vector3 a = cam->WorldToScreenPoint({-1.5f, 0, -0.5f}, {OffscreenScene::kW, OffscreenScene::kH});
    const Vector3 b = cam->WorldToScreenPoint({1.5f, 0, -0.5f}, {OffscreenScene::kW, OffscreenScene::kH});
    Pixel pa = At(img, OffscreenScene::kW, static_cast<int>(a.x), OffscreenScene::kH - 1 - static_cast<int>(a.y));
    Pixel pb = At(img, OffscreenScene::kW, static_cast<int>(b.x), OffscreenScene::kH - 1 - static_cast<int>(b.y));
    EXPECT_GT(pa.r, 60);
    EXPECT_NEAR(pa.r, pb.r, 2);
    EXPECT_NEAR(pa.g, pb.g, 2);
    EXPECT_NEAR(pa.b, pb.b, 2);
}

TEST(OffscreenRender, PastTheFogsEndOnlyWhatShowsAgainstTheSkyIsDrawn) {
    OffscreenScene s;
    if (!s.Open()) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << s.error;
    RenderSettings& fog = s.render->settings;
    fog.fogStartDistance = 10;
    fog.fogEndDistance = 50;
    MakeMesh(s.host, "Near", PrimitiveType::Box, {0, 0, 0}, Color::Red());
    // The camera stands at z = -10, so this box is about 210 away, far past the fog's end at 50.
    // The large scale keeps it big in the picture at that distance.
    MakeMesh(s.host, "Far", PrimitiveType::Box, {0, 0, 200}, Color::Red())
        ->GetSceneObject()->GetTransform().SetLocalScale({200, 200, 1});

    // Against another sky the far box shows as a fog-coloured shape: drawn.
    s.camera->backgroundColor = Color::Black();
    s.host.Step();
    EXPECT_EQ(s.render->LastStats().meshesDrawn, 2);
    std::vector<std::uint8_t> img = s.render->ReadPixels();
    // Forty rows above the centre the view passes over the small near box and meets the far one,
    // which is entirely fog-coloured.
    Pixel farPixel = At(img, OffscreenScene::kW, OffscreenScene::kW / 2, OffscreenScene::kH / 2 - 40);
    EXPECT_NEAR(farPixel.g, static_cast<int>(fog.fogColor.g * 255), 2);

    // Where the sky is the fog colour it cannot be seen: culled, and the picture is the same sky.
    s.camera->backgroundColor = fog.fogColor;
    s.host.Step();
    EXPECT_EQ(s.render->LastStats().meshesDrawn, 1);
    EXPECT_EQ(s.render->LastStats().meshesCulled, 1);
    img = s.render->ReadPixels();
    Pixel sky = At(img, OffscreenScene::kW, OffscreenScene::kW / 2, OffscreenScene::kH / 2 - 40);
    EXPECT_NEAR(sky.g, farPixel.g, 2);
}

// The sky is drawn between the opaque and the see-through meshes; a see-through mesh must still be
// drawn by the mesh shader over it, against a sky as against a plain colour: half its colour over
// what is behind it where it stands, nothing changed elsewhere.
TEST(OffscreenRender, SeeThroughMeshesShowOverTheSky) {
    for (const CameraClearFlags clear : {CameraClearFlags::SolidColor, CameraClearFlags::Sky}) {
        SCOPED_TRACE(clear == CameraClearFlags::Sky ? "sky" : "solid colour");
        OffscreenScene s;
        if (!s.Open()) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << s.error;
        s.render->settings.fog = false;
        s.camera->clearFlags = clear;
        MeshRenderer* ghost = MakeMesh(s.host, "Ghost", PrimitiveType::Box, {0, 0, 0}, {1, 0, 0, 0.5f});
        ghost->GetSceneObject()->GetTransform().SetLocalScale({3, 3, 1});
        // Without lighting the box's colour reaches the blend unchanged, so the result can be
        // calculated.
        ghost->receiveLighting = false;
        // The first frame leaves the box out and records what lies behind it. The second differs
        // only by the box, so the two pictures can be compared pixel by pixel.
        ghost->SetEnabled(false);
        s.host.Step();
        const std::vector<std::uint8_t> behind = s.render->ReadPixels();
        ghost->SetEnabled(true);
        s.host.Step();
        const std::vector<std::uint8_t> img = s.render->ReadPixels();
        const int cx = OffscreenScene::kW / 2, cy = OffscreenScene::kH / 2;
        const Pixel under = At(behind, OffscreenScene::kW, cx, cy), centre = At(img, OffscreenScene::kW, cx, cy);
        // The box's front and back faces both blend: a quarter of what is behind is left.
        EXPECT_NEAR(centre.r, 255 * 3 / 4 + under.r / 4, 6);
        EXPECT_NEAR(centre.g, under.g / 4, 6);
        EXPECT_NEAR(centre.b, under.b / 4, 6);
        // Pixel (2, 2) lies outside the box and must be untouched.
        const Pixel cornerBefore = At(behind, OffscreenScene::kW, 2, 2), corner = At(img, OffscreenScene::kW, 2, 2);
        EXPECT_EQ(corner.r, cornerBefore.r);
        EXPECT_EQ(corner.g, cornerBefore.g);
        EXPECT_EQ(corner.b, cornerBefore.b);
    }
}

// See-through meshes of one kind next to each other in the back-to-front order are one instanced
// draw, and the nearer still blends over the farther.
TEST(OffscreenRender, SeeThroughMeshesOfOneKindInARowAreOneDrawBackToFront) {
    OffscreenScene s;
    if (!s.Open()) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << s.error;
    s.render->settings.fog = false;
    // Seen from z = -10 the red box is 14 away and the blue one 10, so red has to be blended
    // first.
    MeshRenderer* far = MakeMesh(s.host, "Far", PrimitiveType::Box, {0, 0, 4}, {1, 0, 0, 0.6f});
    MeshRenderer* near = MakeMesh(s.host, "Near", PrimitiveType::Box, {0, 0, 0}, {0, 0, 1, 0.6f});
    for (MeshRenderer* r : {far, near}) {
        r->receiveLighting = false;
        r->GetSceneObject()->GetTransform().SetLocalScale({3, 3, 0.2f});
    }
    s.host.Step();
    EXPECT_EQ(s.render->LastStats().meshesDrawn, 2);
    EXPECT_EQ(s.render->LastStats().drawCalls, 1);
    const std::vector<std::uint8_t> img = s.render->ReadPixels();
    const Pixel centre = At(img, OffscreenScene::kW, OffscreenScene::kW / 2, OffscreenScene::kH / 2);
    // Two faces at alpha 0.6 leave 0.16 of what is behind. Blue ends near 214 and red near 34; in
    // the wrong order the two values would swap, so a margin of 40 tells them apart.
    EXPECT_GT(centre.b, centre.r + 40) << "the near blue box over the far red one";
}
