#pragma once
// Vibration feedback by kind, and the player's on/off choice kept in the save store.
#include <cstdint>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "platform/haptics.h"

namespace lumen {

class HapticManager : public AbstractSingleton<HapticManager> {
public:
    enum class HapticsType : int32_t {
        SUCCESS = 0,
        FAILURE = 1,
        WARNING = 2,
        SELECTION = 3,
        LIGHT = 4,
        MEDIUM = 5,
        HEAVY = 6,
        RIGID = 7,
        SOFT = 8,
    };

    /// The package preset a kind plays; any other value gives the empty preset.
    static Haptics::Preset PresetOf(HapticsType hapticType);

    bool HapticsEnabled() const { return m_EnableHaptics; }
    /// Stores the flag and switches the haptics package's global enable to it.
    void SetHapticsEnabled(bool enabled);
    /// Plays the kind's preset; the package's global enable decides whether anything is felt.
    void Haptics(HapticsType hapticType);

protected:
    void Awake() override;
    /// Loads the choice: on without a save store, else on only when the stored value is exactly 1.
    void OnEnable() override;
    /// With a save store, stores 1 or 0.
    void OnDisable() override;

private:
    bool m_EnableHaptics = true;
};

}  // namespace lumen
