// Level files: a good file reads back; a bad one is refused naming the file, the field and why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/main_scene.h"
#include "game/levels/LevelBuilder.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "game/levels/LevelData.h"
#include "sim/shot_simulation.h"

using lumen::levels::ParseLevel;

namespace {

const char* kGood = R"({
  "name": "Warm-up",
  "table": {"width": 7, "height": 11, "gaps": [{"side": "left", "from": -1, "to": 1}]},
  "shootForce": 14,
  "stars": [6, 10, 15],
  "tips": ["Aim at 12.5\u00B0"],
  "cue": {"x": 0, "y": -3},
  "balls": [{"x": 0, "y": 1}],
  "supporting": [{"x": 1, "y": 1}],
  "pockets": [{"x": 0, "y": 4.6, "motion": "HORIZONTAL", "amplitude": 1.5, "frequency": 2}],
  "walls": [{"x": 1, "y": 2, "width": 2, "height": 0.3, "rotation": 30}]
})";

TEST(LevelFileTest, AGoodFileReadsBack) {
    // ParseLevel takes the text itself; the second argument only names the source in error
    // messages, and no file of that name is opened.
    auto r = ParseLevel(kGood, "good.json");
    // The result holds either a level or an error text. ASSERT stops the test before an empty
    // result is dereferenced on the next line.
    ASSERT_TRUE(r.level) << r.error;
    const auto& l = *r.level;
    EXPECT_EQ(l.name, "Warm-up");
    EXPECT_EQ(l.tips.at(0), "Aim at 12.5\u00B0");
    EXPECT_EQ(l.starTimes.size(), 3u);
    // Checks the size before pockets[0] is read without a bounds check; the other lists use at(),
    // which throws when they are empty.
    ASSERT_EQ(l.pockets.size(), 1u);
    EXPECT_EQ(l.pockets[0].motion, lumen::levels::Motion::HORIZONTAL);
    EXPECT_FLOAT_EQ(l.walls.at(0).rotation, 30.0f);
    EXPECT_EQ(l.gaps.at(0).side, lumen::levels::GapDef::Side::Left);
}

TEST(LevelFileTest, BadFilesNameFileFieldAndReason) {
    // Past the first two rows, each text is a small playable level with a single fault, so it is
    // clear which refusal must come. The distance rows need 0.67 between ball and pocket centres:
    // a ball at (0, 1) and a pocket at (0.5, 1.3) are about 0.58 apart. In the swing row the
    // pocket rests 2.5 away from the ball, but an amplitude of 2 brings it to x = 2, only 0.5
    // away.
    struct Case {
        const char* text;
        const char* field;
        const char* reason;
    } cases[] = {
        {"{", "(file)", "not valid JSON"},
        {"[]", "(top level)", "expected an object"},
        {R"({"table":{"width":7,"height":11},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}]})", "cue", "missing"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[],"pockets":[{"x":0,"y":4}]})", "balls",
         "at least one object ball"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":9,"y":1}],"pockets":[{"x":0,"y":4}]})",
         "balls[0]", "outside the table"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}],"colour":1})",
         "colour", "unknown field"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":"0","y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}]})",
         "cue.x", "expected a number, found a string"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4,"motion":"SPIN"}]})",
         "pockets[0].motion", "unknown motion"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}],"obstacles":[{"kind":"laser","x":0,"y":0}]})",
         "obstacles[0].kind", "unknown obstacle kind"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1},{"x":1,"y":1}],"pockets":[{"x":0,"y":4}]})",
         "pockets", "each pocket takes one ball"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}],"shootForce":500})",
         "shootForce", "at most 60"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4}],"tips":[3]})",
         "tips[0]", "expected a string"},
        // A ball on a pocket would drop in before any shot: won (or lost) untouched.
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":4}],"pockets":[{"x":0,"y":4}]})",
         "balls[0]", "lies 0 from the centre of pockets[0]; it needs 0.67"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"pockets":[{"x":0,"y":4},{"x":0.5,"y":1.3}]})",
         "balls[0]", "from the centre of pockets[1]"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":0,"y":1}],"supporting":[{"x":2,"y":3.5}],"pockets":[{"x":2,"y":4}]})",
         "supporting[0]", "the supporting ball lies 0.5 from"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":2,"y":4},"balls":[{"x":0,"y":1}],"pockets":[{"x":2,"y":4.6}]})",
         "cue", "the cue ball lies 0.6 from"},
        {R"({"table":{"width":7,"height":11},"cue":{"x":0,"y":-3},"balls":[{"x":2.5,"y":4}],"pockets":[{"x":0,"y":4,"motion":"HORIZONTAL","amplitude":2}]})",
         "balls[0]", "on its swing"},
    };
    for (const auto& c : cases) {
        auto r = ParseLevel(c.text, "level_07.json");
        EXPECT_FALSE(r.level) << c.text;
        // The message has the form "file: field: reason". Matching file and field at position 0
        // also rejects a longer path: for the field "cue", an error about "cue.x" would not fit
        // because of the colon.
        const std::string expectedStart = std::string("level_07.json: ") + c.field + ": ";
        EXPECT_EQ(r.error.rfind(expectedStart, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// Reads the levels in the assets folder through the file loader, so an edit to a level that breaks
// a rule fails here with the loader's own message. EXPECT lets the loop go on, so one run reports
// all the bad files.
TEST(LevelFileTest, EveryShippedLevelReads) {
    const std::filesystem::path dir = std::filesystem::path(LUMEN_ASSETS_DIR) / "levels";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        auto r = lumen::levels::LoadLevelFile(entry.path().string());
        EXPECT_TRUE(r.level) << r.error;
        ++count;
    }
    // An empty folder would otherwise pass, since the loop would have nothing to check.
    EXPECT_GE(count, 10);
}

// A level with one of everything the file can hold, for the refusal table below.
const char* kFull = R"({
  "name": "Everything",
  "table": {"width": 7, "height": 11, "gaps": [{"side": "left", "from": -1, "to": 1}]},
  "shootForce": 14,
  "stars": [6, 10, 15],
  "tips": ["One", "Two"],
  "cue": {"x": 0, "y": -4},
  "balls": [{"x": 0, "y": 1}],
  "supporting": [{"x": 1, "y": 1}],
  "pockets": [{"x": 0, "y": 4.6, "motion": "HORIZONTAL", "amplitude": 1.5, "frequency": 2}],
  "walls": [{"x": 1, "y": 2, "width": 2, "height": 0.3, "rotation": 30}],
  "obstacles": [
    {"kind": "wall", "x": -2, "y": -1, "width": 1, "height": 0.3, "rotation": 10},
    {"kind": "slide", "x": 2, "y": -1, "speedMultiplier": 2},
    {"kind": "spring", "x": -2, "y": 3, "speedMultiplier": 1.5},
    {"kind": "spring", "type": "ROUND", "x": 2, "y": 3, "radius": 0.5, "duration": 0.3, "speedMultiplier": 1.2},
    {"kind": "teleport", "x": -2, "y": -3, "radius": 0.4, "interval": 0.3, "exit": {"x": 2, "y": -3}}
  ]
})";

// The refusal tests change one thing in kFull and expect that change to be named. This only means
// something while the unchanged text is accepted, which is established here.
TEST(LevelFileTest, TheFullLevelReads) {
    auto r = ParseLevel(kFull, "full.json");
    ASSERT_TRUE(r.level) << r.error;
    EXPECT_EQ(r.level->obstacles.size(), 5u);
}

// Builds a JSON array of n copies of one item. The tables call it with one more than the limit,
// such as 17 where 16 are allowed.
nlohmann::json Many(size_t n, const nlohmann::json& item) { return nlohmann::json(std::vector<nlohmann::json>(n, item)); }

// Every number the game narrows to a float is checked after narrowing and against a range a
// table can hold; every list has a bound. Each refusal names the file and the field, and stays
// one printable line. (Before, 1e39 became infinity and a wall there aborted Box2D.)
TEST(LevelFileTest, OutOfRangeValuesAreRefusedNamingTheField) {
    using nlohmann::json;
    // The 17 balls all lie on the same spot. The expected field is "balls", without an index, so
    // the length of the list must be refused before a single ball is.
    const json ball = {{"x", 0}, {"y", 0}};
    // `pointer` is a JSON pointer to the value to replace, and `field` is the path as the message
    // writes it: "/table/gaps/0/from" becomes "table.gaps[0].from". The value 1e39 fits a double
    // but exceeds the largest float, about 3.4e38, so it is "too large". 3e38 still fits a float
    // and must be caught by the range instead. Other rows sit just past a limit, such as 601 stars
    // seconds against 600 or a height of 15 against 14.
    struct Case {
        const char* pointer;
        json value;
        const char* field;
        const char* reason;
    } cases[] = {
        {"/table/width", 1e39, "table.width", "too large"},
        {"/table/gaps/0/from", -100, "table.gaps[0].from", "between"},
        {"/table/gaps/0/to", 1e39, "table.gaps[0].to", "too large"},
        {"/shootForce", 1e39, "shootForce", "too large"},
        {"/stars/0", 1e39, "stars[0]", "too large"},
        {"/stars/1", 601, "stars[1]", "at most 600"},
        {"/cue/x", 1e39, "cue.x", "too large"},
        {"/cue/y", -3e38, "cue", "outside the table"},
        {"/balls/0/y", 1e39, "balls[0].y", "too large"},
        {"/supporting/0/x", 50, "supporting[0]", "outside the table"},
        {"/pockets/0/x", 1e39, "pockets[0].x", "too large"},
        {"/pockets/0/amplitude", 1e30, "pockets[0].amplitude", "between 0 and 8"},
        {"/pockets/0/frequency", 3e38, "pockets[0].frequency", "between 0 and 20"},
        {"/walls/0/y", 1e39, "walls[0].y", "too large"},
        {"/walls/0/x", 1e30, "walls[0]", "outside the table"},
        {"/walls/0/width", 1e30, "walls[0].width", "at most 14"},
        {"/walls/0/height", 15, "walls[0].height", "at most 14"},
        {"/walls/0/rotation", 3e38, "walls[0].rotation", "between -360 and 360"},
        {"/obstacles/0/rotation", 1e20, "obstacles[0].rotation", "between -360 and 360"},
        {"/obstacles/0/x", 1e39, "obstacles[0].x", "too large"},
        {"/obstacles/0/frequency", 1e39, "obstacles[0].frequency", "too large"},
        {"/obstacles/1/speedMultiplier", 1e39, "obstacles[1].speedMultiplier", "too large"},
        {"/obstacles/3/radius", 1e39, "obstacles[3].radius", "too large"},
        {"/obstacles/3/duration", 1e9, "obstacles[3].duration", "between"},
        {"/obstacles/4/exit/x", 1e39, "obstacles[4].exit.x", "too large"},
        {"/obstacles/4/interval", -1e39, "obstacles[4].interval", "too large"},
        {"/balls", Many(17, ball), "balls", "at most 16"},
        {"/supporting", Many(17, ball), "supporting", "at most 16"},
        {"/pockets", Many(17, {{"x", 0}, {"y", 4}}), "pockets", "at most 16"},
        {"/walls", Many(33, {{"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}), "walls", "at most 32"},
        {"/obstacles", Many(33, {{"kind", "wall"}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}}), "obstacles", "at most 32"},
        {"/table/gaps", Many(17, {{"side", "top"}, {"from", 0}, {"to", 1}}), "table.gaps", "at most 16"},
        {"/tips", Many(11, "a tip"), "tips", "at most 10"},
        {"/stars", json::array({1, 2, 3, 4}), "stars", "at most 3"},
        {"/tips/0", std::string(401, 'x'), "tips[0]", "longer than 400"},
        {"/name", std::string(401, 'x'), "name", "longer than 400"},
    };
    const json base = json::parse(kFull);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        // A fresh copy for each row, so one bad value does not carry over to the next.
        json doc = base;
        // Assigning through a JSON pointer adds a key that is not there yet. The first obstacle
        // has no frequency in kFull, so that row creates the field instead of replacing it.
        doc[json::json_pointer(c.pointer)] = c.value;
        // The document is written out as text again, so the bad value passes through the parser
        // just as it would from a file.
        auto r = ParseLevel(doc.dump(), "level_07.json");
        EXPECT_FALSE(r.level);
        EXPECT_EQ(r.error.rfind(std::string("level_07.json: ") + c.field + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

// Text that is not what the game writes: numbers past a double, control characters, a file far
// larger than a level. The refusal still names the field where it can and is one short line.
TEST(LevelFileTest, MalformedTextIsRefusedInOneShortPrintableLine) {
    const std::string full = kFull;
    // Replaces the first occurrence only. `from` must appear in kFull exactly as written, spaces
    // included; otherwise find returns npos and replace throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = full;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // `file` is the name handed to the parser. 1e400 and 1e999 exceed even a double, whose largest
    // value is about 1.8e308, so unlike 1e39 they cannot be held as a number at all. In the row
    // whose file name contains a line break, `field` holds the whole expected start, with the name
    // in its escaped form.
    struct Case {
        std::string text;
        std::string file;
        const char* field;
        const char* reason;
    } cases[] = {
        {replaced("\"frequency\": 2", "\"frequency\": 1e400"), "level_07.json", "pockets[0].frequency", "number too large"},
        {replaced("[6, 10, 15]", "[6, 1e999, 15]"), "level_07.json", "stars[1]", "number too large"},
        {replaced("\"HORIZONTAL\"", "\"\\u0001\\n\\u001b[31m" + std::string(300, 'A') + "\""), "level_07.json",
         "pockets[0].motion", "unknown motion"},
        {"{", "bad\nname\x1b.json", "bad\\nname\\x1b.json: (file)", "not valid JSON"},
        {"{\"name\": \"" + std::string(2 << 20, 'x') + "\"}", "level_07.json", "(file)", "larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        auto r = ParseLevel(c.text, c.file);
        EXPECT_FALSE(r.level);
        // A name with a line break cannot be expected back as it was given, so for that row the
        // prefix is taken from `field` alone; the others join name and field as usual.
        const std::string start = c.file.find('\n') == std::string::npos ? c.file + ": " + c.field : c.field;
        EXPECT_EQ(r.error.rfind(start + ": ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // One row puts a motion name of more than 300 characters into the file, so a message that
        // quoted it in full would break this bound.
        EXPECT_LE(r.error.size(), 300u);
        // The cast matters where char is signed: bytes of a UTF-8 character would be negative and
        // count as below 0x20. The value 0x7f is the delete character, the one ASCII control code
        // above the printable range.
        for (char ch : r.error) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << r.error;
    }
    // A syntax error hundreds of lists deep: the path is cut short, the reason still shows.
    const auto deep = ParseLevel(replaced("[\"One\", \"Two\"]", std::string(500, '[') + " x"), "level_07.json");
    EXPECT_FALSE(deep.level);
    // With 500 open brackets the full path would be "tips" followed by hundreds of "[0]", about
    // 1500 characters. The beginning must survive the cut, so the reader still learns which list
    // is meant.
    EXPECT_EQ(deep.error.rfind("level_07.json: tips[0][0]", 0), 0u) << deep.error;
    EXPECT_NE(deep.error.find("...: not valid JSON at byte"), std::string::npos) << deep.error;
    EXPECT_LE(deep.error.size(), 300u);
}

// The file loader reads in pieces up to just past the limit: a file spanning several pieces reads
// whole, one just over the limit is refused, and one far larger is refused without being read.
TEST(LevelFileTest, TheFileLoaderReadsWholeFilesAndRefusesOnesPastTheLimit) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("lumen_level_read_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string full = kFull;
    // The last brace closes the outer object, so blanks put in front of it are plain white space
    // between tokens and the text stays valid JSON.
    const size_t brace = full.rfind('}');
    // The comparison keeps the unsigned subtraction from wrapping round to a huge count when
    // `bytes` is below the size of the level; in that case the text comes back unpadded.
    auto padded = [&](size_t bytes) {  // the full level, blank-padded inside its object to that size
        std::string t = full.substr(0, brace);
        t += std::string(bytes > full.size() ? bytes - full.size() : 0, ' ');
        t += full.substr(brace);
        return t;
    };
    // The limit itself is tested on both sides: 1,048,576 bytes must read and 1,048,577 must not.
    // 40 * 1024 + 7 is a size in the middle that is no multiple of 1024, so a loader reading in
    // blocks ends on a partial one.
    struct Case {
        size_t bytes;
        bool reads;
    } cases[] = {{full.size(), true}, {40 * 1024 + 7, true}, {(1u << 20), true}, {(1u << 20) + 1, false}, {(3u << 20), false}};
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / ("level_" + std::to_string(c.bytes) + ".json");
        { std::ofstream(file, std::ios::binary) << padded(c.bytes); }
        // Confirms that the stream has been closed and the file has its intended size, so a
        // refusal or success below is about that size.
        ASSERT_EQ(std::filesystem::file_size(file), std::max(c.bytes, full.size()));
        const auto r = lumen::levels::LoadLevelFile(file.string());
        EXPECT_EQ(bool(r.level), c.reads) << c.bytes << " bytes: " << r.error;
        // The reason is checked as well, because a file cut off at the limit would also fail, but
        // as broken JSON. For files that read, the name must match the one parsed from memory.
        if (!c.reads) EXPECT_NE(r.error.find("larger than 1 MiB"), std::string::npos) << r.error;
        else EXPECT_EQ(r.level->name, ParseLevel(full, "full.json").level->name);
    }
    // A file that does not exist has to come back as an ordinary error result, not as an
    // exception.
    const auto missing = lumen::levels::LoadLevelFile((dir / "none.json").string());
    EXPECT_FALSE(missing.level);
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
}

// The largest values the loader accepts still make a table the physics can play.
TEST(LevelFileTest, TheExtremesItAcceptsPlayWithoutFault) {
    using nlohmann::json;
    json doc = json::parse(kFull);
    // The gap from -4.25 to 4.25 spans the whole width of 8.5, so the top side has no cushion
    // left.
    doc["table"] = {{"width", 8.5}, {"height", 14}, {"gaps", {{{"side", "top"}, {"from", -4.25}, {"to", 4.25}}}}};
    doc["pockets"][0].update({{"amplitude", 8}, {"frequency", 20}});
    // The wall is centred on a corner of the table, at half of 8.5 and half of 14, with the
    // largest width, height and turn that the refusal table above allows.
    doc["walls"][0].update({{"x", 4.25}, {"y", 7}, {"width", 14}, {"height", 14}, {"rotation", -360}});
    doc["obstacles"][0].update({{"rotation", 360}, {"frequency", 20}});
    auto r = ParseLevel(doc.dump(), "extreme.json");
    ASSERT_TRUE(r.level) << r.error;
    // Called by hand before the shot is simulated, since this test sets up no Engine.
    lumen::levels::DefineLayers();
    const auto shot = lumen::solver::SimulateShot(*r.level, 30.0f, std::nullopt, 2.0);
    // Where the balls end up does not matter here. The test asks that the simulation runs at least
    // one frame and returns, since an aborted physics step would end the whole program.
    EXPECT_GT(shot.frames, 0);
}

// The levels folder is listed by file name; a stray name whose number no int holds is skipped
// with an error instead of stopping the game at start-up.
TEST(LevelFileTest, AStrayLevelFileNameIsSkipped) {
    namespace fs = std::filesystem;
    // The process id in the name separates parallel runs, and the folder is emptied first in case
    // an earlier run with the same id left files behind.
    const fs::path assets = fs::temp_directory_path() / ("lumen-stray-" + std::to_string(::getpid()));
    fs::remove_all(assets);
    fs::create_directories(assets / "levels");
    // Level 2 is written before level 1, so a list in order of creation would not match. The
    // twenty digits exceed even a 64-bit integer, and level_x has no number at all. All four files
    // get the same valid content, which leaves the name as the only reason to skip one.
    for (const char* name : {"level_02.json", "level_01.json", "level_99999999999999999999.json", "level_x.json"})
        std::ofstream(assets / "levels" / name) << kGood;
    lumen::EngineOptions options;
    // Set before the engine is constructed from these options, so that LevelScenePaths looks into
    // the temporary folder instead of the shipped assets.
    options.assetsDir = assets;
    lumen::Engine engine(options);
    // The skipped name is expected to log an error, so output is silenced just for this call and
    // switched back on before the check.
    lumen::log::SetQuiet(true);
    const auto paths = lumen::content::LevelScenePaths();
    lumen::log::SetQuiet(false);
    // The paths are relative to the assets folder, with the temporary directory not part of them.
    EXPECT_EQ(paths, (std::vector<std::string>{"levels/level_01.json", "levels/level_02.json"}));
    fs::remove_all(assets);
}

}  // namespace
