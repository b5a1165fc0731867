/*
 * Runs the outbox against a real SQLite file in a temporary folder and checks its order, its
 * refusal of ids already waiting, its persistence and its place inside a preferences transaction.
 * The tests open Prefs and then call Outbox directly, so both work on the one store and Prefs has
 * to point at the right file first. Results are read back in two ways: through Outbox itself, and
 * through a separate read-only connection.
 */
#include "engine/Outbox.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "TempDir.h"
#include "engine/Prefs.h"

namespace {

using engine::Outbox;
using engine::OutboxEntry;
using engine::Prefs;

class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::open(file()); }
    void TearDown() override { Prefs::close(); }
    [[nodiscard]] std::filesystem::path file() const { return dir / "prefs.sqlite"; }

    // A member outlives TearDown, so the store is closed while the folder object still exists.
    TempDir dir;
};

// What a second connection sees in the file: only committed rows.
int committedRows(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays -1 when the file cannot be opened or the query fails, so a failure is never mistaken
    // for a count of 0.
    int count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Reached after a failed open too, because SQLite may hand out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return count;
}

std::vector<std::string> ids() {
    std::vector<std::string> out;
    for (const OutboxEntry& e : Outbox::entries())
        out.push_back(e.id);
    return out;
}

TEST_F(OutboxTest, KeepsTheOrderOfAddingAndEachIdOnce) {
    struct Step {
        const char* why;
        const char* add; // nullptr: remove the entry named by removeId
        const char* removeId;
        // The expected result of add; the removing steps do not compare it.
        bool added;
        std::vector<std::string> after;
    };
    const Step steps[] = {
        {"first entry", "a", nullptr, true, {"a"}},
        {"second entry goes behind", "b", nullptr, true, {"a", "b"}},
        {"an id already there is refused", "a", nullptr, false, {"a", "b"}},
        {"third entry", "c", nullptr, true, {"a", "b", "c"}},
        {"removing the oldest", nullptr, "a", false, {"b", "c"}},
        {"removing the newest", nullptr, "c", false, {"b"}},
        {"a new entry goes behind what is left", "d", nullptr, true, {"b", "d"}},
        {"a removed id may come again, last", "a", nullptr, true, {"b", "d", "a"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.add) {
            EXPECT_EQ(Outbox::add(s.add, "/v1/x", std::string("{\"n\":\"") + s.add + "\"}"), s.added);
        } else {
            // remove takes the entry's number, not its id, so the id is looked up first.
            for (const OutboxEntry& e : Outbox::entries())
                if (e.id == s.removeId)
                    Outbox::remove(e.seq);
        }
        EXPECT_EQ(ids(), s.after);
        // No step empties the outbox, so a first entry must exist; ASSERT stops the test before
        // the dereference below.
        ASSERT_TRUE(Outbox::first().has_value());
        EXPECT_EQ(Outbox::first()->id, s.after.front());
    }
    // A removed number is never handed out again: the order of sending is the order of adding.
    const std::vector<OutboxEntry> left = Outbox::entries();
    // The steps leave b, d, a: the returned a must carry a larger number than d, not the one it
    // had at first.
    for (std::size_t i = 1; i < left.size(); ++i)
        EXPECT_LT(left[i - 1].seq, left[i].seq);
}

TEST_F(OutboxTest, AnEntryKeepsWhatWasAddedAcrossAReopen) {
    ASSERT_TRUE(Outbox::add("win-1", "/v1/submissions", R"({"mode":1,"lines":["25 * 8 = 200"]})"));
    const OutboxEntry before = *Outbox::first();
    // Same id, other path and body: the comparison after the reopen also proves that this refused
    // call changed nothing.
    EXPECT_EQ(Outbox::add("win-1", "/v1/other", "{}"), false);
    Prefs::close();
    Prefs::open(file());
    ASSERT_TRUE(Outbox::first().has_value());
    EXPECT_EQ(*Outbox::first(), before);
    EXPECT_EQ(before.path, "/v1/submissions");
    EXPECT_EQ(before.body, R"({"mode":1,"lines":["25 * 8 = 200"]})");
    EXPECT_GT(before.created, 0);
    Outbox::remove(before.seq);
    // Removing a number that is already gone must do no harm.
    Outbox::remove(before.seq);
    EXPECT_FALSE(Outbox::first().has_value());
}

TEST_F(OutboxTest, AnEntryCommitsWithThePreferencesOfItsTransaction) {
    // Starts at -1, so a transaction body that never ran cannot pass for the expected 0.
    int seenInside = -1;
    Prefs::transaction([&] {
        Prefs::setInt("coins", 260);
        Outbox::add("win-1", "/v1/submissions", "{}");
        seenInside = committedRows(file(), "SELECT COUNT(*) FROM outbox");
    });
    EXPECT_EQ(seenInside, 0) << "the entry was committed before the rest of its transaction";
    EXPECT_EQ(committedRows(file(), "SELECT COUNT(*) FROM outbox"), 1);
    EXPECT_EQ(committedRows(file(), "SELECT value FROM prefs WHERE key = 'coins'"), 260);
}

TEST_F(OutboxTest, AStoreOfAnEarlierBuildGainsTheTableAndKeepsItsPreferences) {
    Prefs::close();
    const std::filesystem::path old = dir / "old.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(old.c_str(), &db), SQLITE_OK);
    // This store has the prefs table but no outbox; its row is coins as an int (type 1) of 250.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT "
                           "ROWID; INSERT INTO prefs VALUES('coins', 1, 250);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs::open(old);
    EXPECT_EQ(Prefs::getInt("coins"), 250);
    EXPECT_TRUE(Prefs::lastMovedAside().empty());
    EXPECT_TRUE(Outbox::add("win-1", "/v1/submissions", "{}"));
    EXPECT_EQ(committedRows(old, "SELECT COUNT(*) FROM outbox"), 1);
}

} // namespace
