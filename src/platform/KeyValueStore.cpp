#include "platform/KeyValueStore.h"

#include <fmt/format.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/Database.h"
#include "platform/Log.h"

namespace quox {

// ---------------------------------------------------------------------------------------------
// MemoryStore

std::optional<std::string> MemoryStore::GetString(std::string_view key) {
    auto it = _values.find(std::string(key));
    if (it == _values.end() || it->second.isInt) {
        return std::nullopt;
    }
    return it->second.text;
}

std::optional<int> MemoryStore::GetInt(std::string_view key) {
    auto it = _values.find(std::string(key));
    if (it == _values.end() || !it->second.isInt) {
        return std::nullopt;
    }
    return it->second.number;
}

bool MemoryStore::SetString(std::string_view key, std::string_view value) {
    _values[std::string(key)] = Value{false, std::string(value), 0};
    return true;
}

bool MemoryStore::SetInt(std::string_view key, int value) {
    _values[std::string(key)] = Value{true, std::string(), value};
    return true;
}

bool MemoryStore::HasKey(std::string_view key) {
    return _values.count(std::string(key)) > 0;
}

bool MemoryStore::DeleteKey(std::string_view key) {
    _values.erase(std::string(key));
    return true;
}

std::vector<std::string> MemoryStore::Keys() {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---------------------------------------------------------------------------------------------
// SqliteStore

namespace {

// What a row holds; stored in the kind column, so the numbers are part of the file format.
enum class EValueKind { String = 1, Int = 2 };

// The file's one table. The file header's user version tells the schema; files written
// before it was kept are of version 0 with the same table, and take the version unchanged.
const db::Schema kSchema = {
    1,
    "CREATE TABLE IF NOT EXISTS store ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT, number INTEGER)",
    {},
    {},
    true,
};
constexpr const char* kSelectValue = "SELECT kind, text, number FROM store WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO store (key, kind, text, number) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, text = excluded.text, "
    "number = excluded.number";
constexpr const char* kDelete = "DELETE FROM store WHERE key = ?1";
constexpr const char* kSelectKeys = "SELECT key FROM store ORDER BY key";

// Everything up to the schema only reads, so a file that is not ours (random bytes, a
// damaged database, another program's database) is left exactly as it was.
void CheckIsStore(db::Database& database) {
    const std::string check = database.QueryText("PRAGMA quick_check");
    if (!check.empty() && check != "ok") {
        throw db::DatabaseError("damaged database: " + check);
    }
    const std::string hasTable = database.QueryText(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'store'");
    if (!hasTable.empty()) {
        try {
            database.QueryText("SELECT key, kind, text, number FROM store LIMIT 0");
        } catch (const db::DatabaseError&) {
            throw db::DatabaseError("the file holds another program's data");
        }
    }
}

}  // namespace

// Copies the WAL into the database file on a thread of its own, with a connection of its
// own, so that the disk syncs of a checkpoint (milliseconds each) never hold up a write of
// the game's thread, whose connection checkpoints no more by itself. PASSIVE: it waits for
// no writer and no reader. A commit is whole in the WAL before its write returns, as before;
// what is not yet copied stays there, and the last connection to close copies the rest.
class SqliteStore::Checkpointer {
public:
    explicit Checkpointer(std::unique_ptr<db::Database> connection, std::string path)
        : _connection(std::move(connection)), _path(std::move(path)), _thread([this] { Run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Counts a committed write; every kWritesPerCheckpoint asks the thread for a checkpoint.
    void Wrote() {
        if (++_writes % kWritesPerCheckpoint != 0) {
            return;
        }
        {
            std::lock_guard lock(_mutex);
            _asked = true;
        }
        _wake.notify_all();
    }
    // Waits until the checkpoint asked for has run; the checkpoints run so far.
    int Wait() {
        std::unique_lock lock(_mutex);
        _idle.wait(lock, [this] { return !_asked && !_running; });
        return _done;
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _asked || _stop; });
            if (_stop) {
                return;
            }
            _asked = false;
            _running = true;
            lock.unlock();
            try {
                _connection->QueryText("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const std::exception& e) {
                // The WAL keeps every commit: the next checkpoint copies what this one could
                // not.
                Log::Info(fmt::format("SqliteStore \"{}\": checkpoint deferred: {}", _path,
                                      e.what()));
            }
            lock.lock();
            _running = false;
            ++_done;
            _idle.notify_all();
        }
    }

    // A checkpoint every 64 writes keeps the WAL to a few hundred pages (a player record is
    // a few).
    static constexpr int kWritesPerCheckpoint = 64;

    std::unique_ptr<db::Database> _connection;
    std::string _path;
    int _writes = 0;  // the writing thread's alone
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    bool _asked = false;
    bool _running = false;
    bool _stop = false;
    int _done = 0;
    std::thread _thread;  // last: it starts once everything above is made
};

struct SqliteStore::Impl {
    std::unique_ptr<db::Database> database;  // first: the statements end before it closes
    std::optional<db::Statement> select;
    std::optional<db::Statement> upsert;
    std::optional<db::Statement> remove;
    std::optional<db::Statement> keys;
    // Last: its connection closes first, so that the game's connection is the last one and
    // copies what is left of the WAL.
    std::unique_ptr<Checkpointer> checkpointer;
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, int busyTimeoutMs) {
    auto refuse = [&](std::string_view why) {
        Log::Error(fmt::format("SqliteStore: cannot open \"{}\": {}", path, why));
        return std::unique_ptr<SqliteStore>();
    };
    if (path.empty()) {
        return refuse("no path");
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            return refuse(
                fmt::format("cannot create folder \"{}\": {}", parent.string(), ec.message()));
        }
    }
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        return refuse("not a regular file");
    }

    // WAL with synchronous=NORMAL: every commit is whole or absent after a crash or a kill of
    // the game, and the file is never left half written; a power cut may lose the last few
    // commits, never the file. The game saves on every merge, on the frame thread, so the
    // disk sync of FULL (several milliseconds each) would stall frames; so would the syncs of
    // a checkpoint, which run on the store's own thread.
    db::OpenOptions options;
    options.sync = db::ESync::Normal;
    options.busyMilliseconds = busyTimeoutMs;
    auto impl = std::make_unique<Impl>();
    try {
        impl->database = db::Database::Open(path, options, CheckIsStore);
        db::Database& database = *impl->database;
        db::Migrate(database, kSchema);
        impl->select.emplace(database, kSelectValue, "t", "iti");
        impl->upsert.emplace(database, kUpsert, "titi");
        impl->remove.emplace(database, kDelete, "t");
        impl->keys.emplace(database, kSelectKeys, "", "t");
        database.Exec("PRAGMA wal_autocheckpoint=0");
        db::OpenOptions background = options;
        background.wal = false;  // the file is in WAL mode already
        impl->checkpointer =
            std::make_unique<Checkpointer>(db::Database::Open(path, background), path);
    } catch (const std::exception& e) {
        return refuse(e.what());
    }
    return std::make_unique<SqliteStore>(OpenKey(), std::move(impl), path);
}

SqliteStore::SqliteStore(OpenKey, std::unique_ptr<Impl> impl, std::string path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

SqliteStore::~SqliteStore() = default;

namespace {

struct Row {
    EValueKind kind;
    std::string text;
    long long number;
};

// The row under key; none when it is missing or the read failed (logged).
std::optional<Row> ReadRow(db::Statement& select, const std::string& path, std::string_view key) {
    try {
        if (!select.Text(1, key).RunOne()) {
            return std::nullopt;
        }
        return Row{static_cast<EValueKind>(select.IntAt(0)), select.TextAt(1), select.IntAt(2)};
    } catch (const std::exception& e) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot read \"{}\": {}", path, key, e.what()));
        return std::nullopt;
    }
}

// One statement in autocommit mode is one transaction: it lands whole or not at all.
bool RunWrite(db::Statement& statement, const std::string& path, std::string_view key,
              SqliteStore::Checkpointer& checkpointer) {
    try {
        statement.Run();
        checkpointer.Wrote();
        return true;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot write \"{}\": {}", path, key, e.what()));
        return false;
    }
}

}  // namespace

std::optional<std::string> SqliteStore::GetString(std::string_view key) {
    std::optional<Row> row = ReadRow(*_impl->select, _path, key);
    if (!row || row->kind != EValueKind::String) {
        return std::nullopt;
    }
    return std::move(row->text);
}

std::optional<int> SqliteStore::GetInt(std::string_view key) {
    std::optional<Row> row = ReadRow(*_impl->select, _path, key);
    if (!row || row->kind != EValueKind::Int || row->number < std::numeric_limits<int>::min() ||
        row->number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(row->number);
}

bool SqliteStore::SetString(std::string_view key, std::string_view value) {
    db::Statement& upsert = *_impl->upsert;
    upsert.Text(1, key).Int(2, static_cast<int>(EValueKind::String)).Text(3, value).Null(4);
    return RunWrite(upsert, _path, key, *_impl->checkpointer);
}

bool SqliteStore::SetInt(std::string_view key, int value) {
    db::Statement& upsert = *_impl->upsert;
    upsert.Text(1, key).Int(2, static_cast<int>(EValueKind::Int)).Null(3).Int(4, value);
    return RunWrite(upsert, _path, key, *_impl->checkpointer);
}

bool SqliteStore::HasKey(std::string_view key) {
    return ReadRow(*_impl->select, _path, key).has_value();
}

bool SqliteStore::DeleteKey(std::string_view key) {
    db::Statement& remove = *_impl->remove;
    remove.Text(1, key);
    return RunWrite(remove, _path, key, *_impl->checkpointer);
}

int SqliteStore::WaitForCheckpoint() {
    return _impl->checkpointer->Wait();
}

std::vector<std::string> SqliteStore::Keys() {
    std::vector<std::string> keys;
    db::Statement& select = *_impl->keys;
    try {
        for (bool row = select.Run(); row; row = select.Next()) {
            keys.push_back(select.TextAt(0));
        }
    } catch (const std::exception& e) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot list keys: {}", _path, e.what()));
    }
    return keys;
}

// ---------------------------------------------------------------------------------------------

std::string DefaultStorePath() {
    auto env = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr ? std::string(value) : std::string();
    };
    if (std::string store = env("QUOX_STORE"); !store.empty()) {
        return store;
    }
    // XDG asks to ignore a relative data home.
    if (std::string dataHome = env("XDG_DATA_HOME"); !dataHome.empty() && dataHome[0] == '/') {
        return (std::filesystem::path(dataHome) / "quox" / "save.db").string();
    }
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir) {
            home = entry->pw_dir;
        }
    }
    return (std::filesystem::path(home) / ".local" / "share" / "quox" / "save.db").string();
}

}  // namespace quox
