#include "platform/gameservices/GameServicesStore.h"

#include "core/Logs.h"

#include <sqlite3.h>

namespace platform::gameservices {
namespace {

constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS scores(board TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID",
    "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY NOT NULL, steps INTEGER NOT NULL, "
    "unlocked INTEGER NOT NULL) WITHOUT ROWID",
};

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    [[nodiscard]] bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt* get() const { return m_stmt; }
    // A statement that failed to prepare takes no bindings (and runWrite refuses it).
    void bind(int i, std::string_view text) {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, std::int64_t value) {
        if (m_stmt)
            sqlite3_bind_int64(m_stmt, i, value);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

// Runs a write; false, logged, when it did not complete.
bool runWrite(sqlite3* db, Statement& st, const char* what) {
    if (st.ok() && sqlite3_step(st.get()) == SQLITE_DONE)
        return true;
    core::Logs::write(core::LogLevel::Error, std::string("game services store: ") + what + " not saved: " + sqlite3_errmsg(db));
    return false;
}

std::string columnText(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : std::string();
}

} // namespace

bool GameServicesStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    core::Logs::write(core::LogLevel::Error,
                      std::string("game services store: ") + (err ? err : "error") + " in " + sql);
    sqlite3_free(err);
    return false;
}

bool GameServicesStore::open(const std::filesystem::path& file) {
    close();
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        core::Logs::write(core::LogLevel::Error, "game services store: cannot open " + file.string() + ": " +
                                                     (m_db ? sqlite3_errmsg(m_db) : "out of memory"));
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, 2000);
    // The journal mode is switched only once the file is known to be a database: on a
    // foreign file the first statement fails before anything is written into it.
    bool ok = exec("PRAGMA schema_version") && exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL");
    for (const char* sql : kSchema)
        ok = ok && exec(sql);
    ok = ok && load();
    if (!ok) {
        core::Logs::write(core::LogLevel::Error, "game services store: " + file.string() + " is unusable; the services run without a store");
        close();
        return false;
    }
    m_file = file;
    return true;
}

bool GameServicesStore::load() {
    m_best.clear();
    m_steps.clear();
    Statement scores(m_db, "SELECT board, value FROM scores");
    Statement steps(m_db, "SELECT id, steps, unlocked FROM achievements");
    if (!scores.ok() || !steps.ok())
        return false;
    int rc;
    while ((rc = sqlite3_step(scores.get())) == SQLITE_ROW)
        m_best[columnText(scores.get(), 0)] = sqlite3_column_int64(scores.get(), 1);
    if (rc != SQLITE_DONE)
        return false;
    while ((rc = sqlite3_step(steps.get())) == SQLITE_ROW)
        m_steps[columnText(steps.get(), 0)] =
            Steps{sqlite3_column_int(steps.get(), 1), sqlite3_column_int(steps.get(), 2) != 0};
    return rc == SQLITE_DONE;
}

void GameServicesStore::close() {
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_file.clear();
    m_best.clear();
    m_steps.clear();
}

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

bool GameServicesStore::saveBest(std::string_view board, std::int64_t value) {
    if (!m_db)
        return false;
    Statement st(m_db, "INSERT INTO scores(board, value) VALUES(?1, ?2) "
                       "ON CONFLICT(board) DO UPDATE SET value = excluded.value");
    st.bind(1, board);
    st.bind(2, value);
    if (!runWrite(m_db, st, "score"))
        return false;
    m_best[std::string(board)] = value;
    return true;
}

bool GameServicesStore::saveAchievement(std::string_view id, Steps steps) {
    if (!m_db)
        return false;
    Statement st(m_db, "INSERT INTO achievements(id, steps, unlocked) VALUES(?1, ?2, ?3) "
                       "ON CONFLICT(id) DO UPDATE SET steps = excluded.steps, unlocked = excluded.unlocked");
    st.bind(1, id);
    st.bind(2, static_cast<std::int64_t>(steps.steps));
    st.bind(3, static_cast<std::int64_t>(steps.unlocked ? 1 : 0));
    if (!runWrite(m_db, st, "achievement"))
        return false;
    m_steps[std::string(id)] = steps;
    return true;
}

} // namespace platform::gameservices
