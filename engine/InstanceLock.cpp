#include "engine/InstanceLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace engine {

InstanceLock::InstanceLock(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kFileName;
    // O_NONBLOCK: a FIFO at the lock's place must not hang the start.
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    const int createError = m_fd < 0 ? errno : 0;
    if (m_fd < 0) // flock needs no write access: a lock file that is a folder, or read-only, locks all the same
        m_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0) {
        const int openError = errno;
        // No lock file, and the folder refuses one: nothing of the stores can be written
        // there either, so a second game could not overwrite the first.
        const bool folderReadOnly = openError == ENOENT && (createError == EROFS || createError == EACCES ||
                                                            createError == EPERM || createError == ENOENT);
        m_acquired = folderReadOnly;
        if (!folderReadOnly)
            m_problem = file.string() + ": " + std::strerror(createError);
        return;
    }
    int rc;
    do {
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // A file system without locks cannot keep two games apart; refusing there would keep
    // the game from ever starting.
    m_acquired = rc == 0 || errno != EWOULDBLOCK;
}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace engine
