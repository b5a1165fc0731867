#include "engine/Prefs.h"

#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <set>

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
constexpr const char* kSet = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kCopy = "INSERT INTO prefs(key, type, value) SELECT ?2, type, value FROM prefs WHERE key = ?1";

// Floats are stored as their 32-bit pattern in an INTEGER: SQLite turns a NaN into NULL
// and may fold -0.0 into 0, and a float must read back bit for bit.
// The outbox (engine::Outbox) shares the file so that a grant and the message that reports
// it commit together; AUTOINCREMENT keeps a removed row's number from coming back, so the
// order of sending is the order of adding.
StoreLayout layout() {
    return {"preference store",
            {"prefs", "outbox"},
            {"SELECT key, type, value FROM prefs LIMIT 0", "SELECT seq, id, path, body, created FROM outbox LIMIT 0"},
            {"CREATE TABLE IF NOT EXISTS prefs("
             "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
             "CREATE TABLE IF NOT EXISTS outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
             "path TEXT NOT NULL, body TEXT NOT NULL, created INTEGER NOT NULL)"}};
}

struct Store {
    std::recursive_mutex mutex;
    SqliteStore db{layout()};
    std::set<std::string, std::less<>> toldDamaged; // keys whose damage the log has had, this run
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

void bindKey(sqlite3_stmt* stmt, std::string_view key, int index = 1) {
    sqlite3_bind_text(stmt, index, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// One row as stored. Only this build's writes are trusted to fit: a value its type cannot
// hold (an int beyond 32 bits, text or a real in an int's place, float bits beyond 32, a
// type code of none) came from elsewhere (another program, a hand edit, a build with wider
// values) and is damage of that key. A damaged key reads as the default, never as a value
// cut down to fit, and the next write to it keeps the row aside first (keepAside), so what
// the player really had is neither misread nor destroyed.
struct Row {
    int type = 0; // kTypeInt, kTypeFloat, kTypeString; 0 for anything else
    bool sound = false;
    std::string shown; // the value as the log shows it
};

Row readRow(sqlite3_stmt* st) {
    Row row;
    if (sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
        const sqlite3_int64 type = sqlite3_column_int64(st, 0);
        if (type == kTypeInt || type == kTypeFloat || type == kTypeString)
            row.type = static_cast<int>(type);
    }
    const int storage = sqlite3_column_type(st, 1);
    const sqlite3_int64 number = sqlite3_column_int64(st, 1);
    switch (row.type) {
    case kTypeInt:
        row.sound = storage == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
                    number <= std::numeric_limits<std::int32_t>::max();
        break;
    case kTypeFloat:
        row.sound = storage == SQLITE_INTEGER && number >= 0 && number <= std::numeric_limits<std::uint32_t>::max();
        break;
    case kTypeString: row.sound = storage == SQLITE_TEXT; break;
    default: break;
    }
    if (!row.sound) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        row.shown = storage == SQLITE_NULL   ? "nothing"
                    : storage == SQLITE_BLOB ? std::to_string(sqlite3_column_bytes(st, 1)) + " bytes"
                                             : std::string(text ? text : "");
        row.shown += " (type " + std::to_string(sqlite3_column_int64(st, 0)) + ")";
    }
    return row;
}

// Looks the key up and hands its row to read; def when there is none. A damaged row is
// logged once a run and reads as def.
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
    if (rc == SQLITE_ROW) {
        const Row row = readRow(get);
        if (row.sound)
            result = read(get, row.type, def);
        else if (s.toldDamaged.emplace(key).second)
            core::Logs::write(core::LogLevel::Error, "preference store: \"" + std::string(key) + "\" holds " +
                                                         row.shown +
                                                         ", which no value of its type can be; it reads "
                                                         "as the default and is kept aside at the next write");
    } else if (rc != SQLITE_DONE) {
        core::Logs::write(core::LogLevel::Error,
                          std::string("preference store read failed: ") + sqlite3_errmsg(s.db.db()));
    }
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return result;
}

// Whether key holds a row, and whether that row is sound.
std::optional<bool> rowSound(std::string_view key) {
    Store& s = store();
    sqlite3_stmt* get = s.db.statement(kGet);
    if (!get)
        return std::nullopt;
    bindKey(get, key);
    std::optional<bool> sound;
    if (sqlite3_step(get) == SQLITE_ROW)
        sound = readRow(get).sound;
    sqlite3_reset(get);
    sqlite3_clear_bindings(get);
    return sound;
}

// Inside the write's transaction, before it: a damaged row of key is copied, exactly as
// stored, to "<key>.bad-<local time>" (a free one), so the write cannot destroy it. The copy
// and the write commit together or not at all.
void keepAside(std::string_view key) {
    Store& s = store();
    if (rowSound(key).value_or(true))
        return;
    const std::string stem = std::string(key) + SqliteStore::asideSuffix();
    std::string aside = stem;
    for (int n = 1; rowSound(aside).has_value(); ++n)
        aside = stem + "-" + std::to_string(n);
    sqlite3_stmt* copy = s.db.statement(kCopy);
    if (copy) {
        bindKey(copy, key);
        bindKey(copy, aside, 2);
    }
    if (s.db.write(copy))
        core::Logs::write(core::LogLevel::Error, "preference store: kept the damaged value of \"" + std::string(key) +
                                                     "\" as \"" + aside + "\" before writing over it");
    if (const auto told = s.toldDamaged.find(key); told != s.toldDamaged.end())
        s.toldDamaged.erase(told);
}

// Runs one write statement inside a transaction (the caller's, or one of its own); key is
// the one it writes over, none when it clears the store.
template <typename Bind>
void execute(const char* sql, std::optional<std::string_view> key, Bind bind) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    s.db.transaction([&] {
        if (key)
            keepAside(*key);
        else
            s.toldDamaged.clear();
        sqlite3_stmt* stmt = s.db.statement(sql);
        if (stmt)
            bind(stmt);
        s.db.write(stmt);
    });
}

int storedType(std::string_view key) {
    return query(key, 0, [](sqlite3_stmt*, int type, int) { return type; });
}

template <typename Bind>
void store(std::string_view key, int type, Bind bindValue) {
    execute(kSet, key, [&](sqlite3_stmt* stmt) {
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
    return query(key, def, [](sqlite3_stmt* st, int type, std::int32_t d) {
        return type == kTypeInt ? static_cast<std::int32_t>(sqlite3_column_int64(st, 1)) : d;
    });
}

float Prefs::getFloat(std::string_view key, float def) {
    return query(key, def, [](sqlite3_stmt* st, int type, float d) {
        return type == kTypeFloat ? bitsToFloat(static_cast<std::uint32_t>(sqlite3_column_int64(st, 1))) : d;
    });
}

std::string Prefs::getString(std::string_view key, std::string_view def) {
    return query(key, std::string(def), [](sqlite3_stmt* st, int type, std::string d) {
        if (type != kTypeString)
            return d;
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
    execute(kDelete, key, [&](sqlite3_stmt* st) { bindKey(st, key); });
}

void Prefs::deleteAll() {
    execute(kDeleteAll, std::nullopt, [](sqlite3_stmt*) {});
}

bool Prefs::transaction(const std::function<void()>& body) {
    Store& s = store();
    // Held for the whole body: other threads wait until the transaction ends, while calls from the
    // body lock again without blocking.
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    return s.db.transaction(body);
}

void Prefs::withStore(const std::function<void(SqliteStore&)>& body) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    body(s.db);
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

bool Prefs::keptAside() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    ensureOpen(s);
    return keptAside(s.db.place());
}

bool Prefs::keptAside(const std::filesystem::path& file) { return SqliteStore::hasMovedAside(file); }

std::filesystem::path Prefs::lastMovedAside() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.db.lastMovedAside();
}

} // namespace engine
