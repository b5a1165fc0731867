/*
 * Keeps a small SQLite store usable when its file is damaged or cannot be written. Opening checks
 * the file before changing it; a damaged one is renamed and replaced by an empty store, while
 * other failures lead to an in-memory store filled with what can be read. Writes go through a
 * transaction whose body may run again after such a switch; the first failed write is recorded in
 * the object and decides between commit and rollback. Cached statements live only as long as their
 * connection. The notice flags and the commit listener are shared by all stores in the process.
 */
#include "engine/SqliteStore.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include <sqlite3.h>

#include "core/Logs.h"

namespace engine {
namespace {

bool s_unsavedNotice = false;
bool s_movedAsideNotice = false;

// sqlite3_errmsg describes the latest call on the connection, so read it before finalizing or
// closing anything.
std::string dbError(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

bool isDamage(int rc) {
    // Extended result codes carry the primary code in the low byte: 267 & 0xff is 11,
    // SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

void logError(const std::string& text) { core::Logs::write(core::LogLevel::Error, text); }

// A file that does not even start like a database is refused before SQLite opens it, since
// opening would rebuild its -shm.
bool hasForeignHeader(const std::filesystem::path& file) {
    std::FILE* f = std::fopen(file.c_str(), "rbe");
    if (!f)
        return false;
    char head[16] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The literal's closing NUL is the sixteenth byte compared. An empty file passes, since SQLite
    // takes it as a new database; one of 1 to 15 bytes is foreign. A file that cannot be opened
    // passed above, leaving the verdict to SQLite.
    return n > 0 && (n < sizeof head || std::memcmp(head, "SQLite format 3", sizeof head) != 0);
}

std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool isThere(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling link counts as present and its name
    // is not reused.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Renames the store and its companions to one fresh name; the companions keep SQLite's
// suffixes, so the moved store still opens with its WAL.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file) {
    std::filesystem::path target;
    for (int n = 0; n < 1000; ++n) {
        target = file;
        // The first candidate has only the time stamp; later ones add -1, -2 and so on while the
        // name is taken.
        target += SqliteStore::asideSuffix() + (n ? "-" + std::to_string(n) : "");
        if (!isThere(target))
            break;
    }
    if (isThere(target))
        return std::nullopt;
    bool movedMain = false;
    // The main file goes first: if it cannot be renamed, nothing has moved yet.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        auto from = file;
        from += suffix;
        if (!isThere(from))
            continue;
        auto to = target;
        to += suffix;
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec && *suffix == '\0')
            return std::nullopt;
        movedMain = movedMain || *suffix == '\0';
    }
    if (!movedMain)
        return std::nullopt;
    return target;
}

// The file as a read-only URI; immutable also reads a file whose folder forbids the -shm
// that a WAL reader needs, at the price of the WAL's last commits.
std::string readOnlyUri(const std::filesystem::path& file, bool immutable) {
    std::string uri = "file:";
    for (const char c : file.string()) {
        // These characters have a meaning in a URI: a#b.db becomes file:a%23b.db?mode=ro, where a
        // bare # would cut the name off.
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + (immutable ? "?immutable=1" : "?mode=ro");
}

// Runs SQL that may return rows; the first row's first column when asked for.
int exec(sqlite3* db, const std::string& sql, std::string* firstValue = nullptr, std::string* error = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled, so each schema or probe entry must hold a
    // single statement.
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (firstValue && firstValue->empty()) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                *firstValue = text ? text : "";
            }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK && error)
        *error = dbError(db, rc);
    sqlite3_finalize(stmt);
    return rc;
}

// Whether db holds a sound store of this layout: integrity, no other tables, the shape of
// ours. Empty when it does; otherwise why not, with rc telling whether the file is to blame.
std::string checkContents(sqlite3* db, const StoreLayout& layout, int& rc) {
    std::string answer;
    std::string error;
    rc = exec(db, "PRAGMA quick_check", &answer, &error);
    if (rc != SQLITE_OK)
        return error;
    // quick_check reports problems as rows while the call itself succeeds, so a bad answer is
    // turned into an error code that isDamage() recognises.
    if (answer != "ok") {
        rc = SQLITE_CORRUPT;
        return "integrity check: " + (answer.empty() ? std::string("no answer") : answer);
    }
    sqlite3_stmt* names = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &names, nullptr);
    std::vector<std::string> present;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(names)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(names, 0));
            present.emplace_back(text ? text : "");
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    error = rc == SQLITE_OK ? std::string() : dbError(db, rc);
    sqlite3_finalize(names);
    if (rc != SQLITE_OK)
        return error;
    for (const std::string& name : present) {
        const bool ours = std::find(layout.tables.begin(), layout.tables.end(), name) != layout.tables.end();
        // SQLite's own tables, such as sqlite_sequence, are let through. A foreign table is
        // reported as SQLITE_NOTADB, which open() answers by moving the file aside.
        if (!ours && name.rfind("sqlite_", 0) != 0) {
            rc = SQLITE_NOTADB;
            return "holds a table of another program: " + name;
        }
    }
    for (std::size_t i = 0; i < layout.tables.size() && i < layout.probes.size(); ++i) {
        // tables[i] and probes[i] belong together. A table not there yet is no error, since
        // openChecked() runs the schema afterwards.
        if (std::find(present.begin(), present.end(), layout.tables[i]) == present.end())
            continue;
        if (exec(db, layout.probes[i], nullptr, &error) != SQLITE_OK) {
            rc = SQLITE_NOTADB;
            return "unexpected layout: " + error;
        }
    }
    rc = SQLITE_OK;
    return {};
}

} // namespace

bool SqliteStore::takeUnsavedNotice() { return std::exchange(s_unsavedNotice, false); }

std::string SqliteStore::asideSuffix() { return ".bad-" + localStamp(); }

bool SqliteStore::takeMovedAsideNotice() { return std::exchange(s_movedAsideNotice, false); }

bool SqliteStore::hasMovedAside(const std::filesystem::path& file) {
    // Must match the start of what asideSuffix() produces; the stamp after it may be anything.
    const std::string prefix = file.filename().string() + ".bad-";
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

void SqliteStore::closeDb() {
    // sqlite3_close refuses a connection that still has live statements, so they go first.
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_inMemory = false;
}

// Unlike closeDb(), this also forgets the file and the transaction state; toMemory() relies on
// closeDb() keeping m_file.
void SqliteStore::close() {
    closeDb();
    m_file.clear();
    m_depth = 0;
    m_failedRc = 0;
}

bool SqliteStore::openChecked(const std::filesystem::path& file, Failure& failure) {
    closeDb();
    const bool memory = file.empty();
    // Callers build the reason as an argument, so it is read from the connection before closeDb()
    // drops it. After a failure m_db is null.
    auto fail = [&](std::string why, bool damaged) {
        closeDb();
        failure = Failure{std::move(why), damaged};
        return false;
    };
    if (!memory && isThere(file)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec))
            return fail("not a file", true);
        if (hasForeignHeader(file))
            return fail("not a database", true);
    }
    const std::string name = memory ? ":memory:" : file.string();
    int rc = sqlite3_open_v2(name.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return fail(dbError(m_db, rc), isDamage(rc));
    // While the file is being checked nothing may be written into it: a damaged store is
    // kept exactly as found, WAL included.
    int on = 1;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    sqlite3_busy_timeout(m_db, 2000);
    // SQLite may open a write-protected file read-only and still report success. That is not
    // damage, so open() leaves the file in place and reads it into memory.
    if (!memory && sqlite3_db_readonly(m_db, "main") == 1)
        return fail("the file is read-only", false);
    const std::string problem = checkContents(m_db, m_layout, rc);
    if (!problem.empty())
        return fail(problem, isDamage(rc));

#ifdef __EMSCRIPTEN__
    // The browser's files live in memory and go to IndexedDB whole, between transactions:
    // WAL's shared memory has no place there, and a rollback journal never outlives a
    // transaction, so the stored folder is always one committed state.
    std::vector<std::string> setup{"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"};
#else
    std::vector<std::string> setup{"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"};
#endif
    // The schema runs on every open, existing stores included, so its statements must succeed when
    // the tables are already there.
    setup.insert(setup.end(), m_layout.schema.begin(), m_layout.schema.end());
    for (const std::string& sql : setup) {
        std::string error;
        if ((rc = exec(m_db, sql, nullptr, &error)) != SQLITE_OK)
            return fail(error, isDamage(rc));
    }
    // The file has passed its checks, so closing may checkpoint and remove the WAL again.
    int off = 0;
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &off);
    m_inMemory = memory;
    return true;
}

void SqliteStore::open(const std::filesystem::path& file) {
    close();
    m_file = file;
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    Failure failure;
    if (openChecked(file, failure))
        return;
    const std::string where = m_layout.what + " " + file.string();
    // Only damage justifies moving the file. After any other failure it stays in place, and its
    // contents are read into memory where possible.
    if (!failure.damaged || !isThere(file)) {
        toMemory(failure.reason, true);
        return;
    }
    if (const auto moved = moveAside(file)) {
        m_movedAside = *moved;
        s_movedAsideNotice = true;
        logError(where + " is unusable (" + failure.reason + "); moved it to " + moved->string() +
                 " and started an empty store");
        Failure second;
        if (openChecked(file, second))
            return;
        toMemory(second.reason, false);
        return;
    }
    logError(where + " is unusable (" + failure.reason + ") and could not be moved aside");
    toMemory(failure.reason, false);
}

void SqliteStore::toMemory(const std::string& reason, bool readFile) {
    // Taken before closeDb() resets both members. True after a failed write, false after a failed
    // open, where openChecked() has already closed the connection.
    const bool wasFile = m_db && !m_inMemory;
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a connection even when it fails, and that one must still
        // be closed.
        sqlite3_close(memory);
        memory = nullptr;
    }
    // Where the contents come from: the connection in use (a write failed), or the file
    // opened again read-only.
    bool copied = false;
    auto copyFrom = [&](sqlite3* source) {
        int rc = SQLITE_OK;
        if (!memory || !checkContents(source, m_layout, rc).empty())
            return false;
        sqlite3_backup* backup = sqlite3_backup_init(memory, "main", source, "main");
        if (!backup)
            return false;
        // -1 copies all pages in one step; any result but SQLITE_DONE means the copy is
        // incomplete.
        rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        return rc == SQLITE_DONE;
    };
    if (readFile && wasFile)
        copied = copyFrom(m_db);
    if (readFile && !copied && !m_file.empty() && isThere(m_file)) {
        for (const bool immutable : {false, true}) {
            sqlite3* source = nullptr;
            const std::string uri = readOnlyUri(m_file, immutable);
            if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK)
                copied = copyFrom(source);
            sqlite3_close(source);
            if (copied)
                break;
        }
    }
    closeDb();
    // Null when even the memory database failed: statement() then gives null, and transaction()
    // returns false without running its body.
    m_db = memory;
    m_inMemory = true;
    for (const std::string& sql : m_layout.schema)
        if (m_db)
            exec(m_db, sql);
    const std::string where = m_layout.what + " " + m_file.string();
    logError(where + " cannot be written (" + reason + "); " +
             (copied ? "what it holds was read, and this run" : "this run") +
             " keeps its changes in memory only: they are lost when the game ends");
    s_unsavedNotice = true;
}

void SqliteStore::recoverFrom(int rc, const std::string& reason) {
    if (isDamage(rc) && !m_inMemory) {
        // open() takes a reference and its close() clears m_file, so passing m_file itself would
        // leave it an empty path.
        const std::filesystem::path file = m_file;
        open(file);
    } else {
        toMemory(reason, true);
    }
}

sqlite3_stmt* SqliteStore::statement(const std::string& sql) {
    if (!m_db)
        return nullptr;
    // Statements are cached by SQL text and owned by the store. Callers must not finalize them,
    // nor keep them across a transaction retry, where closeDb() may have freed them.
    if (auto it = m_statements.find(sql); it != m_statements.end())
        return it->second;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        logError(m_layout.what + ": cannot prepare " + sql + ": " + dbError(m_db, rc));
        return nullptr;
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

namespace {
std::function<void()>& commitListener() {
    static std::function<void()> listener;
    return listener;
}
} // namespace

void SqliteStore::setCommitListener(std::function<void()> listener) { commitListener() = std::move(listener); }

// The body can run up to three times, so it must fetch its statements and bind their values anew
// on each run. With a full disk, attempt 0 fails, the store moves to memory, and attempt 1 commits
// there and returns false. With a damaged file, attempt 0 fails, open() moves the file aside, and
// attempt 1 commits to the fresh file and returns true.
bool SqliteStore::transaction(const std::function<void()>& body) {
    if (m_depth > 0) {
        // A nested call joins the outer transaction: true means that no write has failed so far,
        // not that anything is committed.
        body();
        return m_failedRc == 0;
    }
    // Each attempt leaves the store on firmer ground: file, then a fresh file or memory.
    for (int attempt = 0; attempt < 3 && m_db; ++attempt) {
        m_failedRc = 0;
        m_failedReason.clear();
        std::string error;
        int rc = exec(m_db, "BEGIN IMMEDIATE", nullptr, &error);
        if (rc == SQLITE_OK) {
            m_depth = 1;
            body();
            m_depth = 0;
            if (m_failedRc == 0) {
                rc = exec(m_db, "COMMIT", nullptr, &error);
                if (rc == SQLITE_OK) {
                    if (!m_inMemory && commitListener())
                        commitListener()();
                    // A commit to memory still gives false: the result tells whether the data
                    // outlasts the run.
                    return !m_inMemory;
                }
            } else {
                rc = m_failedRc;
                error = m_failedReason;
            }
            // Some errors make SQLite roll back by itself, and a ROLLBACK without an open
            // transaction would only fail. A transaction left open would make the next BEGIN fail.
            if (!sqlite3_get_autocommit(m_db))
                exec(m_db, "ROLLBACK");
        }
        m_failedRc = 0;
        logError(m_layout.what + " write failed: " + error);
        // Another process holding the file is a moment, not the file: nothing is written,
        // and the caller hears of it. Memory has nothing further to fall back to.
        const int primary = rc & 0xff;
        if (m_inMemory || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return false;
        recoverFrom(rc, error);
    }
    return false;
}

bool SqliteStore::write(sqlite3_stmt* stmt) {
    assert(m_depth > 0 && "writes run inside transaction(), which can run them again elsewhere");
    // After the first failure the body's remaining writes are skipped, so the recorded code and
    // reason stay those of the original cause.
    if (m_failedRc != 0) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return false;
    }
    const int rc = stmt ? sqlite3_step(stmt) : SQLITE_ERROR;
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        m_failedRc = rc;
        m_failedReason = m_db ? dbError(m_db, rc) : "no store";
    }
    // Leaves the cached statement ready for its next use, with no bound value of this write left
    // in it.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return m_failedRc == 0;
}

} // namespace engine
