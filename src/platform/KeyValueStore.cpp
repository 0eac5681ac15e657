#include "platform/KeyValueStore.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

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

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

struct StatementFinalize {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Resets a prepared statement when a use of it ends, so that no read transaction stays open
// and no bound text outlives the call that bound it.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

// Binds text without copying; the caller keeps it alive until the statement is reset.
// An empty view may have no data pointer, which SQLite would store as NULL.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    if (text == nullptr || bytes <= 0) {
        return std::string();
    }
    return std::string(text, static_cast<size_t>(bytes));
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS store ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT, number INTEGER)";
constexpr const char* kSelectValue = "SELECT kind, text, number FROM store WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO store (key, kind, text, number) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, text = excluded.text, "
    "number = excluded.number";
constexpr const char* kDelete = "DELETE FROM store WHERE key = ?1";
constexpr const char* kSelectKeys = "SELECT key FROM store ORDER BY key";

}  // namespace

struct SqliteStore::Impl {
    Db db;  // declared first: the statements are finalized before the connection closes
    Statement select;
    Statement upsert;
    Statement remove;
    Statement keys;
};

namespace {

// Runs a statement of constant text that is expected to return at most one row of text;
// the first column of that row, or "" when it returned none. None on failure.
std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        return std::nullopt;
    }
    Statement statement(raw);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
        return ColumnText(raw, 0);
    }
    if (rc == SQLITE_DONE) {
        return std::string();
    }
    return std::nullopt;
}

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        return Statement();
    }
    return Statement(raw);
}

}  // namespace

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

    sqlite3* rawDb = nullptr;
    const int openRc =
        sqlite3_open_v2(path.c_str(), &rawDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(rawDb);
    if (openRc != SQLITE_OK) {
        return refuse(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(openRc));
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), std::max(0, busyTimeoutMs));

    // Everything up to the schema check only reads, so a file that is not ours (random bytes,
    // a damaged database, another program's database) is left exactly as it was.
    const std::optional<std::string> check = QueryText(db.get(), "PRAGMA quick_check");
    if (!check) {
        return refuse(sqlite3_errmsg(db.get()));
    }
    if (!check->empty() && *check != "ok") {
        return refuse(fmt::format("damaged database: {}", *check));
    }
    const std::optional<std::string> hasTable = QueryText(
        db.get(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'store'");
    if (!hasTable) {
        return refuse(sqlite3_errmsg(db.get()));
    }
    if (!hasTable->empty() &&
        !QueryText(db.get(), "SELECT key, kind, text, number FROM store LIMIT 0")) {
        return refuse("the file holds another program's data");
    }

    // WAL with synchronous=NORMAL: every commit is whole or absent after a crash or a kill of
    // the game, and the file is never left half written; a power cut may lose the last few
    // commits, never the file. The game saves on every merge, on the frame thread, so the
    // disk sync of FULL (several milliseconds each) would stall frames.
    const std::optional<std::string> mode = QueryText(db.get(), "PRAGMA journal_mode=WAL");
    if (!mode || *mode != "wal") {
        Log::Error(fmt::format("SqliteStore: \"{}\" stays in journal mode {}: {}", path,
                               mode ? *mode : std::string("?"), sqlite3_errmsg(db.get())));
    }
    if (!QueryText(db.get(), "PRAGMA synchronous=NORMAL") || !QueryText(db.get(), kCreateTable)) {
        return refuse(sqlite3_errmsg(db.get()));
    }

    auto impl = std::make_unique<Impl>();
    impl->select = Prepare(db.get(), kSelectValue);
    impl->upsert = Prepare(db.get(), kUpsert);
    impl->remove = Prepare(db.get(), kDelete);
    impl->keys = Prepare(db.get(), kSelectKeys);
    if (!impl->select || !impl->upsert || !impl->remove || !impl->keys) {
        return refuse(sqlite3_errmsg(db.get()));
    }
    impl->db = std::move(db);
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
std::optional<Row> ReadRow(sqlite3* db, sqlite3_stmt* select, const std::string& path,
                           std::string_view key) {
    StatementUse use(select);
    if (BindText(select, 1, key) != SQLITE_OK) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot read \"{}\": {}", path, key,
                               sqlite3_errmsg(db)));
        return std::nullopt;
    }
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) {
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot read \"{}\": {}", path, key,
                               sqlite3_errmsg(db)));
        return std::nullopt;
    }
    return Row{static_cast<EValueKind>(sqlite3_column_int(select, 0)), ColumnText(select, 1),
               sqlite3_column_int64(select, 2)};
}

// One statement in autocommit mode is one transaction: it lands whole or not at all.
bool StepWrite(sqlite3* db, sqlite3_stmt* statement, const std::string& path, std::string_view key,
               bool bound) {
    const int rc = bound ? sqlite3_step(statement) : SQLITE_MISUSE;
    if (rc != SQLITE_DONE) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot write \"{}\": {}", path, key,
                               bound ? sqlite3_errmsg(db) : "cannot bind the value"));
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> SqliteStore::GetString(std::string_view key) {
    std::optional<Row> row = ReadRow(_impl->db.get(), _impl->select.get(), _path, key);
    if (!row || row->kind != EValueKind::String) {
        return std::nullopt;
    }
    return std::move(row->text);
}

std::optional<int> SqliteStore::GetInt(std::string_view key) {
    std::optional<Row> row = ReadRow(_impl->db.get(), _impl->select.get(), _path, key);
    if (!row || row->kind != EValueKind::Int || row->number < std::numeric_limits<int>::min() ||
        row->number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(row->number);
}

bool SqliteStore::SetString(std::string_view key, std::string_view value) {
    sqlite3_stmt* upsert = _impl->upsert.get();
    StatementUse use(upsert);
    const bool bound =
        BindText(upsert, 1, key) == SQLITE_OK &&
        sqlite3_bind_int(upsert, 2, static_cast<int>(EValueKind::String)) == SQLITE_OK &&
        BindText(upsert, 3, value) == SQLITE_OK && sqlite3_bind_null(upsert, 4) == SQLITE_OK;
    return StepWrite(_impl->db.get(), upsert, _path, key, bound);
}

bool SqliteStore::SetInt(std::string_view key, int value) {
    sqlite3_stmt* upsert = _impl->upsert.get();
    StatementUse use(upsert);
    const bool bound =
        BindText(upsert, 1, key) == SQLITE_OK &&
        sqlite3_bind_int(upsert, 2, static_cast<int>(EValueKind::Int)) == SQLITE_OK &&
        sqlite3_bind_null(upsert, 3) == SQLITE_OK &&
        sqlite3_bind_int(upsert, 4, value) == SQLITE_OK;
    return StepWrite(_impl->db.get(), upsert, _path, key, bound);
}

bool SqliteStore::HasKey(std::string_view key) {
    return ReadRow(_impl->db.get(), _impl->select.get(), _path, key).has_value();
}

bool SqliteStore::DeleteKey(std::string_view key) {
    sqlite3_stmt* remove = _impl->remove.get();
    StatementUse use(remove);
    const bool bound = BindText(remove, 1, key) == SQLITE_OK;
    return StepWrite(_impl->db.get(), remove, _path, key, bound);
}

std::vector<std::string> SqliteStore::Keys() {
    std::vector<std::string> keys;
    sqlite3_stmt* select = _impl->keys.get();
    StatementUse use(select);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        keys.push_back(ColumnText(select, 0));
    }
    if (rc != SQLITE_DONE) {
        Log::Error(fmt::format("SqliteStore \"{}\": cannot list keys: {}", _path,
                               sqlite3_errmsg(_impl->db.get())));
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
