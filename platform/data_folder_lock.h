#pragma once
// One game per data folder: a lock on a file in the folder that the system lets go of when the
// process ends in any way (a kill included), so it is never left stale.
#include <filesystem>
#include <memory>
#include <string>

namespace lumen {

class DataFolderLock {
public:
    enum class Outcome {
        Taken,         ///< this process holds the folder until the lock is destroyed
        HeldElsewhere, ///< another process holds it
        Unavailable,   ///< the lock file cannot be made (a read-only folder, say): see `error`
    };

    /// Tries once, without waiting.
    static std::unique_ptr<DataFolderLock> Take(const std::filesystem::path& folder, Outcome& outcome, std::string& error);
    /// The lock file's name inside the data folder.
    static constexpr const char* kFileName = "lumen-drift.lock";

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : m_Fd(fd) {}
    int m_Fd;
};

}  // namespace lumen
