/*
 * Runs SQLite through SOCI and turns library errors into DatabaseError. Open makes the connection
 * and sets its lock wait, journal mode, file permissions and sync level. A Statement then ties SQL
 * to slots of its own: setters fill parameter slots, Run binds them and loads the first row, Next
 * loads the following ones, and the readers look only at column slots. Transaction rolls back on
 * scope exit unless Commit succeeded, and Migrate relies on that to make a schema change all or
 * nothing.
 */
#include "platform/Database.h"

#include <soci/soci.h>
// SOCI's SQLite back end declares the C API inside namespace sqlite_api.
#include <soci/sqlite3/soci-sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"

namespace quox::db {

using namespace sqlite_api;

struct Database::Impl {
    // Constructing the session opens the file and may throw a SOCI error, so Open builds this
    // inside Guard.
    explicit Impl(const std::string& connect) : session(soci::sqlite3, connect) {}
    soci::session session;
};

namespace {

// The unchecked cast holds because Impl opens its session with the soci::sqlite3 back end and no
// other.
sqlite3* Native(soci::session& session) {
    return static_cast<soci::sqlite3_session_backend*>(session.get_backend())->conn_;
}

[[noreturn]] void Throw(const std::string& what) { throw DatabaseError(what); }

// Runs work, with the library's errors told as DatabaseError.
template <class F>
auto Guard(F&& work) {
    // Only SOCI's own errors are translated; a DatabaseError or std::out_of_range raised by work
    // passes through unchanged.
    try {
        return work();
    } catch (const soci::soci_error& e) {
        Throw(e.what());
    }
}

// Owner-only from the first byte: the mask holds while a connection creates its files.
class OwnerOnlyMask {
public:
    // umask is process-wide and returns the old mask, which the destructor puts back, also when
    // Open throws. With 077 a file asked for as 0644 is created as 0600.
    explicit OwnerOnlyMask(bool on) : _on(on), _previous(on ? umask(077) : 0) {}
    ~OwnerOnlyMask() {
        if (_on) {
            umask(_previous);
        }
    }
    OwnerOnlyMask(const OwnerOnlyMask&) = delete;
    OwnerOnlyMask& operator=(const OwnerOnlyMask&) = delete;

private:
    bool _on;
    mode_t _previous;
};

}  // namespace

std::string ConnectString(const std::string& path, bool readOnly) {
    // SOCI's SQLite back end reads db="…" up to the next quote.
    if (path.find('"') != std::string::npos) {
        Throw(path + ": a database path cannot hold '\"'");
    }
    // For a.db opened read-only this gives db="a.db" readonly=true.
    return "db=\"" + path + "\"" + (readOnly ? " readonly=true" : "");
}

// Covers the database and the journals SQLite keeps beside it. error is written only on failure
// and must not be null.
bool OwnerOnlyFiles(const std::string& path, std::string* error) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        struct stat info {};
        if (stat(file.c_str(), &info) != 0) {
            continue;  // not there
        }
        // chmod runs only if group or others have some access: 0644 & 077 is 044, so the file
        // becomes 0600, while 0600 is left alone.
        if ((info.st_mode & 077) != 0 && chmod(file.c_str(), info.st_mode & 0700) != 0) {
            *error = file + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

Database::Database(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

Database::~Database() = default;

std::unique_ptr<Database> Database::Open(const std::string& path, const OpenOptions& options,
                                         const std::function<void(Database&)>& check) {
    std::unique_ptr<Database> db;
    {
        const OwnerOnlyMask mask(options.ownerOnly && !options.readOnly);
        const std::string connect = ConnectString(path, options.readOnly);
        db = std::make_unique<Database>(Guard([&] { return std::make_unique<Impl>(connect); }));
        sqlite3* native = Native(db->_impl->session);
        sqlite3_extended_result_codes(native, 1);
        // Waits this long for another connection's lock before reporting busy; a negative setting
        // becomes 0, which means no waiting.
        sqlite3_busy_timeout(native, std::max(0, options.busyMilliseconds));
        // The check runs before the journal mode or sync level is touched; if it throws, the
        // connection closes and the mask is restored.
        if (check) {
            check(*db);
        }
        if (options.wal && !options.readOnly) {
            // The journal mode is kept in the file; a first statement creates the journals
            // while the mask holds.
            const std::string mode = db->QueryText("PRAGMA journal_mode=WAL");
            if (mode != "wal") {
                Log::Error("database \"" + path + "\" stays in journal mode " + mode + ": " +
                           sqlite3_errmsg(native));
            }
        }
    }
    // A file made before (or by another program) keeps its mode otherwise.
    std::string modeError;
    // Comes after the switch to WAL, so that journals already created by then are covered too.
    if (options.ownerOnly && !options.readOnly && !OwnerOnlyFiles(path, &modeError)) {
        Throw(modeError);
    }
    if (!options.readOnly) {
        db->SetSync(options.sync);
    }
    return db;
}

void Database::Exec(std::string_view sql) {
    // A string_view need not end in a zero byte, which sqlite3_exec requires.
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(Native(_impl->session), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free releases the message.
        std::string why = message != nullptr ? message : sqlite3_errmsg(Native(_impl->session));
        sqlite3_free(message);
        Throw(why);
    }
}

// First column of the first row; no row and a NULL both give an empty string.
std::string Database::QueryText(const std::string& sql) {
    Statement statement(*this, sql, "", "t");
    return statement.Run() ? statement.TextAt(0) : std::string();
}

bool Database::InTransaction() { return sqlite3_get_autocommit(Native(_impl->session)) == 0; }

void Database::SetSync(ESync sync) {
    Exec(sync == ESync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
}

// A new SQLite file holds 0 here, which Migrate takes as having no schema yet.
int Database::UserVersion() { return std::atoi(QueryText("PRAGMA user_version").c_str()); }

void Database::SetUserVersion(int version) {
    Exec("PRAGMA user_version=" + std::to_string(version));
}

// ---------------------------------------------------------------------------------------------

struct Statement::Impl {
    // SOCI keeps references to these fields between runs, so a slot must not move: the vectors get
    // their full size in the constructor and are never resized.
    struct Slot {
        std::string text;
        long long number = 0;
        soci::indicator indicator = soci::i_ok;
    };
    explicit Impl(soci::session& session, std::string_view params, std::string_view columns)
        : params(params.size()), columns(columns.size()), statement(session) {}
    // Parameters count from 1 and columns from 0, so Param(1) is params[0]. An index out of range
    // throws std::out_of_range.
    Slot& Param(int index) { return params.at(static_cast<size_t>(index - 1)); }
    const Slot& Column(int column) const { return columns.at(static_cast<size_t>(column)); }

    std::vector<Slot> params;
    std::vector<Slot> columns;
    // Declared last, so it is destroyed before the slots it refers to.
    soci::statement statement;
};

Statement::Statement(Database& db, const std::string& sql, std::string_view params,
                     std::string_view columns) {
    // Each letter types one slot: 't' is text, any other a 64-bit integer. With params "ti",
    // parameter 1 is text and parameter 2 a number.
    Guard([&] {
        _impl = std::make_unique<Impl>(db._impl->session, params, columns);
        for (size_t i = 0; i < params.size(); ++i) {
            Impl::Slot& slot = _impl->params[i];
            if (params[i] == 't') {
                _impl->statement.exchange(soci::use(slot.text, slot.indicator));
            } else {
                _impl->statement.exchange(soci::use(slot.number, slot.indicator));
            }
        }
        for (size_t i = 0; i < columns.size(); ++i) {
            Impl::Slot& slot = _impl->columns[i];
            if (columns[i] == 't') {
                _impl->statement.exchange(soci::into(slot.text, slot.indicator));
            } else {
                _impl->statement.exchange(soci::into(slot.number, slot.indicator));
            }
        }
        // SOCI needs this order: exchanges registered first, then alloc, prepare and bind.
        _impl->statement.alloc();
        _impl->statement.prepare(sql);
        _impl->statement.define_and_bind();
        return 0;
    });
}

Statement::~Statement() = default;

Statement& Statement::Text(int index, std::string_view value) {
    Impl::Slot& slot = _impl->Param(index);
    slot.text.assign(value.data() != nullptr ? value.data() : "", value.size());
    // Clears a NULL left by an earlier run, since slots keep their values between runs.
    slot.indicator = soci::i_ok;
    return *this;
}

Statement& Statement::Int(int index, int64_t value) {
    Impl::Slot& slot = _impl->Param(index);
    slot.number = value;
    slot.indicator = soci::i_ok;
    return *this;
}

Statement& Statement::Null(int index) {
    _impl->Param(index).indicator = soci::i_null;
    return *this;
}

// True when a first row was loaded; a statement without columns gives false even on success.
bool Statement::Run() {
    // Without data exchange SOCI would bind no parameters.
    const bool row = Guard([this] { return _impl->statement.execute(true); });
    return !_impl->columns.empty() && row;
}

// The row stays readable after the reset because its values were already copied into the slots. To
// walk several rows, use Run and Next.
bool Statement::RunOne() {
    const bool row = Run();
    // Reset at once: no read stays open until the next run.
    sqlite3_reset(
        static_cast<soci::sqlite3_statement_backend*>(_impl->statement.get_backend())->stmt_);
    return row;
}

bool Statement::Next() {
    return Guard([this] { return _impl->statement.fetch(); });
}

// The reference points into the slot, so the next Run or Next changes the text behind it; copy it
// to keep it.
const std::string& Statement::TextAt(int column) const {
    static const std::string kEmpty;
    const Impl::Slot& slot = _impl->Column(column);
    return slot.indicator == soci::i_null ? kEmpty : slot.text;
}

// NULL reads as 0; IsNull tells the two apart.
int64_t Statement::IntAt(int column) const {
    const Impl::Slot& slot = _impl->Column(column);
    return slot.indicator == soci::i_null ? 0 : slot.number;
}

bool Statement::IsNull(int column) const {
    return _impl->Column(column).indicator == soci::i_null;
}

int64_t Statement::Changes() {
    return Guard([this] { return _impl->statement.get_affected_rows(); });
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database& db, EBegin begin) : _db(db) {
    // IMMEDIATE takes the write lock at once; a plain BEGIN takes no lock until a statement needs
    // one.
    _db.Exec(begin == EBegin::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    // SQLite ends a transaction by itself after some errors, such as a full disk, and a ROLLBACK
    // would then fail.
    if (_open && _db.InTransaction()) {
        try {
            // An exception leaving a destructor would end the program, so a failed rollback is
            // only logged.
            _db.Exec("ROLLBACK");
        } catch (const DatabaseError& e) {
            Log::Error(std::string("database: rollback failed: ") + e.what());
        }
    }
}

void Transaction::Commit() {
    _db.Exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
    _open = false;
}

// ---------------------------------------------------------------------------------------------

int Migrate(Database& db, const Schema& schema) {
    auto versionOf = [&schema](Database& d) {
        return schema.readVersion ? schema.readVersion(d) : d.UserVersion();
    };
    // A file already up to date returns here without opening a transaction.
    const int found = versionOf(db);
    if (found == schema.version) {
        return found;
    }
    Transaction transaction(db);
    // Read again under the write lock: another process may have migrated meanwhile.
    const int start = versionOf(db);
    if (start > schema.version) {
        // Throwing here or below unwinds through transaction, which undoes the steps already run.
        Throw("the file is of schema version " + std::to_string(start) + ", newer than " +
              std::to_string(schema.version));
    }
    if (start == schema.version) {
        return start;
    }
    // Upgrades go one version at a time: from 2 to 4 runs the upgrade from 2, then the one from 3.
    // A file at 0 skips them.
    if (start > 0) {
        for (int version = start; version < schema.version; ++version) {
            auto upgrade = std::find_if(schema.upgrades.begin(), schema.upgrades.end(),
                                        [version](const Schema::Upgrade& u) {
                                            return u.from == version;
                                        });
            if (upgrade == schema.upgrades.end()) {
                Throw("no upgrade from schema version " + std::to_string(version));
            }
            upgrade->run(db);
        }
    }
    // Runs for new and upgraded files alike, so its SQL must accept tables that already exist, and
    // must not commit by itself.
    db.Exec(schema.create);
    if (schema.writesVersion) {
        db.SetUserVersion(schema.version);
    }
    transaction.Commit();
    // Returns the version found before migrating, not the new one; 0 tells the caller the schema
    // was just created.
    return start;
}

}  // namespace quox::db
