#pragma once
// The graded text shown after each shift up ("Perfect!", "Good!", "Bad!"), created from a message
// template under the scene's message container.
#include <string>

#include "cars/Car.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

namespace Kavo::Source::Cars {

// A HUD message template's root component: the label its text and colour go to. What the message
// does after it is created (animation, removal) comes with its template.
class UiMessage : public Platform::Component {
public:
    Platform::Ref<Platform::Text> messageLabel;
};

// On a message template's root: a new message takes the place of those shown before it under the
// same container, so the player reads one grade at a time.
class UiMessageReplacesOlder : public Platform::Component {
public:
    void Awake() override;
};

// The scene's container of HUD messages; registered in the reference registry when created.
class UiMessagesRoot : public Platform::Component {
public:
    // Messages are created under it; its own object when unset.
    Platform::Ref<Platform::RectTransform> root;

    void Awake() override;
};

class CarTransmissionMessages
    : public Development::Global::Code::Units::N1::Main::Module<Car, CarTransmissionMessages> {
public:
    // Template name of the message (data/templates/<name>.json); its root carries a UiMessage.
    std::string messageTemplate;
    std::string perfectText = "Perfect!";
    Platform::Color perfectColor = Platform::Color::Green();
    std::string goodText = "Good!";
    Platform::Color goodColor = Platform::Color::Yellow();
    std::string badText = "Bad!";
    Platform::Color badColor = Platform::Color::Red();

    // Creates a message under the container and grades it; the gear is not used. A template that
    // cannot be built is logged and skipped, so the shift itself goes on.
    void SpawnMessage(int gear);
    // By the engine's multiplier: exactly 1 perfect, inside (0.49, 1) good, otherwise bad.
    void SetMessageTextAndColor(UiMessage& message);

protected:
    // Finds the scene's UiMessagesRoot (NullReferenceException "UiMessagesRoot" when there is none)
    // and subscribes to the transmission's shifts up.
    void OnSetup() override;

private:
    Platform::Ref<UiMessagesRoot> _uiMessagesRoot;
};

}  // namespace Kavo::Source::Cars
