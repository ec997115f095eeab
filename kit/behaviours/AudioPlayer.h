#pragma once
// Random sound clips from a list, once or again and again, and a music player that lives across
// scene loads.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Tessel::Audio {

// A list of clips: names of data/audio/<name>.wav.
class AudioData : public Platform::SettingsRecord {
public:
    std::vector<std::string> clips;
};

// Plays a random clip of its data on the object's sound source; when looped, a new random clip
// follows each one as it ends (scaled time).
class AudioPlayer : public Platform::Component {
public:
    AudioData* audioResource = nullptr;
    bool playOnStart = false;
    bool isLooped = false;
    bool clipsAlwaysDifferent = false;  // never the same clip twice in a row when the list has two
    Platform::Ref<Platform::AudioSource> audioSource;  // found when it starts

    void Start() override;
    // A random clip now; the next one after its length when looped.
    void Play();
    // Play() after `delay` seconds of game time.
    void Play(float delay);
    // Sets the source's clip to a random one of the data.
    void RandomizeClips();
    // The clip name set last; empty before any.
    const std::string& CurrentClip() const { return _currentClip; }

private:
    std::string _currentClip;
    std::uint64_t _pending = 0;
};

// The one music player of the game: the first keeps playing across scene loads, later ones destroy
// their own objects.
class CrossSceneAudio : public AudioPlayer {
public:
    void Awake() override;
    // The player that lives on, or nullptr.
    static CrossSceneAudio* Survivor();
};

}  // namespace Tessel::Audio
