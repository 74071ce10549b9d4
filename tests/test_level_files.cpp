// Level files: a good file reads back; a bad one is refused naming the file, the field and why.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/levels/LevelData.h"

using lumen::levels::ParseLevel;

namespace {

// The raw string leaves the backslash in place, so the degree sign reaches the parser as a JSON
// escape. Nearly every section is filled in, with optional ones such as gaps and tips, so that
// reading back covers more than the minimum.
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
    auto r = ParseLevel(kGood, "good.json");
    // Stops the test on failure, because the next line dereferences the parsed level; the message
    // then shows the parser's own reason.
    ASSERT_TRUE(r.level) << r.error;
    const auto& l = *r.level;
    EXPECT_EQ(l.name, "Warm-up");
    // Here the compiler turns the escape into the character itself, so the match proves that the
    // parser decoded the JSON one.
    EXPECT_EQ(l.tips.at(0), "Aim at 12.5\u00B0");
    EXPECT_EQ(l.starTimes.size(), 3u);
    ASSERT_EQ(l.pockets.size(), 1u);
    EXPECT_EQ(l.pockets[0].motion, lumen::levels::Motion::HORIZONTAL);
    EXPECT_FLOAT_EQ(l.walls.at(0).rotation, 30.0f);
    EXPECT_EQ(l.gaps.at(0).side, lumen::levels::GapDef::Side::Left);
}

// From the third case on, each text is the same small valid level with one thing wrong, so the
// reported field can only come from that change. For example, two balls with one pocket is blamed
// on pockets, and a ball at x 9 on a table 7 wide is blamed on balls[0].
TEST(LevelFileTest, BadFilesNameFileFieldAndReason) {
    struct Case {
        const char* text;
        // Path of the offending value, with array indexes counted from 0; problems with the text
        // as a whole use a name in brackets.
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
    };
    for (const auto& c : cases) {
        auto r = ParseLevel(c.text, "level_07.json");
        EXPECT_FALSE(r.level) << c.text;
        // The file name comes from the second argument of ParseLevel, not from a file on disk. For
        // the quoted cue number the error must begin with "level_07.json: cue.x: ", and rfind from
        // position 0 tests just that beginning. The reason may stand anywhere after it.
        const std::string expectedStart = std::string("level_07.json: ") + c.field + ": ";
        EXPECT_EQ(r.error.rfind(expectedStart, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
}

TEST(LevelFileTest, EveryShippedLevelReads) {
    const std::filesystem::path dir = std::filesystem::path(LUMEN_ASSETS_DIR) / "levels";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Other files may share the folder without being parsed or counted.
        if (entry.path().extension() != ".json") continue;
        auto r = lumen::levels::LoadLevelFile(entry.path().string());
        EXPECT_TRUE(r.level) << r.error;
        ++count;
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
    // little or nothing.
    EXPECT_GE(count, 10);
}

}  // namespace
