#include "content/endless_run.h"

#include <algorithm>
#include <chrono>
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
int BackgroundThreads() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 4)); }

/// Where the run stands, per engine: its seed, the table being played, and the next table,
/// checked in the background while this one is played.
struct EndlessState : EngineSystem {
    uint64_t seed = 0;
    int table = 0;
    std::optional<levels::GeneratedTable> current;
    int currentIndex = -1;
    std::future<levels::GeneratedTable> next;
    int nextIndex = -1;
    bool nextUnaimed = false;  // `next` is the table the player waits for, its aim tip to follow
    /// The aim tip of the current table, when it was shown before its tip was worked out.
    std::future<std::optional<std::string>> aimTip;
    bool aimTipDue = false, nextDue = false;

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
    bool TableReady() {
        if (currentIndex == table) return true;
        if (!next.valid() || nextIndex != table) {
            nextIndex = table;
            nextUnaimed = true;
            const uint64_t s = seed;
            const int i = table;
            next = std::async(std::launch::async, [s, i] { return EndlessTableUnaimed(s, i, CheckThreads()); });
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
/// to play the won table again.
class EndlessProgress final : public Component {
protected:
    void Update() override {
        if (++m_Frames > 1) State().StartBackground();
        State().TakeAimTip();
        if (m_Counted) return;
        LevelManager* lm = LevelManager::Instance();
        if (!lm || !lm->LevelComplete()) return;
        m_Counted = true;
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

double EndlessWinTarget(int index) {
    const double band = std::min(8, std::max(0, index) / 5);
    return 0.06 * std::pow(0.005 / 0.06, band / 8.0);
}

levels::GeneratedTable EndlessTableUnaimed(uint64_t seed, int index, int threads) {
    const levels::TableIdea idea = levels::RunIdea(seed, index);
    const float difficulty = levels::RunDifficulty(index);
    const double want = EndlessWinTarget(index);
    size_t shots = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
        // Later attempts fall back to gentler tables rather than offer none.
        const bool gentle = attempt >= 40;
        // The generator's difficulty only leans a table one way: the measured share decides.
        const float lean = attempt < 28 ? static_cast<float>(attempt % 7 - 3) * 0.08f : 0.0f;
        auto table = levels::GenerateTable(Mix(seed, index, attempt), gentle ? levels::TableIdea::Cut : idea,
                                           gentle ? difficulty * 0.5f : std::clamp(difficulty + lean, 0.0f, 1.0f));
        if (!table) continue;
        solver::SweepOptions options;
        options.step = 0.5f;
        options.threads = threads;
        // The first attempts aim at the run's share of winning angles, which takes every shot. Later
        // ones only need the 1 degree rule: such a table passes as soon as a coarse range two steps
        // wider is proven (a coarse range is at most a step wider at each end than what wins).
        const bool aimed = attempt < 28;
        if (!aimed) options.stopAtRange = kEndlessMinRange + 2 * options.step;
        solver::SweepResult r = solver::Sweep(table->level, options);
        shots += r.shots;
        if (!r.stoppedEarly) {
            if (solver::WidestRange(r) + 1e-3f < kEndlessMinRange) continue;
            if (aimed && (r.winFraction > want * 2 || r.winFraction < want / 2)) continue;
            // The 1 degree rule holds at a tenth of a degree.
            if (solver::WidestRange(r) < kEndlessMinRange + 2 * options.step) {
                solver::SweepOptions fine = options;
                fine.step = 0.1f;
                fine.stopAtRange = 0;
                r = solver::Sweep(table->level, fine);
                shots += r.shots;
                if (solver::WidestRange(r) + 1e-3f < kEndlessMinRange) continue;
            }
        }
        table->level.name = "Endless table " + std::to_string(index + 1);
        table->level.tips = {levels::IdeaTip(gentle ? levels::TableIdea::Cut : idea)};
        log::Info("Endless run: table ", index + 1, " passed its check at attempt ", attempt + 1, " (", shots, " shots)");
        return std::move(*table);
    }
    // Never in practice: the gentlest table of all, which a straight shot wins.
    log::Error("Endless run: no table passed the check, seed ", seed, " table ", index + 1);
    for (int attempt = 0;; ++attempt)
        if (auto t = levels::GenerateTable(Mix(seed, index, 1000 + attempt), levels::TableIdea::Straight, 0.0f)) return std::move(*t);
}

std::optional<std::string> EndlessAimTip(const levels::LevelData& level, int threads) {
    solver::SweepOptions options;
    options.step = 0.5f;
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

void RegisterEndlessScene(std::optional<uint64_t> seed) {
    EndlessState& state = State();
    state.seed = seed ? *seed
                      : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000ull;
    // Checking the table the player waits for takes seconds: in a browser page the frames go on
    // meanwhile (the scene loads once it is checked), where a waiting frame would freeze the page.
    if (FramesMustNotWait()) scenes::SetReadiness(kEndlessScenePath, [] { return State().TableReady(); });
    scenes::RegisterScene(kEndlessScenePath, [](Scene&) {
        EndlessState& s = State();
        const levels::GeneratedTable& table = s.Table();
        GameAssets& assets = Assets();
        levels::BuildLevel(table.level, {assets.settings, assets.events.win, assets.events.loose}, -1);
        // The game manager hands the endless settings to the level manager: they carry this
        // table's tips.
        if (auto* gm = dynamic_cast<GameManager*>(AbstractGameManager::Instance()))
            if (gm->endlessLevelSettings) gm->endlessLevelSettings->Tips = table.level.tips;
        // The level number means nothing here: the seed and the table's place in the run do.
        if (SceneObject* number = FindObject("Level Number")) Destroy(*number);
        SceneObject& label = CreateObject("Endless Seed");
        label.transform().SetPosition({0, -table.level.tableSize.y * 0.5f - 0.75f, 0});
        auto& text = label.AddComponent<TextMesh>();
        text.SetText("Endless run \u00B7 seed " + std::to_string(s.seed) + " \u00B7 table " + std::to_string(s.table + 1));
        text.SetSize(0.34f);
        text.SetColor(Color::RGBA(236, 255, 250, 200));
        text.SetSortingLayerName("Foreground");
        label.AddComponent<EndlessProgress>();
        log::Info("Endless run: seed ", s.seed, ", table ", s.table + 1);
    });
}

}  // namespace lumen::content
