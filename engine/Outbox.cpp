/*
 * Keeps a persistent queue of messages in the outbox table, reaching it through Prefs::withStore
 * and so under the preference store's lock. Adding and removing run in a transaction, while
 * first() and entries() return copies in seq order and take nothing off the queue. A sender
 * therefore reads an entry, delivers it, then passes its seq to remove().
 */
#include "engine/Outbox.h"

#include "engine/Prefs.h"
#include "engine/SqliteStore.h"

#include <chrono>

#include <sqlite3.h>

namespace engine {
namespace {

constexpr const char* kAdd = "INSERT OR IGNORE INTO outbox(id, path, body, created) VALUES(?1, ?2, ?3, ?4)";
constexpr const char* kSelect = "SELECT seq, id, path, body, created FROM outbox ORDER BY seq";
constexpr const char* kFirst = "SELECT seq, id, path, body, created FROM outbox ORDER BY seq LIMIT 1";
constexpr const char* kRemove = "DELETE FROM outbox WHERE seq = ?1";

// The length is passed because a string_view need not end in a zero; SQLITE_TRANSIENT makes SQLite
// copy the bytes, so the view may die before the step.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// SQLite gives a null pointer for an empty value, hence the fallback; the byte count keeps any
// embedded zeros.
std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

std::vector<OutboxEntry> select(const char* sql) {
    std::vector<OutboxEntry> out;
    Prefs::withStore([&](SqliteStore& store) {
        sqlite3_stmt* stmt = store.statement(sql);
        if (!stmt)
            return;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out.push_back({sqlite3_column_int64(stmt, 0), columnText(stmt, 1), columnText(stmt, 2), columnText(stmt, 3),
                           sqlite3_column_int64(stmt, 4)});
        // Ends the read, which a statement left on a row would hold open.
        sqlite3_reset(stmt);
    });
    return out;
}

} // namespace

bool Outbox::add(std::string_view id, std::string_view path, std::string_view body) {
    bool added = false;
    // Taken once, outside the transaction, so a second run of the body stores the same time.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    Prefs::withStore([&](SqliteStore& store) {
        store.transaction([&] {
            // The body may run again (see SqliteStore::transaction): it starts afresh.
            added = false;
            sqlite3_stmt* stmt = store.statement(kAdd);
            if (!stmt)
                return;
            bindText(stmt, 1, id);
            bindText(stmt, 2, path);
            bindText(stmt, 3, body);
            sqlite3_bind_int64(stmt, 4, now);
            // A duplicate id is ignored without an error and changes 0 rows, so success alone does
            // not prove an insert.
            added = store.write(stmt) && sqlite3_changes(store.db()) == 1;
        });
    });
    return added;
}

std::optional<OutboxEntry> Outbox::first() {
    std::vector<OutboxEntry> one = select(kFirst);
    if (one.empty())
        return std::nullopt;
    return std::move(one.front());
}

std::vector<OutboxEntry> Outbox::entries() { return select(kSelect); }

// Deletes by seq rather than id, so a later message that reuses the id is not touched.
void Outbox::remove(std::int64_t seq) {
    Prefs::withStore([&](SqliteStore& store) {
        store.transaction([&] {
            sqlite3_stmt* stmt = store.statement(kRemove);
            if (!stmt)
                return;
            sqlite3_bind_int64(stmt, 1, seq);
            store.write(stmt);
        });
    });
}

} // namespace engine
