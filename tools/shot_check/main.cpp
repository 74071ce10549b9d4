// lumen-shots LEVEL_FILE... [--sweep LEVEL_FILE] [--step DEG]
// Plays shots with the game's own code and prints each one's answer, one line per shot, so that
// two builds of the game (the desktop one and the browser one) can be compared line by line:
//   tip <file> <angle> <release> <outcome> <frames> <decided at>   each level's tip shot
//   sweep <file> <angle> <outcome> <frames> <decided at>           every angle of --sweep's level
// Numbers are printed exactly (shortest round-trip form). Exit 2 on bad arguments or files.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "sim/aim_tips.h"
#include "sim/shot_simulation.h"
#include "sim/sweep.h"
#include "game/levels/LevelBuilder.h"

using namespace lumen;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "lumen-shots: %s\n", message.c_str());
    return 2;
}

const char* OutcomeName(solver::Outcome o) {
    switch (o) {
        case solver::Outcome::Win: return "win";
        case solver::Outcome::Loss: return "loss";
        case solver::Outcome::Undecided: return "undecided";
    }
    return "?";
}

template <class T>
std::string Exact(T value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string Line(const solver::ShotResult& r) {
    return std::string(OutcomeName(r.outcome)) + " " + std::to_string(r.frames) + " " + Exact(r.decidedAt);
}

std::optional<levels::LevelData> Load(const std::string& file, std::string& error) {
    levels::LevelParse parsed = levels::LoadLevelFile(file);
    if (!parsed.level) error = parsed.error;
    return parsed.level;
}

// The moment a tip names, as the sweep's release rows count it (row 0: as early as allowed).
std::optional<double> Release(const levels::LevelData& level, int row) {
    const auto period = solver::MotionPeriod(level);
    if (row == 0 || !period) return std::nullopt;
    return *period * static_cast<double>(row) / 8.0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::string sweepFile;
    float step = 0.1f;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sweep" && i + 1 < argc) {
            sweepFile = argv[++i];
        } else if (a == "--step" && i + 1 < argc) {
            const std::string s = argv[++i];
            auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), step);
            if (ec != std::errc() || p != s.data() + s.size() || !(step >= 0.01f) || step > 90.0f)
                return Fail("--step wants degrees from 0.01 to 90, not " + s);
        } else if (!a.empty() && a[0] == '-') {
            return Fail("unknown argument " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty() && sweepFile.empty()) return Fail("no level files (lumen-shots LEVEL_FILE... [--sweep LEVEL_FILE])");
    levels::DefineLayers();
    for (const std::string& file : files) {
        std::string error;
        const auto level = Load(file, error);
        if (!level) return Fail(error);
        const auto tip = solver::ParseAimTip(*level, level->tips);
        if (!tip) return Fail(file + ": no tip names the winning angle");
        const auto release = Release(*level, tip->phase.value_or(0));
        const solver::ShotResult r = solver::SimulateShot(*level, tip->angle, release);
        std::printf("tip %s %s %s %s\n", file.c_str(), Exact(tip->angle).c_str(),
                    release ? Exact(*release).c_str() : "-", Line(r).c_str());
    }
    if (!sweepFile.empty()) {
        std::string error;
        const auto level = Load(sweepFile, error);
        if (!level) return Fail(error);
        const long count = std::lround(360.0 / step);
        for (long k = 0; k < count; ++k) {
            const float angle = static_cast<float>(k) * step;
            const solver::ShotResult r = solver::SimulateShot(*level, angle, std::nullopt);
            std::printf("sweep %s %s %s\n", sweepFile.c_str(), Exact(angle).c_str(), Line(r).c_str());
        }
    }
    return 0;
}
