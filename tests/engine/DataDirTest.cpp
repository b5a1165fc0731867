/*
 * Checks where the data and state folders land, given the XDG variables, HOME and an explicit
 * DataDir::set(), and that the log file follows the state folder. The first test asks xdgFolder()
 * directly; the second needs get() and state() to follow the environment still, so no set() may
 * come before it in the process.
 */
#include "engine/DataDir.h"

#include "TempDir.h"
#include "engine/EngineLog.h"

#include <cstdlib>
#include <gtest/gtest.h>

#include "EnvVar.h"
#include <optional>
#include <string>

namespace {

TEST(DataDir, FoldersFollowTheXdgBaseDirectoryRules) {
    struct Case {
        const char* why;
        const char* variable;
        const char* value; // null: unset
        const char* home;
        const char* fallback;
        std::filesystem::path folder;
    };
    // A relative value counts as unset: "data" gives /home/p/.local/share/targetsix, not a folder
    // below the working one.
    const Case cases[] = {
        {"an absolute data home", "XDG_DATA_HOME", "/x/data", "/home/p", ".local/share", "/x/data/targetsix"},
        {"unset: the home's default", "XDG_DATA_HOME", nullptr, "/home/p", ".local/share",
         "/home/p/.local/share/targetsix"},
        {"empty: ignored", "XDG_DATA_HOME", "", "/home/p", ".local/share", "/home/p/.local/share/targetsix"},
        {"relative: ignored", "XDG_DATA_HOME", "data", "/home/p", ".local/share", "/home/p/.local/share/targetsix"},
        {"an absolute state home", "XDG_STATE_HOME", "/x/state", "/home/p", ".local/state", "/x/state/targetsix"},
        {"state unset: the home's default", "XDG_STATE_HOME", nullptr, "/home/p", ".local/state",
         "/home/p/.local/state/targetsix"},
        {"state relative: ignored", "XDG_STATE_HOME", "./state", "/home/p", ".local/state",
         "/home/p/.local/state/targetsix"},
    };
    for (const Case& c : cases) {
        const EnvVar variable(c.variable, c.value);
        const EnvVar home("HOME", c.home);
        EXPECT_EQ(engine::DataDir::xdgFolder(c.variable, c.fallback), c.folder) << c.why;
    }
    const EnvVar noData("XDG_DATA_HOME", nullptr);
    // A relative HOME is no use either, so the fallback path is dropped and the folder has another
    // name, targetsix-data.
    const EnvVar relativeHome("HOME", "relative/home");
    EXPECT_EQ(engine::DataDir::xdgFolder("XDG_DATA_HOME", ".local/share"),
              std::filesystem::current_path() / "targetsix-data")
        << "without a usable home: the working folder";
}

TEST(DataDir, TheLogGoesToTheStateFolderAndTheDataDirOptionMovesBoth) {
    TempDir dir;
    // set() has not been called in this process before: the folders of the environment.
    {
        const EnvVar data("XDG_DATA_HOME", (dir / "data").c_str());
        const EnvVar state("XDG_STATE_HOME", (dir / "state").c_str());
        EXPECT_EQ(engine::DataDir::get(), dir / "data" / "targetsix");
        EXPECT_EQ(engine::DataDir::state(), dir / "state" / "targetsix");
        // Nothing has made the state folder so far; install() creates it along with the log.
        ASSERT_TRUE(engine::EngineLog::install());
        EXPECT_EQ(engine::EngineLog::file(), dir / "state" / "targetsix" / "targetsix.log");
        EXPECT_TRUE(std::filesystem::is_directory(dir / "state" / "targetsix"));
    }
    // The given folder is used as it is, without a targetsix folder below it, for data and state
    // alike.
    engine::DataDir::set(dir / "moved");
    EXPECT_EQ(engine::DataDir::get(), dir / "moved");
    EXPECT_EQ(engine::DataDir::state(), dir / "moved");
    // The open log does not move by itself, so it is installed again.
    ASSERT_TRUE(engine::EngineLog::install());
    EXPECT_EQ(engine::EngineLog::file(), dir / "moved" / "targetsix.log");
    engine::EngineLog::uninstall();
}

} // namespace
