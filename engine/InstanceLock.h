#pragma once

#include <filesystem>
#include <string>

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

    // False when another process holds the folder, or when the lock file cannot be opened
    // at all (problem() says why). A lock file that is a folder or read-only still locks. A
    // folder where no lock file exists and none can be made (read-only) counts as held by
    // us: its stores cannot be written anyway.
    [[nodiscard]] bool acquired() const { return m_acquired; }
    // Why the folder could not be locked though no other game may hold it; empty when it
    // was locked, or when another game holds it.
    [[nodiscard]] const std::string& problem() const { return m_problem; }

private:
    int m_fd = -1;
    bool m_acquired = false;
    std::string m_problem;
};

} // namespace engine
