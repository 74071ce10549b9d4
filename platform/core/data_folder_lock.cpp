#include "platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumen {

std::unique_ptr<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder, Outcome& outcome,
                                                     std::string& error) {
    const std::filesystem::path file = folder / kFileName;
    // Close-on-exec: a program the game starts must not keep the folder locked after it exits.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        error = std::strerror(errno);
        return nullptr;
    }
    // flock locks belong to the open file: the system drops them when the process ends.
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int why = errno;
        ::close(fd);
        outcome = why == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
        error = std::strerror(why);
        return nullptr;
    }
    outcome = Outcome::Taken;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(m_Fd); }

}  // namespace lumen
