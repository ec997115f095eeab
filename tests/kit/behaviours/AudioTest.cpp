// Random clips, never the same twice in a row when asked, looping clip after clip, and the music
// player that outlives scene loads.
#include "kit/behaviours/AudioPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "tests/host/TestHost.h"

namespace BehaviourTests {
namespace {
using Platform::SceneObject;
using Platform::Testing::TestHost;
using Tessel::Audio::AudioData;
using Tessel::Audio::AudioPlayer;

// The host runs the engine while data holds the clip names that each player is pointed at, so one
// scene object has to stay alive for as long as its players are stepped.
struct AudioScene {
    TestHost host;
    AudioData data;
    explicit AudioScene(std::vector<std::string> clips) {
        host.GetEngine().AddSystem<Platform::AudioSystem>(DR_TEST_DATA_DIR);
        data.clips = std::move(clips);
    }
    // The object stays inactive while its source and player are added and the fields are set, so
    // activation already sees the final values. The step afterwards lets the player start before a
    // test calls Play.
    AudioPlayer* MakePlayer(bool looped, bool different) {
        SceneObject* o = host.CreateObject("Sound");
        o->SetActive(false);
        o->AddComponent<Platform::AudioSource>();
        auto* player = o->AddComponent<AudioPlayer>();
        player->audioResource = &data;
        player->isLooped = looped;
        player->clipsAlwaysDifferent = different;
        o->SetActive(true);
        host.Step();
        return player;
    }
};

TEST(AudioPlayer, NeverPlaysTheSameClipTwiceInARowWhenAskedAndKeepsASingleClip) {
    AudioScene s({"ui_click", "shift_click"});
    AudioPlayer* player = s.MakePlayer(false, true);
    std::string last;
    // With two clips the only sequence that passes is a strict alternation. A free draw would
    // repeat about every second time, so 40 rounds leave it practically no chance of passing by
    // luck.
    for (int i = 0; i < 40; ++i) {
        player->Play();
        EXPECT_NE(player->CurrentClip(), last);
        last = player->CurrentClip();
    }
    // Both entries carry the same name, so no different clip exists. The player must then repeat
    // the clip rather than fall silent or go on looking for another.
    AudioScene single({"ui_click", "ui_click"});
    AudioPlayer* lonely = single.MakePlayer(false, true);
    for (int i = 0; i < 3; ++i) {
        lonely->Play();
        EXPECT_EQ(lonely->CurrentClip(), "ui_click");
        EXPECT_TRUE(lonely->audioSource->IsPlaying());
    }
}

TEST(AudioPlayer, ALoopedPlayerStartsANewClipWhenEachEnds) {
    AudioScene s({"test_half_second"});
    AudioPlayer* player = s.MakePlayer(true, false);
    player->Play();
    Platform::AudioSource* source = player->audioSource.Get();
    ASSERT_NE(source->clip, nullptr);
    EXPECT_NEAR(source->clip->Length(), 0.5f, 0.01f);
    // Clip after clip, without a silent frame: 1.6 s hold three new starts.
    int restarts = 0, silent = 0;
    float last = source->Time();
    for (int i = 0; i < 120; ++i) {
        // The host steps 75 times a second, so 120 steps are 1.6 s. Half-second clips end near
        // 0.5, 1.0 and 1.5 s, which gives the three restarts.
        s.host.Step();
        silent += !source->IsPlaying();
        // Playback time grows within a clip, so a value below the previous frame's means that a
        // new start took place.
        restarts += source->Time() < last;
        last = source->Time();
    }
    EXPECT_EQ(silent, 0);
    EXPECT_EQ(restarts, 3);
}

TEST(AudioPlayer, PlaysOnStartWhenAskedAndAfterADelay) {
    AudioScene s({"test_half_second"});
    SceneObject* o = s.host.CreateObject("Sound");
    o->SetActive(false);
    auto* source = o->AddComponent<Platform::AudioSource>();
    auto* player = o->AddComponent<AudioPlayer>();
    player->audioResource = &s.data;
    player->playOnStart = true;
    o->SetActive(true);
    s.host.Step();
    EXPECT_TRUE(source->IsPlaying());
    // Stopping the source first makes sure that any sound heard later comes from the delayed Play
    // and not from the start.
    source->Stop();
    player->Play(0.5f);
    s.host.StepSeconds(0.4f);
    EXPECT_FALSE(source->IsPlaying());
    // By now 0.6 s have passed, beyond the 0.5 s delay, and the half-second clip that began at 0.5
    // s is still running when it is checked.
    s.host.StepSeconds(0.2f);
    EXPECT_TRUE(source->IsPlaying());
}

TEST(CrossSceneAudio, TheFirstPlayerAndItsMusicLiveOnThroughLoadsOfScenesThatHaveOneToo) {
    TestHost host;
    host.GetEngine().AddSystem<Platform::AudioSystem>(DR_TEST_DATA_DIR);
    AudioData data;
    data.clips = {"engine_hum_loop"};
    auto source = std::make_shared<Platform::CodeSceneSource>();
    // Both scenes use the same builder, so loading the second one brings a rival player with its
    // own source, as when two levels each carry their music.
    auto build = [&data] {
        SceneObject* music = Platform::SceneObject::Create("Music");
        music->AddComponent<Platform::AudioSource>()->loop = true;
        auto* player = music->AddComponent<Tessel::Audio::CrossSceneAudio>();
        player->audioResource = &data;
        player->playOnStart = true;
        Platform::SceneObject::Create("Level");
    };
    source->Add("A", build);
    source->Add("B", build);
    host.GetEngine().SetSceneSource(source);
    ASSERT_TRUE(host.GetEngine().LoadSceneNow(0));
    host.Step(2);
    Tessel::Audio::CrossSceneAudio* first = Tessel::Audio::CrossSceneAudio::Survivor();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->audioSource->IsPlaying());
    // The Ref turns false once its object is destroyed, which comparing plain pointers could not
    // show.
    Platform::Ref<Tessel::Audio::CrossSceneAudio> kept = first;

    ASSERT_TRUE(host.GetEngine().LoadSceneNow(1));
    host.Step(3);
    EXPECT_TRUE(kept);
    EXPECT_EQ(Tessel::Audio::CrossSceneAudio::Survivor(), first);
    EXPECT_TRUE(first->audioSource->IsPlaying());
    // The second scene added a player of its own, so finding one means that the newcomer has gone.
    // The single voice below shows that the music neither doubled nor stopped.
    std::vector<Tessel::Audio::CrossSceneAudio*> players;
    host.GetEngine().FindObjectsOfType(players);
    EXPECT_EQ(players.size(), 1u);
    EXPECT_EQ(host.GetEngine().GetSystem<Platform::AudioSystem>()->VoiceCount(), 1);
}

}  // namespace
}  // namespace BehaviourTests
