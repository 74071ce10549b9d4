#pragma once
// The endless run (level -1): table after table generated from the run's seed, each one played
// by the solver before it is offered (a table without a winning range of at least 1 degree is
// never shown), harder as the run goes on. The seed is shown on the table so a run can be
// played again; a win moves on to the next table, a loss tries the same one again.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "game/levels/TableGenerator.h"

namespace lumen::content {

inline constexpr const char* kEndlessScenePath = "endless/run";
/// The narrowest widest winning range a generated table may have, degrees.
inline constexpr float kEndlessMinRange = 1.0f;

/// Registers the endless run's scene on the current engine; `seed` starts the run (a fresh
/// seed from the clock when empty).
void RegisterEndlessScene(std::optional<uint64_t> seed = std::nullopt);

/// Starts checking the run's first table from `seed` (as RegisterEndlessScene would choose it)
/// on a thread of its own, so that it is ready sooner when the run is the first thing played:
/// the window and the sound start meanwhile. RegisterEndlessScene keeps the seed chosen here.
void CheckFirstEndlessTable(std::optional<uint64_t> seed = std::nullopt);

/// Table `index` of the run from `seed`, checked by the solver, with its tips. The same seed
/// and index always give the same table. `threads` as the solver's sweep (0: every core). Call
/// it on a thread without an engine: the shots run in engines of their own.
levels::GeneratedTable EndlessTable(uint64_t seed, int index, int threads = 0);

// The daily table: one table per UTC date, the same for every player, made by the run's
// generator with the date (yyyymmdd) as the seed. It plays in the endless run's scene; a loss
// tries it again, and the fewest tries it took to win it are kept for the day under
// "DailyBest<yyyymmdd>".

/// Which table of the date's run is the day's: a middling one, on a varied table.
inline constexpr int kDailyRunIndex = 14;
/// The UTC date of `now` as yyyymmdd (20270101).
uint32_t DailyDate(std::chrono::system_clock::time_point now);
/// Today's UTC date as yyyymmdd.
uint32_t TodaysDate();
/// The preference key of the day's best: "DailyBest20270101".
std::string DailyBestKey(uint32_t date);
/// The day's table (as EndlessTable, named "Daily table yyyy-mm-dd").
levels::GeneratedTable DailyTable(uint32_t date, int threads = 0);
/// What the endless scene plays from now on: the table of `date`, or (empty) the run. The main
/// menu's daily button chooses the day's table; showing the main menu chooses the run again.
/// Choosing a date starts its count of tries afresh.
void ChooseDailyTable(std::optional<uint32_t> date);

/// EndlessTable without its aim tip: its 1-degree check at a tenth of a degree ends as soon as a
/// range a degree wide is proven (the table is the same; its tips hold the idea's alone). The
/// same rules for threads.
levels::GeneratedTable EndlessTableUnaimed(uint64_t seed, int index, int threads = 0);
/// The aim tip the solver suggests for `level` (every angle played), as a tip's text.
std::optional<std::string> EndlessAimTip(const levels::LevelData& level, int threads = 0);

}  // namespace lumen::content
