#include "CoreGameplay/flow/AbstractGameState.h"

#include "CoreGameplay/flow/GamePlayStateControler.h"
#include "CoreGameplay/flow/RoutineRunner.h"

namespace lumen {

namespace {

Routine DelayExecution(float delay, std::function<void()> action) {
    co_await WaitSeconds{delay};
    if (action) action();
}

}  // namespace

void AbstractGameState::AddLink(AbstractGameState* next, AbstractGameState* previous, AbstractGameState* hold) {
    NextState = next;
    PreviousState = previous;
    HoldState = hold;
}

void AbstractGameState::MoveTo(AbstractGameState* target, const char* which) {
    // The graphs leave some links empty although the state listens to the event that would take
    // them (the shop's next link under DIRECT, for one). Such a move has nowhere to go: it is
    // ignored and the state stays current.
    if (!target) {
        log::Info("No ", which, " state from ", Name(), ": move ignored");
        return;
    }
    StateControler->SwitchState(target);
}

void AbstractGameState::StartListening() {
    for (Subscription& s : Subscriptions()) {
        if (s.event) s.event->AddListner(s.action);
        else log::Error(Name(), ": an event asset of the state machine is not set");
    }
}

void AbstractGameState::StopListening() {
    for (Subscription& s : Subscriptions())
        if (s.event) s.event->RemoveListner(s.action);
}

float AbstractGameState::PreviousStateDelay() const {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->CurrentDelay() : 0.0f;
}

void AbstractGameState::ExecuteAction(float delay, std::function<void()> action) {
    RoutineRunner::Start(DelayExecution(delay, std::move(action)));
}

void AbstractGameState::SetPlayGame(AbstractGameState* link, bool playGame, const char* which) {
    if (link) link->PlayGame = playGame;
    else log::Info("No ", which, " state from ", Name(), " to tell whether play goes on");
}

}  // namespace lumen
