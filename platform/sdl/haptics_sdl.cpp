/*
 * Plays haptic presets on the first SDL haptic device that can rumble, or records them in a list
 * when there is none. The free functions at the end find the HapticsSystem of the current engine
 * and forward to it. Its Play looks up the preset's pattern: a single rumble starts at once, while
 * a train of pulses is queued with absolute start times. EndFrame then starts the pulses that have
 * come due, so the later ones depend on it being called regularly.
 */
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/application.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/log.h"

namespace lumen::Haptics {

namespace {

// The feel of each preset: short and light for taps, a double or triple pulse for outcomes.
const std::array<Pattern, 10>& Patterns() {
    // PatternOf indexes this table with the preset's numeric value, so the rows must keep the
    // order of the enum. A non-empty pulse list takes precedence over the milliseconds.
    static const std::array<Pattern, 10> k_Patterns{{
        {0.0f, 0, {}},             // None
        {0.55f, 0, {35, 70, 55}},  // Success
        {0.85f, 0, {60, 60, 60, 60, 90}},  // Failure
        {0.7f, 0, {50, 90, 50}},   // Warning
        {0.3f, 12, {}},            // Selection
        {0.35f, 20, {}},           // LightImpact
        {0.55f, 30, {}},           // MediumImpact
        {0.85f, 40, {}},           // HeavyImpact
        {1.0f, 15, {}},            // RigidImpact
        {0.45f, 45, {}},           // SoftImpact
    }};
    return k_Patterns;
}

constexpr size_t k_MaxRecorded = 4096;

class HapticsSystem : public EngineSystem {
public:
    HapticsSystem() = default;
    // The device is closed before its subsystem goes down, and the subsystem is only released if
    // OpenDevice brought it up.
    ~HapticsSystem() override {
        if (m_Device) SDL_HapticClose(m_Device);
        if (m_SubsystemUp) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }

    // The system is added on first use; without an engine the result is null, which callers have
    // to check.
    static HapticsSystem* Get() {
        Engine* engine = Engine::CurrentOrNull();
        if (!engine) {
            log::Error("Haptics used without a running engine");
            return nullptr;
        }
        if (auto* s = engine->GetSystem<HapticsSystem>()) return s;
        return &engine->AddSystem<HapticsSystem>();
    }

    // The device is looked for when a pulse is first played (or asked about), not when the
    // setting is read at start-up: the menus never load the device layer. Headless runs never
    // touch a device, so tests see the same recorder on every machine.
    void EnsureDevice() {
        if (m_Looked) return;
        // Set before the attempt, so a failed search is not repeated on each pulse.
        m_Looked = true;
        if (!Application::IsHeadless()) OpenDevice();
    }

    void Play(Preset preset) {
        // A disabled system drops the preset before the recorder too.
        if (!m_Enabled || preset == Preset::None) return;
        EnsureDevice();
        const Pattern& p = PatternOf(preset);
        if (!m_Device) {
            // At the cap the oldest entry makes room, so the record holds the latest presets.
            if (m_Recorded.size() >= k_MaxRecorded) m_Recorded.erase(m_Recorded.begin());
            m_Recorded.push_back(preset);
            return;
        }
        // A new preset replaces what is still pending of the last one.
        m_Pending.clear();
        const uint64_t now = SDL_GetTicks64();
        if (p.pulses.empty()) {
            Rumble(p.strength, p.milliseconds);
            return;
        }
        uint64_t at = now;
        for (size_t i = 0; i < p.pulses.size(); ++i) {
            // Even entries are pulses and odd ones the gaps between them. Success, {35, 70, 55},
            // queues 35 ms at now and 55 ms at now + 105.
            if (i % 2 == 0 && p.pulses[i] > 0) m_Pending.push_back({at, p.strength, p.pulses[i]});
            at += static_cast<uint64_t>(p.pulses[i] > 0 ? p.pulses[i] : 0);
        }
        // The first pulse is due already, so it starts here rather than at the end of the frame.
        EndFrame();
    }

    void EndFrame() override {
        if (!m_Device || m_Pending.empty()) return;
        const uint64_t now = SDL_GetTicks64();
        size_t done = 0;
        // Start times never decrease along the queue, so the scan can stop at the first pulse
        // still ahead.
        while (done < m_Pending.size() && m_Pending[done].at <= now) {
            Rumble(m_Pending[done].strength, m_Pending[done].ms);
            ++done;
        }
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(done));
    }

    bool m_Enabled = true;
    SDL_Haptic* m_Device = nullptr;
    std::vector<Preset> m_Recorded;

private:
    struct Pulse {
        uint64_t at;
        float strength;
        int ms;
    };

    void OpenDevice() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            log::Info("Haptics: no haptic subsystem (", SDL_GetError(), "), recording only");
            return;
        }
        m_SubsystemUp = true;
        for (int i = 0; i < SDL_NumHaptics() && !m_Device; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            if (!h) continue;
            // Only a device whose rumble initialises is kept, which also ends the loop; others are
            // closed again.
            if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
                m_Device = h;
                log::Info("Haptics: using device ", SDL_HapticName(i) ? SDL_HapticName(i) : "?");
            } else {
                SDL_HapticClose(h);
            }
        }
    }

    void Rumble(float strength, int ms) {
        if (ms <= 0 || strength <= 0) return;
        if (SDL_HapticRumblePlay(m_Device, strength, static_cast<Uint32>(ms)) != 0)
            log::Error("Haptics: rumble failed: ", SDL_GetError());
    }

    bool m_Looked = false;
    bool m_SubsystemUp = false;
    std::vector<Pulse> m_Pending;
};

}  // namespace

const Pattern& PatternOf(Preset preset) {
    const auto i = static_cast<size_t>(preset);
    // A value outside the table gets the first row, which has no strength and so stays silent.
    return i < Patterns().size() ? Patterns()[i] : Patterns()[0];
}

void SetEnabled(bool enabled) {
    if (auto* s = HapticsSystem::Get()) s->m_Enabled = enabled;
}

bool IsEnabled() {
    auto* s = HapticsSystem::Get();
    return s && s->m_Enabled;
}

void Play(Preset preset) {
    if (auto* s = HapticsSystem::Get()) s->Play(preset);
}

bool HasDevice() {
    auto* s = HapticsSystem::Get();
    // Asking counts as first use: this may open the device.
    if (s) s->EnsureDevice();
    return s && s->m_Device;
}

std::vector<Preset> Recorded() {
    auto* s = HapticsSystem::Get();
    return s ? s->m_Recorded : std::vector<Preset>{};
}

void ClearRecorded() {
    if (auto* s = HapticsSystem::Get()) s->m_Recorded.clear();
}

}  // namespace lumen::Haptics
