// Shared utilities: delayed calls, enumeration descriptions, the safe-area fit.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CoreGameplay/flow/ExtensionMethods.h"
#include "CoreGameplay/flow/Utils.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace lumen {

enum class Fruit { Apple, Pear, Plum };
template <>
struct EnumTraits<Fruit> {
    static constexpr std::array<EnumEntry<Fruit>, 3> entries{{
        {Fruit::Apple, "Apple", "Red apple"},
        {Fruit::Pear, "Pear", ""},
        {Fruit::Plum, "Plum"},
    }};
};

namespace {

// Records its calls outside itself, so a call after its destruction would still be seen.
class Target : public Component {
public:
    explicit Target(std::vector<int>& calls) : m_Calls(calls) {}
    void Set(int v) { m_Calls.push_back(v); }

private:
    std::vector<int>& m_Calls;
};
class DerivedTarget : public Target {
public:
    using Target::Target;
};

struct UtilsTest : testing::Test {
    UtilsTest() { log::SetQuiet(true); }
    ~UtilsTest() override {
        log::SetQuiet(false);
        Screen::ResetSafeArea();
    }
    Engine engine;
};

TEST_F(UtilsTest, InvokeCallsAtOnceOrAfterTheDelayInGameTimeAndNotAfterItsHostIsGone) {
    struct Case {
        float delay;
        int framesBeforeCall;  // -1: called inside Invoke
        enum { Keep, Deactivate, DestroyHost } fate = Keep;
    } cases[] = {
        {0.0f, -1}, {-1.0f, -1}, {0.5f, 30}, {0.5f, 1000, Case::Deactivate}, {0.5f, 1000, Case::DestroyHost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " fate " << int(c.fate));
        std::vector<int> calls;
        SceneObject& o = CreateObject("target");
        DerivedTarget& t = o.AddComponent<DerivedTarget>(calls);
        ExtensionMethods::Invoke(t, &Target::Set, c.delay, 7);
        if (c.framesBeforeCall < 0) {
            EXPECT_EQ(calls, std::vector<int>{7});
            Destroy(o);
            continue;
        }
        EXPECT_TRUE(calls.empty());
        if (c.fate == Case::Deactivate) o.SetActive(false);
        if (c.fate == Case::DestroyHost) Destroy(o);
        int frames = 0;
        while (frames < 60 && (c.fate != Case::Keep || calls.empty())) {
            engine.Frame();
            ++frames;
        }
        if (c.fate == Case::Keep) {
            EXPECT_EQ(frames, c.framesBeforeCall);
            EXPECT_EQ(calls, std::vector<int>{7});
        } else if (c.fate == Case::Deactivate) {
            o.SetActive(true);
            engine.Frame();
            EXPECT_TRUE(calls.empty()) << "the call died with the deactivation";
        }
        if (c.fate == Case::DestroyHost) {
            EXPECT_TRUE(calls.empty()) << "the call died with its host";
            continue;  // o is freed already
        }
        Destroy(o);
        engine.Frame();
    }
}

TEST_F(UtilsTest, InvokeWaitsInGameTime) {
    std::vector<int> calls;
    Target& t = CreateObject("target").AddComponent<Target>(calls);
    Time::SetTimeScale(0.5f);
    ExtensionMethods::Invoke(t, [&t] { t.Set(1); }, 0.5f);
    for (int i = 0; i < 59; ++i) engine.Frame();
    EXPECT_TRUE(calls.empty()) << "0.5 s of game time is a second of frames at half speed";
    engine.Frame();
    EXPECT_EQ(calls.size(), 1u);
    Time::SetTimeScale(1);
}

TEST_F(UtilsTest, DescriptionFallsBackToTheName) {
    EXPECT_EQ(Utils::GetDescription(Fruit::Apple), "Red apple");
    EXPECT_EQ(Utils::GetDescription(Fruit::Pear), "Pear");
    EXPECT_EQ(Utils::GetDescription(Fruit::Plum), "Plum");
    EXPECT_EQ(Utils::GetDescription(static_cast<Fruit>(9)), "9");
}

TEST_F(UtilsTest, SafeAreaBecomesTheLayersAnchors) {
    SceneObject& root = CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    SceneObject& layer = CreateObject("Layer", &root.transform());
    RectTransform& rt = RectTransform::Of(layer);
    struct Case {
        Rect safe;
        Vec2 min, max;
    } cases[] = {
        {{0, 0, 1080, 1920}, {0, 0}, {1, 1}},
        {{0, 96, 1080, 1728}, {0, 0.05f}, {1, 0.95f}},
        {{54, 0, 972, 1824}, {0.05f, 0}, {0.95f, 0.95f}},
    };
    for (const Case& c : cases) {
        Screen::SetSafeArea(c.safe);
        Utils::ResizeToSafeArea(&rt, &canvas);
        EXPECT_NEAR(rt.anchorMin().x, c.min.x, 1e-6);
        EXPECT_NEAR(rt.anchorMin().y, c.min.y, 1e-6);
        EXPECT_NEAR(rt.anchorMax().x, c.max.x, 1e-6);
        EXPECT_NEAR(rt.anchorMax().y, c.max.y, 1e-6);
    }
    std::vector<std::string> errors;
    log::SetSink([&](log::Level l, std::string_view line) {
        if (l == log::Level::Error) errors.emplace_back(line);
    });
    Utils::ResizeToSafeArea(nullptr, &canvas);
    log::SetSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("rectTransform"), std::string::npos);
}

}  // namespace
}  // namespace lumen

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"

namespace {

// The checks below, in a process of their own: 0 when all hold, else which failed (on stderr).
int SettledAllocatorChecks() {
    lumen::Application::SettleAllocator();
    void* large = std::malloc(600 * 1024);
    if (large == nullptr) return 1;
    std::free(large);  // left alone, glibc would now keep blocks up to 600 KB on its heap
    const size_t mappedBefore = mallinfo2().hblks;
    void* block = std::malloc(200 * 1024);
    const bool mapped = block != nullptr && mallinfo2().hblks == mappedBefore + 1;
    std::free(block);
    const bool givenBack = mallinfo2().hblks == mappedBefore;
    void* small = std::malloc(32 * 1024);
    const bool onHeap = mallinfo2().hblks == mappedBefore;
    std::free(small);
    if (!mapped) std::fputs("a 200 KB block is not mapped on its own\n", stderr);
    if (!givenBack) std::fputs("a mapped block is not given back when freed\n", stderr);
    if (!onHeap) std::fputs("a small block does not stay on the heap\n", stderr);
    return mapped && givenBack && onHeap ? 0 : 2;
}

}  // namespace

// Once a large block has been freed, glibc on its own keeps every smaller block on its heap from
// then on; the settled allocator still maps a block over its limit and gives it back when freed.
// Checked in a fresh copy of the test program: after other tests the heap may well have a free
// stretch large enough for any block, which glibc then uses instead of mapping one.
TEST(AllocatorTest, ASettledAllocatorStillMapsLargeBlocksAfterALargerOneIsFreed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(SettledAllocatorChecks()), testing::ExitedWithCode(0), "");
}
#endif
