#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// What a store file must hold to be ours. A file with any other table is some other
// program's: it is treated as damaged and never written into.
struct StoreLayout {
    std::string what; // how the log names the store: "preference store"
    std::vector<std::string> tables; // the only tables the file may hold
    std::vector<std::string> probes; // a SELECT of each table's columns: the shape check
    std::vector<std::string> schema; // CREATE TABLE IF NOT EXISTS of each table
};

// One SQLite file of the game's own (WAL, synchronous=NORMAL) with the one recovery policy
// that every store follows:
// - a file that is really damaged (not a database, failing its integrity check, holding
//   other tables or a table of another shape) is renamed with its -wal, -shm and -journal
//   files to "<file>.bad-<local time>", never deleted, and a fresh file starts;
// - a file that is fine but cannot be written now (a full disk, an I/O error, a read-only
//   file or folder, no permission) stays exactly as it is: its contents are read into
//   memory when they can be, the store runs on in memory for this run, the log says so once
//   and unsavedNotice() turns true so the player can be told once.
// The same holds when a write fails later: the file keeps its last committed state and the
// store moves to memory with it. Main thread only; the owner serialises calls.
class SqliteStore final {
public:
    explicit SqliteStore(StoreLayout layout) : m_layout(std::move(layout)) {}
    ~SqliteStore() { close(); }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Never fails: the store ends open, on the file or in memory.
    void open(const std::filesystem::path& file);
    void close();

    [[nodiscard]] bool isOpen() const { return m_db != nullptr; }
    [[nodiscard]] sqlite3* db() const { return m_db; }
    // The file in use; empty when closed or in memory.
    [[nodiscard]] const std::filesystem::path& file() const { return m_inMemory ? kNoFile : m_file; }
    [[nodiscard]] bool inMemory() const { return m_db && m_inMemory; }
    [[nodiscard]] const std::filesystem::path& lastMovedAside() const { return m_movedAside; }
    // The store's place, also while it runs in memory; empty when closed.
    [[nodiscard]] const std::filesystem::path& place() const { return m_file; }
    [[nodiscard]] bool inTransaction() const { return m_depth > 0; }

    // A statement of this connection, prepared once; it is reset after each use by the
    // caller (Step below does it). Null when it does not prepare.
    sqlite3_stmt* statement(const std::string& sql);

    // Runs body in one transaction; a call inside a transaction joins it. Every write of
    // the body goes through step(), which records the first failure and skips what follows,
    // so a failed body changes nothing. When the file cannot take it the store moves to
    // memory (or to a fresh file, when the file turned out damaged) and runs body again:
    // true when the writes are on disk.
    bool transaction(const std::function<void()>& body);

    // Steps a write statement of statement() and resets it, inside a transaction only (its
    // body fetches the statement, so a run again elsewhere prepares it there). A failure is
    // recorded for the transaction to handle, and later writes of the body are skipped.
    // True when it completed.
    bool write(sqlite3_stmt* stmt);

    // Called after every transaction of any store that ended on its file. The browser
    // build hands the data folder to IndexedDB from here; the desktop sets none.
    static void setCommitListener(std::function<void()> listener);

    // True once, after any store of this process had to stop writing its file.
    static bool takeUnsavedNotice();
    // True once, after any store of this process was found damaged and moved aside: what
    // the player had could not be read, and the game starts afresh.
    static bool takeMovedAsideNotice();
    // Whether a store file of this place was ever moved aside: a "<file>.bad-*" lies next to
    // it. It proves that the game ran here before, whatever the fresh store says.
    [[nodiscard]] static bool hasMovedAside(const std::filesystem::path& file);

    // ".bad-<local time>": what a damaged file's name, or a damaged key's, gets when it is
    // kept aside, so the two can be matched with the log and with each other.
    [[nodiscard]] static std::string asideSuffix();

private:
    struct Failure {
        std::string reason;
        bool damaged = false; // the file itself is bad: move it aside
    };
    // Opens and checks one file; an empty path opens an empty store in memory.
    [[nodiscard]] bool openChecked(const std::filesystem::path& file, Failure& failure);
    void closeDb();
    // The file cannot be written now: read what it holds into memory and go on there.
    void toMemory(const std::string& reason, bool readFile);
    void recoverFrom(int rc, const std::string& reason);

    static inline const std::filesystem::path kNoFile;

    StoreLayout m_layout;
    sqlite3* m_db = nullptr;
    std::filesystem::path m_file; // the store's place, also while it runs in memory
    bool m_inMemory = false;
    std::filesystem::path m_movedAside;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
    int m_depth = 0;
    int m_failedRc = 0; // the first failed write of the open transaction
    std::string m_failedReason;
};

} // namespace engine
