/*
 * Exercises Prefs through its own calls and, to see what really reached the disk, through separate
 * SQLite connections to the same file. The first tests cover values, types and keys in a sound
 * store, the next plant rows that do not fit their type code, and the last ones put damaged,
 * foreign or unwritable files in place and watch what open makes of them. The store and the log
 * sink are shared by the whole process, so a test closes the store and resets the sink when it is
 * done with them.
 */
#include "engine/Prefs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "TempDir.h"
#include "Unprivileged.h"
#include "core/Logs.h"
#include "engine/DataDir.h"
#include "engine/SqliteStore.h"

namespace {

using engine::Prefs;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before open, so that messages logged while opening are collected too.
        core::Logs::setSink([this](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
        Prefs::open(file());
    }
    void TearDown() override {
        Prefs::close();
        // The sink holds a pointer to this fixture and must be gone before the fixture is
        // destroyed; resetting it after close still catches what closing logs.
        core::Logs::setSink({});
    }
    [[nodiscard]] std::filesystem::path file() const { return dir / "prefs.sqlite"; }

    TempDir dir;
    std::vector<std::string> logged;
};

// Reads one value straight from the file through a second connection, bypassing the store.
std::string rawQuery(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Returned when the open or the query fails or finds nothing, so a failure shows up as a
    // mismatch. The first column of the query must not be NULL, since its text would then be a
    // null pointer; queries that may meet NULL wrap it in quote().
    std::string result = "<no row>";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

TEST_F(PrefsTest, MissingKeysReadTheirDefaults) {
    EXPECT_EQ(Prefs::getInt("none"), 0);
    EXPECT_EQ(Prefs::getInt("none", -7), -7);
    EXPECT_EQ(Prefs::getFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::getString("none"), "");
    EXPECT_EQ(Prefs::getString("none", "dflt"), "dflt");
    EXPECT_FALSE(Prefs::hasKey("none"));
    EXPECT_EQ(Prefs::typeOf("none"), Prefs::Type::None);
}

TEST_F(PrefsTest, ExtremeValuesReadBackExactly) {
    const std::int32_t ints[] = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t v : ints) {
        Prefs::setInt("i", v);
        // The default 42 is none of the tested values, so a lost write cannot pass, not even for
        // 0.
        EXPECT_EQ(Prefs::getInt("i", 42), v);
    }
    const float floats[] = {0.1f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float v : floats) {
        Prefs::setFloat("f", v);
        // Compared as bits because == would fail for NaN, which is unequal to itself, and would
        // let -0.0 come back as 0.0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Prefs::getFloat("f", 9.0f)), std::bit_cast<std::uint32_t>(v)) << v;
    }
    // The explicit length 10 keeps the bytes behind the embedded nul; without it the string would
    // end after 3 characters.
    const std::string strings[] = {"", "straße Привет ¿qué?", std::string("nul\0inside", 10), std::string(200000, 'x'),
                                   "a;b;c"};
    for (const std::string& v : strings) {
        Prefs::setString("s", v);
        // With a default that is not empty, a stored empty string can be told from a missing key.
        EXPECT_EQ(Prefs::getString("s", "dflt"), v);
    }
}

TEST_F(PrefsTest, EmptyStringIsAValueNotAMissingKey) {
    Prefs::setString("DialogNoti", "");
    EXPECT_TRUE(Prefs::hasKey("DialogNoti"));
    EXPECT_EQ(Prefs::getString("DialogNoti", "0"), "");
}

struct TypeCase {
    const char* why;
    void (*set)();
    Prefs::Type type;
    // The three expected values are what the getters return when called with the defaults -1,
    // -1.0f and "dflt"; a default here means that the key holds another type.
    std::int32_t asInt;
    float asFloat;
    const char* asString;
};
const TypeCase kTypes[] = {
    {"an int reads as itself, other types give their defaults", [] { Prefs::setInt("k", 5); }, Prefs::Type::Int, 5,
     -1.0f, "dflt"},
    {"a float is not read as an int", [] { Prefs::setFloat("k", 5.0f); }, Prefs::Type::Float, -1, 5.0f, "dflt"},
    {"a numeric string is still a string", [] { Prefs::setString("k", "5"); }, Prefs::Type::String, -1, -1.0f, "5"},
    {"a later set of another type replaces the type",
     [] {
         // The string written first must leave no trace: getString has to return its default
         // afterwards, not "x".
         Prefs::setString("k", "x");
         Prefs::setInt("k", 7);
     },
     Prefs::Type::Int, 7, -1.0f, "dflt"},
    {"an int over a float",
     [] {
         Prefs::setFloat("k", 1.5f);
         Prefs::setInt("k", 2);
     },
     Prefs::Type::Int, 2, -1.0f, "dflt"},
};

TEST_F(PrefsTest, OneTypePerKey) {
    for (const TypeCase& c : kTypes) {
        // Each case starts without "k", so a setter that did nothing cannot pass on the value of
        // the case before.
        Prefs::deleteAll();
        c.set();
        EXPECT_EQ(Prefs::typeOf("k"), c.type) << c.why;
        EXPECT_EQ(Prefs::getInt("k", -1), c.asInt) << c.why;
        EXPECT_EQ(Prefs::getFloat("k", -1.0f), c.asFloat) << c.why;
        EXPECT_EQ(Prefs::getString("k", "dflt"), c.asString) << c.why;
        EXPECT_TRUE(Prefs::hasKey("k")) << c.why;
    }
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs::setInt("a", 1);
    Prefs::setString("b", "two");
    Prefs::setFloat("c", 3.0f);
    Prefs::deleteKey("a");
    // Deleting a key that does not exist must leave the others alone.
    Prefs::deleteKey("never-there");
    EXPECT_FALSE(Prefs::hasKey("a"));
    EXPECT_EQ(Prefs::getInt("a", 9), 9);
    EXPECT_TRUE(Prefs::hasKey("b"));
    Prefs::deleteAll();
    EXPECT_FALSE(Prefs::hasKey("b"));
    EXPECT_FALSE(Prefs::hasKey("c"));
}

TEST_F(PrefsTest, KeysAreExactBytes) {
    // The keys differ only in case or in a trailing space, and one is empty. Any folding or
    // trimming would let a later set overwrite an earlier one, and the reads below would show it.
    Prefs::setInt("LevelNumbers21", 1);
    Prefs::setInt("levelnumbers21", 2);
    Prefs::setInt("LevelNumbers21 ", 3);
    Prefs::setInt("", 4);
    EXPECT_EQ(Prefs::getInt("LevelNumbers21"), 1);
    EXPECT_EQ(Prefs::getInt("levelnumbers21"), 2);
    EXPECT_EQ(Prefs::getInt("LevelNumbers21 "), 3);
    EXPECT_EQ(Prefs::getInt(""), 4);
}

TEST_F(PrefsTest, EverySetIsInTheFileAtOnceInWalMode) {
    Prefs::setInt("game_coins", 250);
    Prefs::setString("IDIOMA", "de");
    // Read through a second connection while the store is still open.
    EXPECT_EQ(rawQuery(file(), "SELECT value FROM prefs WHERE key = 'game_coins'"), "250");
    EXPECT_EQ(rawQuery(file(), "SELECT value FROM prefs WHERE key = 'IDIOMA'"), "de");
    // WAL mode is recorded in the database file itself, so a second connection reports it as well.
    EXPECT_EQ(rawQuery(file(), "PRAGMA journal_mode"), "wal");
    Prefs::close();
    Prefs::open(file());
    EXPECT_EQ(Prefs::getInt("game_coins"), 250);
    // Opening, writing and reopening a sound store must log nothing.
    EXPECT_TRUE(logged.empty());
}

// Writes one row straight into the file through a second connection, as another program
// or a hand edit would.
void rawExec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // ASSERT returns from this helper only; the calling test carries on after a failed open.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    // SQLite allocates the message, so it is freed here; freeing null when there was no error does
    // nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A row whose value its own type cannot hold is damage of that key: it reads as the
// default, never as a value cut to 32 bits, and the next write keeps the old row aside
// instead of destroying it. The sound rows at the limits are the controls.
struct StoredRowCase {
    const char* why;
    const char* type; // SQL literals of the row, as quote() gives them back
    const char* value;
    bool damaged;
};
// The damaged numbers are chosen so that their low 32 bits look harmless. 2147483648 cut to 32
// bits is -2147483648, 2^40 is 0, and the type code 4294967297 is 2^32 + 1, which becomes 1, the
// code of an int. Floats are stored as the integer value of their bits: 1065353216 is 0x3F800000,
// which is 1.0.
const StoredRowCase kStoredRows[] = {
    {"the largest int", "1", "2147483647", false},
    {"the smallest int", "1", "-2147483648", false},
    {"one past the largest int, which read as the smallest", "1", "2147483648", true},
    {"one below the smallest int", "1", "-2147483649", true},
    {"2^40, which read as 0", "1", "1099511627776", true},
    {"the largest 64-bit value", "1", "9223372036854775807", true},
    {"text where an integer belongs", "1", "'250'", true},
    {"a real where an integer belongs", "1", "3.5", true},
    {"nothing where an integer belongs", "1", "NULL", true},
    {"bytes where an integer belongs", "1", "X'0102'", true},
    {"a type code past 32 bits that read as an int's", "4294967297", "5", true},
    {"a type code of no type", "9", "5", true},
    {"the float 1.0 as its bits", "2", "1065353216", false},
    {"float bits past 32 bits", "2", "4294967296", true},
    {"negative float bits", "2", "-1", true},
    {"a string", "3", "'yesterday'", false},
    {"a number where a string belongs", "3", "12345", true},
};

// The setter and getter of the row's own type (an int for a type code of none).
void writeOfItsType(const StoredRowCase& c) {
    // The values written here differ from all the planted ones, so the query that follows can tell
    // the new row from the old.
    if (std::string(c.type) == "2")
        Prefs::setFloat("k", 2.5f);
    else if (std::string(c.type) == "3")
        Prefs::setString("k", "new");
    else
        Prefs::setInt("k", 20);
}

TEST_F(PrefsTest, AValueItsTypeCannotHoldReadsAsTheDefaultAndIsKeptAsideByTheNextWrite) {
    for (const StoredRowCase& c : kStoredRows) {
        SCOPED_TRACE(c.why);
        // Also clears the k.bad- rows left by the case before, which would otherwise spoil the
        // count of kept rows, and frees the primary key for the plain INSERT below.
        Prefs::deleteAll();
        logged.clear();
        rawExec(file(),
                std::string("INSERT INTO prefs(key, type, value) VALUES('k', ") + c.type + ", " + c.value + ")");
        const std::string type = c.type;
        if (type == "2") {
            const float read = Prefs::getFloat("k", -7.0f);
            // A sound float row can only be 1.0 here; a damaged one must give exactly the default
            // passed in.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(c.damaged ? -7.0f : 1.0f));
        } else if (type == "3") {
            EXPECT_EQ(Prefs::getString("k", "dflt"), c.damaged ? "dflt" : "yesterday");
        } else {
            // The type codes that belong to no type are read as ints too. stoi runs for sound rows
            // only, whose values fit an int; for 2147483648 it would throw.
            EXPECT_EQ(Prefs::getInt("k", -7), c.damaged ? -7 : std::stoi(c.value));
        }
        // One read of a damaged row logs one message, and reading a sound row logs none.
        EXPECT_EQ(logged.size(), c.damaged ? 1u : 0u);
        if (!logged.empty()) {
            EXPECT_NE(logged[0].find("\"k\""), std::string::npos) << logged[0];
        }

        writeOfItsType(c);
        // 1075838976 is 0x40200000, the bits of 2.5f.
        EXPECT_EQ(rawQuery(file(), "SELECT quote(value) FROM prefs WHERE key = 'k'"), type == "2"   ? "1075838976"
                                                                                      : type == "3" ? "'new'"
                                                                                                    : "20");
        // Overwriting a sound row must leave nothing aside; a damaged one leaves exactly one row,
        // under the old key with a .bad- suffix.
        EXPECT_EQ(rawQuery(file(), "SELECT count(*) FROM prefs WHERE key LIKE 'k.bad-%'"), c.damaged ? "1" : "0");
        if (c.damaged) {
            // quote() turns NULL, blobs and text back into SQL literals, so the kept row can be
            // compared with the very strings it was inserted from, type code included.
            EXPECT_EQ(rawQuery(file(), "SELECT quote(type) || ' ' || quote(value) FROM prefs WHERE key LIKE 'k.bad-%'"),
                      std::string(c.type) + " " + c.value)
                << "the old row is kept as it was";
        }
    }
}

TEST_F(PrefsTest, EveryDamagedValueOfAKeyIsKeptAndNoneIsLostToTheNext) {
    // Two damaged values pass through one key: setInt puts the first aside, and deleteKey must do
    // the same with the second instead of just dropping it. Both need a key of their own, or the
    // second would replace the first. The writes of 30 and 40 meet no damaged row and add nothing,
    // so exactly two kept values are expected, smallest first.
    rawExec(file(), "INSERT INTO prefs(key, type, value) VALUES('game_coins', 1, 2147483648)");
    EXPECT_EQ(Prefs::getInt("game_coins"), 0);
    Prefs::setInt("game_coins", 20);
    rawExec(file(), "UPDATE prefs SET value = 1099511627776 WHERE key = 'game_coins'");
    Prefs::deleteKey("game_coins");
    EXPECT_FALSE(Prefs::hasKey("game_coins"));
    Prefs::setInt("game_coins", 30);
    Prefs::setInt("game_coins", 40);
    EXPECT_EQ(Prefs::getInt("game_coins"), 40);
    EXPECT_EQ(rawQuery(file(), "SELECT group_concat(value, ' ') FROM (SELECT value FROM prefs "
                               "WHERE key LIKE 'game_coins.bad-%' ORDER BY value)"),
              "2147483648 1099511627776");
}

TEST_F(PrefsTest, OpenWithoutPathUsesTheDataFolder) {
    // SetUp has already opened a store; it must be closed and the data folder set before the next
    // use, or that use would go to the old file.
    Prefs::close();
    engine::DataDir::set(dir / "data");
    Prefs::setInt("firstTime1", 1); // the first use opens the default store
    EXPECT_EQ(Prefs::file(), dir / "data" / "prefs.sqlite");
    Prefs::open();
    EXPECT_EQ(Prefs::getInt("firstTime1"), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
}

// Recovery of an unusable store: what is lying at the store's place before the game starts.
struct BadStoreCase {
    const char* why;
    bool needsNonRoot; // permissions do not stop root
    // Puts the bad store at the given path. Cases that build it with Prefs close it again, so that
    // checkRecovery makes the first open that matters.
    void (*make)(const std::filesystem::path& file);
};

// 300 strings of 100 bytes make at least 30000 bytes of content, so the store spans several pages
// and a cut or an overwritten page hits real data. The store is closed on return, so callers can
// change the file directly.
void writeValidStore(const std::filesystem::path& file) {
    Prefs::open(file);
    for (int i = 0; i < 300; ++i)
        Prefs::setString("key" + std::to_string(i), std::string(100, 'v'));
    Prefs::close();
}

const BadStoreCase kBadStores[] = {
    {"text, not a database", false, [](const std::filesystem::path& f) { writeFile(f, "just some text\n"); }},
    {"garbage with its -wal and -shm", false,
     [](const std::filesystem::path& f) {
         writeFile(f, std::string(4096, '\x5a'));
         // The companions have to move together with the main file; left behind, they would lie
         // beside the fresh store under the names SQLite looks for.
         writeFile(f.string() + "-wal", "wal bytes");
         writeFile(f.string() + "-shm", "shm bytes");
     }},
    {"a database cut in half", false,
     [](const std::filesystem::path& f) {
         writeValidStore(f);
         // The header at the start survives the cut, so the file still looks like a database; only
         // its missing pages give it away.
         std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
     }},
    {"a database with a damaged page", false,
     [](const std::filesystem::path& f) {
         writeValidStore(f);
         std::string bytes = readFile(f);
         // Overwrites bytes 4096 to 8191 and leaves the header before them intact, so a look at
         // the start of the file is not enough to find the damage.
         for (std::size_t i = 4096; i < 2 * 4096 && i < bytes.size(); ++i)
             bytes[i] = '\xff';
         writeFile(f, bytes);
     }},
    {"a database of another layout", false,
     [](const std::filesystem::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // The table has the right name but the wrong columns, so finding a table called prefs
         // proves nothing.
         sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"a database of another program", false,
     [](const std::filesystem::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // This is a perfectly sound database without our table; it must be moved aside whole, not
         // have our tables added to it.
         sqlite3_exec(db, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('Ann')", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     }},
    {"our table beside another program's", false,
     [](const std::filesystem::path& f) {
         writeValidStore(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // Here the prefs table is valid as well, and the extra table alone marks the file as not
         // ours.
         sqlite3_exec(db, "CREATE TABLE notes(body TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"a folder", false, [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
};

// Takes one case through two openings: the first must move the bad store aside and start a fresh
// one, the second must find that fresh store sound. The folder must hold no file moved aside
// earlier, because keptAside is expected to be false at the start.
void checkRecovery(const BadStoreCase& c, const std::filesystem::path& dir) {
    const auto file = dir / "prefs.sqlite";
    c.make(file);
    std::vector<std::pair<std::string, std::string>> before; // companion suffix -> bytes
    // The empty suffix stands for the store file itself. A folder in its place is no regular file
    // and is skipped, so for that case only the move is checked, not the content.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const auto path = file.string() + suffix;
        if (std::filesystem::is_regular_file(path)) {
            const auto perms = std::filesystem::status(path).permissions();
            // Read permission is added just for taking the copy and then put back, so that Prefs
            // meets the file as the case left it.
            std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
            before.emplace_back(suffix, readFile(path));
            std::filesystem::permissions(path, perms);
        }
    }
    std::vector<std::string> logged;
    // Installed after make, so that nothing logged while preparing the file counts towards the
    // single message expected below. The moved-aside notice is drained next for the same reason:
    // it outlasts a case.
    core::Logs::setSink([&](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
    (void)engine::SqliteStore::takeMovedAsideNotice();
    EXPECT_FALSE(Prefs::keptAside(file)) << c.why;
    Prefs::open(file);
    EXPECT_TRUE(engine::SqliteStore::takeMovedAsideNotice()) << c.why;
    EXPECT_FALSE(engine::SqliteStore::takeMovedAsideNotice()) << c.why << ": the player is told once";
    // Shows that the fresh store takes writes; the value is looked up again after the second open.
    Prefs::setInt("game_coins", 250);
    const auto moved = Prefs::lastMovedAside();
    const auto inUse = Prefs::file();
    Prefs::close();
    core::Logs::setSink({});

    EXPECT_EQ(inUse, file) << c.why << ": the fresh store is a file again";
    ASSERT_FALSE(moved.empty()) << c.why;
    EXPECT_EQ(moved.parent_path(), dir) << c.why;
    EXPECT_TRUE(std::filesystem::exists(moved)) << c.why;
    for (const auto& [suffix, bytes] : before) {
        // The companions are expected beside the moved file, under its new name plus their old
        // suffix. Read permission is added because a moved file keeps the permissions it had.
        std::filesystem::permissions(moved.string() + suffix, std::filesystem::perms::owner_read,
                                     std::filesystem::perm_options::add);
        EXPECT_EQ(readFile(moved.string() + suffix), bytes) << c.why << " " << suffix;
    }
    // However many files were moved, there is one message, and it names where the store went.
    ASSERT_EQ(logged.size(), 1u) << c.why;
    EXPECT_NE(logged[0].find(moved.string()), std::string::npos) << c.why << ": " << logged[0];

    // This open moves nothing: the path from the first recovery must still be reported, and the
    // written value must still be there.
    Prefs::open(file);
    EXPECT_EQ(Prefs::getInt("game_coins"), 250) << c.why;
    EXPECT_EQ(Prefs::lastMovedAside(), moved) << c.why;
    Prefs::close();
    EXPECT_TRUE(Prefs::keptAside(file)) << c.why << ": at later starts too, the moved file proves an earlier one";
}

TEST(PrefsRecovery, DamagedStoreIsMovedAsideAndAFreshOneStarts) {
    for (const BadStoreCase& c : kBadStores) {
        // A new folder for each case, so the file moved aside by one cannot make keptAside true
        // for the next.
        TempDir dir;
        if (c.needsNonRoot)
            runUnprivileged([&] { checkRecovery(c, dir.path()); });
        else
            checkRecovery(c, dir.path());
    }
}

// Sound stores that this run cannot write: kept byte for byte, read when they can be read,
// and the run goes on in memory, saying so once.
struct UnwritableCase {
    const char* why;
    // Tells whether the old values can be loaded into memory or the run has to start empty.
    bool readable;
    void (*make)(const std::filesystem::path& dir, const std::filesystem::path& file);
};

const UnwritableCase kUnwritable[] = {
    {"a read-only file", true,
     [](const std::filesystem::path&, const std::filesystem::path& f) {
         writeValidStore(f);
         std::filesystem::permissions(f, std::filesystem::perms::owner_read);
     }},
    {"a read-only folder", true,
     [](const std::filesystem::path& d, const std::filesystem::path& f) {
         writeValidStore(f);
         // The file itself stays writable, but SQLite needs to create its -wal and -shm files
         // beside it, which a folder without write permission prevents.
         std::filesystem::permissions(d, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
     }},
    {"a file nobody may read", false,
     [](const std::filesystem::path&, const std::filesystem::path& f) {
         writeValidStore(f);
         std::filesystem::permissions(f, std::filesystem::perms::none);
     }},
};

TEST(PrefsRecovery, SoundStoreThatCannotBeWrittenIsKeptAndReadIntoMemory) {
    for (const UnwritableCase& c : kUnwritable) {
        TempDir dir;
        runUnprivileged([&] {
            // The store gets a subfolder because one case takes away the write permission of the
            // folder around it; the temporary folder itself keeps its own.
            const auto data = dir / "data";
            const auto file = data / "prefs.sqlite";
            std::filesystem::create_directory(data);
            c.make(data, file);
            const auto perms = std::filesystem::status(file).permissions();
            std::filesystem::permissions(file, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
            const std::string before = readFile(file);
            // Puts the case's permissions back before the open; with the added read permission
            // left on, the file nobody may read would become readable.
            std::filesystem::permissions(file, perms);
            (void)engine::SqliteStore::takeUnsavedNotice();

            std::vector<std::string> logged;
            core::Logs::setSink([&](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
            Prefs::open(file);
            EXPECT_TRUE(Prefs::inMemory()) << c.why;
            // A store in memory has no file, which shows as an empty path.
            EXPECT_EQ(Prefs::file(), std::filesystem::path()) << c.why;
            // key7 is one of the keys from writeValidStore. Its value proves that the old content
            // was loaded; without read access the default, an empty string, is all there is.
            EXPECT_EQ(Prefs::getString("key7"), c.readable ? std::string(100, 'v') : std::string()) << c.why;
            Prefs::setInt("game_coins", 260);
            EXPECT_EQ(Prefs::getInt("game_coins"), 260) << c.why << ": the run goes on in memory";
            Prefs::close();
            core::Logs::setSink({});

            // The notice stays pending after close until it is taken, and taking it clears it.
            EXPECT_TRUE(engine::SqliteStore::takeUnsavedNotice()) << c.why;
            EXPECT_FALSE(engine::SqliteStore::takeUnsavedNotice()) << c.why << ": the player is told once";
            EXPECT_FALSE(engine::SqliteStore::takeMovedAsideNotice()) << c.why << ": nothing was moved aside";
            EXPECT_FALSE(Prefs::keptAside(file)) << c.why;
            ASSERT_EQ(logged.size(), 1u) << c.why;
            EXPECT_NE(logged[0].find("memory"), std::string::npos) << c.why << ": " << logged[0];
            // The folder needs its permissions back first, or the file could not be reached and
            // listed freely; then the file is made readable for the comparison.
            std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
            std::filesystem::permissions(file, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
            // The write of game_coins above must have stayed in memory, so the bytes are the same
            // as before the open.
            EXPECT_EQ(readFile(file), before) << c.why << ": the file is kept as it was";
            for (const auto& entry : std::filesystem::directory_iterator(data))
                EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos)
                    << c.why << ": nothing is moved aside";
        });
    }
}

// Unlike the cases above there is no store to read here: the folder is empty and nothing can be
// created in it. Prefs must still accept writes and return them for the rest of the run.
TEST(PrefsRecovery, NoWritableFolderKeepsTheStoreInMemory) {
    TempDir dir;
    runUnprivileged([&] {
        std::filesystem::create_directory(dir / "locked");
        std::filesystem::permissions(dir / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        std::vector<std::string> logged;
        core::Logs::setSink([&](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
        Prefs::open(dir / "locked" / "prefs.sqlite");
        Prefs::setString("IDIOMA", "fr");
        EXPECT_EQ(Prefs::getString("IDIOMA"), "fr");
        EXPECT_EQ(Prefs::file(), std::filesystem::path());
        Prefs::close();
        core::Logs::setSink({});
        // ASSERT guards the access to the first message, which must already mention memory.
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged[0].find("memory"), std::string::npos) << logged[0];
    });
}

} // namespace
