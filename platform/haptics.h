#pragma once
// Vibration: named presets played on the device's haptic motor, behind one global enable.
//
// Backends: SDL's first rumble-capable haptic device in a windowed run; otherwise (headless runs,
// no device) a recorder that keeps the presets it was asked to play, for tests. The state belongs
// to the running engine (set up on first use). Main thread only.
#include <cstdint>
#include <vector>

namespace lumen::Haptics {

enum class Preset : int32_t {
    None,  ///< plays nothing
    Success,
    Failure,
    Warning,
    Selection,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

/// What a preset plays: one pulse of `milliseconds` at `strength` (0..1), or, when `pulses` is
/// not empty, alternating on/off durations in ms starting with "on", all at `strength`.
struct Pattern {
    float strength = 0;
    int milliseconds = 0;
    std::vector<int> pulses;
};

/// The pattern of a preset (None: strength 0, nothing to play).
const Pattern& PatternOf(Preset preset);

/// The global enable (on at start). While off, Play does nothing at all.
void SetEnabled(bool enabled);
bool IsEnabled();

/// Plays the preset when haptics are enabled; None plays nothing.
void Play(Preset preset);

/// True when a haptic device is driven (false: the recorder backend).
bool HasDevice();
/// Presets the recorder backend played, oldest first (always empty with a device).
std::vector<Preset> Recorded();
void ClearRecorded();

}  // namespace lumen::Haptics
