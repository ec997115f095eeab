// The player's settings: defaults, storage across a relaunch, the sound applied to the mixer, and the
// panel's switch flipped by a tap and shown three ways.
#include "hud/settings/PlayerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cars/Ghost.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/engine/Scene.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveDatabase.h"
#include "platform/ui/UI.h"
#include "tests/host/TestHost.h"

namespace {

using Kavo::Source::Cars::PlayerSetting;
using Kavo::Source::Cars::PlayerSettings;

// The defaults test walks this list, so a setting left out of it would not have its default
// checked there.
constexpr PlayerSetting kAll[] = {PlayerSetting::Sound, PlayerSetting::Vibration, PlayerSetting::CameraShake,
                                  PlayerSetting::TimingAssist, PlayerSetting::Ghost};

// Deletes whatever an earlier run left under this name, so the test starts with nothing stored.
// The directory itself is not created here, and removing a path that does not exist is not an
// error. Each test needs its own name, or two running at once would delete each other's data.
std::filesystem::path FreshDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(PlayerSettings, ANewPlayerHasEverythingOnAndEachSwitchIsKeptAcrossARelaunch) {
    // Declared before the host, so it is destroyed after it: the host shuts down while the
    // database is still in place. The other tests here keep the same order.
    Platform::ScopedSaveDatabase save(FreshDir("dr-settings-relaunch"));
    Platform::Testing::TestHost host;
    for (PlayerSetting s : kAll) EXPECT_TRUE(PlayerSettings::Get(s)) << PlayerSettings::Label(s);
    PlayerSettings::Set(PlayerSetting::Sound, false);
    PlayerSettings::Set(PlayerSetting::CameraShake, false);
    PlayerSettings::Set(PlayerSetting::TimingAssist, false);
    // Written twice, off then on, so the value read after the reopen must be the last one stored
    // and not the first.
    PlayerSettings::Set(PlayerSetting::TimingAssist, true);
    save.Reopen();
    EXPECT_FALSE(PlayerSettings::Get(PlayerSetting::Sound));
    // Vibration was not written in this test, so this reads the default again, now from a reopened
    // database that does hold other settings.
    EXPECT_TRUE(PlayerSettings::Get(PlayerSetting::Vibration));
    EXPECT_FALSE(PlayerSettings::Get(PlayerSetting::CameraShake));
    EXPECT_TRUE(PlayerSettings::Get(PlayerSetting::TimingAssist));
}

TEST(PlayerSettings, VibrationAndTheGhostAreTheHapticsLayersAndTheGhostStoresOwnSwitches) {
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    // Compares the characters and not the pointers, so the two keys may be separate literals as
    // long as their text agrees.
    EXPECT_STREQ(PlayerSettings::Key(PlayerSetting::Vibration), Platform::Haptics::EnabledKey);
    EXPECT_STREQ(PlayerSettings::Key(PlayerSetting::Ghost), Kavo::Source::Cars::GhostStore::kSettingKey);
    PlayerSettings::Set(PlayerSetting::Vibration, false);
    EXPECT_FALSE(Platform::Haptics::Enabled());
    PlayerSettings::Set(PlayerSetting::Ghost, false);
    EXPECT_FALSE(Kavo::Source::Cars::GhostStore::Enabled());
    // The earlier checks write through the settings and read from the owner; this one goes the
    // other way.
    Platform::Haptics::SetEnabled(true);
    EXPECT_TRUE(PlayerSettings::Get(PlayerSetting::Vibration)) << "read from the haptics layer, not a copy";
    PlayerSettings::Set(PlayerSetting::Ghost, true);
    EXPECT_TRUE(Kavo::Source::Cars::GhostStore::Enabled());
}

TEST(PlayerSettings, EverySwitchRaisesOnChangedWithItsNewValue) {
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    std::vector<std::pair<PlayerSetting, bool>> heard;
    const auto id = PlayerSettings::OnChanged().Subscribe([&](PlayerSetting s, bool on) { heard.emplace_back(s, on); });
    // Off comes first because a new player starts with vibration on, so both calls really change
    // the value.
    PlayerSettings::Set(PlayerSetting::Vibration, false);
    PlayerSettings::Set(PlayerSetting::Vibration, true);
    // The event is reached without an instance and the handler holds a reference to the local
    // vector, so the subscription must end before the vector does.
    PlayerSettings::OnChanged().Unsubscribe(id);
    EXPECT_EQ(heard, (std::vector<std::pair<PlayerSetting, bool>>{{PlayerSetting::Vibration, false},
                                                                  {PlayerSetting::Vibration, true}}));
}

TEST(PlayerSettings, SoundOffSilencesTheMixerNowAndAfterARelaunch) {
    const auto dir = FreshDir("dr-settings-sound");
    {
        Platform::ScopedSaveDatabase save(dir);
        Platform::Testing::TestHost host;
        // This session has no PlayerSettingsSystem, so the drop to 0 below comes from Set itself.
        host.GetEngine().AddSystem<Platform::AudioSystem>();
        EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f);
        PlayerSettings::Set(PlayerSetting::Sound, false);
        EXPECT_EQ(Platform::AudioListener::Volume(), 0.0f);
    }
    // The inner scope has closed the first host and database by now, so this opens the same
    // directory as a second launch would.
    Platform::ScopedSaveDatabase relaunched(dir);
    Platform::Testing::TestHost host;
    host.GetEngine().AddSystem<Platform::AudioSystem>();
    host.GetEngine().AddSystem<Kavo::Source::Cars::PlayerSettingsSystem>();
    EXPECT_EQ(Platform::AudioListener::Volume(), 1.0f) << "the mixer starts at full volume";
    auto scenes = std::make_shared<Platform::CodeSceneSource>();
    // The scene builds nothing: loading it is just the event that makes the settings system apply
    // the stored value.
    scenes->Add("Start", [] {});
    host.GetEngine().SetSceneSource(scenes);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    EXPECT_EQ(Platform::AudioListener::Volume(), 0.0f) << "the stored setting is applied once a scene loads";
}

TEST(SettingsToggle, ATapFlipsTheSettingAndShowsItByKnobWordAndColour) {
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    auto* ui = host.GetEngine().AddSystem<Platform::UiSystem>();
    (void)ui;
    Platform::SceneObject* canvas = host.CreateObject("Canvas");
    canvas->AddComponent<Platform::Canvas>();
    Platform::SceneObject* row = host.CreateObject("Row", &canvas->GetTransform());
    auto* rt = row->AddComponent<Platform::RectTransform>();
    rt->sizeDelta = {600, 120};
    row->AddComponent<Platform::Image>();
    auto* label = host.CreateObject("Label", &row->GetTransform())->AddComponent<Platform::Text>();
    auto* state = host.CreateObject("State", &row->GetTransform())->AddComponent<Platform::Text>();
    Platform::SceneObject* trackObject = host.CreateObject("Track", &row->GetTransform());
    auto* track = trackObject->AddComponent<Platform::Image>();
    auto* knob = host.CreateObject("Knob", &trackObject->GetTransform())->AddComponent<Platform::RectTransform>();
    auto* toggle = row->AddComponent<Kavo::Source::Cars::SettingsToggle>();
    toggle->setting = PlayerSetting::CameraShake;
    toggle->label = label;
    toggle->stateText = state;
    toggle->knob = knob;
    toggle->track = track;
    // Called by hand so the first look can be checked before any frame has run.
    toggle->Show();
    EXPECT_EQ(label->text, "CAMERA SHAKE");
    EXPECT_EQ(state->text, "ON");
    // The knob's place is its anchor, a fraction of the track: 0.75 for on and 0.25 for off,
    // whatever the track's width. Both fractions are exact in binary, so comparing floats for
    // equality holds.
    EXPECT_EQ(knob->anchorMin.x, 0.75f);
    EXPECT_EQ(track->color, toggle->onColor);

    host.Tap({270, 480});  // the screen's centre, where the row sits
    host.Step();
    EXPECT_FALSE(PlayerSettings::Get(PlayerSetting::CameraShake));
    EXPECT_EQ(state->text, "OFF");
    EXPECT_EQ(knob->anchorMin.x, 0.25f);
    EXPECT_EQ(track->color, toggle->offColor);
    // A second tap at the same point shows that a tap inverts the setting and does not merely
    // switch it off.
    host.Tap({270, 480});
    host.Step();
    EXPECT_TRUE(PlayerSettings::Get(PlayerSetting::CameraShake));
    EXPECT_EQ(state->text, "ON");
}

}  // namespace
