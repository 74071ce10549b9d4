// Any bytes as a level file: the parser never crashes, a refusal is one short printable line,
// and an accepted level holds only finite numbers and bounded lists.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/levels/LevelData.h"

using namespace lumen::levels;

namespace {

// Aborts rather than asserts, so the checks also hold in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckFinite(lumen::Vec2 v) { Check(std::isfinite(v.x) && std::isfinite(v.y)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with an explicit length, so zero bytes within the input reach the parser too.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const LevelParse parsed = ParseLevel(text, "fuzz.json");
    if (!parsed.level) {
        Check(!parsed.error.empty() && parsed.error.size() <= 300);
        // The cast matters where char is signed: bytes from 0x80 up would be negative and fail the
        // comparison. A line break is below 0x20, which holds the message to one line.
        for (char c : parsed.error) Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
        return 0;
    }
    const LevelData& l = *parsed.level;
    // An accepted level must come with an empty error, so callers may test either one.
    Check(parsed.error.empty());
    CheckFinite(l.tableSize);
    CheckFinite(l.cue.position);
    Check(std::isfinite(l.shootForce) && l.shootForce > 0);
    Check(!l.balls.empty() && l.balls.size() <= 16 && l.supporting.size() <= 16);
    // Three balls, for example, need 3 to 16 pockets.
    Check(l.pockets.size() >= l.balls.size() && l.pockets.size() <= 16);
    Check(l.walls.size() <= 32 && l.obstacles.size() <= 32 && l.gaps.size() <= 16);
    for (float t : l.starTimes) Check(std::isfinite(t));
    for (const auto& b : l.balls) CheckFinite(b.position);
    for (const auto& p : l.pockets) {
        CheckFinite(p.position);
        Check(std::isfinite(p.amplitude) && std::isfinite(p.frequency));
    }
    for (const auto& w : l.walls) {
        CheckFinite(w.position);
        CheckFinite(w.size);
        // A comparison with NaN is false and infinity exceeds 360, so this bound also proves the
        // rotation finite.
        Check(std::abs(w.rotation) <= 360);
    }
    for (const auto& o : l.obstacles) {
        CheckFinite(o.position);
        CheckFinite(o.size);
        CheckFinite(o.exit);
        Check(std::abs(o.rotation) <= 360 && std::isfinite(o.amplitude) && std::isfinite(o.frequency));
        Check(std::isfinite(o.speedMultiplier) && std::isfinite(o.radius) && std::isfinite(o.duration) &&
              std::isfinite(o.interval));
    }
    for (const auto& g : l.gaps) Check(std::isfinite(g.from) && std::isfinite(g.to));
    return 0;
}
