#include <array>
#include <atomic>
#include <mutex>

#include "platform/arena/arena.h"
#include "platform/log.h"
#include "platform/physics2d.h"

namespace lumen::Layers {

namespace {

// Box2D's filter has 16 category bits, so the 32 layers are decided here, in the contact filter.
// The table is shared by every engine of the process (the solver runs one per thread): names
// behind a mutex, matrix rows as atomics because the contact filter reads them on every pair.
struct Table {
    std::mutex mutex;
    std::array<std::string, kCount> names;
    std::array<std::atomic<uint32_t>, kCount> rows;

    Table() {
        names[kDefault] = "Default";
        names[kIgnoreRaycast] = "Ignore Raycast";
        names[kUI] = "UI";
        names[kBalls] = "Balls";
        names[kHittable] = "Hittable";
        for (auto& r : rows) r.store(kAll, std::memory_order_relaxed);
    }
};

Table& TheTable() {
    static Table table;
    return table;
}

bool InRange(int layer) { return layer >= 0 && layer < kCount; }

}  // namespace

void Define(int index, std::string_view name) {
    if (!InRange(index)) {
        log::Error("Physics layer index out of range: ", index);
        return;
    }
    arena::Outside outside;  // the table is the program's, not a thread's
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    t.names[static_cast<size_t>(index)] = std::string(name);
}

int NameToLayer(std::string_view name) {
    if (name.empty()) return -1;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < kCount; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (!InRange(layer)) return {};
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    return t.names[static_cast<size_t>(layer)];
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            log::Error("Unknown physics layer: ", n);
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

void SetCollision(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        log::Error("Physics layer index out of range: ", a, " ", b);
        return;
    }
    Table& t = TheTable();
    auto set = [&](int row, int col) {
        if (collide) t.rows[static_cast<size_t>(row)].fetch_or(Bit(col), std::memory_order_relaxed);
        else t.rows[static_cast<size_t>(row)].fetch_and(~Bit(col), std::memory_order_relaxed);
    };
    set(a, b);
    set(b, a);
}

bool GetCollision(int a, int b) {
    // Object layers outside 0..31 wrap like their mask bit does.
    const auto row = static_cast<size_t>(((a % kCount) + kCount) % kCount);
    return (TheTable().rows[row].load(std::memory_order_relaxed) & Bit(b)) != 0;
}

void ResetCollisions() {
    for (auto& r : TheTable().rows) r.store(kAll, std::memory_order_relaxed);
}

}  // namespace lumen::Layers
