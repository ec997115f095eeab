#include "platform/render/Render.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/Offscreen.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

class VisibilityProbe : public Component {
public:
    int visible = 0;
    int invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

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
    host.Step(3);
    EXPECT_EQ(probe->visible, 1);

    box->GetSceneObject()->GetTransform().SetPosition({0, 0, -20});  // behind the camera
    host.Step();
    EXPECT_EQ(probe->invisible, 1);
    EXPECT_FALSE(box->IsVisible());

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
    Bounds b = cyl->WorldBounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4f);
    EXPECT_NEAR(b.max.y, 4, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
}

TEST(OffscreenRender, GroundAndTwoBoxesShowTheirColoursWhereExpected) {
    constexpr int kW = 180, kH = 320;
    std::string error;
    auto context = OffscreenContext::Create(kW, kH, error);
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;

    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(kW, kH);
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

    long redX = 0, redN = 0, blueX = 0, blueN = 0, nonBlack = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Pixel p = At(img, kW, x, y);
            if (p.r + p.g + p.b > 30) ++nonBlack;
            if (p.r > 90 && p.g < 40 && p.b < 40) redX += x, ++redN;
            if (p.b > 90 && p.r < 40 && p.g < 40) blueX += x, ++blueN;
        }
    EXPECT_GT(nonBlack, kW * kH / 4) << "the ground should cover the lower part of the image";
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

    Pixel inPanel = At(img, kW, kW / 4, kH / 4);
    EXPECT_EQ(inPanel.g, 255);
    EXPECT_EQ(inPanel.r, 0);
    Pixel outside = At(img, kW, kW * 3 / 4, kH / 4);
    EXPECT_EQ(outside.g, 0);
    long white = 0;
    for (int y = kH / 2; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Pixel p = At(img, kW, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(white, 200) << "the label's glyphs should be drawn";
    render->DetachContext();
}
