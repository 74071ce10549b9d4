#include "CoreGameplay/flow/states/LevelCompleteState.h"

#include <limits>

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

std::vector<AbstractGameState::Subscription> LevelCompleteState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &LevelCompleteState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &LevelCompleteState::OnBack)}};
}

void LevelCompleteState::Preload(float& delay) {
    if (!PassState) {
        ShowUI<LevelCompleteScreen>(delay, true);
        return;
    }
    // No screen: continue once the screen still shown has hidden. The switch itself does not wait.
    ExecuteAction(PreviousStateDelay(), [this] { OnContinue(); });
}

void LevelCompleteState::EnterState() {
    StartListening();
    // The endless run (-1) never reaches the progress, which starts at 0. The progress names a
    // level to play, so it stops at the last one shipped.
    const AbstractGameManager* gm = StateControler->GameManager();
    const int last = gm && gm->LevelCount > 0 ? gm->LevelCount - 1 : std::numeric_limits<int>::max();
    if (SaveManager::CurrentLevel() >= SaveManager::LevelProgress() && SaveManager::LevelProgress() < last)
        SaveManager::SetLevelProgress(SaveManager::LevelProgress() + 1);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(SoundID::LevelComplete);
    else log::Error("No Audio Manager Found: level-complete sound not played");
}

void LevelCompleteState::OnContinue() {
    StateControler->ClearLevel();
    SetPlayGame(NextState, true, "next");
    MoveNextState();
}

void LevelCompleteState::OnBack() {
    // The next state's flag on purpose: under MAINMENU next and previous are the same unload
    // state, which then unloads the level and returns to the menu.
    StateControler->ClearLevel();
    SetPlayGame(NextState, false, "next");
    MovePreviousState();
}

}  // namespace lumen
