#pragma once
// A state of the game flow: a plain object owned by the state machine, linked to the states it
// moves to. A state listens to its game events only while it is current (it adds its listeners
// in EnterState and removes equal ones in ExitState).
#include <functional>
#include <utility>
#include <vector>

#include "CoreGameplay/flow/AbstractGameEvent.h"
#include "CoreGameplay/screens/Screens.h"
#include "CoreGameplay/ui/UIManager.h"
#include "platform/log.h"

namespace lumen {

class GamePlayStateControler;

class AbstractGameState {
public:
    explicit AbstractGameState(GamePlayStateControler& controler) : StateControler(&controler) {}
    virtual ~AbstractGameState() = default;
    AbstractGameState(const AbstractGameState&) = delete;
    AbstractGameState& operator=(const AbstractGameState&) = delete;

    /// The class name, as traced at entry ("DelayState").
    virtual const char* Name() const = 0;

    AbstractGameState* NextState = nullptr;      ///< forward: win, continue, done
    AbstractGameState* PreviousState = nullptr;  ///< back: loss, back, not playing
    AbstractGameState* HoldState = nullptr;      ///< aside: pause, shop
    GamePlayStateControler* StateControler;
    /// Set by the state that moves into this one: does play go on? (read by the unload state)
    bool PlayGame = false;
    /// Show no screen and pass straight on (level-complete and game-over states only).
    bool PassState = false;

    /// Sets the three links; any may be null.
    void AddLink(AbstractGameState* next, AbstractGameState* previous, AbstractGameState* hold);
    void ClearLink() { AddLink(nullptr, nullptr, nullptr); }

    /// Start the state machine's switch towards the link. A move along an empty link is ignored
    /// (with a log line): some graphs leave links empty that a listening state could take.
    void MoveNextState() { MoveTo(NextState, "next"); }
    void MovePreviousState() { MoveTo(PreviousState, "previous"); }
    void MoveHoldState() { MoveTo(HoldState, "hold"); }

    /// Asks for the state's screen; `delay` receives how long the switch waits before entry.
    virtual void Preload(float& /*delay*/) {}
    virtual void EnterState() {}
    virtual void UpdateState() = 0;
    virtual void ExitState() {}

protected:
    /// An event this state answers while current, and the handler that answers it.
    struct Subscription {
        AbstractGameEvent* event;
        GameAction action;
    };
    /// The state's subscriptions, built afresh at each call (equal actions each time).
    virtual std::vector<Subscription> Subscriptions() { return {}; }
    void StartListening();
    void StopListening();

    /// Shows T's view through the UI manager (keepHistory is true for every state).
    template <class T>
    void ShowUI(float& delay, bool keepHistory) {
        if (UIManager* ui = UIManager::Instance()) ui->Show<T>(delay, keepHistory);
        else log::Error("No UI Manager Found: cannot show ", UIManager::ViewName(typeid(T)));
    }
    /// The hide delay of the view shown now; 0 when none is shown.
    float PreviousStateDelay() const;
    /// Runs `action` once after `delay` s of game time, on the global routine runner (so it runs
    /// even when this state is no longer current).
    void ExecuteAction(float delay, std::function<void()> action);

    /// Sets PlayGame of a link, logged when the link is empty.
    void SetPlayGame(AbstractGameState* link, bool playGame, const char* which);

private:
    void MoveTo(AbstractGameState* target, const char* which);
};

}  // namespace lumen
