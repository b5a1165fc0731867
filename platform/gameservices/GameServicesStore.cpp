/*
 * Keeps the best score of each board and the steps of each achievement in SQLite, with a copy of
 * both tables in memory. Opening a file reads both tables into maps, and lookups answer from those
 * maps without touching the database. A save goes the other way: the row is written inside a
 * transaction first, and the map follows only if that write succeeded. Lookups therefore find
 * nothing until open() has run, and close() empties the maps again.
 */
#include "platform/gameservices/GameServicesStore.h"

#include "engine/SqliteStore.h"

#include <sqlite3.h>

namespace platform::gameservices {
namespace {

engine::StoreLayout layout() {
    // The LIMIT 0 selects return no rows, yet fail to prepare if a table or column is missing.
    return {"game services store",
            {"scores", "achievements"},
            {"SELECT board, value FROM scores LIMIT 0", "SELECT id, steps, unlocked FROM achievements LIMIT 0"},
            {"CREATE TABLE IF NOT EXISTS scores(board TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
             "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, steps INTEGER NOT NULL, "
             "unlocked INTEGER NOT NULL) WITHOUT ROWID"}};
}

// Copies by byte count, so embedded zero bytes survive; a NULL column gives an empty string.
std::string columnText(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

} // namespace

GameServicesStore::GameServicesStore() : m_store(std::make_unique<engine::SqliteStore>(layout())) {}

GameServicesStore::~GameServicesStore() { close(); }

// Closing first drops the previous file's entries, so switching files never mixes two players'
// data.
void GameServicesStore::open(const std::filesystem::path& file) {
    close();
    m_store->open(file);
    m_file = file;
    load();
}

bool GameServicesStore::isOpen() const { return m_store->isOpen(); }

bool GameServicesStore::inMemory() const { return m_store->inMemory(); }

const std::filesystem::path& GameServicesStore::file() const { return m_store->file(); }

void GameServicesStore::load() {
    m_best.clear();
    m_steps.clear();
    sqlite3_stmt* scores = m_store->statement("SELECT board, value FROM scores");
    sqlite3_stmt* steps = m_store->statement("SELECT id, steps, unlocked FROM achievements");
    while (scores && sqlite3_step(scores) == SQLITE_ROW)
        m_best[columnText(scores, 0)] = sqlite3_column_int64(scores, 1);
    while (steps && sqlite3_step(steps) == SQLITE_ROW)
        m_steps[columnText(steps, 0)] = Steps{sqlite3_column_int(steps, 1), sqlite3_column_int(steps, 2) != 0};
    // Resetting a null statement is a harmless no-op, so one that failed to prepare needs no check
    // here.
    sqlite3_reset(scores);
    sqlite3_reset(steps);
}

void GameServicesStore::close() {
    m_store->close();
    m_file.clear();
    m_best.clear();
    m_steps.clear();
}

// No value means no stored row, which differs from a stored best of 0.
std::optional<std::int64_t> GameServicesStore::best(std::string_view board) const {
    if (auto it = m_best.find(board); it != m_best.end())
        return it->second;
    return std::nullopt;
}

std::optional<GameServicesStore::Steps> GameServicesStore::achievement(std::string_view id) const {
    if (auto it = m_steps.find(id); it != m_steps.end())
        return it->second;
    return std::nullopt;
}

// False when the store is closed; bind is skipped when the statement could not be prepared.
template <typename Bind>
bool GameServicesStore::write(const char* sql, Bind bind) {
    if (!m_store->isOpen())
        return false;
    bool done = false;
    m_store->transaction([&] {
        sqlite3_stmt* st = m_store->statement(sql);
        if (st)
            bind(st);
        done = m_store->write(st);
    });
    return done;
}

// Overwrites unconditionally: with 40 stored, saving 30 leaves 30, so keeping the higher score is
// up to the caller.
bool GameServicesStore::saveBest(std::string_view board, std::int64_t value) {
    const bool done =
        write("INSERT INTO scores(board, value) VALUES(?1, ?2) "
              "ON CONFLICT(board) DO UPDATE SET value = excluded.value",
              [&](sqlite3_stmt* st) {
                  // The view may lack a terminating zero, hence the explicit length;
                  // SQLITE_TRANSIENT makes SQLite take its own copy.
                  sqlite3_bind_text(st, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
                  sqlite3_bind_int64(st, 2, value);
              });
    if (done)
        m_best[std::string(board)] = value;
    return done;
}

// Replaces steps and flag together, so pass the full state: {30, false} over {50, true} locks the
// achievement again.
bool GameServicesStore::saveAchievement(std::string_view id, Steps steps) {
    const bool done = write("INSERT INTO achievements(id, steps, unlocked) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(id) DO UPDATE SET steps = excluded.steps, unlocked = excluded.unlocked",
                            [&](sqlite3_stmt* st) {
                                sqlite3_bind_text(st, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
                                sqlite3_bind_int64(st, 2, steps.steps);
                                sqlite3_bind_int64(st, 3, steps.unlocked ? 1 : 0);
                            });
    if (done)
        m_steps[std::string(id)] = steps;
    return done;
}

} // namespace platform::gameservices
