// The house button: its five event lists, the non-interactive state and its look, pointer down as click.
#include "kit/ui/DButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/kit/ui/UiKitFixture.h"

namespace UiKitTests {
namespace {
using Platform::Vector2;
using Tessel::UI::DButton;

constexpr Vector2 kCenter{540, 960};
// Outside the button: 400 by 200 around kCenter reaches from 340 to 740 across and from 860 to
// 1060 down.
constexpr Vector2 kAway{100, 100};

// A button with an image, an icon child, a hidden badge child and a record of every event list.
class Buttons : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        Platform::SceneObject* o = Element("Buy", kCenter, {400, 200});
        image = o->AddComponent<Platform::Image>();
        button = o->AddComponent<DButton>();
        icon = Element("Icon", {200, 100}, {50, 50}, &o->GetTransform())->AddComponent<Platform::Text>();
        // The icon lies over the button's middle, where the tests tap. Taking it out of the
        // raycast lets the pointer reach the button.
        icon->raycastTarget = false;
        badge = Element("Badge", {20, 20}, {10, 10}, &o->GetTransform())->AddComponent<Platform::Image>();
        // Kept hidden so the tests can show that the disabled look reaches inactive children as
        // well.
        badge->GetSceneObject()->SetActive(false);
        Record(button->Clicked, "click");
        Record(button->PointerDown, "down");
        Record(button->PointerUp, "up");
        Record(button->MouseEnter, "enter");
        Record(button->MouseExit, "exit");
        host.Step();
    }
    void Record(Platform::EventList& list, std::string name) {
        // The name is captured by value because the parameter is gone once Record returns, while
        // the listener runs much later.
        list.AddListener([this, name] { events.push_back(name); });
    }
    // Press, then release over the button; then move away.
    void TapAndLeave() {
        // No separate move comes first: pressing over the button also raises the enter event,
        // ahead of the press itself.
        host.PointerDown(Px(kCenter));
        host.Step();
        host.PointerUp(Px(kCenter));
        host.Step();
        MovePointer(Px(kAway));
    }

    DButton* button = nullptr;
    Platform::Image* image = nullptr;
    Platform::Text* icon = nullptr;
    Platform::Image* badge = nullptr;
    std::vector<std::string> events;
};

TEST_F(Buttons, HelloWorldATapRaisesEnterDownUpClickAndLeavingRaisesExit) {
    TapAndLeave();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(Buttons, ANonInteractiveButtonIgnoresEveryPointerEventAndShowsTheDisabledAlpha) {
    image->color.a = 0.9f;  // a designed alpha stays: the look is a tint on top of it
    button->SetIsInteractive(false);
    EXPECT_FALSE(button->IsInteractive());
    EXPECT_FLOAT_EQ(image->tint.a, 0.7f);
    EXPECT_FLOAT_EQ(icon->tint.a, 0.7f);
    EXPECT_FLOAT_EQ(badge->tint.a, 0.7f) << "a hidden child looks disabled once shown";
    EXPECT_FLOAT_EQ(image->color.a, 0.9f);
    // Colour and tint are multiplied when drawn: 0.9 times 0.7 gives 0.63. Keeping them apart lets
    // the button restore its look without having to remember the designed alpha.
    EXPECT_FLOAT_EQ(image->DrawColor().a, 0.9f * 0.7f);
    TapAndLeave();
    EXPECT_TRUE(events.empty());

    button->SetIsInteractive(true);
    EXPECT_FLOAT_EQ(image->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(icon->tint.a, 1.0f);
    EXPECT_FLOAT_EQ(badge->tint.a, 1.0f);
    // The first tap ended with the pointer away from the button, so this one starts with a fresh
    // enter and the full sequence appears.
    TapAndLeave();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
}

TEST_F(Buttons, SettingTheSameInteractivityAgainChangesNoAlpha) {
    // A value the button would not choose itself acts as a marker: applying the look again would
    // overwrite it with 1.0 here, or with 0.7 in the second half.
    image->tint.a = 0.3f;
    button->SetIsInteractive(true);
    EXPECT_FLOAT_EQ(image->tint.a, 0.3f);
    button->SetIsInteractive(false);
    image->tint.a = 0.2f;
    button->SetIsInteractive(false);
    EXPECT_FLOAT_EQ(image->tint.a, 0.2f);
}

TEST_F(Buttons, TheDisabledAlphaIsTheButtonsOwn) {
    button->_disabledAlpha = 0.25f;
    button->SetIsInteractive(false);
    EXPECT_FLOAT_EQ(image->tint.a, 0.25f);
    EXPECT_FLOAT_EQ(image->tint.r, 1.0f);  // only the alpha changes
}

TEST_F(Buttons, WithPointerDownAsClickTheClickFiresOnPressAndNotAgainOnRelease) {
    button->SetPointerDownAsClick();
    host.PointerDown(Px(kCenter));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "click"}));
    host.PointerUp(Px(kCenter));
    host.Step();
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "click", "up"}));
    // Extra frames give a late second click the chance to show up before the clicks are counted.
    host.Step(3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 1);
}

TEST_F(Buttons, APressThatEndsElsewhereIsNoClickButStillAReleaseAndAnExit) {
    host.PointerDown(Px(kCenter));
    host.Step();
    host.PointerUp(Px(kAway));
    host.Step();
    // The exit comes before the release because the pointer has already moved away by then. The
    // button still hears the release, since the press began on it.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "down", "exit", "up"}));
}

TEST_F(Buttons, EditorFlagsChangeNothingAtRunTime) {
    // The call toggles the flag, so the second one puts it back, and the tap still raises all five
    // events.
    button->SetModeToNumeric();
    EXPECT_TRUE(button->needShowAdvancedProperties);
    button->SetModeToNumeric();
    EXPECT_FALSE(button->needShowAdvancedProperties);
    TapAndLeave();
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(Buttons, AHandlerThatDestroysTheButtonOnPressEndsTheEventSafely) {
    button->SetPointerDownAsClick();
    // The object is destroyed in the middle of its own press event, before the click that would
    // follow in this mode. That click must not come, and the rest of the event must not touch the
    // destroyed button.
    button->PointerDown.AddListener([this] { Platform::DestroyImmediate(button->GetSceneObject()); });
    host.PointerDown(Px(kCenter));
    host.Step();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

}  // namespace
}  // namespace UiKitTests
