#pragma once
// The developer tools' command lines, read with CLI11: every refusal is one line naming the
// argument and the accepted values, and exits with code 2.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/printable.h"

namespace lumen::tools {

/// A number from `lo` to `hi` (finite: "nan" and "inf" are refused), described in errors as
/// `what`, e.g. "degrees, 0.01 to 90".
inline CLI::Validator NumberIn(double lo, double hi, std::string what) {
    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            double v = 0;
            const char* end = text.data() + text.size();
            const auto [p, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || p != end || !std::isfinite(v) || v < lo || v > hi)
                return "\"" + text + "\" is not a number of " + what;
            return {};
        },
        what);
}

/// A whole number from `lo` to `hi`, e.g. "a count from 1 to 1024".
inline CLI::Validator WholeIn(long long lo, long long hi, std::string what) {
    return CLI::Validator(
        [lo, hi, what](std::string& text) -> std::string {
            long long v = 0;
            const char* end = text.data() + text.size();
            const auto [p, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || p != end || v < lo || v > hi) return "\"" + text + "\" is not " + what;
            return {};
        },
        what);
}

/// Parses the command line; an exit code when the tool should stop at once (0 after --help,
/// 2 after one line naming what is wrong), nothing when it should run.
inline std::optional<int> Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        // What was given is quoted as it came: escaped, so that it stays one line.
        std::fprintf(stderr, "%s: %s\n", app.get_name().c_str(), PrintableText(e.what(), 300).c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace lumen::tools
