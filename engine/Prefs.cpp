/*
 * Keeps typed values in one SQLite table, with a row per key and a type number beside each value.
 * Reads go through query; writes go through execute, which wraps each statement in a transaction.
 * Both open the default file first if no store is open. One recursive mutex guards the shared
 * store, because a transaction body calls the getters and setters while the lock is already held.
 */
#include "engine/Prefs.h"

#include <cstring>
#include <mutex>

#include <sqlite3.h>

#include "core/Logs.h"
#include "engine/DataDir.h"
#include "engine/SqliteStore.h"

namespace engine {
namespace {

// A float is stored as its 32 bits, so every value (NaN payloads, -0) reads back as set.
// memcpy rather than std::bit_cast, which the browser build's libc++ lacks.
std::uint32_t floatToBits(float value) {
    // For example, 1.0f becomes 0x3F800000 and is stored as the integer 1065353216.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float bitsToFloat(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The type column holds these numbers; they are part of the file format.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

constexpr const char* kGet = "SELECT type, value FROM prefs WHERE key = ?1";
// The key is the primary key, so setting it again replaces type and value together and the two
// cannot disagree.
constexpr const char* kSet = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

// Floats are stored as their 32-bit pattern in an INTEGER: SQLite turns a NaN into NULL
// and may fold -0.0 into 0, and a float must read back bit for bit.
StoreLayout layout() {
    // The value column has no declared type, so SQLite applies no conversion and keeps integers
    // and text as they were bound.
    return {"preference store",
            {"prefs"},
            {"SELECT key, type, value FROM prefs LIMIT 0"},
            {"CREATE TABLE IF NOT EXISTS prefs("
             "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID"}};
}

struct Store {
    std::recursive_mutex mutex;
    SqliteStore db{layout()};
};

Store& store() {
    static Store s;
    return s;
}

// The caller must hold the store's mutex, as the check and the open have to happen as one step.
void ensureOpen(Store& s) {
    if (!s.db.isOpen())
        s.db.open(DataDir::get() / Prefs::kFileName);
}

void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    // The length is passed because a string_view need not end in NUL, and SQLITE_TRANSIENT makes
    // SQLite take its own copy of the key.
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Runs one write statement inside a transaction (the caller's, or one of its own).
template <typename Bind>
void execute(const char* sql, Bind bind) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    // The statement is fetched and bound inside the body because the transaction may run it again
    // after moving to memory, and that second run needs its own statement and bindings.
    s.db.transaction([&] {
        sqlite3_stmt* stmt = s.db.statement(sql);
        if (stmt)
            bind(stmt);
        s.db.write(stmt);
    });
}

// Looks the key up and hands its row (type, value) to read; def when there is none.
template <typename T, typename Read>
T query(std::string_view key, T def, Read read) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    sqlite3_stmt* get = s.db.statement(kGet);
    if (!get)
        return def;
    bindKey(get, key);
    T result = def;
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW)
        result = read(get, def);
    else if (rc != SQLITE_DONE)
        core::Logs::write(core::LogLevel::Error,
                          std::string("preference store read failed: ") + sqlite3_errmsg(s.db.db()));
    // The reset ends the read and invalidates the column pointers, so read must have returned a
    // copy by now. It also readies the statement for its next use.
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return result;
}

int storedType(std::string_view key) {
    // No stored type has the number 0, so it can stand for a missing key.
    return query(key, 0, [](sqlite3_stmt* st, int) { return sqlite3_column_int(st, 0); });
}

template <typename Bind>
void store(std::string_view key, int type, Bind bindValue) {
    execute(kSet, [&](sqlite3_stmt* stmt) {
        bindKey(stmt, key);
        sqlite3_bind_int(stmt, 2, type);
        bindValue(stmt);
    });
}

} // namespace

void Prefs::open() { open(DataDir::get() / kFileName); }

void Prefs::open(const std::filesystem::path& file) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.db.open(file);
}

// A later get or set reopens the store in DataDir, even if a different file was open before.
void Prefs::close() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.db.close();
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
        return bitsToFloat(static_cast<std::uint32_t>(sqlite3_column_int64(st, 1)));
    });
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    return query(key, std::string(def), [](sqlite3_stmt* st, std::string d) {
        if (sqlite3_column_int(st, 0) != kTypeString)
            return d;
        // SQLite returns a null pointer for a zero-length value, hence the fallback to "". Taking
        // the length from the column keeps any NUL inside the string.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(st, 1));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    });
}

void Prefs::setInt(std::string_view key, std::int32_t value) {
    store(key, kTypeInt, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, value); });
}

void Prefs::setFloat(std::string_view key, float value) {
    // The pattern is bound as 64 bits because it is unsigned: -1.0f is 0xBF800000, or 3212836864,
    // which does not fit a signed 32-bit integer.
    store(key, kTypeFloat, [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 3, floatToBits(value)); });
}

void Prefs::setString(std::string_view key, std::string_view value) {
    store(key, kTypeString, [&](sqlite3_stmt* st) {
        // A default-constructed view has a null pointer and is bound as NULL; the type column
        // still says string, so it reads back as "".
        sqlite3_bind_text(st, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

bool Prefs::hasKey(std::string_view key) { return typeOf(key) != Type::None; }

Prefs::Type Prefs::typeOf(std::string_view key) {
    switch (storedType(key)) {
    case kTypeInt: return Type::Int;
    case kTypeFloat: return Type::Float;
    case kTypeString: return Type::String;
    // A type number outside the three known ones also ends here, so hasKey reports such a row as
    // absent.
    default: return Type::None;
    }
}

void Prefs::deleteKey(std::string_view key) {
    execute(kDelete, [&](sqlite3_stmt* st) { bindKey(st, key); });
}

void Prefs::deleteAll() {
    execute(kDeleteAll, [](sqlite3_stmt*) {});
}

bool Prefs::transaction(const std::function<void()>& body) {
    Store& s = store();
    // Held for the whole body: other threads wait until the transaction ends, while calls from the
    // body lock again without blocking.
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    return s.db.transaction(body);
}

// This and the two queries below report on the store as it is and do not open it.
bool Prefs::inMemory() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.db.inMemory();
}

std::filesystem::path Prefs::file() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.db.file();
}

std::filesystem::path Prefs::lastMovedAside() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.db.lastMovedAside();
}

} // namespace engine
