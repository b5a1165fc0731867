#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace platform::gameservices {

// The local services' own SQLite file: each board's best score and each achievement's
// steps. Every change is written through in its own transaction (WAL, synchronous=NORMAL)
// before it is taken as accepted, so an accepted report survives a crash. A file that
// cannot be opened or is not ours is left untouched and the store stays closed; the
// services then refuse what needs it. Main thread only.
class GameServicesStore final {
public:
    struct Steps {
        int steps = 0;
        bool unlocked = false;
        friend bool operator==(const Steps&, const Steps&) = default;
    };

    GameServicesStore() = default;
    ~GameServicesStore() { close(); }
    GameServicesStore(const GameServicesStore&) = delete;
    GameServicesStore& operator=(const GameServicesStore&) = delete;

    bool open(const std::filesystem::path& file);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

    [[nodiscard]] std::optional<std::int64_t> best(std::string_view board) const;
    [[nodiscard]] std::optional<Steps> achievement(std::string_view id) const;
    // False, and nothing changed, when the write failed.
    bool saveBest(std::string_view board, std::int64_t value);
    bool saveAchievement(std::string_view id, Steps steps);

private:
    bool exec(const char* sql);
    bool load();

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    // What the file holds, read once at open and kept in step with every write.
    std::map<std::string, std::int64_t, std::less<>> m_best;
    std::map<std::string, Steps, std::less<>> m_steps;
};

} // namespace platform::gameservices
