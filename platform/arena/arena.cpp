#include "platform/arena/arena.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/log.h"

namespace lumen::arena {

namespace {

constexpr std::size_t kGrain = 16;                 // every block starts on a 16-byte boundary
constexpr std::size_t kSmallClasses = 64;          // 16, 32, ... 1024 bytes
constexpr std::size_t kLargeClasses = 48;          // 2 KB, 4 KB, ... by powers of two
constexpr std::size_t kClasses = kSmallClasses + kLargeClasses;
constexpr std::uint32_t kAlignedMark = 0xFFFFFFFFu;

// In front of every block: its size class, or for an over-aligned block the mark and the
// distance back to the block that holds it.
struct alignas(kGrain) BlockHeader {
    std::uint32_t sizeClass;
    std::uint32_t back;
    std::uint64_t unused;
};
static_assert(sizeof(BlockHeader) == kGrain);

std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallClasses * kGrain) return size == 0 ? 0 : (size - 1) / kGrain;
    return kSmallClasses + static_cast<std::size_t>(std::bit_width(size - 1)) - 11;
}
std::size_t ClassSize(std::size_t c) {
    if (c < kSmallClasses) return (c + 1) * kGrain;
    return std::size_t(1) << (c - kSmallClasses + 11);
}

thread_local Arena* t_Active = nullptr;
thread_local std::uint64_t t_Rewinds = 0;

// Every arena block ever made, so that a block freed from anywhere finds its arena. A block is
// never given back to the heap (a later arena of the same size takes it over), so no heap
// address can ever fall inside a listed range, and a range never changes once listed.
struct Range {
    std::atomic<std::uintptr_t> begin{0}, end{0};
    std::atomic<Arena*> owner{nullptr};
    std::atomic<std::thread::id> thread{};
    bool inUse = false;  // under g_RangesMutex
};
constexpr std::size_t kRanges = 256;
std::array<Range, kRanges>& Ranges() {
    static std::array<Range, kRanges> ranges;
    return ranges;
}
std::atomic<std::size_t> g_RangesUsed{0};
std::mutex g_RangesMutex;

Range* FindRange(const void* p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::size_t n = g_RangesUsed.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) {
        Range& r = Ranges()[i];
        if (at >= r.begin.load(std::memory_order_relaxed) && at < r.end.load(std::memory_order_relaxed)) return &r;
    }
    return nullptr;
}

// The kept values, registered once per program; the list only grows.
constexpr std::size_t kMaxKept = 512;
std::array<KeptValue, kMaxKept> g_Kept;
std::atomic<std::size_t> g_KeptCount{0};
std::mutex g_KeptMutex;

void EmptyKeptValues() {
    const std::size_t n = g_KeptCount.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < n; ++i) g_Kept[i].empty(g_Kept[i].address());
}

}  // namespace

struct Arena::Header {
    std::size_t bump;        // offset of the first byte never handed out
    std::size_t live;
    bool overflowed;
    void* freeLists[kClasses];
};

void* HeapAllocate(std::size_t size) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void HeapFree(void* p) noexcept { std::free(p); }

Arena::Arena(std::size_t capacity) : m_Capacity(capacity) {
    std::lock_guard lock(g_RangesMutex);
    Range* slot = nullptr;
    const std::size_t n = g_RangesUsed.load();
    for (std::size_t i = 0; i < n && !slot; ++i) {
        Range& r = Ranges()[i];
        if (!r.inUse && r.end.load() - r.begin.load() == capacity) slot = &r;
    }
    if (!slot) {
        if (n == kRanges) throw std::bad_alloc();
        auto* block = static_cast<std::byte*>(std::aligned_alloc(64, (capacity + 63) / 64 * 64));
        if (!block) throw std::bad_alloc();
        slot = &Ranges()[n];
        slot->begin.store(reinterpret_cast<std::uintptr_t>(block));
        slot->end.store(reinterpret_cast<std::uintptr_t>(block + capacity));
        g_RangesUsed.store(n + 1, std::memory_order_release);
    }
    slot->inUse = true;
    slot->thread.store(std::this_thread::get_id());
    slot->owner.store(this);
    m_Base = reinterpret_cast<std::byte*>(slot->begin.load());
    Header& h = *new (m_Base) Header{};
    h.bump = (sizeof(Header) + 63) / 64 * 64;
}

Arena::~Arena() {
    if (t_Active == this) t_Active = nullptr;
    std::lock_guard lock(g_RangesMutex);
    Range* r = FindRange(m_Base);
    if (!r) return;
    r->owner.store(nullptr);
    if (Live() != 0) {
        // Something outside still holds memory from here: the block is never taken over again.
        log::Error("Memory arena ends with ", Live(), " blocks in use; its block is kept as it is");
        return;
    }
    r->inUse = false;
}

bool Arena::Reset() {
    if (Live() != 0) return false;
    Header& h = *new (m_Base) Header{};
    h.bump = (sizeof(Header) + 63) / 64 * 64;
    return true;
}

std::size_t Arena::Used() const { return header().bump; }
std::size_t Arena::Live() const { return header().live; }
bool Arena::Overflowed() const { return header().overflowed; }

void* Arena::Allocate(std::size_t size, std::size_t align) {
    Header& h = header();
    if (align > kGrain) {
        // Room for the alignment and a second header right in front of the aligned pointer.
        auto* raw = static_cast<std::byte*>(Allocate(size + align, kGrain));
        if (!raw) return nullptr;
        auto at = (reinterpret_cast<std::uintptr_t>(raw) + kGrain + align - 1) / align * align;
        auto* user = reinterpret_cast<std::byte*>(at);
        auto* mark = reinterpret_cast<BlockHeader*>(user - kGrain);
        mark->sizeClass = kAlignedMark;
        mark->back = static_cast<std::uint32_t>(user - raw);
        return user;
    }
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) return nullptr;
    if (void* block = h.freeLists[c]) {
        h.freeLists[c] = *static_cast<void**>(block);
        ++h.live;
        return block;
    }
    const std::size_t need = sizeof(BlockHeader) + ClassSize(c);
    if (h.bump + need > m_Capacity) {
        if (!h.overflowed) log::Error("Memory arena full (", m_Capacity >> 10, " KB): the rest comes from the heap");
        h.overflowed = true;
        return nullptr;
    }
    auto* block = reinterpret_cast<BlockHeader*>(m_Base + h.bump);
    block->sizeClass = static_cast<std::uint32_t>(c);
    block->back = 0;
    h.bump += need;
    ++h.live;
    return block + 1;
}

void Arena::Free(void* p) {
    if (!p || !Owns(p)) return;
    const auto* block = static_cast<BlockHeader*>(p) - 1;
    if (block->sizeClass == kAlignedMark) {
        Free(static_cast<std::byte*>(p) - block->back);
        return;
    }
    Header& h = header();
    const std::size_t c = block->sizeClass;
    *static_cast<void**>(p) = h.freeLists[c];
    h.freeLists[c] = p;
    --h.live;
}

void Arena::Save(Image& image) const {
    image.m_Bytes.assign(m_Base, m_Base + header().bump);
    const std::size_t n = g_KeptCount.load(std::memory_order_acquire);
    image.m_KeptCount = n;
    image.m_Kept.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const auto* at = static_cast<const std::byte*>(g_Kept[i].address());
        image.m_Kept.insert(image.m_Kept.end(), at, at + g_Kept[i].size);
    }
}

void Arena::Restore(const Image& image) {
    std::memcpy(m_Base, image.m_Bytes.data(), image.m_Bytes.size());
    const std::size_t n = g_KeptCount.load(std::memory_order_acquire);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const KeptValue& k = g_Kept[i];
        void* at = k.address();
        if (i < image.m_KeptCount) {
            std::memcpy(at, image.m_Kept.data() + offset, k.size);
            offset += k.size;
        } else {
            std::memcpy(at, k.emptyBytes, k.size);
        }
    }
    ++t_Rewinds;
}

Active::Active(Arena& arena) : m_Previous(t_Active) {
    t_Active = nullptr;
    EmptyKeptValues();
    ++t_Rewinds;
    t_Active = &arena;
}

Active::~Active() {
    // Emptied while the arena is still active: what they hold goes back to it.
    EmptyKeptValues();
    ++t_Rewinds;
    t_Active = m_Previous;
}

Outside::Outside() : m_Suspended(t_Active) { t_Active = nullptr; }
Outside::~Outside() { t_Active = m_Suspended; }

Arena* Current() { return t_Active; }

bool InAnyArena(const void* p) { return FindRange(p) != nullptr; }

bool NewFollows() {
    static const bool follow = [] {
        Arena probe(std::size_t(1) << 20);
        Arena* before = detail::SetActive(&probe);
        auto* p = new int(0);
        const bool inside = probe.Owns(p);
        delete p;
        detail::SetActive(before);
        return inside;
    }();
    return follow;
}
std::uint64_t Rewinds() { return t_Rewinds; }

void Keep(const KeptValue& value) {
    std::lock_guard lock(g_KeptMutex);
    const std::size_t n = g_KeptCount.load();
    if (n == kMaxKept) {
        log::Error("Too many kept values for memory arenas");
        std::abort();
    }
    g_Kept[n] = value;
    g_KeptCount.store(n + 1, std::memory_order_release);
}

namespace detail {

namespace {

// The operators the program would have without ours (the C++ library's, or a sanitizer's that
// checks every new against its delete): everything made outside an arena is theirs.
struct NextOperators {
    void* (*scalar)(std::size_t);
    void* (*array)(std::size_t);
    void* (*alignedScalar)(std::size_t, std::align_val_t);
    void* (*alignedArray)(std::size_t, std::align_val_t);
    void (*deleteScalar)(void*) noexcept;
    void (*deleteArray)(void*) noexcept;
    void (*deleteAlignedScalar)(void*, std::align_val_t) noexcept;
    void (*deleteAlignedArray)(void*, std::align_val_t) noexcept;
};

#if defined(__EMSCRIPTEN__)
// Linked statically, with no dynamic linker to ask: the C++ library's operators are plain
// malloc and free, so those are the ones forwarded to.
void* Plain(std::size_t size) {
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* Aligned(std::size_t size, std::align_val_t al) {
    const std::size_t a = static_cast<std::size_t>(al);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void Release(void* p) noexcept { std::free(p); }
void ReleaseAligned(void* p, std::align_val_t) noexcept { std::free(p); }

const NextOperators& Nexts() {
    static const NextOperators next{Plain, Plain, Aligned, Aligned, Release, Release, ReleaseAligned, ReleaseAligned};
    return next;
}
#else
template <class F>
F Next(const char* name) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f) {
        std::fprintf(stderr, "No %s to forward allocations to\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

const NextOperators& Nexts() {
    static const NextOperators next{
        Next<void* (*)(std::size_t)>("_Znwm"),
        Next<void* (*)(std::size_t)>("_Znam"),
        Next<void* (*)(std::size_t, std::align_val_t)>("_ZnwmSt11align_val_t"),
        Next<void* (*)(std::size_t, std::align_val_t)>("_ZnamSt11align_val_t"),
        Next<void (*)(void*) noexcept>("_ZdlPv"),
        Next<void (*)(void*) noexcept>("_ZdaPv"),
        Next<void (*)(void*, std::align_val_t) noexcept>("_ZdlPvSt11align_val_t"),
        Next<void (*)(void*, std::align_val_t) noexcept>("_ZdaPvSt11align_val_t"),
    };
    return next;
}
#endif

}  // namespace

Arena* SetActive(Arena* arena) {
    Arena* before = t_Active;
    t_Active = arena;
    return before;
}

void* Allocate(std::size_t size, std::size_t align, Form form) {
    if (Arena* a = t_Active)
        if (void* p = a->Allocate(size, align)) return p;
    const NextOperators& next = Nexts();
    if (align > alignof(std::max_align_t)) {
        const auto al = static_cast<std::align_val_t>(align);
        return form == Form::Array ? next.alignedArray(size, al) : next.alignedScalar(size, al);
    }
    return form == Form::Array ? next.array(size) : next.scalar(size);
}

void Free(void* p, std::size_t align, Form form) noexcept {
    if (!p) return;
    if (Arena* a = t_Active; a && a->Owns(p)) {
        a->Free(p);
        return;
    }
    if (g_RangesUsed.load(std::memory_order_relaxed) != 0) {
        if (Range* r = FindRange(p)) {
            Arena* owner = r->owner.load();
            // An arena of this thread that is not active just now (its objects are being taken
            // down after it was left); anything else stays where it is.
            if (owner && r->thread.load() == std::this_thread::get_id()) owner->Free(p);
            return;
        }
    }
    const NextOperators& next = Nexts();
    if (align > alignof(std::max_align_t)) {
        const auto al = static_cast<std::align_val_t>(align);
        form == Form::Array ? next.deleteAlignedArray(p, al) : next.deleteAlignedScalar(p, al);
        return;
    }
    form == Form::Array ? next.deleteArray(p) : next.deleteScalar(p);
}

}  // namespace detail

}  // namespace lumen::arena

// The program's operator new and delete: from the calling thread's active arena when it has one,
// else the ones the program would have without these. Defined here, with the arena they serve,
// so that a program using arenas always links them (a library defining them earlier on the
// command line, as a sanitizer's does, would otherwise leave them out).
namespace {
using lumen::arena::detail::Form;
void* Get(std::size_t size, std::size_t align, Form form) {
    return lumen::arena::detail::Allocate(size, align, form);
}
void* TryGet(std::size_t size, std::size_t align, Form form) noexcept {
    try {
        return Get(size, align, form);
    } catch (...) {
        return nullptr;
    }
}
void Put(void* p, std::size_t align, Form form) noexcept { lumen::arena::detail::Free(p, align, form); }
constexpr std::size_t kPlain = alignof(std::max_align_t);
constexpr std::size_t Al(std::align_val_t a) { return static_cast<std::size_t>(a); }
}  // namespace

void* operator new(std::size_t size) { return Get(size, kPlain, Form::Scalar); }
void* operator new[](std::size_t size) { return Get(size, kPlain, Form::Array); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryGet(size, kPlain, Form::Scalar); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryGet(size, kPlain, Form::Array); }
void* operator new(std::size_t size, std::align_val_t a) { return Get(size, Al(a), Form::Scalar); }
void* operator new[](std::size_t size, std::align_val_t a) { return Get(size, Al(a), Form::Array); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryGet(size, Al(a), Form::Scalar);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryGet(size, Al(a), Form::Array);
}
void operator delete(void* p) noexcept { Put(p, kPlain, Form::Scalar); }
void operator delete[](void* p) noexcept { Put(p, kPlain, Form::Array); }
void operator delete(void* p, std::size_t) noexcept { Put(p, kPlain, Form::Scalar); }
void operator delete[](void* p, std::size_t) noexcept { Put(p, kPlain, Form::Array); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Put(p, kPlain, Form::Scalar); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Put(p, kPlain, Form::Array); }
void operator delete(void* p, std::align_val_t a) noexcept { Put(p, Al(a), Form::Scalar); }
void operator delete[](void* p, std::align_val_t a) noexcept { Put(p, Al(a), Form::Array); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { Put(p, Al(a), Form::Scalar); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { Put(p, Al(a), Form::Array); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Put(p, Al(a), Form::Scalar); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { Put(p, Al(a), Form::Array); }
