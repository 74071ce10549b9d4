/*
 * Hands the current application time to the save manager when the game quits.
 */
#include "CoreGameplay/flow/AbstractGameManager.h"

#include "CoreGameplay/save/SaveManager.h"
#include "platform/application.h"

namespace lumen {

void AbstractGameManager::OnApplicationQuit() { SaveManager::SetGameExitTime(Application::Now()); }

}  // namespace lumen
