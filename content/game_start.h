#pragma once
// What the command line asks of a run, handed to the content that builds the game.
#include <cstdint>
#include <optional>
#include <string>

namespace lumen::content {

struct GameStart {
    bool headless = true;
    std::optional<int> level;      // play this level on its own
    std::optional<double> shot;    // fire the first shot at this angle
    std::optional<double> release; // ... at this game time
    std::optional<uint64_t> seed;  // the endless run's seed
};

/// What the first scene needs that can start on the current engine before the window and the
/// sound do: with the endless run on its own (level -1), its first table's check; with the
/// menus, the painting of the splash's art.
void PrepareStart(const GameStart& start);

/// Registers the game's scenes and systems on the current engine and loads the first scene.
/// Returns false (with the reason logged) when the game cannot start.
bool StartGame(const GameStart& start);

}  // namespace lumen::content
