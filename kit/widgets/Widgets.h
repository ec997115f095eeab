#pragma once
// Small UI pieces: a row of dots showing a count, fill bars driven by a computed fraction (the player's
// way to the finish), value text containers, and layout helpers (attach to the canvas, clear a notch).
#include <string>
#include <vector>

#include "flow/TrackableValue.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"
#include "runtime/SmartScript.h"

namespace Platform {
class WorldText;
}
namespace Tessel {
class Player;
class Finish;
}  // namespace Tessel

namespace Tessel::UI {

// One dot: its filled body or its empty one shows.
class Dot : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> _onBody;
    Platform::Ref<Platform::SceneObject> _offBody;

    void Start() override;
    // Shows the filled or the empty body; from 0.1 s of game time after start it punches the one shown.
    void SetIsFilled(bool filled);

private:
    float _timeSinceStart = 0;
};

// Dots among its descendants showing an observed count: the first `count` filled.
class DotView : public Platform::Component {
public:
    // The count shown.
    virtual Common::TrackableValue<int>* Trackable() = 0;
    // Every dot empty, then the first min(count, dots) filled, in order.
    void Redraw(int count);
    const std::vector<Dot*>& Dots() const { return _dots; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unsubscribe();
    std::vector<Dot*> _dots;
    Common::TrackableValue<int>* _subscribed = nullptr;
    Platform::SubscriptionId _subscription = 0;
};

// Sets its image's fill amount to Calculate() every frame.
class FillBarBase : public Platform::Component {
public:
    Platform::Ref<Platform::Image> _image;

    void Update() override;
    // The fraction to show, 0..1 (the image clamps).
    virtual float Calculate() = 0;
};

// How far the player has come from where it stood at start toward the finish, along Z.
class PlayerToFinishFillBar : public FillBarBase {
public:
    Platform::Ref<Player> _player;   // the scene's Player when left empty
    Platform::Ref<Finish> _finish;   // the scene's Finish when left empty
    // A node to measure to instead of a Finish (a race's own finish line); optional.
    Platform::Ref<Platform::SceneObject> _finishPoint;
    // Without either: the object of the first component of this registered type (a template that
    // cannot refer to the scene's finish line names its marker type, "CarFinishTag"); looked up once.
    std::string _finishMarker;

    void Start() override;
    float Calculate() override;
    // The same fraction for any node (other markers on the strip): 0 at the start line, 1 at the finish.
    float ProgressOf(const Platform::Transform& node) const;

private:
    float _startZ = 0;
    bool _started = false;
};

}  // namespace Tessel::UI

namespace Kavo::Global::UI {

// Writes a number into a text.
class UiValueContainer : public Platform::Component {
public:
    // `round`: the value rounded half to even (2.5 writes 2, 2.6 writes 3); else its shortest form.
    virtual void SetValue(float value, bool round) = 0;
};

// The world-space kind of text (WorldText), found among its descendants when not set: hit numbers
// floating over units.
class UiValueContainerTMPro : public UiValueContainer {
public:
    Platform::Ref<Platform::WorldText> textUi;
    bool installed = false;

    void OnEnable() override;
    void SetValue(float value, bool round) override;
};

// The UI's Text, found among its descendants when not set.
class UiValueContainerText : public UiValueContainer {
public:
    Platform::Ref<Platform::Text> textUi;
    bool installed = false;

    void OnEnable() override;
    void SetValue(float value, bool round) override;
};

}  // namespace Kavo::Global::UI

namespace Tessel {

// Moves its node under the first canvas of the scene when it starts, keeping its world position.
class CanvasChild : public SmartScript {
public:
    void Start() override;
};

// Moves its node up by CoreSettings.safeZoneOffset when it starts on a screen whose safe area is
// shorter than the screen (a notch).
class SafeZoneOffsetY : public SmartScript {
public:
    void Start() override;
};

// Marks text that takes the house font; the UI draws every text in it, so there is nothing to do.
class DefaultFontInjection : public Platform::Component {
public:
    bool _isOn = true;
};

}  // namespace Tessel
