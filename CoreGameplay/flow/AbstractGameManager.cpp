#include "CoreGameplay/flow/AbstractGameManager.h"

#include "CoreGameplay/save/SaveManager.h"
#include "platform/application.h"

namespace lumen {

void AbstractGameManager::OnApplicationQuit() { SaveManager::SetGameExitTime(Application::Now()); }

// A paused app may be ended without ever quitting (a phone reclaiming it, a browser tab closed:
// a page never quits), so the moment it was left is stored on every pause as well.
void AbstractGameManager::OnApplicationPause(bool paused) {
    if (paused) SaveManager::SetGameExitTime(Application::Now());
}

}  // namespace lumen
