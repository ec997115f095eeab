/*
 * Shows a text for each shift up, graded by the multiplier the engine holds at that moment.
 * OnSetup caches the scene's message container and subscribes; each event then builds a message
 * from the template under that container, finds its label and fills in text and colour. A missing
 * container, a DataError from the template or an absent UiMessage is logged rather than thrown
 * back into the transmission, whose shift is still in progress when the event arrives.
 */
#include "cars/CarTransmissionMessages.h"

#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "platform/data/Data.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void UiMessagesRoot::Awake() { Refs::InjectAsSingle<UiMessagesRoot>(this); }

void UiMessageReplacesOlder::Awake() {
    Platform::Transform* parent = GetTransform()->Parent();
    if (!parent) return;
    // Loops over a copy of the child list, so destroying siblings cannot disturb the iteration.
    // Children without a UiMessage on their own object are left alone.
    for (Platform::Transform* sibling : std::vector<Platform::Transform*>(parent->Children())) {
        Platform::SceneObject* other = sibling->GetSceneObject();
        if (other != GetSceneObject() && other->GetComponent<UiMessage>()) Platform::Destroy(other);
    }
}

void CarTransmissionMessages::OnSetup() {
    _uiMessagesRoot = Refs::Get<UiMessagesRoot>();
    CarTransmission* transmission = Owner()->GetModule<CarTransmission>();
    if (!transmission) throw Platform::NullReferenceException("CarTransmission");
    Platform::Ref<CarTransmissionMessages> self(this);
    transmission->OnGearSwitchedUp.Subscribe(
        [self](int gear) {
            if (CarTransmissionMessages* m = self.Get()) m->SpawnMessage(gear);
        },
        this);
}

void CarTransmissionMessages::SpawnMessage(int /*gear*/) {
    UiMessagesRoot* container = _uiMessagesRoot.Get();
    // The cached container may be gone by now, so the registry is asked again and the result is
    // kept for later shifts.
    if (!container) container = Refs::Get<UiMessagesRoot>(true);
    if (!container) {
        Platform::Log::Error("CarTransmissionMessages on '{0}': the scene has no UiMessagesRoot", CachedSceneObject()->Path());
        return;
    }
    _uiMessagesRoot = container;
    Platform::Transform* parent =
        container->root ? container->root->GetTransform() : container->GetTransform();
    Platform::SceneObject* created = nullptr;
    try {
        created = Platform::Instantiate(messageTemplate, parent);
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("CarTransmissionMessages on '{0}': message template '{1}' failed: {2}",
                             CachedSceneObject()->Path(), messageTemplate, e.what());
        return;
    }
    UiMessage* message = created->GetComponentInChildren<UiMessage>(true);
    if (!message) {
        Platform::Log::Error("CarTransmissionMessages on '{0}': message template '{1}' has no UiMessage",
                             CachedSceneObject()->Path(), messageTemplate);
        return;
    }
    SetMessageTextAndColor(*message);
}

void CarTransmissionMessages::SetMessageTextAndColor(UiMessage& message) {
    Platform::Text* label = message.messageLabel.Get();
    if (!label) label = message.GetComponentInChildren<Platform::Text>(true);
    if (!label) return;
    CarEngine* engine = Owner()->Engine();
    const float m = engine ? engine->SwitchMultiplier() : 0.0f;
    // The transmission sets 1, 0.5 or 0.1, and 1 is exact in a float, so equality works here. 0.5
    // falls in the middle range and 0.1 in the last branch; a missing engine counts as 0 and reads
    // as bad.
    if (m == 1.0f) {
        label->text = perfectText;
        label->color = perfectColor;
    } else if (m > 0.49f && m < 1.0f) {
        label->text = goodText;
        label->color = goodColor;
    } else {
        label->text = badText;
        label->color = badColor;
    }
}

}  // namespace Kavo::Source::Cars
