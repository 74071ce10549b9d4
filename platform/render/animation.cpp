/*
 * Plays keyframe clips on a scene object and the objects below it, driven by a graph of named
 * states. Each Advance takes at most one transition, moves the state's clock, writes the sampled
 * pose and then fires the events the clock passed, so handlers see the new pose. Tracks reach
 * their targets through shared bindings, which are searched for again while a target is missing or
 * gone. States must be added before the transitions that name them.
 */
#include "platform/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render2d.h"
#include "platform/time.h"

namespace lumen {

namespace {
// Bounds the work when a long frame meets a very short clip. Passes beyond it fire no events, yet
// the clock still moves in full.
constexpr int kMaxLoopPassesPerFrame = 64;

bool Presenting() {
    const Engine* e = Engine::CurrentOrNull();
    return !e || e->options().presentation;
}

bool CarriesPhysics(const SceneObject& o) {
    return o.GetComponentInChildren<Collider2D>(true) || o.GetComponentInChildren<Body2D>(true);
}

// Rotation and alpha keys carry their number in x, which is why they are read back as v.x and
// rest.x.
std::vector<AnimKey> Scalars(const std::vector<std::pair<float, float>>& in) {
    std::vector<AnimKey> keys;
    for (auto [t, v] : in) keys.push_back({t, Vec3{v, 0, 0}});
    return keys;
}
}  // namespace

AnimTrack AnimTrack::Position(std::string path, std::vector<AnimKey> keys, AnimInterpolation i) {
    return {std::move(path), AnimProperty::Position, i, std::move(keys)};
}
AnimTrack AnimTrack::Scale(std::string path, std::vector<AnimKey> keys, AnimInterpolation i) {
    return {std::move(path), AnimProperty::Scale, i, std::move(keys)};
}
AnimTrack AnimTrack::RotationZ(std::string path, std::vector<std::pair<float, float>> keys, AnimInterpolation i) {
    return {std::move(path), AnimProperty::RotationZ, i, Scalars(keys)};
}
AnimTrack AnimTrack::Alpha(std::string path, std::vector<std::pair<float, float>> keys, AnimInterpolation i) {
    return {std::move(path), AnimProperty::Alpha, i, Scalars(keys)};
}

// Blends the latest key at or before t with the earliest at or after it. Keys at 0 and 2 with t =
// 0.5 give u = 0.25, which Smooth turns into 0.0625 * 2.5 = 0.15625. Outside the keys the nearest
// end key holds.
Vec3 AnimTrack::Sample(float t) const {
    if (keys.empty()) return {};
    // Keys may be authored in any order: find the pair around t.
    const AnimKey* before = nullptr;
    const AnimKey* after = nullptr;
    for (const AnimKey& k : keys) {
        if (k.time <= t && (!before || k.time >= before->time)) before = &k;
        if (k.time >= t && (!after || k.time < after->time)) after = &k;
    }
    if (!before) return after->value;
    if (!after) return before->value;
    const float span = after->time - before->time;
    // A span near zero means t sits on a key; returning here avoids the division and makes a Step
    // key count from exactly its own time.
    if (span <= 1e-6f || interpolation == AnimInterpolation::Step) return span <= 1e-6f ? after->value : before->value;
    float u = (t - before->time) / span;
    if (interpolation == AnimInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return Vec3::Lerp(before->value, after->value, u);
}

// An explicit length wins even when keys or events lie beyond it. Otherwise keys up to 1.0 and an
// event at 1.5 give 1.5, and an empty clip gives 0.
float AnimationClip::Duration() const {
    if (length > 0) return length;
    float d = 0;
    for (const AnimTrack& t : tracks)
        for (const AnimKey& k : t.keys) d = std::max(d, k.time);
    for (const AnimEvent& e : events) d = std::max(d, e.time);
    return d;
}

void AnimationController::AddState(AnimState state) {
    if (state.name.empty()) {
        log::Error("AnimationController state without a name");
        return;
    }
    if (m_Default.empty()) m_Default = state.name;
    // The new state's clip can bring events or physics targets, so the cached answer of
    // MattersUnseen is thrown away.
    m_MattersUnseen = -1;
    // States are only ever replaced in place or appended, so an index into them stays good.
    for (AnimState& s : m_States)
        if (s.name == state.name) {
            s = std::move(state);
            return;
        }
    m_States.push_back(std::move(state));
}

int AnimationController::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name) return int(i);
    return -1;
}

// An empty from means any state and is stored as -1. Names become indices here, so a transition
// naming a state not yet added is logged and dropped.
void AnimationController::AddTransition(AnimTransition t) {
    const int from = t.from.empty() ? -1 : IndexOf(t.from);
    const int to = IndexOf(t.to);
    if ((!t.from.empty() && from < 0) || to < 0) {
        log::Error("AnimationController transition between unknown states: '", t.from, "' -> '", t.to, "'");
        return;
    }
    m_Transitions.push_back(std::move(t));
    // Runs parallel to m_Transitions and is read with the same index in TryTransition, so the two
    // must grow together.
    m_TransitionStates.push_back({from, to});
}

void AnimationController::SetDefaultState(std::string_view name) {
    if (!Find(name)) {
        log::Error("AnimationController has no state ", name);
        return;
    }
    m_Default = std::string(name);
}

// A trigger stays set until a transition that tests it is taken, ResetTrigger clears it or Rebind
// clears them all.
void AnimationController::SetTrigger(std::string_view name) { m_Triggers[std::string(name)] = true; }
void AnimationController::ResetTrigger(std::string_view name) { m_Triggers[std::string(name)] = false; }
bool AnimationController::GetTrigger(std::string_view name) const {
    auto it = m_Triggers.find(name);
    return it != m_Triggers.end() && it->second;
}
void AnimationController::SetBool(std::string_view name, bool v) { m_Bools[std::string(name)] = v; }
bool AnimationController::GetBool(std::string_view name) const {
    auto it = m_Bools.find(name);
    return it != m_Bools.end() && it->second;
}
void AnimationController::SetFloat(std::string_view name, float v) { m_Floats[std::string(name)] = v; }
float AnimationController::GetFloat(std::string_view name) const {
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? 0.0f : it->second;
}

void AnimationController::SetEventHandler(std::string_view name, std::function<void()> handler) {
    m_Handlers[std::string(name)] = std::move(handler);
}

const AnimState* AnimationController::Find(std::string_view name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_States[size_t(i)];
}

// The fresh mark makes events at time 0 due, since FireEvents otherwise leaves out the start of
// its window.
void AnimationController::Enter(int state) {
    m_CurrentIndex = state;
    m_Current = m_States[size_t(state)].name;
    m_Time = 0;
    m_FreshState = true;
}

void AnimationController::Play(std::string_view state) {
    const int i = IndexOf(state);
    if (i < 0) {
        log::Error("AnimationController has no state ", state);
        return;
    }
    Enter(i);
}

// Puts bound properties back to their rest values, clears the triggers and enters the default
// state. Bools and floats keep their values.
void AnimationController::Rebind() {
    // Bind every animated property first, so that the rest pose is the pose before any clip ran.
    for (const AnimState& s : m_States)
        if (s.clip)
            for (const AnimTrack& t : s.clip->tracks) Bind(t.path, t.property);
    for (Binding& b : m_Bindings) {
        SceneObject* o = b.target.get();
        if (!o) continue;
        Transform& tr = o->transform();
        switch (b.property) {
        case AnimProperty::Position: tr.SetLocalPosition(b.rest); break;
        case AnimProperty::Scale: tr.SetLocalScale(b.rest); break;
        case AnimProperty::RotationZ: {
            Vec3 e = tr.localEulerAngles();
            tr.SetLocalEulerAngles({e.x, e.y, b.rest.x});
            break;
        }
        case AnimProperty::Alpha:
            if (auto* sr = o->GetComponent<SpriteRenderer>()) sr->SetColor(sr->color().WithAlpha(b.rest.x));
            if (auto* tm = o->GetComponent<TextMesh>()) tm->SetColor(tm->color().WithAlpha(b.rest.x));
            break;
        }
    }
    for (auto& [name, set] : m_Triggers) set = false;
    if (const int i = IndexOf(m_Default); i >= 0) Enter(i);
}

// Walks down one name at a time: "a/b" finds a, then asks a for b. An empty path is this object
// itself; a missing step gives null.
SceneObject* AnimationController::Resolve(const std::string& path) const {
    SceneObject* o = &gameObject();
    size_t start = 0;
    while (o && start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        Transform* child = o->transform().Find(std::string_view(path).substr(start, end - start));
        o = child ? &child->gameObject() : nullptr;
        start = end + 1;
    }
    return o;
}

// Caches what ApplyPose would otherwise look up every frame. The physics flag is settled here and
// holds until the next Retarget.
void AnimationController::Retarget(Binding& b, SceneObject* target) {
    b.target = target;
    b.physical = target && CarriesPhysics(*target);
    b.sprite = target ? target->GetComponent<SpriteRenderer>() : nullptr;
    b.text = target ? target->GetComponent<TextMesh>() : nullptr;
}

// Finds or creates the one binding for this path and property. It returns an index because
// m_Bindings may move its elements as it grows. The rest value is read on creation, before a clip
// writes the property.
int AnimationController::BindIndex(const std::string& path, AnimProperty property) {
    for (size_t i = 0; i < m_Bindings.size(); ++i) {
        Binding& b = m_Bindings[i];
        if (b.path == path && b.property == property) {
            if (!b.target) Retarget(b, Resolve(path));
            return int(i);
        }
    }
    SceneObject* o = Resolve(path);
    if (!o) {
        log::Error("Animation target not found: ", gameObject().name(), "/", path);
        // Remember the miss so the error is not repeated every frame.
        m_Bindings.push_back({path, property, nullptr, {}, false, nullptr, nullptr});
        return int(m_Bindings.size() - 1);
    }
    Vec3 rest;
    const Transform& t = o->transform();
    switch (property) {
    case AnimProperty::Position: rest = t.localPosition(); break;
    case AnimProperty::Scale: rest = t.localScale(); break;
    case AnimProperty::RotationZ: rest = {t.localEulerAngles().z, 0, 0}; break;
    case AnimProperty::Alpha:
        if (auto* sr = o->GetComponent<SpriteRenderer>()) rest = {sr->color().a, 0, 0};
        else if (auto* tm = o->GetComponent<TextMesh>()) rest = {tm->color().a, 0, 0};
        else rest = {1, 0, 0};
        break;
    }
    m_Bindings.push_back({path, property, nullptr, rest, false, nullptr, nullptr});
    Retarget(m_Bindings.back(), o);
    return int(m_Bindings.size() - 1);
}

AnimationController::Binding* AnimationController::Bind(const std::string& path, AnimProperty property) {
    Binding& b = m_Bindings[size_t(BindIndex(path, property))];
    return b.target ? &b : nullptr;
}

// Lists the m_Bindings index of each track, worked out once per clip object. A track without keys
// gets -1, so ApplyPose leaves its property alone instead of writing an empty sample.
const std::vector<int>& AnimationController::TrackBindings(const std::shared_ptr<const AnimationClip>& clip) {
    for (const auto& [c, indices] : m_TrackBindings)
        if (c == clip) return indices;
    std::vector<int> indices;
    for (const AnimTrack& t : clip->tracks) indices.push_back(t.keys.empty() ? -1 : BindIndex(t.path, t.property));
    m_TrackBindings.emplace_back(clip, std::move(indices));
    return m_TrackBindings.back().second;
}

void AnimationController::ApplyPose(const std::shared_ptr<const AnimationClip>& clip, float t) {
    const bool presenting = Presenting();
    const std::vector<int>& bindings = TrackBindings(clip);
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
        if (bindings[i] < 0) continue;
        Binding& b = m_Bindings[size_t(bindings[i])];
        if (!b.target) Retarget(b, Resolve(b.path));
        SceneObject* o = b.target.get();
        // Without presentation only targets that carry colliders or bodies are posed; the others
        // are skipped before any sampling.
        if (!o || (!presenting && !b.physical)) continue;
        const AnimTrack& track = clip->tracks[i];
        const Vec3 v = track.Sample(t);
        Transform& tr = o->transform();
        switch (track.property) {
        case AnimProperty::Position: tr.SetLocalPosition(v); break;
        case AnimProperty::Scale: tr.SetLocalScale(v); break;
        case AnimProperty::RotationZ: {
            Vec3 e = tr.localEulerAngles();
            tr.SetLocalEulerAngles({e.x, e.y, v.x});
            break;
        }
        case AnimProperty::Alpha:
            if (!b.sprite && !b.text) Retarget(b, o);  // renderers added since it was bound
            if (SpriteRenderer* sr = b.sprite.get()) sr->SetColor(sr->color().WithAlpha(v.x));
            if (TextMesh* tm = b.text.get()) tm->SetColor(tm->color().WithAlpha(v.x));
            break;
        }
    }
}

// The window leaves out from and includes to, so neighbouring windows neither repeat nor lose an
// event on their border: with 0 to 0.5 and then 0.5 to 1, an event at 0.5 belongs to the first.
void AnimationController::FireEvents(const AnimationClip& clip, float from, float to) {
    auto isDue = [&](const AnimEvent& e) { return (e.time > from || (m_FreshState && e.time == from)) && e.time <= to; };
    // Most frames of a clip fall between its events.
    if (std::none_of(clip.events.begin(), clip.events.end(), isDue)) return;
    std::vector<const AnimEvent*> due;
    for (const AnimEvent& e : clip.events)
        if (isDue(e)) due.push_back(&e);
    // Handlers run in time order; events at the same time keep their order in the clip.
    std::stable_sort(due.begin(), due.end(), [](const AnimEvent* a, const AnimEvent* b) { return a->time < b->time; });
    const int state = m_CurrentIndex;
    for (const AnimEvent* e : due) {
        auto it = m_Handlers.find(e->name);
        if (it == m_Handlers.end() || !it->second) {
            log::Error("Animation event has no handler: ", e->name, " on ", gameObject().name());
            continue;
        }
        // The handler may move the controller to another state or destroy its object.
        std::function<void()> handler = it->second;
        dispatch::Guarded("animation event", handler);
        // Once the object is dead or another state has been entered, the remaining events no
        // longer apply and are dropped.
        if (!IsAlive() || m_CurrentIndex != state) return;
    }
}

// Takes the first transition that holds, trying those from any state before those of the current
// one, and each group in the order added.
bool AnimationController::TryTransition() {
    const AnimState* current = CurrentState();
    const float duration = current && current->clip ? current->clip->Duration() : 0.0f;
    auto holds = [&](const AnimTransition& t) {
        for (const AnimCondition& c : t.conditions) {
            switch (c.kind) {
            case AnimCondition::Kind::Trigger: if (!GetTrigger(c.parameter)) return false; break;
            case AnimCondition::Kind::BoolTrue: if (!GetBool(c.parameter)) return false; break;
            case AnimCondition::Kind::BoolFalse: if (GetBool(c.parameter)) return false; break;
            case AnimCondition::Kind::FloatGreater: if (!(GetFloat(c.parameter) > c.threshold)) return false; break;
            case AnimCondition::Kind::FloatLess: if (!(GetFloat(c.parameter) < c.threshold)) return false; break;
            }
        }
        // The clock is not wrapped for loops, so with a clip of length 2 an exitTime of 0.75 is
        // reached at 1.5, and one of 2 after two full loops. Without a clip it is met at once.
        return !t.exitTime || m_Time >= *t.exitTime * duration;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < m_Transitions.size(); ++i) {
            const AnimTransition& t = m_Transitions[i];
            const auto [from, to] = m_TransitionStates[i];
            const bool any = from < 0;
            if ((pass == 0) != any) continue;
            // A transition from any state does not re-enter the state already playing, which would
            // restart it every frame while its conditions hold.
            if (any ? to == m_CurrentIndex : from != m_CurrentIndex) continue;
            if (!holds(t)) continue;
            // Only the transition taken spends its triggers; one that failed on another condition
            // leaves them set for a later frame.
            for (const AnimCondition& c : t.conditions)
                if (c.kind == AnimCondition::Kind::Trigger) m_Triggers[c.parameter] = false;
            Enter(to);
            return true;
        }
    }
    return false;
}

// The graph must run without presentation when a clip has events, or when a track's target carries
// physics or is missing. The answer stays cached until the next AddState.
bool AnimationController::MattersUnseen() {
    if (m_MattersUnseen < 0) {
        bool matters = false;
        for (const AnimState& s : m_States) {
            if (!s.clip) continue;
            if (!s.clip->events.empty()) matters = true;
            for (const int i : TrackBindings(s.clip)) {
                if (i < 0) continue;
                const Binding& b = m_Bindings[size_t(i)];
                // A target that is not there yet may carry physics when it comes.
                if (!b.target || b.physical) matters = true;
            }
        }
        m_MattersUnseen = matters ? 1 : 0;
    }
    return m_MattersUnseen == 1;
}

void AnimationController::Advance(float dt) {
    // Unseen, a controller of sprites alone changes nothing anyone reads: its graph stands still.
    if (!Presenting() && !MattersUnseen()) return;
    if (m_Current.empty()) {
        if (m_Default.empty()) return;
        Rebind();
    }
    // Transitions go first, so a state entered here is already advanced and posed in this same
    // frame.
    TryTransition();
    const AnimState* state = CurrentState();
    if (!state) return;
    float speed = state->speed;
    // An unset float reads as 0, so a speed parameter that nobody has set holds the state at its
    // current time.
    if (!state->speedParameter.empty()) speed *= GetFloat(state->speedParameter);
    const float from = m_Time;
    // A negative speed counts as 0, because the event windows need a clock that does not run
    // backwards.
    m_Time += std::max(dt * speed, 0.0f);
    const std::shared_ptr<const AnimationClip> clip = state->clip;  // a handler may replace the state
    if (!clip) {
        m_FreshState = false;
        return;
    }
    const float duration = clip->Duration();
    if (clip->loop && duration > 0) {
        ApplyPose(clip, std::fmod(m_Time, duration));
        const int entered = m_CurrentIndex;
        // With duration 1, from 0.9 and m_Time 2.3, passes 0 to 2 get the windows 0.9 to 1, -0.1
        // to 1 and -1.1 to 0.3, so an event at 0.5 fires once, in pass 1.
        int pass = int(std::floor(from / duration));
        const int last = std::min(int(std::floor(m_Time / duration)), pass + kMaxLoopPassesPerFrame);
        for (; pass <= last && IsAlive() && m_CurrentIndex == entered; ++pass) {
            // In later passes the window starts below 0, so events at 0 fire after each wrap.
            const float base = float(pass) * duration;
            FireEvents(*clip, from - base, std::min(m_Time - base, duration));
            m_FreshState = false;
        }
    } else {
        ApplyPose(clip, std::min(m_Time, duration));
        // Past its end the clip holds its last pose and fires nothing more. The step that crosses
        // the end still starts inside, so its events fire.
        if (from <= duration) FireEvents(*clip, from, std::min(m_Time, duration));
    }
    if (IsAlive()) m_FreshState = false;
}

void AnimationController::Update() { Advance(Time::DeltaTime()); }

}  // namespace lumen
