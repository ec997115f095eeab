// Pointer animations of buttons, dots, the way-to-the-finish bar, value texts and layout helpers.
#include "kit/widgets/Widgets.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/animations/AnimationTypes.h"
#include "kit/health/Interactors.h"
#include "kit/health/Units.h"
#include "kit/ui/DButton.h"
#include "kit/widgets/UIAnim.h"
#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/WorldText.h"
#include "platform/tween/Tween.h"
#include "runtime/CoreSettings.h"
#include "runtime/RuntimeTypes.h"
#include "tests/kit/ui/UiKitFixture.h"

namespace WidgetTests {
namespace {
using Platform::Color;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

// The fixture adds tweening and the component types to the UI test host, and its helpers build a
// button and press or release it at its centre. Most tests assemble an inactive object, set its
// fields, switch it on so that it wakes with them, then step time and read scale, colour, radius
// or fill. Time is simulated, so an animation is checked partway or after its end simply by
// choosing how far to step. Type registration goes to the global registry, while the tween system
// belongs to the test's own engine.
class Widgets : public UiKitTests::UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        Platform::RegisterTweenTypes(Platform::TypeRegistry::Global());
        Kavo::Global::RegisterRuntimeTypes(Platform::TypeRegistry::Global());
        Tessel::Animations::RegisterAnimationTypes(Platform::TypeRegistry::Global());
        // The animations run as tweens, and this system advances them as the host steps.
        host.GetEngine().AddSystem<Platform::TweenManager>();
    }
    // A button in the middle of the screen, inactive so an animation can be set up before it wakes.
    SceneObject* MakeButton() {
        SceneObject* o = Element("Button", kCenter, {400, 200});
        o->SetActive(false);
        o->AddComponent<Platform::Image>();
        o->AddComponent<Tessel::UI::DButton>();
        return o;
    }
    // The step lets the engine handle the pointer event, so it also uses up one frame of animation
    // time.
    void Press() {
        host.PointerDown(Px(kCenter));
        host.Step();
    }
    void Release() {
        host.PointerUp(Px(kCenter));
        host.Step();
    }
    float ScaleOf(SceneObject* o) const { return o->GetTransform().LocalScale().x; }
    // Half of 1080 by 1920, in canvas units; Px converts it for the pointer calls.
    static constexpr Vector2 kCenter{540, 960};
};

TEST_F(Widgets, ASizeAnimationShrinksTheButtonWhilePressedAndBringsItBackInAFifthOfASecond) {
    SceneObject* button = MakeButton();
    button->AddComponent<Tessel::UI::SizeUIAnim>();
    button->SetActive(true);
    Press();
    host.StepSeconds(0.1f);
    EXPECT_GT(ScaleOf(button), 0.9f);
    // Halfway through the 0.2 s the scale must lie strictly between both ends, which rules out a
    // jump.
    EXPECT_LT(ScaleOf(button), 1.0f);
    // Together with the 0.1 s before, this makes 0.22 s, just past the full duration.
    host.StepSeconds(0.12f);
    EXPECT_FLOAT_EQ(ScaleOf(button), 0.9f);
    Release();
    host.StepSeconds(0.22f);
    EXPECT_FLOAT_EQ(ScaleOf(button), 1.0f);
}

TEST_F(Widgets, EachSwitchOnAddsOneMoreAnimationPerPressAndRelativeOnesAddUp) {
    SceneObject* button = MakeButton();
    auto* size = button->AddComponent<Tessel::UI::SizeUIAnim>();
    size->_isRelative = true;
    // In relative mode this is an amount added to the scale, not the scale to reach.
    size->to = 0.1f;
    for (int i = 0; i < 3; ++i) {
        // MakeButton returns the object switched off, so the first round skips this and three
        // rounds give exactly three activations.
        if (i > 0) button->SetActive(false);
        button->SetActive(true);
        host.Step();
    }
    Press();
    host.StepSeconds(0.3f);
    // Starting from 1, three additions of 0.1 give 1.3; a single animation would stop at 1.1.
    EXPECT_NEAR(ScaleOf(button), 1.3f, 1e-4f) << "three animations, each adding 0.1";
}

TEST_F(Widgets, AnAlphaOnlyRelativeColourAnimationDarkensEveryGraphicByItsAmount) {
    SceneObject* button = MakeButton();
    auto* icon = Element("Icon", kCenter, {50, 50}, &button->GetTransform())->AddComponent<Platform::Image>();
    // An alpha different from the button's own shows that each graphic is shifted from its own
    // start, not set to a shared value.
    icon->color = {1, 1, 1, 0.8f};
    auto* anim = button->AddComponent<Tessel::UI::ColorUIAnim>();
    anim->isAlphaOnly = true;
    anim->isRelative = true;
    // The amounts are added: 1 - 0.3 = 0.7 for the button and 0.8 - 0.3 = 0.5 for the icon.
    anim->to = {0, 0, 0, -0.3f};
    anim->targetGraphics = {button->GetComponent<Platform::Image>(), icon};
    button->SetActive(true);
    Press();
    host.StepSeconds(0.25f);
    EXPECT_NEAR(button->GetComponent<Platform::Image>()->color.a, 0.7f, 1e-4f);
    EXPECT_NEAR(icon->color.a, 0.5f, 1e-4f);
    // Red stays as it was because the animation touches alpha alone.
    EXPECT_EQ(icon->color.r, 1);
    Release();
    host.StepSeconds(0.25f);
    // Release returns the icon to its own 0.8, not to full opacity.
    EXPECT_NEAR(icon->color.a, 0.8f, 1e-4f);
}

TEST_F(Widgets, AColourAnimationStopsAtAGraphicAddedAfterItsCreation) {
    SceneObject* button = MakeButton();
    auto* anim = button->AddComponent<Tessel::UI::ColorUIAnim>();
    anim->to = Color::Red();
    anim->targetGraphics = {button->GetComponent<Platform::Image>()};
    button->SetActive(true);
    auto* late = Element("Late", kCenter, {10, 10}, &button->GetTransform())->AddComponent<Platform::Image>();
    // The list grows after the component woke, so this graphic has no stored original colour to
    // return to.
    anim->targetGraphics.push_back(late);
    anim->Positive();  // not relative: no original colour needed
    // The way back handles the graphics in list order: the first has an original and starts its
    // tween, then the second has none and the call throws.
    EXPECT_THROW(anim->Negative(), Platform::ArgumentOutOfRangeException);
    host.StepSeconds(0.25f);
    // The exception came before this graphic got a way back, so its earlier animation to red runs
    // to the end.
    EXPECT_EQ(late->color, Color::Red());
    EXPECT_EQ(button->GetComponent<Platform::Image>()->color, Color::White()) << "its own way back had started";
}

TEST_F(Widgets, ARoundnessAnimationSetsEveryCornerAndNeedsATarget) {
    SceneObject* button = MakeButton();
    auto* image = button->GetComponent<Platform::Image>();
    // A start radius other than zero lets the return on release be told apart from a reset to
    // zero.
    image->SetCornerRadius(4);
    auto* anim = button->AddComponent<Tessel::UI::RoundnessUIAnim>();
    anim->targets = {image};
    button->SetActive(true);
    // The radius is captured while the component wakes, so the image must have its radius and be
    // in the target list before the button is switched on.
    EXPECT_EQ(anim->originalRadius, Platform::Vector4(4, 4, 4, 4));
    Press();
    host.StepSeconds(0.25f);
    // With no target radius set here, the component's default of 12 applies to all four corners.
    EXPECT_EQ(image->cornerRadii, Platform::Vector4(12, 12, 12, 12));
    Release();
    host.StepSeconds(0.25f);
    EXPECT_EQ(image->cornerRadii, Platform::Vector4(4, 4, 4, 4));

    SceneObject* empty = MakeButton();
    // The target list is left empty on purpose, and waking then has no first image to read a
    // radius from.
    auto* none = empty->AddComponent<Tessel::UI::RoundnessUIAnim>();
    empty->SetActive(true);  // Awake throws; the engine logs it
    EXPECT_TRUE(host.Logs().Contains("Specified argument was out of the range"));
    // The failed wake-up leaves the stored radius at its zero start value.
    EXPECT_EQ(none->originalRadius, Platform::Vector4(0, 0, 0, 0));
}

// A dot view over a count of its own.
class CountDots : public Tessel::UI::DotView {
public:
    // The view owns the value, so the pointer handed out below stays valid for as long as the
    // component lives.
    Tessel::Common::TrackableValue<int> count{0};
    Tessel::Common::TrackableValue<int>* Trackable() override { return &count; }
};

TEST_F(Widgets, DotsShowTheCountAndPunchOnlyAfterTheirFirstTenthOfASecond) {
    SceneObject* row = host.CreateObject("Dots", &canvasObject->GetTransform());
    // The row stays off until every dot and the view are in place, so they wake with their
    // children and bodies already set.
    row->SetActive(false);
    std::vector<SceneObject*> on;
    for (int i = 0; i < 5; ++i) {
        SceneObject* dot = host.CreateObject("Dot", &row->GetTransform());
        SceneObject* full = host.CreateObject("Full", &dot->GetTransform());
        SceneObject* hollow = host.CreateObject("Hollow", &dot->GetTransform());
        auto* d = dot->AddComponent<Tessel::UI::Dot>();
        d->_onBody = full;
        d->_offBody = hollow;
        on.push_back(full);
    }
    auto* view = row->AddComponent<CountDots>();
    // The value is set before the view wakes, so it has to be picked up on activation instead of
    // through a change event.
    view->count.SetValue(3);
    row->SetActive(true);
    host.Step();
    // This redraw falls within the first tenth of a second, where the dots change but do not
    // punch.
    view->Redraw(3);
    // For a count of 3, dots 0 to 2 are on and dots 3 and 4 are off.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(on[static_cast<std::size_t>(i)]->ActiveSelf(), i < 3) << i;
    EXPECT_FALSE(Platform::TweenManager::Current().IsTweening(on[0])) << "no punch in the first 0.1 s";
    // Stepping 0.2 s passes the quiet period, so the next change may punch.
    host.StepSeconds(0.2f);
    // A count above the number of dots turns on all five, with no access past the last one.
    view->count.SetValue(9);
    for (SceneObject* full : on) EXPECT_TRUE(full->ActiveSelf());
    EXPECT_TRUE(Platform::TweenManager::Current().IsTweening(on[4]));
    // A negative count acts like zero and turns every dot off.
    view->count.SetValue(-1);
    for (SceneObject* full : on) EXPECT_FALSE(full->ActiveSelf());
    // The dots were all off before this, so a dot turning on below would reveal a listener left
    // behind.
    row->SetActive(false);
    view->count.SetValue(2);
    EXPECT_FALSE(on[0]->ActiveSelf()) << "switched off, the view no longer listens";
}

TEST_F(Widgets, TheFinishBarFillsWithThePlayersWayFromItsStartToTheFinish) {
    SceneObject* player = host.CreateObject("Player");
    player->GetTransform().SetPosition({0, 0, 10});
    player->AddComponent<Tessel::Player>();
    // The finish is 100 units ahead in z. Its x offset of 5 must not count, or the exact 0.5 below
    // would come out slightly different.
    host.CreateObject("Finish")->AddComponent<Tessel::Finish>()->GetTransform()->SetPosition({5, 0, 110});
    SceneObject* bar = Element("Progress", kCenter, {800, 40});
    auto* image = bar->AddComponent<Platform::Image>();
    image->type = Platform::ImageType::Filled;
    bar->AddComponent<Tessel::UI::PlayerToFinishFillBar>()->_image = image;
    // The first step lets the bar take the player's position, z = 10, as its start.
    host.Step();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0);
    // Progress is (60 - 10) / (110 - 10) = 0.5, whatever the sideways shift to x = 3.
    player->GetTransform().SetPosition({3, 0, 60});
    host.Step();
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.5f);
    // At z = 200 the raw ratio is 1.9, and the fill is held at 1.
    player->GetTransform().SetPosition({0, 0, 200});
    host.Step();
    EXPECT_FLOAT_EQ(image->FillAmount(), 1);
}

TEST_F(Widgets, TheFinishBarMeasuresToAGivenFinishPointAndKnowsAnyNodesProgress) {
    SceneObject* player = host.CreateObject("Car");
    player->AddComponent<Tessel::Player>();
    SceneObject* line = host.CreateObject("FinishLine");
    line->GetTransform().SetPosition({0, 0, 400});
    SceneObject* rival = host.CreateObject("Rival");
    rival->GetTransform().SetPosition({0, 0, 100});
    SceneObject* bar = Element("Progress", kCenter, {800, 40});
    auto* fill = bar->AddComponent<Tessel::UI::PlayerToFinishFillBar>();
    // There is no Finish component in this scene, so the bar has just this reference to measure
    // to.
    fill->_finishPoint = line;
    host.Step();
    // The start is the car at z = 0, so the rival is at 100 / 400 = 0.25 while the car itself is
    // still at 0.
    EXPECT_FLOAT_EQ(fill->ProgressOf(rival->GetTransform()), 0.25f);
    EXPECT_FLOAT_EQ(fill->Calculate(), 0);
}

// Marks a finish line the bar cannot be pointed at by reference.
class LineMark : public Platform::Component {};

TEST_F(Widgets, TheFinishBarFindsAFinishByItsMarkerTypeAndNamesAnUnknownOne) {
    // The marker is looked up by its registered name, so the type has to be registered before the
    // bars wake.
    Platform::TypeRegistry::Global().Component<LineMark>("LineMarkForTest");
    host.CreateObject("Car")->AddComponent<Tessel::Player>();
    SceneObject* line = host.CreateObject("Line");
    line->GetTransform().SetPosition({0, 0, 80});
    line->AddComponent<LineMark>();
    SceneObject* halfway = host.CreateObject("Halfway");
    halfway->GetTransform().SetPosition({0, 0, 40});
    auto* found = Element("Progress", kCenter, {800, 40})->AddComponent<Tessel::UI::PlayerToFinishFillBar>();
    found->_finishMarker = "LineMarkForTest";
    auto* unknown = Element("Lost", kCenter, {800, 40})->AddComponent<Tessel::UI::PlayerToFinishFillBar>();
    unknown->_finishMarker = "NoSuchMark";
    host.Step();
    // The search result is stored in the same field that a direct reference would use.
    EXPECT_EQ(found->_finishPoint.Get(), line);
    // From the car at 0 to the line at 80, the halfway node at 40 gives 0.5.
    EXPECT_FLOAT_EQ(found->ProgressOf(halfway->GetTransform()), 0.5f);
    EXPECT_TRUE(host.Logs().Contains("no component type 'NoSuchMark'"));
    // A bar without a finish reports 0 for any node instead of failing.
    EXPECT_EQ(unknown->ProgressOf(halfway->GetTransform()), 0);
}

TEST_F(Widgets, ValueTextsRoundHalfToEvenOrWriteTheShortestForm) {
    SceneObject* label = Element("Damage", kCenter, {100, 50});
    SceneObject* inner = host.CreateObject("Text", &label->GetTransform());
    // The text sits on a child, so the container has to search below its own object; the world
    // text further down shares the container's object.
    auto* text = inner->AddComponent<Platform::Text>();
    label->SetActive(false);
    // The container is added while the label is off, so it wakes when the text is already there.
    auto* container = label->AddComponent<Kavo::Global::UI::UiValueContainerText>();
    label->SetActive(true);
    SceneObject* floating = host.CreateObject("Hit");
    auto* world = floating->AddComponent<Platform::WorldText>();
    floating->SetActive(false);
    auto* worldContainer = floating->AddComponent<Kavo::Global::UI::UiValueContainerTMPro>();
    floating->SetActive(true);
    struct Case {
        float value;
        bool round;
        const char* text;
    };
    // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding -0.5 gives
    // negative zero, whose sign stays in the text. Without rounding, 57 is written with no decimal
    // point.
    const Case cases[] = {{2.5f, true, "2"}, {3.5f, true, "4"}, {2.6f, true, "3"}, {-0.5f, true, "-0"},
                          {2.25f, false, "2.25"}, {57, false, "57"}, {0.1f, false, "0.1"}};
    for (const Case& c : cases) {
        container->SetValue(c.value, c.round);
        EXPECT_EQ(text->text, c.text) << c.value;
        worldContainer->SetValue(c.value, c.round);
        EXPECT_EQ(world->text, c.text) << c.value;
    }
    EXPECT_TRUE(container->installed);
}

TEST_F(Widgets, CanvasChildrenJoinTheCanvasAndSafeZoneWidgetsMoveOnlyUnderANotch) {
    Tessel::Utils::CoreSettings core;
    core.safeZoneOffset = -60;
    // The global settings pointer refers to a local object, so it is cleared at the end of the
    // test, before that object goes out of scope.
    Tessel::Utils::CoreSettings::SetInstance(&core);
    SceneObject* loose = host.CreateObject("Loose");
    loose->GetTransform().SetPosition({3, 4, 0});
    loose->AddComponent<Tessel::CanvasChild>();
    SceneObject* top = Element("Top", {540, 1800}, {200, 100});
    top->AddComponent<Tessel::SafeZoneOffsetY>();
    host.Step();
    EXPECT_EQ(loose->GetTransform().Parent(), &canvasObject->GetTransform());
    // Joining the canvas keeps the world position even though the parent changed.
    EXPECT_EQ(loose->GetTransform().Position(), Vector3(3, 4, 0));
    EXPECT_EQ(top->GetTransform().Position().y, 0) << "no notch: it stays";

    host.GetEngine().GetInput().SetSafeAreaInsets(0, 40, 0, 0);
    SceneObject* notched = Element("Notched", {540, 1800}, {200, 100});
    // This second widget wakes with the inset already in place, unlike the first, and so moves by
    // the configured -60.
    notched->AddComponent<Tessel::SafeZoneOffsetY>();
    host.Step();
    EXPECT_EQ(notched->GetTransform().Position().y, -60);
    Tessel::Utils::CoreSettings::SetInstance(nullptr);
}

}  // namespace
}  // namespace WidgetTests
