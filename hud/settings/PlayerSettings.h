#pragma once
// The player's settings: sound, vibration, camera shake, the timing assist and the ghost car, each on
// or off, kept in the stored preferences (int 1 on, 0 off; a missing key reads as the default) and
// read from them whenever asked, so a relaunch finds them as they were left. Vibration is the haptics
// layer's own setting (it silences the device while off) and the ghost the ghost store's.
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"  // Required for: the pointer handler interface

namespace Platform {
class TypeRegistry;
}  // namespace Platform

namespace Kavo::Source::Cars {

enum class PlayerSetting : int { Sound = 0, Vibration = 1, CameraShake = 2, TimingAssist = 3, Ghost = 4 };

class PlayerSettings {
public:
    static constexpr const char* SoundKey = "SoundOn";
    static constexpr const char* VibrationKey = "HapticsEnabled";
    static constexpr const char* CameraShakeKey = "CameraShakeOn";
    static constexpr const char* TimingAssistKey = "TimingAssistOn";
    static constexpr const char* GhostKey = "GhostsOn";

    // All are on for a new player.
    static bool Default(PlayerSetting setting);
    static const char* Key(PlayerSetting setting);
    // "SOUND", "VIBRATION", "CAMERA SHAKE", "TIMING ASSIST", "GHOST CAR".
    static const char* Label(PlayerSetting setting);

    // The stored value (one read of the preferences).
    static bool Get(PlayerSetting setting);
    // Stores it at once, applies it and raises OnChanged.
    static void Set(PlayerSetting setting, bool on);
    // Puts the stored sound setting into the audio layer's master volume (nothing without one).
    static void Apply();

    // Raised after every Set with the setting and its new value.
    static Platform::Event<PlayerSetting, bool>& OnChanged();
};

// Applies the stored settings to the engine's facilities whenever a scene has loaded, so a launch
// starts with the sound as the player left it.
class PlayerSettingsSystem : public Platform::EngineSystem {
public:
    void OnSceneLoaded(Platform::Scene& scene) override;
};

// One switch of the settings panel: a tap flips its setting. It shows the state three ways, so none
// depends on colour: the knob's side, the ON/OFF text and the track's colour.
class SettingsToggle : public Platform::Component, public Platform::IPointerClickHandler {
public:
    PlayerSetting setting = PlayerSetting::Sound;
    Platform::Ref<Platform::Text> label;       // the setting's name, written at start
    Platform::Ref<Platform::Text> stateText;   // "ON" / "OFF"
    Platform::Ref<Platform::RectTransform> knob;  // at the right when on, the left when off
    Platform::Ref<Platform::Image> track;     // onColor / offColor
    Platform::Color onColor{0.24f, 0.75f, 0.38f, 1};
    Platform::Color offColor{0.3f, 0.32f, 0.36f, 1};

    void OnEnable() override;
    void OnPointerClick(Platform::PointerEventData& eventData) override;
    // Shows the stored state.
    void Show();
};

// Registers the settings switch and its enum.
void RegisterHudSettingsTypes(Platform::TypeRegistry& registry);

}  // namespace Kavo::Source::Cars
