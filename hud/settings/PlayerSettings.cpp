/*
 * Gives each setting its key and label and routes reads and writes to the stored preferences, or
 * to the haptics layer for vibration. A tap on a switch goes through Set, which stores the value,
 * applies the sound and tells the listeners, after which the switch redraws from the stored state.
 * No copy of a value is kept here, so every reader asks the same source. A scene load applies the
 * sound again.
 */
#include "hud/settings/PlayerSettings.h"

#include "platform/audio/Audio.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/haptics/Haptics.h"
#include "platform/save/PlayerPrefs.h"

namespace Kavo::Source::Cars {

bool PlayerSettings::Default(PlayerSetting) { return true; }

// A setting without a case would fall through to the sound key and overwrite that choice, so a new
// one needs a case here, one in Label and an entry in the registered enum.
const char* PlayerSettings::Key(PlayerSetting setting) {
    switch (setting) {
        case PlayerSetting::Sound: return SoundKey;
        case PlayerSetting::Vibration: return VibrationKey;
        case PlayerSetting::CameraShake: return CameraShakeKey;
        case PlayerSetting::TimingAssist: return TimingAssistKey;
        case PlayerSetting::Ghost: return GhostKey;
    }
    return SoundKey;
}

const char* PlayerSettings::Label(PlayerSetting setting) {
    switch (setting) {
        case PlayerSetting::Sound: return "SOUND";
        case PlayerSetting::Vibration: return "VIBRATION";
        case PlayerSetting::CameraShake: return "CAMERA SHAKE";
        case PlayerSetting::TimingAssist: return "TIMING ASSIST";
        case PlayerSetting::Ghost: return "GHOST CAR";
    }
    return "";
}

// Any stored number other than 0 reads as on.
bool PlayerSettings::Get(PlayerSetting setting) {
    if (setting == PlayerSetting::Vibration) return Platform::Haptics::Enabled();
    return Platform::PlayerPrefs::GetInt(Key(setting), Default(setting) ? 1 : 0) != 0;
}

// Storing comes first because Apply reads the value back through Get, and so may a listener. The
// event is raised even when the value has not changed.
void PlayerSettings::Set(PlayerSetting setting, bool on) {
    if (setting == PlayerSetting::Vibration) Platform::Haptics::SetEnabled(on);
    else Platform::PlayerPrefs::SetInt(Key(setting), on ? 1 : 0);
    Apply();
    OnChanged().Invoke(setting, on);
}

void PlayerSettings::Apply() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (engine && engine->GetSystem<Platform::AudioSystem>())
        Platform::AudioListener::SetVolume(Get(PlayerSetting::Sound) ? 1.0f : 0.0f);
}

// A local static is built on first use, so a subscriber may come at any point of the start-up.
Platform::Event<PlayerSetting, bool>& PlayerSettings::OnChanged() {
    static Platform::Event<PlayerSetting, bool> changed;
    return changed;
}

void PlayerSettingsSystem::OnSceneLoaded(Platform::Scene&) { PlayerSettings::Apply(); }

void SettingsToggle::OnEnable() { Show(); }

// Flips the stored value, not the one on display. The switch does not listen to OnChanged, so it
// has to redraw itself here.
void SettingsToggle::OnPointerClick(Platform::PointerEventData&) {
    PlayerSettings::Set(setting, !PlayerSettings::Get(setting));
    Show();
}

void SettingsToggle::Show() {
    const bool on = PlayerSettings::Get(setting);
    if (Platform::Text* t = label.Get()) t->text = PlayerSettings::Label(setting);
    if (Platform::Text* t = stateText.Get()) t->text = on ? "ON" : "OFF";
    if (Platform::RectTransform* k = knob.Get()) {
        // Moving both anchors together shifts the knob without changing its width.
        const float x = on ? 0.75f : 0.25f;
        k->anchorMin.x = x;
        k->anchorMax.x = x;
    }
    if (Platform::Image* t = track.Get()) t->color = on ? onColor : offColor;
}

void RegisterHudSettingsTypes(Platform::TypeRegistry& reg) {
    reg.Enum<PlayerSetting>("PlayerSetting")
        .Value("Sound", PlayerSetting::Sound)
        .Value("Vibration", PlayerSetting::Vibration)
        .Value("CameraShake", PlayerSetting::CameraShake)
        .Value("TimingAssist", PlayerSetting::TimingAssist)
        .Value("Ghost", PlayerSetting::Ghost);
    reg.Component<SettingsToggle>("SettingsToggle")
        .Field("setting", &SettingsToggle::setting)
        .Field("label", &SettingsToggle::label)
        .Field("stateText", &SettingsToggle::stateText)
        .Field("knob", &SettingsToggle::knob)
        .Field("track", &SettingsToggle::track)
        .Field("onColor", &SettingsToggle::onColor)
        .Field("offColor", &SettingsToggle::offColor);
}

}  // namespace Kavo::Source::Cars
