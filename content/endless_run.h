#pragma once
// The endless run (level -1): table after table generated from the run's seed, each one played
// by the solver before it is offered (a table without a winning range of at least 1 degree is
// never shown), harder as the run goes on. The seed is shown on the table so a run can be
// played again; a win moves on to the next table, a loss tries the same one again.
#include <cstdint>
#include <optional>
#include <string>

#include "game/levels/TableGenerator.h"

namespace lumen::content {

inline constexpr const char* kEndlessScenePath = "endless/run";
/// The narrowest widest winning range a generated table may have, degrees.
inline constexpr float kEndlessMinRange = 1.0f;

/// The share of angles the run aims to let win on table `index`: from 6 % on the first five
/// tables, falling band by band of five down to 0.5 % from table 41 on, near the hardest
/// shipped levels. A table is offered when its measured share is within a factor of two of it
/// (the last attempts take any table that keeps the 1 degree rule).
double EndlessWinTarget(int index);

/// Registers the endless run's scene on the current engine; `seed` starts the run (a fresh
/// seed from the clock when empty).
void RegisterEndlessScene(std::optional<uint64_t> seed = std::nullopt);

/// Table `index` of the run from `seed`, checked by the solver, with its tips. The same seed
/// and index always give the same table. `threads` as the solver's sweep (0: every core). Call
/// it on a thread without an engine: the shots run in engines of their own.
levels::GeneratedTable EndlessTable(uint64_t seed, int index, int threads = 0);

/// EndlessTable without its aim tip: the check ends as soon as a wide enough winning range is
/// proven (the table is the same; its tips hold the idea's alone). The same rules for threads.
levels::GeneratedTable EndlessTableUnaimed(uint64_t seed, int index, int threads = 0);
/// The aim tip the solver suggests for `level` (every angle played), as a tip's text.
std::optional<std::string> EndlessAimTip(const levels::LevelData& level, int threads = 0);

}  // namespace lumen::content
