#pragma once
// Arenas: while one is active on a thread, every allocation that thread makes (operator new, and
// the physics library's own) comes from the arena's one block. The block never moves, so its
// used bytes can be copied aside and copied back later: every pointer into it stays valid and
// the objects in it are exactly as they were. The solver steps a moving table to a release time
// once and puts it back before each shot instead of replaying the idle frames.
//
// What lives outside the block and changes with the objects in it (the values the engine keeps
// per thread) registers as a kept value and is saved and put back with the block. Anything that
// must outlive the arena or is shared between threads is made Outside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace lumen::arena {

/// Memory from the heap, never from an arena (for containers that outlive every arena).
void* HeapAllocate(std::size_t size);
void HeapFree(void* p) noexcept;

template <class T>
struct HeapAllocator {
    using value_type = T;
    HeapAllocator() = default;
    template <class U>
    HeapAllocator(const HeapAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(HeapAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) noexcept { HeapFree(p); }
    template <class U>
    bool operator==(const HeapAllocator<U>&) const { return true; }
};
template <class T>
using HeapVector = std::vector<T, HeapAllocator<T>>;

class Arena {
public:
    static constexpr std::size_t kDefaultCapacity = std::size_t(16) << 20;
    /// Reserves the block (pages are only touched as they are used).
    explicit Arena(std::size_t capacity = kDefaultCapacity);
    /// Gives the block back, unless something still lives in it (see Live): then it is kept
    /// for the rest of the run, with an error logged, so that nothing can point into freed memory.
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    bool Owns(const void* p) const {
        const auto* b = static_cast<const std::byte*>(p);
        return b >= m_Base && b < m_Base + m_Capacity;
    }
    std::size_t Used() const;
    /// Blocks handed out and not yet given back.
    std::size_t Live() const;
    /// An allocation did not fit and came from the heap: images of this arena are incomplete.
    bool Overflowed() const;

    /// nullptr when the block is full (the arena is marked overflowed then).
    void* Allocate(std::size_t size, std::size_t align = alignof(std::max_align_t));
    /// Only blocks of this arena; anything else is left alone.
    void Free(void* p);
    /// Starts the block over when nothing lives in it any more; false (and untouched) otherwise.
    bool Reset();

    /// The used bytes and every kept value of this thread, as they stand.
    class Image {
    public:
        std::size_t Bytes() const { return m_Bytes.size() + m_Kept.size(); }

    private:
        friend class Arena;
        HeapVector<std::byte> m_Bytes;
        HeapVector<std::byte> m_Kept;
        std::size_t m_KeptCount = 0;
    };
    /// Only while this arena is active on the calling thread.
    void Save(Image& image) const;
    /// Puts the block and the kept values back as `image` holds them. A value registered after
    /// the image was taken goes back to its empty state (it was untouched then).
    void Restore(const Image& image);

private:
    struct Header;
    Header& header() const { return *reinterpret_cast<Header*>(m_Base); }
    std::byte* m_Base = nullptr;
    std::size_t m_Capacity = 0;
};

/// Makes `arena` the calling thread's active arena for the scope's life. Every kept value is
/// emptied first (properly, releasing what it held), so that nothing in them points outside the
/// arena; when the scope ends they are emptied again (their contents belong to the arena).
class Active {
public:
    explicit Active(Arena& arena);
    ~Active();
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

private:
    Arena* m_Previous;
};

/// Suspends the calling thread's arena for the scope's life: what is made meanwhile lives on
/// the heap (process-wide caches, state that must outlive the arena).
class Outside {
public:
    Outside();
    ~Outside();
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

private:
    Arena* m_Suspended;
};

/// The calling thread's active arena, or nullptr.
Arena* Current();
/// Whether `p` lies in the block of any arena of the run (pooled or in use).
bool InAnyArena(const void* p);
/// How many times an arena was restored or left on this thread: caches keyed by a counter that
/// a restore winds back add it to their key.
std::uint64_t Rewinds();
/// Whether the program's operator new follows the arena (checked once).
bool NewFollows();
/// Whether the physics library's own allocations follow the arena (they do when the library
/// calls its allocator through the dynamic linker, as the system's build does). Checked once.
bool PhysicsAllocationsFollow();

// ---- kept values ---------------------------------------------------------------------------
// A kept value is a thread-local object whose contents belong to the engine of its thread (a
// pointer to it, a registration slot, a list of its cameras). Its bytes are saved and put back
// with the arena's; its empty state (a default-constructed T) must own no memory.

struct KeptValue {
    void* (*address)();          ///< the calling thread's instance
    void (*empty)(void*);        ///< assigns a default-constructed value (releasing the old one)
    const std::byte* emptyBytes; ///< a default-constructed value's bytes
    std::size_t size;
};
/// Registers a kept value for every thread (once per program, from any thread).
void Keep(const KeptValue& value);

namespace detail {
enum class Form { Scalar, Array };
/// The allocation every operator new and the physics library's allocator use: the active
/// arena's, else the one the program would have without ours. Free finds where a block came
/// from; `align` and `form` must be those it was allocated with.
void* Allocate(std::size_t size, std::size_t align = alignof(std::max_align_t), Form form = Form::Scalar);
void Free(void* p, std::size_t align = alignof(std::max_align_t), Form form = Form::Scalar) noexcept;
/// Makes `arena` (or none) active as it stands, kept values untouched; returns the previous.
Arena* SetActive(Arena* arena);

template <class T>
const std::byte* EmptyBytes() {
    static const auto bytes = [] {
        struct Bytes {
            std::byte data[sizeof(T)];
        } out;
        alignas(T) std::byte buffer[sizeof(T)];
        T* t = new (buffer) T();
        std::memcpy(out.data, buffer, sizeof(T));
        t->~T();
        return out;
    }();
    return bytes.data;
}
}  // namespace detail

/// Registers the thread-local returned by `Get` (a function returning a reference to it).
template <class T, T& (*Get)()>
bool KeepValue() {
    static const bool done = [] {
        Keep({[]() -> void* { return &Get(); }, [](void* p) { *static_cast<T*>(p) = T(); },
              detail::EmptyBytes<T>(), sizeof(T)});
        return true;
    }();
    return done;
}

/// A thread-local value that belongs to the thread's engine: a pointer to it, a registration
/// slot, a list of its objects. This is the one way to declare such a value: it registers itself
/// as a kept value before main, so a kept table saves and puts it back with the arena and no
/// declaration can forget to. `Tag` (any type, usually a local struct) tells apart values of one
/// type. Its empty state (a default-constructed T) must own no memory. The build refuses a
/// `thread_local` elsewhere unless its line, or the one above, says "not engine state" and why.
template <class T, class Tag>
class EngineLocal {
public:
    static T& Get() {
        (void)s_Kept;  // names the registration, so that it is made before main
        thread_local T value{};
        return value;
    }

private:
    static const bool s_Kept;
};

template <class T, class Tag>
const bool EngineLocal<T, Tag>::s_Kept = KeepValue<T, &EngineLocal<T, Tag>::Get>();

}  // namespace lumen::arena
