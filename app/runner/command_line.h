#pragma once
// The game's command line (also used by the tests and tools).
#include <optional>
#include <string>
#include <vector>

namespace lumen::app {

struct Screenshot {
    double gameTime = 0;
    std::string file;
};

struct CommandLine {
    bool headless = false;
    double seconds = 10.0;
    bool secondsGiven = false;  // a window then closes after that much real time
    bool trace = false;
    std::string dataDir;  // empty: the platform's per-user data folder
    std::string assetsDir;  // empty: found beside the program (DefaultAssetsDir)
    bool dumpPrefs = false;
    std::string script;
    std::vector<Screenshot> screenshots;
    std::optional<int> level;
    std::optional<double> shot;
    std::optional<double> release;
    /// The sandbox configuration file; empty: "sandbox.json" in the data folder, when present.
    std::string sandboxConfig;
    /// --sandbox NAME=VALUE settings, in order, applied over the file.
    std::vector<std::string> sandboxSettings;
    std::optional<uint64_t> seed;
    bool help = false;
};

struct ParseResult {
    CommandLine line;
    std::string error;  // one line naming the argument; empty when parsing succeeded
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();

}  // namespace lumen::app
