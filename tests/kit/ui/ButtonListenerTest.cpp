// Components acting on their own object's button click.
#include "kit/ui/ButtonListener.h"

#include <gtest/gtest.h>

#include "tests/kit/ui/UiKitFixture.h"

namespace UiKitTests {
namespace {
using Platform::Vector2;
using Tessel::UI::ButtonListener;
using Tessel::UI::DButton;

constexpr Vector2 kCenter{540, 960};

// Overrides only the reaction to a click. Finding the button and subscribing to it are left to
// ButtonListener, so the tests below exercise the base class.
class ClickCounter : public ButtonListener {
public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

class Listeners : public UiKitTest {
protected:
    Platform::SceneObject* ButtonObject() {
        Platform::SceneObject* o = Element("Claim", kCenter, {400, 200});
        o->AddComponent<Platform::Image>();
        return o;
    }
};

TEST_F(Listeners, HelloWorldEveryClickOfTheButtonReachesOnClick) {
    Platform::SceneObject* o = ButtonObject();
    auto* button = o->AddComponent<DButton>();
    auto* counter = o->AddComponent<ClickCounter>();
    // The button is already known here without a frame having run, so it is added to the object
    // before the listener.
    EXPECT_EQ(counter->Button(), button);
    host.Tap(Px(kCenter));
    host.Step();
    host.Tap(Px(kCenter));
    host.Step();
    EXPECT_EQ(counter->clicks, 2);
}

TEST_F(Listeners, ASwitchedOffListenerHearsNothingAndSwitchingOnAgainHearsOnce) {
    Platform::SceneObject* o = ButtonObject();
    auto* button = o->AddComponent<DButton>();
    auto* counter = o->AddComponent<ClickCounter>();
    counter->SetEnabled(false);
    // Invoking the event list directly leaves the pointer out of it: only the subscription is
    // under test.
    button->Clicked.Invoke();
    EXPECT_EQ(counter->clicks, 0);
    counter->SetEnabled(true);
    counter->SetEnabled(false);
    counter->SetEnabled(true);
    button->Clicked.Invoke();
    EXPECT_EQ(counter->clicks, 1);
    // A subscription left over from the first time on would make the count 2 and deliver the click
    // twice.
    EXPECT_EQ(button->Clicked.ListenerCount(), 1u);
}

TEST_F(Listeners, AListenerWithoutAButtonFailsNamingTheMissingType) {
    Platform::SceneObject* o = ButtonObject();
    // The missing button is reported as soon as the component is added, through the log.
    o->AddComponent<ClickCounter>();
    EXPECT_TRUE(host.Logs().Contains("Single NOT found Tessel::UI::DButton for Claim!"));
}

TEST_F(Listeners, ADestroyedButtonLeavesTheListenerToSwitchOffQuietly) {
    Platform::SceneObject* o = ButtonObject();
    auto* button = o->AddComponent<DButton>();
    auto* counter = o->AddComponent<ClickCounter>();
    // The button is gone at once, so switching the listener off has no event list left to
    // unsubscribe from. It must manage without logging an error, and Button() then gives null.
    Platform::DestroyImmediate(button);
    counter->SetEnabled(false);
    EXPECT_EQ(counter->Button(), nullptr);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

}  // namespace
}  // namespace UiKitTests
