#pragma once
// The persistent key-value store of strings and ints (the game's save place).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quox {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    // The string under key; none when the key is missing or holds an int.
    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    // The int under key; none when the key is missing or holds a string.
    virtual std::optional<int> GetInt(std::string_view key) = 0;
    // Each write is one transaction: it lands whole or not at all. False (and a log line)
    // when the store refused it; what was stored before stays.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetInt(std::string_view key, int value) = 0;
    // True when key holds a value of either kind.
    virtual bool HasKey(std::string_view key) = 0;
    // Removes key (a missing key is fine); false only when the store refused the write.
    virtual bool DeleteKey(std::string_view key) = 0;
    // Every key, sorted.
    virtual std::vector<std::string> Keys() = 0;
};

// A store that lives in memory only (tests).
class MemoryStore final : public IKeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) override;
    std::optional<int> GetInt(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() override;

private:
    struct Value {
        bool isInt = false;
        std::string text;
        int number = 0;
    };
    std::unordered_map<std::string, Value> _values;
};

// One SQLite file, WAL journal, one transaction per write, whole in the WAL before a write
// reports success; the WAL is copied into the file (checkpointed) on a thread of the store's
// own. Ints and strings are typed: reading a key as the other kind gives none.
class SqliteStore final : public IKeyValueStore {
    struct Impl;
    struct OpenKey {
        explicit OpenKey() = default;
    };

public:
    // How long a write waits for a file locked by another connection before it gives up.
    static constexpr int kDefaultBusyTimeoutMs = 2000;

    // Opens or creates the file (and its parent folder). A file that is not a usable store
    // gives none and a log line; the file itself is left untouched.
    static std::unique_ptr<SqliteStore> Open(const std::string& path,
                                             int busyTimeoutMs = kDefaultBusyTimeoutMs);
    // Only Open can build one.
    SqliteStore(OpenKey, std::unique_ptr<Impl> impl, std::string path);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> GetString(std::string_view key) override;
    std::optional<int> GetInt(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() override;

    // The file this store was opened on.
    const std::string& Path() const { return _path; }

    // Waits until the checkpoint that the writes so far asked for has run; the number of
    // checkpoints run since the store was opened.
    int WaitForCheckpoint();

    class Checkpointer;

private:
    std::unique_ptr<Impl> _impl;
    std::string _path;
};

// The default store path: $QUOX_STORE when set, else $XDG_DATA_HOME/quox/save.db, else
// ~/.local/share/quox/save.db.
std::string DefaultStorePath();

}  // namespace quox
