#pragma once
// The one database layer under the stores (the game's save place and the server's stores):
// an SQLite file opened through SOCI with the settings every store shares (owner-only files,
// WAL journal, how commits reach the disk, how long a write waits for a lock), statements
// prepared once with bound parameters, a transaction guard and a versioned schema runner.
// Only platform/ and the server include it. Failures throw DatabaseError; the stores catch
// it and answer with their own logged refusal.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quox::db {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How commits reach the disk (SQLite's synchronous setting).
enum class ESync : int {
    Normal = 1,  // in WAL: a commit is whole or absent after a crash; a power cut may lose it
    Full = 2,    // every commit on the disk before it returns
};

struct OpenOptions {
    bool readOnly = false;   // a connection whose writes fail (the file must exist)
    bool ownerOnly = false;  // the file and its journals readable by the owner alone
    bool wal = true;         // the WAL journal (set by a writing connection)
    ESync sync = ESync::Normal;
    int busyMilliseconds = 5000;  // how long a statement waits for another connection's lock
};

class Database {
public:
    // Opens (creating unless read-only) the file at path with options; throws DatabaseError.
    // Nothing is written but the journal mode (options.wal), and that only after the
    // caller's check, when it gives one: a file that is not the caller's is left untouched.
    static std::unique_ptr<Database> Open(const std::string& path, const OpenOptions& options,
                                          const std::function<void(Database&)>& check = {});
    struct Impl;
    explicit Database(std::unique_ptr<Impl> impl);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Runs a script of statements of constant text (schemas, pragmas); throws DatabaseError.
    void Exec(std::string_view sql);
    // The first column of the first row of a statement of constant text; "" when it gave none.
    std::string QueryText(const std::string& sql);
    // True inside an open transaction (false after a failure rolled it back whole).
    bool InTransaction();
    void SetSync(ESync sync);
    // The schema version kept in the file header (0 for a new file).
    int UserVersion();
    void SetUserVersion(int version);

private:
    friend class Statement;
    std::unique_ptr<Impl> _impl;
};

// One statement prepared once and run many times. Parameters are numbered from 1 (?1, ?2,
// …), result columns from 0. Bind every parameter before each run; a bound text is copied.
class Statement {
public:
    // params and columns: one letter each, 't' for text, 'i' for a whole number.
    Statement(Database& db, const std::string& sql, std::string_view params = "",
              std::string_view columns = "");
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Text(int index, std::string_view value);
    Statement& Int(int index, int64_t value);
    Statement& Null(int index);
    // Runs the statement; true when it gave a row (readable through the column getters,
    // the next ones through Next).
    bool Run();
    // Runs the statement for its first row only; true when it gave one.
    bool RunOne();
    // The next row; false at the end.
    bool Next();
    // A column of the current row; "" or 0 for NULL.
    const std::string& TextAt(int column) const;
    int64_t IntAt(int column) const;
    bool IsNull(int column) const;
    // The rows the statement's last run changed.
    int64_t Changes();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// A transaction: begun when made (IMMEDIATE takes the write lock at once), rolled back
// unless committed before it ends.
class Transaction {
public:
    enum class EBegin : int { Deferred = 1, Immediate = 2 };
    explicit Transaction(Database& db, EBegin begin = EBegin::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

private:
    Database& _db;
    bool _open = true;
};

// A versioned schema: create makes the whole current schema on a new file (its statements
// must tolerate a file that has parts of it: IF NOT EXISTS), each upgrade takes a file of
// version from to from + 1. Version reads and writes the version the file is at (by
// default the file header's user version; a store that shares a file with others may tell
// it from its tables, and then writes none).
struct Schema {
    struct Upgrade {
        int from = 0;
        std::function<void(Database&)> run;
    };
    int version = 1;
    std::string create;
    std::vector<Upgrade> upgrades;
    std::function<int(Database&)> readVersion;  // none: the user version
    bool writesVersion = true;
};

// Brings the file to schema.version in one transaction: a new file (version 0) gets create,
// an older one its upgrades in order and then create (to add what is new); a file already
// at the version is not written. Returns the version the file was at; throws DatabaseError
// (nothing changed) when a step fails or the file is newer than the schema.
int Migrate(Database& db, const Schema& schema);

// Makes the database file at path and its journals readable by the owner alone; false (with
// error set) when a mode cannot be changed.
bool OwnerOnlyFiles(const std::string& path, std::string* error);

// The SQLite connect string of a path for SOCI (quoted: the path may hold spaces or '=').
std::string ConnectString(const std::string& path, bool readOnly);

}  // namespace quox::db
