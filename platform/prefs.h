#pragma once
// The persistent key-value preference store: 32-bit ints, 32-bit floats and strings.
// Every set is durable when it returns (it survives the process being killed); callers never
// flush. A key holds one kind; reading it as another kind gives the default.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumen {

class PreferenceStore {
public:
    enum class Kind { Int, Float, String };
    struct Entry {
        std::string key;
        Kind kind;
        std::string value;  // as text
    };

    /// Opens or creates the store file (parent folders are made). A file that cannot be opened
    /// or is not a store is moved aside (renamed, never deleted) with an error logged, and a fresh
    /// store starts. If even that fails the store runs in memory, with an error logged.
    explicit PreferenceStore(const std::filesystem::path& file);
    /// Opens an existing store for reading only (to list it): nothing is created, moved aside or
    /// written beside it (a copy in a private temporary folder is read, so that a log or an
    /// interrupted transaction is taken into account as the next start would), and writes fail
    /// with an error logged. Null, with `error` set to the reason, when there is no store at
    /// `file` or it is empty, damaged, not a store or of another version.
    static std::unique_ptr<PreferenceStore> OpenReadOnly(const std::filesystem::path& file, std::string& error);
    /// Opens or creates the store as the constructor does, but on a thread of its own, and
    /// returns at once: the first call that reads or writes (or the destructor) waits for the
    /// opening, and what the opening logged is logged then, on that caller's thread. For a start
    /// that has other work to do meanwhile. In the browser it opens there and then: the page's
    /// files are reached through the page's own thread.
    static std::unique_ptr<PreferenceStore> OpenAhead(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// Every entry that reads as one of the three kinds, sorted by key.
    std::vector<Entry> Entries() const;
    /// A stored row as it is, for a listing: `decoded` false for a row that does not read as one
    /// of the three kinds (a file edited by hand), with `value` saying what is stored there.
    struct Row {
        Entry entry;
        bool decoded = true;
    };
    /// Every row, sorted by key (for --dump-prefs).
    std::vector<Row> Rows() const;
    const std::filesystem::path& file() const;

    struct Impl;

private:
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    Impl& Opened() const;
    std::unique_ptr<Impl> m_Impl;
};

/// The store of the running engine (opened in the data folder), or an in-memory one when the
/// engine has no data folder. Never null while an engine exists.
PreferenceStore& Prefs();

}  // namespace lumen
