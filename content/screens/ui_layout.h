#pragma once
// The UI template of the preload list: the UI manager on its canvas with every screen.
#include "content/game_assets.h"
#include "platform/scene.h"

namespace lumen::content {

Template UiTemplate(const FlowEvents& events);

}  // namespace lumen::content
