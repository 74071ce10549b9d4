// lumen-path-check LEVEL_FILE... [--step DEG] [--threads N] [--worst N]
// Aims each level at every step with the predicted path drawn, plays the shot and compares: the
// first contact shown against the one made (on tables that hold still), the struck ball's line,
// the cue ball's line after a ball and off a rail or an obstacle (these on tables that hold still
// too). Prints each figure's median, mean and maximum.
// Exit: 0 done, 2 bad arguments or files.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/levels/LevelData.h"
#include "sim/path_check.h"

using namespace lumen;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "lumen-path-check: %s\n", message.c_str());
    return 2;
}

// One shot's result for one figure: the error in degrees, or a plain 1 for a first contact that
// differs, with the level index, the angle fired and a note saying what was hit.
struct Sample {
    float error;
    int level;
    float degrees;
    std::string note;
};

struct Figure {
    const char* name;
    std::vector<Sample> samples;
    // Sorts the samples in place, since the median, the maximum and the worst list are all read by
    // position. The goal only feeds the "over" count; missing it does not change the exit code.
    void Print(float goal, size_t worst) {
        if (samples.empty()) return void(std::printf("%-26s no shots\n", name));
        std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.error < b.error; });
        double sum = 0;
        size_t over = 0;
        for (const Sample& s : samples) {
            sum += s.error;
            // Strictly above the goal: a sample that equals it does not count as over.
            over += s.error > goal ? 1 : 0;
        }
        // With an even number of samples the median is the upper of the two middle ones: of 4
        // samples it is index 2, the third smallest.
        std::printf("%-26s %7zu shots  median %.3f°  mean %.3f°  max %.3f°  over %.2f°: %zu\n", name, samples.size(),
                    samples[samples.size() / 2].error, sum / static_cast<double>(samples.size()), samples.back().error, goal,
                    over);
        for (size_t i = 0; i < worst && i < samples.size(); ++i) {
            // Counts back from the end of the ascending order, so the largest error prints first.
            const Sample& s = samples[samples.size() - 1 - i];
            std::printf("    level %d at %.1f°: %.3f° %s\n", s.level, static_cast<double>(s.degrees), static_cast<double>(s.error),
                        s.note.c_str());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    double step = 0.1;
    // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
    // worker.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    size_t worst = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it. The whole text must
        // parse, so "5x" fails, and isfinite is needed because from_chars accepts "inf" and "nan".
        auto number = [&](double& out) {
            if (i + 1 >= argc) return false;
            const std::string v = argv[++i];
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
            return ec == std::errc() && p == v.data() + v.size() && std::isfinite(out);
        };
        double n = 0;
        if (a == "--step") {
            if (!number(step) || step <= 0 || step > 90) return Fail("--step takes degrees in (0, 90]");
        } else if (a == "--threads") {
            if (!number(n) || n < 1 || n > 256) return Fail("--threads takes 1 to 256");
            // The range was checked on the double, so the cast is in range and just drops a
            // fraction: 2.7 gives 2 threads.
            threads = static_cast<int>(n);
        } else if (a == "--worst") {
            if (!number(n) || n < 0 || n > 1000) return Fail("--worst takes 0 to 1000");
            worst = static_cast<size_t>(n);
        } else if (a.starts_with("--")) {
            return Fail("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) return Fail("no level files");
    std::vector<levels::LevelData> levelData;
    for (const std::string& f : files) {
        levels::LevelParse parsed = levels::LoadLevelFile(f);
        if (!parsed.level) return Fail(parsed.error);
        levelData.push_back(*parsed.level);
    }
    // Rounded to a whole number of shots, so a step that does not divide 360 leaves an uneven last
    // gap: 7 gives 51 shots, the last at 350. The largest step, 90, still gives 4, so the division
    // by steps below is never by zero.
    const int steps = static_cast<int>(std::lround(360.0 / step));
    const long total = static_cast<long>(steps) * static_cast<long>(levelData.size());

    // Shared by the workers, which append only while holding the lock. Samples from all levels go
    // into the same figures.
    Figure first{"first contact (static)", {}}, struck{"struck ball", {}}, cueBall{"cue ball after a ball", {}},
        rail{"cue ball off a rail", {}}, other{"cue ball off an obstacle", {}};
    long staticShots = 0, agreed = 0;
    std::mutex lock;
    // Hands out job numbers, one to each request, so a worker that draws quick shots simply takes
    // more of them.
    std::atomic<long> next{0};
    std::vector<std::thread> pool;
    for (int w = 0; w < threads; ++w)
        pool.emplace_back([&] {
            for (long job; (job = next++) < total;) {
                // A job number holds both level and angle: with 3600 steps of 0.1, job 7205 is
                // level index 2, step 5, fired at 0.5 degrees. Multiplying the step index avoids
                // the drift of repeated addition.
                const int level = static_cast<int>(job / steps);
                const float degrees = static_cast<float>(static_cast<double>(job % steps) * step);
                const solver::PathCheck c = solver::CheckPath(levelData[static_cast<size_t>(level)], degrees);
                const bool same = c.ShownIsMade();
                // Taken only after CheckPath has returned, so the shots run in parallel and just
                // the bookkeeping waits. It is released at the end of each pass, also on continue.
                std::lock_guard<std::mutex> hold(lock);
                if (!c.tableMoves) {
                    ++staticShots;
                    agreed += same ? 1 : 0;
                    if (!same)
                        first.samples.push_back({1, level, degrees,
                                                 "shown " + (c.shownContact.empty() ? "nothing" : c.shownContact) + ", made " +
                                                     (c.madeContact.empty() ? "nothing" : c.madeContact)});
                }
                // Angles are compared only when the prediction and the shot met the same thing on
                // a table that holds still; otherwise the two lines would describe different
                // events. The names are equal by the time madeContact is tested, so an empty one
                // means neither hit anything.
                if (c.tableMoves || c.shownContact != c.madeContact || c.madeContact.empty() || c.madeTrigger) continue;
                if (c.shownBall) {
                    // A ball contact yields two samples, one for each ball's line; the other
                    // contacts have only the cue ball's.
                    struck.samples.push_back({solver::DegreesBetween(c.shownStruck, c.madeStruck), level, degrees, c.shownContact});
                    cueBall.samples.push_back({solver::DegreesBetween(c.shownCue, c.madeCue), level, degrees, c.shownContact});
                } else {
                    (c.shownContact == "Rails" ? rail : other).samples.push_back({solver::DegreesBetween(c.shownCue, c.madeCue), level, degrees, c.shownContact});
                }
            }
        });
    // The figures are read without the lock from here on, which is sound only once every worker
    // has finished.
    for (std::thread& t : pool) t.join();
    std::printf("%zu levels, every %.2f°, %ld shots\n", levelData.size(), step, total);
    std::printf("%-26s %7ld shots  shown = made: %.3f %%\n", "first contact (static)", staticShots,
                staticShots ? 100.0 * static_cast<double>(agreed) / static_cast<double>(staticShots) : 100.0);
    // These are listed in the order the workers stored them, so with several threads the selection
    // can differ between runs.
    for (size_t i = 0; i < worst && i < first.samples.size(); ++i)
        std::printf("    level %d at %.1f°: %s\n", first.samples[i].level, static_cast<double>(first.samples[i].degrees),
                    first.samples[i].note.c_str());
    struck.Print(0.75f, worst);
    cueBall.Print(2.0f, worst);
    rail.Print(0.5f, worst);
    other.Print(0.5f, worst);
    return 0;
}
