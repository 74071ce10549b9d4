/*
 * Reads a JSON list of timed pointer events and plays it back as input. LoadPointerScript reads
 * the file up to a size limit and passes the text to ParsePointerScript, which checks each event
 * in turn and returns either the whole script or an error with no events. ScriptPlayer::Feed is
 * then called with the game time and injects the events that have come due, in order. A tap names
 * an object instead of a position, and its position is looked up only when the tap is played.
 */
#include "platform/input/pointer_script.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/input_system.h"
#include "platform/log.h"
#include "platform/printable.h"
#include "platform/time.h"

namespace lumen {

namespace {

using nlohmann::json;

// Thrown by the field checks below and caught in ParsePointerScript, which puts the file name in
// front. It does not derive from std::exception, so a handler for that type would miss it.
struct Failure {
    std::string message;
};

// A script of taps through the menus is a few KiB; hours of scripted drags stay far below
// these, and a hostile file cannot take the game's memory with it (the parsed document takes
// about twelve times the text).
constexpr size_t kMaxScriptBytes = 4u << 20;
constexpr size_t kMaxEvents = 100000;


std::string Describe(const json& v) {
    // Lists and objects by kind only: dumping a deeply nested one would recurse without bound.
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return PrintableText(v.dump());
}

double Number(const json& event, const char* field, size_t index) {
    auto it = event.find(field);
    if (it == event.end())
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" is missing")};
    // Numbers written as strings are refused, not converted: "5" in quotes is an error.
    if (!it->is_number())
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" must be a number, not ",
                                  Describe(*it))};
    double v = it->get<double>();
    if (!std::isfinite(v))
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" is not finite")};
    return v;
}

void InRange(double v, const char* field, size_t index, double hi) {
    // Both ends are allowed, so x = 1080 passes. NaN would slip through these comparisons, which
    // is why values come from Number, where it is refused.
    if (v < 0 || v > hi)
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" = ", v,
                                  " is outside the screen (0 to ", hi, ")")};
}

ScriptEvent ParseEvent(const json& e, size_t index, double previousT) {
    if (!e.is_object()) throw Failure{log::Concat("event ", index, ": not an object")};
    const auto actionField = e.find("action");
    // Decided before the other checks because the allowed fields depend on it: "x" is unknown for
    // a tap, "target" for the rest. A missing or non-string action counts as no tap here and gets
    // its own error further down.
    const bool tap = actionField != e.end() && actionField->is_string() && actionField->get_ref<const std::string&>() == "tap";
    for (const auto& [key, value] : e.items()) {
        (void)value;
        const bool known = tap ? key == "t" || key == "action" || key == "target"
                               : key == "t" || key == "action" || key == "x" || key == "y" || key == "finger";
        if (!known)
            throw Failure{log::Concat("event ", index, ": unknown field \"", PrintableText(key), "\"", tap ? " for a tap" : "")};
    }
    ScriptEvent out;
    out.t = Number(e, "t", index);
    if (out.t < 0)
        throw Failure{log::Concat("event ", index, ": field \"t\" = ", out.t, " is negative")};
    // Equal times are allowed and keep their order in the file; Feed needs times that never go
    // back, since it stops at the first event not yet due.
    if (out.t < previousT)
        throw Failure{log::Concat("event ", index, ": field \"t\" = ", out.t,
                                  " is earlier than the previous event's ", previousT)};

    auto action = e.find("action");
    if (action == e.end())
        throw Failure{log::Concat("event ", index, ": field \"action\" is missing")};
    if (!action->is_string())
        throw Failure{log::Concat("event ", index, ": field \"action\" must be a string, not ",
                                  Describe(*action))};
    const std::string& name = action->get_ref<const std::string&>();
    if (tap) {
        auto target = e.find("target");
        if (target == e.end()) throw Failure{log::Concat("event ", index, ": field \"target\" is missing")};
        if (!target->is_string() || target->get_ref<const std::string&>().empty())
            throw Failure{log::Concat("event ", index, ": field \"target\" must be an object name, not ",
                                      Describe(*target))};
        // A non-empty target is what marks a tap for Feed, so an empty name must be refused above.
        // The action and position are left at their defaults.
        out.target = target->get<std::string>();
        return out;
    }
    if (name == "down") out.action = Input::PointerAction::Down;
    else if (name == "move") out.action = Input::PointerAction::Move;
    else if (name == "up") out.action = Input::PointerAction::Up;
    else
        throw Failure{log::Concat("event ", index, ": field \"action\" = \"", PrintableText(name),
                                  "\" is not one of down, move, up, tap")};

    const double x = Number(e, "x", index), y = Number(e, "y", index);
    InRange(x, "x", index, Input::kScreenWidth);
    InRange(y, "y", index, Input::kScreenHeight);
    out.position = {float(x), float(y)};

    if (auto finger = e.find("finger"); finger != e.end()) {
        // 1.0 is refused because it is not an integer in JSON terms. An unsigned value too large
        // for long long turns negative in the conversion, so 18446744073709551615 reads as -1 and
        // is refused as well.
        if (!finger->is_number_integer() || finger->get<long long>() < 0 ||
            finger->get<long long>() > 1000)
            throw Failure{log::Concat("event ", index,
                                      ": field \"finger\" must be an integer from 0 to 1000, not ",
                                      Describe(*finger))};
        out.fingerId = int(finger->get<long long>());
    }
    return out;
}

}  // namespace

ScriptParseResult ParsePointerScript(std::string_view text, const std::string& fileName) {
    ScriptParseResult result;
    const std::string prefix = "pointer script " + PrintableText(fileName, 200) + ": ";
    // Checked before parsing, since the parsed document is what takes the most memory. The shift
    // turns 4194304 bytes back into 4 for the message.
    if (text.size() > kMaxScriptBytes) {
        result.error = prefix + "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return result;
    }
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with exceptions only to get nlohmann's position-bearing message.
        try {
            json again = json::parse(text.begin(), text.end());
            (void)again;
        } catch (const json::exception& e) {
            result.error = prefix + "invalid JSON (" + PrintableText(e.what(), 200) + ")";
            return result;
        }
        result.error = prefix + "invalid JSON";
        return result;
    }
    if (!doc.is_array()) {
        result.error = prefix + "must be a JSON list of events, not " + Describe(doc);
        return result;
    }
    if (doc.size() > kMaxEvents) {
        result.error = prefix + "more than " + std::to_string(kMaxEvents) + " events";
        return result;
    }
    try {
        double previousT = 0;
        for (size_t i = 0; i < doc.size(); ++i) {
            result.script.events.push_back(ParseEvent(doc[i], i, previousT));
            previousT = result.script.events.back().t;
        }
    } catch (const Failure& f) {
        // Events before the bad one were already added; clearing them keeps a caller from playing
        // half a script.
        result.script.events.clear();
        result.error = prefix + f.message;
    }
    return result;
}

ScriptParseResult LoadPointerScript(const std::filesystem::path& file) {
    ScriptParseResult r;
    const std::string prefix = "pointer script " + PrintableText(file.string(), 200) + ": ";
    std::error_code ec;
    // On some systems a folder opens as a stream and fails only on reading, so it is caught here
    // with a clearer message. If the check itself fails, the open below reports the problem.
    if (std::filesystem::is_directory(file, ec)) {
        r.error = prefix + "it is a folder";
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.error = prefix + "cannot be read";
        return r;
    }
    // Read up to just past the limit: enough to tell a file that is too large.
    std::string text;
    char piece[16 * 1024];
    // The last read usually comes up short and sets the fail state, but gcount still tells how
    // much arrived. A text of exactly the limit gets one more read, so a longer file ends up above
    // the limit and ParsePointerScript refuses it.
    while (in && text.size() <= kMaxScriptBytes) {
        in.read(piece, static_cast<std::streamsize>(sizeof piece));
        text.append(piece, static_cast<size_t>(in.gcount()));
    }
    // Only bad() means a real read error; reaching the end of the file also stops the loop but
    // sets other flags.
    if (in.bad()) {
        r.error = prefix + "cannot be read";
        return r;
    }
    return ParsePointerScript(text, file.string());
}

void ScriptPlayer::Feed(double gameTime, const TapTargetFinder& findTarget) {
    // Game time accumulates float frame steps: a script time of 0.5 must not slip a frame
    // because 30 steps of 1/60 summed to 0.49999997.
    while (m_Next < m_Script.events.size() && Time::Reached(gameTime, m_Script.events[m_Next].t)) {
        // m_Next moves on before the event is handled, so an event is played once. After a long
        // frame, all events that have come due are injected in this one call.
        const ScriptEvent& e = m_Script.events[m_Next++];
        if (e.target.empty()) {
            Input::InjectPointer(e.action, e.position, e.fingerId);
            continue;
        }
        // Looked up at play time because the object may not exist when the script is parsed.
        // Without a finder, any tap ends in the error below.
        const std::optional<Vec2> at = findTarget ? findTarget(e.target) : std::nullopt;
        if (!at) {
            m_Error = log::Concat("tap at t = ", e.t, ": no active object called \"", PrintableText(e.target),
                                  "\" that a press would reach");
            // Jumping to the end stops the script for good: later events would act on a screen
            // that is not in the state they expect.
            m_Next = m_Script.events.size();
            return;
        }
        // Injected together, the press and the release are still sampled in two frames.
        Input::InjectPointer(Input::PointerAction::Down, *at, -1);
        Input::InjectPointer(Input::PointerAction::Up, *at, -1);
    }
}

}  // namespace lumen
