#include "platform/input/pointer_script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/input_system.h"
#include "platform/log.h"

namespace lumen {

namespace {

using nlohmann::json;

struct Failure {
    std::string message;
};

// Text from the script as it may appear in an error: control characters become '?' and long
// text is cut on a UTF-8 character boundary, so the error stays one short line.
std::string Printable(std::string_view text, size_t kMax = 40) {
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (out.size() >= kMax && (c & 0xC0) != 0x80) return out + "...";
        out += c < 0x20 || c == 0x7F ? '?' : ch;
    }
    return out;
}

std::string Describe(const json& v) {
    // Lists and objects by kind only: dumping a deeply nested one would recurse without bound.
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return Printable(v.dump());
}

double Number(const json& event, const char* field, size_t index) {
    auto it = event.find(field);
    if (it == event.end())
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" is missing")};
    if (!it->is_number())
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" must be a number, not ",
                                  Describe(*it))};
    double v = it->get<double>();
    if (!std::isfinite(v))
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" is not finite")};
    return v;
}

void InRange(double v, const char* field, size_t index, double hi) {
    if (v < 0 || v > hi)
        throw Failure{log::Concat("event ", index, ": field \"", field, "\" = ", v,
                                  " is outside the screen (0 to ", hi, ")")};
}

ScriptEvent ParseEvent(const json& e, size_t index, double previousT) {
    if (!e.is_object()) throw Failure{log::Concat("event ", index, ": not an object")};
    for (const auto& [key, value] : e.items()) {
        (void)value;
        if (key != "t" && key != "action" && key != "x" && key != "y" && key != "finger")
            throw Failure{log::Concat("event ", index, ": unknown field \"", Printable(key), "\"")};
    }
    ScriptEvent out;
    out.t = Number(e, "t", index);
    if (out.t < 0)
        throw Failure{log::Concat("event ", index, ": field \"t\" = ", out.t, " is negative")};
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
    if (name == "down") out.action = Input::PointerAction::Down;
    else if (name == "move") out.action = Input::PointerAction::Move;
    else if (name == "up") out.action = Input::PointerAction::Up;
    else
        throw Failure{log::Concat("event ", index, ": field \"action\" = \"", Printable(name),
                                  "\" is not one of down, move, up")};

    const double x = Number(e, "x", index), y = Number(e, "y", index);
    InRange(x, "x", index, Input::kScreenWidth);
    InRange(y, "y", index, Input::kScreenHeight);
    out.position = {float(x), float(y)};

    if (auto finger = e.find("finger"); finger != e.end()) {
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
    const std::string prefix = "pointer script " + fileName + ": ";
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        // Parse again with exceptions only to get nlohmann's position-bearing message.
        try {
            json again = json::parse(text.begin(), text.end());
            (void)again;
        } catch (const json::exception& e) {
            result.error = prefix + "invalid JSON (" + Printable(e.what(), 200) + ")";
            return result;
        }
        result.error = prefix + "invalid JSON";
        return result;
    }
    if (!doc.is_array()) {
        result.error = prefix + "must be a JSON list of events, not " + Describe(doc);
        return result;
    }
    try {
        double previousT = 0;
        for (size_t i = 0; i < doc.size(); ++i) {
            result.script.events.push_back(ParseEvent(doc[i], i, previousT));
            previousT = result.script.events.back().t;
        }
    } catch (const Failure& f) {
        result.script.events.clear();
        result.error = prefix + f.message;
    }
    return result;
}

ScriptParseResult LoadPointerScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptParseResult r;
        r.error = "pointer script " + file.string() + ": cannot be read";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParsePointerScript(text.str(), file.string());
}

void ScriptPlayer::Feed(double gameTime) {
    // Game time accumulates float frame steps: a script time of 0.5 must not slip a frame
    // because 30 steps of 1/60 summed to 0.49999997.
    constexpr double kSlack = 1e-4;
    while (m_Next < m_Script.events.size() && m_Script.events[m_Next].t <= gameTime + kSlack) {
        const ScriptEvent& e = m_Script.events[m_Next++];
        Input::InjectPointer(e.action, e.position, e.fingerId);
    }
}

}  // namespace lumen
