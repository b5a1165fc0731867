#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The persistent preference store: 32-bit ints, 32-bit floats and strings by key, every
// read with a default. A key holds one type; reading it as another type gives the default.
// Every set is written through at once. Main thread only.
class Prefs final {
public:
    // Opens (or creates) the store in DataDir; called by the app at start and by tests.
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
};

} // namespace engine
