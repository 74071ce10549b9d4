// Any bytes as a --script file: the parser never crashes, an error is one line, and an accepted
// script has events in time order on the screen.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input/pointer_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lumen::ScriptParseResult parsed = lumen::ParsePointerScript(text, "fuzz.json");
    if (!parsed.ok()) {
        if (parsed.error.find('\n') != std::string::npos || parsed.error.size() > 400) std::abort();
        return 0;
    }
    double previous = 0;
    for (const lumen::ScriptEvent& e : parsed.script.events) {
        if (!std::isfinite(e.t) || e.t < previous) std::abort();
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
        previous = e.t;
    }
    return 0;
}
