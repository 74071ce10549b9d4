#pragma once
// Level scenes: every level file is a scene path ("levels/level_NN.json", NN from 01); loading
// one reads and checks the file and builds the table.

namespace lumen::content {

/// Registers the loader of level files on the current engine.
void RegisterLevelScenes();

}  // namespace lumen::content
