#pragma once
// Level scenes: every level file is a scene path ("levels/level_NN.json", NN from 01); loading
// one reads and checks the file and builds the table.
#include <optional>

namespace lumen::content {

/// Registers the loader of level files on the current engine.
void RegisterLevelScenes();
class ShotCommand;
/// Adds the one-shot command that fires the first shot at `degrees` (at game time `release`,
/// or as soon as the table is ready), without a drag. It lives as long as the engine.
ShotCommand& AddShotCommand(float degrees, std::optional<double> release);
/// Turns the command to `degrees`; it reads its angle only in the frame it fires, so until then
/// nothing on the table depends on it.
void AimShotCommand(ShotCommand& command, float degrees);
/// The frame (counted from the engine's first) in which the command fired, or 0 before.
long ShotCommandFiredAt(const ShotCommand& command);

}  // namespace lumen::content
