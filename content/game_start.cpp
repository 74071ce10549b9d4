#include "content/game_start.h"

#include "platform/log.h"

namespace lumen::content {

bool StartGame(const GameStart&) {
    log::Info("Lumen Drift starting");
    return true;
}

}  // namespace lumen::content
