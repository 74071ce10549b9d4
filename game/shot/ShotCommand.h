#pragma once
// The shot command: fires the table's first shot at a given angle (and, on tables that move, at a
// given game time) without a drag. `--shot` plays through it, and so does every solver shot.
#include <optional>

namespace lumen {

class ShotCommand;
/// Adds the one-shot command that fires the first shot at `degrees` (at game time `release`,
/// or as soon as the table is ready), without a drag. It lives as long as the engine.
ShotCommand& AddShotCommand(float degrees, std::optional<double> release);
/// Turns the command to `degrees`. It reads its angle only in the frame it fires, so until then
/// nothing on the table depends on it; once fired, the stroke is turned, which the strike then
/// follows (see InputControler::TurnStroke), so until the strike nothing else depends on it.
void AimShotCommand(ShotCommand& command, float degrees);

}  // namespace lumen
