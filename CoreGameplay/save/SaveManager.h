#pragma once
// The save store: every persistent key of the game, each with a typed accessor over the
// preference store. Operations are static and use no state of the instance; callers that may run
// without a save store test Instance() first.
#include <cstdint>
#include <string>
#include <string_view>

#include "CoreGameplay/feedback/AudioSettings.h"
#include "platform/application.h"
#include "platform/scene.h"

namespace lumen {

class SaveManager : public Component {
public:
    static constexpr std::string_view k_LevelProgress = "LevelProgress";
    static constexpr std::string_view k_CurrentLevel = "CurrentLevel";
    static constexpr std::string_view k_UnlockedLevel = "UnloackedLevel";
    static constexpr std::string_view k_LevelWinStreak = "LevelWinStreak";
    static constexpr std::string_view k_LevelStars = "LevelStars";  // + level
    static constexpr std::string_view k_Stars = "StarsCount";
    static constexpr std::string_view k_HighScore = "HighScore";
    static constexpr std::string_view k_Hearts = "HeartsCount";
    static constexpr std::string_view k_GameExitTime = "GameExitTime";
    static constexpr std::string_view k_AudioSettings = "AudioSettings";
    static constexpr std::string_view k_HapticsEnabled = "HapticsEnabled";
    static constexpr std::string_view k_NoAds = "com.quorla.Lumen-Drift.NoAds";
    static constexpr std::string_view k_PageIndex = "PageIndex_";         // + page
    static constexpr std::string_view k_UnlockButton = "UnlockButton_";   // + page + "_" + index
    static constexpr std::string_view k_MainMenuPageIndex = "MainMenuPageIndex";
    static constexpr std::string_view k_Score = "Score";
    static constexpr std::string_view k_Xp = "Xp";
    static constexpr std::string_view k_Target = "Target";
    static constexpr std::string_view k_Eatables = "Eatable";
    static constexpr std::string_view k_TotalGameTime = "TotalGameTime";
    static constexpr std::string_view k_ReviewIntervalIndex = "ReviewIntervalIndex";
    static constexpr std::string_view k_QualityLevel = "QualityLevel";
    static constexpr std::string_view k_DisplayLevel = "DisplayLevel";

    static constexpr int32_t k_DefaultHearts = 5;
    /// What stored numbers can mean: reads clamp to these (a level index from 0, -1 for the
    /// endless run where allowed; a count from 0), so arithmetic on them never overflows.
    static constexpr int32_t k_MaxLevelIndex = 1'000'000;
    static constexpr int32_t k_MaxCount = 1'000'000'000;
    static constexpr int32_t k_MaxLevelStars = 3;
    static constexpr int32_t k_DefaultHapticsOn = 1;

    /// The last SaveManager created (set in its creation step, never searched for); null once
    /// that one's memory is released (the end of the frame it is destroyed in).
    static SaveManager* Instance();

    /// Reads clamp to 0..k_MaxLevelIndex (CurrentLevel to -1..k_MaxLevelIndex), the win
    /// streak, stars and high score to 0..k_MaxCount.
    static int32_t LevelProgress();
    static void SetLevelProgress(int32_t value);
    /// The level being played; -1 is the endless run.
    static int32_t CurrentLevel();
    static void SetCurrentLevel(int32_t value);
    static int32_t UnlockedLevel();
    static void SetUnlockedLevel(int32_t value);
    static int32_t LevelWinStreak();
    static void SetLevelWinStreak(int32_t value);
    /// Total stars over all levels.
    static int32_t Stars();
    static void SetStars(int32_t value);
    static int32_t HighScore();
    static void SetHighScore(int32_t value);
    /// Lives left: 5 when absent; a stored 0 reads as 0.
    static int32_t Hearts();
    static void SetHearts(int32_t value);
    /// 1 when absent; the haptic manager treats only exactly 1 as on.
    static int32_t HapticsOn();
    static void SetHapticsOn(int32_t value);
    /// True when the no-ads key exists, whatever its value.
    static bool NoAds();
    /// true stores 1 under the no-ads key; false deletes it. Then sets the ads manager's
    /// DissableAds to the value (an error is logged when there is no ads manager).
    static void SetNoAds(bool value);
    static int32_t MainMenuPageIndex();
    static void SetMainMenuPageIndex(int32_t value);

    static int32_t Score();
    static void SetScore(int32_t value);
    static float XP();
    static void SetXP(float value);
    static int32_t Target();
    static void SetTarget(int32_t value);
    static int32_t Eatables();
    static void SetEatables(int32_t value);
    static float TotalGameTime();
    static void SetTotalGameTime(float value);
    static int32_t ReviewIntervalIndex();
    static void SetReviewIntervalIndex(int32_t value);
    static int32_t QualityLevel();
    static void SetQualityLevel(int32_t value);
    /// True when "QualityLevel" exists.
    static bool IsQualityLevelSaved();
    static int32_t LevelDisplay();
    static void SetLevelDisplay(int32_t value);

    /// Best star count of `level` (0 when absent), 0 to 3.
    static int32_t LoadStarCount(int32_t level);
    /// Writes `count` only when it is greater than the stored count: stars never go down.
    static void SaveStarCount(int32_t level, int32_t count);

    /// Stores `exitTime` as local time text "YYYY-MM-DDTHH:MM:SS.mmm".
    static void SetGameExitTime(const Application::LocalDateTime& exitTime);
    /// Seconds from the stored exit time to now (negative if the clock went back); 0 when absent
    /// or unparsable (the latter logged as an error).
    static double GameOfflineTime();

    /// The stored settings, or a new record with its defaults when absent or unparsable.
    static AudioSettings LoadAudioSettings();
    static void SaveAudioSettings(const AudioSettings& audioSettings);

    /// Selected item of shop page `pageIndex`.
    static void SetPageIndex(int32_t pageIndex, int32_t index);
    static int32_t GetPageIndex(int32_t pageIndex);
    /// Marks item `index` of shop page `pageIndex` unlocked (stores 1).
    static void SetUnlockButtonIndex(int32_t pageIndex, int32_t index);
    /// True for any stored value other than 0.
    static bool GetUnlockButtonIndex(int32_t pageIndex, int32_t index);

    /// Composite keys, e.g. LevelStars-1, PageIndex_2, UnlockButton_1_3.
    static std::string LevelStarsKey(int32_t level);
    static std::string PageIndexKey(int32_t pageIndex);
    static std::string UnlockButtonKey(int32_t pageIndex, int32_t index);

    /// The exit-time text form, and its strict parse (false on any deviation).
    static std::string FormatDateTime(const Application::LocalDateTime& t);
    static bool ParseDateTime(std::string_view text, Application::LocalDateTime& out);

protected:
    void Awake() override;
};

}  // namespace lumen
