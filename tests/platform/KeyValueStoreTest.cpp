/*
 * Exercises the key-value stores twice over: a contract that both the memory store and the SQLite
 * store must meet, then tests of what the SQLite file itself must do. The contract tests receive a
 * factory as their parameter and open a fresh store in a fresh temporary folder before each test.
 * The SQLite tests open the store themselves, because most of them first prepare the file or look
 * at it through a second raw connection. Helpers supply exact bytes, repeatable noise and captured
 * log lines, so a refused file can be compared byte for byte. The last test checks how environment
 * variables choose the default path.
 */
#include "platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace quox {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    // mkdtemp creates the folder and overwrites the six X characters in place, so it needs the
    // writable buffer from data(). The path is taken over after success alone; on failure _path
    // stays empty.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "quox-kv-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    // The error_code overload reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor would end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // while the other still used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Binary mode keeps every byte as it is on disk. A file that cannot be opened reads as "", so a
// caller that needs the file to exist has to check for an empty result.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The length comes from the string and not from a terminator, so NUL
// bytes in the random data are written too.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The sequence of mt19937 is fixed by the C++ standard, so the same count and seed give the same
// bytes on every run and a failure can be repeated.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// A second connection to the same file, as another process would hold it.
class OtherConnection {
public:
    // Creates the database if the file does not exist yet, which the tests use to lay down files
    // before the store sees them. The check is an EXPECT because the fatal ASSERT macros return
    // from the function and cannot be used in a constructor.
    explicit OtherConnection(const fs::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &_db), SQLITE_OK);
    }
    // Closing also rolls back a transaction left open and drops its locks. Text finalizes its
    // statement before returning, so no statement is left to keep the connection busy.
    ~OtherConnection() { sqlite3_close(_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool Exec(const char* sql) {
        return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // First column of the first row of a query, "" when there is none.
    std::string Text(const char* sql) {
        // Starts as null because sqlite3_finalize accepts null, so the one call below also covers
        // a query that failed to prepare.
        sqlite3_stmt* statement = nullptr;
        std::string text;
        if (sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after finalize, so it is copied first.
            // The first column must not be NULL here: SQLite hands back a null pointer for it,
            // which a std::string cannot take. Queries over a column expected to be NULL wrap it
            // in IFNULL.
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* _db = nullptr;
};

// Values that catch truncation at a NUL, a NULL stored for "", lost multi-byte text, a
// size cap and SQL spliced from keys.
struct StringCase {
    std::string key;
    std::string value;
};

// Builds the cases anew on each call, so a test can write from one list and compare with another.
std::vector<StringCase> StringCases() {
    // One MiB, 1048576 bytes, of the repeating alphabet: byte 25 is 'z' and byte 26 is 'a' again.
    // Varied content shows a misplaced or repeated chunk that a run of one letter would hide.
    std::string big(size_t{1} << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>('a' + i % 26);
    }
    // The value with a NUL passes its length of 3, since a plain literal would end at the NUL and
    // become "a". The key with DROP TABLE comes after other rows, so if it ever ran as SQL the
    // rows written before it would be missing in the read pass.
    return {
        {"Player_Quox", "玩家数据：金币＝１２３，等级 7 🎉"},
        {"empty", ""},
        {"big", big},
        {"with nul", std::string("a\0b", 3)},
        {"it's'); DROP TABLE store; --", "'; DELETE FROM store; --"},
        {"中文键", "值"},
    };
}

// The same contract for every store.
using StoreFactory = std::function<std::unique_ptr<IKeyValueStore>(const fs::path& dir)>;

// Each TEST_P below runs once for every factory in the instantiation, with a new fixture each
// time, so no keys carry over from one test or store to the next.
class KeyValueStoreContract : public ::testing::TestWithParam<StoreFactory> {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so the bodies can use
    // _store without checking it for null.
    void SetUp() override {
        _store = GetParam()(_dir.Path());
        ASSERT_NE(_store, nullptr);
    }

    // Declared before _store on purpose: members are destroyed in reverse order, so the store
    // closes its file before the folder is removed.
    TempDir _dir;
    std::unique_ptr<IKeyValueStore> _store;
};

TEST_P(KeyValueStoreContract, StringsRoundTrip) {
    for (const StringCase& c : StringCases()) {
        ASSERT_TRUE(_store->SetString(c.key, c.value)) << c.key;
    }
    // Reading starts after all the writes, so a write that damaged an earlier key is caught as
    // well.
    for (const StringCase& c : StringCases()) {
        const std::optional<std::string> read = _store->GetString(c.key);
        ASSERT_TRUE(read.has_value()) << c.key;
        // The size is compared on its own because it gives a short, telling message for a cut
        // value. The full comparison goes through EXPECT_TRUE so that a failure does not print a
        // megabyte of text.
        EXPECT_EQ(read->size(), c.value.size()) << c.key;
        EXPECT_TRUE(*read == c.value) << c.key;
        EXPECT_TRUE(_store->HasKey(c.key)) << c.key;
    }
}

TEST_P(KeyValueStoreContract, IntsRoundTrip) {
    // Zero must come back as a stored 0 and not as a missing key, and the two ends of the range
    // show that no bit or sign is lost.
    const std::vector<std::pair<std::string, int>> cases = {
        {"zero", 0}, {"sound", 1}, {"minus", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    for (const auto& [key, value] : cases) {
        ASSERT_TRUE(_store->SetInt(key, value)) << key;
    }
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(_store->GetInt(key), std::optional<int>(value)) << key;
    }
}

TEST_P(KeyValueStoreContract, ReadsAreTypedAndWritesReplaceTheKind) {
    // The text "12" looks like a number but is not converted, and the number 12 is not turned into
    // text. A read of the wrong kind answers nullopt, the same as a missing key.
    ASSERT_TRUE(_store->SetString("text", "12"));
    ASSERT_TRUE(_store->SetInt("number", 12));
    EXPECT_EQ(_store->GetInt("text"), std::nullopt);
    EXPECT_EQ(_store->GetString("number"), std::nullopt);
    EXPECT_EQ(_store->GetString("missing"), std::nullopt);
    EXPECT_EQ(_store->GetInt("missing"), std::nullopt);
    EXPECT_FALSE(_store->HasKey("missing"));

    // A key holds one value of one kind. After SetInt the old text must be gone: if "second" were
    // still readable, one key would answer to both getters.
    ASSERT_TRUE(_store->SetString("text", "second"));
    EXPECT_EQ(_store->GetString("text"), "second");
    ASSERT_TRUE(_store->SetInt("text", 5));
    EXPECT_EQ(_store->GetInt("text"), 5);
    EXPECT_EQ(_store->GetString("text"), std::nullopt);
    ASSERT_TRUE(_store->SetString("number", "now text"));
    EXPECT_EQ(_store->GetString("number"), "now text");
    EXPECT_EQ(_store->GetInt("number"), std::nullopt);
}

TEST_P(KeyValueStoreContract, DeleteAndSortedKeys) {
    for (const char* key : {"b", "a", "中", "Z", "gone"}) {
        ASSERT_TRUE(_store->SetInt(key, 1));
    }
    // Keys come back in byte order, not in insertion or dictionary order: 'Z' is 0x5A, 'a' is
    // 0x61, and the UTF-8 form of the Chinese key starts with 0xE4, so it is last. A comparison
    // that ignored case would put "Z" after "gone".
    EXPECT_EQ(_store->Keys(), (std::vector<std::string>{"Z", "a", "b", "gone", "中"}));

    EXPECT_TRUE(_store->DeleteKey("gone"));
    EXPECT_FALSE(_store->HasKey("gone"));
    EXPECT_EQ(_store->GetInt("gone"), std::nullopt);
    // Deleting a key that does not exist counts as success: the result tells whether the store
    // could do the work, not whether a row was there.
    EXPECT_TRUE(_store->DeleteKey("never there"));
    EXPECT_EQ(_store->Keys(), (std::vector<std::string>{"Z", "a", "b", "中"}));
}

// The factory order matters, because the name generator at the end tells the stores apart by their
// index.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    ::testing::Values(StoreFactory([](const fs::path&) -> std::unique_ptr<IKeyValueStore> {
                          return std::make_unique<MemoryStore>();
                      }),
                      StoreFactory([](const fs::path& dir) -> std::unique_ptr<IKeyValueStore> {
                          return SqliteStore::Open((dir / "save.db").string());
                      })),
    [](const ::testing::TestParamInfo<StoreFactory>& info) {
        // Index 0 is the memory store and every other index is called Sqlite. A third factory
        // needs a name of its own here, since the framework refuses duplicate names within a
        // suite.
        return info.index == 0 ? std::string("Memory") : std::string("Sqlite");
    });

// Opens nothing by itself, so a test decides what is in the file before the store sees it and
// which busy timeout the store gets.
class SqliteStoreTest : public ::testing::Test {
protected:
    fs::path DbPath() const { return _dir.Path() / "save.db"; }

    TempDir _dir;
};

TEST_F(SqliteStoreTest, ReopenedFileReadsBackAndMissingFoldersAreCreated) {
    // Neither "deep" nor "er" exists yet, so Open has to create both levels.
    const fs::path path = _dir.Path() / "deep" / "er" / "save.db";
    {
        auto store = SqliteStore::Open(path.string());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), path.string());
        for (const StringCase& c : StringCases()) {
            ASSERT_TRUE(store->SetString(c.key, c.value));
        }
        ASSERT_TRUE(store->SetInt("InAudit_Quox", 1));
        ASSERT_TRUE(store->SetInt("gone", 3));
        ASSERT_TRUE(store->DeleteKey("gone"));
    }
    ASSERT_TRUE(fs::is_regular_file(path));
    // WAL mode is recorded in the database file, so a fresh connection sees it after the store has
    // closed.
    EXPECT_EQ(OtherConnection(path).Text("PRAGMA journal_mode"), "wal");

    auto store = SqliteStore::Open(path.string());
    ASSERT_NE(store, nullptr);
    for (const StringCase& c : StringCases()) {
        // An optional without a value never equals a string, so a lost key fails here too, the
        // empty string included.
        EXPECT_TRUE(store->GetString(c.key) == c.value) << c.key;
    }
    EXPECT_EQ(store->GetInt("InAudit_Quox"), 1);
    EXPECT_FALSE(store->HasKey("gone"));
    // Six strings and InAudit_Quox make 7 keys. The deleted "gone" must not be counted.
    EXPECT_EQ(store->Keys().size(), StringCases().size() + 1);
}

// A save written before the store kept a schema version (the table as the game has always
// made it, user version 0): it opens, reads as it was, and what the store writes lands in
// the same rows and columns, so the game's earlier builds still read the file.
TEST_F(SqliteStoreTest, SaveOfTheEarlierStoreOpensAndKeepsItsLayout) {
    {
        // The block closes this connection before the store opens the file. The script sets no
        // user_version, which leaves it at SQLite's default of 0.
        OtherConnection old(DbPath());
        ASSERT_TRUE(old.Exec(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, text TEXT,"
            " number INTEGER);"
            "INSERT INTO store VALUES ('Player_Quox', 1, '玩家', NULL), ('sound', 2, NULL, 1),"
            " ('empty', 1, '', NULL), ('huge', 2, NULL, 4294967297);"));
    }
    {
        auto store = SqliteStore::Open(DbPath().string());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetString("Player_Quox"), "玩家");
        EXPECT_EQ(store->GetInt("sound"), 1);
        EXPECT_EQ(store->GetString("empty"), "");
        // 4294967297 is 2^32 + 1. Cut down to 32 bits it would read as 1, so nullopt shows that
        // the value is checked against the range of an int first.
        EXPECT_EQ(store->GetInt("huge"), std::nullopt) << "out of an int's range";
        // "huge" is still listed: a value that cannot be read as an int keeps its row.
        EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Player_Quox", "empty", "huge", "sound"}));
        ASSERT_TRUE(store->SetInt("InAudit_Quox", 7));
        // This key held a number, so the write has to change the kind from 2 to 1 and clear the
        // number column as well as fill the text.
        ASSERT_TRUE(store->SetString("sound", "now text"));
    }
    OtherConnection after(DbPath());
    // In SQL, joining text with NULL gives NULL for the whole expression, hence IFNULL around the
    // column that should be empty. Rows with kind 2 hold their value in number, rows with kind 1
    // in text.
    EXPECT_EQ(after.Text("SELECT kind || '|' || IFNULL(text, 'NULL') || '|' || number FROM store"
                         " WHERE key = 'InAudit_Quox'"),
              "2|NULL|7");
    EXPECT_EQ(after.Text("SELECT kind || '|' || text || '|' || IFNULL(number, 'NULL') FROM store"
                         " WHERE key = 'sound'"),
              "1|now text|NULL");
    // Opening an earlier save also raises its schema version from 0 to 1, without touching the
    // columns.
    EXPECT_EQ(after.Text("PRAGMA user_version"), "1");
}

// What sits in the file before the game opens it; none of these may be changed or lost.
struct BadFileCase {
    const char* name;
    std::function<void(const fs::path&)> make;
};

TEST_F(SqliteStoreTest, FileThatIsNotAStoreIsRefusedAndLeftUntouched) {
    const std::vector<BadFileCase> cases = {
        {"random bytes", [](const fs::path& p) { WriteFile(p, RandomBytes(8192, 7)); }},
        {"text file", [](const fs::path& p) { WriteFile(p, "Player_Quox=abc\nsound=1\n"); }},
        {"damaged database",
         [](const fs::path& p) {
             {
                 // The inner block closes the database before its bytes are read and rewritten, so
                 // no open connection holds the file.
                 OtherConnection db(p);
                 ASSERT_TRUE(
                     db.Exec("CREATE TABLE store (key TEXT PRIMARY KEY, kind INTEGER, "
                             "text TEXT, number INTEGER);"
                             "INSERT INTO store VALUES ('a', 1, 'x', NULL);"));
             }
             // Keep the header and scribble over the schema page.
             std::string bytes = ReadFile(p);
             // The SQLite file header takes the first 100 bytes. A file of 12288 bytes would get
             // 12188 bytes of noise from offset 100, so its length and signature stay valid while
             // the schema behind them is unreadable.
             ASSERT_GT(bytes.size(), 200u);
             const std::string noise = RandomBytes(bytes.size() - 100, 11);
             bytes.replace(100, noise.size(), noise);
             WriteFile(p, bytes);
         }},
        {"another program's database",
         [](const fs::path& p) {
             // The table has the expected name but other columns, so a store that looked for the
             // name alone would accept it.
             OtherConnection db(p);
             ASSERT_TRUE(
                 db.Exec("CREATE TABLE store (id INTEGER, blob BLOB);"
                         "INSERT INTO store VALUES (1, x'00ff');"));
         }},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so a side file left by one case cannot be blamed on the
        // next.
        TempDir dir;
        const fs::path path = dir.Path() / "save.db";
        c.make(path);
        // Taken after the file is made and its connections are closed. An empty result means the
        // case failed to build its file, and the comparison below would then prove nothing.
        const std::string before = ReadFile(path);
        ASSERT_FALSE(before.empty());

        // Starts after the file is made, so the single line counted below comes from Open.
        LogCapture log;
        EXPECT_EQ(SqliteStore::Open(path.string()), nullptr);
        // ASSERT stops the test before Lines()[0] is read from an empty list.
        ASSERT_EQ(log.Lines().size(), 1u) << log.Joined();
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.Lines()[0].text.find(path.string()), std::string::npos) << log.Joined();

        EXPECT_TRUE(ReadFile(path) == before);
        // Side files would show that SQLite had begun to write or to switch the journal mode, even
        // with the main file unchanged.
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
        EXPECT_FALSE(fs::exists(path.string() + "-journal"));
    }
}

TEST_F(SqliteStoreTest, WriteToLockedFileFailsAfterTheBusyTimeoutAndKeepsTheOldValue) {
    // A timeout of 200 ms keeps the test short: three refused writes that each wait it out take
    // about 0.6 seconds.
    auto store = SqliteStore::Open(DbPath().string(), 200);
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("Player_Quox", "saved"));
    ASSERT_TRUE(store->SetInt("sound", 1));

    OtherConnection other(DbPath());
    // In WAL mode an exclusive transaction holds the write lock but lets readers go on, which the
    // reads further down depend on.
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    {
        LogCapture log;
        EXPECT_FALSE(store->SetString("Player_Quox", "lost"));
        EXPECT_FALSE(store->SetInt("sound", 0));
        EXPECT_FALSE(store->DeleteKey("sound"));
        // One error line for each of the three refused calls, so no failure is silent and none is
        // reported twice.
        ASSERT_EQ(log.Lines().size(), 3u) << log.Joined();
        for (const LogLine& line : log.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Error);
            EXPECT_NE(line.text.find("cannot write"), std::string::npos) << line.text;
        }
        // Readers are not blocked by a writer in WAL mode.
        EXPECT_EQ(store->GetString("Player_Quox"), "saved");
        EXPECT_EQ(store->GetInt("sound"), 1);
    }
    ASSERT_TRUE(other.Exec("ROLLBACK"));

    EXPECT_EQ(store->GetString("Player_Quox"), "saved");
    EXPECT_EQ(store->GetInt("sound"), 1);
    // The refused writes must leave no transaction or lock behind, so the same store can write
    // again once the lock is gone.
    EXPECT_TRUE(store->SetString("Player_Quox", "later"));
    EXPECT_EQ(store->GetString("Player_Quox"), "later");
}

TEST_F(SqliteStoreTest, WriteWaitsForALockReleasedWithinTheBusyTimeout) {
    // The lock is held for about 150 ms against a timeout of 5000 ms, a wide margin for a slow
    // machine.
    auto store = SqliteStore::Open(DbPath().string(), 5000);
    ASSERT_NE(store, nullptr);
    OtherConnection other(DbPath());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    // The thread uses the other connection by reference, so it has to be joined before that
    // connection goes out of scope.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.Exec("COMMIT");
    });
    // An EXPECT and not an ASSERT: returning here would skip the join, and destroying a thread
    // that is still joinable ends the program.
    EXPECT_TRUE(store->SetString("Player_Quox", "after the lock"));
    release.join();
    EXPECT_EQ(store->GetString("Player_Quox"), "after the lock");
}

TEST_F(SqliteStoreTest, WritesLeaveTheCheckpointsToTheStoresThreadAndTheCloseCopiesTheRest) {
    const std::string wal = DbPath().string() + "-wal";
    const std::string value(100 * 1024, 'x');  // 25 pages
    {
        auto store = SqliteStore::Open(DbPath().string());
        ASSERT_NE(store, nullptr);
        // 63 writes ask for no checkpoint: the WAL holds all of them, far past the thousand
        // pages at which a writing connection would copy it by itself.
        for (int i = 0; i < 63; ++i) {
            ASSERT_TRUE(store->SetString("k" + std::to_string(i), value));
        }
        EXPECT_EQ(store->WaitForCheckpoint(), 0);
        // The 63 values alone take 63 * 102400 = 6451200 bytes, above the limit of 1500 * 4096 =
        // 6144000. With SQLite's own checkpoint at a thousand pages the log would start over from
        // its beginning and stay near 4 MB.
        EXPECT_GT(fs::file_size(wal), 1500u * 4096) << "the writing connection checkpointed";
        // The 64th asks the store's thread.
        ASSERT_TRUE(store->SetInt("k63", 63));
        EXPECT_EQ(store->WaitForCheckpoint(), 1);
        // Written after the checkpoint, so there is something left in the WAL for the close to
        // copy.
        ASSERT_TRUE(store->SetString("after", "the checkpoint"));
    }
    EXPECT_FALSE(fs::exists(wal)) << "the last connection to close copies the rest";
    // With the WAL gone, these reads come from the main file and prove that both the checkpointed
    // writes and the later one reached it.
    auto store = SqliteStore::Open(DbPath().string());
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 63; ++i) {
        EXPECT_EQ(store->GetString("k" + std::to_string(i)), value) << i;
    }
    EXPECT_EQ(store->GetInt("k63"), 63);
    EXPECT_EQ(store->GetString("after"), "the checkpoint");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnv {
public:
    // A null value clears the variable, while "" sets it to an empty string; the path test needs
    // both. The old value is copied because setenv may invalidate the pointer from getenv. The
    // name is kept as a pointer, so it must outlive this object, as a literal does.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // The optional tells a variable that was unset from one that was empty, so each goes back to
    // exactly what it was.
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DefaultStorePathTest, PrefersTheStoreVariableThenXdgThenHome) {
    struct Case {
        const char* store;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // QUOX_STORE is used as it stands, while the other two get a path appended. An empty variable
    // counts as unset, and a relative XDG_DATA_HOME is passed over in favour of HOME.
    const std::vector<Case> cases = {
        {"/srv/q/a.db", "/xdg", "/home/p", "/srv/q/a.db"},
        {nullptr, "/xdg", "/home/p", "/xdg/quox/save.db"},
        {"", "/xdg", "/home/p", "/xdg/quox/save.db"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/quox/save.db"},
        {nullptr, "", "/home/p", "/home/p/.local/share/quox/save.db"},
        {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/quox/save.db"},
    };
    for (const Case& c : cases) {
        // All three are set for every case, so the result does not depend on the environment of
        // the machine. They are restored at the end of each pass.
        ScopedEnv store("QUOX_STORE", c.store);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultStorePath(), c.expected)
            << (c.store ? c.store : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

}  // namespace
}  // namespace quox
