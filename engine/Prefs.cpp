#include "engine/Prefs.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>

#include <sqlite3.h>

#include "core/Logs.h"
#include "engine/DataDir.h"

namespace engine {
namespace {

// The type column holds these numbers; they are part of the file format.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Floats are stored as their 32-bit pattern in an INTEGER: SQLite turns a NaN into NULL
// and may fold -0.0 into 0, and a float must read back bit for bit.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

struct Store {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    std::filesystem::path path;      // empty for the in-memory fallback
    std::filesystem::path movedAside;
};

Store& store() {
    static Store s;
    return s;
}

void closeDb(Store& s) {
    for (sqlite3_stmt** stmt : {&s.get, &s.set, &s.del, &s.delAll}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (s.db)
        sqlite3_close(s.db);
    s.db = nullptr;
    s.path.clear();
}

std::string dbError(sqlite3* db, int rc) {
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Whether a failure says the file itself is bad, as opposed to this moment being bad (the
// store locked by another process, a full disk, no memory), when it must stay where it is.
bool blamesFile(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
        return false;
    default:
        return true;
    }
}

struct OpenFailure {
    std::string reason;
    bool fileAtFault = true;
};

// A file that does not even start like a database is refused before SQLite opens it, since
// opening would rebuild its -shm.
bool hasForeignHeader(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rbe");
    if (!f)
        return false;
    char head[16] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return n > 0 && (n < sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0);
}

// Opens and checks one file (an empty path: a store in memory). On failure leaves s closed.
std::optional<OpenFailure> openChecked(Store& s, const std::filesystem::path& file) {
    const bool memory = file.empty();
    if (!memory && hasForeignHeader(file))
        return OpenFailure{"not a database", true};
    const std::string name = memory ? ":memory:" : file.string();
    auto fail = [&](std::string why, int rc) {
        closeDb(s);
        return std::optional<OpenFailure>(OpenFailure{std::move(why), blamesFile(rc)});
    };
    int rc = sqlite3_open_v2(name.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return fail(dbError(s.db, rc), rc);
    // While the file is being checked nothing may be written into it: a damaged store is
    // kept exactly as found, WAL included.
    int on = 1;
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(s.db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    sqlite3_busy_timeout(s.db, 2000);
    if (!memory && sqlite3_db_readonly(s.db, "main") == 1)
        return fail("the file is read-only", SQLITE_READONLY);

    sqlite3_stmt* check = nullptr;
    std::string integrity;
    rc = sqlite3_prepare_v2(s.db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            if (!text || std::string_view(text) != "ok")
                integrity = std::string("integrity check: ") + (text ? text : "no answer");
            rc = SQLITE_OK;
        }
    }
    std::string error = rc == SQLITE_OK || rc == SQLITE_DONE ? std::string() : dbError(s.db, rc);
    sqlite3_finalize(check);
    if (!integrity.empty())
        return fail(integrity, SQLITE_CORRUPT);
    if (!error.empty())
        return fail(error, rc);

    // A prefs table of other columns is some other program's file: refused before the
    // switch to WAL below writes into it.
    sqlite3_stmt* layout = nullptr;
    rc = sqlite3_prepare_v2(s.db, "SELECT key, type, value FROM prefs LIMIT 0", -1, &layout, nullptr);
    const std::string layoutError = rc == SQLITE_OK ? std::string() : dbError(s.db, rc);
    sqlite3_finalize(layout);
    if (rc != SQLITE_OK && layoutError != "no such table: prefs")
        return fail("unexpected layout: " + layoutError, rc);

    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kSchema};
    for (const char* sql : setup) {
        char* err = nullptr;
        rc = sqlite3_exec(s.db, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            std::string reason = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return fail(reason, rc);
        }
    }
    struct Statement { sqlite3_stmt** stmt; const char* sql; };
    const Statement statements[] = {
        {&s.get, "SELECT type, value FROM prefs WHERE key = ?1"},
        {&s.set, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        {&s.del, "DELETE FROM prefs WHERE key = ?1"},
        {&s.delAll, "DELETE FROM prefs"},
    };
    for (const Statement& st : statements) {
        rc = sqlite3_prepare_v3(s.db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.stmt, nullptr);
        if (rc != SQLITE_OK)
            return fail("unexpected layout: " + dbError(s.db, rc), rc);
    }
    int off = 0;
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(s.db, "main", SQLITE_FCNTL_PERSIST_WAL, &off);
    s.path = file;
    return std::nullopt;
}

std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the store and its companions to one fresh name; the companions keep SQLite's
// suffixes, so the moved store still opens with its WAL.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 0; n < 1000; ++n) {
        target = file;
        target += ".bad-" + localStamp() + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(std::filesystem::symlink_status(target, ec)))
            break;
    }
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec)))
        return std::nullopt;
    bool movedMain = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        auto from = file;
        from += suffix;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec)))
            continue;
        auto to = target;
        to += suffix;
        std::filesystem::rename(from, to, ec);
        if (ec && *suffix == '\0')
            return std::nullopt;
        movedMain = movedMain || *suffix == '\0';
    }
    if (!movedMain)
        return std::nullopt;
    return target;
}

void openLocked(Store& s, const std::filesystem::path& file) {
    closeDb(s);
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    const auto failure = openChecked(s, file);
    if (!failure)
        return;
    const std::string where = "preference store " + file.string();
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    if (exists && failure->fileAtFault) {
        if (const auto moved = moveAside(file)) {
            s.movedAside = *moved;
            core::Logs::write(core::LogLevel::Error, where + " is unusable (" + failure->reason + "); moved it to " +
                                                         moved->string() + " and started an empty store");
            const auto second = openChecked(s, file);
            if (!second)
                return;
            core::Logs::write(core::LogLevel::Error, where + " cannot be created (" + second->reason + ")");
        } else {
            core::Logs::write(core::LogLevel::Error,
                              where + " is unusable (" + failure->reason + ") and could not be moved aside");
        }
    }
    core::Logs::write(core::LogLevel::Error, where + " cannot be used (" + failure->reason +
                                                 "); this run keeps its preferences in memory only");
    if (const auto memory = openChecked(s, {}))
        core::Logs::write(core::LogLevel::Error, "in-memory preference store failed: " + memory->reason);
}

void ensureOpen(Store& s) {
    if (!s.db)
        openLocked(s, DataDir::get() / Prefs::kFileName);
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs a statement that returns no rows. A store found damaged while running is moved
// aside and replaced, and the statement is not retried: its key is gone with the rest.
template <typename Bind>
void execute(Store& s, sqlite3_stmt* Store::*which, Bind bind) {
    ensureOpen(s);
    sqlite3_stmt* stmt = s.*which;
    if (!stmt)
        return;
    bind(stmt);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE)
        return;
    core::Logs::write(core::LogLevel::Error, "preference store write failed: " + dbError(s.db, rc));
    if (isDamage(rc) && !s.path.empty())
        openLocked(s, std::filesystem::path(s.path));
}

// Looks the key up and hands its row (type, value) to read; def when there is none.
template <typename T, typename Read>
T query(std::string_view key, T def, Read read) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    if (!s.get)
        return def;
    bindKey(s.get, key);
    T result = def;
    const int rc = sqlite3_step(s.get);
    if (rc == SQLITE_ROW)
        result = read(s.get, def);
    else if (rc != SQLITE_DONE)
        core::Logs::write(core::LogLevel::Error, "preference store read failed: " + dbError(s.db, rc));
    sqlite3_reset(s.get);
    sqlite3_clear_bindings(s.get);
    return result;
}

int storedType(std::string_view key) {
    return query(key, 0, [](sqlite3_stmt* st, int) { return sqlite3_column_int(st, 0); });
}

template <typename Bind>
void store(std::string_view key, int type, Bind bindValue) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    execute(s, &Store::set, [&](sqlite3_stmt* stmt) {
        bindKey(stmt, key);
        sqlite3_bind_int(stmt, 2, type);
        bindValue(stmt);
    });
}

} // namespace

void Prefs::open() {
    open(DataDir::get() / kFileName);
}

void Prefs::open(const std::filesystem::path& file) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    openLocked(s, file);
}

void Prefs::close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    closeDb(s);
}

std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) {
    return query(key, def, [](sqlite3_stmt* st, std::int32_t d) {
        return sqlite3_column_int(st, 0) == kTypeInt ? static_cast<std::int32_t>(sqlite3_column_int(st, 1)) : d;
    });
}

float Prefs::getFloat(std::string_view key, float def) {
    return query(key, def, [](sqlite3_stmt* st, float d) {
        if (sqlite3_column_int(st, 0) != kTypeFloat)
            return d;
        return std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(st, 1)));
    });
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    return query(key, std::string(def), [](sqlite3_stmt* st, std::string d) {
        if (sqlite3_column_int(st, 0) != kTypeString)
            return d;
        const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
}

void Prefs::setInt(std::string_view key, std::int32_t value) {
    store(key, kTypeInt, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
    store(key, kTypeFloat, [&](sqlite3_stmt* st) {
        sqlite3_bind_int64(st, 3, std::bit_cast<std::uint32_t>(value));
    });
}

void Prefs::setString(std::string_view key, std::string_view value) {
    store(key, kTypeString, [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::hasKey(std::string_view key) {
    return typeOf(key) != Type::None;
}

Prefs::Type Prefs::typeOf(std::string_view key) {
    switch (storedType(key)) {
    case kTypeInt: return Type::Int;
    case kTypeFloat: return Type::Float;
    case kTypeString: return Type::String;
    default: return Type::None;
    }
}

void Prefs::deleteKey(std::string_view key) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    execute(s, &Store::del, [&](sqlite3_stmt* st) { bindKey(st, key); });
}

void Prefs::deleteAll() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    execute(s, &Store::delAll, [](sqlite3_stmt*) {});
}

std::filesystem::path Prefs::file() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.path;
}

std::filesystem::path Prefs::lastMovedAside() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.movedAside;
}

} // namespace engine
