#include "CoreGameplay/save/SaveManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "CoreGameplay/monetisation/AdsManager.h"
#include "platform/arena/arena.h"
#include "CoreGameplay/save/PreferenceUtils.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace lumen {

namespace {

// The last SaveManager created. It is reported until its memory goes at the end of the frame it
// was destroyed in, not from the moment of destruction: when a scene is torn down, the managers
// beside it save their settings in their own OnDisable, and must still find the store whichever
// of them the teardown reaches first. Its operations touch no instance state, so this is safe.
struct InstanceSlot {
    SaveManager* manager = nullptr;
    std::weak_ptr<const void> life;
};
InstanceSlot& Slot() { return arena::EngineLocal<InstanceSlot, struct InstanceSlotTag>::Get(); }

int32_t GetInt(std::string_view key, int32_t fallback = 0) { return Prefs().GetInt(key, fallback); }

// A stored number outside what it can mean (an edited or damaged store) is read as the nearest
// meaningful value, so that adding a win or a star to it can never overflow.
int32_t GetClamped(std::string_view key, int32_t lo, int32_t hi) { return std::clamp(GetInt(key), lo, hi); }
void SetInt(std::string_view key, int32_t value) { Prefs().SetInt(key, value); }
float GetFloat(std::string_view key) { return Prefs().GetFloat(key, 0.0f); }
void SetFloat(std::string_view key, float value) { Prefs().SetFloat(key, value); }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int k_Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : k_Days[m - 1];
}

// Reads exactly `width` decimal digits at `pos`; no sign, no spaces.
bool ReadDigits(std::string_view text, size_t pos, size_t width, int& out) {
    out = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

void SaveManager::Awake() { Slot() = {this, LifeToken()}; }

SaveManager* SaveManager::Instance() {
    const InstanceSlot& slot = Slot();
    return slot.life.expired() ? nullptr : slot.manager;
}

int32_t SaveManager::LevelProgress() { return GetClamped(k_LevelProgress, 0, k_MaxLevelIndex); }
void SaveManager::SetLevelProgress(int32_t value) { SetInt(k_LevelProgress, value); }
int32_t SaveManager::CurrentLevel() { return GetClamped(k_CurrentLevel, -1, k_MaxLevelIndex); }
void SaveManager::SetCurrentLevel(int32_t value) { SetInt(k_CurrentLevel, value); }
int32_t SaveManager::UnlockedLevel() { return GetClamped(k_UnlockedLevel, 0, k_MaxLevelIndex); }
void SaveManager::SetUnlockedLevel(int32_t value) { SetInt(k_UnlockedLevel, value); }
int32_t SaveManager::LevelWinStreak() { return GetClamped(k_LevelWinStreak, 0, k_MaxCount); }
void SaveManager::SetLevelWinStreak(int32_t value) { SetInt(k_LevelWinStreak, value); }
int32_t SaveManager::Stars() { return GetClamped(k_Stars, 0, k_MaxCount); }
void SaveManager::SetStars(int32_t value) { SetInt(k_Stars, value); }
int32_t SaveManager::HighScore() { return GetClamped(k_HighScore, 0, k_MaxCount); }
void SaveManager::SetHighScore(int32_t value) { SetInt(k_HighScore, value); }
int32_t SaveManager::Hearts() { return GetInt(k_Hearts, k_DefaultHearts); }
void SaveManager::SetHearts(int32_t value) { SetInt(k_Hearts, value); }
int32_t SaveManager::HapticsOn() { return GetInt(k_HapticsEnabled, k_DefaultHapticsOn); }
void SaveManager::SetHapticsOn(int32_t value) { SetInt(k_HapticsEnabled, value); }

bool SaveManager::NoAds() { return Prefs().HasKey(k_NoAds); }

void SaveManager::SetNoAds(bool value) {
    if (value)
        SetInt(k_NoAds, 1);
    else if (Prefs().HasKey(k_NoAds))
        Prefs().DeleteKey(k_NoAds);
    if (AdsManager* ads = AdsManager::Instance())
        ads->DissableAds = value;
    else
        log::Error("SaveManager: no AdsManager to tell that ads are ", value ? "off" : "on");
}

int32_t SaveManager::MainMenuPageIndex() { return GetInt(k_MainMenuPageIndex); }
void SaveManager::SetMainMenuPageIndex(int32_t value) { SetInt(k_MainMenuPageIndex, value); }

int32_t SaveManager::Score() { return GetInt(k_Score); }
void SaveManager::SetScore(int32_t value) { SetInt(k_Score, value); }
float SaveManager::XP() { return GetFloat(k_Xp); }
void SaveManager::SetXP(float value) { SetFloat(k_Xp, value); }
int32_t SaveManager::Target() { return GetInt(k_Target); }
void SaveManager::SetTarget(int32_t value) { SetInt(k_Target, value); }
int32_t SaveManager::Eatables() { return GetInt(k_Eatables); }
void SaveManager::SetEatables(int32_t value) { SetInt(k_Eatables, value); }
float SaveManager::TotalGameTime() { return GetFloat(k_TotalGameTime); }
void SaveManager::SetTotalGameTime(float value) { SetFloat(k_TotalGameTime, value); }
int32_t SaveManager::ReviewIntervalIndex() { return GetInt(k_ReviewIntervalIndex); }
void SaveManager::SetReviewIntervalIndex(int32_t value) { SetInt(k_ReviewIntervalIndex, value); }
int32_t SaveManager::QualityLevel() { return GetInt(k_QualityLevel); }
void SaveManager::SetQualityLevel(int32_t value) { SetInt(k_QualityLevel, value); }
bool SaveManager::IsQualityLevelSaved() { return Prefs().HasKey(k_QualityLevel); }
int32_t SaveManager::LevelDisplay() { return GetInt(k_DisplayLevel); }
void SaveManager::SetLevelDisplay(int32_t value) { SetInt(k_DisplayLevel, value); }

std::string SaveManager::LevelStarsKey(int32_t level) {
    return std::string(k_LevelStars) + std::to_string(level);
}
std::string SaveManager::PageIndexKey(int32_t pageIndex) {
    return std::string(k_PageIndex) + std::to_string(pageIndex);
}
std::string SaveManager::UnlockButtonKey(int32_t pageIndex, int32_t index) {
    return std::string(k_UnlockButton) + std::to_string(pageIndex) + "_" + std::to_string(index);
}

int32_t SaveManager::LoadStarCount(int32_t level) { return GetClamped(LevelStarsKey(level), 0, k_MaxLevelStars); }

void SaveManager::SaveStarCount(int32_t level, int32_t count) {
    const std::string key = LevelStarsKey(level);
    if (count > GetClamped(key, 0, k_MaxLevelStars)) SetInt(key, count);
}

std::string SaveManager::FormatDateTime(const Application::LocalDateTime& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond);
    return buf;
}

bool SaveManager::ParseDateTime(std::string_view text, Application::LocalDateTime& out) {
    // Fixed-width ISO 8601 local time: no locale is involved in writing or reading it, so the
    // stored time survives a change of the device's language or date format.
    static constexpr std::string_view k_Shape = "dddd-dd-ddTdd:dd:dd.ddd";
    if (text.size() != k_Shape.size()) return false;
    for (size_t i = 0; i < k_Shape.size(); ++i)
        if (k_Shape[i] != 'd' && text[i] != k_Shape[i]) return false;
    Application::LocalDateTime t;
    if (!ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 5, 2, t.month) ||
        !ReadDigits(text, 8, 2, t.day) || !ReadDigits(text, 11, 2, t.hour) ||
        !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second) ||
        !ReadDigits(text, 20, 3, t.millisecond))
        return false;
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

void SaveManager::SetGameExitTime(const Application::LocalDateTime& exitTime) {
    Prefs().SetString(k_GameExitTime, FormatDateTime(exitTime));
}

double SaveManager::GameOfflineTime() {
    PreferenceStore& store = Prefs();
    if (!store.HasKey(k_GameExitTime)) return 0.0;
    const std::string text = store.GetString(k_GameExitTime);
    Application::LocalDateTime exitTime;
    // An exit time we cannot read counts as no exit time (0 s offline): the hearts refill then
    // simply grants nothing instead of failing.
    if (!ParseDateTime(text, exitTime)) {
        log::Error("SaveManager: stored GameExitTime is not a date-time: ", text);
        return 0.0;
    }
    return Application::ToSeconds(Application::Now()) - Application::ToSeconds(exitTime);
}

AudioSettings SaveManager::LoadAudioSettings() { return PreferenceUtils::Read<AudioSettings>(k_AudioSettings); }

void SaveManager::SaveAudioSettings(const AudioSettings& audioSettings) {
    PreferenceUtils::Write(k_AudioSettings, audioSettings);
}

void SaveManager::SetPageIndex(int32_t pageIndex, int32_t index) { SetInt(PageIndexKey(pageIndex), index); }
int32_t SaveManager::GetPageIndex(int32_t pageIndex) { return GetInt(PageIndexKey(pageIndex)); }

void SaveManager::SetUnlockButtonIndex(int32_t pageIndex, int32_t index) {
    SetInt(UnlockButtonKey(pageIndex, index), 1);
}
bool SaveManager::GetUnlockButtonIndex(int32_t pageIndex, int32_t index) {
    return GetInt(UnlockButtonKey(pageIndex, index)) != 0;
}

}  // namespace lumen
