#pragma once
// How the turbo button looks: while the player's turbo cannot fire (too little charge, or one is
// running) its body is grey and its label dim; the moment CanExecute holds it turns bright, its label
// dark and a READY ring shows, so the state reads by brightness and a word as well as by colour. It
// follows CanExecute every frame from its first, whatever changed it.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

namespace Kavo::Source::Cars {

class CarTurbo;

class TurboReadyLook : public Platform::Component {
public:
    Platform::Ref<Platform::Image> body;
    Platform::Ref<Platform::Text> label;
    Platform::Ref<Platform::SceneObject> readyMark;  // shown only while the turbo can fire
    Platform::Color readyColor{1, 0.54f, 0.12f, 1};
    Platform::Color idleColor{0.32f, 0.34f, 0.38f, 1};
    Platform::Color readyLabelColor{0.08f, 0.08f, 0.08f, 1};
    Platform::Color idleLabelColor{0.75f, 0.75f, 0.75f, 1};

    bool Ready() const { return _ready; }

    void OnEnable() override;
    void Update() override;

private:
    // The player's turbo can fire now.
    bool CanFire();
    void Show();

    Platform::Ref<CarTurbo> _turbo;
    bool _ready = false;
};

}  // namespace Kavo::Source::Cars
