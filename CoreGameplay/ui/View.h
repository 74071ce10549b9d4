#pragma once
// The base of every screen and window. The UI manager shows and hides views one at a time; a
// view animates its parts in and out while it does so, from authored animation groups.
//
// Contract:
// - Initialize() runs at the view's creation step (its first activation: the UI manager hides
//   every view before it ever wakes). It captures each entry's shown pose and graphics. A fade
//   entry whose element has neither an image nor a text label throws "No Image/ Text Component";
//   the entries after it stay uncaptured.
// - ShowView() activates the view, plays the entry animations of group AnimIndex() (when
//   Animate() is on) and shows the supporting views.
// - Hide(delay, animate): when animate is set and SkipDelay() is off, the exit animations of
//   group AnimIndex() play (when Animate() is on) and, with a positive Delay(), the view stays
//   active Delay() seconds of game time; `delay` then becomes 0 when the group synchronizes, else
//   Delay(). Otherwise the view goes inactive at once and `delay` keeps its value. Every hide
//   ends with SkipDelay() back on (a one-shot switch the screens clear just before a
//   transition), and hides the supporting views; `delay` becomes the largest delay reported.
// - AnimIndex is clamped to the groups that exist (0 when there is none).
// Every animation is a frame routine hosted on the view, in game time: it stops when the view
// goes inactive.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace lumen {

class View : public Component {
public:
    enum class AnimationStyle : int32_t { None = 0, Move = 1, Scale = 2, Rotation = 3, Fade = 4 };
    enum class EaseType : int32_t { StrongEaseOut = 0, StrongEaseIn = 1, BackEaseOut = 2, BackEaseIn = 3 };
    enum class MoveDirection : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    /// One animated element of a group: authored fields, then the pose captured by Initialize.
    struct Anim {
        AnimationStyle animationStyle = AnimationStyle::None;
        Ref<SceneObject> animationObject;
        MoveDirection entryDirection = MoveDirection::Up;
        MoveDirection exitDirection = MoveDirection::Up;
        /// Move in local space, to and from GetDirection(direction) * positionOffset.
        bool localPosition = false;
        float positionOffset = 0;
        float initAlpha = 0;    ///< fade: alpha while hidden
        float targetAlpha = 0;  ///< fade: alpha while shown
        float startScale = 0;   ///< scale: uniform scale while hidden
        float targetScale = 1;  ///< kept; the shown scale is the element's own (initScale)
        Vec3 startRotation{};   ///< Euler degrees while hidden
        Vec3 endRotation{};     ///< Euler degrees while shown
        EaseType entryEaseType = EaseType::StrongEaseOut;
        EaseType exitEaseType = EaseType::StrongEaseOut;
        bool dissableObjectOnEntry = false;
        bool dissableObjectOnExit = false;
        bool entryAnimation = false;
        bool exitAnimation = false;
        float duration = 0.5f;  ///< seconds

        // Captured by Initialize.
        Vec2 initPosition{};  ///< shown position (local or world per localPosition)
        Ref<Image> fadeImage;
        Ref<TextLabel> fadeText;
        Ref<SceneObject> objectTransform;  ///< the element whose transform moves
        Vec3 initScale{1, 1, 1};

        void Initialize();
        /// Plays this entry's entry (enter) or exit animation on `view`, when its flag is set.
        void Animate(View& view, bool enter);
        /// Deactivates the fade image's object, if there is one.
        void DissableFadeImage();
    };

    /// A group of entries that play together.
    struct AnimObject {
        std::vector<Anim> animationObjects;
        /// Hidden with this group, the view lets the next view show at once.
        bool Synchronize = false;
    };

    // Authored.
    bool m_Animate = true;
    std::vector<AnimObject> m_AnimationObjects;
    float m_Delay = 0;    ///< seconds the view stays active after a hide that is not skipped
    float m_Padding = 0;  ///< extra distance beyond the screen edge for off-screen positions
    std::vector<Ref<View>> m_SupportiingViews;
    bool IsSubView = false;  ///< nested in another view: the UI manager does not register it

    // Copied from the UI manager when the view initialises.
    float canvasWidth = 0;
    float canvasHeight = 0;

    virtual void Initialize();
    /// Activates the view (`delay` is not used).
    virtual void Show(float delay);
    virtual void Hide(float& delay, bool animate);
    /// Activates or deactivates the view's object.
    void SetView(bool status);
    void ShowView();

    bool SkipDelay() const { return m_SkipDelay; }
    void SetSkipDelay(bool skip) { m_SkipDelay = skip; }
    int AnimIndex() const { return m_AnimIndex; }
    /// Clamped to 0 .. group count - 1 (0 when there is no group).
    void SetAnimIndex(int index);
    float Delay() const { return m_Delay; }
    /// A negative delay is logged and taken as 0.
    void SetDelay(float delay);
    bool Animate() const { return m_Animate; }
    void SetAnimate(bool animate) { m_Animate = animate; }

    /// The ease name of an ease type; anything outside 1..3 is "StrongEaseOut".
    static const char* GetEaseType(EaseType easeType);
    /// Screen pixels (UI coordinates, y up) just past the screen edge on that side.
    static Vec3 CalculatePositionOutsideScreen(Vec3 originalPosition, Vec2 elementSize, MoveDirection moveDirection,
                                               float padding);
    /// Up (0, 1, 0), Down (0, -1, 0), Right (1, 0, 0), anything else (-1, 0, 0).
    static Vec3 GetDirection(MoveDirection direction);

protected:
    void Awake() override { Initialize(); }

    void Enter(SceneObject& targetObject, Vec2 targetPosition, MoveDirection direction, EaseType easeType,
               float duration, bool localPosition, float positionOffset);
    void Exit(SceneObject& targetObject, MoveDirection direction, EaseType easeType, float duration,
              bool localPosition, float positionOffset);
    void ScaleIn(SceneObject& targetObject, Vec3 startScale, Vec3 targetScale, EaseType easeType, float duration);
    void ScaleOut(SceneObject& targetObject, Vec3 startScale, Vec3 currentScale, EaseType easeType, float duration);
    void RotateIn(SceneObject& targetObject, Vec3 startRotation, Vec3 endRotation, EaseType easeType, float duration);
    void RotateOut(SceneObject& targetObject, Vec3 startRotation, Vec3 currentRotation, EaseType easeType,
                   float duration);
    /// Fades the graphic's alpha from initAlpha to targetAlpha (an image or a text label).
    void FadeView(Graphic& targetObject, float initAlpha, float targetAlpha, bool dissableObject, float duration);
    /// Changes the image's colour linearly from its colour now to endColor.
    void ChangeColor(Image& targetObject, Color endColor, bool dissableObject, float duration);
    /// Sets the object's own active flag when it differs.
    static void SetObjectStatus(SceneObject& obj, bool status);
    /// Deactivates the fade image of every entry of the current group.
    void DissableAllFadeImages();

private:
    static Routine _FadeAnimation(Ref<Graphic> target, float from, float to, bool dissableObject, float duration);
    static Routine _ChangeColor(Ref<Image> target, Color from, Color to, bool dissableObject, float duration);
    /// Group AnimIndex(), or null when there is none.
    AnimObject* CurrentGroup();

    bool m_SkipDelay = true;
    int m_AnimIndex = 0;
};

}  // namespace lumen
