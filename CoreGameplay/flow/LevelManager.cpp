/*
 * Runs one try at a level from scene start to result. Awake settles whether the scene runs on its
 * own, which is so when no state controller exists, and Start clears the result and the ball and
 * shot counts. OnLevelComplete, OnLevelFailed and ForfeitShot check shared flags first, so the
 * first outcome stands; a scene on its own then shows its result screen itself, otherwise the game
 * manager is told. Hold keeps a set of reasons that pauses physics and stops both the table clock
 * and the star clock.
 */
#include "CoreGameplay/flow/LevelManager.h"

#include <algorithm>
#include <string>

#include "CoreGameplay/feedback/CameraManager.h"
#include "CoreGameplay/flow/AbstractGameManager.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/monetisation/AdsManager.h"
#include "CoreGameplay/save/Inventory.h"
#include "CoreGameplay/save/SaveManager.h"
#include "CoreGameplay/services/GPGSIds_Android.h"
#include "CoreGameplay/services/GooglePlayGame.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/analytics.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen {

namespace {

template <class View>
void ShowView() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        log::Error("No UI Manager Found");
        return;
    }
    // A local that is not read again: unlike the states' Preload, no delay goes back to a caller
    // here.
    float delay = 0;
    ui->Show<View>(delay, true);
}

// Prefers the manager that AddPreloadAssets found and falls back to the singleton. The result may
// be null, so callers test it before use.
AbstractGameManager* RequireGameManager(const Ref<AbstractGameManager>& own) {
    if (AbstractGameManager* gm = own.get()) return gm;
    if (AbstractGameManager* gm = AbstractGameManager::Instance()) return gm;
    log::Error("No Game Manager Found");
    return nullptr;
}

}  // namespace

// Levels match by equality, so a milestone is reported only while the unlocked level is exactly
// that number. Unlocked 9 with a streak of 10 gives final_shot_hero, first_strike and
// strategic_genius; unlocked 10 with a streak of 3 gives first_strike alone.
std::vector<const char*> LevelManager::AchievementsFor(int unlockedLevel, int winStreak) {
    std::vector<const char*> out;
    switch (unlockedLevel) {
        case 2: out.push_back(GPGSIds_Android::achievement_double_trouble); break;
        case 9: out.push_back(GPGSIds_Android::achievement_final_shot_hero); break;
        case 16: out.push_back(GPGSIds_Android::achievement_ultimate_ace); break;
        case 29: out.push_back(GPGSIds_Android::achievement_combo_king); break;
        case 39: out.push_back(GPGSIds_Android::achievement_precision_player); break;
        case 49: out.push_back(GPGSIds_Android::achievement_pocket_perfectionist); break;
        default: break;
    }
    out.push_back(GPGSIds_Android::achievement_first_strike);
    if (winStreak >= 10) out.push_back(GPGSIds_Android::achievement_strategic_genius);
    return out;
}

void LevelManager::Awake() {
    if (!InitSingleton()) return;
    if (currentLevelSettings) levelSettings = currentLevelSettings;
    // The controller must exist before this runs, or the level takes itself for a stand-alone one
    // and instantiates the preload assets.
    if (!GamePlayStateControler::Instance()) {
        customPlay = true;
        if (gameSettings) m_PreLoadAssets = gameSettings->PreLoadAssets;
    }
    if (customPlay) AddPreloadAssets();
}

void LevelManager::AddPreloadAssets() {
    for (const Template& t : m_PreLoadAssets) {
        SceneObject& instance = Instantiate(t);
        // The first manager found is kept; later templates are still instantiated but no longer
        // searched.
        if (!m_GameManager)
            if (auto* gm = instance.GetComponentInChildren<AbstractGameManager>(true)) m_GameManager = Ref<AbstractGameManager>(gm);
    }
}

void LevelManager::Start() {
    if (customPlay) {
        ShowView<Hud>();
        // On its own the level has no state machine to number the HUD: it does so itself.
        if (UIManager* ui = UIManager::Instance())
            if (Hud* hud = ui->GetView<Hud>(); hud && levelIndex >= 0) hud->SetLevel(levelIndex + 1);
    }
    levelComplete = false;
    levelFailed = false;
    failReason = LossReason::None;
    // An advertisement still up from the last try covers this one's start too.
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->SetPaused(false);
    // Must follow the unpausing above: the other way round physics would run while the overlay bit
    // is still set.
    if (const UIManager* ui = UIManager::Instance(); ui && ui->AdOnScreen()) Hold(TableHold::Overlay, true);
    if (Inventory* inv = Inventory::Instance()) {
        inv->SetBallCount(0);
        inv->SetShotsCount(0);
    }
    EnableTipsButton(currentLevelSettings && !currentLevelSettings->Tips.empty());
    const int unlocked = SaveManager::UnlockedLevel();
    // Unlocked level 7 shows nothing, 8 does. The loads requested after a win or a loss use the
    // same limit.
    if (unlocked > 7)
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowIntersitalAds();
    log::Info("Unlocked level: ", unlocked);
    analytics::Progression(analytics::ProgressionStatus::Start, std::to_string(SaveManager::CurrentLevel()) + " - Started");
}

void LevelManager::OnLevelComplete() {
    if (levelComplete || levelFailed || m_Forfeited) return;
    Inventory* inv = Inventory::Instance();
    if (!inv) {
        log::Error("No Inventory Found");
        return;
    }
    // Returns before any flag is set, so a later ball can still win: with a total of 3, the calls
    // at 1 and 2 pocketed balls end here and the one at 3 goes on.
    if (inv->BallCount() < m_TotalBallCount) return;
    levelComplete = true;
    log::Trace("win level ", levelIndex >= 0 ? levelIndex : SaveManager::CurrentLevel());
    // The stars of this try are counted the moment the win is decided.
    inv->CompleteStarCount();
    const int unlocked = SaveManager::UnlockedLevel();
    // Raised before the achievements are picked, so a stored streak of 9 becomes 10 and this very
    // win earns the streak achievement. Up to unlocked level 10 wins leave the streak alone.
    if (unlocked > 10) SaveManager::SetLevelWinStreak(SaveManager::LevelWinStreak() + 1);
    // Stars and streak are already counted here; achievements, the game manager, advertising and
    // analytics are left out for a level on its own.
    if (customPlay) {
        ShowView<LevelCompleteScreen>();
        if (m_ReloadScene) StartRoutine(_ReloadScene(1.0f));
        return;
    }
    GooglePlayGame* games = GooglePlayGame::Instance();
    for (const char* achievement : AchievementsFor(unlocked, SaveManager::LevelWinStreak())) {
        if (games) games->DoAchievementUnlock(GPGSIds_Android::ConsoleId(achievement));
        else log::Error("No games service to report ", achievement);
    }
    if (AbstractGameManager* gm = RequireGameManager(m_GameManager)) gm->OnLevelComplete();
    if (CameraManager* camera = CameraManager::Instance()) camera->Shake();
    if (unlocked > 7)
        if (AdsManager* ads = AdsManager::Instance()) ads->LoadInterstialAds();
    analytics::Progression(analytics::ProgressionStatus::Complete, std::to_string(SaveManager::CurrentLevel()) + " - Complete");
}

void LevelManager::OnLevelFailed(LossReason reason) {
    // A ball dropping or the table coming to rest after the result, or after a forfeit, changes
    // nothing, so failReason keeps the first reason.
    if (levelComplete || levelFailed || m_Forfeited) return;
    levelFailed = true;
    failReason = reason;
    log::Trace("loss level ", levelIndex >= 0 ? levelIndex : SaveManager::CurrentLevel());
    SaveManager::SetLevelWinStreak(0);
    if (customPlay) {
        // A level played on its own takes no heart, so its card shows none going.
        if (UIManager* ui = UIManager::Instance())
            if (GameOverScreen* card = ui->GetView<GameOverScreen>()) card->m_AnimateHeartCount = false;
        ShowView<GameOverScreen>();
        if (m_ReloadScene) StartRoutine(_ReloadScene(1.0f));
        return;
    }
    if (AbstractGameManager* gm = RequireGameManager(m_GameManager)) gm->OnGameOver();
    if (SaveManager::UnlockedLevel() > 7)
        if (AdsManager* ads = AdsManager::Instance()) ads->LoadInterstialAds();
    analytics::Progression(analytics::ProgressionStatus::Fail, std::to_string(SaveManager::CurrentLevel()) + " - Failed");
}

void LevelManager::Hold(TableHold reason, bool on) {
    const uint32_t before = m_Holds;
    const auto bit = static_cast<uint32_t>(reason);
    m_Holds = on ? (m_Holds | bit) : (m_Holds & ~bit);
    // Only the change between no reason and some reason matters. With Pause (1) set, adding
    // Overlay (4) gives 5 and returns here; clearing Pause leaves 4, so the table stays held and
    // m_HeldSince keeps the time of the first hold.
    if ((before != 0) == (m_Holds != 0)) return;
    const double now = Time::GameTime();
    if (m_Holds != 0) {
        m_HeldSince = now;
    } else {
        // Play shown at 10, held from 12 to 15: the star clock's start moves from 10 to 13. If the
        // hold began at 8, before play was shown at 10, and ends at 13, m_HeldTotal grows by 5 but
        // the start moves by 3 only, as the larger of 8 and 10 counts.
        const double held = now - m_HeldSince;
        m_HeldTotal += held;
        // The star clock counts play only: it starts again as late as the table was held since
        // play was shown.
        if (Inventory* inv = Inventory::Instance(); inv && m_PlayShown)
            inv->SetLevelStartTime(inv->LevelStartTime() + static_cast<float>(now - std::max(m_HeldSince, m_PlayShownAt)));
    }
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->SetPaused(m_Holds != 0);
}

double LevelManager::HeldSeconds() const {
    // Counting the running hold is what freezes TableTime: with 2 s held before and a hold since
    // 20, it gives 7 at time 25 and 12 at time 30, so the table time reads 18 both times.
    return m_HeldTotal + (m_Holds != 0 ? Time::GameTime() - m_HeldSince : 0.0);
}

float LevelManager::TableTime() {
    const LevelManager* level = Instance();
    if (!level || (level->m_HeldTotal == 0 && level->m_Holds == 0)) return Time::GameTime();
    return static_cast<float>(Time::GameTime() - level->HeldSeconds());
}

void LevelManager::OnPlayShown() {
    // A later call, such as the HUD returning after a window, must not restart the star clock.
    if (m_PlayShown) return;
    m_PlayShown = true;
    m_PlayShownAt = Time::GameTime();
    if (Inventory* inv = Inventory::Instance()) inv->SetLevelStartTime(Time::GameTime());
}

bool LevelManager::ForfeitShot() {
    if (!ShotAtStake() || m_Forfeited) return false;
    // Set before the checks on hearts, so a second call returns false and a result that arrives
    // afterwards is ignored, whether or not a heart was taken.
    m_Forfeited = true;
    SaveManager::SetLevelWinStreak(0);
    log::Trace("forfeit level ", levelIndex >= 0 ? levelIndex : SaveManager::CurrentLevel());
    // A level played on its own takes no heart for a loss, so none for this either.
    if (customPlay) return false;
    const AbstractGameManager* gm = RequireGameManager(m_GameManager);
    if (!gm || !gm->UsesHearts()) return false;
    UIManager* ui = UIManager::Instance();
    if (!ui) return false;
    ui->SetHeartsCount(ui->HeartsCount() - 1);
    return true;
}

void LevelManager::OnDestroy() {
    // The world outlives the level: a table that goes while held must not leave it paused.
    if (m_Holds != 0)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->SetPaused(false);
    m_Holds = 0;
}

void LevelManager::CheckLevelStatus() {
    if (moveableCount < totalMoveableCount) return;
    if (AbstractGameManager* gm = RequireGameManager(m_GameManager)) gm->OnLevelComplete();
    levelComplete = true;
}

void LevelManager::SetTips() {
    if (levelSettings && !levelSettings->Tips.empty() && tipsCount < static_cast<int>(levelSettings->Tips.size())) {
        // Passes all tips revealed so far, not just the new one. With 3 tips and tipsCount 1 the
        // first two are shown and the count becomes 2, which leaves the button on; the next call
        // shows all three and turns it off.
        std::vector<std::string> shown(levelSettings->Tips.begin(), levelSettings->Tips.begin() + tipsCount + 1);
        if (UIManager* ui = UIManager::Instance())
            if (Hud* hud = ui->GetView<Hud>()) hud->ShowTips(static_cast<int>(levelSettings->Tips.size()), shown);
        ++tipsCount;
    }
    EnableTipsButton(levelSettings && !levelSettings->Tips.empty() &&
                     tipsCount < static_cast<int>(levelSettings->Tips.size()));
}

void LevelManager::EnableTipsButton(bool on) {
    if (UIManager* ui = UIManager::Instance())
        if (Hud* hud = ui->GetView<Hud>()) hud->EnableTipsButton(on);
}

void LevelManager::CheckClick() {
    if (!Input::PointerPressedThisFrame()) return;
    Camera* cam = Camera::Main();
    if (!cam) return;
    const Vec3 world = cam->ScreenToWorldPoint(Input::PointerPosition());
    // The hit is only logged; a click changes nothing on the table here.
    if (Collider2D* hit = Physics2D::OverlapPoint(world.xy(), Layers::kAll, true))
        log::Info("Clicked on: ", hit->gameObject().name());
}

Routine LevelManager::_ReloadScene(float interval) {
    co_await WaitSeconds{interval};
    scenes::ReloadActiveScene();
}

}  // namespace lumen
