/*
 * Simulates one shot frame by frame until the level is won, lost or out of time. The ShotRun
 * constructor builds the scene and adds the command that fires; Step runs an engine frame, lets
 * State::Watch measure the balls and then asks LevelManager for a decision. Result adds the near
 * miss to the counts kept so far, and SimulateShot is the plain loop over these calls.
 */
#include "sim/shot_simulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CoreGameplay/flow/LevelManager.h"
#include "game/shot/ShotCommand.h"
#include "sim/shot_run.h"
#include "game/levels/LevelBuilder.h"
#include "game/table/AbstractBall.h"
#include "game/table/AbstractPocket.h"
#include "platform/physics2d.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/time.h"

namespace lumen::solver {

namespace {
EngineOptions ShotOptions() {
    EngineOptions options;  // headless, fixed 1/60 s frames
    options.reuseThreadStore = true;  // an emptied in-memory store, not a new one per shot
    options.presentation = false;     // nobody watches: no sprite poses
    return options;
}
}  // namespace

struct ShotRun::State {
    // Declared first so that it is destroyed last, after the references to its objects below.
    Engine engine{ShotOptions()};
    double maxSeconds;
    ShotCommand* command = nullptr;
    ShotResult result;
    long struckAt = 0;
    bool decided = false;
    // Closest approach of each object ball to a free pocket, watched from the first frame on.
    std::vector<Ref<Ball>> balls;
    std::vector<Ref<AbstractPocket>> pockets;
    std::vector<float> closest;
    // The free pockets' mouths (centre, half width) and where each ball stood when last looked
    // at: a ball that kept still before mouths that kept still comes no nearer.
    struct Mouth {
        Vec2 centre;
        float half;
        bool operator==(const Mouth&) const = default;
    };
    std::vector<Mouth> mouths, lastMouths;
    std::vector<Vec2> lastAt;

    void Watch() {
        if (balls.empty()) {
            for (Ball* b : FindObjectsOfType<Ball>()) balls.emplace_back(b);
            for (AbstractPocket* p : FindObjectsOfType<AbstractPocket>()) pockets.emplace_back(p);
            closest.assign(balls.size(), 1e9f);
            // NaN equals nothing, so a ball's first position never passes for one already
            // measured.
            lastAt.assign(balls.size(), Vec2{std::nanf(""), 0});
        }
        mouths.clear();
        for (const auto& ref : pockets) {
            const AbstractPocket* p = ref.get();
            const Collider2D* mouth = p ? p->pocketTrigger.get() : nullptr;
            if (!p || p->hasBall || !mouth) continue;
            const Bounds2D box = mouth->bounds();
            mouths.push_back({(box.min + box.max) * 0.5f, (box.max.x - box.min.x) * 0.5f});
        }
        // The whole lists are compared, so one mouth that moves, or one pocket that fills, has the
        // balls still in play measured again.
        const bool mouthsStill = mouths == lastMouths;
        for (size_t i = 0; i < balls.size(); ++i) {
            const Ball* b = balls[i].get();
            // A ball that is gone or set counts as 0 and cannot raise the maximum taken in Result.
            if (!b || b->m_Set) {
                closest[i] = 0;
                continue;
            }
            const Vec2 at = b->transform().position().xy();
            if (mouthsStill && at == lastAt[i]) continue;
            lastAt[i] = at;
            for (const Mouth& m : mouths) {
                // A ball 0.8 from the centre of a mouth with half width 0.5 is 0.3 away; inside
                // the half width the value is negative and is raised to 0.
                const float d = Vec2::Distance(at, m.centre) - m.half;
                closest[i] = std::min(closest[i], std::max(d, 0.0f));
            }
        }
        std::swap(mouths, lastMouths);
    }
};

ShotRun::ShotRun(const levels::LevelData& level, float degrees, std::optional<double> release, double maxSeconds) {
    log::SetQuiet(true);
    m_State = std::make_unique<State>();
    m_State->maxSeconds = maxSeconds;
    // No preload list: a simulated shot needs the table's rules, not the menus and sound.
    scenes::RegisterScene("solver/level", [&level](Scene&) { levels::BuildLevel(level, {}); });
    SceneHandle scene = scenes::LoadSceneNow("solver/level");
    scenes::SetActiveScene(scene);
    m_State->command = &AddShotCommand(degrees, release);
}

ShotRun::~ShotRun() {
    // The engine is taken down while logging is still quiet.
    m_State.reset();
    log::SetQuiet(false);
}

bool ShotRun::Step() {
    State& s = *m_State;
    if (s.decided || Time::GameTime() >= s.maxSeconds) return false;
    s.engine.Frame();
    ++s.result.frames;
    s.Watch();
    const LevelManager* lm = LevelManager::Instance();
    // Noted once, after the count went up. With a strike in frame 40, ReleaseReplay steps a new
    // run 39 times and keeps it there.
    if (!s.struckAt && lm && lm->ShotFired()) s.struckAt = s.result.frames;
    if (lm && (lm->LevelComplete() || lm->LevelFailed())) {
        // A win goes first if both flags are set.
        s.result.outcome = lm->LevelComplete() ? Outcome::Win : Outcome::Loss;
        s.result.decidedAt = Time::GameTime();
        s.decided = true;
        return false;
    }
    return true;
}

void ShotRun::Aim(float degrees) { AimShotCommand(*m_State->command, degrees); }

long ShotRun::StruckAt() const { return m_State->struckAt; }

ShotResult ShotRun::Result() const {
    ShotResult r = m_State->result;
    // The worst ball decides: closest approaches of 0, 0.3 and 1.2 give 1.2.
    for (float c : m_State->closest) r.nearMiss = std::max(r.nearMiss, c);
    if (r.outcome == Outcome::Win) r.nearMiss = 0;
    return r;
}

ShotResult SimulateShot(const levels::LevelData& level, float degrees, std::optional<double> release,
                        double maxSeconds) {
    ShotRun run(level, degrees, release, maxSeconds);
    while (run.Step()) {
    }
    return run.Result();
}

}  // namespace lumen::solver
