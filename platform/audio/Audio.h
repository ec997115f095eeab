#pragma once
// Sound: WAV clips, sources that play them (loop, volume, pitch) and a small mixer on SDL2 audio output.
//
// Playback time is counted in game frames (unscaled), not by the output device, so IsPlaying reads the
// same with a real device, with the null device of headless runs, and on every run.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"  // Required for: Component, EngineSystem

namespace Platform {

// Immutable mono samples in [-1, 1] at the clip's own rate; shared between sources and the mixer.
class AudioClip {
public:
    // Reads a WAV file (any format SDL can convert); nullptr and `error` naming the file on failure.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error);
    // A clip from samples made in code.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency);

    const std::string& Name() const { return name_; }
    // Seconds.
    float Length() const { return frequency_ > 0 ? static_cast<float>(samples_.size()) / static_cast<float>(frequency_) : 0; }
    int Frequency() const { return frequency_; }
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int frequency_ = 0;
};

class AudioSystem;
class TypeRegistry;

// Registers AudioSource and AudioListener with the type registry.
void RegisterAudioTypes(TypeRegistry& registry);

// Plays one clip at a time. Stops when disabled or destroyed.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    std::string clipName;  // data/audio/<clipName>.wav, loaded at Awake when `clip` is unset (data files)
    bool loop = false;
    float volume = 1;   // 0..1
    float pitch = 1;    // playback speed; 2 plays an octave up in half the time
    bool playOnAwake = false;

    void Awake() override;
    void OnDisable() override;

    // Starts the clip from the beginning (restarts if playing). Nothing happens without a clip.
    void Play();
    void Stop();
    // True from Play until the clip's length (over pitch) has passed in game frames, or forever if looping.
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;
    // Plays `oneShot` once over whatever this source plays, at volume x volumeScale; not tracked.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

private:
    AudioSystem* System() const;
};

// Marks the object that hears; holds the global output volume.
class AudioListener : public Component {
public:
    // Master volume of all output, 0..1.
    static float Volume();
    static void SetVolume(float volume);
};

// Mixes the playing sources. Add once: engine.AddSystem<AudioSystem>(dataDir). Without OpenDevice it is
// the null device: time still passes and IsPlaying is right, nothing is heard.
class AudioSystem : public EngineSystem {
public:
    // `dataDir` is the data folder whose audio/ holds the WAV clips; empty: $DR_DATA_DIR, else the
    // data directory the build was configured with.
    explicit AudioSystem(std::string dataDir = {});
    ~AudioSystem() override;

    // Opens SDL audio output; false with `error` (and the null device kept) when there is none.
    bool OpenDevice(std::string& error);
    void CloseDevice();
    bool HasDevice() const { return device_ != 0; }

    // data/audio/<name>.wav, loaded once and kept. The name is letters, digits, '_', '-' and '/' only
    // (it stays inside the data folder); a bad name or file logs an error naming it and gives nullptr.
    std::shared_ptr<AudioClip> LoadClip(std::string_view name);
    const std::string& DataDir() const { return dataDir_; }

    float masterVolume = 1;

    // Phase 8: counts the frame's time on every playing voice and ends finished ones.
    void OnEndOfFrame() override;
    void OnSceneUnloading(Scene& scene) override;

    // Mixes the voices into `out` (interleaved, `channels` per frame) at `frequency`, adding nothing when
    // silent. The device thread calls it; tests may too.
    void Mix(float* out, int frames, int channels, int frequency);

    // Source side (AudioSource calls these).
    void Start(AudioSource* source);
    void StartOneShot(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale);
    void Stop(const AudioSource* source);
    bool IsPlaying(const AudioSource* source) const;
    float TimeOf(const AudioSource* source) const;
    int VoiceCount() const;

private:
    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* key = nullptr;
        std::shared_ptr<AudioClip> clip;
        double time = 0;    // seconds of clip played, counted in frames (main thread)
        double cursor = 0;  // sample position of the mixer (device thread)
        float volume = 1;
        float pitch = 1;
        bool loop = false;
        bool tracked = true;  // false for one-shots
    };
    std::string dataDir_;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::vector<Voice> voices_;
    mutable std::mutex mutex_;  // voices_ is shared with the device thread
    unsigned device_ = 0;
    int deviceFrequency_ = 0;
    int deviceChannels_ = 0;
};

}  // namespace Platform
