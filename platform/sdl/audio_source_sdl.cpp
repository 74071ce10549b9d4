/*
 * Lets a source play one main clip and any number of overlapping one-shots through the shared
 * backend. What was asked for (m_Playing) is kept apart from what the device really plays
 * (m_VoiceSounding), so a source behaves the same without sound and then judges its end by the
 * clock. The main clip uses the source's reserved voice or, when streamed, the device's one
 * stream. The backend lists live sources and calls them when the device opens or closes, and loops
 * then become audible again.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/sdl/audio_device.h"

namespace lumen {

using detail::AudioBackend;

// The backend keeps this plain pointer until the destructor removes it, so a source must not
// change address. Created before the device opens, it gets its voice in OnDeviceChanged.
AudioSource::AudioSource() {
    auto& b = AudioBackend::Get();
    b.sources.push_back(this);
    if (b.open) m_VoiceChannel = b.AcquireVoice();
}

AudioSource::~AudioSource() {
    // Must precede giving the voice back, or the next source could be handed one that still
    // sounds.
    Stop();
    auto& b = AudioBackend::Get();
    b.ReleaseVoice(m_VoiceChannel);
    std::erase(b.sources, this);
}

// Setting the same clip again leaves it playing. A different one stops the main voice without
// starting the new clip, and one-shots play on.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == m_Clip) return;
    StopVoice();
    m_Playing = false;
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        log::Error("AudioSource volume must be a number, got ", volume);
        return;
    }
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    ApplyVolume();
}

void AudioSource::Play() {
    if (!m_Clip) {
        log::Error("AudioSource.Play: no clip set");
        return;
    }
    StopVoice();
    m_Playing = true;
    // Looping is fixed at this moment, so the voice and IsPlaying agree on it until the next Play.
    m_PlayLoop = m_Loop;
    m_StartedAt = std::chrono::steady_clock::now();
    StartVoice();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        log::Error("AudioSource.PlayOneShot: no clip");
        return;
    }
    if (!std::isfinite(volumeScale)) {
        log::Error("AudioSource.PlayOneShot: volume scale must be a number, got ", volumeScale);
        return;
    }
    const float scale = std::clamp(volumeScale, 0.0f, 1.0f);
    // One-shots use decoded samples even for a streamed clip, leaving the music stream alone. With
    // the device closed this is null and the one-shot is dropped.
    const detail::PcmSound* sound = clip->Decoded();
    if (sound == nullptr) return;
    DropFinishedOneShots();
    const int channel = AudioBackend::Get().Start(-1, sound, false, VoiceLevel(scale), this);
    if (channel < 0) return;
    // When all one-shot voices are busy, the one given may have been this source's own. Its old
    // entry goes, or ApplyVolume would set the voice twice, with two scales.
    std::erase_if(m_OneShots, [channel](const OneShot& s) { return s.channel == channel; });
    m_OneShots.push_back({channel, scale});
}

bool AudioSource::IsPlaying() const {
    if (!m_Playing || !m_Clip) return false;
    if (m_VoiceSounding)
        return m_VoiceStreamed ? AudioBackend::Get().MusicSounding(this) : AudioBackend::Get().Sounding(m_VoiceChannel, this);
    // Silent: a loop plays until stopped, a single pass for the clip's length.
    if (m_PlayLoop) return true;
    // A silent 2.5 second clip counts as playing at 2.4 seconds and as finished at 2.5.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_StartedAt;
    return elapsed.count() < m_Clip->lengthSeconds();
}

void AudioSource::Stop() {
    StopVoice();
    m_Playing = false;
    auto& b = AudioBackend::Get();
    for (const OneShot& s : m_OneShots) b.Halt(s.channel, this);
    m_OneShots.clear();
}

// The flags are dropped without halting anything, because the backend has already stopped the
// mixer. A single pass is not restarted on opening; its time simply runs on.
void AudioSource::OnDeviceChanged(bool open) {
    m_VoiceSounding = false;
    m_VoiceStreamed = false;
    m_OneShots.clear();
    if (!open) {
        m_VoiceChannel = -1;
        return;
    }
    if (m_VoiceChannel < 0) m_VoiceChannel = AudioBackend::Get().AcquireVoice();
    // A loop started while silent (the music) is heard from the moment the device opens.
    if (m_Playing && m_PlayLoop && m_Clip) StartVoice();
}

void AudioSource::OnFilesArrived() {
    // A loop played while its file was on its way (the music) is heard from now on; a single
    // pass already counted as played.
    if (m_Playing && m_PlayLoop && m_Clip && !m_VoiceSounding) StartVoice();
}

// Volume 0.5 with scale 0.5 gives 0.25. The listener's volume is not included, as the mixer
// applies it as its master.
float AudioSource::Level(float scale) const { return m_Mute ? 0.0f : std::clamp(m_Volume * scale, 0.0f, 1.0f); }

int AudioSource::VoiceLevel(float scale) const { return static_cast<int>(std::lround(Level(scale) * detail::kFullVolume)); }

void AudioSource::ApplyVolume() {
    auto& b = AudioBackend::Get();
    if (!b.open) return;
    if (m_VoiceSounding && m_VoiceStreamed) b.SetMusicLevel(this, VoiceLevel(1.0f));
    else if (m_VoiceSounding) b.SetLevel(m_VoiceChannel, this, VoiceLevel(1.0f));
    DropFinishedOneShots();
    for (const OneShot& s : m_OneShots) b.SetLevel(s.channel, this, VoiceLevel(s.scale));
}

// On any early return m_VoiceSounding stays false while m_Playing is untouched, so the source
// plays on silently. Streamed clips are handled before the voice check because they need no
// reserved voice.
void AudioSource::StartVoice() {
    m_VoiceSounding = false;
    m_VoiceStreamed = false;
    auto& b = AudioBackend::Get();
    if (!b.open || !m_Clip) return;
    if (m_Clip->streamed()) {
        m_VoiceStreamed = true;
        m_VoiceSounding = b.StartMusic(m_Clip->Stream(), m_PlayLoop, VoiceLevel(1.0f), this);
        return;
    }
    if (m_VoiceChannel < 0) return;
    const detail::PcmSound* sound = m_Clip->Decoded();
    if (sound == nullptr) return;
    m_VoiceSounding = b.Start(m_VoiceChannel, sound, m_PlayLoop, VoiceLevel(1.0f), this) >= 0;
}

void AudioSource::StopVoice() {
    if (m_VoiceSounding && m_VoiceStreamed) AudioBackend::Get().HaltMusic(this);
    else if (m_VoiceSounding) AudioBackend::Get().Halt(m_VoiceChannel, this);
    m_VoiceSounding = false;
    m_VoiceStreamed = false;
}

// Also drops voices another source has taken over, and empties the list while the device is
// closed.
void AudioSource::DropFinishedOneShots() {
    const auto& b = AudioBackend::Get();
    std::erase_if(m_OneShots, [&](const OneShot& s) { return !b.Sounding(s.channel, this); });
}

}  // namespace lumen
