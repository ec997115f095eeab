// The sprite button's pressed look: the foreground (and its text) moves onto the background's place
// and the background hides while pressed.
#include "kit/ui/SpriteButton.h"

#include <gtest/gtest.h>

#include "tests/kit/ui/UiKitFixture.h"

namespace UiKitTests {
namespace {
using Platform::Vector2;
using Platform::Vector3;
using Tessel::UI::SpriteButton;

// Drives a sprite button through pointer events at the screen centre and through its own methods
// and events, then reads the outcome from anchored positions and the background's active flag. The
// fixture builds the rectangles, wires them into the button and toggles the root, which makes the
// button record its two places. Pressing puts foreground and text on the background's recorded
// place, and releasing puts both on the foreground's.
constexpr Vector2 kCenter{540, 960};

class SpriteButtons : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        root = Element("Play", kCenter, {400, 200});
        root->AddComponent<Platform::Image>()->color.a = 0;  // the hit area
        // Background, foreground and text start at heights 90, 110 and 120, so y alone tells which
        // place a rectangle was moved to.
        Platform::SceneObject* bg = Element("Background", {200, 90}, {400, 180}, &root->GetTransform());
        bg->AddComponent<Platform::Image>();
        Platform::SceneObject* fg = Element("Foreground", {200, 110}, {400, 180}, &root->GetTransform());
        fg->AddComponent<Platform::Image>();
        Platform::SceneObject* label = Element("Label", {200, 120}, {300, 100}, &root->GetTransform());
        text = label->AddComponent<Platform::Text>();
        text->raycastTarget = false;
        button = root->AddComponent<SpriteButton>();
        button->foreground = fg->GetComponent<Platform::RectTransform>();
        button->background = bg->GetComponent<Platform::RectTransform>();
        button->text = text;
        // Fields are set after the button was switched on; switch it on again as a loaded scene would.
        root->SetActive(false);
        root->SetActive(true);
        host.Step();
    }
    Vector2 ForegroundAt() const { return button->foreground->anchoredPosition; }
    Vector2 TextAt() const { return text->GetRectTransform()->anchoredPosition; }
    bool BackgroundShown() const { return button->background->GetSceneObject()->ActiveSelf(); }

    Platform::SceneObject* root = nullptr;
    Platform::Text* text = nullptr;
    SpriteButton* button = nullptr;
};

TEST_F(SpriteButtons, SwitchingOnRemembersBothPlacesAndTheTextRectangle) {
    EXPECT_EQ(button->releasePosition, (Vector3{200, 110, 0}));
    EXPECT_EQ(button->pressPosition, (Vector3{200, 90, 0}));
    EXPECT_EQ(button->textRect.Get(), text->GetRectTransform());
}

TEST_F(SpriteButtons, HelloWorldPressingMovesTheForegroundDownAndReleasingMovesItBack) {
    host.PointerDown(Px(kCenter));
    host.Step();
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 90}));
    // The text takes the background's exact place; shifting it by the foreground's 20 units would
    // give 100.
    EXPECT_EQ(TextAt(), (Vector2{200, 90}));
    EXPECT_FALSE(BackgroundShown());

    host.PointerUp(Px(kCenter));
    host.Step();
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 110}));
    // After a release the text rests at 110, the foreground's recorded place, not at the 120 it
    // was laid out with.
    EXPECT_EQ(TextAt(), (Vector2{200, 110}));
    EXPECT_TRUE(BackgroundShown());
}

TEST_F(SpriteButtons, WithoutATextOnlyTheForegroundMoves) {
    button->text = nullptr;
    button->SetPressed();
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 90}));
    EXPECT_EQ(TextAt(), (Vector2{200, 120}));
}

TEST_F(SpriteButtons, ASwitchedOffButtonNoLongerListensAndSwitchingOnAgainListensOnce) {
    button->SetEnabled(false);
    // Raising the event directly goes round the pointer routing, so only the button's own
    // subscription is tested.
    button->PointerDown.Invoke();
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 110}));

    button->SetEnabled(true);
    int downs = 0;
    button->PointerDown.AddListener([&] { ++downs; });
    button->PointerDown.Invoke();
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 90}));
    // One listener is the test's and one the button's; a subscription left over from an earlier
    // activation would make three or more.
    EXPECT_EQ(button->PointerDown.ListenerCount(), 2u);
    EXPECT_EQ(downs, 1);
}

TEST_F(SpriteButtons, ItIsStillADButton) {
    int clicks = 0;
    button->Clicked.AddListener([&] { ++clicks; });
    host.Tap(Px(kCenter));
    host.Step();
    EXPECT_EQ(clicks, 1);
    button->SetIsInteractive(false);
    host.Tap(Px(kCenter));
    host.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ForegroundAt(), (Vector2{200, 110}));
}

}  // namespace
}  // namespace UiKitTests
