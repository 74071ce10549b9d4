// Memory arenas: what is made while one is active lives in its block, and an image of the block
// and of the thread's kept values put back brings every object back exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/arena/arena.h"

using namespace lumen;

namespace {

thread_local std::vector<std::string> t_Names;
std::vector<std::string>& Names() { return t_Names; }
thread_local std::unique_ptr<int> t_Late;
std::unique_ptr<int>& Late() { return t_Late; }

struct alignas(64) Wide {
    float lanes[16] = {};
};

}  // namespace

TEST(ArenaTest, AnImagePutBackBringsBackTheObjectsAndTheKeptValues) {
    arena::KeepValue<std::vector<std::string>, Names>();
    Names() = {"from before the arena"};  // emptied on the way in: it points outside
    arena::Arena a(std::size_t(4) << 20);
    {
        arena::Active active(a);
        EXPECT_TRUE(Names().empty());
        auto* table = new std::vector<std::string>{"cue", "a name long enough to need the heap"};
        Names().push_back("another name long enough to need the heap");
        EXPECT_TRUE(a.Owns(table) && a.Owns(table->data()) && a.Owns((*table)[1].data()));
        EXPECT_TRUE(a.Owns(Names().data()));

        arena::Arena::Image image;
        a.Save(image);
        const std::size_t live = a.Live();
        // Everything changes: blocks freed and reused, containers grown and emptied.
        table->assign(40, std::string(100, 'x'));
        Names().clear();
        Names().shrink_to_fit();
        auto* extra = new std::string(300, 'y');
        const std::uint64_t rewinds = arena::Rewinds();
        a.Restore(image);
        EXPECT_EQ(arena::Rewinds(), rewinds + 1);
        EXPECT_EQ(a.Live(), live);
        ASSERT_EQ(table->size(), 2u);
        EXPECT_EQ((*table)[1], "a name long enough to need the heap");
        ASSERT_EQ(Names().size(), 1u);
        EXPECT_EQ(Names()[0], "another name long enough to need the heap");
        (void)extra;  // made after the image: gone with the restore
        // New blocks after the restore do not land on the ones brought back.
        auto* after = new std::string(200, 'z');
        EXPECT_EQ((*table)[1], "a name long enough to need the heap");
        delete after;
        delete table;
    }
    // Leaving emptied the kept values into the arena: nothing is left in use.
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(a.Live(), 0u);
    EXPECT_TRUE(a.Reset());
}

TEST(ArenaTest, AValueFirstKeptAfterTheImageGoesBackEmpty) {
    arena::Arena a(std::size_t(1) << 20);
    arena::Active active(a);
    arena::Arena::Image image;
    a.Save(image);
    arena::KeepValue<std::unique_ptr<int>, Late>();
    Late() = std::make_unique<int>(7);
    a.Restore(image);
    EXPECT_EQ(Late(), nullptr);
}

TEST(ArenaTest, WhatMustOutliveTheArenaComesFromTheHeap) {
    arena::Arena a(std::size_t(1) << 20);
    arena::Active active(a);
    auto* inside = new int(1);
    EXPECT_TRUE(a.Owns(inside));
    {
        const arena::Outside outside;
        EXPECT_EQ(arena::Current(), nullptr);
        auto* heap = new int(2);
        EXPECT_FALSE(a.Owns(heap));
        delete heap;
    }
    EXPECT_EQ(arena::Current(), &a);
    arena::HeapVector<int> list(100);
    EXPECT_FALSE(a.Owns(list.data()));
    EXPECT_FALSE(a.Reset()) << "a block is still in use";
    delete inside;
    EXPECT_TRUE(a.Reset());
}

// Over-aligned objects keep their alignment; one that does not fit any more comes from the heap
// and marks the arena's images incomplete; a block freed after the arena was left goes back to it.
TEST(ArenaTest, AlignmentOverflowAndLateFreesAreHandled) {
    arena::Arena a(std::size_t(64) << 10);
    int* late = nullptr;
    {
        arena::Active active(a);
        auto* wide = new Wide;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
        EXPECT_TRUE(a.Owns(wide));
        delete wide;
        EXPECT_FALSE(a.Overflowed());
        auto big = std::make_unique<char[]>(std::size_t(1) << 20);
        EXPECT_FALSE(a.Owns(big.get()));
        EXPECT_TRUE(a.Overflowed());
        late = new int(3);
    }
    EXPECT_EQ(a.Live(), 1u);
    delete late;
    EXPECT_EQ(a.Live(), 0u);
    EXPECT_TRUE(a.Reset());
    EXPECT_FALSE(a.Overflowed());
}

// The solver's kept tables rely on it: operator new, and the physics library's own allocations,
// land in the arena (in every build, the sanitizers' included).
TEST(ArenaTest, OperatorNewAndThePhysicsLibraryFollowTheArena) {
    EXPECT_TRUE(arena::NewFollows());
    EXPECT_TRUE(arena::PhysicsAllocationsFollow());
}
