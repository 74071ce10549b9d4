// The game as a process on its data folder: one game per folder, choices that survive a kill,
// honest listings of the store and one-line refusals of bad input, all through the real binary.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/data_folder_lock.h"
#include "platform/prefs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(LUMEN_BINARY_DIR) + "/lumen-drift";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder per test and process: two runs of the suite on one machine never meet.
fs::path FreshDir(const std::string& what) {
    const fs::path dir = fs::temp_directory_path() / ("lumen-process-" + what + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The game started with exactly these arguments (no shell between: any bytes pass as they are),
// its output going to files in `dir`.
struct Game {
    pid_t pid = -1;
    fs::path out, err;

    Game(const std::vector<std::string>& args, const fs::path& dir, const std::string& name) {
        out = dir / (name + ".out");
        err = dir / (name + ".err");
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv{const_cast<char*>(kGame.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, kGame.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    /// The exit code, or -signal when it was killed.
    int Wait() {
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1000;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    void Kill() {
        if (pid > 0) kill(pid, SIGKILL);
    }
    ~Game() {
        Kill();
        Wait();
    }
    std::string Out() const { return ReadAll(out); }
    std::string Err() const { return ReadAll(err); }
};

struct Finished {
    int code;
    std::string out, err;
};

Finished RunGame(const std::vector<std::string>& args, const fs::path& dir) {
    Game g(args, dir, "run");
    const int code = g.Wait();
    return {code, g.Out(), g.Err()};
}

// Waits (up to a generous limit, for loaded machines) until `done` holds.
template <class F>
bool Eventually(F&& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Whether some process holds the folder's lock (tried and let go at once).
bool FolderLocked(const fs::path& dir) {
    const int fd = ::open((dir / lumen::DataFolderLock::kFileName).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::string DumpLine(const std::string& dump, const std::string& key) {
    const size_t at = dump.find(key + "\t");
    return at == std::string::npos ? std::string() : dump.substr(at, dump.find('\n', at) - at);
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// What the game printed on stderr besides its log's information lines (a sanitizer build, for
// one, tells there how it set up the allocator).
std::string Errors(const std::string& err) {
    std::string out;
    size_t from = 0;
    while (from < err.size()) {
        const size_t end = std::min(err.find('\n', from), err.size());
        const std::string line = err.substr(from, end - from);
        if (line.rfind("INFO: ", 0) != 0) out += line + "\n";
        from = end + 1;
    }
    return out;
}

constexpr const char* kForever = "86400";  // far longer than any test waits: the test ends it

}  // namespace

TEST(GameProcessTest, OneGamePerDataFolderAndAKillLeavesNoStaleLock) {
    const fs::path dir = FreshDir("lock");
    const fs::path data = dir / "data";
    Game first({"--headless", "--seconds", kForever, "--data-dir", data.string()}, dir, "first");
    // Locked first, then the store made (whole, under its final name only once complete).
    ASSERT_TRUE(Eventually([&] { return FolderLocked(data) && fs::exists(data / "prefs.sqlite3"); })) << first.Err();

    const Finished second = RunGame({"--headless", "--seconds", "0.1", "--data-dir", data.string()}, dir);
    EXPECT_EQ(second.code, 2);
    EXPECT_EQ(Lines(Errors(second.err)), 1u) << second.err;
    EXPECT_NE(second.err.find("another game is running on the data folder " + data.string()), std::string::npos) << second.err;

    // Listing still works beside the running game.
    const Finished dump = RunGame({"--data-dir", data.string(), "--dump-prefs"}, dir);
    EXPECT_EQ(dump.code, 0) << dump.err;

    first.Kill();
    EXPECT_EQ(first.Wait(), -SIGKILL);
    const Finished after = RunGame({"--headless", "--seconds", "0.1", "--data-dir", data.string()}, dir);
    EXPECT_EQ(after.code, 0) << after.err;
    fs::remove_all(dir);
}

// The settings' switches are stored as they are turned: a game killed afterwards keeps them.
TEST(GameProcessTest, SwitchesTurnedOffSurviveAKill) {
    const fs::path dir = FreshDir("switches");
    const fs::path data = dir / "data";
    const fs::path script = dir / "settings.json";
    std::ofstream(script) << R"([{"t": 3, "action": "tap", "target": "SettingsButton"},
        {"t": 5, "action": "tap", "target": "EnableMusicButton"},
        {"t": 6, "action": "tap", "target": "EnableSfxButton"},
        {"t": 7, "action": "tap", "target": "EnableHapticButton"}])";
    Game game({"--headless", "--seconds", kForever, "--trace", "--data-dir", data.string(), "--script", script.string()}, dir,
              "game");
    auto stored = [&] {
        const std::string dump = RunGame({"--data-dir", data.string(), "--dump-prefs"}, dir).out;
        const std::string audio = DumpLine(dump, "AudioSettings");
        return audio.find("\"EnableMusic\":false") != std::string::npos && audio.find("\"EnableSfx\":false") != std::string::npos &&
               DumpLine(dump, "HapticsEnabled") == "HapticsEnabled\tint\t0";
    };
    ASSERT_TRUE(Eventually(stored)) << game.Out();
    game.Kill();
    EXPECT_EQ(game.Wait(), -SIGKILL) << "the game was still running when it was killed";
    EXPECT_TRUE(stored());

    // And the next start plays with them.
    const Finished restart = RunGame({"--headless", "--seconds", "1", "--data-dir", data.string()}, dir);
    EXPECT_EQ(restart.code, 0) << restart.err;
    EXPECT_TRUE(stored());
    fs::remove_all(dir);
}

// Rows are listed whatever they hold: escaped so that no stored byte splits or hides a line,
// and those that do not read as a value marked and counted.
TEST(GameProcessTest, DumpPrefsListsEveryRowEscaped) {
    const fs::path dir = FreshDir("dump");
    const fs::path data = dir / "data";
    const fs::path file = data / "prefs.sqlite3";
    {
        lumen::PreferenceStore store(file);
        store.SetInt("Coins", 5);
        store.SetString("Name", std::string("a\tb\nforged\tint\t1\0c\\d\x01\xff", 22));
        store.SetString(std::string("Key\nwith newline", 16), "v");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('BadKind', 7, 1);"
                           "INSERT INTO prefs VALUES('BlobString', 2, x'0102');"
                           "INSERT INTO prefs VALUES('TooBig', 0, 9999999999);"
                           "INSERT INTO prefs VALUES('TextFloat', 1, 'x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::vector<fs::path> before{fs::directory_iterator(data), {}};

    const Finished dump = RunGame({"--data-dir", data.string(), "--dump-prefs"}, dir);
    EXPECT_EQ(dump.code, 0) << dump.err;
    EXPECT_EQ(Lines(dump.out), 7u) << dump.out;
    EXPECT_EQ(DumpLine(dump.out, "Coins"), "Coins\tint\t5");
    EXPECT_EQ(DumpLine(dump.out, "Name"), "Name\tstring\ta\\tb\\nforged\\tint\\t1\\0c\\\\d\\x01\\xff");
    EXPECT_EQ(DumpLine(dump.out, "Key\\nwith newline"), "Key\\nwith newline\tstring\tv");
    EXPECT_EQ(DumpLine(dump.out, "BadKind"), "BadKind\t?\tkind 7, the integer 1");
    EXPECT_EQ(DumpLine(dump.out, "BlobString"), "BlobString\t?\tkind 2, a blob of 2 bytes");
    EXPECT_EQ(DumpLine(dump.out, "TooBig"), "TooBig\t?\tkind 0, the integer 9999999999");
    EXPECT_EQ(DumpLine(dump.out, "TextFloat"), "TextFloat\t?\tkind 1, text of 1 bytes");
    EXPECT_NE(dump.err.find("4 rows could not be decoded"), std::string::npos) << dump.err;
    EXPECT_EQ(Lines(Errors(dump.err)), 1u) << dump.err;
    const std::vector<fs::path> after{fs::directory_iterator(data), {}};
    EXPECT_EQ(after.size(), before.size()) << "nothing is made beside the store";
    fs::remove_all(dir);
}

// Bad input ends the run before it starts: exit code 2 and one line naming it, with whatever
// bytes it holds escaped.
TEST(GameProcessTest, BadInputIsRefusedInOneEscapedLine) {
    const fs::path dir = FreshDir("refuse");
    const fs::path data = dir / "data";
    const fs::path folder = dir / "a folder";
    fs::create_directories(folder);
    const fs::path late = dir / "late.json";
    std::ofstream(late) << R"([{"t": 1, "action": "tap", "target": "StartButton"}, {"t": 12, "action": "tap", "target": "X"}])";
    const std::string nested = dir / "deep.json";
    std::ofstream(nested) << std::string(20000, '[') + std::string(20000, ']');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {"a sandbox value that is not UTF-8", {"--sandbox", "store.currency=\xff\xfe"}, "bad value for store.currency: \"\\xff\\xfe\""},
        {"a sandbox value past its range", {"--sandbox", "ads.rewardedSeconds=2147483648"}, "bad value for ads.rewardedSeconds"},
        {"a sandbox file nested deep", {"--sandbox-config", nested}, "nested more than 8"},
        {"a folder as the sandbox file", {"--sandbox-config", folder.string()}, folder.string() + ": it is a folder"},
        {"a folder as the script", {"--script", folder.string()}, folder.string() + ": it is a folder"},
        {"a screenshot after the run", {"--seconds", "2", "--screenshot", "3:x.png"}, "--screenshot x.png: at 3 s, after the run ends at 2 s"},
        {"a scripted tap after the run", {"--script", late.string()}, "event 1 at t = 12 s comes after the run ends at 10 s"},
        {"a newline in an argument", {"--seconds", "1\nforged line"}, "bad value for --seconds: \"1\\nforged line\""},
        {"a newline in a folder name", {"--data-dir", "/proc/no\nsuch"}, "/proc/no\\nsuch"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", data.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Finished r = RunGame(args, dir);
        EXPECT_EQ(r.code, 2) << c.what << ": " << r.err;
        EXPECT_EQ(Lines(Errors(r.err)), 1u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << c.what << ": " << r.err;
    }
    // The last moment of a run is still in it.
    const Finished edge = RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.5", "--screenshot",
                               "0.5:" + (dir / "edge.png").string()},
                              dir);
    EXPECT_EQ(edge.code, 0) << edge.err;
    EXPECT_TRUE(fs::exists(dir / "edge.png"));
    fs::remove_all(dir);
}
