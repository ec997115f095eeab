/*
 * Turns WAV data into mono float clips and mixes the playing ones into an output buffer. Calls on
 * a source find the engine's AudioSystem and add or remove entries in voices_; Mix then walks the
 * same list, on SDL's audio thread when a device is open, so mutex_ guards it. A voice runs on two
 * clocks: time moves in OnEndOfFrame and decides when the voice ends, while cursor moves in Mix
 * and decides which sample is heard. Without an AudioSystem the source and listener calls fall
 * back to plain defaults.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>  // Required for: WAV loading, conversion and audio output

#include "platform/engine/TypeRegistry.h"  // Required for: RegisterAudioTypes

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>  // Required for: holding back the sound libraries' own messages (dup, dup2)
#endif

#ifndef DR_DEFAULT_DATA_DIR
#define DR_DEFAULT_DATA_DIR "data"
#endif

namespace Platform {

// ---- Clips ----

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string& error) {
    // SDL_LoadWAV allocates buffer, so each path from here on has to hand it to SDL_FreeWAV
    // exactly once. The error text is built before any further SDL call can replace SDL_GetError's
    // message.
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        error = "audio clip '" + path + "' could not be read: " + SDL_GetError();
        return nullptr;
    }
    // Convert to mono float at the file's own rate; the mixer resamples while playing.
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so the conversion changes the sample format and folds
    // the channels to one but leaves the number of frames alone.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, spec.freq) < 0) {
        error = "audio clip '" + path + "' has a format that cannot be converted: " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, which is the
    // source length times len_mult. Going from 8-bit mono to float, 1000 bytes grow to 4000;
    // copying just the source length would let the conversion write past the end.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = "audio clip '" + path + "' could not be converted: " + SDL_GetError();
        return nullptr;
    }
    // len_cvt is filled in by SDL_ConvertAudio, which is skipped when the file is already mono
    // float; the source length is then the right size.
    int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::filesystem::path(path).stem().string();
    clip->frequency_ = spec.freq;
    // Integer division drops a trailing partial sample: 4002 bytes give 1000 floats. The copy
    // below uses the resized count, not the byte count, to stay within both buffers.
    clip->samples_.resize(static_cast<std::size_t>(bytes) / sizeof(float));
    std::memcpy(clip->samples_.data(), work.data(), clip->samples_.size() * sizeof(float));
    // An empty clip is refused here because its length would be zero and a voice playing it would
    // have nothing to read.
    if (clip->samples_.empty()) {
        error = "audio clip '" + path + "' holds no samples";
        return nullptr;
    }
    return clip;
}

// The frequency is raised to at least 1, which keeps Length from reporting zero for a clip that
// does have samples. Unlike LoadWav, this accepts an empty sample list; Mix skips such a clip.
std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    clip->frequency_ = std::max(1, frequency);
    return clip;
}

// ---- Sources ----

AudioSystem* AudioSource::System() const { return Engine::Current()->GetSystem<AudioSystem>(); }

// A clip assigned from code wins over clipName. If loading fails, clip stays null and the Play
// below returns at once, so a missing file costs a log line and no sound.
void AudioSource::Awake() {
    if (!clip && !clipName.empty())
        if (AudioSystem* s = System()) clip = s->LoadClip(clipName);
    if (playOnAwake) Play();
}

// Ends the tracked voice. One-shots started by this source play on, since AudioSystem::Stop
// matches tracked voices alone.
void AudioSource::OnDisable() { Stop(); }

// The clip is tested before the system is looked up, so a source without a clip stays quiet in the
// log even when the engine has no AudioSystem.
void AudioSource::Play() {
    if (!clip) return;
    if (AudioSystem* s = System()) s->Start(this);
    else Log::Warning("AudioSource on '{0}' cannot play: no AudioSystem was added to the engine", GetSceneObject()->Path());
}

void AudioSource::Stop() {
    if (AudioSystem* s = System()) s->Stop(this);
}

bool AudioSource::IsPlaying() const {
    AudioSystem* s = System();
    return s && s->IsPlaying(this);
}

float AudioSource::Time() const {
    AudioSystem* s = System();
    return s ? s->TimeOf(this) : 0.0f;
}

// A one-shot without an AudioSystem is dropped without the warning that Play gives.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) return;
    if (AudioSystem* s = System()) s->StartOneShot(this, std::move(oneShot), volumeScale);
}

float AudioListener::Volume() {
    AudioSystem* s = Engine::Current()->GetSystem<AudioSystem>();
    return s ? s->masterVolume : 1.0f;
}

// The value is clamped when stored, so Volume reads back what is heard: setting 1.5 gives 1. Mix
// clamps again because masterVolume is a public field that can be written directly. Without an
// AudioSystem the value is lost.
void AudioListener::SetVolume(float volume) {
    if (AudioSystem* s = Engine::Current()->GetSystem<AudioSystem>()) s->masterVolume = Mathf::Clamp01(volume);
}

// The registered names are the keys used in data files, so renaming one breaks existing files. The
// clip pointer is not registered: a copy made through the registry carries clipName and loads its
// clip in its own Awake, while a clip assigned from code does not follow.
void RegisterAudioTypes(TypeRegistry& reg) {
    reg.Component<AudioSource>("AudioSource")
        .Field("clipName", &AudioSource::clipName)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume).Range(0, 1)
        .Field("pitch", &AudioSource::pitch).Range(0, 4)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    reg.Component<AudioListener>("AudioListener");
}

// ---- System ----

namespace {

// Runs on SDL's audio thread. The byte length is turned into frames of two 4-byte floats, so 4096
// bytes are 512 frames.
void DeviceCallback(void* user, Uint8* stream, int len) {
    auto* system = static_cast<AudioSystem*>(user);
    SDL_AudioSpec* spec = nullptr;
    (void)spec;
    // SDL2 does not clear the buffer, and Mix adds to what is already there, so it must start at
    // zero or old data would be heard.
    std::memset(stream, 0, static_cast<std::size_t>(len));
    // The device is opened as 2-channel float; see OpenDevice.
    int frames = len / static_cast<int>(sizeof(float) * 2);
    // A frequency of 0 tells Mix to use the rate the device was opened with.
    system->Mix(reinterpret_cast<float*>(stream), frames, 2, 0);
}

// Accepts names such as "cars/engine_1". A dot is not in the allowed set, so neither ".." nor a
// file extension gets through; a leading, trailing or doubled slash is refused as an empty folder
// name.
bool ValidClipName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // The cast matters: passing a negative char to isalnum is undefined, and bytes of non-ASCII
    // text are negative where char is signed.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/')) return false;
    return name.find("//") == std::string_view::npos;
}

}  // namespace

// The folder is picked in the order argument, DR_DATA_DIR, built-in default. An environment
// variable that is set but empty counts as unset.
AudioSystem::AudioSystem(std::string dataDir) : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        const char* env = std::getenv("DR_DATA_DIR");
        dataDir_ = env && *env ? env : DR_DEFAULT_DATA_DIR;
    }
}

// The device has to be closed while voices_ and mutex_ still exist, because the callback uses both
// until SDL_CloseAudioDevice returns.
AudioSystem::~AudioSystem() { CloseDevice(); }

namespace {

// The sound libraries under SDL (ALSA above all) print a screenful of their own to stderr when there is
// no sound card. While the device opens stderr goes to a scratch file that is then dropped: the caller
// reports one line from SDL's error instead.
class QuietStderr {
public:
    // Keeps a duplicate of the real stderr descriptor and points descriptor 2 at the scratch file,
    // which also catches libraries that write without going through stdio. If any step fails,
    // Restore undoes the ones that worked and output stays visible.
    QuietStderr() {
#if defined(__unix__) || defined(__APPLE__)
        std::fflush(stderr);
        scratch_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (!scratch_ || saved_ < 0 || dup2(fileno(scratch_), STDERR_FILENO) < 0) Restore();
#endif
    }
    ~QuietStderr() { Restore(); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Can run twice, from a failed constructor and again from the destructor, so each resource is
    // reset to its empty value once released.
    void Restore() {
#if defined(__unix__) || defined(__APPLE__)
        // Flushed before the descriptors are swapped back, so text still buffered goes to the
        // scratch file and not to the real stderr.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
        if (scratch_) {
            std::fclose(scratch_);
            scratch_ = nullptr;
        }
#endif
    }
    std::FILE* scratch_ = nullptr;
    int saved_ = -1;
};

}  // namespace

// Opening an open device succeeds and changes nothing. On failure device_ stays 0, so the voices
// go on being timed without output.
bool AudioSystem::OpenDevice(std::string& error) {
    if (device_) return true;
    // Lives until the function returns, so stderr is silenced for the subsystem start as well as
    // for the opening of the device.
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio output: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;  // about 12 ms: short enough for a shift click to feel immediate
    want.callback = DeviceCallback;
    want.userdata = this;
    // Frequency is the one property SDL may change here. DeviceCallback relies on this: it treats
    // the stream as 2-channel float without looking at what was granted.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        error = std::string("no audio output: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        // Mix reads the frequency under the same lock. It takes the granted rate, since a device
        // that runs at 48000 would otherwise play 44100 Hz material too fast.
        std::lock_guard lock(mutex_);
        deviceFrequency_ = have.freq;
        deviceChannels_ = 2;
    }
    device_ = id;
    // SDL opens devices paused. Unpausing comes last so that the first callback already finds the
    // device frequency stored.
    SDL_PauseAudioDevice(id, 0);
    return true;
}

// mutex_ must not be held here: SDL_CloseAudioDevice waits for a running callback, which may
// itself be waiting for that mutex in Mix.
void AudioSystem::CloseDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The map's std::less<> lets a string_view be looked up without building a string. Failures are
// not stored, so a later request for the same name tries the file again and logs again.
std::shared_ptr<AudioClip> AudioSystem::LoadClip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!ValidClipName(name) || name.find("..") != std::string_view::npos) {
        Log::Error("Audio clip name '{0}' is not valid: use letters, digits, '_', '-' and '/' only", name);
        return nullptr;
    }
    std::string path = (std::filesystem::path(dataDir_) / "audio" / (std::string(name) + ".wav")).string();
    std::string error;
    auto clip = AudioClip::LoadWav(path, error);
    if (!clip) {
        Log::Error("{0}", error);
        return nullptr;
    }
    clips_.emplace(std::string(name), clip);
    return clip;
}

// Erasing the old tracked voice first keeps at most one per source, which is what makes a second
// Play a restart. The new voice begins with both clocks at zero.
void AudioSystem::Start(AudioSource* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [source](const Voice& v) { return v.tracked && v.key == source; });
    Voice v;
    v.source = source;
    // key is compared as a plain address, so finding a source's voice does not need to resolve its
    // Ref.
    v.key = source;
    v.clip = source->clip;
    v.volume = source->volume;
    v.pitch = source->pitch;
    v.loop = source->loop;
    voices_.push_back(std::move(v));
}

// Adds a voice without removing others, so one-shots overlap freely. Volume and pitch are fixed at
// this moment because OnEndOfFrame refreshes tracked voices only: a source at 0.5 with a scale of
// 0.5 plays at 0.25 to the end.
void AudioSystem::StartOneShot(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale) {
    std::lock_guard lock(mutex_);
    Voice v;
    v.source = source;
    v.key = source;
    v.clip = std::move(clip);
    v.volume = source->volume * volumeScale;
    v.pitch = source->pitch;
    v.tracked = false;
    voices_.push_back(std::move(v));
}

// Does nothing when the source has no tracked voice, so it may be called repeatedly.
void AudioSystem::Stop(const AudioSource* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [source](const Voice& v) { return v.tracked && v.key == source; });
}

bool AudioSystem::IsPlaying(const AudioSource* source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [source](const Voice& v) { return v.tracked && v.key == source; });
}

float AudioSystem::TimeOf(const AudioSource* source) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.tracked && v.key == source) return static_cast<float>(v.time);
    return 0.0f;
}

int AudioSystem::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

// Advances the frame clock and drops finished voices. Unscaled time is used, so slowing or pausing
// game time does not stretch a sound.
void AudioSystem::OnEndOfFrame() {
    const double dt = Engine::Current()->GetTime().unscaledDeltaTime;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        // Settings changed on a playing source take effect at once, as the sound designer expects.
        if (AudioSource* s = v.source.Get(); s && v.tracked) {
            v.volume = s->volume;
            v.pitch = s->pitch;
            v.loop = s->loop;
        }
        // Time is counted in seconds of clip, so pitch scales it: at pitch 2 a frame of 0.016 s
        // adds 0.032, and a 1 s clip ends after 0.5 s. A negative pitch counts as 0, which holds
        // the voice in place.
        v.time += dt * std::max(0.0f, v.pitch);
        // Wrapping keeps the remainder: in a 2 s loop, 2.01 becomes 0.01. The length test avoids
        // fmod by zero.
        if (v.loop && v.clip->Length() > 0) v.time = std::fmod(v.time, static_cast<double>(v.clip->Length()));
    }
    // A voice goes when its source no longer exists, looping or not, or when a non-looping clip
    // has run its length. Clearing loop during playback therefore lets the current pass finish.
    std::erase_if(voices_, [](const Voice& v) { return !v.source || (!v.loop && v.time >= v.clip->Length()); });
}

void AudioSystem::OnSceneUnloading(Scene&) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [](const Voice& v) { return !v.source; });
}

// Adds the voices to whatever out already holds, then limits the sum. The lock is held for the
// whole mix, so voices cannot be removed under the loop, and calls from the game wait until the
// block is done. Sources are not touched here, just the values copied into each voice.
void AudioSystem::Mix(float* out, int frames, int channels, int frequency) {
    std::lock_guard lock(mutex_);
    if (frequency <= 0) frequency = deviceFrequency_ > 0 ? deviceFrequency_ : 44100;
    const float master = Mathf::Clamp01(masterVolume);
    for (Voice& v : voices_) {
        const std::vector<float>& s = v.clip->Samples();
        if (s.empty()) continue;
        // Clip samples to move per output frame. A 22050 Hz clip on a 44100 Hz output at pitch 1
        // gives 0.5, so every second frame falls halfway between two samples; pitch 2 gives 1.
        const double step = static_cast<double>(v.clip->Frequency()) / frequency * std::max(0.0f, v.pitch);
        const double n = static_cast<double>(s.size());
        const float gain = Mathf::Clamp01(v.volume) * master;
        for (int f = 0; f < frames; ++f) {
            // Past the end a one-shot pass stops contributing, though OnEndOfFrame is what removes
            // the voice. A loop wraps with fmod, not a single subtraction, because a high pitch on
            // a very short clip can step over its length more than once.
            if (v.cursor >= n) {
                if (!v.loop) break;
                v.cursor = std::fmod(v.cursor, n);
            }
            auto i = static_cast<std::size_t>(v.cursor);
            float frac = static_cast<float>(v.cursor - static_cast<double>(i));
            float a = s[i];
            // The sample after the last one is the first for a loop, so the seam is interpolated
            // like any other pair; otherwise it is silence.
            float b = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            // Linear interpolation: between 0.2 and 0.6 at a fraction of 0.5 the value is 0.4,
            // before gain.
            float sample = (a + (b - a) * frac) * gain;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
            v.cursor += step;
        }
    }
    // Limited after all voices are added, so two voices at 0.7 reach 1.0 and not 1.4. Clamping
    // each voice on its own would not bound the sum.
    for (int i = 0; i < frames * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace Platform
