#pragma once
// Decides a level's fate: a win when every object ball is pocketed, a loss on a foul or when the
// table comes to rest without the win; whichever comes first holds. Reports achievements and
// analytics, schedules advertising and reveals tips. One per level scene.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CoreGameplay/flow/AbstractSingleton.h"
#include "CoreGameplay/flow/GameSettings.h"
#include "platform/routine.h"

namespace lumen {

class AbstractGameManager;

/// Why a level was lost; the game-over screen tells the player.
enum class LossReason : int32_t {
    None = 0,                ///< not lost
    TableAtRest = 1,         ///< every ball stopped without the win
    CueBallPocketed = 2,
    SupportingBallPocketed = 3,
    BallOffTable = 4,        ///< an object ball crossed the table's border
    Restarted = 5,           ///< the player restarted while the shot was still rolling
};

/// What holds the table still. The table runs only while none of them is set.
enum class TableHold : uint32_t {
    Pause = 1,    ///< the pause menu is up, or on its way
    Covered = 2,  ///< a window (settings, instructions, hearts) is shown instead of the HUD
    Overlay = 4,  ///< a full-screen advertisement or store sheet is over the game
};

class LevelManager : public AbstractSingleton<LevelManager> {
public:
    // Authored.
    std::shared_ptr<lumen::GameSettings> gameSettings;  ///< preload list of a stand-alone run
    std::shared_ptr<LevelSettings> currentLevelSettings;  ///< this level's own settings
    bool m_ReloadScene = false;
    /// The level this scene plays (from 0), for the trace; -1 uses the stored current level.
    int levelIndex = -1;
    /// Run when the player chooses to play this table again after winning it (a scene that
    /// moves on at a win, as the endless run does, steps back here). May be empty.
    std::function<void()> onReplayWon;

    int TotalBallCount() const { return m_TotalBallCount; }
    void SetTotalBallCount(int n) { m_TotalBallCount = n; }
    std::shared_ptr<lumen::GameSettings> GameSettings() const { return gameSettings; }
    const std::shared_ptr<LevelSettings>& GetLevelSettings() const { return levelSettings; }
    void SetLevelSettings(std::shared_ptr<LevelSettings> s) { levelSettings = std::move(s); }
    bool LevelComplete() const { return levelComplete; }
    void SetLevelComplete(bool b) { levelComplete = b; }
    bool LevelFailed() const { return levelFailed; }
    int MoveableCount() const { return moveableCount; }
    void SetMoveableCount(int n) { moveableCount = n; }
    int TotalMoveableCount() const { return totalMoveableCount; }
    void SetTotalMoveableCount(int n) { totalMoveableCount = n; }
    bool CustomPlay() const { return customPlay; }
    int TipsCount() const { return tipsCount; }

    /// An object ball dropped in: wins once the pocketed count reaches the level's total.
    void OnLevelComplete();
    /// A foul or the table at rest without the win: the level is lost (once, for the first
    /// reason reported).
    void OnLevelFailed(LossReason reason = LossReason::TableAtRest);
    LossReason FailReason() const { return failReason; }
    void CheckLevelStatus();
    void SetLevel(std::shared_ptr<LevelSettings> settings) { levelSettings = std::move(settings); }
    /// Reveals the next tip.
    void SetTips();
    void AddPreloadAssets();

    /// Achievements a win reports, by the stored unlocked level and the win streak.
    static std::vector<const char*> AchievementsFor(int unlockedLevel, int winStreak);

    /// Sets or clears one reason to hold the table. While any is set nothing on the table moves:
    /// physics takes no steps, moving pockets and obstacles stand on their paths, no result can
    /// be decided, and the star clock stops. Clearing the last one goes on where it stopped.
    void Hold(TableHold reason, bool on);
    bool TableHeld() const { return m_Holds != 0; }
    /// Seconds of game time during which this table has been held so far.
    double HeldSeconds() const;
    /// The clock of whatever moves on its own on the table: game time less the time the table
    /// has been held. Game time when there is no level.
    static float TableTime();
    /// The HUD is up over this table: the star clock starts the first time (loading is not play).
    void OnPlayShown();
    bool PlayShown() const { return m_PlayShown; }
    /// The cue struck: from now until the result the try is at stake.
    void OnShotFired() { m_ShotFired = true; }
    bool ShotFired() const { return m_ShotFired; }
    /// Shot fired and no result yet: leaving now costs what a loss would.
    bool ShotAtStake() const { return m_ShotFired && !levelComplete && !levelFailed; }
    /// The player leaves this try with the shot at stake: it costs the heart a loss would, once.
    /// Returns whether a heart was taken.
    bool ForfeitShot();

protected:
    void Awake() override;
    void Start() override;
    void Update() override { CheckClick(); }
    void OnDestroy() override;

private:
    void CheckClick();
    Routine _ReloadScene(float interval);
    void EnableTipsButton(bool on);

    int m_TotalBallCount = 1;
    std::vector<Template> m_PreLoadAssets;
    Ref<AbstractGameManager> m_GameManager;
    std::shared_ptr<LevelSettings> levelSettings;
    bool levelComplete = false;
    bool levelFailed = false;
    LossReason failReason = LossReason::None;
    int moveableCount = 0;
    int totalMoveableCount = 0;
    bool customPlay = false;
    int tipsCount = 0;
    uint32_t m_Holds = 0;
    double m_HeldSince = 0;   ///< game time the current hold began
    double m_HeldTotal = 0;   ///< seconds held before the current hold
    bool m_PlayShown = false;
    double m_PlayShownAt = 0;
    bool m_ShotFired = false;
    bool m_Forfeited = false;
};

}  // namespace lumen
