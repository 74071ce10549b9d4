/*
 * Runs the main menu as a state: it listens for the controller's events while current and turns
 * each into a move to a neighbouring state. Under DIRECT, entry itself raises the continue event,
 * so the player passes the menu without a press.
 */
#include "CoreGameplay/flow/states/MainMenuState.h"

#include "CoreGameplay/feedback/AudioManager.h"
#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/save/SaveManager.h"

namespace lumen {

void MainMenuState::Preload(float& delay) { ShowUI<MainMenu>(delay, true); }

std::vector<AbstractGameState::Subscription> MainMenuState::Subscriptions() {
    return {{StateControler->ContinueEvent(), GameAction(this, &MainMenuState::OnContinue)},
            {StateControler->BackEvent(), GameAction(this, &MainMenuState::OnBack)},
            {StateControler->ShopEvent(), GameAction(this, &MainMenuState::OnHold)}};
}

void MainMenuState::EnterState() {
    // Listening must start first: UpdateMenuState may raise ContinueEvent at once, and OnContinue
    // hears it only through the subscription.
    StartListening();
    UpdateMenuState();
    // Under DIRECT the move into play has already begun here; the music starts all the same.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(SoundID::MenuMusic, true);
    else log::Error("No Audio Manager Found: menu music not started");
}

void MainMenuState::UpdateMenuState() {
    if (StateControler->EType() != GamePlayStateControler::EntryType::DIRECT) return;
    // The level is set before the event is raised, because the raise can start the move into play
    // immediately.
    StateControler->SetLevel(SaveManager::LevelProgress());
    if (AbstractGameEvent* e = StateControler->ContinueEvent()) e->Raise();
}

void MainMenuState::OnContinue() {
    SetPlayGame(NextState, true, "next");
    MoveNextState();
}

}  // namespace lumen
