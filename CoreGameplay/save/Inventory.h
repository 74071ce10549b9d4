#pragma once
// The counts of the level being played: pocketed balls, shots, score, high score, and the star
// count derived from the time the level took. Lives in the level scene, so each try starts fresh.
#include <memory>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/flow/AbstractSingleton.h"

namespace lumen {

class Hud;

class Inventory : public AbstractSingleton<Inventory> {
public:
    // Authored.
    std::shared_ptr<AbstractGameEvent> m_WinEventListener;
    std::shared_ptr<AbstractGameEvent> m_LoseEventListener;
    std::vector<float> m_StartIntervals;  ///< star thresholds in seconds; used when exactly 3

    const std::vector<float>& StarsIntervals() const { return m_StartIntervals; }
    void SetStarsIntervals(std::vector<float> v) { m_StartIntervals = std::move(v); }
    int Score() const { return m_Score; }
    void SetScore(int s) { m_Score = s; }
    int HighScore() const { return m_HighScore; }
    /// Also stores it.
    void SetHighScore(int h);
    int StarsCount() const { return m_LevelStarsCount; }
    float LevelStartTime() const { return m_LevelStartTime; }
    void SetLevelStartTime(float t) { m_LevelStartTime = t; }
    bool IsStarCountCompleted() const { return m_IsStarCountCompleted; }
    void SetIsStarCountCompleted(bool b) { m_IsStarCountCompleted = b; }
    int ShotsCount() const { return m_ShotsCount; }
    void SetShotsCount(int n) { m_ShotsCount = n; }
    int BallCount() const { return m_BallCount; }
    void SetBallCount(int n) { m_BallCount = n; }

    void OnWin() {}
    void OnLoose();
    int GetScore(bool& isNewHighScore) const;
    /// Lowers the star count by the thresholds met since startTime, adds any improvement on the
    /// level's best to the stored total and stores the best. Returns true.
    bool CountStars(float startTime);
    /// The level whose stars this try earns: the stored current level, or the level's own number
    /// when it is played on its own.
    static int StarLevel();
    /// Counts the stars of a won level once (LevelStartTime as start) and marks the count final;
    /// the level manager calls it when the win is decided.
    void CompleteStarCount();

protected:
    void Awake() override { InitSingleton(); }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_Score = 0;
    int m_HighScore = 0;
    int m_LevelStarsCount = 3;
    float m_LevelStartTime = 0;
    bool m_IsStarCountCompleted = false;
    int m_ShotsCount = 0;
    int m_BallCount = 0;
    Hud* m_Hud = nullptr;
};

}  // namespace lumen
