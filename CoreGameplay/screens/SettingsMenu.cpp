/*
 * Binds the settings screen to the live audio, haptic, save and purchase services. OnEnable copies
 * the managers' current state into the switches and then attaches the click handlers, which send
 * later changes back to the managers and into the save. Ownership of the no-ads product is read
 * from the save, and Update watches it while the menu is up. Each service is fetched when needed
 * and may be absent: the action is then logged, reported in a pop-up or skipped.
 */
#include "CoreGameplay/screens/SettingsMenu.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/feedback/HapticManager.h"
#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/monetisation/IAPManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/services/GooglePlayGame.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/application.h"
#include "platform/log.h"

namespace lumen {

namespace {

// Without a purchase manager there is nothing to ask: the player is told so.
void StoreUnavailable() {
    // Shared by buying and restoring, so both fail with the same words; without a UI manager only
    // the log remains.
    log::Error("No IAP Manager Found: the store is unavailable");
    if (UIManager* ui = UIManager::Instance()) ui->AddSpecialPop(SettingsMenu::kStoreUnavailable, false, nullptr);
}

}  // namespace

void SettingsMenu::Open() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        log::Error("No UI Manager Found: cannot show the settings");
        return;
    }
    float delay = 0;
    ui->Show<SettingsMenu>(delay, true);
}

std::string SettingsMenu::RateAddress() { return "market://details?id=" + Application::Identifier(); }

// The version is written once, at the first start, and not again on later showings.
void SettingsMenu::Start() {
    TextLabel* text = m_VersionText.get();
    if (!text) {
        log::Error("Settings: no version text");
        return;
    }
    AbstractGameManager* gm = AbstractGameManager::Instance();
    if (gm && gm->GameSettings()) text->SetText(gm->GameSettings()->GameVersion);
    else log::Error("No Game Manager Found: the settings show no version");
}

void SettingsMenu::OnEnable() {
    // One message stands for all eight buttons and does not say which is absent; the menu opens
    // regardless.
    if (!m_Button || !m_EnableSfxButton || !m_EnableHapticButton || !m_EnableMusicButton || !m_LeaderboardButton ||
        !m_IAPButton || !m_RestorePurchaseButton || !m_RateButton)
        log::Error("Settings: a button is missing from the layout");
    AudioManager* audio = AudioManager::Instance();
    HapticManager* haptics = HapticManager::Instance();
    if (!audio) log::Error("No Audio Manager Found: the sound switches show their defaults");
    if (!haptics) log::Error("No Haptic Manager Found: the vibration switch shows its default");
    // The switches are set before the listeners below are attached, so filling them in cannot run
    // EnableSfx and its companions and write the save. Without a manager a switch shows on.
    if (ToggleButton* t = m_EnableSfxButton.get()) t->Enabled(audio ? audio->EnableSfx() : true);
    if (ToggleButton* t = m_EnableHapticButton.get()) t->Enabled(haptics ? haptics->HapticsEnabled() : true);
    if (ToggleButton* t = m_EnableMusicButton.get()) t->Enabled(audio ? audio->EnableMusic() : true);
    ShowNoAdsOwned();

    // Each listener added here has its removal in OnDisable. A new button needs both, or its
    // handler would be left attached after the menu hides.
    AddClickListener(m_Button.get(), this, &SettingsMenu::OnBackButtonClick);
    AddClickListener(m_EnableSfxButton.get(), this, &SettingsMenu::EnableSfx);
    AddClickListener(m_EnableHapticButton.get(), this, &SettingsMenu::EnableHapticButton);
    AddClickListener(m_EnableMusicButton.get(), this, &SettingsMenu::EnableMusic);
    AddClickListener(m_LeaderboardButton.get(), this, &SettingsMenu::OnLeaderboardButtonClick);
    AddClickListener(m_IAPButton.get(), this, &SettingsMenu::OnIAPButtonClick);
    AddClickListener(m_RestorePurchaseButton.get(), this, &SettingsMenu::OnRestorepurchaseButtonClick);
    AddClickListener(m_RateButton.get(), this, &SettingsMenu::OnRateButtonClick);
}

void SettingsMenu::OnDisable() {
    RemoveClickListener(m_Button.get(), this, &SettingsMenu::OnBackButtonClick);
    RemoveClickListener(m_EnableSfxButton.get(), this, &SettingsMenu::EnableSfx);
    RemoveClickListener(m_EnableHapticButton.get(), this, &SettingsMenu::EnableHapticButton);
    RemoveClickListener(m_EnableMusicButton.get(), this, &SettingsMenu::EnableMusic);
    RemoveClickListener(m_LeaderboardButton.get(), this, &SettingsMenu::OnLeaderboardButtonClick);
    RemoveClickListener(m_IAPButton.get(), this, &SettingsMenu::OnIAPButtonClick);
    RemoveClickListener(m_RestorePurchaseButton.get(), this, &SettingsMenu::OnRestorepurchaseButtonClick);
    RemoveClickListener(m_RateButton.get(), this, &SettingsMenu::OnRateButtonClick);
}

// Each switch is written as the player turns it (not only when the managers shut down), so a
// game killed or crashing after the click keeps the choice.
void SettingsMenu::EnableSfx() {
    if (AudioManager* audio = AudioManager::Instance(); audio && m_EnableSfxButton) {
        // The handler reads the switch instead of flipping a value of its own, so it relies on the
        // toggle having changed before its click listeners run. The manager is updated first
        // because the next line saves the settings as the manager holds them.
        audio->SetEnableSfx(m_EnableSfxButton->Enabled());
        if (SaveManager::Instance()) SaveManager::SaveAudioSettings(audio->Settings());
    }
}

void SettingsMenu::EnableHapticButton() {
    if (HapticManager* haptics = HapticManager::Instance(); haptics && m_EnableHapticButton) {
        haptics->SetHapticsEnabled(m_EnableHapticButton->Enabled());
        // The value is read back from the manager, so the save records what is in force, as 1 or
        // 0.
        if (SaveManager::Instance()) SaveManager::SetHapticsOn(haptics->HapticsEnabled() ? 1 : 0);
    }
}

void SettingsMenu::EnableMusic() {
    if (AudioManager* audio = AudioManager::Instance(); audio && m_EnableMusicButton) {
        audio->SetEnableMusic(m_EnableMusicButton->Enabled());
        // Music and effects share one settings record, so this writes the effects choice again
        // along with the music one.
        if (SaveManager::Instance()) SaveManager::SaveAudioSettings(audio->Settings());
    }
}

void SettingsMenu::ShowNoAdsOwned() {
    ScreenButton* button = m_IAPButton.get();
    if (!button) return;
    // Without a save manager the product counts as not owned and stays on offer.
    const bool owned = SaveManager::Instance() && SaveManager::NoAds();
    // Remembers what the button now says, so Update can compare it with the save each frame and
    // redraw only on a difference.
    m_ShownOwned = owned;
    SetButtonStatus(button, !owned);
    if (TextLabel* label = button->GetComponentInChildren<TextLabel>(true)) label->SetText(owned ? "ADS REMOVED" : "REMOVE ADS");
}

void SettingsMenu::Update() {
    // The store's answer can come while the menu is up (at start, or a restore).
    if ((SaveManager::Instance() && SaveManager::NoAds()) != m_ShownOwned) ShowNoAdsOwned();
}

void SettingsMenu::OnIAPButtonClick() { PurchaseNoAds(); }

// The notice goes up before the sign-in is requested, so the player sees a response while the
// service works. Without the service the tap is only logged.
void SettingsMenu::OnLeaderboardButtonClick() {
    GooglePlayGame* games = GooglePlayGame::Instance();
    if (!games) {
        log::Error("No games service: the leaderboard cannot be opened");
        return;
    }
    if (UIManager* ui = UIManager::Instance()) ui->AddSpecialPop("Signing in...", false, nullptr);
    games->LoginGooglePlayGames();
}

void SettingsMenu::PurchaseNoAds() {
    IAPManager* iap = IAPManager::Instance();
    if (!iap) {
        StoreUnavailable();
        return;
    }
    // The purchase may end after this menu has closed (or gone): hold it by a handle.
    iap->HandleNoAdsPurchase([menu = Ref<SettingsMenu>(this)] {
        // A menu that has gone gives null and the callback does nothing; one opened later picks up
        // the ownership from the save in OnEnable.
        if (SettingsMenu* m = menu.get()) m->HandlePurchaseComplete();
    });
}

void SettingsMenu::OnRestorepurchaseButtonClick() {
    // Nothing is redrawn here: a restored purchase shows once the save reports it and Update
    // notices.
    if (IAPManager* iap = IAPManager::Instance()) iap->RestorePurchase();
    else StoreUnavailable();
}

void SettingsMenu::OnRateButtonClick() {
    // The address is tried on every tap, and only the notice is limited. If opening fails twice,
    // the first tap logs and shows the pop-up, the second returns here. The flag is not reset when
    // the menu hides.
    if (Application::OpenURL(RateAddress()) || m_RateNoticeShown) return;
    // Said once: the store page is the phone's (the desktop has no store to open it in).
    m_RateNoticeShown = true;
    log::Info("Settings: the store page cannot be opened here");
    if (UIManager* ui = UIManager::Instance()) ui->AddSpecialPop("Rate the game from its store page on your phone.", false, nullptr);
}

void SettingsMenu::OnBackButtonClick() {
    // Set before GoBack, so the flag is in place by the time the menu starts to leave.
    SetSkipDelay(false);
    if (UIManager* ui = UIManager::Instance()) ui->GoBack();
}

// This and the handlers after it change only the live manager; unlike EnableMusic and EnableSfx
// they write nothing to the save themselves.
void SettingsMenu::MusicToggleChanged(bool value) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetEnableMusic(value);
}
void SettingsMenu::SfxToggleChanged(bool value) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetEnableSfx(value);
}
void SettingsMenu::VolumeSliderChanged(float value) {
    // The slider's value is passed on as it is, with no scaling or clamping, as in the two volume
    // handlers below.
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMasterVolume(value);
}
void SettingsMenu::SfxVolumeSliderChanged(float value) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSfxVolume(value);
}
void SettingsMenu::MusicVolumeSliderChanged(float value) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicVolume(value);
}

}  // namespace lumen
