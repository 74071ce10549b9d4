#pragma once
// Listener lists of the UI toolkit (click, pointer-down/up, value changed).
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace lumen {

/// What makes two listeners "equal": the same target and the same operation.
struct ListenerKey {
    const void* target = nullptr;
    std::string operation;
    bool operator==(const ListenerKey&) const = default;
    bool empty() const { return target == nullptr && operation.empty(); }

    template <class T, class M>
    static ListenerKey Of(const T* target, M T::*op) {
        std::string bytes(sizeof(op), '\0');
        std::memcpy(bytes.data(), &op, sizeof(op));
        return {static_cast<const void*>(target), bytes + typeid(M T::*).name()};
    }
};

/// An ordered list of listeners. Invoke calls a snapshot: listeners added or removed during a
/// call take effect from the next call. Each listener call is guarded (an exception is logged
/// and the remaining listeners still run).
template <class... Args>
class Signal {
public:
    using Id = uint64_t;

    Id AddListener(std::function<void(Args...)> fn) { return Add({}, std::move(fn)); }
    /// A listener that can be removed by equality with (key).
    Id AddListener(ListenerKey key, std::function<void(Args...)> fn) { return Add(std::move(key), std::move(fn)); }
    /// Calls (target->*op)(args...); skipped once a scene target has been destroyed. The
    /// operation may belong to a base class of the target.
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    Id AddListener(T* target, void (U::*op)(Args...)) {
        ListenerKey key = ListenerKey::Of(static_cast<const U*>(target), op);
        if constexpr (std::is_base_of_v<Object, T>) {
            Ref<T> ref(target);
            return Add(std::move(key), [ref, op](Args... a) {
                if (T* t = ref.get()) (t->*op)(a...);
            });
        } else {
            return Add(std::move(key), [target, op](Args... a) { (target->*op)(a...); });
        }
    }

    /// Removes the listener with that id; false when there is none.
    bool RemoveListener(Id id) {
        for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
            if (it->id == id) {
                m_Entries.erase(it);
                return true;
            }
        return false;
    }
    /// Removes the last listener added with an equal key; false when there is none.
    bool RemoveListener(const ListenerKey& key) {
        if (key.empty()) return false;
        for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
            if (it->key == key) {
                m_Entries.erase(std::next(it).base());
                return true;
            }
        return false;
    }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    bool RemoveListener(T* target, void (U::*op)(Args...)) {
        return RemoveListener(ListenerKey::Of(static_cast<const U*>(target), op));
    }
    void RemoveAllListeners() { m_Entries.clear(); }
    size_t listenerCount() const { return m_Entries.size(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = m_Entries;
        for (const Entry& e : snapshot) dispatch::Guarded("UI listener", [&] { e.fn(args...); });
    }

private:
    struct Entry {
        Id id;
        ListenerKey key;
        std::function<void(Args...)> fn;
    };
    Id Add(ListenerKey key, std::function<void(Args...)> fn) {
        if (!fn) return 0;
        m_Entries.push_back({m_NextId, std::move(key), std::move(fn)});
        return m_NextId++;
    }

    std::vector<Entry> m_Entries;
    Id m_NextId = 1;
};

}  // namespace lumen
