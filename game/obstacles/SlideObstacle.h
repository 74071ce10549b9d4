#pragma once
// A slide: takes a ball whatever way it comes in and sends it off from the slide's centre along
// the slide's up axis, at its incoming speed times the multiplier.
#include <string>

#include "game/obstacles/AbstractObstacle.h"

namespace lumen {

class AnimationController;
class TextMesh;

class SlideObstacle : public AbstractObstacle {
public:
    // Authored.
    float _SpeedMultiplier = 1.5f;
    Ref<AnimationController> _Animator;  ///< optional: its float "Speed" is set to the multiplier
    Ref<TextMesh> _MultiplierText;       ///< optional: shows the multiplier as "1.5X"

    /// Places the ball at the slide's centre and sends it along the slide's up axis.
    void BallHit(AbstractBall& abstractBall) override;

    /// The multiplier as the slide shows it: the shortest text that reads back as the same
    /// float, followed by "X" (1.5 gives "1.5X", 2 gives "2X").
    static std::string MultiplierText(float multiplier);

protected:
    void Start() override;
};

}  // namespace lumen
