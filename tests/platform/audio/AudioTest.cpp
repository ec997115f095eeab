/*
 * Checks audio playback on a stepped host, where sound time advances with the frames and no output
 * device is needed. The fixture adds an AudioSystem and one source; the playback tests give the
 * source a clip, call Play, step frames and read IsPlaying, Time or VoiceCount. The mixing test
 * calls Mix itself and inspects the samples. Further tests cover loading clips by name, bad names
 * and files, a host without the system, a source built from scene data, and opening a real device,
 * which may succeed or fail.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/host/TestHost.h"

using namespace Platform;

namespace {

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Play needs this system to be present; without it a source warns and stays silent, as
        // AudioWithoutSystem checks.
        audio = host.GetEngine().AddSystem<AudioSystem>();
        source = host.CreateObject("Speaker")->AddComponent<AudioSource>();
    }
    Testing::TestHost host;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioFixture, HelloWorldAHalfSecondClipPlaysForHalfASecondOfFramesOnTheNullDevice) {
    source->clip = audio->LoadClip("test_half_second");
    ASSERT_TRUE(source->clip) << host.Logs().Entries().size();
    EXPECT_NEAR(source->clip->Length(), 0.5f, 1e-4f);
    EXPECT_FALSE(audio->HasDevice());

    source->Play();
    int playingFrames = 0;
    // The limit of 200 frames, about 2.7 s, ends the loop if playback never stops. A frame is
    // counted before it is stepped, so the count includes the frame in which the clip runs out.
    for (int i = 0; i < 200 && source->IsPlaying(); ++i) {
        ++playingFrames;
        host.Step();
    }
    // 0.5 s at 75 frames per second is 37.5 frames: it is still heard during the 38th.
    EXPECT_EQ(playingFrames, 38);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, PitchShortensPlaybackAndLoopingNeverEnds) {
    source->clip = AudioClip::FromSamples("tone", std::vector<float>(22050, 0.1f), 22050);  // 1 s
    source->pitch = 2;
    source->Play();
    // At pitch 2 the one-second clip lasts 0.5 s, or 37.5 frames: still sounding after 37 steps
    // and over after 38.
    host.Step(37);
    EXPECT_TRUE(source->IsPlaying());
    host.Step(1);
    EXPECT_FALSE(source->IsPlaying());

    source->pitch = 1;
    source->loop = true;
    source->Play();
    // 300 frames are 4 s, four times the clip, so a Time below 1 shows that the position wraps.
    host.Step(300);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_LT(source->Time(), 1.0f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFixture, PlayRestartsAndDisablingTheSourceStopsIt) {
    source->clip = AudioClip::FromSamples("tone", std::vector<float>(22050, 0.1f), 22050);
    source->Play();
    host.Step(30);
    EXPECT_GT(source->Time(), 0.3f);
    source->Play();
    EXPECT_EQ(source->Time(), 0.0f);
    // Takes effect without a frame being stepped. The count of 0 also shows that the second Play
    // left no voice of the first behind.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST_F(AudioFixture, DestroyingThePlayingObjectEndsItsVoice) {
    source->clip = AudioClip::FromSamples("tone", std::vector<float>(22050, 0.1f), 22050);
    source->Play();
    // The source goes away with its object, so the pointer must not be used after this; the checks
    // turn to the system instead.
    DestroyImmediate(source->GetSceneObject());
    host.Step();
    EXPECT_EQ(audio->VoiceCount(), 0);
}

// The clip is constant, so resampling cannot change its level and the sums are exact: 0.5 at
// volume 0.5 gives 0.25, and the second source at its default volume adds 0.5.
TEST_F(AudioFixture, MixerResamplesScalesByVolumeAndAddsVoices) {
    source->clip = AudioClip::FromSamples("dc", std::vector<float>(100, 0.5f), 11025);
    source->volume = 0.5f;
    source->Play();
    auto* other = host.CreateObject("Other")->AddComponent<AudioSource>();
    other->clip = source->clip;
    other->Play();
    // Two interleaved channels per frame, so frame 299 starts at index 2 * 299 and indexes 0 and 1
    // hold the same moment on both channels.
    std::vector<float> out(2 * 300, 0.0f);
    audio->Mix(out.data(), 300, 2, 44100);
    // 100 samples at a quarter of the output rate last 400 output frames: the first 300 all sound.
    EXPECT_NEAR(out[0], 0.25f + 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], out[0], 1e-6f);
    EXPECT_NEAR(out[2 * 299], 0.75f, 1e-5f);
    AudioListener::SetVolume(0.0f);
    std::vector<float> silent(2 * 10, 0.0f);
    // 300 + 10 frames are still within the 400 the clips last, so the silence comes from the
    // listener's volume and not from voices that have ended.
    audio->Mix(silent.data(), 10, 2, 44100);
    EXPECT_EQ(silent[0], 0.0f);
}

TEST_F(AudioFixture, EveryShippedClipLoads) {
    for (const char* name : {"engine_hum_loop", "shift_click", "turbo_whoosh", "win_jingle", "lose_tone", "ui_click"}) {
        auto clip = audio->LoadClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->Frequency(), 22050) << name;
        EXPECT_GT(clip->Length(), 0.01f) << name;
        EXPECT_LT(clip->Length(), 2.0f) << name;
    }
    // Compares the returned handles, so it holds only when both calls give the same clip object.
    EXPECT_EQ(audio->LoadClip("shift_click"), audio->LoadClip("shift_click")) << "clips are loaded once";
}

TEST_F(AudioFixture, BadClipNamesAndMissingFilesAreErrorsNamingThem) {
    EXPECT_EQ(audio->LoadClip("../../etc/passwd"), nullptr);
    EXPECT_TRUE(host.Logs().Contains("'../../etc/passwd' is not valid"));
    EXPECT_EQ(audio->LoadClip("/abs"), nullptr);
    EXPECT_EQ(audio->LoadClip("no_such_clip"), nullptr);
    EXPECT_TRUE(host.Logs().Contains("no_such_clip.wav"));
}

TEST_F(AudioFixture, AMalformedWavFileIsAnErrorNamingIt) {
    std::string path = ::testing::TempDir() + "broken.wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    // The outer RIFF and WAVE marks are right but no readable chunk follows, so the loader has to
    // look beyond the first marks to reject it.
    std::fputs("RIFF0000WAVEjunk", f);
    std::fclose(f);
    std::string error;
    EXPECT_EQ(AudioClip::LoadWav(path, error), nullptr);
    EXPECT_NE(error.find("broken.wav"), std::string::npos) << error;
}

TEST(AudioWithoutSystem, PlayingWithoutAnAudioSystemWarnsAndDoesNotPlay) {
    Testing::TestHost host;
    auto* source = host.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->clip = AudioClip::FromSamples("tone", std::vector<float>(100, 0.1f), 22050);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(host.Logs().Contains("no AudioSystem"));
}

#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"

TEST_F(AudioFixture, ASourceFromDataLoadsItsClipByNameAndPlaysOnAwake) {
    // The scene names its component type as text, so the type must be registered before the scene
    // is built.
    RegisterAudioTypes(TypeRegistry::Global());
    Data::BuildSceneFromText(R"({"objects": [{"name": "Engine", "components": [
        {"type": "AudioSource", "fields": {"clipName": "engine_hum_loop", "loop": true, "playOnAwake": true, "volume": 0.4}}]}]})",
                             "audio scene");
    auto* hum = host.GetEngine().FindObject("Engine")->GetComponent<AudioSource>();
    ASSERT_TRUE(hum->clip);
    EXPECT_TRUE(hum->IsPlaying());
    // 200 frames are about 2.7 s, longer than the 2 s limit that EveryShippedClipLoads sets for
    // this clip, so it can still be playing only because it loops.
    host.Step(200);
    EXPECT_TRUE(hum->IsPlaying());
}

TEST_F(AudioFixture, OpeningTheDeviceLeavesStderrQuietAndAFailureIsOneLine) {
    std::string error;
    ::testing::internal::CaptureStderr();
    const bool opened = audio->OpenDevice(error);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "") << "the sound libraries' own messages are held back";
    // Machines with and without a sound device both pass: the quiet stderr is required either way,
    // and a failure must come back as one line of text.
    if (opened) {
        EXPECT_TRUE(audio->HasDevice());
        audio->CloseDevice();
    } else {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(audio->HasDevice());
    }
}
