#include "engine/InstanceLock.h"

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "Unprivileged.h"

namespace {

using engine::InstanceLock;
namespace fs = std::filesystem;

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;

// What lies in the data folder before two games start on it, one after the other while the
// first still runs. Two locks of one process conflict as two processes do (flock locks an
// open file, not a process), so one process shows it.
struct FolderCase {
    const char* why;
    void (*make)(const fs::path& dir);
    bool firstPlays;
    bool secondPlays;
};

const FolderCase kFolders[] = {
    {"an empty folder", [](const fs::path&) {}, true, false},
    {"a lock file left by an earlier game", [](const fs::path& d) { writeFile(d / InstanceLock::kFileName, ""); }, true,
     false},
    {"a lock file that is a folder", [](const fs::path& d) { fs::create_directory(d / InstanceLock::kFileName); }, true,
     false},
    {"a lock file this user may only read",
     [](const fs::path& d) {
         writeFile(d / InstanceLock::kFileName, "");
         fs::permissions(d / InstanceLock::kFileName, fs::perms::owner_read);
     },
     true, false},
    {"a read-only folder with its lock file",
     [](const fs::path& d) {
         writeFile(d / InstanceLock::kFileName, "");
         fs::permissions(d / InstanceLock::kFileName, fs::perms::owner_read);
         fs::permissions(d, kReadOnlyFolder);
     },
     true, false},
    // Nothing can be written there, so two games cannot overwrite each other.
    {"a read-only folder without a lock file", [](const fs::path& d) { fs::permissions(d, kReadOnlyFolder); }, true,
     true},
    // Whether another game holds it cannot be told: no game starts, and each says why.
    {"a lock file nobody may open",
     [](const fs::path& d) {
         writeFile(d / InstanceLock::kFileName, "");
         fs::permissions(d / InstanceLock::kFileName, fs::perms::none);
     },
     false, false},
};

TEST(InstanceLock, OneGamePerFolderWhateverLiesAtTheLockFilesPlace) {
    for (const FolderCase& c : kFolders) {
        TempDir dir;
        runUnprivileged([&] {
            SCOPED_TRACE(c.why);
            const fs::path data = dir / "data";
            fs::create_directory(data);
            c.make(data);
            std::optional<InstanceLock> first(data);
            const InstanceLock second(data);
            EXPECT_EQ(first->acquired(), c.firstPlays);
            EXPECT_EQ(second.acquired(), c.secondPlays);
            // Refused while no game holds the folder: the player hears why, not "already running".
            EXPECT_EQ(first->problem().empty(), c.firstPlays);
            if (c.firstPlays && !c.secondPlays) {
                EXPECT_EQ(second.problem(), "") << "the folder is held by the first game";
                first.reset();
                EXPECT_TRUE(InstanceLock(data).acquired()) << "the first game's end frees the folder";
            }
        });
    }
}

} // namespace
