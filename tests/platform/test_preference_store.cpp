#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/core/prefs_current.h"

namespace lumen {
namespace {

namespace fs = std::filesystem;
using Value = std::variant<int32_t, float, std::string>;

struct Sample {
    std::string key;
    Value value;
};

// Edge values of every kind, under keys that would break any SQL built by concatenation. Floats
// come back bit for bit, NaN (with its payload) and -0 included.
std::vector<Sample> EdgeSamples() {
    using std::numeric_limits;
    return {
        {"int.min", numeric_limits<int32_t>::min()},
        {"int.max", numeric_limits<int32_t>::max()},
        {"int.zero", 0},
        {"float.tenth", 0.1f},
        {"float.negative-zero", -0.0f},
        {"float.smallest-subnormal", numeric_limits<float>::denorm_min()},
        {"float.max", numeric_limits<float>::max()},
        {"float.-inf", -numeric_limits<float>::infinity()},
        {"float.nan-with-payload", std::bit_cast<float>(uint32_t{0x7fc12345})},
        {"string.empty", std::string()},
        {"string.unicode", std::string("Gr\u00f6\u00dfe 90\u00b0 \u2713 \U0001F3B1 \u65e5\u672c")},
        {"string.sql", std::string("'); DROP TABLE prefs; -- \" %s ? ?1 :name @x $y \\")},
        {"string.raw-bytes", std::string("\xff\xfe\x80 not utf-8 \xc3")},
        {"string.embedded-nul", std::string("before\0after", 12)},
        {"string.long", std::string(100000, 'x')},
        {"'; DELETE FROM prefs; --", 7},
        {"", std::string("the empty key")},
        {"key with \"quotes\" and \u00e9", 1.5f},
    };
}

void WriteSample(PreferenceStore& store, const Sample& sample) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store.SetInt(sample.key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(sample.key, v);
            if constexpr (std::is_same_v<T, std::string>) store.SetString(sample.key, v);
        },
        sample.value);
}

void ExpectSample(const PreferenceStore& store, const Sample& sample) {
    SCOPED_TRACE("key '" + sample.key + "'");
    EXPECT_TRUE(store.HasKey(sample.key));
    if (const auto* i = std::get_if<int32_t>(&sample.value)) {
        EXPECT_EQ(store.GetInt(sample.key, 12345), *i);
    } else if (const auto* f = std::get_if<float>(&sample.value)) {
        EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(sample.key, 12.5f)),
                  std::bit_cast<uint32_t>(*f));
    } else {
        EXPECT_EQ(store.GetString(sample.key, "default"), std::get<std::string>(sample.value));
    }
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LocalStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Runs `write` on a store in a child process that then dies by SIGKILL without closing it.
// Returns false when the child did not die that way (its writes failed or it crashed).
bool WriteAndGetKilled(const fs::path& file, const std::function<void(PreferenceStore&)>& write) {
    const pid_t child = fork();
    if (child == 0) {
        PreferenceStore store(file);
        write(store);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Each test gets an empty folder of its own and a record of the error lines logged.
class PreferenceStoreTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        m_Folder = fs::path(testing::TempDir()) /
                   ("lumen-prefs-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        log::SetQuiet(true);
        log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) m_Errors.emplace_back(line);
        });
    }
    void TearDown() override {
        log::SetSink({});
        log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(m_Folder, ec);
    }

    fs::path File() const { return m_Folder / "prefs.db"; }

    // Files in the folder named like moved-aside stores.
    std::vector<fs::path> AsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(m_Folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    fs::path m_Folder;
    std::vector<std::string> m_Errors;
};

TEST_F(PreferenceStoreTest, EveryValueReadsBackExactlyBeforeAndAfterReopening) {
    const std::vector<Sample> samples = EdgeSamples();
    {
        PreferenceStore store(File());
        for (const Sample& sample : samples) WriteSample(store, sample);
        for (const Sample& sample : samples) ExpectSample(store, sample);
    }
    PreferenceStore reopened(File());
    for (const Sample& sample : samples) ExpectSample(reopened, sample);
    EXPECT_EQ(reopened.Entries().size(), samples.size());

    // An empty string_view may carry a null pointer; it is still an empty string, not "no value".
    reopened.SetString("string.empty-view", std::string_view());
    EXPECT_EQ(reopened.GetString("string.empty-view", "default"), "");
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PreferenceStoreTest, ReadingAnotherKindOrAMissingKeyGivesTheDefault) {
    PreferenceStore store(File());
    store.SetInt("int", 7);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "7");
    for (const std::string key : {"int", "float", "string", "missing"}) {
        SCOPED_TRACE(key);
        if (key != "int") {
            EXPECT_EQ(store.GetInt(key, -3), -3);
        }
        if (key != "float") {
            EXPECT_EQ(store.GetFloat(key, -3.5f), -3.5f);
        }
        if (key != "string") {
            EXPECT_EQ(store.GetString(key, "dflt"), "dflt");
        }
    }

    // Setting another kind replaces the key's kind, it does not add a second value.
    store.SetString("int", "now text");
    EXPECT_EQ(store.GetInt("int", -3), -3);
    EXPECT_EQ(store.GetString("int"), "now text");
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].key, "int");
    EXPECT_EQ(entries[1].kind, PreferenceStore::Kind::String);
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeletedAfterReopening) {
    {
        PreferenceStore store(File());
        for (const char* key : {"a", "b", "c"}) store.SetInt(key, 1);
        store.DeleteKey("b");
        store.DeleteKey("never-set");
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_EQ(store.GetInt("b", 9), 9);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_TRUE(store.HasKey("c"));
    }
    {
        PreferenceStore store(File());
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.HasKey("c"));
        store.DeleteAll();
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("after", 2);
    }
    PreferenceStore store(File());
    const auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "after");
    EXPECT_TRUE(m_Errors.empty());
}

TEST_F(PreferenceStoreTest, EntriesAreSortedByKeyBytesWithValuesAsText) {
    PreferenceStore store(File());
    store.SetString("b", "two words");
    store.SetFloat("a2", 0.1f);
    store.SetInt("B", std::numeric_limits<int32_t>::min());
    store.SetFloat("a", 1.0f / 3.0f);
    store.SetInt("", 5);

    const auto entries = store.Entries();
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "a2", "b"}));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].kind, PreferenceStore::Kind::Int);
    EXPECT_EQ(entries[1].value, "-2147483648");
    EXPECT_EQ(entries[4].kind, PreferenceStore::Kind::String);
    EXPECT_EQ(entries[4].value, "two words");
    // Float text must read back to the very same float.
    for (int i : {2, 3}) {
        EXPECT_EQ(entries[i].kind, PreferenceStore::Kind::Float);
        EXPECT_EQ(std::strtof(entries[i].value.c_str(), nullptr), store.GetFloat(entries[i].key))
            << entries[i].value;
    }
}

TEST_F(PreferenceStoreTest, WritesSurviveTheProcessBeingKilled) {
    ASSERT_TRUE(WriteAndGetKilled(File(), [](PreferenceStore& store) {
        store.SetInt("coins", 250);
        store.SetFloat("volume", 0.35f);
        store.SetString("name", "Nadia");
        store.SetInt("coins", 260);
        store.SetInt("doomed", 1);
        store.DeleteKey("doomed");
    }));
    // The store was never closed: the last writes exist only in the write-ahead log.
    EXPECT_TRUE(fs::exists(File().string() + "-wal"));

    PreferenceStore store(File());
    EXPECT_EQ(store.GetInt("coins"), 260);
    EXPECT_EQ(store.GetFloat("volume"), 0.35f);
    EXPECT_EQ(store.GetString("name"), "Nadia");
    EXPECT_FALSE(store.HasKey("doomed"));
    EXPECT_TRUE(m_Errors.empty());
}

struct DamagedCase {
    const char* name;
    std::function<std::string(const fs::path& scratch)> bytes;
};

std::string HealthyStoreBytes(const fs::path& scratch) {
    const fs::path file = scratch / "healthy.db";
    {
        PreferenceStore store(file);
        for (int i = 0; i < 300; ++i) {
            store.SetString("level." + std::to_string(i), std::string(80, char('a' + i % 26)));
        }
    }
    return ReadBytes(file);
}

std::string ForeignDatabaseBytes(const fs::path& scratch) {
    const fs::path file = scratch / "foreign.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE scores(player TEXT, points INTEGER);"
                 "INSERT INTO scores VALUES('ann', 10);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(file);
}

TEST_F(PreferenceStoreTest, DamagedOrForeignFileIsMovedAsideAndAFreshStoreStarts) {
    const DamagedCase cases[] = {
        {"garbage bytes",
         [](const fs::path&) {
             std::string bytes(4096, '\0');
             uint32_t x = 2463534242u;
             for (char& c : bytes) {
                 x ^= x << 13, x ^= x >> 17, x ^= x << 5;
                 c = static_cast<char>(x);
             }
             return bytes;
         }},
        {"truncated header", [](const fs::path& s) { return HealthyStoreBytes(s).substr(0, 40); }},
        {"store cut after two pages",
         [](const fs::path& s) { return HealthyStoreBytes(s).substr(0, 8192); }},
        {"store with a page overwritten",
         [](const fs::path& s) {
             std::string bytes = HealthyStoreBytes(s);
             std::fill(bytes.begin() + 3 * 4096 + 100, bytes.begin() + 4 * 4096, '\x7f');
             return bytes;
         }},
        {"database of another program", ForeignDatabaseBytes},
        // Our stores are never empty once made: an empty file lost its contents.
        {"empty file", [](const fs::path&) { return std::string(); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "scratch");
        const std::string original = c.bytes(m_Folder / "scratch");
        WriteBytes(File(), original);
        m_Errors.clear();
        {
            PreferenceStore store(File());
            store.SetInt("fresh", 1);
            EXPECT_EQ(store.GetInt("fresh"), 1);
            EXPECT_EQ(store.Entries().size(), 1u);
        }
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original);
        ASSERT_EQ(m_Errors.size(), 1u);
        EXPECT_NE(m_Errors[0].find(File().string()), std::string::npos) << m_Errors[0];
        EXPECT_NE(m_Errors[0].find(aside[0].filename().string()), std::string::npos) << m_Errors[0];

        // The fresh store is a real one at the original path.
        m_Errors.clear();
        PreferenceStore reopened(File());
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_TRUE(m_Errors.empty());
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

// A store opened ahead (on a thread of its own, while the game makes its window) keeps every
// promise of one opened in place: what is stored reads back, a damaged file is moved aside with
// the error logged where the caller listens, and one dropped before its first use is whole.
TEST_F(PreferenceStoreTest, AStoreOpenedAheadBehavesAsOneOpenedInPlace) {
    {
        PreferenceStore earlier(File());
        earlier.SetString("name", "Ann");
    }
    {
        const auto store = PreferenceStore::OpenAhead(File());
        EXPECT_EQ(store->GetString("name"), "Ann");
        store->SetInt("level", 7);
    }
    {
        PreferenceStore reopened(File());
        EXPECT_EQ(reopened.GetInt("level"), 7);
    }
    EXPECT_TRUE(m_Errors.empty());

    const std::string garbage(4096, '\x5a');
    WriteBytes(File(), garbage);
    {
        const auto store = PreferenceStore::OpenAhead(File());
        EXPECT_FALSE(store->HasKey("name")) << "a fresh store took the damaged one's place";
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), garbage);
        ASSERT_EQ(m_Errors.size(), 1u) << "the opening's error is logged on the thread that used the store";
        EXPECT_NE(m_Errors[0].find(aside[0].filename().string()), std::string::npos) << m_Errors[0];
    }

    fs::remove_all(m_Folder);
    m_Errors.clear();
    (void)PreferenceStore::OpenAhead(File());  // dropped while it may still be making the file
    PreferenceStore reopened(File());
    reopened.SetInt("after", 1);
    EXPECT_EQ(reopened.GetInt("after"), 1);
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(PreferenceStoreTest, MovingAsideNeverReplacesAnEarlierAsideFile) {
    // Decoys under every name the move could pick in the next few seconds.
    std::set<fs::path> decoys;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        const fs::path decoy = File().string() + ".corrupt-" + LocalStamp(t);
        WriteBytes(decoy, "earlier store");
        decoys.insert(decoy);
    }
    WriteBytes(File(), "not a store at all");
    { PreferenceStore store(File()); }

    int moved = 0;
    for (const fs::path& path : AsideFiles()) {
        if (decoys.count(path) != 0) {
            EXPECT_EQ(ReadBytes(path), "earlier store") << path;
        } else {
            EXPECT_EQ(ReadBytes(path), "not a store at all") << path;
            ++moved;
        }
    }
    EXPECT_EQ(moved, 1);
}

TEST_F(PreferenceStoreTest, TheLogBesideADamagedFileMovesWithIt) {
    // A killed process leaves its last writes in the log. If the main file is then damaged, the
    // log holds the only copy of them: it must go aside with the file, neither dropped nor
    // replayed into the fresh store.
    { PreferenceStore(File()).SetInt("older", 1); }
    ASSERT_TRUE(WriteAndGetKilled(
        File(), [](PreferenceStore& store) { store.SetString("recent", "only in the log"); }));
    const fs::path log = File().string() + "-wal";
    ASSERT_TRUE(fs::exists(log));
    const std::string logBytes = ReadBytes(log);
    WriteBytes(File(), std::string(4096, '\x5a'));

    PreferenceStore store(File());
    EXPECT_TRUE(store.Entries().empty());
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == logBytes);
    EXPECT_EQ(m_Errors.size(), 1u);
}

std::string NewerStoreBytes(const fs::path& scratch) {
    const fs::path file = scratch / "newer.db";
    { PreferenceStore(file).SetInt("coins", 9); }
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version=2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return ReadBytes(file);
}

// Listing a store (--dump-prefs) must change nothing: a store that the game would move aside is
// reported instead, and left exactly as it was.
TEST_F(PreferenceStoreTest, ReadOnlyOpeningNeverChangesOrMovesTheFile) {
    const DamagedCase cases[] = {
        {"garbage bytes", [](const fs::path&) { return std::string(4096, '\x5a'); }},
        {"store cut after two pages", [](const fs::path& s) { return HealthyStoreBytes(s).substr(0, 8192); }},
        {"database of another program", ForeignDatabaseBytes},
        {"store of a newer version", NewerStoreBytes},
        {"empty file", [](const fs::path&) { return std::string(); }},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder / "scratch");
        const std::string original = c.bytes(m_Folder / "scratch");
        WriteBytes(File(), original);
        std::string error;
        EXPECT_EQ(PreferenceStore::OpenReadOnly(File(), error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadBytes(File()), original);
        EXPECT_TRUE(AsideFiles().empty());
    }
    std::string error;
    EXPECT_EQ(PreferenceStore::OpenReadOnly(m_Folder / "missing.db", error), nullptr);
    EXPECT_FALSE(fs::exists(m_Folder / "missing.db")) << "nothing is created";

    // A healthy store lists, including what only its log holds; writing through it does nothing.
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    ASSERT_TRUE(WriteAndGetKilled(File(), [](PreferenceStore& store) { store.SetInt("coins", 12); }));
    auto store = PreferenceStore::OpenReadOnly(File(), error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("coins"), 12);
    store->SetInt("coins", 13);
    EXPECT_EQ(store->GetInt("coins"), 12);
    store.reset();
    EXPECT_EQ(PreferenceStore(File()).GetInt("coins"), 12);
}

// The files in a folder with their bytes: what must not change while a store is only listed.
std::map<std::string, std::string> FolderBytes(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().filename().string()] = ReadBytes(e.path());
    return out;
}

// Listing reads what the next start would see, and makes nothing beside the store: neither a
// log nor its index, whether the writer closed the store, was killed with its last writes in the
// log, or was killed inside a transaction of the rollback journal (a hot journal).
TEST_F(PreferenceStoreTest, ReadOnlyOpeningReadsAKilledStoreAndMakesNothingBesideIt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        int coins;
    } cases[] = {
        {"closed", [](const fs::path& f) { PreferenceStore(f).SetInt("coins", 3); }, 3},
        {"killed with the log",
         [](const fs::path& f) { WriteAndGetKilled(f, [](PreferenceStore& s) { s.SetInt("coins", 4); }); }, 4},
        {"killed inside a rolled-back transaction",
         [](const fs::path& f) {
             { PreferenceStore(f).SetInt("coins", 5); }
             // A writer in the rollback journal's mode with a tiny page cache writes changed
             // pages into the file before it commits; killed then, it leaves a hot journal.
             const pid_t child = fork();
             if (child == 0) {
                 sqlite3* db = nullptr;
                 sqlite3_open(f.c_str(), &db);
                 sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; UPDATE prefs SET value=6 WHERE key='coins';",
                              nullptr, nullptr, nullptr);
                 for (int i = 0; i < 400; ++i) {
                     const std::string sql = "INSERT INTO prefs VALUES('filler" + std::to_string(i) + "', 2, '" + std::string(500, 'f') + "')";
                     sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                 }
                 raise(SIGKILL);
             }
             int status = 0;
             waitpid(child, &status, 0);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        c.make(File());
        const auto before = FolderBytes(m_Folder);
        std::string error;
        {
            auto store = PreferenceStore::OpenReadOnly(File(), error);
            ASSERT_NE(store, nullptr) << error;
            EXPECT_EQ(store->GetInt("coins"), c.coins);
            EXPECT_EQ(store->Entries().size(), 1u);
            EXPECT_EQ(FolderBytes(m_Folder), before) << "nothing made or changed while it is open";
        }
        EXPECT_EQ(FolderBytes(m_Folder), before);
        if (std::string(c.what).find("transaction") != std::string::npos) {
            EXPECT_TRUE(before.count("prefs.db-journal")) << "the case left no hot journal";
        }
    }
}

// A store file emptied beside the log of its last writes is not taken for a new store: it is
// moved aside with its log (which may hold the only copy of those writes), and the error says so.
TEST_F(PreferenceStoreTest, AnEmptiedFileBesideItsLogIsMovedAsideWithIt) {
    ASSERT_TRUE(WriteAndGetKilled(File(), [](PreferenceStore& store) { store.SetInt("coins", 250); }));
    const std::string logBytes = ReadBytes(File().string() + "-wal");
    ASSERT_FALSE(logBytes.empty());
    WriteBytes(File(), "");
    {
        PreferenceStore store(File());
        EXPECT_EQ(store.GetInt("coins", -1), -1);
    }
    const std::vector<fs::path> aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), logBytes);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find("empty (0 bytes) beside a write-ahead log"), std::string::npos) << m_Errors[0];
    EXPECT_NE(m_Errors[0].find(aside[0].filename().string()), std::string::npos) << m_Errors[0];
}

// The first start on a full disk: the store cannot be made, the game plays on in memory, and no
// empty file is left for the next start to report as a damaged store.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeMadeLeavesNothingBehind) {
    const pid_t child = fork();
    if (child == 0) {
        // No file may grow past 0 bytes: every write fails as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        log::SetSink({});
        PreferenceStore store(File());
        store.SetInt("coins", 1);
        _exit(store.GetInt("coins") == 1 ? 0 : 3);  // in memory, the value still holds
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const auto& e : fs::directory_iterator(m_Folder)) ADD_FAILURE() << "left behind: " << e.path();

    PreferenceStore store(File());
    store.SetInt("coins", 2);
    EXPECT_EQ(store.GetInt("coins"), 2);
    EXPECT_TRUE(m_Errors.empty());
    EXPECT_TRUE(AsideFiles().empty());
}

// kill -9 at any moment of a run of writes: every write that had returned (and been reported to
// the parent) is there afterwards, and the store opens without being moved aside. The moments
// come from a fixed seed, so a failure repeats.
TEST_F(PreferenceStoreTest, AKilledWriterNeverLosesAnAcknowledgedValue) {
#ifdef LUMEN_SANITIZED_BUILD
    constexpr int kRounds = 8;
#else
    constexpr int kRounds = 40;
#endif
    uint32_t seed = 20261224u;
    auto next = [&seed] {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        return seed;
    };
    int acknowledged = 0;  // over all rounds, the highest counter the parent was told of; each
                           // round goes on from there (a write in flight is simply done again)
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const int from = acknowledged + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            PreferenceStore store(File());
            for (int i = from;; ++i) {
                store.SetInt("counter", i);
                store.SetString("value." + std::to_string(i % 50), std::to_string(i));
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        close(pipeFds[1]);
        // Somewhere from before the store is open to well into the writes.
        usleep(next() % 40000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        for (int i; read(pipeFds[0], &i, sizeof i) == sizeof i;) acknowledged = i;
        close(pipeFds[0]);

        m_Errors.clear();
        PreferenceStore store(File());
        EXPECT_TRUE(m_Errors.empty());
        EXPECT_TRUE(AsideFiles().empty());
        const int counter = store.GetInt("counter");
        EXPECT_GE(counter, acknowledged);
        EXPECT_LE(counter, acknowledged + 1) << "at most the one write in flight";
        for (int i = std::max(1, counter - 49); i <= std::min(counter, acknowledged); ++i)
            EXPECT_EQ(store.GetString("value." + std::to_string(i % 50)), std::to_string(i));
    }
    EXPECT_GT(acknowledged, 0) << "some round got as far as writing";
}

TEST_F(PreferenceStoreTest, UnusableFolderRunsInMemoryWithAnError) {
    const fs::path blocker = m_Folder / "a-file";
    WriteBytes(blocker, "in the way");
    const fs::path file = blocker / "sub" / "prefs.db";

    PreferenceStore store(file);
    store.SetInt("coins", 3);
    store.SetString("name", "x");
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_EQ(store.Entries().size(), 2u);
    ASSERT_EQ(m_Errors.size(), 1u);
    EXPECT_NE(m_Errors[0].find(blocker.string()), std::string::npos) << m_Errors[0];
    EXPECT_EQ(ReadBytes(blocker), "in the way");
}

TEST_F(PreferenceStoreTest, MissingParentFoldersAreCreated) {
    const fs::path file = m_Folder / "one" / "two" / "prefs.db";
    { PreferenceStore(file).SetInt("deep", 4); }
    EXPECT_EQ(PreferenceStore(file).GetInt("deep"), 4);
    EXPECT_TRUE(m_Errors.empty());
}

// An in-memory store answers from no SQLite at all while it is known to be empty; every write,
// and every emptying after one, must still show in what it reads back.
TEST_F(PreferenceStoreTest, AnInMemoryStoreEmptiedAndWrittenAgainReadsEveryChange) {
    PreferenceStore store(":memory:");
    EXPECT_EQ(store.GetInt("a", 7), 7);
    store.DeleteAll();
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a", 7), 1);
    EXPECT_TRUE(store.HasKey("a"));
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 7), 7);
    store.DeleteAll();  // already empty
    store.SetString("s", "x");
    store.SetFloat("f", 0.5f);
    EXPECT_EQ(store.GetString("s", ""), "x");
    EXPECT_EQ(store.GetFloat("f", 0), 0.5f);
    ASSERT_EQ(store.Entries().size(), 2u);
    store.DeleteKey("s");
    EXPECT_EQ(store.GetString("s", "gone"), "gone");
    EXPECT_EQ(store.GetFloat("f", 0), 0.5f);
    store.DeleteAll();
    EXPECT_TRUE(store.Entries().empty());
}

// Engines that share their thread's store one after another (solver shots) each start empty.
TEST_F(PreferenceStoreTest, EnginesReusingTheThreadStoreNeverSeeEachOthersKeys) {
    EngineOptions options;
    options.reuseThreadStore = true;
    for (int run = 0; run < 3; ++run) {
        Engine engine(options);
        EXPECT_FALSE(Prefs().HasKey("shot")) << "run " << run;
        EXPECT_EQ(Prefs().GetInt("shot", -1), -1) << "run " << run;
        if (run != 1) Prefs().SetInt("shot", run);  // the middle run writes nothing
        EXPECT_EQ(Prefs().GetInt("shot", -1), run != 1 ? run : -1);
    }
}

TEST_F(PreferenceStoreTest, PrefsIsTheRegisteredStoreOrAnInMemoryOne) {
    PreferenceStore registered(File());
    prefs_detail::SetCurrent(&registered);
    Prefs().SetInt("through-prefs", 11);
    EXPECT_EQ(&Prefs(), &registered);
    prefs_detail::SetCurrent(nullptr);

    PreferenceStore& fallback = Prefs();
    EXPECT_NE(&fallback, &registered);
    EXPECT_FALSE(fallback.HasKey("through-prefs"));
    fallback.SetInt("fallback-only", 1);
    EXPECT_EQ(fallback.GetInt("fallback-only"), 1);
    fallback.DeleteKey("fallback-only");
    EXPECT_EQ(registered.GetInt("through-prefs"), 11);
    EXPECT_FALSE(fs::exists(":memory:"));
    EXPECT_TRUE(m_Errors.empty());
}

}  // namespace
}  // namespace lumen
