// World-space labels: where they land, how they scale, that they draw with an outline; debug lines.
#include "platform/render/WorldText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Debug.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Offscreen.h"
#include "platform/render/Render.h"
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Screen size, render target, placement viewport and the pixel scan share these two values, so the
// view axis lands on pixel (90, 160) in each test that projects a point.
constexpr int kW = 180, kH = 320;

Camera* MakeCamera(Testing::TestHost& host, Vector3 position, Vector3 lookAt) {
    SceneObject* o = host.CreateObject("Main Camera");
    o->tag = Camera::kMainCameraTag;
    o->GetTransform().SetPosition(position);
    // The position has to be set before aiming, because the look direction runs from where the
    // object stands. From (0, 0, -10) towards the origin the camera looks along +Z.
    o->GetTransform().LookAt(lookAt);
    return o->AddComponent<Camera>();
}

WorldText* MakeLabel(Testing::TestHost& host, Vector3 position, std::string text) {
    SceneObject* o = host.CreateObject("Label");
    o->GetTransform().SetPosition(position);
    auto* label = o->AddComponent<WorldText>();
    label->text = std::move(text);
    return label;
}

struct Count {
    long fill = 0, edge = 0;
    // Both start outside the image on the wrong side, so the first fill pixel replaces both. With
    // no fill at all maxX stays -1 and passes any "left of" check, which therefore means something
    // only next to a check on the fill count.
    int minX = kW, maxX = -1;
};
// White-ish (the fill) and black-ish over a mid-grey background (the outline) pixels.
Count CountLabelPixels(const std::vector<std::uint8_t>& img) {
    Count c;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Four bytes per pixel in rows of kW: pixel (10, 2) starts at (2 * 180 + 10) * 4 =
            // 1480. The image must hold at least 180 * 320 * 4 = 230400 bytes.
            std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
            int r = img[i], g = img[i + 1], b = img[i + 2];
            // The limits of 220 and 40 leave a wide gap, so the grey background and blended glyph
            // borders in between count as neither fill nor edge.
            if (r > 220 && g > 220 && b > 220) {
                ++c.fill;
                c.minX = std::min(c.minX, x);
                c.maxX = std::max(c.maxX, x);
            }
            if (r < 40 && g < 40 && b < 40) ++c.edge;
        }
    return c;
}

}  // namespace

TEST(WorldText, LandsOnTheProjectedPointOfItsObjectPlusOffset) {
    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    Camera* cam = MakeCamera(host, {0, 0, -10}, {0, 0, 0});
    WorldText* label = MakeLabel(host, {0, -1, 0}, "Idle");
    // The offset cancels the object's y of -1, which puts the label on the view axis. If Place
    // ignored it, the label would miss the vertical centre.
    label->offset = {0, 1, 0};
    WorldTextPlacement p;
    ASSERT_TRUE(label->Place(*cam, {kW, kH}, p));
    EXPECT_NEAR(p.center.x, kW / 2.0f, 0.01f);
    EXPECT_NEAR(p.center.y, kH / 2.0f, 0.01f);
    // Depth is the distance in front of the camera in world units: from z = -10 to z = 0.
    EXPECT_NEAR(p.depth, 10.0f, 1e-4f);
}

TEST(WorldText, WorldSizedLabelsShrinkWithDistancePixelSizedOnesDoNot) {
    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    Camera* cam = MakeCamera(host, {0, 0, -10}, {0, 0, 0});
    WorldText* near = MakeLabel(host, {0, 0, 0}, "near");
    WorldText* far = MakeLabel(host, {0, 0, 10}, "far");
    near->size = far->size = 1;
    WorldTextPlacement pn, pf;
    ASSERT_TRUE(near->Place(*cam, {kW, kH}, pn));
    ASSERT_TRUE(far->Place(*cam, {kW, kH}, pf));
    // A 60-degree lens at 10 units sees 2 x 10 x tan(30) = 11.55 units over 320 pixels.
    EXPECT_NEAR(pn.pixelSize, kH / 11.547f, 0.05f);
    // The far label stands 20 units from the camera, twice as far as the near one, so its size
    // halves from about 27.7 to about 13.9 pixels.
    EXPECT_NEAR(pf.pixelSize, pn.pixelSize / 2, 0.05f);

    near->sizing = far->sizing = WorldTextSizing::Pixels;
    near->size = far->size = 24;
    ASSERT_TRUE(near->Place(*cam, {kW, kH}, pn));
    ASSERT_TRUE(far->Place(*cam, {kW, kH}, pf));
    // In this mode the size is itself the pixel count, so the comparison is exact and distance has
    // no part in it.
    EXPECT_EQ(pn.pixelSize, 24);
    EXPECT_EQ(pf.pixelSize, 24);
}

TEST(WorldText, NothingToDrawBehindTheCameraPastItsFarPlaneOrWithoutText) {
    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    Camera* cam = MakeCamera(host, {0, 0, -10}, {0, 0, 0});
    // The limit counts from the camera at z = -10, so the label at z = 200 is 210 units away and
    // beyond it. The one at z = -20 lies 10 units behind the lens.
    cam->farClipPlane = 100;
    struct Case {
        Vector3 position;
        const char* text;
        // Zero means fully transparent: Place must then report nothing to draw, even for a label
        // with text in view.
        float alpha;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 0}, "ok", 1, true},  {{0, 0, -20}, "behind", 1, false}, {{0, 0, 200}, "too far", 1, false},
        {{0, 0, 0}, "", 1, false},   {{0, 0, 0}, "clear", 0, false},
    };
    for (const Case& c : cases) {
        WorldText* label = MakeLabel(host, c.position, c.text);
        label->color.a = c.alpha;
        WorldTextPlacement p;
        EXPECT_EQ(label->Place(*cam, {kW, kH}, p), c.drawn) << c.text;
    }
}

TEST(WorldText, OnlyEnabledLabelsOnActiveObjectsAreListed) {
    Testing::TestHost host;
    WorldText* a = MakeLabel(host, {0, 0, 0}, "a");
    WorldText* b = MakeLabel(host, {0, 0, 0}, "b");
    WorldText* c = MakeLabel(host, {0, 0, 0}, "c");
    // The two ways of hiding a label are tried apart: b loses only its component, c its whole
    // object.
    b->SetEnabled(false);
    c->GetSceneObject()->SetActive(false);
    std::vector<WorldText*> listed;
    WorldText::ActiveLabels(listed);
    EXPECT_EQ(listed, std::vector<WorldText*>{a});
    Destroy(a->GetSceneObject());
    // The list is read again only after a step, so the test says nothing about the moment between
    // Destroy and the next frame.
    host.Step();
    // Emptied by hand, so that the entry for a from the first call cannot be mistaken for a new
    // one.
    listed.clear();
    WorldText::ActiveLabels(listed);
    EXPECT_TRUE(listed.empty());
}

TEST(WorldText, DrawsItsGlyphsWithAnOutlineWhereItsPointProjects) {
    std::string error;
    auto context = OffscreenContext::Create(kW, kH, error);
    // A machine without OpenGL skips the test and does not fail it. The context is declared before
    // the host, so it is destroyed after it.
    if (!context) GTEST_SKIP() << "no off-screen OpenGL context on this machine: " << error;
    Testing::TestHost host;
    host.GetEngine().GetInput().SetScreenSize(kW, kH);
    auto* render = host.GetEngine().AddSystem<RenderSystem>();
    ASSERT_TRUE(render->AttachContext(error)) << error;
    render->SetTargetSize(kW, kH);
    // Half grey sits far from both pixel limits, so an empty frame would count zero fill and zero
    // edge.
    MakeCamera(host, {0, 0, -10}, {0, 0, 0})->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    // Left of centre: +X is to the right for a camera looking along +Z.
    WorldText* label = MakeLabel(host, {-2, 0, 0}, "HP");
    label->sizing = WorldTextSizing::Pixels;
    label->size = 40;
    label->outlineWidth = 0.1f;
    host.Step();
    Count drawn = CountLabelPixels(render->ReadPixels());
    EXPECT_GT(drawn.fill, 80);
    EXPECT_GT(drawn.edge, 40) << "the outline rings the glyphs";
    // With the 60-degree lens one unit at distance 10 is about 27.7 pixels, so the label centres
    // near x = 90 - 2 * 27.7 = 35 and its last fill pixel must stay left of 90.
    EXPECT_LT(drawn.maxX, kW / 2);

    // The same text without an outline must leave no dark pixel, which shows that the edge pixels
    // counted above came from the outline and not from the glyphs.
    label->outlineWidth = 0;
    host.Step();
    EXPECT_EQ(CountLabelPixels(render->ReadPixels()).edge, 0);
    render->DetachContext();
}

TEST(DebugLines, KeptOnlyWhileTheOverlayShowsAndDroppedAfterTheirFrame) {
    Testing::TestHost host;
    host.GetEngine().AddSystem<RenderSystem>();
    auto* overlay = host.GetEngine().AddSystem<DevOverlay>();
    host.Step();
    Debug::DrawRay({0, 0, 0}, {0, 0, 5}, Color::Green());
    EXPECT_TRUE(Debug::Lines().empty()) << "hidden overlay: nothing is kept";

    overlay->SetVisible(true);
    host.Step();
    Debug::DrawRay({0, 0, 0}, {0, 0, 5}, Color::Green());
    // The last argument is a lifetime in seconds. The ray above has none and lasts one frame, so
    // the next step has to tell the two apart.
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red(), 0.5f);
    ASSERT_EQ(Debug::Lines().size(), 2u);
    EXPECT_EQ(Debug::Lines()[0].to, Vector3(0, 0, 5));
    host.Step();
    ASSERT_EQ(Debug::Lines().size(), 1u) << "the one-frame ray went after the frame drew it";
    // Longer than the line's 0.5 seconds, so it must have run out.
    host.StepSeconds(0.6f);
    EXPECT_TRUE(Debug::Lines().empty());

    overlay->SetVisible(false);
    // Even a ten-second lifetime does not keep a line drawn while the overlay is hidden.
    Debug::DrawLine({0, 0, 0}, {1, 0, 0}, Color::Red(), 10);
    host.Step();
    EXPECT_TRUE(Debug::Lines().empty());
}

TEST(DebugLines, ABreakKeepsItsFrameLinesUntilTheHostTakesIt) {
    Testing::TestHost host;
    host.GetEngine().AddSystem<RenderSystem>();
    host.GetEngine().AddSystem<DevOverlay>()->SetVisible(true);
    host.Step();
    // Compared as a difference, since the counter is not tied to this host and may not start at
    // zero.
    const long before = Debug::BreakCount();
    Debug::DrawRay({0, 0, 0}, {0, 0, 5}, Color::Red());
    Debug::Break();
    host.Step();
    // Without the break this step would have dropped the one-frame ray. It stays while the request
    // is pending.
    EXPECT_EQ(Debug::Lines().size(), 1u);
    EXPECT_EQ(Debug::BreakCount(), before + 1);
    EXPECT_TRUE(Debug::TakeBreakRequest());
    // Taking the request clears it, so a second call finds none and the next step may drop the
    // lines again.
    EXPECT_FALSE(Debug::TakeBreakRequest());
    host.Step();
    EXPECT_TRUE(Debug::Lines().empty());
    // Leaves line keeping switched off, as a hidden overlay keeps nothing.
    host.GetEngine().GetSystem<DevOverlay>()->SetVisible(false);
    host.Step();
}
