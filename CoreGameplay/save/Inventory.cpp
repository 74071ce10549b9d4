/*
 * Keeps one try's results and carries them to the save store. Start sets the clock and loads the
 * high score; a loss stores a beaten score, while CompleteStarCount turns the elapsed time into
 * stars on a win.
 */
#include "CoreGameplay/save/Inventory.h"

#include <algorithm>

#include "CoreGameplay/flow/LevelManager.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"
#include "platform/time.h"

namespace lumen {

void Inventory::Start() {
    if (UIManager* ui = UIManager::Instance()) m_Hud = ui->GetView<Hud>();
    m_Score = 0;
    if (SaveManager::Instance()) m_HighScore = SaveManager::HighScore();
    m_LevelStartTime = Time::GameTime();
}

void Inventory::OnEnable() {
    if (m_WinEventListener) m_WinEventListener->AddListner(GameAction(this, &Inventory::OnWin));
    if (m_LoseEventListener) m_LoseEventListener->AddListner(GameAction(this, &Inventory::OnLoose));
}

void Inventory::OnDisable() {
    if (m_WinEventListener) m_WinEventListener->RemoveListner(GameAction(this, &Inventory::OnWin));
    if (m_LoseEventListener) m_LoseEventListener->RemoveListner(GameAction(this, &Inventory::OnLoose));
}

void Inventory::SetHighScore(int h) {
    m_HighScore = h;
    SaveManager::SetHighScore(h);
}

void Inventory::OnLoose() {
    if (m_Score > m_HighScore) SetHighScore(m_Score);
}

int Inventory::GetScore(bool& isNewHighScore) const {
    isNewHighScore = m_Score > m_HighScore;
    return m_Score;
}

int Inventory::StarLevel() {
    // A level played on its own keeps its stars under its own number, not the stored current one.
    const LevelManager* played = LevelManager::Instance();
    return played && played->CustomPlay() && played->levelIndex >= 0 ? played->levelIndex : SaveManager::CurrentLevel();
}

bool Inventory::CountStars(float startTime) {
    const float elapsed = Time::GameTime() - startTime;
    if (m_StartIntervals.size() == 3) {
        for (float threshold : m_StartIntervals) {
            // Thresholds must ascend, since the first one not reached ends the loop. With 30, 60
            // and 90, a time of 45 passes only 30 and leaves 2 of 3 stars; 100 leaves 0.
            if (elapsed < threshold) break;
            --m_LevelStarsCount;
        }
    }
    const int level = StarLevel();
    const int best = SaveManager::LoadStarCount(level);
    // Adds only the gain: a best of 1 and a new 3 add 2, a worse try adds 0. The old best must be
    // read before SaveStarCount replaces it.
    SaveManager::SetStars(SaveManager::Stars() + std::max(m_LevelStarsCount - best, 0));
    if (SaveManager::Instance()) SaveManager::SaveStarCount(level, std::max(m_LevelStarsCount, best));
    return true;
}

void Inventory::CompleteStarCount() {
    // CountStars lowers the member itself, so a second run would take stars off again.
    if (m_IsStarCountCompleted) return;
    CountStars(m_LevelStartTime);
    m_IsStarCountCompleted = true;
}

}  // namespace lumen
