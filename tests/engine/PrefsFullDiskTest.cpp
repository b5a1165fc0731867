// The preference store on a filesystem that fills up: a small tmpfs mounted for the test,
// which needs root; elsewhere the tests say why they skip.
#include "engine/Prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include "TempDir.h"
#include "core/Logs.h"
#include "engine/SqliteStore.h"

namespace {

using engine::Prefs;

// A 512 KiB tmpfs, unmounted again whatever the test does.
class SmallDisk {
public:
    SmallDisk() {
        m_mount = m_dir / "disk";
        std::filesystem::create_directory(m_mount);
        if (::geteuid() != 0) {
            m_why = "mounting a small filesystem needs root";
            return;
        }
        // A failed mount leaves m_mounted false and keeps the reason, so the fixture skips and
        // fill() does not run against the real filesystem.
        if (::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=512k") != 0) {
            m_why = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        // The lazy detach works even when a file on the mount is still open. This body runs before
        // the members are destroyed, so the tmpfs is gone before m_dir ends.
        if (m_mounted)
            ::umount2(m_mount.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] const std::string& why() const { return m_why; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return m_mount / name; }

    // Writes a filler file until the filesystem refuses more.
    void fill() const {
        std::FILE* f = std::fopen((m_mount / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'f');
        // fwrite alone can succeed while the bytes sit in the stdio buffer. The flush after each
        // 4096-byte block pushes them to the filesystem, so running out of space shows up here and
        // ends the loop.
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    void freeSpace() const { std::filesystem::remove(m_mount / "filler"); }

private:
    TempDir m_dir;
    std::filesystem::path m_mount;
    bool m_mounted = false;
    std::string m_why;
};

// Returns the first row of SQLite's full integrity check, "ok" for a sound file. The placeholder
// stays if opening, preparing or stepping fails, so a file that cannot be checked does not pass as
// sound.
std::string quickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string answer = "<no answer>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

// A store set aside keeps a ".bad-" part in its name, so finding none in the mount's top folder
// means the original was left in place.
bool anythingMovedAside(const SmallDisk& disk) {
    for (const auto& entry : std::filesystem::directory_iterator(disk / ""))
        if (entry.path().filename().string().find(".bad-") != std::string::npos)
            return true;
    return false;
}

class PrefsFullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and the test body is not run, but TearDown still is, so it
        // calls Prefs::close() without an open from here.
        if (!disk.mounted())
            GTEST_SKIP() << disk.why();
        // Running out of space is expected here, so log lines are dropped. The call after this
        // discards a notice left by an earlier test in the same process.
        core::Logs::setSink([](core::LogLevel, std::string_view) {});
        (void)engine::SqliteStore::takeUnsavedNotice();
        Prefs::open(file());
        // These two values are written while there is still room. Both tests expect them back once
        // space is freed.
        Prefs::setInt("game_coins", 100);
        Prefs::setString("dailyCoins", "1");
    }
    void TearDown() override {
        Prefs::close();
        core::Logs::setSink({});
    }
    [[nodiscard]] std::filesystem::path file() const { return disk / "prefs.sqlite"; }

    // Constructed before SetUp and destroyed after TearDown, so the store is closed before its
    // filesystem is unmounted.
    SmallDisk disk;
};

// The padded commit fails, and the store moves to memory with the changes applied: 100 + 10 gives
// 110 for this run. The file keeps the state before the transaction, so reopening it gives 100 and
// day "1" together.
TEST_F(PrefsFullDisk, AGrantAndItsDayGoTogetherOrNotAtAll) {
    disk.fill();
    // The padding makes the commit need more room than the disk has left.
    const bool onDisk = Prefs::transaction([] {
        Prefs::setInt("game_coins", Prefs::getInt("game_coins") + 10);
        Prefs::setString("dailyCoins", "2");
        Prefs::setString("pad", std::string(64 * 1024, 'p'));
    });
    EXPECT_FALSE(onDisk);
    EXPECT_TRUE(Prefs::inMemory());
    EXPECT_TRUE(engine::SqliteStore::takeUnsavedNotice());
    // This run goes on with the grant, exactly once.
    EXPECT_EQ(Prefs::getInt("game_coins"), 110);
    EXPECT_EQ(Prefs::getString("dailyCoins"), "2");
    Prefs::close();

    disk.freeSpace();
    EXPECT_EQ(quickCheck(file()), "ok");
    EXPECT_FALSE(anythingMovedAside(disk));
    Prefs::open(file());
    EXPECT_FALSE(Prefs::inMemory());
    // Neither half reached the file, so the next run pays the gift again.
    EXPECT_EQ(Prefs::getInt("game_coins"), 100);
    EXPECT_EQ(Prefs::getString("dailyCoins"), "1");
}

// The file is sound but its disk is full, so the store is read into memory and the 100 is still
// seen. The later 90 lives in that memory alone, and after space is freed the file still gives
// 100.
TEST_F(PrefsFullDisk, AStoreOpenedOnAFullDiskIsReadAndKept) {
    Prefs::close();
    disk.fill();
    Prefs::open(file());
    EXPECT_TRUE(Prefs::inMemory());
    EXPECT_EQ(Prefs::getInt("game_coins"), 100);
    Prefs::setInt("game_coins", 90);
    EXPECT_EQ(Prefs::getInt("game_coins"), 90);
    Prefs::close();

    disk.freeSpace();
    EXPECT_FALSE(anythingMovedAside(disk));
    Prefs::open(file());
    EXPECT_FALSE(Prefs::inMemory());
    EXPECT_EQ(Prefs::getInt("game_coins"), 100);
    EXPECT_EQ(Prefs::getString("dailyCoins"), "1");
}

} // namespace
