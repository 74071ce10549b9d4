#pragma once
// Authored animation: clips of keyframed tracks and timed events, played by a controller whose
// state graph moves on triggers, bools, floats and clip ends.
//
// Each Update (game time, scaled): the transitions out of the current state are tested in the
// order added (those from any state first) and the first that holds is taken at once: it
// consumes its triggers, and the new state starts at time 0. Then the state's time advances by
// DeltaTime x speed (x the speed parameter, when set), the pose is applied, and every event whose
// time lies in (previous time, new time] fires once, in time order; an event at 0 fires on the
// first Update of the state. A looping clip wraps and fires its events again on every pass; a
// clip that does not loop holds its last pose.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace lumen {

class SpriteRenderer;
class TextMesh;

enum class AnimProperty { Position, Scale, RotationZ, Alpha };
enum class AnimInterpolation { Linear, Smooth, Step };

struct AnimKey {
    float time = 0;
    Vec3 value;  ///< Position and Scale use all three; RotationZ (degrees) and Alpha use x
};

/// One animated property of the clip's object or of a descendant named by a path ("Body",
/// "Body/Tip"; empty for the object itself). Position and scale are local.
struct AnimTrack {
    std::string path{};
    AnimProperty property = AnimProperty::Position;
    AnimInterpolation interpolation = AnimInterpolation::Linear;
    std::vector<AnimKey> keys{};  ///< any order

    static AnimTrack Position(std::string path, std::vector<AnimKey> keys, AnimInterpolation i = AnimInterpolation::Linear);
    static AnimTrack Scale(std::string path, std::vector<AnimKey> keys, AnimInterpolation i = AnimInterpolation::Linear);
    static AnimTrack RotationZ(std::string path, std::vector<std::pair<float, float>> timeDegrees,
                               AnimInterpolation i = AnimInterpolation::Linear);
    /// Alpha of the target's SpriteRenderer and TextMesh colours.
    static AnimTrack Alpha(std::string path, std::vector<std::pair<float, float>> timeAlpha,
                           AnimInterpolation i = AnimInterpolation::Linear);

    /// The value at time t (clamped to the first and last keys); the zero vector without keys.
    Vec3 Sample(float t) const;
};

struct AnimEvent {
    float time = 0;
    std::string name{};  ///< the handler registered under this name is called
};

struct AnimationClip {
    std::string name{};
    float length = 0;  ///< seconds; 0 means the last key or event time
    bool loop = false;
    std::vector<AnimTrack> tracks{};
    std::vector<AnimEvent> events{};

    float Duration() const;
};

/// A condition of a transition; every condition of a transition must hold.
struct AnimCondition {
    enum class Kind { Trigger, BoolTrue, BoolFalse, FloatGreater, FloatLess };
    Kind kind = Kind::Trigger;
    std::string parameter{};
    float threshold = 0;

    static AnimCondition Trigger(std::string name) { return {Kind::Trigger, std::move(name), 0}; }
    static AnimCondition If(std::string name) { return {Kind::BoolTrue, std::move(name), 0}; }
    static AnimCondition IfNot(std::string name) { return {Kind::BoolFalse, std::move(name), 0}; }
    static AnimCondition Greater(std::string name, float v) { return {Kind::FloatGreater, std::move(name), v}; }
    static AnimCondition Less(std::string name, float v) { return {Kind::FloatLess, std::move(name), v}; }
};

struct AnimTransition {
    std::string from{};  ///< a state name, or "" for any state (never to the state it is in)
    std::string to{};
    std::vector<AnimCondition> conditions{};
    /// When set, also waits until the state's clip has played this many times its duration
    /// (1 = the end of the clip).
    std::optional<float> exitTime{};
};

struct AnimState {
    std::string name{};
    std::shared_ptr<const AnimationClip> clip{};  ///< may be empty: the state holds the pose
    float speed = 1;
    std::string speedParameter{};  ///< when not empty, speed is multiplied by this float
};

class AnimationController : public Component {
public:
    /// Adds a state; the first one added is the default unless SetDefaultState says otherwise.
    /// A state with the name of an existing one replaces it.
    void AddState(AnimState state);
    void AddTransition(AnimTransition transition);
    /// Unknown names log an error and change nothing.
    void SetDefaultState(std::string_view name);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    /// Called when an event of that name fires; replaces an earlier handler of the same name.
    void SetEventHandler(std::string_view name, std::function<void()> handler);

    /// Back to the default state at time 0 and to the pose the animated objects had when the
    /// controller first bound them; triggers are cleared, bools and floats are kept.
    void Rebind();
    /// Moves to a state now, at time 0 (no transition needed); unknown names log an error.
    void Play(std::string_view state);

    /// The current state's name ("" before any state was added).
    const std::string& currentState() const { return m_Current; }
    /// Seconds since the current state began (scaled by its speed).
    float stateTime() const { return m_Time; }

    /// Runs the graph and the clip for dt seconds (Update calls it with DeltaTime).
    void Advance(float dt);

protected:
    void Update() override;

private:
    struct Binding {
        std::string path;
        AnimProperty property;
        Ref<SceneObject> target;
        Vec3 rest;  ///< value when first bound, restored by Rebind
        bool physical = false;  ///< the target or a descendant has a collider or a body
        Ref<SpriteRenderer> sprite;  ///< Alpha: the target's renderers, looked up once
        Ref<TextMesh> text;
    };
    int IndexOf(std::string_view name) const;  ///< -1 when there is no such state
    const AnimState* Find(std::string_view name) const;
    const AnimState* CurrentState() const {
        return m_CurrentIndex < 0 ? nullptr : &m_States[size_t(m_CurrentIndex)];
    }
    bool TryTransition();
    void Enter(int state);
    void FireEvents(const AnimationClip& clip, float from, float to);
    Binding* Bind(const std::string& path, AnimProperty property);
    int BindIndex(const std::string& path, AnimProperty property);
    /// The binding index of each track of the clip (-1: a track without keys), made once.
    const std::vector<int>& TrackBindings(const std::shared_ptr<const AnimationClip>& clip);
    SceneObject* Resolve(const std::string& path) const;
    void Retarget(Binding& b, SceneObject* target);
    void ApplyPose(const std::shared_ptr<const AnimationClip>& clip, float t);

    /// Without presentation: does anything of it matter (an event, or a pose of an object
    /// with physics)?
    bool MattersUnseen();

    std::vector<AnimState> m_States;
    int m_MattersUnseen = -1;  // -1: not worked out yet for the current states
    std::vector<AnimTransition> m_Transitions;
    struct TransitionStates {
        int from, to;  // indices into m_States; from -1 for any state
    };
    std::vector<TransitionStates> m_TransitionStates;  // beside m_Transitions
    std::string m_Default;
    std::string m_Current;
    int m_CurrentIndex = -1;  // m_Current's index in m_States
    float m_Time = 0;
    bool m_FreshState = true;  // the state's first Advance is still to come
    std::map<std::string, bool, std::less<>> m_Triggers;
    std::map<std::string, bool, std::less<>> m_Bools;
    std::map<std::string, float, std::less<>> m_Floats;
    std::map<std::string, std::function<void()>, std::less<>> m_Handlers;
    std::vector<Binding> m_Bindings;
    // Holding the clip keeps its address from being reused by another clip.
    std::vector<std::pair<std::shared_ptr<const AnimationClip>, std::vector<int>>> m_TrackBindings;
};

}  // namespace lumen
