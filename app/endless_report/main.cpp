// lumen-endless [--tables N] [--seeds S] [--first SEED] [--threads N] [--out DIR] [--only TABLE]
// Lays the endless run's first N tables for S seeds (from --first on) as the game offers them,
// plays every angle of each at 0.1 degrees, and prints per table its idea, size, share of winning
// shots and widest winning range, then the mean share by stretches of five tables, the narrowest
// widest range, and the ideas no table was laid around. With --out, each table is also written
// there as a level file (endless_<seed>_<table>.json) for lumen-solve; --only N lays table N alone.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/endless_run.h"
#include "game/levels/LevelBuilder.h"
#include "sim/aim_tips.h"
#include "sim/sweep.h"

using namespace lumen;

namespace {

// A whole number from `lo` to `hi`, all of `text`; else empty.
std::optional<unsigned long long> Whole(const std::string& text, unsigned long long lo, unsigned long long hi) {
    unsigned long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long tablesGiven = 50, seedsGiven = 4, threadsGiven = 0, first = 1, onlyGiven = 0;
    std::string out;
    // Each option, the range its value must lie in and where it goes (threads 0: every core).
    struct Option {
        const char* name;
        unsigned long long lo, hi;
        unsigned long long* into;
    };
    const Option options[] = {{"--tables", 1, 500, &tablesGiven},   {"--seeds", 1, 100, &seedsGiven},
                              {"--first", 0, 1ull << 62, &first},   {"--threads", 1, 1024, &threadsGiven},
                              {"--only", 1, 500, &onlyGiven}};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const Option* option = nullptr;
        for (const Option& o : options)
            if (a == o.name) option = &o;
        if (option) {
            const auto v = Whole(i + 1 < argc ? argv[i + 1] : "", option->lo, option->hi);
            if (!v) {
                std::fprintf(stderr, "lumen-endless: %s takes a whole number from %llu to %llu\n", option->name, option->lo,
                             option->hi);
                return 2;
            }
            *option->into = *v;
            ++i;
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "lumen-endless: unknown argument: %s (usage: lumen-endless [--tables N] [--seeds S] "
                                 "[--first SEED] [--threads N] [--out DIR] [--only TABLE])\n",
                         a.c_str());
            return 2;
        }
    }
    const int tables = static_cast<int>(tablesGiven), seeds = static_cast<int>(seedsGiven);
    const int threads = static_cast<int>(threadsGiven), only = static_cast<int>(onlyGiven);
    levels::DefineLayers();
    std::vector<double> sum(static_cast<size_t>(tables), 0.0);
    float narrowest = 1e9f;
    std::map<std::string, int> ideas;
    for (int k = 0; k < seeds; ++k) {
        const uint64_t seed = first + static_cast<uint64_t>(k);
        for (int i = 0; i < tables; ++i) {
            if (only > 0 && i + 1 != only) continue;
            const levels::GeneratedTable t = content::EndlessTable(seed, i, threads);
            solver::SweepOptions options;
            options.step = 0.1f;
            options.threads = threads;
            const auto r = solver::Sweep(t.level, options);
            if (!out.empty()) {
                std::filesystem::create_directories(out);
                std::ofstream(std::filesystem::path(out) / ("endless_" + std::to_string(seed) + "_" + std::to_string(i + 1) + ".json")) << t.json << "\n";
            }
            const float widest = solver::WidestRange(r);
            narrowest = std::min(narrowest, widest);
            sum[static_cast<size_t>(i)] += r.winFraction;
            // The idea the table was laid around (its first tip): the run's, or the gentle
            // fallback when none of that idea passed.
            std::string idea = "?";
            for (int k = 0; k < levels::kTableIdeaCount; ++k)
                if (!t.level.tips.empty() && t.level.tips.front() == levels::IdeaTip(static_cast<levels::TableIdea>(k)))
                    idea = std::string(levels::IdeaName(static_cast<levels::TableIdea>(k)));
            ++ideas[idea];
            std::printf("seed %llu table %2d  %-16s %4.1f x %4.1f  win %6.2f%%  widest %5.1f\n", static_cast<unsigned long long>(seed), i + 1,
                        idea.c_str(), static_cast<double>(t.level.tableSize.x), static_cast<double>(t.level.tableSize.y),
                        100.0 * r.winFraction, static_cast<double>(widest));
            std::fflush(stdout);
        }
    }
    std::printf("mean win %% by tables of five:");
    for (int b = 0; b * 5 < tables; ++b) {
        double s = 0;
        int n = 0;
        for (int i = b * 5; i < std::min(tables, b * 5 + 5); ++i, ++n) s += sum[static_cast<size_t>(i)];
        std::printf(" %.2f", 100.0 * s / (n * seeds));
    }
    std::printf("\nnarrowest widest range: %.1f degrees\n", static_cast<double>(narrowest));
    std::printf("ideas never dealt:");
    bool none = true;
    for (int k = 0; k < levels::kTableIdeaCount; ++k) {
        const std::string name(levels::IdeaName(static_cast<levels::TableIdea>(k)));
        if (!ideas.count(name)) {
            std::printf(" %s", name.c_str());
            none = false;
        }
    }
    std::printf("%s\n", none ? " none" : "");
    return 0;
}
