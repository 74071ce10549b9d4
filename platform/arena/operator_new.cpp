// The program's operator new and delete: from the calling thread's active arena when it has
// one, else from the heap.
#include <new>

#include "platform/arena/arena.h"

namespace {
// Takes no form, so scalar and array requests both go down as Form::Scalar, matching what Put
// passes back. A request the active arena can't fit falls through to the next operator new, which
// throws when memory runs out.
void* Get(std::size_t size, std::size_t align = alignof(std::max_align_t)) {
    return lumen::arena::detail::Allocate(size, align);
}
// The catch is needed because an exception leaving a noexcept function ends the program, while
// nothrow callers expect nullptr.
void* TryGet(std::size_t size, std::size_t align = alignof(std::max_align_t)) noexcept {
    try {
        return Get(size, align);
    } catch (...) {
        return nullptr;
    }
}
// Null is ignored. Free goes by the block's address, so an arena block may be deleted after its
// arena stopped being active on this thread.
void Put(void* p) noexcept { lumen::arena::detail::Free(p); }
}  // namespace

void* operator new(std::size_t size) { return Get(size); }
void* operator new[](std::size_t size) { return Get(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryGet(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryGet(size); }
// In an arena, 100 bytes at alignment 64 become a 164-byte request, served from the 176-byte
// class.
void* operator new(std::size_t size, std::align_val_t a) { return Get(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Get(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryGet(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return TryGet(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Put(p); }
void operator delete[](void* p) noexcept { Put(p); }
// The size is dropped: an arena block's header already records its size class.
void operator delete(void* p, std::size_t) noexcept { Put(p); }
void operator delete[](void* p, std::size_t) noexcept { Put(p); }
// Runs only when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { Put(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Put(p); }
void operator delete(void* p, std::align_val_t) noexcept { Put(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Put(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Put(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Put(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Put(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Put(p); }
