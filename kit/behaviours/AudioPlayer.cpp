#include "kit/behaviours/AudioPlayer.h"

#include <algorithm>

#include "kit/utilities/EnumerableSugar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace Tessel::Audio {

void AudioPlayer::Start() {
    audioSource = GetComponent<Platform::AudioSource>();
    if (Platform::AudioSource* source = audioSource.Get()) source->playOnAwake = false;
    if (playOnStart) Play();
}

void AudioPlayer::RandomizeClips() {
    Platform::AudioSource* source = audioSource.Get();
    if (!source || !audioResource) return;
    const std::vector<std::string>& clips = audioResource->clips;
    std::string next = Utilities::EnumerableSugar::GetRandomElement(clips);
    if (clipsAlwaysDifferent) {
        bool twoDifferent = false;
        for (const std::string& c : clips) twoDifferent = twoDifferent || c != clips.front();
        while (twoDifferent && next == _currentClip) next = Utilities::EnumerableSugar::GetRandomElement(clips);
    }
    _currentClip = next;
    auto* audio = Platform::Engine::Current()->GetSystem<Platform::AudioSystem>();
    source->clipName = next;
    source->clip = audio ? audio->LoadClip(next) : nullptr;
}

void AudioPlayer::Play() {
    Platform::AudioSource* source = audioSource.Get();
    if (!source) return;
    RandomizeClips();
    source->Play();
    if (!isLooped) return;
    const float length = source->clip ? source->clip->Length() / std::max(source->pitch, 1e-3f) : 0.0f;
    // A clip that cannot be heard has no end to wait for: looping it would play every frame.
    if (length <= 0) {
        Platform::Log::Warning("AudioPlayer on '{0}': clip '{1}' has no length; not looping it", GetSceneObject()->Path(),
                               _currentClip);
        return;
    }
    // The source counts the frame it starts in as played, so the next clip is due one frame before
    // this one's length runs out; started then, it follows without a silent frame.
    const float frame = 1.0f / static_cast<float>(std::max(1, Platform::Engine::Current()->TargetFrameRate()));
    Play(std::max(0.0f, length - frame));
}

void AudioPlayer::Play(float delay) {
    Platform::Scheduler& scheduler = Platform::Engine::Current()->GetScheduler();
    if (_pending) scheduler.CancelDelayedCall(_pending);
    _pending = scheduler.DelayedCall(delay, [this] {
        _pending = 0;
        Play();
    }, false, this);
}

namespace {
Platform::Ref<CrossSceneAudio>& SurvivorRef() {
    static Platform::Ref<CrossSceneAudio> survivor;
    return survivor;
}
}  // namespace

CrossSceneAudio* CrossSceneAudio::Survivor() { return SurvivorRef().Get(); }

void CrossSceneAudio::Awake() {
    if (CrossSceneAudio* first = Survivor(); first && first != this) {
        Platform::Destroy(GetSceneObject());
        return;
    }
    SurvivorRef() = this;
    // Only a root object can be kept across loads.
    Platform::SceneObject* o = GetSceneObject();
    o->GetTransform().SetParent(nullptr, true);
    Platform::DontDestroyOnLoad(o);
}

}  // namespace Tessel::Audio
