#pragma once
// --script FILE: a JSON list of pointer events, played as the primary pointer.
//   [{"t": 0.5, "action": "down", "x": 540, "y": 1500}, {"t": 0.6, "action": "up", ...}]
// t is game seconds (non-negative, non-decreasing); x, y are logical screen pixels (origin
// top-left, y down, inside 1080 x 1920); "finger" (optional, integer >= 0) makes it a touch.
//   {"t": 2.5, "action": "tap", "target": "StartButton"} presses and releases the centre of the
// first active object of that name that a press would reach (found when the event is due).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace lumen {

struct ScriptEvent {
    double t = 0;
    Input::PointerAction action = Input::PointerAction::Down;
    Vec2 position;
    int fingerId = -1;  // -1: the mouse
    /// Set for a tap: the name of the object to press and release (action and position unused).
    std::string target;
};

/// Where a press on the named object would land (pointer coordinates), or none.
using TapTargetFinder = std::function<std::optional<Vec2>(const std::string& name)>;

struct PointerScript {
    std::vector<ScriptEvent> events;
};

/// A parsed script, or the one-line error naming the file, the event index, the field and why.
struct ScriptParseResult {
    PointerScript script;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Parses script text; `fileName` only appears in the error.
[[nodiscard]] ScriptParseResult ParsePointerScript(std::string_view json, const std::string& fileName);
/// Reads and parses a script file (an unreadable file is an error too).
[[nodiscard]] ScriptParseResult LoadPointerScript(const std::filesystem::path& file);

/// Feeds a script to the input queue as game time passes.
class ScriptPlayer {
public:
    explicit ScriptPlayer(PointerScript script) : m_Script(std::move(script)) {}
    /// Injects every not yet injected event with t <= gameTime. A tap whose target cannot be
    /// found stops the script with error() set.
    void Feed(double gameTime, const TapTargetFinder& findTarget = {});
    bool finished() const { return m_Next >= m_Script.events.size(); }
    /// One line naming the tap target that was not there; empty while all is well.
    const std::string& error() const { return m_Error; }

private:
    PointerScript m_Script;
    size_t m_Next = 0;
    std::string m_Error;
};

}  // namespace lumen
