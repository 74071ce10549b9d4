/*
 * Records what the drawn path promises at an angle and what the fired shot then does. CheckPath
 * builds the level in its own engine, aims, copies the shown path, puts a FirstContact on the cue
 * ball and only then fires. The physics callbacks fill that component while frames run, and its
 * fields are copied out before the engine goes.
 */
#include "sim/path_check.h"

#include <algorithm>
#include <cmath>

#include "game/aim/InputControler.h"
#include "game/levels/LevelBuilder.h"
#include "game/shot/Cue.h"
#include "game/shot/Stick.h"
#include "game/table/AbstractBall.h"
#include "game/table/AbstractPocket.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/scenes.h"
#include "sim/sweep.h"

namespace lumen::solver {

namespace {

/// Rides on the cue ball and notes its first solid contact (or trigger entered before one).
class FirstContact : public Component {
public:
    bool seen = false;
    std::string name;
    bool trigger = false;
    std::vector<std::string> together;  ///< the others met in the same step
    Ref<Body2D> other;
    Ref<Body2D> own;
    Vec2 cueAfter, struckAfter;  ///< after the bounce
    bool over = false;           ///< the step of the first contact has been watched whole

protected:
    void OnCollisionEnter2D(const Collision2D& c) override {
        if (seen) return Together(c.gameObject ? c.gameObject->name() : "");
        seen = true;
        name = c.gameObject ? c.gameObject->name() : "";
        if (c.otherBody) other = Ref<Body2D>(*c.otherBody);
        // Read at once: later contacts would change both velocities.
        Read();
    }
    void OnTriggerEnter2D(Collider2D& t) override {
        const int layer = t.gameObject().layer();
        // Other triggers are passed through without counting, or one of them would be taken for
        // the first contact.
        if (layer != Layers::kBalls && layer != Layers::kHittable && !t.gameObject().CompareTag("Pocket")) return;
        if (seen) return Together(t.gameObject().name());
        seen = true;
        trigger = true;
        name = t.gameObject().name();
    }

private:
    // The step's events all arrive after it: until the step is over, they are the same moment.
    void Together(const std::string& other) {
        if (!over && other != name) together.push_back(other);
    }
    void Read() {
        if (const Body2D* b = own.get()) cueAfter = b->velocity();
        if (const Body2D* b = other.get()) struckAfter = b->velocity();
    }
};

}  // namespace

// Objects are compared by name, so two with the same name count as one, and an empty shown name
// agrees with a shot that touched nothing.
bool PathCheck::ShownIsMade() const {
    return shownContact == madeContact ||
           std::find(madeTogether.begin(), madeTogether.end(), shownContact) != madeTogether.end();
}

float DegreesBetween(Vec2 a, Vec2 b) {
    // A vector shorter than 1e-6 has no usable direction.
    if (a.SqrLength() < 1e-12f || b.SqrLength() < 1e-12f) return 0;
    return std::abs(Vec2::SignedAngle(a, b));
}

PathCheck CheckPath(const levels::LevelData& level, float degrees, double maxSeconds) {
    // Quiet logging is switched back by hand on both ways out; a further return needs the same.
    log::SetQuiet(true);
    PathCheck out;
    {
        EngineOptions options;
        options.reuseThreadStore = true;
        Engine engine{options};
        scenes::RegisterScene("check/path", [&level](Scene&) { levels::BuildLevel(level, {}); });
        scenes::SetActiveScene(scenes::LoadSceneNow("check/path"));
        engine.Frame();
        engine.Frame();
        out.tableMoves = MotionPeriod(level).has_value();
        Stick* stick = Stick::Instance();
        InputControler* aim = InputControler::Instance();
        Cue* cue = FindObjectOfType<Cue>();
        if (!stick || !aim || !cue) {
            log::SetQuiet(false);
            return out;
        }
        // The same wrapped and snapped angle turns the stick and fires the shot, so both halves
        // describe one aim.
        const float a = InputControler::SnapAngle(mathf::Repeat(degrees, 360.0f));
        stick->SetRotation(Quat::Euler(0, 0, a));
        aim->UpdateDashedLine();
        const InputControler::Shown& shown = aim->ShownPath();
        if (shown.contact) {
            out.shownContact = shown.contact->name();
            out.shownBall = shown.contact->CompareTag("Ball");
            out.shownTrigger = shown.trigger;
        }
        out.shownStruck = shown.struck;
        out.shownCue = shown.cue;

        auto& watch = cue->gameObject().AddComponent<FirstContact>();
        watch.own = cue->m_Rb;
        aim->FireAt(a);
        // The loop ends only after the whole frame of the contact, so other contacts in that frame
        // are still collected. With 6 seconds and no contact it runs about 360 frames.
        for (double t = 0; t < maxSeconds && !watch.seen; t += 1.0 / 60) engine.Frame();
        watch.over = true;
        out.madeContact = watch.name;
        out.madeTogether = watch.together;
        out.madeTrigger = watch.trigger;
        out.madeCue = watch.cueAfter;
        out.madeStruck = watch.struckAfter;
    }
    log::SetQuiet(false);
    return out;
}

}  // namespace lumen::solver
