#include "sim/sweep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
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

const WinRange* SweepResult::Widest() const {
    auto widest = std::max_element(ranges.begin(), ranges.end(),
                                   [](const WinRange& a, const WinRange& b) { return a.Width() < b.Width(); });
    return widest == ranges.end() ? nullptr : &*widest;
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

// Angles from, from + stride, ... below to, of one level at one release time.
struct Item {
    size_t level, release, from, to, stride;
};

// One level's sweep as it goes.
struct LevelRun {
    const levels::LevelData* level = nullptr;
    SweepResult result;
    std::vector<std::vector<float>> near;  // [release][angle]
    std::unique_ptr<std::atomic<long>[]> struckAt;  // [release]: the frame its shots strike in, 0 not known
    std::atomic<size_t> shots{0}, reused{0};
    std::atomic<int64_t> busy{0};  // nanoseconds its shots took, summed over the workers
    // With SweepOptions::stopAtRange: the angles that won at some release time so far, and
    // whether a wide enough range of them is proven.
    std::unique_ptr<std::atomic<bool>[]> won;
    std::atomic<bool> stop{false};
};

// Workers for a whole run, each on a thread of its own. Each keeps its own engine state and
// kept table for the run and is handed items in order; once none is left, it takes the second
// half of what the worker with the most angles left still has to play. So a kept table is made
// about once per level and release time, not once per worker, and no worker waits while shots
// are left.
class Pool {
public:
    Pool(std::vector<LevelRun>& runs, const SweepOptions& options)
        : m_Runs(runs), m_Options(options),
          m_Workers(options.threads > 0 ? static_cast<size_t>(options.threads)
                                        : std::max<size_t>(1, std::thread::hardware_concurrency())) {
        for (size_t w = 0; w < m_Workers.size(); ++w) m_Threads.emplace_back([this, w] { Serve(w); });
    }
    ~Pool() {
        {
            const std::lock_guard lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        for (auto& t : m_Threads) t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// Plays every item's shots; returns once all are played.
    void Run(std::vector<Item> items, size_t doneBefore, size_t expected) {
        {
            const std::lock_guard lock(m_Mutex);
            m_Items = std::move(items);
            m_NextItem = 0;
            m_Done = 0;
            m_Working = m_Workers.size();
            ++m_Batch;
        }
        m_Wake.notify_all();
        // The calling thread only waits (and reports): an arena active on it would take
        // whatever it makes meanwhile.
        std::unique_lock lock(m_Mutex);
        while (!m_Finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return m_Working == 0; }))
            if (m_Options.progress) {
                lock.unlock();
                m_Options.progress(doneBefore + m_Done.load(), expected);
                lock.lock();
            }
    }

private:
    struct Worker {
        std::mutex mutex;
        Item item{};
        size_t next = 0;  // the next angle of item to play; item.to when none is left
        std::optional<ReleaseReplay> replay;
        bool tried = false;  // whether a replay was looked for
    };

    void Serve(size_t w) {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_Stop || m_Batch != seen; });
                if (m_Stop) break;
                seen = m_Batch;
            }
            Work(w);
        }
        // The kept table goes on the thread that made it.
        m_Workers[w].replay.reset();
    }

    void Work(size_t w) {
        Worker& me = m_Workers[w];
        if (!me.tried) {
            me.tried = true;
            if (m_Options.reuse && ReleaseReplay::Available() && !m_Runs.empty()) me.replay.emplace(*m_Runs.front().level);
        }
        while (Take(w)) {
            for (;;) {
                size_t angle;
                Item it;
                {
                    const std::lock_guard lock(me.mutex);
                    if (me.next >= me.item.to) break;
                    angle = me.next;
                    me.next += me.item.stride;
                    it = me.item;
                }
                Play(me, it, angle);
            }
        }
        {
            const std::lock_guard lock(m_Mutex);
            --m_Working;
        }
        m_Finished.notify_all();
    }

    // The next item, or half of another worker's angles; false when nothing is left.
    bool Take(size_t w) {
        Worker& me = m_Workers[w];
        const std::lock_guard lock(m_Mutex);
        if (m_NextItem < m_Items.size()) {
            const std::lock_guard mine(me.mutex);
            me.item = m_Items[m_NextItem++];
            me.next = me.item.from;
            return true;
        }
        Worker* most = nullptr;
        size_t left = 1;  // a worker's last angle is its own
        for (Worker& other : m_Workers) {
            if (&other == &me) continue;
            const std::lock_guard theirs(other.mutex);
            const size_t n = other.next < other.item.to ? (other.item.to - other.next + other.item.stride - 1) / other.item.stride : 0;
            if (n > left) {
                left = n;
                most = &other;
            }
        }
        if (!most) return false;
        const std::lock_guard theirs(most->mutex);
        const size_t n = most->next < most->item.to ? (most->item.to - most->next + most->item.stride - 1) / most->item.stride : 0;
        if (n < 2) return false;
        const size_t split = most->next + (n + 1) / 2 * most->item.stride;
        const std::lock_guard mine(me.mutex);
        me.item = most->item;
        me.item.from = split;
        me.next = split;
        most->item.to = split;
        return true;
    }

    void Play(Worker& me, const Item& it, size_t angleIndex) {
        const auto start = std::chrono::steady_clock::now();
        LevelRun& run = m_Runs[it.level];
        if (run.stop.load(std::memory_order_relaxed)) {
            m_Done.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        const double release = run.result.releases[it.release];
        const float angle = static_cast<float>(angleIndex) * m_Options.step;
        const std::optional<double> at = release < 0 ? std::nullopt : std::optional<double>(release);
        ShotResult r;
        if (me.replay) {
            me.replay->Use(*run.level);
            const long before = me.replay->Reused();
            r = me.replay->Play(angle, at, run.struckAt[it.release].load(std::memory_order_relaxed));
            if (me.replay->StruckAt() > 0) run.struckAt[it.release].store(me.replay->StruckAt(), std::memory_order_relaxed);
            run.reused.fetch_add(static_cast<size_t>(me.replay->Reused() - before), std::memory_order_relaxed);
        } else {
            r = SimulateShot(*run.level, angle, at);
        }
        run.result.outcomes[it.release][angleIndex] = r.outcome;
        run.near[it.release][angleIndex] = r.nearMiss;
        if (m_Options.keepShots) run.result.shotResults[it.release][angleIndex] = r;
        if (run.won && r.outcome == Outcome::Win) Proven(run, angleIndex);
        run.shots.fetch_add(1, std::memory_order_relaxed);
        run.busy.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(),
                           std::memory_order_relaxed);
        m_Done.fetch_add(1, std::memory_order_relaxed);
    }

    // Marks `angle` won and stops the level's sweep once the wins around it are wide enough.
    void Proven(LevelRun& run, size_t angle) {
        const size_t n = run.result.outcomes.front().size();
        run.won[angle].store(true);
        size_t count = 1;
        for (size_t i = (angle + n - 1) % n; count < n && run.won[i].load(); i = (i + n - 1) % n) ++count;
        for (size_t i = (angle + 1) % n; count < n && run.won[i].load(); i = (i + 1) % n) ++count;
        if (static_cast<float>(count) * m_Options.step + 1e-3f >= m_Options.stopAtRange) run.stop.store(true);
    }

    std::vector<LevelRun>& m_Runs;
    const SweepOptions& m_Options;
    std::vector<Worker> m_Workers;
    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Finished;
    std::vector<Item> m_Items;
    size_t m_NextItem = 0;
    size_t m_Working = 0;
    uint64_t m_Batch = 0;
    bool m_Stop = false;
    std::atomic<size_t> m_Done{0};
};

void Finish(LevelRun& run, size_t threads) {
    SweepResult& r = run.result;
    const size_t angles = r.outcomes.empty() ? 0 : r.outcomes.front().size();
    const size_t total = angles * r.releases.size();
    r.shots = run.shots.load();
    r.stoppedEarly = run.stop.load();
    r.reusedShots = run.reused.load();
    r.seconds = static_cast<double>(run.busy.load()) * 1e-9 / static_cast<double>(std::max<size_t>(1, threads));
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
    r.ranges = Ranges(wins, r.step);
    if (const WinRange* widest = r.Widest()) r.bestAngle = std::fmod(widest->Centre(), 360.0f);
}

}  // namespace

std::vector<SweepResult> SweepLevels(std::span<const levels::LevelData> levels, const SweepOptions& options) {
    const size_t angles = AngleCount(options.step);
    // The angles played, [first, last): all of them, or those `within` names.
    size_t first = 0, last = angles;
    if (options.within && !options.adaptive) {
        auto index = [&](float at) { return std::min(angles, static_cast<size_t>(std::max(0.0f, at))); };
        first = index(std::ceil(options.within->first / options.step - 1e-3f));
        last = std::max(first, index(std::floor(options.within->second / options.step + 1e-3f) + 1));
    }
    std::vector<LevelRun> runs(levels.size());
    size_t total = 0;
    for (size_t l = 0; l < levels.size(); ++l) {
        LevelRun& run = runs[l];
        run.level = &levels[l];
        SweepResult& r = run.result;
        r.step = options.step;
        r.releases = options.releases;
        if (r.releases.empty()) {
            r.releases.push_back(-1);  // as early as the table allows
            if (auto period = MotionPeriod(levels[l]))
                for (int k = 1; k < 8; ++k) r.releases.push_back(*period * k / 8.0);
        }
        r.outcomes.assign(r.releases.size(), std::vector<Outcome>(angles, Outcome::Undecided));
        if (options.keepShots) r.shotResults.assign(r.releases.size(), std::vector<ShotResult>(angles));
        run.near.assign(r.releases.size(), std::vector<float>(angles, 0.0f));
        run.struckAt = std::make_unique<std::atomic<long>[]>(r.releases.size());
        for (size_t i = 0; i < r.releases.size(); ++i) run.struckAt[i] = 0;
        if (options.stopAtRange > 0) {
            run.won = std::make_unique<std::atomic<bool>[]>(angles);
            for (size_t i = 0; i < angles; ++i) run.won[i] = false;
        }
        total += (last - first) * r.releases.size();
    }

    Pool pool(runs, options);
    const size_t threads = options.threads > 0 ? static_cast<size_t>(options.threads)
                                               : std::max<size_t>(1, std::thread::hardware_concurrency());
    const size_t stride = options.adaptive ? kAdaptiveStride : 1;
    std::vector<Item> coarse;
    size_t coarseShots = 0;
    for (size_t l = 0; l < runs.size(); ++l)
        for (size_t ri = 0; ri < runs[l].result.releases.size(); ++ri) {
            coarse.push_back({l, ri, first, last, stride});
            coarseShots += (last - first + stride - 1) / stride;
        }
    pool.Run(std::move(coarse), 0, options.adaptive ? coarseShots : total);
    size_t played = coarseShots;
    if (options.adaptive) {
        // Between two coarse neighbours (the last one's neighbour is angle 0 again, round the
        // circle) every angle is played where the map may change.
        std::vector<Item> fill;
        std::vector<std::vector<std::vector<bool>>> filled(runs.size());
        size_t fillShots = 0;
        for (size_t l = 0; l < runs.size(); ++l) {
            const LevelRun& run = runs[l];
            filled[l].assign(run.result.releases.size(), std::vector<bool>(angles, true));
            if (run.stop.load()) continue;  // what it had to prove is proven
            filled[l].assign(run.result.releases.size(), std::vector<bool>(angles, false));
            for (size_t ri = 0; ri < run.result.releases.size(); ++ri) {
                const auto& row = run.result.outcomes[ri];
                for (size_t a = 0; a < angles; a += stride) {
                    const size_t b = a + stride < angles ? a + stride : 0;
                    const bool differ = row[a] != row[b];
                    // A loss that came near a win may have a narrow win beside it.
                    const bool near = (row[a] != Outcome::Win && run.near[ri][a] < kNearMiss) ||
                                      (row[b] != Outcome::Win && run.near[ri][b] < kNearMiss);
                    if (!differ && !near) continue;
                    const size_t to = std::min(a + stride, angles);
                    if (a + 1 >= to) continue;
                    fill.push_back({l, ri, a + 1, to, 1});
                    fillShots += to - a - 1;
                    for (size_t i = a + 1; i < to; ++i) filled[l][ri][i] = true;
                }
            }
        }
        pool.Run(std::move(fill), coarseShots, coarseShots + fillShots);
        played += fillShots;
        // What was not played takes the outcome its coarse neighbours agree on.
        for (size_t l = 0; l < runs.size(); ++l)
            for (size_t ri = 0; ri < runs[l].result.releases.size(); ++ri)
                for (size_t a = 0; a < angles; a += stride)
                    for (size_t i = a + 1; i < std::min(a + stride, angles); ++i)
                        if (!filled[l][ri][i]) runs[l].result.outcomes[ri][i] = runs[l].result.outcomes[ri][a];
    }
    if (options.progress) options.progress(played, played);

    std::vector<SweepResult> out;
    out.reserve(runs.size());
    for (LevelRun& run : runs) {
        Finish(run, threads);
        out.push_back(std::move(run.result));
    }
    return out;
}

SweepResult Sweep(const levels::LevelData& level, const SweepOptions& options) {
    return std::move(SweepLevels(std::span(&level, 1), options).front());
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
