#pragma once

#include <filesystem>

namespace engine {

// One game per data folder: an exclusive lock on "targetsix.lock" in the folder, held for
// as long as this object lives. Two games on one folder would each pay the daily gift and
// overwrite each other's coins, so a second start asks first and leaves without touching
// the stores. The lock is the kernel's (flock), so a killed game never leaves it behind.
class InstanceLock final {
public:
    static constexpr const char* kFileName = "targetsix.lock";

    explicit InstanceLock(const std::filesystem::path& dataDir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False only when another process holds the folder. A folder where no lock file can be
    // made (read-only) counts as held by us: its stores cannot be written anyway.
    [[nodiscard]] bool acquired() const { return m_acquired; }

private:
    int m_fd = -1;
    bool m_acquired = false;
};

} // namespace engine
