/*
 * Turns the argument list into a ParseResult in one pass from left to right. Each argument is
 * matched against the option names; those that need a value take the next argument, which is
 * converted and range-checked before it is stored. The first problem sets the error text and
 * returns at once, so options read before it remain in the line and the error must be checked
 * first. A repeated option replaces its earlier value, except screenshots and sandbox settings,
 * which accumulate in the order given.
 */
#include "app/runner/command_line.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <cmath>

#include "platform/printable.h"

namespace lumen::app {

namespace {

// Game time is kept in floats: past a day of it a 1/60 s frame would barely move the clock.
constexpr double kMaxSeconds = 86400.0;
constexpr double kMaxShotDegrees = 360.0;

// The whole text must be one number: "1.5" gives 1.5, while "1.5s" stops before the end and gives
// nothing. from_chars also reads "inf" and "nan", so the finite check is what keeps them out of
// the range tests.
std::optional<double> ParseNumber(const std::string& text) {
    double v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Text such as "3.5" stops at the dot and is refused, as is a number too large for int.
std::optional<int> ParseInt(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

}  // namespace

std::string Usage() {
    return "usage: lumen-drift [--headless] [--seconds S] [--trace] [--data-dir DIR] [--dump-prefs]\n"
           "                   [--assets-dir DIR]\n"
           "                   [--script FILE] [--screenshot T:FILE]... [--level N] [--shot DEG] [--seed N]\n"
           "                   [--release T]";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& c = r.line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances the loop's own index, so the value is not read again as an option. It takes
        // whatever follows, even text with leading dashes: "--script --trace" names a script file
        // "--trace".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = "missing value for " + PrintableText(a, 80);
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Flags take no value. Help is only recorded, so a bad argument after it still ends in an
        // error.
        if (a == "--headless") c.headless = true;
        else if (a == "--trace") c.trace = true;
        else if (a == "--dump-prefs") c.dumpPrefs = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else if (a == "--seconds") {
            if (!value(v)) return r;
            auto n = ParseNumber(v);
            if (!n || *n < 0 || *n > kMaxSeconds) {
                r.error = "bad value for --seconds: \"" + PrintableText(v, 80) + "\" (a number of seconds from 0 to 86400)";
                return r;
            }
            c.seconds = *n;
            c.secondsGiven = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            if (v.empty()) { r.error = "bad value for --data-dir: empty path"; return r; }
            c.dataDir = v;
        } else if (a == "--assets-dir") {
            if (!value(v)) return r;
            std::error_code ec;
            // The folder must exist while parsing. The error_code overload reports a missing or
            // unreadable path as false instead of throwing.
            if (v.empty() || !std::filesystem::is_directory(std::filesystem::path(v) / "levels", ec)) {
                r.error = "bad value for --assets-dir: \"" + v + "\" (a folder with the game's levels/)";
                return r;
            }
            c.assetsDir = v;
        } else if (a == "--script") {
            if (!value(v)) return r;
            if (v.empty()) { r.error = "bad value for --script: empty path"; return r; }
            c.script = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            // Splits at the first colon, so "2.5:a:b.png" gives 2.5 seconds and the file
            // "a:b.png".
            const auto colon = v.find(':');
            auto t = colon == std::string::npos ? std::nullopt : ParseNumber(v.substr(0, colon));
            // The test of t comes first because without a colon the position is npos, and adding 1
            // would wrap it to 0. The last test refuses an empty file name, as in "3:".
            if (!t || *t < 0 || colon + 1 >= v.size()) {
                r.error = "bad value for --screenshot: \"" + PrintableText(v, 80) + "\" (expected T:FILE, T seconds of game time)";
                return r;
            }
            c.screenshots.push_back({*t, v.substr(colon + 1)});
        } else if (a == "--level") {
            if (!value(v)) return r;
            auto n = ParseInt(v);
            if (!n || *n < -1) { r.error = "bad value for --level: \"" + PrintableText(v, 80) + "\" (a level index from 0, or -1 for the endless run)"; return r; }
            c.level = *n;
        } else if (a == "--shot") {
            if (!value(v)) return r;
            auto n = ParseNumber(v);
            if (!n || std::abs(*n) > kMaxShotDegrees) {
                r.error = "bad value for --shot: \"" + PrintableText(v, 80) + "\" (an angle in degrees, -360 to 360)";
                return r;
            }
            c.shot = *n;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            auto n = ParseInt(v);
            if (!n || *n < 0) { r.error = "bad value for --seed: \"" + PrintableText(v, 80) + "\" (the endless run's seed, a whole number from 0)"; return r; }
            c.seed = static_cast<uint64_t>(*n);
        } else if (a == "--release") {
            if (!value(v)) return r;
            auto n = ParseNumber(v);
            if (!n || *n < 0) { r.error = "bad value for --release: \"" + PrintableText(v, 80) + "\" (seconds of game time >= 0)"; return r; }
            c.release = *n;
        } else if (a == "--sandbox-config") {
            if (!value(v)) return r;
            if (v.empty()) { r.error = "bad value for --sandbox-config: empty path"; return r; }
            c.sandboxConfig = v;
        } else if (a == "--sandbox") {
            if (!value(v)) return r;
            const auto eq = v.find('=');
            // Only an empty name is refused: "a=" and "a=b=c" both pass, and the text is stored
            // unsplit.
            if (eq == std::string::npos || eq == 0) { r.error = "bad value for --sandbox: \"" + PrintableText(v, 80) + "\" (expected NAME=VALUE)"; return r; }
            c.sandboxSettings.push_back(v);
        } else {
            r.error = "unknown argument: " + PrintableText(a, 80);
            return r;
        }
    }
    return r;
}

}  // namespace lumen::app
