#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace kv::provisioning {

// One write of a table into a remote, as the journal keeps it.
struct JournalEntry {
    std::int64_t id = 0;
    std::string time;  // UTC, "2026-12-12T14:50:07Z"
    std::string identity;
    std::string typeCode;
    std::string majorVersion;
    std::string minorVersion;
    std::string checksumBefore;  // the table the remote held, when it could be read
    std::string checksumAfter;   // the table read back after the write
    std::string result;          // see the kJournal* results below
    std::string program;         // "kvlearn" or "kvcodes"
    std::string detail;          // a reason, or the backup's file

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// An entry as the journal is listed, column by column (the versions joined
// as "major.minor"); the detail comes last.
std::vector<std::string> JournalColumns(const JournalEntry& entry);

// Results as the journal spells them.
inline constexpr const char* kJournalStarted = "started";  // the write has not reported back
inline constexpr const char* kJournalWritten = "written";
inline constexpr const char* kJournalAlreadyHeld = "already held";
inline constexpr const char* kJournalRefused = "refused";
inline constexpr const char* kJournalDeclined = "declined";
inline constexpr const char* kJournalReadFailed = "read failed";
inline constexpr const char* kJournalBackupFailed = "backup failed";
inline constexpr const char* kJournalWriteFailed = "write failed";
inline constexpr const char* kJournalVerifyFailed = "verify failed";

// Where the writes are recorded. A write is entered before it is made (as
// "started") and its outcome after, so that a write the program could not
// record is never made, and one it could not finish recording still shows.
class Journal {
  public:
    virtual ~Journal() = default;

    struct Added {
        std::optional<std::int64_t> id;  // none when the entry could not be made
        std::string error;
    };
    virtual Added Add(const JournalEntry& entry) = 0;
    // Sets the result, the checksum after and the detail of entry `id`; the
    // empty text on success, else why not.
    virtual std::string Finish(std::int64_t id, const std::string& result,
                               const std::string& checksumAfter, const std::string& detail) = 0;
};

// The journal in an SQLite database file.
class SqliteJournal final : public Journal {
  public:
    struct Opened {
        std::unique_ptr<SqliteJournal> journal;  // null when it could not be opened
        std::string error;
    };
    // Creates the file and its table when missing. A database that another
    // program holds locked is waited for up to `busyTimeoutMs`.
    static Opened Open(const std::filesystem::path& file, int busyTimeoutMs = 2000);
    ~SqliteJournal() override;
    SqliteJournal(const SqliteJournal&) = delete;
    SqliteJournal& operator=(const SqliteJournal&) = delete;

    Added Add(const JournalEntry& entry) override;
    std::string Finish(std::int64_t id, const std::string& result, const std::string& checksumAfter,
                       const std::string& detail) override;

    // The entries from `since` on (a date "2026-12-12" or a time as the
    // journal writes it; empty: all), oldest first.
    struct Listed {
        std::vector<JournalEntry> entries;
        std::string error;
    };
    Listed List(const std::string& since = {}) const;

  private:
    explicit SqliteJournal(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

// The user's data folder of kvlearn ($XDG_DATA_HOME/kvlearn, or
// ~/.local/share/kvlearn): backups/ and journal.sqlite live there.
std::filesystem::path DefaultDataFolder();
inline constexpr const char* kJournalFileName = "journal.sqlite";
inline constexpr const char* kBackupFolderName = "backups";

}  // namespace kv::provisioning
