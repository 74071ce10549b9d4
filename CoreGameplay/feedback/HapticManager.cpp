/*
 * Maps each kind of vibration to a preset of the haptics package, and carries the player's on/off
 * choice between the save store and that package. The choice is read on enable, held in
 * m_EnableHaptics meanwhile, and written back only on disable.
 */
#include "CoreGameplay/feedback/HapticManager.h"

#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

Haptics::Preset HapticManager::PresetOf(HapticsType hapticType) {
    using P = Haptics::Preset;
    switch (hapticType) {
        case HapticsType::SUCCESS: return P::Success;
        case HapticsType::FAILURE: return P::Failure;
        case HapticsType::WARNING: return P::Warning;
        case HapticsType::SELECTION: return P::Selection;
        case HapticsType::LIGHT: return P::LightImpact;
        case HapticsType::MEDIUM: return P::MediumImpact;
        case HapticsType::HEAVY: return P::HeavyImpact;
        case HapticsType::RIGID: return P::RigidImpact;
        case HapticsType::SOFT: return P::SoftImpact;
    }
    // A number cast to the enum that matches no case, such as 9, ends up here.
    return P::None;
}

void HapticManager::Awake() {
    if (!InitSingleton()) return;
    // Sets up the package now rather than on the first vibration, which may come from inside
    // a physics or pointer callback.
    Haptics::IsEnabled();
}

void HapticManager::SetHapticsEnabled(bool enabled) {
    m_EnableHaptics = enabled;
    Haptics::SetEnabled(enabled);
}

void HapticManager::Haptics(HapticsType hapticType) { Haptics::Play(PresetOf(hapticType)); }

void HapticManager::OnEnable() {
    if (!SaveManager::Instance()) {
        SetHapticsEnabled(true);
        return;
    }
    // A stored 2 reads as off and, if left unchanged, is written back as 0 by OnDisable.
    SetHapticsEnabled(SaveManager::HapticsOn() == 1);
}

void HapticManager::OnDisable() {
    if (SaveManager::Instance()) SaveManager::SetHapticsOn(m_EnableHaptics ? 1 : 0);
}

}  // namespace lumen
