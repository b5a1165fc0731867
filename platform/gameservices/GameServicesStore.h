#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class SqliteStore;
}

namespace platform::gameservices {

// The local services' own SQLite file: each board's best score and each achievement's
// steps. Every change is written through in its own transaction (WAL, synchronous=NORMAL)
// before it is taken as accepted, so an accepted report survives a crash. The file follows
// the stores' one recovery policy (engine::SqliteStore): a damaged one is moved aside, one
// that cannot be written now is read and this run goes on in memory. Main thread only.
class GameServicesStore final {
public:
    struct Steps {
        int steps = 0;
        bool unlocked = false;
        friend bool operator==(const Steps&, const Steps&) = default;
    };

    GameServicesStore();
    ~GameServicesStore();
    GameServicesStore(const GameServicesStore&) = delete;
    GameServicesStore& operator=(const GameServicesStore&) = delete;

    void open(const std::filesystem::path& file);
    void close();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool inMemory() const;
    // The file in use; empty while the store runs in memory.
    [[nodiscard]] const std::filesystem::path& file() const;
    // Where the store was opened, also while it runs in memory.
    [[nodiscard]] const std::filesystem::path& place() const { return m_file; }

    [[nodiscard]] std::optional<std::int64_t> best(std::string_view board) const;
    [[nodiscard]] std::optional<Steps> achievement(std::string_view id) const;
    // False, and nothing changed, when the write failed.
    bool saveBest(std::string_view board, std::int64_t value);
    bool saveAchievement(std::string_view id, Steps steps);

private:
    void load();
    template <typename Bind>
    bool write(const char* sql, Bind bind);

    std::unique_ptr<engine::SqliteStore> m_store;
    std::filesystem::path m_file;
    // What the file holds, read once at open and kept in step with every write.
    std::map<std::string, std::int64_t, std::less<>> m_best;
    std::map<std::string, Steps, std::less<>> m_steps;
};

} // namespace platform::gameservices
