#pragma once
// Level scenes: every level file is a scene path ("levels/level_NN.json", NN from 01); loading
// one reads and checks the file and builds the table.
#include <optional>

namespace lumen::content {

/// Registers the loader of level files on the current engine.
void RegisterLevelScenes();
/// Adds the one-shot command that fires the first shot at `degrees` (at game time `release`,
/// or as soon as the table is ready), without a drag.
void AddShotCommand(float degrees, std::optional<double> release);

}  // namespace lumen::content
