/*
 * Keeps a record of table writes in an SQLite file. Open creates the folder, the database, its
 * settings and its table. Add inserts an entry and returns the new row's id, Finish later sets
 * that row's result, checksum after and detail, and List reads entries back from a given time on.
 * Each method prepares its own statement through the local Statement wrapper, which finalises it
 * on every return path. Failures come back as text built from SQLite's last message on the one
 * connection the journal holds. The interface expects Add before a write and Finish, with the id
 * Add gave, after it.
 */
#include "provisioning/Journal.h"

#include <sqlite3.h>

#include "device/VirtualRemote.h"

namespace kv::provisioning {
namespace {

// Every text column is NOT NULL, so a field not yet known, such as the checksum after in a started
// entry, is stored as the empty text. The time index serves List's range and order, and
// user_version marks this layout as the first.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS writes ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time TEXT NOT NULL,"
    " identity TEXT NOT NULL,"
    " type_code TEXT NOT NULL,"
    " major_version TEXT NOT NULL,"
    " minor_version TEXT NOT NULL,"
    " checksum_before TEXT NOT NULL,"
    " checksum_after TEXT NOT NULL,"
    " result TEXT NOT NULL,"
    " program TEXT NOT NULL,"
    " detail TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS writes_time ON writes(time);"
    "PRAGMA user_version = 1;";

// A write-ahead log lets an entry commit with one append instead of the two
// syncs of a rollback journal; with NORMAL syncing, a power cut can lose at
// most the last entries, never corrupt the file, and the remote's own write
// (tens of milliseconds) stays what bounds a clone.
constexpr const char* kConnectionSettings =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;";

// A prepared statement that finalises itself.
class Statement {
  public:
    // When preparing fails, statement_ stays null. Ready reports that, and callers check it before
    // binding or stepping.
    Statement(sqlite3* db, const char* sql) {
        ::sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    // sqlite3_finalize accepts a null statement, so a failed prepare needs no separate path here.
    ~Statement() { ::sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ready() const { return statement_ != nullptr; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may change or go away before
    // Step. The explicit length also keeps embedded zero bytes.
    void Bind(int index, const std::string& text) {
        ::sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { ::sqlite3_bind_int64(statement_, index, value); }
    int Step() { return ::sqlite3_step(statement_); }
    // The byte count is taken after sqlite3_column_text, the order SQLite asks for, so it measures
    // the text form. A NULL column gives the empty text.
    std::string Column(int index) const {
        const auto* text = ::sqlite3_column_text(statement_, index);
        return text == nullptr
                   ? std::string{}
                   : std::string(
                         reinterpret_cast<const char*>(text),
                         static_cast<std::size_t>(::sqlite3_column_bytes(statement_, index)));
    }
    std::int64_t Integer(int index) const { return ::sqlite3_column_int64(statement_, index); }

  private:
    sqlite3_stmt* statement_ = nullptr;
};

// Uses the connection's most recent SQLite message, so it has to be called before another call on
// db replaces that message.
std::string Problem(sqlite3* db, const std::string& what) {
    return what + ": " + ::sqlite3_errmsg(db);
}

}  // namespace

// The data folder is the parent of the default virtual-remote folder, so both live under one
// place.
std::filesystem::path DefaultDataFolder() {
    return device::DefaultVirtualRemoteFolder().parent_path();
}

SqliteJournal::Opened SqliteJournal::Open(const std::filesystem::path& file, int busyTimeoutMs) {
    std::error_code error;
    // A failure to create the folder is ignored here; the open that follows then fails and reports
    // why.
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    sqlite3* db = nullptr;
    const int opened =
        ::sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK) {
        // When the open failed before a handle existed, only the result code can be described. The
        // handle is closed either way, since SQLite may hand one back even from a failed open.
        std::string why = db != nullptr ? ::sqlite3_errmsg(db) : ::sqlite3_errstr(opened);
        ::sqlite3_close(db);
        return {nullptr, "cannot open the journal " + file.string() + ": " + why};
    }
    ::sqlite3_busy_timeout(db, busyTimeoutMs);
    // From here on the journal owns the handle, so the early return below closes it through the
    // destructor.
    std::unique_ptr<SqliteJournal> journal(new SqliteJournal(db));
    // The WAL setting runs before the schema, so the table is created in a database already in
    // that mode. Both scripts run on every open; the schema is harmless to repeat because of IF
    // NOT EXISTS.
    if (::sqlite3_exec(db, kConnectionSettings, nullptr, nullptr, nullptr) != SQLITE_OK ||
        ::sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return {nullptr, Problem(db, "cannot prepare the journal " + file.string())};
    }
    return {std::move(journal), {}};
}

SqliteJournal::~SqliteJournal() {
    ::sqlite3_close(db_);
}

// Result comes second, right after the time, unlike the database's column order. A major version
// "01" and a minor version "02" show as "01.02".
std::vector<std::string> JournalColumns(const JournalEntry& entry) {
    return {entry.time,
            entry.result,
            entry.identity,
            entry.typeCode,
            entry.majorVersion + "." + entry.minorVersion,
            entry.checksumBefore,
            entry.checksumAfter,
            entry.program,
            entry.detail};
}

Journal::Added SqliteJournal::Add(const JournalEntry& entry) {
    Statement insert(db_,
                     "INSERT INTO writes (time, identity, type_code, major_version, minor_version,"
                     " checksum_before, checksum_after, result, program, detail)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!insert.Ready()) {
        return {std::nullopt, Problem(db_, "cannot make a journal entry")};
    }
    int index = 1;
    // The pointers follow the INSERT's column list one for one, so reordering either one without
    // the other stores fields under the wrong names. The entry's id is not bound; the database
    // assigns it.
    for (const std::string* field :
         {&entry.time, &entry.identity, &entry.typeCode, &entry.majorVersion, &entry.minorVersion,
          &entry.checksumBefore, &entry.checksumAfter, &entry.result, &entry.program,
          &entry.detail}) {
        insert.Bind(index++, *field);
    }
    if (insert.Step() != SQLITE_DONE) {
        return {std::nullopt, Problem(db_, "cannot make a journal entry")};
    }
    // With AUTOINCREMENT, a new row's id is never one an earlier entry had, even after deletions,
    // so Finish cannot reach an older entry through it.
    return {::sqlite3_last_insert_rowid(db_), {}};
}

std::string SqliteJournal::Finish(std::int64_t id, const std::string& result,
                                  const std::string& checksumAfter, const std::string& detail) {
    Statement update(db_,
                     "UPDATE writes SET result = ?, checksum_after = ?, detail = ? WHERE id = ?");
    if (!update.Ready()) {
        return Problem(db_, "cannot complete journal entry " + std::to_string(id));
    }
    update.Bind(1, result);
    update.Bind(2, checksumAfter);
    update.Bind(3, detail);
    update.Bind(4, id);
    // An UPDATE naming an id that does not exist still ends in SQLITE_DONE. Checking that exactly
    // one row changed turns that case into an error.
    if (update.Step() != SQLITE_DONE || ::sqlite3_changes(db_) != 1) {
        return Problem(db_, "cannot complete journal entry " + std::to_string(id));
    }
    return {};
}

SqliteJournal::Listed SqliteJournal::List(const std::string& since) const {
    // Times are compared as text. An empty since matches every entry, and a bare date compares
    // below every stamp that starts with it, so that whole day is included. Entries with equal
    // times keep their insertion order through id.
    Statement select(db_,
                     "SELECT id, time, identity, type_code, major_version, minor_version,"
                     " checksum_before, checksum_after, result, program, detail"
                     " FROM writes WHERE time >= ? ORDER BY time, id");
    if (!select.Ready()) {
        return {{}, Problem(db_, "cannot read the journal")};
    }
    select.Bind(1, since);
    Listed listed;
    int step = SQLITE_ROW;
    while ((step = select.Step()) == SQLITE_ROW) {
        JournalEntry entry;
        entry.id = select.Integer(0);
        int column = 1;
        for (std::string* field :
             {&entry.time, &entry.identity, &entry.typeCode, &entry.majorVersion,
              &entry.minorVersion, &entry.checksumBefore, &entry.checksumAfter, &entry.result,
              &entry.program, &entry.detail}) {
            *field = select.Column(column++);
        }
        listed.entries.push_back(std::move(entry));
    }
    // The loop stops at the first step that is not a row. Anything but SQLITE_DONE returns the
    // entries collected so far together with an error.
    if (step != SQLITE_DONE) {
        listed.error = Problem(db_, "cannot read the journal");
    }
    return listed;
}

}  // namespace kv::provisioning
