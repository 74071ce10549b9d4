#pragma once
// Catches what the game logs during a test: every line, and the errors apart, with the console
// kept quiet. The log goes back to the console when the capture ends.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace lumen::support {

struct LogCapture {
    std::vector<std::string> lines;   ///< every line, errors and trace lines included
    std::vector<std::string> errors;  ///< the error lines alone

    LogCapture() {
        log::SetQuiet(true);
        log::SetSink([this](log::Level level, std::string_view line) {
            lines.emplace_back(line);
            if (level == log::Level::Error) errors.emplace_back(line);
        });
    }
    ~LogCapture() {
        log::SetSink({});
        log::SetQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Lines equal to `line`.
    int Count(std::string_view line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    /// Lines that contain `part`.
    int Mentioning(std::string_view part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    bool Mentions(std::string_view part) const { return Mentioning(part) > 0; }
};

}  // namespace lumen::support
