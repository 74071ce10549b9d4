#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <charconv>
#include <ctime>
#include <exception>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/prefs.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/web_storage.h"
#endif

namespace fs = std::filesystem;

namespace lumen {

namespace {

// Stamped into the file header so that some other program's SQLite database is never taken
// for ours and written into.
constexpr int64_t kApplicationId = 0x4C4D4450;  // "LMDP"
constexpr int64_t kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kInMemory = ":memory:";

// In the browser the store's file lives in the page's memory until it is copied to the browser's
// storage: every change asks for that copy.
void Written([[maybe_unused]] const fs::path& file) {
#if defined(__EMSCRIPTEN__)
    if (file != kInMemory) web::NoteStoreWritten();
#endif
}

// Every connection is opened through here. SQLite keeps a process-wide count of the memory it
// holds, behind one lock that every allocation of every connection takes: the solver's threads,
// each writing to a store of its own, queued on that lock about once a shot. Nothing reads the
// count, so it is turned off before SQLite starts (a process that started it already, a test
// that opened a database itself, keeps it on).
int OpenConnection(const char* file, sqlite3** db, int flags) {
    static std::once_flag configured;
    std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return sqlite3_open_v2(file, db, flags, nullptr);
}

// The kind column: fixed numbers, never reordered (they are on players' disks).
constexpr int kStoredInt = 0;
constexpr int kStoredFloat = 1;
constexpr int kStoredString = 2;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets the statement when the scope ends: a SELECT left unreset keeps its read transaction
// open, which would stop the write-ahead log from ever being checkpointed.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_Stmt(stmt) {}
    ~StatementUse() { sqlite3_reset(m_Stmt); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    void BindText(int index, std::string_view text) {
        // A null pointer would bind SQL NULL, and an empty string_view may well carry one.
        const char* data = text.data() != nullptr ? text.data() : "";
        sqlite3_bind_text64(m_Stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    void BindInt(int index, int64_t value) { sqlite3_bind_int64(m_Stmt, index, value); }
    int Step() { return sqlite3_step(m_Stmt); }
    sqlite3_stmt* get() const { return m_Stmt; }

private:
    sqlite3_stmt* m_Stmt;
};

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<size_t>(size)) : std::string();
}

std::string FloatText(float value) {
    // Shortest text that reads back to the same float, and independent of the C locale.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Why opening failed, and whether the file itself is at fault (then it is moved aside) or the
// place it lives in (then nothing is touched and the store runs in memory).
struct OpenResult {
    Db db;
    std::string reason;
    bool notAStore = false;
};

OpenResult Failure(std::string reason, bool notAStore) {
    return OpenResult{nullptr, std::move(reason), notAStore};
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message != nullptr ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Runs a query and hands each row to `row`; returns the SQLite result code of the last step.
template <class F>
int Query(sqlite3* db, const char* sql, F&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Stmt stmt(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) row(stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Checks that an existing database is one of our stores before anything is written into it;
// an empty database becomes one when `create` is set.
OpenResult Validate(Db db, bool create = true) {
    sqlite3* raw = db.get();
    int64_t applicationId = 0;
    int rc = Query(raw, "PRAGMA application_id",
                   [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int64(s, 0); });
    if (rc != SQLITE_OK) return Failure(sqlite3_errmsg(raw), IsDamage(rc));
    std::vector<std::string> tables;
    rc = Query(raw, "SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'",
               [&](sqlite3_stmt* s) { tables.push_back(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return Failure(sqlite3_errmsg(raw), IsDamage(rc));

    if (tables.empty() && (applicationId == 0 || applicationId == kApplicationId)) {
        if (!create) return Failure("no preferences in it (an empty database)", true);
        std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
            " WITHOUT ROWID;";
        create += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
        create += "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
        create += "COMMIT;";
        std::string error;
        if (!Exec(raw, create.c_str(), error)) {
            return Failure("cannot create the store: " + error, false);
        }
        return OpenResult{std::move(db), {}, false};
    }
    if (applicationId != kApplicationId) {
        return Failure(
            "a database of another program (application id " + std::to_string(applicationId) + ")",
            true);
    }
    int64_t version = 0;
    rc = Query(raw, "PRAGMA user_version",
               [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); });
    if (rc != SQLITE_OK) return Failure(sqlite3_errmsg(raw), IsDamage(rc));
    if (version != kSchemaVersion) {
        return Failure("unknown store version " + std::to_string(version), true);
    }
    std::vector<std::string> columns;
    rc = Query(raw, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
               [&](sqlite3_stmt* s) { columns.push_back(ColumnText(s, 0)); });
    if (rc != SQLITE_OK) return Failure(sqlite3_errmsg(raw), IsDamage(rc));
    if (columns != std::vector<std::string>{"key", "kind", "value"}) {
        return Failure("the prefs table is missing or has other columns", true);
    }
    // A store is a few pages; checking all of them once at start-up costs well under a
    // millisecond and catches a truncated or overwritten file before it misbehaves later.
    std::string check;
    rc = Query(raw, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return Failure(sqlite3_errmsg(raw), IsDamage(rc));
    if (check != "ok") return Failure("damaged pages: " + check, true);
    return OpenResult{std::move(db), {}, false};
}

bool Occupied(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Flushes a file or folder to the disk; false when the system says it could not.
bool SyncToDisk(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A new store is made whole under a temporary name in the same folder, flushed to the disk and
// then moved into place, so that neither a start killed while creating it nor a full disk ever
// leaves an empty or half-made file where the store belongs (which the next start would take for
// a damaged store). Returns why it could not be made; empty when the store is there.
std::string CreateInPlace(const fs::path& file) {
    if (Occupied(file)) return {};
    const fs::path fresh = file.string() + ".new";
    std::error_code ec;
    fs::remove(fresh, ec);
    fs::remove(fresh.string() + "-journal", ec);
    sqlite3* raw = nullptr;
    const int rc = OpenConnection(fresh.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Db db(raw);
    if (rc != SQLITE_OK) {
        std::string why = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        db.reset();
        fs::remove(fresh, ec);
        return why;
    }
    OpenResult made = Validate(std::move(db));
    made.db.reset();
    std::string why = made.reason;
    if (why.empty() && !SyncToDisk(fresh, O_RDONLY)) why = "cannot flush " + fresh.string() + " to the disk";
    if (why.empty()) {
        fs::rename(fresh, file, ec);
        if (ec) why = "cannot rename " + fresh.string() + " (" + ec.message() + ")";
    }
    if (!why.empty()) {
        fs::remove(fresh, ec);
        fs::remove(fresh.string() + "-journal", ec);
        return why;
    }
    // The rename itself is made durable too.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    SyncToDisk(folder, O_RDONLY | O_DIRECTORY);
    return {};
}

OpenResult OpenFile(const fs::path& file) {
    // SQLite takes an empty file for a new database. Ours are never empty once created, so an
    // empty one is a store that lost its contents: it is kept aside (with any log beside it,
    // which may hold the last writes), not silently reused.
    std::error_code sizeError;
    if (fs::is_regular_file(file, sizeError) && fs::file_size(file, sizeError) == 0 && !sizeError) {
        return Failure(Occupied(file.string() + "-wal") ? "the file is empty (0 bytes) beside a write-ahead log"
                                                        : "the file is empty (0 bytes)",
                       true);
    }
    // Never created here: a new store is made whole by CreateInPlace first.
    sqlite3* raw = nullptr;
    const int rc = OpenConnection(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE);
    Db db(raw);
    if (rc != SQLITE_OK) {
        std::error_code ec;
        // Something that exists at the path but cannot be opened at all (a folder, say) is
        // in the way of the store; a missing file that cannot be created is the folder's fault.
        const bool inTheWay =
            fs::exists(fs::symlink_status(file, ec)) && !fs::is_regular_file(fs::status(file, ec));
        return Failure(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc),
                       IsDamage(rc) || inTheWay);
    }
    // Closing a connection normally folds the write-ahead log into the main file and deletes
    // the log, even when the main file turned out to be garbage. Until the file is known to be a
    // store, closing must leave both exactly as they were, so they can be moved aside intact.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    // SQLite quietly falls back to read-only when the file is write-protected; a store that
    // cannot save is no store, but the file itself is fine, so it stays where it is.
    if (sqlite3_db_readonly(raw, "main") == 1) return Failure("the file is read-only", false);
    OpenResult result = Validate(std::move(db));
    if (!result.db) return result;
    std::string mode;
    const int modeRc = Query(result.db.get(), "PRAGMA journal_mode=WAL",
                             [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (modeRc != SQLITE_OK || mode != "wal") {
        return Failure("cannot keep a write-ahead log beside it", false);
    }
    // NORMAL in WAL mode: a commit is in the log (the OS page cache) when Set returns, so it
    // survives the process being killed; only a power cut can lose the last commits, and even
    // that never corrupts the file.
    std::string error;
    if (!Exec(result.db.get(), "PRAGMA synchronous=NORMAL", error)) return Failure(error, false);
    sqlite3_db_config(result.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return result;
}

// Copies the store, with the log or rollback journal beside it, into a new private folder, so
// that it can be opened (and a hot journal rolled back, a log replayed) without anything being
// created or changed beside the original.
std::optional<fs::path> CopyToScratch(const fs::path& file, fs::path& scratch, std::string& error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lumen-prefs-XXXXXX").string();
    if (ec || ::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder to read it in";
        return std::nullopt;
    }
    scratch = pattern;
    const fs::path copy = scratch / file.filename();
    fs::copy_file(file, copy, ec);
    for (const char* sidecar : {"-wal", "-journal"}) {
        if (ec) break;
        if (Occupied(file.string() + sidecar)) fs::copy_file(file.string() + sidecar, copy.string() + sidecar, ec);
    }
    if (ec) {
        error = "cannot be copied to read it (" + ec.message() + ")";
        return std::nullopt;
    }
    return copy;
}

// Opens an existing store without creating, moving or writing anything beside it: a copy in
// `scratch` is what SQLite opens.
OpenResult OpenFileReadOnly(const fs::path& file, fs::path& scratch) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Failure("no preference store there", false);
    if (fs::file_size(file, ec) == 0 && !ec) return Failure("the file is empty (0 bytes)", true);
    std::string error;
    const std::optional<fs::path> copy = CopyToScratch(file, scratch, error);
    if (!copy) return Failure(error, false);
    sqlite3* raw = nullptr;
    const int rc = OpenConnection(copy->string().c_str(), &raw, SQLITE_OPEN_READWRITE);
    Db db(raw);
    if (rc != SQLITE_OK) return Failure(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), IsDamage(rc));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_extended_result_codes(raw, 1);
    OpenResult result = Validate(std::move(db), /*create=*/false);
    // The copy is thrown away, but writes into it would look as if they had worked.
    if (result.db && !Exec(result.db.get(), "PRAGMA query_only=1", error)) return Failure(error, false);
    return result;
}

OpenResult OpenMemory() {
    sqlite3* raw = nullptr;
    const int rc =
        OpenConnection(kInMemory, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Db db(raw);
    if (rc != SQLITE_OK) return Failure(sqlite3_errstr(rc), false);
    return Validate(std::move(db));
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Renames the file (and the log and index files SQLite keeps beside it) to
// "<file>.corrupt-<time>[-n]". A stale log left behind would be replayed into the fresh store,
// so failing to move it counts as failing. Nothing is ever deleted.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
    static constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};
    const std::string base = file.string() + ".corrupt-" + TimeStamp();
    fs::path aside = base;
    for (int n = 1; Occupied(aside) || Occupied(aside.string() + "-wal"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* sidecar : kSidecars) {
        const fs::path from = file.string() + sidecar;
        if (!Occupied(from)) continue;
        fs::rename(from, aside.string() + sidecar, ec);
        if (ec) {
            error = "cannot move " + from.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

const char* const kMemoryOnly = "; keeping preferences in memory only";

using Value = std::variant<int32_t, float, std::string>;

// Reads a (kind, value) column pair. A row whose kind or value type is not one we write (the
// file was edited by hand, say) reads as no value at all.
std::optional<Value> Decode(sqlite3_stmt* row, int kindColumn) {
    const int valueColumn = kindColumn + 1;
    const int type = sqlite3_column_type(row, valueColumn);
    const int64_t number = type == SQLITE_INTEGER ? sqlite3_column_int64(row, valueColumn) : 0;
    switch (sqlite3_column_int(row, kindColumn)) {
        case kStoredInt:
            if (type != SQLITE_INTEGER || number < std::numeric_limits<int32_t>::min() ||
                number > std::numeric_limits<int32_t>::max()) {
                return std::nullopt;
            }
            return Value(static_cast<int32_t>(number));
        case kStoredFloat:
            // Floats are kept as their 32-bit pattern: SQLite turns a NaN into NULL, and the
            // pattern gives back exactly what was stored (NaN payloads and -0 included).
            if (type != SQLITE_INTEGER || number < 0 ||
                number > std::numeric_limits<uint32_t>::max()) {
                return std::nullopt;
            }
            return Value(std::bit_cast<float>(static_cast<uint32_t>(number)));
        case kStoredString:
            if (type != SQLITE_TEXT) return std::nullopt;
            return Value(ColumnText(row, valueColumn));
        default:
            return std::nullopt;
    }
}

}  // namespace

struct PreferenceStore::Impl {
    fs::path file;
    fs::path scratch;  // a read-only store's private copy lives here
    Db db;
    Stmt get;
    Stmt set;
    Stmt erase;
    Stmt eraseAll;
    Stmt entries;
    // The statements are shared, so two threads must not run them at the same time.
    std::mutex mutex;
    // An in-memory store nothing was written to since it was opened or emptied: it holds no key,
    // so reads answer without SQLite and emptying it again is nothing to do (a solver runs a
    // shot per engine on one such store, and most shots never write).
    bool knownEmpty = false;
    // A store opened ahead: its opening runs on a thread of its own, and the first use waits for
    // it. What the opening logged is logged again then, on the thread that waits (where a test's
    // log capture listens), instead of on a thread nobody listens to.
    using Logged = std::vector<std::pair<log::Level, std::string>>;
    std::future<Logged> opening;
    std::atomic<bool> pending{false};
    std::once_flag openedOnce;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        get.reset();
        set.reset();
        erase.reset();
        eraseAll.reset();
        entries.reset();
        db.reset();
        std::error_code ec;
        if (!scratch.empty()) fs::remove_all(scratch, ec);
    }

    void Open();
    void Prepare();
    /// Opens (or creates) `file` and prepares the statements: what the constructor does.
    void OpenAndPrepare();
    /// This store, once any opening ahead is done.
    Impl& Ready();
    bool Usable() const { return set != nullptr; }
    std::optional<Value> Read(std::string_view key);
    template <class B>
    void Write(std::string_view key, int kind, B&& bindValue);
    /// True when the statement ran to its end.
    bool Run(sqlite3_stmt* stmt, std::string_view key, const char* what);
};

void PreferenceStore::Impl::Open() {
    if (file == kInMemory) {
        db = OpenMemory().db;
        return;
    }
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            log::Error("Preference store folder ", folder.string(), " cannot be created (",
                       ec.message(), ")", kMemoryOnly);
            db = OpenMemory().db;
            return;
        }
    }
    if (const std::string why = CreateInPlace(file); !why.empty()) {
        log::Error("Preference store ", file.string(), " cannot be created (", why, ")", kMemoryOnly);
        db = OpenMemory().db;
        return;
    }
    OpenResult opened = OpenFile(file);
    if (!opened.db && opened.notAStore) {
        std::string moveError;
        const std::optional<fs::path> aside = MoveAside(file, moveError);
        if (!aside) {
            log::Error("Preference store ", file.string(), " is not a usable store (",
                       opened.reason, ") and cannot be moved aside (", moveError, ")", kMemoryOnly);
            db = OpenMemory().db;
            return;
        }
        const std::string reason = opened.reason;
        const std::string createError = CreateInPlace(file);
        opened = createError.empty() ? OpenFile(file) : Failure("cannot be created: " + createError, false);
        if (opened.db) {
            log::Error("Preference store ", file.string(), " is not a usable store (", reason,
                       "); moved it to ", aside->string(), " and started a fresh store");
        } else {
            log::Error("Preference store ", file.string(), " is not a usable store (", reason,
                       "); moved it to ", aside->string(), " but a fresh store fails too (",
                       opened.reason, ")", kMemoryOnly);
        }
    } else if (!opened.db) {
        log::Error("Preference store ", file.string(), " cannot be opened for writing (",
                   opened.reason, ")", kMemoryOnly);
    }
    db = opened.db ? std::move(opened.db) : OpenMemory().db;
}

void PreferenceStore::Impl::Prepare() {
    if (!db) return;
    const auto prepare = [&](const char* sql, Stmt& into) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) !=
            SQLITE_OK) {
            log::Error("Preference store ", file.string(), " cannot prepare a statement (",
                       sqlite3_errmsg(db.get()), ")");
            return false;
        }
        into.reset(raw);
        return true;
    };
    // `set` is prepared last: the store counts as usable only when every statement is.
    const bool ready =
        prepare("SELECT kind, value FROM prefs WHERE key = ?1", get) &&
        prepare("DELETE FROM prefs WHERE key = ?1", erase) &&
        prepare("DELETE FROM prefs", eraseAll) &&
        prepare("SELECT key, kind, value FROM prefs ORDER BY key", entries) &&
        prepare(
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO "
            "UPDATE SET kind = excluded.kind, value = excluded.value",
            set);
    if (!ready) set.reset();
}

std::optional<Value> PreferenceStore::Impl::Read(std::string_view key) {
    std::lock_guard lock(mutex);
    if (!Usable() || knownEmpty) return std::nullopt;
    StatementUse use(get.get());
    use.BindText(1, key);
    if (use.Step() != SQLITE_ROW) return std::nullopt;
    return Decode(use.get(), 0);
}

template <class B>
void PreferenceStore::Impl::Write(std::string_view key, int kind, B&& bindValue) {
    std::lock_guard lock(mutex);
    if (!Usable()) return;
    knownEmpty = false;
    StatementUse use(set.get());
    use.BindText(1, key);
    use.BindInt(2, kind);
    bindValue(use);
    if (use.Step() != SQLITE_DONE) {
        log::Error("Preference store ", file.string(), " cannot save key ", key, " (",
                   sqlite3_errmsg(db.get()), ")");
        return;
    }
    Written(file);
}

bool PreferenceStore::Impl::Run(sqlite3_stmt* stmt, std::string_view key, const char* what) {
    std::lock_guard lock(mutex);
    if (!Usable()) return false;
    StatementUse use(stmt);
    if (sqlite3_bind_parameter_count(stmt) > 0) use.BindText(1, key);
    if (use.Step() != SQLITE_DONE) {
        log::Error("Preference store ", file.string(), " cannot ", what, key, " (",
                   sqlite3_errmsg(db.get()), ")");
        return false;
    }
    Written(file);
    return true;
}

void PreferenceStore::Impl::OpenAndPrepare() {
    Open();
    Prepare();
    knownEmpty = file == kInMemory && Usable();
    if (Usable()) Written(file);  // a store made afresh
}

PreferenceStore::Impl& PreferenceStore::Impl::Ready() {
    if (pending.load(std::memory_order_acquire)) {
        std::call_once(openedOnce, [this] {
            for (const auto& [level, line] : opening.get()) log::Write(level, line);
            pending.store(false, std::memory_order_release);
        });
    }
    return *this;
}

PreferenceStore::PreferenceStore(const fs::path& file) : m_Impl(std::make_unique<Impl>()) {
    m_Impl->file = file;
    m_Impl->OpenAndPrepare();
}

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenAhead(const fs::path& file) {
#if defined(__EMSCRIPTEN__)
    // The page's files are reached through the page's own thread, which would be the one waiting.
    return std::make_unique<PreferenceStore>(file);
#else
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    Impl* opened = impl.get();
    const auto open = [opened] {
        Impl::Logged logged;
        log::SetQuiet(true);
        log::SetSink([&logged](log::Level level, std::string_view line) { logged.emplace_back(level, line); });
        try {
            opened->OpenAndPrepare();
        } catch (const std::exception& e) {
            // Thrown on this thread, it would come out of the first read; the game plays on.
            log::Error("Preference store ", opened->file.string(), " cannot be opened (", e.what(), ")", kMemoryOnly);
            for (Stmt* stmt : {&opened->get, &opened->set, &opened->erase, &opened->eraseAll, &opened->entries})
                stmt->reset();
            opened->db = OpenMemory().db;
            opened->Prepare();
        }
        log::SetSink({});
        return logged;
    };
    try {
        impl->opening = std::async(std::launch::async, open);
        impl->pending.store(true, std::memory_order_release);
    } catch (const std::system_error&) {
        impl->OpenAndPrepare();  // no thread to be had: it opens here and now
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
#endif
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenReadOnly(const fs::path& file, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    OpenResult opened = OpenFileReadOnly(file, impl->scratch);
    if (!opened.db) {
        error = opened.reason;
        return nullptr;
    }
    impl->db = std::move(opened.db);
    impl->Prepare();
    if (!impl->Usable()) {
        error = "its statements cannot be prepared";
        return nullptr;
    }
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

// A store dropped while it is still opening lets the opening finish first (it may be making the file).
PreferenceStore::~PreferenceStore() {
    if (m_Impl) m_Impl->Ready();
}

PreferenceStore::Impl& PreferenceStore::Opened() const {
    return m_Impl->Ready();
}

bool PreferenceStore::HasKey(std::string_view key) const {
    Impl& m = Opened();
    std::lock_guard lock(m.mutex);
    if (!m.Usable() || m.knownEmpty) return false;
    StatementUse use(m.get.get());
    use.BindText(1, key);
    return use.Step() == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    Impl& m = Opened();
    m.Run(m.erase.get(), key, "delete key ");
}

void PreferenceStore::DeleteAll() {
    Impl& m = Opened();
    {
        std::lock_guard lock(m.mutex);
        if (m.knownEmpty) return;
    }
    const bool emptied = m.Run(m.eraseAll.get(), {}, "delete every key");
    if (emptied && m.file == kInMemory) {
        std::lock_guard lock(m.mutex);
        m.knownEmpty = true;
    }
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    Impl& m = Opened();
    const std::optional<Value> value = m.Read(key);
    const int32_t* stored = value ? std::get_if<int32_t>(&*value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    Impl& m = Opened();
    const std::optional<Value> value = m.Read(key);
    const float* stored = value ? std::get_if<float>(&*value) : nullptr;
    return stored != nullptr ? *stored : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Impl& m = Opened();
    std::optional<Value> value = m.Read(key);
    std::string* stored = value ? std::get_if<std::string>(&*value) : nullptr;
    return stored != nullptr ? std::move(*stored) : std::string(defaultValue);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Impl& m = Opened();
    m.Write(key, kStoredInt, [value](StatementUse& use) { use.BindInt(3, value); });
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    Impl& m = Opened();
    m.Write(key, kStoredFloat, [value](StatementUse& use) { use.BindInt(3, std::bit_cast<uint32_t>(value)); });
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Impl& m = Opened();
    m.Write(key, kStoredString, [value](StatementUse& use) { use.BindText(3, value); });
}

namespace {

// What a row holds that does not decode: "kind 7, the integer 5", "kind 2, a blob of 3 bytes".
std::string DescribeStored(sqlite3_stmt* row, int kindColumn) {
    const int valueColumn = kindColumn + 1;
    std::string out = "kind " + std::to_string(sqlite3_column_int64(row, kindColumn)) + ", ";
    switch (sqlite3_column_type(row, valueColumn)) {
        case SQLITE_INTEGER: return out + "the integer " + std::to_string(sqlite3_column_int64(row, valueColumn));
        case SQLITE_FLOAT: return out + "the real " + FloatText(static_cast<float>(sqlite3_column_double(row, valueColumn)));
        case SQLITE_TEXT: return out + "text of " + std::to_string(sqlite3_column_bytes(row, valueColumn)) + " bytes";
        case SQLITE_BLOB: return out + "a blob of " + std::to_string(sqlite3_column_bytes(row, valueColumn)) + " bytes";
        default: return out + "NULL";
    }
}

}  // namespace

std::vector<PreferenceStore::Row> PreferenceStore::Rows() const {
    Impl& m = Opened();
    std::vector<Row> out;
    std::lock_guard lock(m.mutex);
    if (!m.Usable()) return out;
    StatementUse use(m.entries.get());
    int rc;
    while ((rc = use.Step()) == SQLITE_ROW) {
        Row row{{ColumnText(use.get(), 0), Kind::Int, {}}, true};
        std::optional<Value> value = Decode(use.get(), 1);
        if (!value) {
            row.decoded = false;
            row.entry.value = DescribeStored(use.get(), 1);
        } else if (const auto* i = std::get_if<int32_t>(&*value)) {
            row.entry.value = std::to_string(*i);
        } else if (const auto* f = std::get_if<float>(&*value)) {
            row.entry.kind = Kind::Float;
            row.entry.value = FloatText(*f);
        } else {
            row.entry.kind = Kind::String;
            row.entry.value = std::move(std::get<std::string>(*value));
        }
        out.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        log::Error("Preference store ", m.file.string(), " cannot list its keys (",
                   sqlite3_errmsg(m.db.get()), ")");
    }
    return out;
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> out;
    for (Row& row : Rows())
        if (row.decoded) out.push_back(std::move(row.entry));
    return out;
}

const fs::path& PreferenceStore::file() const {
    return m_Impl->file;
}

}  // namespace lumen
