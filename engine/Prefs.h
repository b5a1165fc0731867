#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The persistent preference store: 32-bit ints, 32-bit floats and strings by key, every
// read with a default. A key holds one type; reading it as another type gives the default,
// and setting it as another type replaces its type. Every set is its own committed SQLite
// transaction (WAL, synchronous=NORMAL), so a crash or kill of the process loses no set
// that returned. Main thread only (calls are serialised, but the store is not meant to be
// shared between threads).
//
// An unusable store file (not a database, corrupt, unreadable, read-only) is never deleted:
// it is renamed with its -wal, -shm and -journal files to "<file>.bad-<local time>", the
// new place is logged, and the store starts empty. When not even a fresh file can be
// created the store lives in memory for this run and says so in the log.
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

    [[nodiscard]] static Type typeOf(std::string_view key);
    // The open store's file; empty when closed or held in memory.
    [[nodiscard]] static std::filesystem::path file();
    // Where the last unusable store file was moved; empty when none was moved since start.
    [[nodiscard]] static std::filesystem::path lastMovedAside();
};

} // namespace engine
