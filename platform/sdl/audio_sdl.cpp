/*
 * Runs the one output device and hands out the clips that play on it. The device's own thread
 * pulls samples from the mixer through a callback, so once it runs, calls from the program touch
 * the mixer under the device's lock. Next to the mixer the backend notes which source started a
 * voice or the stream, and later calls from a source that has since lost it do nothing. Clips are
 * cached on loading, when only their length is worked out; samples are decoded or streamed on
 * first play with the device open. Opening and silencing tell the registered sources, so that they
 * take up or drop their voices.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/audio_device.h"

namespace lumen {
namespace detail {

AudioBackend& AudioBackend::Get() {
    // Never destroyed: sources living in other static objects may still unregister at exit, and
    // the device itself is closed by the exit handler installed at the first Open.
    static AudioBackend* backend = [] {
        auto* b = new AudioBackend;
        b->assetsDir = DefaultAssetsDir().string();
        return b;
    }();
    return *backend;
}

namespace {
// The device's thread asks for more sound here; SDL holds the device's lock meanwhile.
void SDLCALL MixInto(void* mixer, Uint8* stream, int bytes) {
    // SDL counts bytes while the mixer counts frames, one sample per channel: with two channels,
    // 4096 bytes are 4096 / 4 = 1024 frames.
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                    bytes / static_cast<int>(kDeviceChannels * sizeof(int16_t)));
}

// Out-of-range volumes are clamped before scaling, so 1.7 gives kFullVolume and -0.2 gives 0. NaN
// would pass through the clamp, which is why the volume setters refuse it first.
int LevelOf(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kFullVolume)); }
}  // namespace

bool AudioBackend::Open() {
    if (open) return true;
    // Set before the attempts so that the early returns below leave it true; reaching the end
    // clears it.
    failed = true;
    // After SilenceForExit the old device is still held though `open` is false, and opening
    // another would overwrite its id.
    if (leftForExit) {
        log::Error("Audio device already let go for the end of the run, sound stays off");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        log::Error("Audio device unavailable, sound is off: ", SDL_GetError());
        return false;
    }
    // Always the mixer's own format: where the hardware differs, SDL converts behind the device.
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = kDeviceChannels;
    want.samples = 1024;
    want.callback = MixInto;
    want.userdata = &mixer;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        log::Error("Audio device unavailable, sound is off: ", SDL_GetError());
        // SDL counts subsystem starts, so the successful init above needs its matching quit on
        // this path too.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device starts paused: its thread does not mix yet.
    mixer.StopAll();
    mixer.SetMaster(LevelOf(listenerVolume));
    // One owner entry per voice, 8 + 24 = 32: indices 0 to 7 are the reserved voices, 8 to 31 the
    // one-shots. The tables must exist before the sources are told, since they acquire voices and
    // start sounds at once.
    channelOwner.assign(kVoiceChannels + kOneShotChannels, nullptr);
    voiceTaken.assign(kVoiceChannels, false);
    musicOwner = nullptr;
    // Must come before the sources are notified: Start, StartMusic and the clips' sample getters
    // all refuse while this is false.
    open = true;
    failed = false;
    SDL_PauseAudioDevice(device, 0);

    // The device may be closed and opened again many times in one run, but the exit handler is
    // installed once.
    static bool exitHandler = false;
    if (!exitHandler) {
        exitHandler = true;
        std::atexit([] { AudioBackend::Get().Close(); });
    }
    // A copy of the list: a source acquiring its voice does not change it, but stay safe.
    const std::vector<AudioSource*> current = sources;
    for (AudioSource* s : current) s->OnDeviceChanged(true);
    return true;
}

// Sources and clips let go of the device first, while its id is still valid for locking.
// SilenceForExit leaves leftForExit set, which would block a later Open, so it is cleared here.
// After a direct SilenceForExit, `open` is already false and this returns without closing.
void AudioBackend::Close() {
    if (!open) return;
    SilenceForExit();
    leftForExit = false;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioBackend::SilenceForExit() {
    if (!open) return;
    {
        // Once the lock is let go the device's thread mixes nothing of ours any more: only
        // silence until the device is closed or the process ends.
        DeviceLock lock(device);
        mixer.StopAll();
    }
    musicOwner = nullptr;
    // Cleared before the sources hear of it, so that anything they ask of the backend from here on
    // finds it closed.
    open = false;
    leftForExit = true;
    const std::vector<AudioSource*> current = sources;
    for (AudioSource* s : current) s->OnDeviceChanged(false);
    // Frees samples and streams once the mixer has stopped using them. It also clears the clips'
    // failure marks, so a later Open lets them try again.
    for (auto& [path, clip] : clips) clip->ReleaseDeviceCopies();
    channelOwner.clear();
    voiceTaken.clear();
}

// Hands out the lowest free reserved index, which stays taken until ReleaseVoice, whether or not
// it sounds. The table is empty while the device is closed, so callers ask only once it is open.
int AudioBackend::AcquireVoice() {
    for (int i = 0; i < static_cast<int>(voiceTaken.size()); ++i) {
        if (!voiceTaken[i]) {
            voiceTaken[i] = true;
            return i;
        }
    }
    log::Error("Audio: more than ", kVoiceChannels, " sources: Play() on this one stays silent");
    return -1;
}

// Accepts -1, the mark of a source without a voice, and any index while the table is empty after
// closing.
void AudioBackend::ReleaseVoice(int channel) {
    if (channel >= 0 && channel < static_cast<int>(voiceTaken.size())) voiceTaken[channel] = false;
}

int AudioBackend::Start(int channel, const PcmSound* sound, bool loop, int level, const AudioSource* owner) {
    if (!open || sound == nullptr) return -1;
    const int total = static_cast<int>(channelOwner.size());
    // Held from choosing the voice to starting it, so the device's thread cannot mix between the
    // two steps and change which voice is free.
    DeviceLock lock(device);
    const int ch = channel >= 0 ? channel : mixer.FreeOrOldest(kVoiceChannels, total);
    if (ch < 0 || ch >= total) return -1;
    mixer.Play(ch, sound, loop, level);
    // Overwriting the owner is how a source loses a voice: its later Sounding, Halt and SetLevel
    // calls no longer match and leave the new sound alone.
    channelOwner[ch] = owner;
    return ch;
}

// The owner stays recorded when a sound ends by itself, so a matching owner is not enough and the
// mixer is asked as well. The owner table needs no lock because the device's thread works on the
// mixer alone.
bool AudioBackend::Sounding(int channel, const AudioSource* owner) const {
    if (!open || channel < 0 || channel >= static_cast<int>(channelOwner.size()) || channelOwner[channel] != owner)
        return false;
    DeviceLock lock(device);
    return mixer.Playing(channel);
}

void AudioBackend::Halt(int channel, const AudioSource* owner) {
    if (!Sounding(channel, owner)) return;
    DeviceLock lock(device);
    mixer.Stop(channel);
    channelOwner[channel] = nullptr;
}

void AudioBackend::SetLevel(int channel, const AudioSource* owner, int level) {
    if (!open || channel < 0 || channel >= static_cast<int>(channelOwner.size()) || channelOwner[channel] != owner)
        return;
    DeviceLock lock(device);
    mixer.SetLevel(channel, level);
}

bool AudioBackend::StartMusic(PcmStream* stream, bool loop, int level, const AudioSource* owner) {
    if (!open || stream == nullptr) return false;
    {
        DeviceLock lock(device);
        mixer.StopStream();
    }
    // Ownership goes before the rewind, so if that fails the stream is stopped and no source still
    // counts as playing it.
    musicOwner = nullptr;
    // Off the device's lock: the stream is not played while it seeks.
    if (!stream->Rewind()) {
        log::Error("Audio: could not play the music: its file cannot go back to the start");
        return false;
    }
    DeviceLock lock(device);
    mixer.PlayStream(stream, loop, level);
    musicOwner = owner;
    return true;
}

bool AudioBackend::MusicSounding(const AudioSource* owner) const {
    if (!open || owner == nullptr || musicOwner != owner) return false;
    DeviceLock lock(device);
    return mixer.StreamPlaying();
}

void AudioBackend::HaltMusic(const AudioSource* owner) {
    if (!open || owner == nullptr || musicOwner != owner) return;
    DeviceLock lock(device);
    mixer.StopStream();
    musicOwner = nullptr;
}

void AudioBackend::SetMusicLevel(const AudioSource* owner, int level) {
    if (!open || owner == nullptr || musicOwner != owner) return;
    DeviceLock lock(device);
    mixer.SetStreamLevel(level);
}

// The mixer holds a plain pointer to the samples, so this must run before they are freed. With no
// device the lock does nothing and the mixer is still told.
void AudioBackend::Forget(const PcmSound* sound) {
    DeviceLock lock(device);
    mixer.Forget(sound);
}

void AudioBackend::Forget(const PcmStream* stream) {
    DeviceLock lock(device);
    // Another clip's stream may be playing by now and must go on.
    if (mixer.Streaming() == stream) mixer.StopStream();
}

std::vector<VoiceState> AudioBackend::Sounding() const {
    if (!open) return {};
    DeviceLock lock(device);
    return mixer.Sounding();
}

}  // namespace detail

namespace {
namespace fs = std::filesystem;

// Judges the path's parts without touching the disk. "music/a..b.wav" passes because no whole part
// is "..", while "music/../a.wav" is refused even though it would end up inside.
bool InsideAssets(const fs::path& rel) {
    if (rel.empty() || rel.has_root_path()) return false;
    return std::none_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& assetPath, Mode mode) {
    auto& b = detail::AudioBackend::Get();
    const fs::path rel(assetPath);
    if (!InsideAssets(rel)) {
        log::Error("Audio clip path must stay inside the assets folder: '", assetPath, "'");
        return nullptr;
    }
    const std::string full = b.assetsDir.empty() ? rel.generic_string()
                                                 : (fs::path(b.assetsDir) / rel).generic_string();
    // The mode is part of the key, so one file loaded both ways gives two clips, each with its own
    // playback data. Loading it again in the same mode returns the same object.
    const std::string key = mode == Mode::Streamed ? full + "#streamed" : full;
    if (auto it = b.clips.find(key); it != b.clips.end()) return it->second;

    // SDL's reader rather than a stream: on Android the assets live inside the package. Only
    // the header is read here; the samples when the clip first plays.
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (rw == nullptr) {
        log::Error("Audio clip not found: ", assetPath, " (", full, ")");
        return nullptr;
    }
    detail::WavInfo info;
    std::string error;
    const bool readable = detail::ReadWavInfo(rw, info, error);
    // Frames over rate gives seconds: 66150 frames at 44100 per second last 1.5. Format 0 leaves
    // the length at 0 for the decoding below to fill in.
    double length = readable && info.format != 0 ? static_cast<double>(info.frames()) / info.rate : 0;
    if (readable && info.format == 0) {
        // Compressed samples: only decoding them tells how many there are.
        SDL_AudioSpec wavFormat{};
        Uint8* samples = nullptr;
        Uint32 bytes = 0;
        // Reading the header moved the position, and SDL's loader needs the file from its
        // beginning.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        // The 0 tells SDL not to close the file, so the single close below serves both paths.
        if (SDL_LoadWAV_RW(rw, 0, &wavFormat, &samples, &bytes) != nullptr) {
            // Decoded 16-bit stereo takes 16 / 8 * 2 = 4 bytes a frame, so 176400 bytes are 44100
            // frames, one second at 44100.
            const Uint32 frameBytes = (SDL_AUDIO_BITSIZE(wavFormat.format) / 8u) * wavFormat.channels;
            if (frameBytes > 0 && wavFormat.freq > 0) length = static_cast<double>(bytes / frameBytes) / wavFormat.freq;
            SDL_FreeWAV(samples);
        } else {
            error = SDL_GetError();
        }
    }
    SDL_RWclose(rw);
    if (!readable) {
        log::Error("Audio clip unreadable: ", assetPath, ": ", error);
        return nullptr;
    }
    if (length <= 0) {
        log::Error("Audio clip has no samples: ", assetPath, error.empty() ? "" : ": ", error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(Key{}, assetPath, full, length, mode);
    // Only successful loads are remembered, so asking again after a failure reads the file anew.
    // The cache shares ownership, which keeps a clip alive when no source uses it.
    b.clips.emplace(key, clip);
    return clip;
}

std::string AudioClip::AssetsDir() { return detail::AudioBackend::Get().assetsDir; }
void AudioClip::SetAssetsDir(std::string dir) { detail::AudioBackend::Get().assetsDir = std::move(dir); }

// The name is taken from the member because the parameter has been moved from by then; m_AssetPath
// must therefore be declared before m_Name in the class. "audio/theme.wav" gives "theme".
AudioClip::AudioClip(Key, std::string assetPath, std::string fullPath, double lengthSeconds, Mode mode)
    : m_AssetPath(std::move(assetPath)),
      m_FullPath(std::move(fullPath)),
      m_Name(fs::path(m_AssetPath).stem().string()),
      m_LengthSeconds(lengthSeconds),
      m_Mode(mode) {}

AudioClip::~AudioClip() { ReleaseDeviceCopies(); }

// Decodes on the first call with the device open and returns the same samples afterwards. A closed
// device gives null without counting as a failure; a real failure is kept until
// ReleaseDeviceCopies.
detail::PcmSound* AudioClip::Decoded() {
    if (!detail::AudioBackend::Get().open) return nullptr;
    if (m_Decoded != nullptr || m_DecodeFailed) return m_Decoded.get();
    std::string error;
    m_Decoded = detail::PcmSound::Load(m_FullPath, error);
    if (m_Decoded == nullptr) {
        m_DecodeFailed = true;  // one error per clip, then it plays silently
        log::Error("Audio clip could not be decoded for the device: ", m_AssetPath, ": ", error);
    }
    return m_Decoded.get();
}

detail::PcmStream* AudioClip::Stream() {
    if (!detail::AudioBackend::Get().open) return nullptr;
    if (m_Stream != nullptr || m_StreamFailed) return m_Stream.get();
    // The stream keeps the file open and reads it as it plays.
    std::string error;
    m_Stream = detail::PcmStream::Open(m_FullPath, error);
    if (m_Stream == nullptr) {
        m_StreamFailed = true;  // one error per clip, then it plays silently
        log::Error("Audio clip could not be streamed to the device: ", m_AssetPath, ": ", error);
    }
    return m_Stream.get();
}

// The device's thread reads these through plain pointers, so Forget must come before each reset.
void AudioClip::ReleaseDeviceCopies() {
    // Whatever still plays them stops first.
    auto& b = detail::AudioBackend::Get();
    if (m_Decoded != nullptr) b.Forget(m_Decoded.get());
    m_Decoded.reset();
    m_DecodeFailed = false;
    if (m_Stream != nullptr) b.Forget(m_Stream.get());
    m_Stream.reset();
    m_StreamFailed = false;
}

namespace AudioListener {
void SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        log::Error("AudioListener volume must be a number, got ", volume);
        return;
    }
    auto& b = detail::AudioBackend::Get();
    // Kept even while the device is closed; Open passes it to the mixer.
    b.listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!b.open) return;
    detail::DeviceLock lock(b.device);
    b.mixer.SetMaster(static_cast<int>(std::lround(b.listenerVolume * detail::kFullVolume)));
}
float Volume() { return detail::AudioBackend::Get().listenerVolume; }
}  // namespace AudioListener

namespace audio {
bool Open() { return detail::AudioBackend::Get().Open(); }
void Close() { detail::AudioBackend::Get().Close(); }
void SilenceForExit() { detail::AudioBackend::Get().SilenceForExit(); }
bool IsOpen() { return detail::AudioBackend::Get().open; }
bool OpenFailed() { return detail::AudioBackend::Get().failed; }
}  // namespace audio

}  // namespace lumen
