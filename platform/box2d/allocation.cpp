// The physics library's allocator and step timers, replaced: its own calls reach these through
// the dynamic linker, so the world's memory follows the thread's arena like everything else, and
// a step reads no clock.
#include <box2d/b2_block_allocator.h>
#include <box2d/b2_settings.h>
#include <box2d/b2_timer.h>

#include "platform/arena/arena.h"

void* b2Alloc_Default(int32 size) {
    return lumen::arena::detail::Allocate(size > 0 ? static_cast<std::size_t>(size) : 1);
}
void b2Free_Default(void* mem) { lumen::arena::detail::Free(mem); }

// The library times every step, island and solver pass for its profile (gettimeofday, over a
// third of a solver shot's time), which the game never reads: its timers stand still at zero.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace lumen::arena {

bool PhysicsAllocationsFollow() {
    static const bool follow = [] {
        Arena probe(std::size_t(1) << 20);
        // Made active without touching the thread's kept values (any thread may ask first).
        Arena* before = detail::SetActive(&probe);
        bool inside = false;
        {
            // Above the block allocator's largest block: straight through the library's b2Alloc.
            constexpr int kSize = 8192;
            b2BlockAllocator blocks;
            void* p = blocks.Allocate(kSize);
            inside = probe.Owns(p);
            blocks.Free(p, kSize);
        }
        detail::SetActive(before);
        return inside;
    }();
    return follow;
}

}  // namespace lumen::arena
