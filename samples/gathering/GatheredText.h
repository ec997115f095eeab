#pragma once
// The number a worker carries, written on the world-space text of this object (a child of the worker).
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

class Gatherer;
namespace Platform {
class WorldText;
}

class GatheredText : public Platform::Component {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void Show(int count);

    Platform::Ref<Gatherer> _gatherer;
    Platform::Ref<Platform::WorldText> _text;
    Platform::SubscriptionId _subscription{};
};
