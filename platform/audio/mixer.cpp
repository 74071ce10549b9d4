/*
 * Turns whatever is playing into one block of output at a time. Control calls only change the
 * state of a voice or of the stream, and Mix() acts on that state the next time it runs. A null
 * sound or source pointer is the sole mark of silence, so stopping just clears it and mixing
 * clears it too when a single pass ends. Sounds and streams are borrowed, so they must outlive
 * their playing.
 */
#include "platform/audio/mixer.h"

#include <algorithm>

namespace lumen::detail {
namespace {
// Keeping both voice and master levels in 0..128 bounds Heard() to 128 too, so a sample times it
// fits easily in 32 bits.
int ClampLevel(int level) { return std::clamp(level, 0, kFullVolume); }
}  // namespace

Mixer::Mixer(int voices) : m_Voices(static_cast<size_t>(std::max(voices, 0))) {}

void Mixer::Play(int voice, const SoundSamples* sound, bool loop, int level) {
    if (voice < 0 || voice >= voices()) return;
    Voice& v = m_Voices[static_cast<size_t>(voice)];
    // A sound without frames would loop on the spot for ever.
    v.sound = sound != nullptr && sound->frames() > 0 ? sound : nullptr;
    v.position = 0;
    v.loop = loop;
    v.level = ClampLevel(level);
    // Each start takes a new number, so two started voices never tie in FreeOrOldest, and
    // replaying a voice makes it the newest.
    v.started = ++m_Starts;
    v.rounds = 0;
}

void Mixer::Stop(int voice) {
    if (voice >= 0 && voice < voices()) m_Voices[static_cast<size_t>(voice)].sound = nullptr;
}

bool Mixer::Playing(int voice) const {
    return voice >= 0 && voice < voices() && m_Voices[static_cast<size_t>(voice)].sound != nullptr;
}

void Mixer::SetLevel(int voice, int level) {
    if (voice >= 0 && voice < voices()) m_Voices[static_cast<size_t>(voice)].level = ClampLevel(level);
}

int Mixer::FreeOrOldest(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, voices());
    int oldest = -1;
    for (int i = first; i < last; ++i) {
        const Voice& v = m_Voices[static_cast<size_t>(i)];
        if (v.sound == nullptr) return i;
        if (oldest < 0 || v.started < m_Voices[static_cast<size_t>(oldest)].started) oldest = i;
    }
    return oldest;
}

void Mixer::PlayStream(SampleStream* stream, bool loop, int level) { m_Stream = {stream, loop, ClampLevel(level), 0}; }

void Mixer::StopStream() { m_Stream.source = nullptr; }

void Mixer::SetStreamLevel(int level) { m_Stream.level = ClampLevel(level); }

void Mixer::SetMaster(int level) { m_Master = ClampLevel(level); }

void Mixer::StopAll() {
    for (Voice& v : m_Voices) v.sound = nullptr;
    m_Stream.source = nullptr;
}

void Mixer::Forget(const SoundSamples* sound) {
    for (Voice& v : m_Voices)
        if (v.sound == sound) v.sound = nullptr;
}

std::vector<VoiceState> Mixer::Sounding() const {
    std::vector<VoiceState> out;
    for (int i = 0; i < voices(); ++i) {
        const Voice& v = m_Voices[static_cast<size_t>(i)];
        if (v.sound != nullptr) out.push_back({i, Heard(v.level), v.loop, v.rounds});
    }
    if (m_Stream.source != nullptr) out.push_back({-1, Heard(m_Stream.level), m_Stream.loop, m_Stream.rounds});
    return out;
}

// Works in blocks because the sums and the stream buffer are of fixed size: 600 frames go as 256,
// 256 and 88.
void Mixer::Mix(int16_t* out, int frames) {
    int32_t sum[kBlock * kDeviceChannels];
    for (int done = 0; done < frames;) {
        const int n = std::min(kBlock, frames - done);
        std::fill_n(sum, n * kDeviceChannels, 0);
        MixStream(sum, n);
        for (Voice& v : m_Voices)
            if (v.sound != nullptr) MixVoice(v, sum, n);
        int16_t* o = out + done * kDeviceChannels;
        for (int i = 0; i < n * kDeviceChannels; ++i)
            o[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
        done += n;
    }
}

// The end is checked before a frame is read, so a sound that ends exactly with a block still
// counts as playing until the next one is mixed.
void Mixer::MixVoice(Voice& v, int32_t* sum, int frames) const {
    const SoundSamples& s = *v.sound;
    const int32_t heard = Heard(v.level);
    const int16_t* samples = s.samples();
    const bool mono = s.channels() == 1;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= s.frames()) {
            if (!v.loop) {
                v.sound = nullptr;
                return;
            }
            v.position = 0;
            ++v.rounds;
        }
        // A voice at level zero still advances, so it is at the right place when turned up again.
        if (heard != 0) {
            // Mono goes to both sides alike.
            const uint32_t at = mono ? v.position : v.position * 2;
            // With level and master both 64, heard is 32 and a sample of 1000 adds 250.
            sum[2 * i] += samples[at] * heard / kFullVolume;
            sum[2 * i + 1] += samples[mono ? at : at + 1] * heard / kFullVolume;
        }
        ++v.position;
    }
}

// A looping stream of 100 frames fills a block of 256 with reads of 100, 100 and 56, adding two
// rounds.
void Mixer::MixStream(int32_t* sum, int frames) {
    SampleStream* source = m_Stream.source;
    if (source == nullptr) return;
    const int channels = source->channels();
    int got = 0;
    bool rewound = false;  // nothing read since going back to the start: an empty file
    while (got < frames) {
        const int read = source->Read(m_StreamBlock + got * channels, frames - got);
        got += read;
        if (read > 0) rewound = false;
        if (got == frames) break;
        // A second empty read right after a rewind ends the stream; otherwise an empty looping
        // file would keep the audio thread here for ever.
        if (!m_Stream.loop || rewound || !source->Rewind()) {
            m_Stream.source = nullptr;  // a single pass ends; its last block still sounds below
            break;
        }
        rewound = true;
        ++m_Stream.rounds;
    }
    // Checked only after reading, so a muted stream keeps its place in time.
    const int32_t heard = Heard(m_Stream.level);
    if (heard == 0) return;
    for (int i = 0; i < got; ++i) {
        const int16_t left = m_StreamBlock[i * channels];
        // For mono, channels - 1 is 0, so both sides get the same sample.
        const int16_t right = m_StreamBlock[i * channels + channels - 1];
        sum[2 * i] += left * heard / kFullVolume;
        sum[2 * i + 1] += right * heard / kFullVolume;
    }
}

}  // namespace lumen::detail
