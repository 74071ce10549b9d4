#pragma once
// The settings: music, sound-effect and vibration switches bound to the live audio and haptic
// managers (which store the choices themselves when they are disabled, at quit), the no-ads
// purchase and the restoring of purchases, the rate link, the leaderboard button and the game's
// version. Opened from any screen with Open(), always kept in the history; its back button goes
// back to whatever was showing.
#include <string>

#include "CoreGameplay/controls/ToggleButton.h"
#include "CoreGameplay/ui/ScreenButton.h"
#include "CoreGameplay/ui/View.h"

namespace lumen {

class SettingsMenu : public View {
public:
    /// What a purchase or restore says when there is no purchase manager to ask.
    static constexpr const char* kStoreUnavailable = "store unavailable";

    // Authored, all required.
    Ref<ScreenButton> m_Button;  ///< back
    Ref<ToggleButton> m_EnableSfxButton;
    Ref<ToggleButton> m_EnableHapticButton;
    Ref<ToggleButton> m_EnableMusicButton;
    Ref<ScreenButton> m_LeaderboardButton;
    Ref<ScreenButton> m_IAPButton;
    Ref<ScreenButton> m_RestorePurchaseButton;
    Ref<ScreenButton> m_RateButton;
    Ref<TextLabel> m_VersionText;

    /// Shows the settings through the UI manager, kept in the history (nothing without one).
    static void Open();
    /// "market://details?id=" + the application identifier.
    static std::string RateAddress();

    /// Buys the no-ads product through the purchase manager.
    void PurchaseNoAds();

    // Handlers for authored change events (sliders and switches); nothing here calls them.
    void MusicToggleChanged(bool value);
    void SfxToggleChanged(bool value);
    void VolumeSliderChanged(float value);
    void SfxVolumeSliderChanged(float value);
    void MusicVolumeSliderChanged(float value);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EnableSfx();
    void EnableHapticButton();
    void EnableMusic();
    void OnIAPButtonClick();
    void HandlePurchaseComplete() { ShowNoAdsOwned(); }
    /// The no-ads button reads as owned (and takes no tap) once the player has it.
    void ShowNoAdsOwned();
    void OnRestorepurchaseButtonClick();
    void OnRateButtonClick();
    /// The leaderboard needs a signed-in player: signs in to the games service on demand.
    void OnLeaderboardButtonClick();
    void OnBackButtonClick();

    bool m_ShownOwned = false;
    bool m_RateNoticeShown = false;
};

}  // namespace lumen
