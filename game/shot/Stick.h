#pragma once
// The cue stick: stands on the cue ball, turns with the aim, plays its shot animation (whose
// events call ShootCue at the strike and DissableStick after it), then waits for the table to
// come to rest and reports the loss when the level has not been won by then.
#include <vector>

#include "game/Singleton.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace lumen {

class AbstractBall;
class AbstractPocket;
class AnimationController;
class Cue;

class Stick : public Singleton<Stick> {
public:
    // Authored.
    Ref<SceneObject> _ShadowObject;  ///< required: without it the stick is not initialised
    Ref<SceneObject> _ActiveObject;  ///< the part whose position the shadow follows
    Ref<AnimationController> _Animator;
    Ref<Cue> _CueBallObject;
    Vec3 shadowPosition{0.2f, -0.2f, 0.0f};

    // Run time.
    std::vector<Ref<AbstractBall>> balls;
    std::vector<Ref<AbstractPocket>> pockets;

    Quat Rotation() const { return transform().rotation(); }
    void SetRotation(Quat rotation);
    Vec3 Position() const { return transform().position(); }
    void SetPosition(Vec3 position);
    const std::vector<Ref<AbstractBall>>& Balls() const { return balls; }

    /// Sets the animation trigger "Shoot" (when there is a controller).
    void Trigger();
    void Shoot() { Trigger(); }
    /// Animation event at the strike: launches the cue ball along the stick's up axis.
    void ShootCue();
    /// Animation event after the strike: hides the stick and waits for the table to rest.
    void DissableStick();

    void Initialize();
    void ResetShadow();
    bool IsBallsMoving() const;

protected:
    void Awake() override;
    void Start() override { Initialize(); }

private:
    Routine _EnableStick();
};

}  // namespace lumen
