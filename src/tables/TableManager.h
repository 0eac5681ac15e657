#pragma once
// The table registry: every configuration table loaded once per audit mode, kept by
// table-class name ("HeroTbl"), with typed lookups. Frame thread only.

#include "platform/Assets.h"
#include "platform/KeyValueStore.h"
#include "tables/TableClass.h"

#include <cassert>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quox {

class TableManager {
public:
    // The store whose non-empty string under an asset's name (a downloaded update)
    // replaces that asset's text. Borrowed; nullptr (the default) means no overrides.
    static void SetStore(IKeyValueStore* store);

    // Clears the registry and loads every table of the audit folder "Config_Audit"
    // (inAudit) or of the main folder "Config" without its language texts. The caller
    // passes the host's audit flag (SDKManager's InAudit).
    static void Init(bool inAudit);
    // Loads one table from a text asset (its stored override first; a stored text that does
    // not read is logged and the asset's own text is loaded instead); a failure is logged
    // and leaves the registry as it was.
    static void GetDataFromJson(const TextAsset& asset);
    // Replaces (or adds) the table of asset name tblName from tblValue; false, logged,
    // when the text is not a table of that name.
    static bool RefreshTbl(std::string_view tblName, std::string_view tblValue);
    // Empties the registry.
    static void Clear();

    // The registered table of class T, or none (logged "没有该表格的数据 " + class name).
    template <class T>
    static std::shared_ptr<const T> GetTable() {
        std::shared_ptr<const TableBase> found = Find(ClassNameOf<T>());
        if (!found) {
            LogNoTable(ClassNameOf<T>());
            return nullptr;
        }
        auto typed = std::dynamic_pointer_cast<const T>(found);
        assert(typed && "a table of another class is registered under this name");
        return typed;
    }

    // The record of table T with that numeric id, or none (logged). The record keeps its
    // table alive, so it outlives a reload.
    template <class T, class T2>
    static std::shared_ptr<const T2> GetConfig(int id) {
        static_assert(std::is_same_v<typename T::Record, T2>, "T2 is the record class of T");
        auto table = GetTable<T>();
        if (!table)
            return nullptr;
        const T2* record = table->GetConfig(id);
        if (!record) {
            LogNoRecord(std::to_string(id), RecordNameOf<T>());
            return nullptr;
        }
        return std::shared_ptr<const T2>(table, record);
    }
    // The record of table T with that text id, or none (logged).
    template <class T, class T2>
    static std::shared_ptr<const T2> GetConfig(std::string_view id) {
        static_assert(std::is_same_v<typename T::Record, T2>, "T2 is the record class of T");
        auto table = GetTable<T>();
        if (!table)
            return nullptr;
        const T2* record = table->GetConfig(id);
        if (!record) {
            LogNoRecord(std::string(id), RecordNameOf<T>());
            return nullptr;
        }
        return std::shared_ptr<const T2>(table, record);
    }
    // The first record of table T that matches, or none (logged).
    template <class T, class T2>
    static std::shared_ptr<const T2> GetConfig(const Predicate<T2>& match) {
        static_assert(std::is_same_v<typename T::Record, T2>, "T2 is the record class of T");
        auto table = GetTable<T>();
        if (!table)
            return nullptr;
        const T2* record = table->GetConfig(match);
        if (!record) {
            LogNoMatch(RecordNameOf<T>());
            return nullptr;
        }
        return std::shared_ptr<const T2>(table, record);
    }

    // Asset name + "Tbl".
    static std::string GetTblClassName(std::string_view name);
    // Asset name + "Config".
    static std::string GetTblConfigClassName(std::string_view name);

    // The table object a text makes for an asset name: none when no table class has
    // that name (ignoring case) or the text is not such a table; error receives which.
    enum class EParseError { None = 0, NoClass = 1, BadJson = 2 };
    static std::shared_ptr<const TableBase> ParseTable(std::string_view assetName,
                                                       std::string_view text,
                                                       EParseError* error = nullptr,
                                                       std::string* detail = nullptr);
    // Every table-class name the registry knows ("BonusTbl", …), in catalogue order.
    static std::vector<std::string> KnownClassNames();
    // The registered table of that class name, or none, without a log line.
    static std::shared_ptr<const TableBase> Find(std::string_view className);

private:
    template <class T>
    static const std::string& ClassNameOf() {
        static const std::string name = GetTblClassName(T::AssetName);
        return name;
    }
    template <class T>
    static const std::string& RecordNameOf() {
        static const std::string name = GetTblConfigClassName(T::AssetName);
        return name;
    }
    // The table of a text, or none after logging why: the missing class, or the bad text
    // ("获取表格出错，生成的json有误 " + shown) followed by where it fails in source (the
    // file or the download, with the row and column of a value that does not fit).
    static std::shared_ptr<const TableBase> LoadText(std::string_view assetName,
                                                     std::string_view text, std::string_view source,
                                                     std::string_view shown);
    static void LogNoTable(const std::string& className);
    static void LogNoRecord(const std::string& id, const std::string& recordName);
    static void LogNoMatch(const std::string& recordName);
};

}  // namespace quox
