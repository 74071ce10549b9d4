// Generated tables: the same seed gives the same table, and every table the endless run offers
// has been proven winnable (a range of at least a degree, and its tip's shot wins).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>
#include <string>

#include "CoreGameplay/flow/LevelManager.h"
#include "content/endless_run.h"
#include "sim/aim_tips.h"
#include "sim/sweep.h"
#include "game/levels/LevelBuilder.h"
#include "game/levels/TableGenerator.h"
#include "game/aim/InputControler.h"
#include "game/shot/Cue.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render2d.h"
#include "platform/scenes.h"

using namespace lumen;

namespace {

TEST(TableGeneratorTest, SameSeedSameTableAndSeedsDiffer) {
    std::set<std::string> seen;
    for (int k = 0; k < levels::kTableIdeaCount; ++k) {
        const auto idea = static_cast<levels::TableIdea>(k);
        SCOPED_TRACE(std::string(levels::IdeaName(idea)));
        const auto a = levels::GenerateTable(77, idea, 0.5f);
        const auto b = levels::GenerateTable(77, idea, 0.5f);
        ASSERT_TRUE(a && b) << "no layout passed the level file's checks";
        EXPECT_EQ(a->json, b->json);
        const auto other = levels::GenerateTable(78, idea, 0.5f);
        ASSERT_TRUE(other);
        EXPECT_NE(a->json, other->json);
        // It reads back as the level it describes.
        const auto parsed = levels::ParseLevel(a->json, "generated");
        ASSERT_TRUE(parsed.level) << parsed.error;
        EXPECT_EQ(parsed.level->balls.size(), a->level.balls.size());
        EXPECT_TRUE(seen.insert(a->json).second);
    }
}

TEST(EndlessRunTest, EveryOfferedTableIsWinnableAndRepeatsFromItsSeed) {
    levels::DefineLayers();
#ifdef LUMEN_SANITIZED_BUILD
    const int tables = 1;
#else
    const int tables = 4;
#endif
#ifdef LUMEN_SANITIZED_BUILD
    const std::vector<uint64_t> seeds{11ull};
#else
    const std::vector<uint64_t> seeds{11ull, 20260101ull};
#endif
    // The run's first tables, and a late one whose slide-and-spring layout wins in scattered
    // tenths that a sweep skipping angles joins into a range over a degree wide.
    std::vector<std::pair<uint64_t, int>> cases;
    for (uint64_t seed : seeds)
        for (int i = 0; i < tables; ++i) cases.emplace_back(seed, i);
#ifndef LUMEN_SANITIZED_BUILD
    cases.emplace_back(2ull, 26);
#endif
    for (const auto& [seed, i] : cases) {
        {
            SCOPED_TRACE("seed " + std::to_string(seed) + " table " + std::to_string(i + 1));
            const levels::GeneratedTable t = content::EndlessTable(seed, i);
            // The 1-degree rule at the aim's own resolution, every angle played.
            solver::SweepOptions options;
            options.step = 0.1f;
            const auto r = solver::Sweep(t.level, options);
            EXPECT_GE(solver::WidestRange(r) + 1e-3f, content::kEndlessMinRange);
            const auto tip = solver::ParseAimTip(t.level, t.level.tips);
            ASSERT_TRUE(tip) << "the table comes with the shot that wins it";
            EXPECT_TRUE(solver::TipHolds(r, *tip));
            if (i == 0) {
                EXPECT_EQ(content::EndlessTable(seed, i).json, t.json) << "a run replays from its seed";
            }
        }
    }
}

// The run's label under the table: "Endless run · seed S · table N".
std::string RunLabel() {
    SceneObject* o = FindObject("Endless Seed");
    const TextMesh* text = o ? o->GetComponent<TextMesh>() : nullptr;
    return text ? text->text() : "";
}

TEST(EndlessRunTest, AWinMovesOnToTheNextTableALossReplaysIt) {
    levels::DefineLayers();
    // Worked out first: its check plays shots in engines of their own on this thread.
    const levels::GeneratedTable first = content::EndlessTable(7, 0);
    log::SetQuiet(true);
    Engine engine;  // in-memory store
    content::RegisterEndlessScene(7);
    scenes::SetActiveScene(scenes::LoadSceneNow(content::kEndlessScenePath));
    engine.RunFor(0.1);
    EXPECT_NE(RunLabel().find("seed 7 \u00B7 table 1"), std::string::npos) << RunLabel();

    // The first table's own tip wins it; a level played on its own starts over after its outcome.
    const auto tip = solver::ParseAimTip(first.level, first.level.tips);
    ASSERT_TRUE(tip);
    InputControler::Instance()->FireAt(tip->angle);
    engine.RunFor(12);
    EXPECT_NE(RunLabel().find("table 2"), std::string::npos) << RunLabel() << " after " << first.level.tips.back();

    // Straight into the bottom rail and back: the table comes to rest unwon, and is played again.
    InputControler::Instance()->FireAt(180);
    engine.RunFor(14);
    EXPECT_NE(RunLabel().find("table 2"), std::string::npos) << RunLabel();
    log::SetQuiet(false);
}

// The table a player waits for is shown once its check has proven a wide enough range, with
// fewer shots than the whole check: it is the very table the whole check gives, and its aim tip,
// worked out while it is played, reaches the level's hints as the whole check would have it.
TEST(EndlessRunTest, TheWaitedForTableComesBeforeItsAimTipWhichFollows) {
    levels::DefineLayers();
    const levels::GeneratedTable whole = content::EndlessTable(7, 0);
    ASSERT_EQ(whole.level.tips.size(), 2u) << "the idea's tip and the aim tip";
    const levels::GeneratedTable unaimed = content::EndlessTableUnaimed(7, 0);
    EXPECT_EQ(unaimed.json, whole.json);
    EXPECT_EQ(unaimed.level.tips, std::vector<std::string>{whole.level.tips.front()});
    EXPECT_EQ(content::EndlessAimTip(unaimed.level), whole.level.tips.back());

    log::SetQuiet(true);
    Engine engine;  // in-memory store
    content::RegisterEndlessScene(7);
    scenes::SetActiveScene(scenes::LoadSceneNow(content::kEndlessScenePath));
    const LevelManager* lm = LevelManager::Instance();
    ASSERT_TRUE(lm && lm->GetLevelSettings());
    // The tip's sweep runs on threads of its own; frames go on meanwhile.
    for (int frame = 0; frame < 100000 && lm->GetLevelSettings()->Tips.size() < 2; ++frame) {
        engine.RunFor(1.0 / 60.0);
        if (lm->GetLevelSettings()->Tips.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(lm->GetLevelSettings()->Tips, whole.level.tips);
    log::SetQuiet(false);
}

// Started on the command line, the run's first table is checked while the window opens: the
// run then keeps the seed chosen for that check (a fresh one from the clock here) and shows the
// table that check gave.
TEST(EndlessRunTest, AFirstTableCheckedBeforeTheSceneIsTheOneTheRunShows) {
    levels::DefineLayers();
    log::SetQuiet(true);
    Engine engine;  // in-memory store
    content::CheckFirstEndlessTable();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the clock moves on
    content::RegisterEndlessScene();
    scenes::SetActiveScene(scenes::LoadSceneNow(content::kEndlessScenePath));
    engine.RunFor(0.1);
    const std::string label = RunLabel();
    const size_t at = label.find("seed ");
    ASSERT_NE(at, std::string::npos) << label;
    const uint64_t seed = std::stoull(label.substr(at + 5));
    const levels::GeneratedTable expected = [seed] {
        // Its check plays shots in engines of their own: on a thread without one.
        return std::async(std::launch::async, [seed] { return content::EndlessTableUnaimed(seed, 0); }).get();
    }();
    const Cue* cue = FindObjectOfType<Cue>();
    ASSERT_TRUE(cue);
    EXPECT_NEAR(cue->transform().position().x, expected.level.cue.position.x, 1e-4f);
    EXPECT_NEAR(cue->transform().position().y, expected.level.cue.position.y, 1e-4f);
    log::SetQuiet(false);
}

TEST(EndlessRunTest, DifficultyRisesWithTheRun) {
    for (int i = 1; i < 40; ++i) EXPECT_GE(levels::RunDifficulty(i), levels::RunDifficulty(i - 1));
    EXPECT_LT(levels::RunDifficulty(0), 0.05f);
    EXPECT_GT(levels::RunDifficulty(20), 0.8f);
    // The share of winning shots the run aims for steps down every five tables, to a floor.
    for (int i = 1; i < 60; ++i) {
        if (i % 5 == 0 && levels::RunTargetFraction(i - 1) > 0.0041) {
            EXPECT_LT(levels::RunTargetFraction(i), levels::RunTargetFraction(i - 1) * 0.8) << "table " << i + 1;
        } else {
            EXPECT_LE(levels::RunTargetFraction(i), levels::RunTargetFraction(i - 1)) << "table " << i + 1;
        }
    }
    EXPECT_GT(levels::RunTargetFraction(0), 0.05);
    EXPECT_NEAR(levels::RunTargetFraction(59), 0.004, 1e-9);
}

TEST(EndlessRunTest, EveryIdeaTurnsUpWithinTheFirstThirtyTablesOfAnyRun) {
    for (uint64_t seed : {1ull, 7ull, 20270101ull, 987654321ull}) {
        std::set<levels::TableIdea> seen;
        for (int i = 0; i < 30; ++i) seen.insert(levels::RunIdea(seed, i));
        for (int k = 0; k < levels::kTableIdeaCount; ++k) {
            const auto idea = static_cast<levels::TableIdea>(k);
            if (idea == levels::TableIdea::Straight) continue;  // the run's first tables, by chance
            EXPECT_TRUE(seen.count(idea)) << "seed " << seed << ": no " << levels::IdeaName(idea);
        }
    }
}

// Every table the generator lays, on any style: its size, no ball within a pocket's reach, and
// the shaped rails' cushions clear of every ball and pocket.
TEST(TableGeneratorTest, TablesOfEverySizeKeepBallsOffPocketsAndCushionsOffBalls) {
    std::set<std::pair<float, float>> sizes;
    int shaped = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const levels::TableStyle style = levels::VariedStyle(seed);
        sizes.insert({style.size.x, style.size.y});
        const auto idea = static_cast<levels::TableIdea>(seed % levels::kTableIdeaCount);
        SCOPED_TRACE("seed " + std::to_string(seed) + " " + std::string(levels::IdeaName(idea)));
        const auto t = levels::GenerateTable(seed, idea, 0.5f, style);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->level.tableSize.x, style.size.x);
        EXPECT_EQ(t->level.tableSize.y, style.size.y);
        if (!style.shapedRails) {
            EXPECT_TRUE(t->level.walls.empty());
        }
        shaped += !t->level.walls.empty();
        std::vector<Vec2> balls{t->level.cue.position};
        for (const auto& b : t->level.balls) balls.push_back(b.position);
        for (const auto& b : t->level.supporting) balls.push_back(b.position);
        for (const auto& p : t->level.pockets)
            for (Vec2 b : balls)
                if (p.motion == levels::Motion::NONE) {
                    EXPECT_GE((b - p.position).Length(), levels::kPocketRadius + levels::kBallRadius);
                }
        for (const auto& w : t->level.walls) {
            for (Vec2 b : balls) EXPECT_GE((b - w.position).Length(), 0.75f);
            for (const auto& p : t->level.pockets) EXPECT_GE((p.position - w.position).Length(), 1.0f);
        }
    }
    EXPECT_GE(sizes.size(), 4u);
    EXPECT_GE(shaped, 5);
}

TEST(DailyTableTest, OneTablePerUtcDateTheSameForEveryone) {
    using namespace std::chrono;
    const sys_seconds newYear = sys_days{year{2027} / January / 1};
    EXPECT_EQ(content::DailyDate(newYear), 20270101u);
    EXPECT_EQ(content::DailyDate(newYear + hours{23} + minutes{59} + seconds{59}), 20270101u);
    EXPECT_EQ(content::DailyDate(newYear + hours{24}), 20270102u);
    EXPECT_EQ(content::DailyDate(newYear - seconds{1}), 20261231u);
    EXPECT_EQ(content::DailyBestKey(20270101), "DailyBest20270101");

    levels::DefineLayers();
    const levels::GeneratedTable a = content::DailyTable(20270101);
    EXPECT_EQ(a.level.name, "Daily table 2027-01-01");
    EXPECT_EQ(content::DailyTable(20270101).json, a.json) << "every player gets the same table";
    EXPECT_NE(content::DailyTable(20270102).json, a.json);
    EXPECT_EQ(a.json, content::EndlessTable(20270101, content::kDailyRunIndex).json) << "the run's table of the date";
}

TEST(EndlessRunTest, EveryIdeaComesUpAndTheTablesTightenAsTheRunGoesOn) {
    // Over a few runs every idea of the generator is met.
    std::set<levels::TableIdea> met;
    for (uint64_t seed = 1; seed <= 8; ++seed)
        for (int i = 0; i < 50; ++i) met.insert(levels::RunIdea(seed, i));
    for (levels::TableIdea idea : {levels::TableIdea::Straight, levels::TableIdea::Cut, levels::TableIdea::Bank,
                                   levels::TableIdea::Slide, levels::TableIdea::Spring, levels::TableIdea::Teleport,
                                   levels::TableIdea::SwingingPocket, levels::TableIdea::Supporting, levels::TableIdea::TwoBalls,
                                   levels::TableIdea::MovingWall, levels::TableIdea::SlideAndSpring})
        EXPECT_TRUE(met.count(idea)) << levels::IdeaName(idea);
#ifdef LUMEN_SANITIZED_BUILD
    GTEST_SKIP() << "the sweeps run in the optimised build";
#endif
    // Measured, not promised: a table late in the run lets far fewer angles win than an early one,
    // and still keeps the 1 degree rule at a tenth of a degree.
    levels::DefineLayers();
    auto measured = [](int index) {
        const levels::GeneratedTable t = content::EndlessTable(11, index);
        solver::SweepOptions fine;
        fine.step = 0.1f;
        return solver::Sweep(t.level, fine);
    };
    const solver::SweepResult early = measured(1), late = measured(44);
    EXPECT_GE(solver::WidestRange(late) + 1e-3f, content::kEndlessMinRange);
    EXPECT_LT(late.winFraction * 3, early.winFraction) << "early " << early.winFraction << ", late " << late.winFraction;
}

}  // namespace
