#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class SqliteStore;

// The persistent preference store: 32-bit ints, 32-bit floats and strings by key, every
// read with a default. A key holds one type; reading it as another type gives the default,
// and setting it as another type replaces its type. Every set is its own committed SQLite
// transaction (WAL, synchronous=NORMAL), so a crash or kill of the process loses no set
// that returned. Main thread only (calls are serialised, but the store is not meant to be
// shared between threads).
//
// The file follows the recovery policy of SqliteStore: a damaged file is moved aside and a
// fresh one starts; a sound file that cannot be written now (a full disk, a read-only file
// or folder, an I/O error) stays as it is, and this run goes on in memory from what it held.
//
// A damaged key (a row whose value its own type cannot hold: an int beyond 32 bits, text
// where an int belongs...; none of this build's writes makes one) reads as the default and
// as Type::None, with one log line a run, and is never cut down to fit. The next set or
// delete of that key first copies the row, as stored, to "<key>.bad-<local time>" in the
// same transaction, so the player's value is neither taken as something else nor lost.
class Prefs final {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    enum class Type { None, Int, Float, String };

    // Opens (or creates) the store in DataDir; called by the app at start and by tests.
    // Any call before open() opens the DataDir store.
    static void open();
    static void open(const std::filesystem::path& file);
    static void close();

    static std::int32_t getInt(std::string_view key, std::int32_t def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string_view def = {});
    static void setInt(std::string_view key, std::int32_t value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Runs body as one transaction: every set and delete inside it is committed together
    // or not at all, and reads inside it see one state of the store, so a read-modify-write
    // there cannot lose another write. A call inside a transaction joins it. A grant and what
    // grants it (coins and the level advance, the gift and its day) go in one body.
    //
    // When the file cannot take the commit (a full disk, an I/O error, a file made read-only)
    // the file keeps its last committed state, the store moves to memory with what the file
    // held, and body runs again there: the body may run twice, so it holds store reads and
    // writes and nothing a second run would repeat visibly. False when the writes were kept
    // in memory only.
    static bool transaction(const std::function<void()>& body);

    // The open store itself, for the other tables of its file (engine::Outbox); body runs
    // under the store's lock and may call transaction().
    static void withStore(const std::function<void(SqliteStore&)>& body);

    [[nodiscard]] static Type typeOf(std::string_view key);
    // Whether this run's changes live in memory only.
    [[nodiscard]] static bool inMemory();
    // The open store's file; empty when closed or held in memory.
    [[nodiscard]] static std::filesystem::path file();
    // Where the last unusable store file was moved; empty when none was moved since start.
    [[nodiscard]] static std::filesystem::path lastMovedAside();
    // Whether a store file of this place (the open store's, or file) was moved aside, at
    // this start or an earlier one: proof that this is not the game's first start here.
    [[nodiscard]] static bool keptAside();
    [[nodiscard]] static bool keptAside(const std::filesystem::path& file);
};

} // namespace engine
