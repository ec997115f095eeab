#pragma once
// The shift light: on while the player's revolutions are inside the perfect window (both ends
// included) and another gear is left, off below and above it. Lit it is bright with dark text, off
// it is dark with dim text, so it reads without its colour; the ring around the shift button comes on
// with it. With the player's timing assist on, entering the window also plays a short cue and
// flashes the screen's edge.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class AudioSource;
class Graphic;
class Image;
class Text;
}  // namespace Platform

namespace Tessel::Gameplay {
struct CarEngineBase;
}

namespace Kavo::Source::Cars {

class PlayerCar;

class ShiftLight : public Platform::Component {
public:
    Platform::Ref<Platform::Image> lamp;
    Platform::Ref<Platform::Text> label;
    Platform::Ref<Platform::SceneObject> glow;      // shown while lit (around the shift button)
    Platform::Ref<Platform::Graphic> flash;         // the assist's flash, faded out over flashTime
    Platform::Ref<Platform::AudioSource> cue;       // the assist's sound
    Platform::Color litColor{0.55f, 1, 0.6f, 1};
    Platform::Color offColor{0.1f, 0.12f, 0.14f, 0.8f};
    Platform::Color litLabelColor{0.06f, 0.08f, 0.1f, 1};
    Platform::Color offLabelColor{1, 1, 1, 0.35f};
    float flashAlpha = 0.55f;
    float flashTime = 0.3f;  // seconds

    // Whether the light is on at these revolutions in `gear` of `gears`.
    static bool InWindow(float revolutions, int gear, int gears, const Tessel::Gameplay::CarEngineBase& bands);
    bool IsLit() const { return _lit; }
    // Times the assist cued so far.
    int Cues() const { return _cues; }

    void Start() override;
    void Update() override;

private:
    void Show();

    Platform::Ref<PlayerCar> _car;
    bool _lit = false;
    float _flashLeft = 0;
    int _cues = 0;
};

}  // namespace Kavo::Source::Cars
