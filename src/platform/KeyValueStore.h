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
    virtual std::optional<std::string> GetString(std::string_view key) = 0;
    virtual std::optional<int> GetInt(std::string_view key) = 0;
    // Each write is one transaction: it lands whole or not at all. False (and a log line)
    // when the store refused it; what was stored before stays.
    virtual bool SetString(std::string_view key, std::string_view value) = 0;
    virtual bool SetInt(std::string_view key, int value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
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

// One SQLite file, WAL journal, one transaction per write.
class SqliteStore final : public IKeyValueStore {
public:
    // Opens or creates the file. A file that is not a usable store gives none and a log line;
    // the file itself is left untouched.
    static std::unique_ptr<SqliteStore> Open(const std::string& path);
    ~SqliteStore() override;

    std::optional<std::string> GetString(std::string_view key) override;
    std::optional<int> GetInt(std::string_view key) override;
    bool SetString(std::string_view key, std::string_view value) override;
    bool SetInt(std::string_view key, int value) override;
    bool HasKey(std::string_view key) override;
    bool DeleteKey(std::string_view key) override;
    std::vector<std::string> Keys() override;

    const std::string& Path() const { return _path; }

private:
    struct Impl;
    explicit SqliteStore(std::unique_ptr<Impl> impl, std::string path);
    std::unique_ptr<Impl> _impl;
    std::string _path;
};

// The default store path: $XDG_DATA_HOME/quox/save.db (or ~/.local/share/quox/save.db).
std::string DefaultStorePath();

}  // namespace quox
