#pragma once
// The game's one log: plain and error lines (SDL_Log underneath), plus the --trace lines.
// Lines are fixed texts followed by values: log::Info("Loaded level ", index).
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace lumen::log {

enum class Level { Info, Error, Trace };

/// Writes one line. Thread-safe; the sink (if set) sees every line, for tests.
void Write(Level level, std::string_view line);

template <class... A>
std::string Concat(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}
/// False while a plain or error line would reach no one (quiet, and no sink on this thread):
/// such lines are then not even put together.
bool Wanted();
template <class... A>
void Info(const A&... parts) {
    if (Wanted()) Write(Level::Info, Concat(parts...));
}
template <class... A>
void Error(const A&... parts) {
    if (Wanted()) Write(Level::Error, Concat(parts...));
}

/// --trace: "[<game time, 3 decimals>] <event>" when tracing is on, nothing otherwise.
void SetTraceEnabled(bool on);
bool TraceEnabled();
template <class... A>
void Trace(const A&... parts) {
    if (TraceEnabled()) Write(Level::Trace, Concat(parts...));
}

/// Extra receiver of every line (tests capture the log with it). Per thread; empty to clear.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

/// Silences the platform output (the sink still sees everything). Per thread.
void SetQuiet(bool quiet);

}  // namespace lumen::log
