// The command line: accepted forms and the one-line errors for bad ones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/runner/command_line.h"

using lumen::app::ParseCommandLine;

// Values that start with a dash, such as -12.5 after --shot, must be read as values and not as
// flags.
TEST(CommandLineTest, AcceptsTheDocumentedFlags) {
    auto r = ParseCommandLine({"--headless", "--seconds", "3.5", "--trace", "--data-dir", "/tmp/x", "--level", "4",
                               "--shot", "-12.5", "--screenshot", "1.5:a.png", "--screenshot", "2:b.png"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.line.headless && r.line.trace);
    EXPECT_DOUBLE_EQ(r.line.seconds, 3.5);
    // Kept apart from the number itself, so a caller can tell an explicit duration from the
    // default.
    EXPECT_TRUE(r.line.secondsGiven);
    EXPECT_FALSE(ParseCommandLine({}).line.secondsGiven) << "a window without --seconds runs until closed";
    EXPECT_EQ(r.line.dataDir, "/tmp/x");
    // The fallback of -1 turns a level that was not read into a failed comparison instead of an
    // access to an empty optional.
    EXPECT_EQ(r.line.level.value_or(-1), 4);
    EXPECT_DOUBLE_EQ(r.line.shot.value_or(0), -12.5);
    ASSERT_EQ(r.line.screenshots.size(), 2u);
    // Repeated flags add up in the order given, and the text after the colon is the file: 2:b.png
    // gives b.png.
    EXPECT_EQ(r.line.screenshots[1].file, "b.png");
}

TEST(CommandLineTest, BadArgumentsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* mention;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--level", "1.5"}, "--level"},
        {{"--level", "-2"}, "--level"},
        {{"--shot", "ten"}, "--shot"},
        {{"--screenshot", "1.0"}, "--screenshot"},
        {{"--screenshot", "x:a.png"}, "--screenshot"},
        {{"--data-dir", ""}, "--data-dir"},
    };
    // The error must name the flag even when its value is what is wrong, as with abc after
    // --seconds.
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << c.args[0] << " -> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

// A window run with --seconds ends by itself: 0 closes it once the first frame is on screen.
TEST(CommandLineTest, WindowedRunEndsAfterItsSeconds) {
    const auto data = std::filesystem::temp_directory_path() / "lumen-window-seconds";
    // Runs the built program as a child process, which inherits the SDL drivers that the test
    // program's main put in the environment. Without --headless it takes the window path.
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift --seconds 0 --data-dir " + data.string() +
                            " >/dev/null 2>&1";
    // Waits for the child to end, so a run that ignored its time limit would hang here.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::filesystem::remove_all(data);
}
