#include "content/endless_run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <future>
#include <thread>

#include "CoreGameplay/flow/GameManager.h"
#include "CoreGameplay/flow/LevelManager.h"
#include "content/game_assets.h"
#include "sim/aim_tips.h"
#include "sim/sweep.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render2d.h"
#include "platform/scenes.h"
#include "platform/window.h"

namespace lumen::content {

namespace {

uint64_t Mix(uint64_t seed, int index, int attempt) {
    levels::TableRandom r(seed ^ (static_cast<uint64_t>(index) << 20) ^ static_cast<uint64_t>(attempt) * 0x51ED27ull);
    return r.Next();
}

// The table the player waits for may use every core but one; the next one, checked while the
// player is playing, takes a few.
int CheckThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency() - 1)); }
int StartThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2)); }
int BackgroundThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 4)); }

/// Where the run stands, per engine: its seed, the table being played, and the next table,
/// checked in the background while this one is played.
struct EndlessState : EngineSystem {
    uint64_t seed = 0;
    bool seeded = false;  // the seed is chosen (it stays for the engine's life)
    int table = 0;
    std::optional<levels::GeneratedTable> current;
    int currentIndex = -1;
    std::future<levels::GeneratedTable> next;
    int nextIndex = -1;
    bool nextUnaimed = false;  // `next` is the table the player waits for, its aim tip to follow
    /// The aim tip of the current table, when it was shown before its tip was worked out.
    std::future<std::optional<std::string>> aimTip;
    bool aimTipDue = false, nextDue = false;
    // The day's table, when chosen instead of the run, and the tries at it since.
    std::optional<uint32_t> dailyDate;
    std::optional<levels::GeneratedTable> daily;
    uint32_t madeFor = 0;
    int dailyTries = 0;

    /// What is worked out while the table is played: its aim tip (when it was shown before it)
    /// and the next table. Started once the table's first frame is out, so as not to hold it up.
    void StartBackground() {
        if (aimTipDue && current) {
            aimTipDue = false;
            const levels::LevelData level = current->level;
            aimTip = std::async(std::launch::async, [level] { return EndlessAimTip(level, CheckThreads()); });
        }
        if (nextDue) {
            nextDue = false;
            nextIndex = table + 1;
            nextUnaimed = false;
            const uint64_t s = seed;
            const int i = nextIndex;
            next = std::async(std::launch::async, [s, i] { return EndlessTable(s, i, BackgroundThreads()); });
        }
    }

    /// Adds the current table's aim tip once it is worked out (to the table kept for a replay,
    /// and to the settings the level manager reads).
    void TakeAimTip() {
        if (dailyDate) return;  // the tip belongs to the run's table
        if (!aimTip.valid() || aimTip.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        const std::optional<std::string> tip = aimTip.get();
        if (!tip || !current) return;
        current->level.tips.push_back(*tip);
        if (auto* gm = dynamic_cast<GameManager*>(AbstractGameManager::Instance()))
            if (gm->endlessLevelSettings) gm->endlessLevelSettings->Tips = current->level.tips;
        if (LevelManager* lm = LevelManager::Instance())
            if (const auto& settings = lm->GetLevelSettings()) settings->Tips = current->level.tips;
    }

    const levels::GeneratedTable& Table() {
        if (dailyDate) {
            // The day's table comes with its aim tip (on a thread of its own, as below).
            if (!daily || madeFor != *dailyDate) {
                const uint32_t date = *dailyDate;
                daily = std::async(std::launch::async, [date] { return DailyTable(date, CheckThreads()); }).get();
                madeFor = date;
            }
            return *daily;
        }
        if (currentIndex != table) {
            aimTip = {};  // the last table's, if it is still being worked out
            aimTipDue = false;
            if (next.valid() && nextIndex == table) {
                current = next.get();
                if (nextUnaimed) aimTipDue = !current->level.tips.empty();
                nextUnaimed = false;
            } else {
                // The table the player waits for is shown as soon as its check passes (on a
                // thread of its own: a check plays its shots in engines of their own, which must
                // not stand in for the game's engine on this thread); its aim tip, which takes
                // every shot, follows while it is played.
                const uint64_t s = seed;
                const int i = table;
                current = std::async(std::launch::async, [s, i] { return EndlessTableUnaimed(s, i, CheckThreads()); }).get();
                // The fallback table has no tips to add to.
                aimTipDue = !current->level.tips.empty();
            }
            currentIndex = table;
            nextDue = true;
        }
        return *current;
    }

    /// Where frames must not wait (a browser page), the scene's load waits for this instead of
    /// Table(): the table the player waits for is checked on its own thread meanwhile, as above.
    bool TableReady(int threads = CheckThreads()) {
        if (currentIndex == table) return true;
        if (!next.valid() || nextIndex != table) {
            nextIndex = table;
            nextUnaimed = true;
            const uint64_t s = seed;
            const int i = table;
            next = std::async(std::launch::async, [s, i, threads] { return EndlessTableUnaimed(s, i, threads); });
        }
        return next.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
};

EndlessState& State() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.GetSystem<EndlessState>()) return *s;
    return engine.AddSystem<EndlessState>();
}

/// Moves the run on to the next table once this one is won; back to it when the player chooses
/// to play the won table again. On the day's table, keeps the day's best instead.
class EndlessProgress final : public Component {
protected:
    void Update() override {
        if (++m_Frames > 1) State().StartBackground();
        State().TakeAimTip();
        if (m_Counted) return;
        LevelManager* lm = LevelManager::Instance();
        if (!lm || !lm->LevelComplete()) return;
        m_Counted = true;
        EndlessState& s = State();
        if (s.dailyDate) {
            // The day's table stays the day's table: the best is the fewest tries it took.
            const std::string key = DailyBestKey(*s.dailyDate);
            const int32_t best = Prefs().HasKey(key) ? std::min(Prefs().GetInt(key), s.dailyTries) : s.dailyTries;
            Prefs().SetInt(key, best);
            log::Trace("daily best ", *s.dailyDate, " ", best);
            log::Info("Daily table ", *s.dailyDate, " won in ", s.dailyTries, " tries (best ", best, ")");
            s.dailyTries = 0;
            return;
        }
        ++State().table;
        log::Info("Endless run: table ", State().table, " cleared, seed ", State().seed);
        lm->onReplayWon = [] {
            EndlessState& s = State();
            if (s.table > 0) --s.table;
            log::Info("Endless run: table ", s.table + 1, " again, seed ", s.seed);
        };
    }

private:
    bool m_Counted = false;
    int m_Frames = 0;
};

}  // namespace

levels::GeneratedTable EndlessTableUnaimed(uint64_t seed, int index, int threads) {
    const levels::TableIdea idea = levels::RunIdea(seed, index);
    const float difficulty = levels::RunDifficulty(index);
    const double target = levels::RunTargetFraction(index);
    const levels::TableStyle style = levels::RunStyle(seed, index);
    // Of the tables that pass the 1-degree rule, the first within a factor of 1.6 of the run's
    // target share of winning shots; else the nearest to it once six passing tables have each
    // come nearer than the one before, or after sixty tries.
    std::optional<levels::GeneratedTable> best;
    double bestMiss = 1e9;
    int passed = 0;
    size_t shots = 0;
    int at = 0;
    for (int attempt = 0; attempt < 60 && !(best && (bestMiss < std::log(1.6) || passed >= 6)); ++attempt) {
        // When no table of the run's idea has passed by then, later attempts fall back to plain
        // cuts, at the same tightness, rather than offer none.
        const bool fallback = attempt >= 30 && !best;
        const levels::TableIdea tried = fallback ? levels::TableIdea::Cut : idea;
        // After the first tries, the difficulty spreads a little either side of the run's.
        const float nudge = attempt < 2 ? 0.0f : static_cast<float>(attempt % 5 - 2) * 0.1f;
        auto table = levels::GenerateTable(Mix(seed, index, attempt), tried, std::clamp(difficulty + nudge, 0.0f, 1.0f), style);
        if (!table) continue;
        // The share of winning shots takes every shot of a coarse sweep.
        solver::SweepOptions coarse;
        coarse.step = 0.5f;
        coarse.threads = threads;
        const solver::SweepResult c = solver::Sweep(table->level, coarse);
        shots += c.shots;
        if (solver::WidestRange(c) + 1e-3f < kEndlessMinRange) continue;
        const double miss = std::abs(std::log(std::max(c.winFraction, 1e-6) / target));
        if (best && miss >= bestMiss) continue;
        // The rule holds at the aim's own resolution, every angle played up to the first range a
        // degree wide (an adaptive sweep can miss a narrow gap inside a range and so report it
        // wider than it is).
        solver::SweepOptions fine;
        fine.step = 0.1f;
        fine.threads = threads;
        fine.stopAtRange = kEndlessMinRange;
        // First around the coarse sweep's widest range, where such a range is proven within a
        // few shots; the whole circle only when it is not proven there. Either way the answer
        // is whether the table has one, so the table chosen is the same.
        bool proven = false;
        if (const solver::WinRange* widest = c.Widest();
            widest && widest->from >= coarse.step && widest->to + 2 * coarse.step < 360.0f) {
            fine.within = std::pair(widest->from - coarse.step, widest->to + coarse.step);
            const solver::SweepResult near = solver::Sweep(table->level, fine);
            shots += near.shots;
            proven = near.stoppedEarly;
            fine.within.reset();
        }
        if (!proven) {
            const solver::SweepResult f = solver::Sweep(table->level, fine);
            shots += f.shots;
            if (!f.stoppedEarly && solver::WidestRange(f) + 1e-3f < kEndlessMinRange) continue;
        }
        ++passed;
        table->level.name = "Endless table " + std::to_string(index + 1);
        table->level.tips = {levels::IdeaTip(tried)};
        best = std::move(*table);
        bestMiss = miss;
        at = attempt;
    }
    if (best) {
        log::Info("Endless run: table ", index + 1, " passed its check at attempt ", at + 1, " (", shots, " shots)");
        return std::move(*best);
    }
    // Never in practice: the gentlest table of all, which a straight shot wins.
    log::Error("Endless run: no table passed the check, seed ", seed, " table ", index + 1);
    for (int attempt = 0;; ++attempt)
        if (auto t = levels::GenerateTable(Mix(seed, index, 1000 + attempt), levels::TableIdea::Straight, 0.0f)) return std::move(*t);
}

uint32_t DailyDate(std::chrono::system_clock::time_point now) {
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(now)};
    return static_cast<uint32_t>(static_cast<int>(day.year()) * 10000 + static_cast<int>(static_cast<unsigned>(day.month())) * 100 +
                                 static_cast<int>(static_cast<unsigned>(day.day())));
}

uint32_t TodaysDate() { return DailyDate(std::chrono::system_clock::now()); }

std::string DailyBestKey(uint32_t date) { return "DailyBest" + std::to_string(date); }

levels::GeneratedTable DailyTable(uint32_t date, int threads) {
    levels::GeneratedTable t = EndlessTable(date, kDailyRunIndex, threads);
    char name[40];
    std::snprintf(name, sizeof name, "Daily table %04u-%02u-%02u", date / 10000, date / 100 % 100, date % 100);
    t.level.name = name;
    return t;
}

void ChooseDailyTable(std::optional<uint32_t> date) {
    EndlessState& s = State();
    s.dailyDate = date;
    s.dailyTries = 0;
}

std::optional<std::string> EndlessAimTip(const levels::LevelData& level, int threads) {
    // Every tenth of a degree: the tip holds 0.2 degrees either side at the aim's own resolution.
    solver::SweepOptions options;
    options.step = 0.1f;
    options.threads = threads;
    const solver::SweepResult r = solver::Sweep(level, options);
    if (auto tip = solver::SuggestAimTip(level, r)) return solver::FormatAimTip(level, *tip);
    return std::nullopt;
}

levels::GeneratedTable EndlessTable(uint64_t seed, int index, int threads) {
    levels::GeneratedTable table = EndlessTableUnaimed(seed, index, threads);
    // The fallback table carries no tips at all.
    if (!table.level.tips.empty())
        if (auto tip = EndlessAimTip(table.level, threads)) table.level.tips.push_back(std::move(*tip));
    return table;
}

namespace {

void ChooseSeed(EndlessState& state, std::optional<uint64_t> seed) {
    if (state.seeded) return;
    state.seed = seed ? *seed
                      : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000ull;
    state.seeded = true;
}

}  // namespace

void CheckFirstEndlessTable(std::optional<uint64_t> seed) {
    EndlessState& state = State();
    ChooseSeed(state, seed);
    // Half the cores: the window's start, meanwhile, is slowed by more than the check gains.
    (void)state.TableReady(StartThreads());  // starts its check on a thread of its own
}

void RegisterEndlessScene(std::optional<uint64_t> seed) {
    EndlessState& state = State();
    ChooseSeed(state, seed);
    // Checking the table the player waits for takes seconds: in a browser page the frames go on
    // meanwhile (the scene loads once it is checked), where a waiting frame would freeze the page.
    if (FramesMustNotWait()) scenes::SetReadiness(kEndlessScenePath, [] { return State().TableReady(); });
    scenes::RegisterScene(kEndlessScenePath, [](Scene&) {
        EndlessState& s = State();
        const levels::GeneratedTable& table = s.Table();
        GameAssets& assets = Assets();
        levels::BuildLevel(table.level, {assets.settings, assets.events.win, assets.events.loose, nullptr}, -1);
        // The game manager hands the endless settings to the level manager: they carry this
        // table's tips.
        if (auto* gm = dynamic_cast<GameManager*>(AbstractGameManager::Instance()))
            if (gm->endlessLevelSettings) gm->endlessLevelSettings->Tips = table.level.tips;
        // The level number means nothing here: the seed and the table's place in the run do.
        if (SceneObject* number = FindObject("Level Number")) Destroy(*number);
        SceneObject& label = CreateObject("Endless Seed");
        label.transform().SetPosition({0, -table.level.tableSize.y * 0.5f - 0.75f, 0});
        auto& text = label.AddComponent<TextMesh>();
        if (s.dailyDate) {
            ++s.dailyTries;
            const std::string key = DailyBestKey(*s.dailyDate);
            std::string line = table.level.name + " \u00B7 try " + std::to_string(s.dailyTries);
            if (Prefs().HasKey(key)) line += " \u00B7 best " + std::to_string(Prefs().GetInt(key));
            text.SetText(line);
            log::Trace("daily table ", *s.dailyDate, " try ", s.dailyTries);
        } else {
            text.SetText("Endless run \u00B7 seed " + std::to_string(s.seed) + " \u00B7 table " + std::to_string(s.table + 1));
        }
        text.SetSize(0.34f);
        text.SetColor(Color::RGBA(236, 255, 250, 200));
        text.SetSortingLayerName("Foreground");
        label.AddComponent<EndlessProgress>();
        if (!s.dailyDate) log::Info("Endless run: seed ", s.seed, ", table ", s.table + 1);
    });
}

}  // namespace lumen::content
