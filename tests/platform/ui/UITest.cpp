/*
 * Drives the UI system through a test host and checks what comes out: pointer events, layout
 * rectangles, shapes, hit results, paint calls and scenes loaded from data. A fixture owns the
 * host, one canvas and a shared event log, and its helpers place elements in canvas units. Input
 * is queued first and takes effect when the host steps a frame, so expected events are read after
 * a step. Layout, Raycast and Paint are called directly and reflect the current fields without a
 * step. Painters that record their calls let drawing order and geometry be compared as plain data.
 */
#include "platform/ui/UI.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tween/Tween.h"  // Required for: colour tweens of graphics
#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

// Records every pointer event it receives as "name:kind".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
public:
    // Not owned, and Add dereferences it without a check, so it must be set before the first event
    // arrives. RecordOn does this when it adds the component.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }

private:
    void Add(const char* kind) { log->push_back(GetSceneObject()->Name() + ":" + kind); }
};

// Fails on purpose in its click handler, so a test can see whether another click handler on the
// same object still gets its turn.
class Throwing : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom in click"); }
};

// A 540 x 960 screen (the input layer's default) under a 1080 x 1920 canvas: one canvas unit is half a pixel.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The system is added before the canvas and its elements exist, and the tests keep the
        // pointer to call Raycast, CollectGraphics and Paint directly.
        ui = host.GetEngine().AddSystem<UiSystem>();
        canvasObject = host.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // An element centred on `center` (canvas units from the lower-left corner) with the given size.
    SceneObject* Element(const std::string& name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
        // Without a parent the element goes on the fixture's canvas. With one, the centre is
        // measured from that parent's lower-left corner, so {200, 100} inside a 400 x 200 button
        // is the button's middle.
        SceneObject* o = host.CreateObject(name, parent ? parent : &canvasObject->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors on the same point keep the size independent of the parent: sizeDelta is
        // then the full size, and anchoredPosition is the offset from that corner.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return o;
    }
    Image* ImageAt(const std::string& name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
        return Element(name, center, size, parent)->AddComponent<Image>();
    }
    Recorder* RecordOn(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        // All recorders of a test write to the one list, so the order of events between different
        // elements can be checked too.
        r->log = &events;
        return r;
    }
    // Canvas units to pixels on this screen.
    static Vector2 Px(Vector2 canvasUnits) { return canvasUnits * 0.5f; }

    Testing::TestHost host;
    UiSystem* ui = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

}  // namespace

// Tap queues a press and a release, and a single step handles both. The three extra steps show
// that the click isn't raised again in later frames.
TEST_F(UiFixture, HelloWorldTappingAButtonRaisesItsClickOnce) {
    SceneObject* o = Element("Start", {540, 960}, {400, 200});
    o->AddComponent<Image>()->color = Color::Green();
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    host.Tap(Px({540, 960}));
    host.Step();
    EXPECT_EQ(clicks, 1);
    host.Step(3);
    EXPECT_EQ(clicks, 1);
}

// The press and the release are stepped apart, which pins the order inside each frame: enter comes
// before down, and up comes before click.
TEST_F(UiFixture, ClickIsDeliveredInTheFrameOfTheRelease) {
    SceneObject* o = Element("B", {540, 960}, {400, 200});
    o->AddComponent<Image>();
    RecordOn(o);
    host.PointerDown(Px({540, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"B:enter", "B:down"}));
    host.PointerUp(Px({540, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"B:enter", "B:down", "B:up", "B:click"}));
}

TEST(CanvasScaling, ScaleFactorFollowsTheMatchedSide) {
    struct Case {
        int w, h;
        float match;
        float expected;
    };
    // The blended case: width gives 1080/1080 = 1 and height gives 960/1920 = 0.5. Averaging their
    // base-2 logarithms, 0 and -1, gives -0.5, and 2 to the power -0.5 is 0.7071; a plain average
    // would give 0.75.
    const Case cases[] = {
        {540, 960, 0, 0.5f},      // portrait phone, match width
        {1080, 1920, 1, 1.0f},    // reference size
        {1080, 960, 0, 1.0f},     // wide screen, width decides
        {1080, 960, 1, 0.5f},     // wide screen, height decides
        {1080, 960, 0.5f, 0.70710678f},  // log-space blend between 1 and 0.5
    };
    for (const Case& c : cases) {
        // A new host per case keeps the screen size of one case from reaching the next.
        Testing::TestHost host;
        host.GetEngine().GetInput().SetScreenSize(c.w, c.h);
        auto* canvas = host.CreateObject("Canvas")->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST_F(UiFixture, RectTransformLayoutFollowsAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect pixels;  // expected screen rect
    };
    // Pixel values are half the canvas values. For the offset case the pivot lands at {540 + 100,
    // 960 - 200} = {640, 760}; taking off half the size gives {540, 710}, which is pixel {270,
    // 355}. Where the anchors are apart, sizeDelta is added to the span between them: 1080 - 100 =
    // 980 units, or 490 pixels.
    const Case cases[] = {
        {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {220, 455, 100, 50}},
        {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -200}, {200, 100}, {270, 355, 100, 50}},
        {"stretched with an inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {25, 25, 490, 910}},
        {"top-right corner, pivot at its corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {485, 905, 50, 50}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 200}, {0, 0, 540, 100}},
        {"pivot at the lower-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {270, 480, 100, 50}},
        {"left half, stretched vertically", {0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 270, 960}},
    };
    for (const Case& c : cases) {
        // The objects of earlier cases stay under the canvas. That doesn't matter here, because an
        // element is laid out from its parent's rectangle and not from its siblings.
        SceneObject* o = host.CreateObject(c.name, &canvasObject->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.x, c.pixels.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.pixels.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.pixels.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.pixels.height, 1e-3f) << c.name;
    }
}

TEST_F(UiFixture, ChildLaysOutInsideItsParentsRectAndFollowsItsScaleAndRotation) {
    SceneObject* parent = Element("Panel", {540, 960}, {400, 400});
    SceneObject* child = host.CreateObject("Child", &parent->GetTransform());
    auto* rt = child->AddComponent<RectTransform>();
    // Anchors and pivot all at the upper right, with no offset, put the child's top-right corner
    // exactly on the parent's.
    rt->anchorMin = {1, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    Rect r = rt->ScreenRect();
    // Parent spans 440..640 x 860..1060 canvas units; the child sits in its top-right corner.
    EXPECT_NEAR(r.x, 270 + 50, 1e-3f);
    EXPECT_NEAR(r.y, 480 + 50, 1e-3f);
    EXPECT_NEAR(r.width, 50, 1e-3f);

    // The parent shrinks about its centre at {540, 960}. The child's local span of 100..200
    // becomes 50..100 units from that centre, which is 25..50 pixels, so its left edge lands at
    // 270 + 25.
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    r = rt->ScreenRect();
    EXPECT_NEAR(r.width, 25, 1e-3f);
    EXPECT_NEAR(r.x, 270 + 25, 1e-3f);

    // The scale is put back first so that the rotation is checked by itself. Turning takes a local
    // point (x, y) to (-y, x): the child's 100..200 on both axes becomes -200..-100 across and
    // 100..200 up, so its left edge is 100 pixels left of the centre.
    parent->GetTransform().SetLocalScale({1, 1, 1});
    parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
    // A quarter turn counter-clockwise takes the top-right corner to the top-left.
    r = rt->ScreenRect();
    EXPECT_NEAR(r.x, 270 - 100, 1e-2f);
    EXPECT_NEAR(r.y, 480 + 50, 1e-2f);
}

TEST_F(UiFixture, SetScreenPivotMovesTheElementThere) {
    SceneObject* parent = Element("Panel", {300, 300}, {400, 400});
    SceneObject* child = Element("Icon", {10, 10}, {50, 50}, &parent->GetTransform());
    auto* rt = child->GetComponent<RectTransform>();
    // The target is in screen pixels, while the child is positioned inside a panel. Reading it
    // back through ScreenPivot checks that the two conversions undo each other. The point lies
    // outside the panel, so the position isn't limited to the parent's rectangle.
    rt->SetScreenPivot({400, 700});
    Vector2 p = rt->ScreenPivot();
    EXPECT_NEAR(p.x, 400, 1e-3f);
    EXPECT_NEAR(p.y, 700, 1e-3f);
}

namespace {
// Shoelace formula: sums the cross products of neighbouring points, with the modulo joining the
// last point to the first. The result is positive for counter-clockwise polygons, and an empty
// polygon gives 0.
float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Vector2& p = poly[i];
        const Vector2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5f;
}
struct ShapeInfo {
    float area = 0;
    // The bounds start inside out, so the first point measured replaces both. With no pieces they
    // stay that way and the area stays 0.
    Vector2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
};
// Adds up signed areas, so the total equals the visible area as long as the pieces don't overlap
// and all wind counter-clockwise. A piece wound the other way would be subtracted.
ShapeInfo Measure(const std::vector<std::vector<Vector2>>& pieces) {
    ShapeInfo s;
    for (const auto& piece : pieces) {
        s.area += Area(piece);
        for (const Vector2& p : piece) {
            s.min = glm::min(s.min, p);
            s.max = glm::max(s.max, p);
        }
    }
    return s;
}
}  // namespace

TEST_F(UiFixture, FillAmountShowsTheFilledPartOfTheImage) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;       // of a 100 x 100 rect centred on the origin
        Vector2 min, max;  // bounds of what shows
    };
    // The origin picks the starting side: 0 is left or bottom, 1 is right or top, and for the
    // radial method 0 is the bottom and 2 the top. Vertical 0.6 fills 60 of 100 units from -50, so
    // it ends at 10. Three quarters clockwise from the bottom leaves out the lower right quadrant;
    // its bounds are still the whole square, so the area is what tells it from a full image.
    const Case cases[] = {
        {"horizontal half from the left", FillMethod::Horizontal, 0, true, 0.5f, 5000, {-50, -50}, {0, 50}},
        {"horizontal quarter from the right", FillMethod::Horizontal, 1, true, 0.25f, 2500, {25, -50}, {50, 50}},
        {"vertical quarter from the top", FillMethod::Vertical, 1, true, 0.25f, 2500, {-50, 25}, {50, 50}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.6f, 6000, {-50, -50}, {50, 10}},
        {"radial quarter clockwise from the top", FillMethod::Radial360, 2, true, 0.25f, 2500, {0, 0}, {50, 50}},
        {"radial quarter anticlockwise from the top", FillMethod::Radial360, 2, false, 0.25f, 2500, {-50, 0}, {0, 50}},
        {"radial three quarters from the bottom", FillMethod::Radial360, 0, true, 0.75f, 7500, {-50, -50}, {50, 50}},
        {"full", FillMethod::Radial360, 0, true, 1.0f, 10000, {-50, -50}, {50, 50}},
    };
    Image* image = ImageAt("Bar", {540, 960}, {100, 100});
    image->type = ImageType::Filled;
    Rect rect{-50, -50, 100, 100};
    for (const Case& c : cases) {
        // One image serves all cases, so each case writes every fill setting and nothing carries
        // over from the one before.
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        ShapeInfo s = Measure(image->BuildShape(rect));
        EXPECT_NEAR(s.area, c.area, 1.0f) << c.name;
        EXPECT_NEAR(s.min.x, c.min.x, 1e-2f) << c.name;
        EXPECT_NEAR(s.min.y, c.min.y, 1e-2f) << c.name;
        EXPECT_NEAR(s.max.x, c.max.x, 1e-2f) << c.name;
        EXPECT_NEAR(s.max.y, c.max.y, 1e-2f) << c.name;
    }
}

TEST_F(UiFixture, FillAmountIsClampedAndAnEmptyBarShowsAndCatchesNothing) {
    Image* image = ImageAt("Bar", {540, 960}, {100, 100});
    image->type = ImageType::Filled;
    // Setting the amount from code limits it to 0..1. The same kind of value in scene data is
    // treated as an error instead, as a later test shows.
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_TRUE(image->BuildShape({-50, -50, 100, 100}).empty());
    // The rectangle still has its full size here, so the miss comes from the empty fill and not
    // from the layout.
    EXPECT_EQ(ui->Raycast(Px({540, 960})), nullptr);
    image->SetFillAmount(1);
    EXPECT_EQ(ui->Raycast(Px({540, 960})), image);
}

TEST_F(UiFixture, RoundedCornersCutTheCornersOffTheShapeAndTheHitArea) {
    Image* image = ImageAt("Card", {540, 960}, {200, 100});
    image->cornerRadii = {40, 0, 0, 0};  // top-left only
    ShapeInfo s = Measure(image->BuildShape({-100, -50, 200, 100}));
    // A rounded corner loses its 40 x 40 square minus a quarter disc: 1600 - 1256.6 = 343.4,
    // leaving about 19656.6. The tolerance allows for the arc being built from straight edges.
    const float cut = 40 * 40 - 3.14159265f * 40 * 40 / 4;
    // The card covers 440..640 x 910..1010 canvas units, so the two points tested next lie one
    // unit inside its top-left and bottom-right corners.
    EXPECT_NEAR(s.area, 200 * 100 - cut, 5.0f);
    // The very corner no longer hits; the opposite, square corner does.
    EXPECT_EQ(ui->Raycast(Px({441, 1009})), nullptr);
    EXPECT_EQ(ui->Raycast(Px({639, 911})), image);
    // Radii larger than half the short side are limited to it: a pill, not a broken shape.
    image->SetCornerRadius(500);
    s = Measure(image->BuildShape({-100, -50, 200, 100}));
    // The short side is 100, so the radius becomes 50. What remains is a 100 x 100 middle and two
    // half discs that together make one full disc, about 17854 in all.
    EXPECT_NEAR(s.area, 100 * 100 + 3.14159265f * 50 * 50, 40.0f);
}

TEST_F(UiFixture, TopMostElementReceivesThePointerAndNonTargetsAreSkipped) {
    Image* back = ImageAt("Back", {540, 960}, {600, 600});
    Image* front = ImageAt("Front", {540, 960}, {300, 300});  // later sibling: drawn on top
    RecordOn(back->GetSceneObject());
    RecordOn(front->GetSceneObject());

    // No exit follows the click: a mouse pointer stays over the element after its release. That is
    // why the second tap begins with Front's exit.
    host.Tap(Px({540, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Front:enter", "Front:down", "Front:up", "Front:click"}));

    events.clear();
    // Front is still drawn on top but no longer takes the pointer, so the tap goes through to
    // Back.
    front->raycastTarget = false;
    host.Tap(Px({545, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Front:exit", "Back:enter", "Back:down", "Back:up", "Back:click"}));
}

TEST_F(UiFixture, HigherSortingOrderCanvasIsHitFirst) {
    SceneObject* overlay = host.CreateObject("Overlay");
    // The fixture's canvas keeps its default order, which lies between the 5 used here and the -1
    // set below.
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    Image* low = ImageAt("Low", {540, 960}, {300, 300});
    SceneObject* high = Element("High", {540, 960}, {300, 300}, &overlay->GetTransform());
    Image* highImage = high->AddComponent<Image>();
    EXPECT_EQ(ui->Raycast(Px({540, 960})), highImage);
    // High was created after Low, so this also shows that sorting order outranks creation order.
    // The next Raycast sees the change without a frame step.
    overlay->GetComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(ui->Raycast(Px({540, 960})), low);
}

TEST_F(UiFixture, EventsBubbleToTheNearestParentWithAHandler) {
    SceneObject* button = Element("Button", {540, 960}, {400, 200});
    button->AddComponent<Image>();
    RecordOn(button);
    // The label covers the middle of the button and has no handler of its own, so the events must
    // climb one level. They are logged under the name of the object that handles them.
    SceneObject* label = Element("Label", {200, 100}, {300, 100}, &button->GetTransform());
    label->AddComponent<Text>()->text = "Go";

    host.Tap(Px({540, 960}));
    host.Step();
    // The label is hit; the button, its parent, handles the press and the click.
    EXPECT_EQ(events, (std::vector<std::string>{"Button:enter", "Button:down", "Button:up", "Button:click"}));
}

TEST_F(UiFixture, ReleasingOverAnotherElementSendsUpToThePressedOneAndNoClick) {
    SceneObject* a = Element("A", {300, 960}, {200, 200});
    a->AddComponent<Image>();
    RecordOn(a);
    SceneObject* b = Element("B", {800, 960}, {200, 200});
    b->AddComponent<Image>();
    RecordOn(b);

    host.PointerDown(Px({300, 960}));
    host.Step();
    // Moving while pressed changes which element is hovered but not which one is pressed. So B
    // gets the enter, A still gets the up, and there is no click because the release isn't over A.
    host.GetEngine().GetInput().QueuePointerMove(Px({800, 960}));
    host.Step();
    host.PointerUp(Px({800, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:up"}));
}

TEST_F(UiFixture, MouseHoverEntersAndExitsElements) {
    SceneObject* a = Element("A", {300, 960}, {200, 200});
    a->AddComponent<Image>();
    RecordOn(a);
    auto& input = host.GetEngine().GetInput();
    input.QueuePointerMove(Px({300, 960}));
    host.Step();
    // This second move stays inside A, so it adds no event. The last move goes to a spot with no
    // element and brings the exit.
    input.QueuePointerMove(Px({310, 960}));
    host.Step();
    input.QueuePointerMove(Px({900, 100}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:exit"}));
}

TEST_F(UiFixture, TouchesArePointersOfTheirOwnAndLeaveOnRelease) {
    SceneObject* a = Element("A", {300, 960}, {200, 200});
    a->AddComponent<Image>();
    RecordOn(a);
    SceneObject* b = Element("B", {800, 960}, {200, 200});
    b->AddComponent<Image>();
    RecordOn(b);
    auto& input = host.GetEngine().GetInput();
    // Two fingers go down in the same frame, each with its own hover and press state. The log
    // holds all of the first touch's events for a frame before those of the second.
    input.QueueTouch(3, TouchPhase::Began, Px({300, 960}));
    input.QueueTouch(4, TouchPhase::Began, Px({800, 960}));
    host.Step();
    input.QueueTouch(3, TouchPhase::Ended, Px({300, 960}));
    input.QueueTouch(4, TouchPhase::Ended, Px({800, 960}));
    host.Step();
    // Unlike a mouse, a lifted finger has no position any more, so each release ends with an exit
    // after the click.
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter", "A:down", "B:enter", "B:down", "A:up", "A:click", "A:exit",
                                                "B:up", "B:click", "B:exit"}));
}

TEST_F(UiFixture, InactiveAndDisabledElementsNeitherDrawNorCatchThePointer) {
    Image* back = ImageAt("Back", {540, 960}, {600, 600});
    Image* front = ImageAt("Front", {540, 960}, {300, 300});
    // Two ways of hiding are checked: switching off the whole object, then switching off just the
    // image component on an object that is active again.
    front->GetSceneObject()->SetActive(false);
    EXPECT_EQ(ui->Raycast(Px({540, 960})), back);
    front->GetSceneObject()->SetActive(true);
    front->SetEnabled(false);
    EXPECT_EQ(ui->Raycast(Px({540, 960})), back);
    std::vector<UiSystem::DrawItem> items;
    // The canvas adds no item of its own, so the list holds Back alone.
    ui->CollectGraphics(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].graphic, back);
}

TEST_F(UiFixture, NonInteractableButtonIgnoresClicksAndShowsItsDisabledTint) {
    SceneObject* o = Element("Turbo", {540, 960}, {400, 200});
    Image* image = o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    button->SetInteractable(false);
    // The tint changes as soon as the state is set, with no frame in between. It is kept apart
    // from the image's own colour.
    EXPECT_EQ(image->tint, button->colors.disabledColor);
    host.Tap(Px({540, 960}));
    host.Step();
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(true);
    // Press and release are stepped apart so that the pressed state can be seen between them.
    host.PointerDown(Px({540, 960}));
    host.Step();
    EXPECT_EQ(button->CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    host.PointerUp(Px({540, 960}));
    host.Step();
    EXPECT_EQ(clicks, 1);
    // The pointer hasn't left the button after the release, so the state goes back to highlighted
    // and not to normal.
    EXPECT_EQ(button->CurrentState(), SelectionState::Highlighted);
}

TEST_F(UiFixture, AThrowingHandlerIsLoggedAndTheOtherHandlersStillRun) {
    SceneObject* o = Element("B", {540, 960}, {400, 200});
    o->AddComponent<Image>();
    // Added before the button on the same object, and both handle the same click. An exception
    // that got out of the dispatch would keep the counter at 0.
    o->AddComponent<Throwing>();
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    host.Tap(Px({540, 960}));
    host.Step();
    EXPECT_EQ(clicks, 1);
    // The failure must be logged as one error that carries the exception's text, and the log must
    // also name the handler method that threw.
    EXPECT_EQ(host.Logs().Count(LogLevel::Error, "boom in click"), 1);
    EXPECT_TRUE(host.Logs().Contains("OnPointerClick"));
}

TEST_F(UiFixture, DestroyingTheButtonInItsOwnClickIsSafe) {
    SceneObject* o = Element("Once", {540, 960}, {400, 200});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    // The reference tests false once the object is gone, so the check at the end doesn't have to
    // touch the destroyed object.
    Ref<SceneObject> ref(o);
    // The subscriber destroys the object that owns the button whose event is running. The dispatch
    // has to finish without using that button again, and the second frame gives leftover hover or
    // press state a chance to cause an error.
    button->onClick.Subscribe([o] { DestroyImmediate(o); });
    host.Tap(Px({540, 960}));
    host.Step(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(host.Logs().Count(LogLevel::Error), 0);
}

TEST_F(UiFixture, SliderTakesItsValueFromThePointerAndStretchesItsFill) {
    SceneObject* o = Element("Volume", {540, 960}, {800, 100});
    o->AddComponent<Image>();
    SceneObject* fillObject = host.CreateObject("Fill", &o->GetTransform());
    auto* fill = fillObject->AddComponent<RectTransform>();
    // With no extra size, the fill's rectangle is exactly the span between its anchors, so the
    // slider can stretch it by moving an anchor.
    fill->sizeDelta = {0, 0};
    // The fill lies over the slider's own image. Taking it out of hit testing lets the pointer
    // land on that image wherever the fill reaches.
    fillObject->AddComponent<Image>()->raycastTarget = false;
    auto* slider = o->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> changes;
    slider->onValueChanged.Subscribe([&](float v) { changes.push_back(v); });

    // Three quarters along the 800-unit track (140..940).
    host.PointerDown(Px({740, 960}));
    host.Step();
    // The press alone sets the value: (740 - 140) / 800 = 0.75, times the range of 10 is 7.5. The
    // fill then covers 0.75 of 800 units, which is 600 units or 300 pixels.
    EXPECT_NEAR(slider->Value(), 7.5f, 1e-3f);
    EXPECT_NEAR(slider->NormalizedValue(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-4f);
    EXPECT_NEAR(fill->ScreenRect().width, 300, 1e-2f);

    // Dragging goes on past the end of the track, and even past the screen, and the value stops at
    // the maximum.
    host.GetEngine().GetInput().QueuePointerMove(Px({2000, 960}));
    host.Step();
    EXPECT_EQ(slider->Value(), 10.0f);
    host.PointerUp(Px({2000, 960}));
    host.Step();
    // The press and the drag each report one change. The release happens at the same place, leaves
    // the value alone and adds no third entry.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), 10.0f);

    // Whole numbers round 3.4 to 3, and -4 is limited to the minimum of 0.
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->Value(), 3.0f);
    slider->SetValue(-4);
    EXPECT_EQ(slider->Value(), 0.0f);
}

namespace {
class RecordingPainter : public UiPainter {
public:
    std::vector<std::string> calls;
    // The green channel is enough to tell fills apart. to_string writes six decimals, so 0.25 is
    // logged as "fill 0.250000".
    void FillConvex(const std::vector<Vector2>&, Color c) override { calls.push_back("fill " + std::to_string(c.g)); }
    void DrawText(const UiMatrix&, const Rect&, std::string_view text, float, Color, TextAnchor, bool) override {
        calls.push_back("text " + std::string(text));
    }
};
}  // namespace

TEST_F(UiFixture, GraphicsPaintInHierarchyOrder) {
    Image* panel = ImageAt("Panel", {540, 960}, {600, 600});
    panel->color = {1, 0.25f, 0, 1};
    // The label is a child of Panel, while Over is Panel's later sibling. The expected order is
    // therefore an element, then its children, then the next sibling.
    SceneObject* label = Element("Label", {300, 300}, {200, 100}, panel->GetTransform());
    label->AddComponent<Text>()->text = "57";
    Image* over = ImageAt("Over", {540, 960}, {100, 100});
    over->color = {1, 0.5f, 0, 1};
    RecordingPainter painter;
    ui->Paint(painter);
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"fill 0.250000", "text 57", "fill 0.500000"}));
}

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"

TEST_F(UiFixture, ACanvasWithAFilledImageAndAButtonLoadsFromData) {
    // Links the type names in the JSON to the UI classes, so it has to run before the scene is
    // built. The registry is global and another test registers the same types, so repeating the
    // call must do no harm.
    RegisterUiTypes(TypeRegistry::Global());
    Data::BuildSceneFromText(R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "fields": {"matchWidthOrHeight": 0}}],
       "children": [
         {"name": "TurboBar", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                                  "sizeDelta": [0, 100]}},
            {"type": "Image", "fields": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25,
                                          "cornerRadii": [10, 10, 0, 0], "color": [1, 0.5, 0, 1]}}]},
         {"name": "Turbo", "components": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [300, 300]}},
            {"type": "Image", "fields": {}},
            {"type": "Button", "fields": {"interactable": true}}]}]}]})",
                             "ui scene");
    // The bar's 100 units of height become 50 pixels, because this canvas matches the width:
    // 540/1080 = 0.5.
    auto* bar = host.GetEngine().FindObject("TurboBar")->GetComponent<Image>();
    EXPECT_EQ(bar->type, ImageType::Filled);
    EXPECT_EQ(bar->FillAmount(), 0.25f);
    EXPECT_EQ(bar->GetRectTransform()->ScreenRect().height, 50.0f);
    auto* button = host.GetEngine().FindObject("Turbo")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    // This position is already in pixels, the middle of the screen. The data gives the button no
    // anchors, so the hit also depends on the defaults placing it at the canvas centre.
    host.Tap({270, 480});
    host.Step();
    EXPECT_EQ(clicks, 1);
}

TEST(UiTypes, AFillAmountOutOfRangeInDataIsAnErrorNamingTheField) {
    Testing::TestHost host;
    RegisterUiTypes(TypeRegistry::Global());
    try {
        // The loader must refuse 1.5 and not limit it as the setter does. The error has to name
        // both the component type and the field, so that the mistake can be found in the data.
        Data::BuildSceneFromText(
            R"({"objects": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 1.5}}]}]})",
            "bad ui");
        FAIL() << "expected a data error";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(e.Field(), "fillAmount");
        EXPECT_EQ(e.Component(), "Image");
    }
}

TEST_F(UiFixture, ATouchThatBeginsAndEndsWithinOneFrameStillClicks) {
    SceneObject* o = Element("Quick", {540, 960}, {400, 200});
    o->AddComponent<Image>();
    RecordOn(o);
    auto& input = host.GetEngine().GetInput();
    // Both phases are queued before the first step, but the input layer shows one phase per frame:
    // began in the first, ended in the second, and the touch is gone in the third. Without that
    // spread, a quick tap could end before the UI had seen it begin.
    input.QueueTouch(1, TouchPhase::Began, Px({540, 960}));
    input.QueueTouch(1, TouchPhase::Ended, Px({540, 960}));
    host.Step();
    EXPECT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    host.Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    host.Step();
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"Quick:enter", "Quick:down", "Quick:up", "Quick:click", "Quick:exit"}));
}

namespace {

TEST_F(UiFixture, ColourAndFadeTweensTargetUiGraphicsAndDieWithThem) {
    // The tween system has to be present for the steps below to move the tweens forward.
    host.GetEngine().AddSystem<TweenManager>();
    Image* image = ImageAt("Panel", {100, 100}, {50, 50});
    Text* label = Element("Label", {300, 100}, {200, 50})->AddComponent<Text>();
    label->color = {0.2f, 0.4f, 0.6f, 1};
    Tween colour = DOColor(*image, Color{1, 0, 0, 1}, 0.2f).SetEase(Ease::Linear);
    Tween fade = DOFade(*label, 0.0f, 0.4f).SetEase(Ease::Linear);
    EXPECT_EQ(colour.Target(), image);
    EXPECT_EQ(fade.Target(), label);
    // The colour tween lasts 0.2 s and is finished here. The fade lasts 0.4 s, so it is half way
    // and the alpha has gone from 1 to 0.5.
    host.Step(15);  // 0.2 s
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
    // Only the alpha moves, and the button tint stays apart from the tweened colour.
    EXPECT_NEAR(label->color.a, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(label->color.b, 0.6f);
    EXPECT_EQ(label->tint, (Color{1, 1, 1, 1}));
    // The label goes while its fade still has 0.2 s to run. The tween must end along with its
    // target, and the log must stay empty.
    Destroy(label->GetSceneObject());
    host.Step(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(host.Logs().Entries().empty());
}

}  // namespace

namespace {
// Keeps what a paint emitted: polygons in pixels with their colours, texts with their offsets.
class ShapePainter : public UiPainter {
public:
    struct Fill {
        std::vector<Vector2> points;
        Color color;
    };
    struct Label {
        Vector2 origin;
        Color color;
    };
    std::vector<Fill> fills;
    std::vector<Label> texts;
    void FillConvex(const std::vector<Vector2>& pixels, Color c) override { fills.push_back({pixels, c}); }
    // Applying the matrix to the local origin gives the pixel where this copy of the text is
    // placed. Differences between two such origins are therefore the shadow and outline offsets in
    // pixels.
    void DrawText(const UiMatrix& m, const Rect&, std::string_view, float, Color c, TextAnchor, bool) override {
        texts.push_back({m.Apply({0, 0}), c});
    }
};

// The sign gives the winding: (0,0), (1,0), (0,1) yields 0.5, and the same points in reverse yield
// -0.5. The tests below need it positive for each painted piece.
float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}
}  // namespace

TEST_F(UiFixture, AnOutlinedShadowedTextPaintsShadowThenRingThenFaceWithTheLabelsAlpha) {
    SceneObject* o = Element("Message", {540, 960}, {400, 100});
    auto* text = o->AddComponent<Text>();
    text->text = "Bad!";
    // The label's alpha of 0.5 also scales its decorations: the shadow's 0.8 becomes 0.4 and the
    // outline's 1 becomes 0.5.
    text->color = {1, 0.4f, 0.3f, 0.5f};
    text->outlineColor = {0, 0, 0, 1};
    text->outlineWidth = 6;
    text->shadowColor = {0, 0, 0, 0.8f};
    text->shadowOffset = {8, -8};
    ShapePainter painter;
    ui->Paint(painter);
    ASSERT_EQ(painter.texts.size(), 10u) << "shadow, eight outline copies, the face";
    // The face is painted last so that it covers the copies under it, and it serves as the
    // reference point for their offsets.
    const Vector2 face = painter.texts.back().origin;
    // 0.5 pixels per canvas unit on this screen.
    EXPECT_NEAR(painter.texts[0].origin.x - face.x, 4, 1e-3f);
    EXPECT_NEAR(painter.texts[0].origin.y - face.y, -4, 1e-3f);
    EXPECT_NEAR(painter.texts[0].color.a, 0.4f, 1e-5f);
    // Index 0 is the shadow, and 1 to 8 are the outline copies. Each lies 3 pixels from the face,
    // half of the 6-unit outline width, whatever its direction.
    for (int i = 1; i <= 8; ++i) {
        const Vector2 d = painter.texts[i].origin - face;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y), 3, 1e-3f) << i;
        EXPECT_NEAR(painter.texts[i].color.a, 0.5f, 1e-5f);
    }
    EXPECT_EQ(painter.texts.back().color.r, 1.0f);

    // The width and the offset keep their values here. A fully transparent colour is enough to
    // drop the extra copies.
    text->outlineColor.a = 0;
    text->shadowColor.a = 0;
    ShapePainter plain;
    ui->Paint(plain);
    EXPECT_EQ(plain.texts.size(), 1u) << "without outline and shadow a label is one text";
}

TEST_F(UiFixture, AnArcIsARingSectorFromItsStartToItsEndAngleAndOnlyTheBandHits) {
    // 400 canvas units across: an outer radius of 200, a band 40 wide; a quarter from straight up to the left.
    SceneObject* o = Element("Window", {540, 960}, {400, 400});
    auto* arc = o->AddComponent<ArcImage>();
    // Angles are in degrees, counted counter-clockwise from straight up, so this range covers the
    // upper left quarter. That is why the points checked below have x at or below the centre and y
    // at or above it.
    arc->startAngle = 0;
    arc->endAngle = 90;
    arc->thickness = 40;
    ShapePainter painter;
    ui->Paint(painter);
    ASSERT_FALSE(painter.fills.empty());
    for (const auto& f : painter.fills) {
        EXPECT_GT(SignedArea(f.points), 0) << "pieces are counter-clockwise";
        for (Vector2 p : f.points) {
            const Vector2 d = p - Px({540, 960});
            const float r = std::sqrt(d.x * d.x + d.y * d.y);
            // The pieces have corners on the two arcs and nowhere else. In pixels the outer radius
            // is 200 / 2 = 100 and the inner one is (200 - 40) / 2 = 80.
            EXPECT_TRUE(std::fabs(r - 100) < 1e-2f || std::fabs(r - 80) < 1e-2f) << r;
            EXPECT_LE(d.x, 1e-3f);
            EXPECT_GE(d.y, -1e-3f);
        }
    }
    // 127 units on both axes is about 179.6 from the centre, between 160 and 200. The next point
    // is about 70.7 away, well inside the hole.
    EXPECT_EQ(ui->Raycast(Px({540 - 127, 960 + 127})), arc) << "inside the band, half way round";
    EXPECT_EQ(ui->Raycast(Px({540 - 50, 960 + 50})), nullptr) << "inside the inner circle";
    EXPECT_EQ(ui->Raycast(Px({540 + 127, 960 + 127})), nullptr) << "the other side of straight up";
    // The band is wider than the radius, so the inner arc shrinks to the centre point and each
    // piece becomes a triangle instead of a four-sided strip.
    arc->thickness = 1000;
    ShapePainter pie;
    ui->Paint(pie);
    for (const auto& f : pie.fills) EXPECT_EQ(f.points.size(), 3u) << "a band as wide as the radius is a pie";
}

TEST_F(UiFixture, ALinePlotMapsItsRangesOntoTheRectClampsOutliersAndDrawsMarksOverLines) {
    SceneObject* o = Element("Plot", {540, 960}, {1000, 400});
    auto* plot = o->AddComponent<LinePlot>();
    // A fully transparent background paints nothing, which keeps the fill count below to the rule,
    // the lines and the mark.
    plot->color = {0, 0, 0, 0};
    plot->xRange = {0, 10};
    plot->yRange = {0, 9000};
    const Rect rect = o->GetComponent<RectTransform>()->GetRect();
    EXPECT_EQ(plot->ToLocal({0, 0}, rect), rect.Min());
    EXPECT_EQ(plot->ToLocal({10, 9000}, rect), rect.Max());
    EXPECT_EQ(plot->ToLocal({5, 4500}, rect), rect.Center());
    // Each axis is limited by itself: -3 becomes 0 and 20000 becomes 9000, which is the top-left
    // corner of the rectangle.
    EXPECT_EQ(plot->ToLocal({-3, 20000}, rect), (Vector2{rect.x, rect.y + rect.height})) << "clamped";

    // Three points make two line segments, painted as one polygon each.
    plot->series.push_back({{{0, 0}, {5, 4500}, {10, 9000}}, {1, 1, 1, 1}, 4});
    // The flag and the last colour belong to the marker's rule. Its alpha of 0.25 identifies it as
    // the first fill, so it lies under the lines, while the green four-cornered diamond comes
    // last.
    plot->markers.push_back({{5, 4500}, PlotMarkerShape::Diamond, 20, {0, 1, 0, 1}, true, {1, 1, 1, 0.25f}});
    ShapePainter painter;
    ui->Paint(painter);
    // The rule, two segments, the mark on top.
    ASSERT_EQ(painter.fills.size(), 4u);
    EXPECT_EQ(painter.fills[0].color.a, 0.25f);
    EXPECT_EQ(painter.fills[1].color.g, 1.0f);
    EXPECT_EQ(painter.fills[3].points.size(), 4u);
    EXPECT_EQ(painter.fills[3].color.r, 0.0f);
    for (const auto& f : painter.fills) EXPECT_GT(SignedArea(f.points), 0);
}

TEST_F(UiFixture, RoundedAndFilledImagesHitExactlyWhereTheyShow) {
    // A 200 x 100 card centred on the canvas, corners of radius 40 at the top-left and 20 at the bottom-right.
    Image* image = ImageAt("Card", {540, 960}, {200, 100});
    // The radii run clockwise from the top left, so the third one is the bottom-right corner.
    image->cornerRadii = {40, 0, 20, 0};
    const Rect rect{-100, -50, 200, 100};
    struct Case {
        const char* what;
        Vector2 local;
        bool hits;
    };
    // Points on the outline count as hits, as the straight edge and the square corner show. For
    // the bottom-right arc the centre is {80, -30}, and the tested point is about 21.2 from it,
    // just beyond the radius of 20.
    const Case rounded[] = {
        {"inside the top-left arc", {-100 + 40 - 28, 50 - 40 + 28}, true},     // 39.6 from the corner's centre
        {"outside the top-left arc", {-100 + 40 - 29, 50 - 40 + 29}, false},   // 41.0 from it
        {"on the straight edge next to the arc", {-60, 50}, true},
        {"in the square top-right corner", {100, 50}, true},
        {"outside the bottom-right arc", {100 - 20 + 15, -50 + 20 - 15}, false},
        {"outside the rectangle", {101, 0}, false},
    };
    for (const Case& c : rounded) EXPECT_EQ(image->HitTest(c.local, rect), c.hits) << c.what;

    // A radial fill from the bottom, clockwise, a quarter full: the bottom-left quarter of the turn.
    image->cornerRadii = {0, 0, 0, 0};
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 0;
    image->SetFillAmount(0.25f);
    // Clockwise from the bottom leads towards the left, and a quarter turn ends pointing straight
    // left. So {-90, -2} is just inside the fill and {-90, 2} is just past its end.
    const Case radial[] = {
        {"just clockwise of the origin", {-5, -40}, true},
        {"just counter-clockwise of the origin", {5, -40}, false},
        {"towards the left, at the end of the quarter", {-90, 2}, false},
        {"towards the left, inside the quarter", {-90, -2}, true},
    };
    for (const Case& c : radial) EXPECT_EQ(image->HitTest(c.local, rect), c.hits) << c.what;
    // Reversing the direction mirrors the filled quarter, so the two points beside the origin swap
    // their results.
    image->fillClockwise = false;
    EXPECT_TRUE(image->HitTest({5, -40}, rect)) << "counter-clockwise fills the other side";
    EXPECT_FALSE(image->HitTest({-5, -40}, rect));
}

TEST_F(UiFixture, AStillPointerIsNotRaycastAgainUntilItMovesOrPresses) {
    Image* a = ImageAt("A", {300, 960}, {200, 200});
    RecordOn(a->GetSceneObject());
    host.GetEngine().GetInput().QueuePointerMove(Px({300, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:enter"}));
    events.clear();
    // The element moves away under the still pointer: nothing is told until the pointer moves.
    a->GetComponent<RectTransform>()->anchoredPosition = {800, 960};
    host.Step(3);
    EXPECT_TRUE(events.empty());
    // {310, 960} would still be over A's old place, 200..400 across. A is now at 700..900, so this
    // move triggers a new hit test that finds nothing there and sends the exit.
    host.GetEngine().GetInput().QueuePointerMove(Px({310, 960}));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"A:exit"}));
}
