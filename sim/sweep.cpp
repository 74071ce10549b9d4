#include "sim/sweep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "sim/release_replay.h"

namespace lumen::solver {

namespace {

size_t AngleCount(float step) { return static_cast<size_t>(std::floor(360.0f / step + 0.5f)); }

// Ranges of consecutive winning indices; a range touching both 0 and 360 is joined across the
// seam (reported with `to` beyond 360).
std::vector<WinRange> Ranges(const std::vector<int>& wins, float step) {
    std::vector<WinRange> out;
    const size_t n = wins.size();
    size_t i = 0;
    while (i < n) {
        if (!wins[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        int best = 0;
        while (j < n && wins[j]) best = std::max(best, wins[j++]);
        out.push_back({static_cast<float>(i) * step, static_cast<float>(j - 1) * step, best});
        i = j;
    }
    if (out.size() > 1 && wins.front() && wins.back()) {
        WinRange last = out.back();
        out.pop_back();
        out.front().from = last.from - 360.0f;
        out.front().releasesWon = std::max(out.front().releasesWon, last.releasesWon);
    }
    for (auto& r : out)
        if (r.from < 0) {
            r.from += 360.0f;
            r.to += 360.0f;
        }
    return out;
}

}  // namespace

std::optional<double> MotionPeriod(const levels::LevelData& level) {
    double period = 0;
    auto consider = [&](levels::Motion m, float frequency) {
        if ((m == levels::Motion::HORIZONTAL || m == levels::Motion::VIRTICAL) && frequency > 0)
            period = std::max(period, 2.0 * 3.14159265358979 / frequency);
    };
    for (const auto& p : level.pockets) consider(p.motion, p.frequency);
    for (const auto& o : level.obstacles) consider(o.motion, o.frequency);
    if (period <= 0) return std::nullopt;
    return period;
}

bool SweepResult::Wins(float angle) const {
    const size_t n = outcomes.empty() ? 0 : outcomes.front().size();
    if (n == 0) return false;
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    const size_t i = static_cast<size_t>(std::lround(a / step)) % n;
    for (const auto& row : outcomes)
        if (row[i] == Outcome::Win) return true;
    return false;
}

namespace {

struct Shot {
    size_t release, angle;
};

// Runs the shots on worker threads (the calling thread works too), filling outcome and nearness.
class ShotRunner {
public:
    ShotRunner(const levels::LevelData& level, const SweepOptions& options, SweepResult& r)
        : m_Level(level), m_Options(options), m_Result(r),
          m_Near(r.outcomes.size(), std::vector<float>(r.outcomes.empty() ? 0 : r.outcomes.front().size(), 0.0f)) {}

    void Run(const std::vector<Shot>& shots, size_t doneBefore, size_t expected) {
        const unsigned threads = m_Options.threads > 0 ? static_cast<unsigned>(m_Options.threads)
                                                       : std::max(1u, std::thread::hardware_concurrency());
        std::atomic<size_t> next{0}, done{0}, reused{0};
        // The shots come in order of release time, so each worker keeps one table per release
        // time it works on.
        auto work = [&] {
            std::optional<ReleaseReplay> replay;
            if (m_Options.reuse && ReleaseReplay::Available()) replay.emplace(m_Level);
            for (size_t k; (k = next.fetch_add(1)) < shots.size();) {
                const Shot s = shots[k];
                const double release = m_Result.releases[s.release];
                const float angle = static_cast<float>(s.angle) * m_Options.step;
                const std::optional<double> at = release < 0 ? std::nullopt : std::optional<double>(release);
                const ShotResult r = replay ? replay->Play(angle, at) : SimulateShot(m_Level, angle, at);
                m_Result.outcomes[s.release][s.angle] = r.outcome;
                m_Near[s.release][s.angle] = r.nearMiss;
                if (m_Options.keepShots) m_Result.shotResults[s.release][s.angle] = r;
                done.fetch_add(1);
            }
            if (replay) reused.fetch_add(static_cast<size_t>(replay->Reused()));
        };
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
        if (m_Options.progress) {
            // The calling thread reports progress while the workers run, then works too.
            std::thread reporter([&] {
                while (done.load() < shots.size()) {
                    m_Options.progress(doneBefore + done.load(), expected);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
            work();
            for (auto& t : pool) t.join();
            reporter.join();
        } else {
            work();
            for (auto& t : pool) t.join();
        }
        m_Result.shots += shots.size();
        m_Result.reusedShots += reused.load();
    }

    float Near(size_t release, size_t angle) const { return m_Near[release][angle]; }

private:
    const levels::LevelData& m_Level;
    const SweepOptions& m_Options;
    SweepResult& m_Result;
    std::vector<std::vector<float>> m_Near;
};

}  // namespace

SweepResult Sweep(const levels::LevelData& level, const SweepOptions& options) {
    SweepResult r;
    r.step = options.step;
    r.releases = options.releases;
    if (r.releases.empty()) {
        r.releases.push_back(-1);  // as early as the table allows
        if (auto period = MotionPeriod(level))
            for (int k = 1; k < 8; ++k) r.releases.push_back(*period * k / 8.0);
    }
    const size_t angles = AngleCount(options.step);
    const size_t total = angles * r.releases.size();
    r.outcomes.assign(r.releases.size(), std::vector<Outcome>(angles, Outcome::Undecided));
    if (options.keepShots) r.shotResults.assign(r.releases.size(), std::vector<ShotResult>(angles));

    const auto start = std::chrono::steady_clock::now();
    ShotRunner runner(level, options, r);
    const size_t stride = options.adaptive ? kAdaptiveStride : 1;
    std::vector<Shot> coarse;
    for (size_t ri = 0; ri < r.releases.size(); ++ri)
        for (size_t ai = 0; ai < angles; ai += stride) coarse.push_back({ri, ai});
    runner.Run(coarse, 0, options.adaptive ? coarse.size() : total);
    if (options.adaptive) {
        // Between two coarse neighbours (the last one's neighbour is angle 0 again, round the
        // circle) every angle is played where the map may change.
        std::vector<Shot> fill;
        for (size_t ri = 0; ri < r.releases.size(); ++ri) {
            const auto& row = r.outcomes[ri];
            for (size_t a = 0; a < angles; a += stride) {
                const size_t b = a + stride < angles ? a + stride : 0;
                const bool differ = row[a] != row[b];
                // A loss that came near a win may have a narrow win beside it.
                const bool near = (row[a] != Outcome::Win && runner.Near(ri, a) < kNearMiss) ||
                                  (row[b] != Outcome::Win && runner.Near(ri, b) < kNearMiss);
                if (!differ && !near) continue;
                for (size_t i = a + 1; i < std::min(a + stride, angles); ++i) fill.push_back({ri, i});
            }
        }
        runner.Run(fill, coarse.size(), coarse.size() + fill.size());
        // What was not played takes the outcome its coarse neighbours agree on.
        std::vector<std::vector<bool>> played(r.releases.size(), std::vector<bool>(angles, false));
        for (const auto* shots : {&coarse, &fill})
            for (const Shot& s : *shots) played[s.release][s.angle] = true;
        for (size_t ri = 0; ri < r.releases.size(); ++ri)
            for (size_t a = 0; a < angles; a += stride)
                for (size_t i = a + 1; i < std::min(a + stride, angles); ++i)
                    if (!played[ri][i]) r.outcomes[ri][i] = r.outcomes[ri][a];
    }
    if (options.progress) options.progress(r.shots, r.shots);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.shotsPerSecond = r.seconds > 0 ? static_cast<double>(r.shots) / r.seconds : 0;

    std::vector<int> wins(angles, 0);
    size_t winPairs = 0;
    for (const auto& row : r.outcomes)
        for (size_t i = 0; i < angles; ++i)
            if (row[i] == Outcome::Win) {
                ++wins[i];
                ++winPairs;
            }
    r.winFraction = total ? static_cast<double>(winPairs) / static_cast<double>(total) : 0;
    r.ranges = Ranges(wins, options.step);
    if (!r.ranges.empty()) {
        auto widest = std::max_element(r.ranges.begin(), r.ranges.end(),
                                       [](const WinRange& a, const WinRange& b) { return a.Width() < b.Width(); });
        r.bestAngle = std::fmod(widest->Centre(), 360.0f);
    }
    return r;
}

std::optional<float> RobustAngle(const SweepResult& result) {
    std::optional<float> best;
    float bestWidth = -1;
    for (const WinRange& range : result.ranges) {
        // Both neighbours 0.2 degrees away must win: the range must be at least 0.4 wide.
        if (range.Width() + 1e-4f < 0.4f) continue;
        const float c = std::round(range.Centre() * 10.0f) / 10.0f;
        if (!result.Wins(c - 0.2f) || !result.Wins(c + 0.2f) || !result.Wins(c)) continue;
        if (range.Width() > bestWidth) {
            bestWidth = range.Width();
            best = std::fmod(c, 360.0f);
        }
    }
    return best;
}

}  // namespace lumen::solver
