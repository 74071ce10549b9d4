#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl/audio_device.h"

#ifndef LUMEN_ASSETS_DIR
#define LUMEN_ASSETS_DIR "assets"
#endif

namespace lumen {
namespace detail {

AudioBackend& AudioBackend::Get() {
    // Never destroyed: sources living in other static objects may still unregister at exit, and
    // the device itself is closed by the exit handler installed at the first Open.
    static AudioBackend* backend = [] {
        auto* b = new AudioBackend;
        b->assetsDir = LUMEN_ASSETS_DIR;
        return b;
    }();
    return *backend;
}

bool AudioBackend::Open() {
    if (open) return true;
    failed = true;
    if (leftForExit) {
        log::Error("Audio device already let go for the end of the run, sound stays off");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        log::Error("Audio device unavailable, sound is off: ", SDL_GetError());
        return false;
    }
    // The mixer converts every clip to whatever rate and layout the device settles on.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) < 0) {
        log::Error("Audio device unavailable, sound is off: ", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const int total = kVoiceChannels + kOneShotChannels;
    Mix_AllocateChannels(total);
    Mix_ReserveChannels(kVoiceChannels);
    Mix_GroupChannels(kVoiceChannels, total - 1, kOneShotGroup);
    channelOwner.assign(total, nullptr);
    voiceTaken.assign(kVoiceChannels, false);
    musicOwner = nullptr;
    Mix_MasterVolume(static_cast<int>(std::lround(listenerVolume * MIX_MAX_VOLUME)));
    open = true;
    failed = false;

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

void AudioBackend::Close() {
    if (!open) return;
    SilenceForExit();
    leftForExit = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioBackend::SilenceForExit() {
    if (!open) return;
    // The mixer locks the device around each of these, so once they return its thread mixes
    // nothing of ours any more: only silence until the device is closed or the process ends.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    musicOwner = nullptr;
    open = false;
    leftForExit = true;
    const std::vector<AudioSource*> current = sources;
    for (AudioSource* s : current) s->OnDeviceChanged(false);
    for (auto& [path, clip] : clips) clip->ReleaseDeviceCopies();
    channelOwner.clear();
    voiceTaken.clear();
}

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

void AudioBackend::ReleaseVoice(int channel) {
    if (channel >= 0 && channel < static_cast<int>(voiceTaken.size())) voiceTaken[channel] = false;
}

int AudioBackend::Start(int channel, Mix_Chunk* chunk, int loops, int volume, const AudioSource* owner) {
    if (!open || chunk == nullptr) return -1;
    const int total = static_cast<int>(channelOwner.size());
    int ch = channel;
    if (ch < 0) {
        // Picked here rather than by the mixer so the volume is set before the first sample.
        for (int c = kVoiceChannels; c < total && ch < 0; ++c)
            if (!Mix_Playing(c)) ch = c;
        if (ch < 0) ch = Mix_GroupOldest(kOneShotGroup);
        if (ch < 0) return -1;
        Mix_HaltChannel(ch);
    }
    if (ch >= total) return -1;
    Mix_Volume(ch, volume);
    if (Mix_PlayChannel(ch, chunk, loops) < 0) {
        log::Error("Audio: could not play a clip: ", Mix_GetError());
        channelOwner[ch] = nullptr;
        return -1;
    }
    channelOwner[ch] = owner;
    return ch;
}

bool AudioBackend::Sounding(int channel, const AudioSource* owner) const {
    return open && channel >= 0 && channel < static_cast<int>(channelOwner.size()) &&
           channelOwner[channel] == owner && Mix_Playing(channel) != 0;
}

void AudioBackend::Halt(int channel, const AudioSource* owner) {
    if (!Sounding(channel, owner)) return;
    Mix_HaltChannel(channel);
    channelOwner[channel] = nullptr;
}

bool AudioBackend::StartMusic(Mix_Music* music, int loops, float level, const AudioSource* owner) {
    if (!open || music == nullptr) return false;
    musicOwner = nullptr;
    musicLevel = level;
    ApplyMusicVolume();  // before the first sample
    if (Mix_PlayMusic(music, loops) < 0) {
        log::Error("Audio: could not play the music: ", Mix_GetError());
        return false;
    }
    musicOwner = owner;
    return true;
}

bool AudioBackend::MusicSounding(const AudioSource* owner) const {
    return open && owner != nullptr && musicOwner == owner && Mix_PlayingMusic() != 0;
}

void AudioBackend::HaltMusic(const AudioSource* owner) {
    if (!open || owner == nullptr || musicOwner != owner) return;
    Mix_HaltMusic();
    musicOwner = nullptr;
}

void AudioBackend::SetMusicLevel(const AudioSource* owner, float level) {
    if (!open || owner == nullptr || musicOwner != owner) return;
    musicLevel = level;
    ApplyMusicVolume();
}

void AudioBackend::ApplyMusicVolume() const {
    if (!open) return;
    // The same sum the mixer does for a channel under its master volume, so music sounds as
    // loud as it did on a channel.
    const auto scaled = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); };
    Mix_VolumeMusic(scaled(musicLevel) * scaled(listenerVolume) / MIX_MAX_VOLUME);
}

}  // namespace detail

namespace {
namespace fs = std::filesystem;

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
    const std::string key = mode == Mode::Streamed ? full + "#streamed" : full;
    if (auto it = b.clips.find(key); it != b.clips.end()) return it->second;

    // SDL's reader rather than a stream: on Android the assets live inside the package.
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (rw == nullptr) {
        log::Error("Audio clip not found: ", assetPath, " (", full, ")");
        return nullptr;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &samples, &bytes) == nullptr) {
        log::Error("Audio clip unreadable: ", assetPath, ": ", SDL_GetError());
        return nullptr;
    }
    SDL_FreeWAV(samples);
    const Uint32 frameBytes = (SDL_AUDIO_BITSIZE(wavFormat.format) / 8u) * wavFormat.channels;
    if (frameBytes == 0 || wavFormat.freq <= 0 || bytes < frameBytes) {
        log::Error("Audio clip has no samples: ", assetPath);
        return nullptr;
    }
    const double length = static_cast<double>(bytes / frameBytes) / wavFormat.freq;
    auto clip = std::make_shared<AudioClip>(Key{}, assetPath, full, length, mode);
    b.clips.emplace(key, clip);
    return clip;
}

std::string AudioClip::AssetsDir() { return detail::AudioBackend::Get().assetsDir; }
void AudioClip::SetAssetsDir(std::string dir) { detail::AudioBackend::Get().assetsDir = std::move(dir); }

AudioClip::AudioClip(Key, std::string assetPath, std::string fullPath, double lengthSeconds, Mode mode)
    : m_AssetPath(std::move(assetPath)),
      m_FullPath(std::move(fullPath)),
      m_Name(fs::path(m_AssetPath).stem().string()),
      m_LengthSeconds(lengthSeconds),
      m_Mode(mode) {}

AudioClip::~AudioClip() { ReleaseDeviceCopies(); }

Mix_Chunk* AudioClip::Chunk() {
    if (!detail::AudioBackend::Get().open) return nullptr;
    if (m_Chunk != nullptr || m_ChunkFailed) return m_Chunk;
    m_Chunk = Mix_LoadWAV_RW(SDL_RWFromFile(m_FullPath.c_str(), "rb"), 1);
    if (m_Chunk == nullptr) {
        m_ChunkFailed = true;  // one error per clip, then it plays silently
        log::Error("Audio clip could not be decoded for the device: ", m_AssetPath, ": ", Mix_GetError());
    }
    return m_Chunk;
}

Mix_Music* AudioClip::Music() {
    if (!detail::AudioBackend::Get().open) return nullptr;
    if (m_Music != nullptr || m_MusicFailed) return m_Music;
    // The stream keeps the file open and reads it as it plays.
    m_Music = Mix_LoadMUS_RW(SDL_RWFromFile(m_FullPath.c_str(), "rb"), 1);
    if (m_Music == nullptr) {
        m_MusicFailed = true;  // one error per clip, then it plays silently
        log::Error("Audio clip could not be streamed to the device: ", m_AssetPath, ": ", Mix_GetError());
    }
    return m_Music;
}

void AudioClip::ReleaseDeviceCopies() {
    // Freeing also stops every channel, or the stream, still playing it.
    if (m_Chunk != nullptr) Mix_FreeChunk(m_Chunk);
    m_Chunk = nullptr;
    m_ChunkFailed = false;
    if (m_Music != nullptr) Mix_FreeMusic(m_Music);
    m_Music = nullptr;
    m_MusicFailed = false;
}

namespace AudioListener {
void SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        log::Error("AudioListener volume must be a number, got ", volume);
        return;
    }
    auto& b = detail::AudioBackend::Get();
    b.listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!b.open) return;
    Mix_MasterVolume(static_cast<int>(std::lround(b.listenerVolume * MIX_MAX_VOLUME)));
    b.ApplyMusicVolume();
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
