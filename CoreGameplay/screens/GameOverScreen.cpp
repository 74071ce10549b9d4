/*
 * Clears the skip-delay flag before raising the replay event, if one is set.
 */
#include "CoreGameplay/screens/GameOverScreen.h"

namespace lumen {

void GameOverScreen::OnPlayAgain() {
    SetSkipDelay(false);
    if (m_PlayAgainEvent) m_PlayAgainEvent->Raise();
}

}  // namespace lumen
