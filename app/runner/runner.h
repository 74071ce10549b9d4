#pragma once

namespace lumen::app {

/// The whole program: parses the command line, runs the game, returns the exit code
/// (0 done, 2 bad arguments or unreadable files).
int Main(int argc, char** argv);

}  // namespace lumen::app
