#pragma once
// Game events: shared assets through which screens, managers and the state machine signal each
// other. A listener is identified by (target object, operation): two actions built separately for
// the same pair compare equal, which is how a state removes at exit what it added at entry.
#include <cstring>
#include <functional>
#include <typeinfo>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumen {

class GameAction {
public:
    GameAction() = default;
    /// A member operation of a target: identity is (target, operation).
    template <class T>
    GameAction(T* target, void (T::*operation)())
        : m_Target(target), m_Operation(MemberKey(operation)), m_Call([target, operation] { (target->*operation)(); }) {}

    void operator()() const {
        if (m_Call) m_Call();
    }
    bool operator==(const GameAction& o) const { return m_Target == o.m_Target && m_Operation == o.m_Operation; }
    explicit operator bool() const { return static_cast<bool>(m_Call); }

private:
    template <class T>
    static std::string MemberKey(void (T::*op)()) {
        // A member pointer's bytes identify the operation (same function, same bytes).
        std::string key(sizeof(op), '\0');
        std::memcpy(key.data(), &op, sizeof(op));
        return std::string(typeid(T).name()) + ":" + key;
    }
    const void* m_Target = nullptr;
    std::string m_Operation;
    std::function<void()> m_Call;
};

class AbstractGameEvent {
public:
    explicit AbstractGameEvent(std::string name = {}) : m_Name(std::move(name)) {}
    virtual ~AbstractGameEvent() = default;
    const std::string& name() const { return m_Name; }

    /// Appends the action unless an equal one is already registered.
    void AddListner(const GameAction& action);
    /// Removes the first equal action; nothing when there is none.
    void RemoveListner(const GameAction& action);
    /// Invokes from the last position to the first. The count is taken once; each step reads the
    /// list afresh and skips emptied entries, so a listener may remove itself during the raise and
    /// one added during it is not invoked.
    void Raise();
    size_t ListenerCount() const;

private:
    std::string m_Name;
    std::vector<std::optional<GameAction>> m_Actions;
    int m_RaiseDepth = 0;
};

class BackEvent : public AbstractGameEvent {
public:
    using AbstractGameEvent::AbstractGameEvent;
};
class ContinueEvent : public AbstractGameEvent {
public:
    using AbstractGameEvent::AbstractGameEvent;
};

}  // namespace lumen
