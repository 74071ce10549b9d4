// The command line: accepted forms and the one-line errors for bad ones.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/runner/command_line.h"

using lumen::app::ParseCommandLine;

TEST(CommandLineTest, AcceptsTheDocumentedFlags) {
    auto r = ParseCommandLine({"--headless", "--seconds", "3.5", "--trace", "--data-dir", "/tmp/x", "--level", "4",
                               "--shot", "-12.5", "--screenshot", "1.5:a.png", "--screenshot", "2:b.png"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.line.headless && r.line.trace);
    EXPECT_DOUBLE_EQ(r.line.seconds, 3.5);
    EXPECT_TRUE(r.line.secondsGiven);
    EXPECT_FALSE(ParseCommandLine({}).line.secondsGiven) << "a window without --seconds runs until closed";
    EXPECT_EQ(r.line.dataDir, "/tmp/x");
    EXPECT_EQ(r.line.level.value_or(-1), 4);
    EXPECT_DOUBLE_EQ(r.line.shot.value_or(0), -12.5);
    ASSERT_EQ(r.line.screenshots.size(), 2u);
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
        {{"--seconds", "1e12"}, "--seconds"},  // the clock would stop advancing long before
        {{"--shot", "1e39"}, "--shot"},        // beyond a float
        {{"--shot", "360.5"}, "--shot"},
        {{"--level", "99999999999999999999"}, "--level"},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.mention), std::string::npos) << c.args[0] << " -> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int exitCode = -1;
    std::string errors;  // what the game printed on stderr
};

GameRun RunGame(const std::string& args) {
    const fs::path err = fs::temp_directory_path() / ("lumen-cli-" + std::to_string(getpid()) + ".err");
    const std::string cmd = std::string(LUMEN_BINARY_DIR) + "/lumen-drift " + args + " >/dev/null 2>" + err.string();
    GameRun r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    r.errors.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(err);
    return r;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// A screenshot that cannot be written is a failed run, not "Screenshot written".
TEST(CommandLineRunTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path data = fs::temp_directory_path() / ("lumen-cli-shot-" + std::to_string(getpid()));
    const GameRun r = RunGame("--headless --seconds 0.2 --data-dir " + data.string() + " --screenshot 0.1:/dev/full");
    fs::remove_all(data);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.errors.find("Cannot write screenshot /dev/full"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("Screenshot written"), std::string::npos) << r.errors;
}

// Listing the store is read-only: a store the game would replace is reported, exit 2, untouched.
TEST(CommandLineRunTest, DumpPrefsReportsADamagedStoreAndLeavesIt) {
    const fs::path data = fs::temp_directory_path() / ("lumen-cli-dump-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const fs::path store = data / "prefs.sqlite3";
    for (const std::string& bytes : {std::string(), std::string(4096, '\x5a')}) {
        std::ofstream(store, std::ios::binary | std::ios::trunc) << bytes;
        const GameRun r = RunGame("--data-dir " + data.string() + " --dump-prefs");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.errors.find("--dump-prefs"), std::string::npos) << r.errors;
        EXPECT_EQ(Bytes(store), bytes);
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(data)) files += e.path().filename().string().find("corrupt") != std::string::npos;
        EXPECT_EQ(files, 0u) << "nothing moved aside";
    }
    fs::remove_all(data);
}

// A window run with --seconds ends by itself: 0 closes it once the first frame is on screen.
TEST(CommandLineRunTest, AWindowedRunEndsAfterItsSeconds) {
    const fs::path data = fs::temp_directory_path() / ("lumen-cli-window-" + std::to_string(getpid()));
    // A window loads the graphics driver, whose allocations at exit the leak checker cannot
    // name (its module is unloaded by then); the headless runs keep the leak check.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string saved = asan ? asan : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const GameRun r = RunGame("--seconds 0 --data-dir " + data.string());
    if (asan) setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    fs::remove_all(data);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
}
