/*
 * Turns table texts into typed table objects and keeps them in one process-wide map. Loads share
 * one path: LoadText calls ParseTable, which finds a factory by lower-cased class name, wraps the
 * text in a document and lets the factory read it; LoadText then logs a failure. GetDataFromJson
 * puts a stored text ahead of the shipped one, and RefreshTbl overwrites an entry. SetStore has to
 * run before Init for stored texts to count, since the store is consulted as each asset loads.
 * Tables are shared pointers to const, so a holder keeps its table when the map is cleared.
 */
#include "tables/TableManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>

#include "platform/Log.h"
#include "tables/TableList.h"

namespace quox {

namespace {

// Makes the table object of one class from a wrapper document; throws nlohmann's errors.
using TableFactory = std::shared_ptr<const TableBase> (*)(const Json& document);

// ReadList needs a mutable table, so the object is filled first and only then handed out as const.
// Exceptions from ReadList pass through to ParseTable.
template <class T>
std::shared_ptr<const TableBase> MakeTable(const Json& document) {
    auto table = std::make_shared<T>();
    table->ReadList(document);
    return table;
}

struct TableEntry {
    std::string_view className;  // "HeroTbl"
    TableFactory factory;
};

// For Hero this expands to TableEntry{"HeroTbl", &MakeTable<HeroTbl>}, so a name added to
// QUOX_TABLE_LIST gets its factory with no further edit here.
#define QUOX_TABLE_ENTRY(Name) TableEntry{#Name "Tbl", &MakeTable<Name##Tbl>},
constexpr std::array kTables = {QUOX_TABLE_LIST(QUOX_TABLE_ENTRY)};
#undef QUOX_TABLE_ENTRY

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which bytes outside ASCII would give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Table classes by lower-case class name: the case-insensitive class match.
const std::unordered_map<std::string, const TableEntry*>& EntriesByLowerName() {
    // Built once, on first use. The stored pointers stay valid because kTables has static storage.
    static const auto entries = [] {
        std::unordered_map<std::string, const TableEntry*> map;
        for (const TableEntry& entry : kTables)
            map.emplace(Lower(entry.className), &entry);
        return map;
    }();
    return entries;
}

// The language assets that share the main table folder.
constexpr std::string_view kTextAsset = "Text";
constexpr std::string_view kTextAuditAsset = "Text_Audit";

struct Registry {
    // Keyed by asset name plus "Tbl" in the spelling the caller gave; Find compares it exactly,
    // while ParseTable ignores case.
    std::unordered_map<std::string, std::shared_ptr<const TableBase>> allDics;
    IKeyValueStore* store = nullptr;
};

Registry& State() {
    static Registry registry;
    return registry;
}

// The wrapper document text of a table text.
std::string WrapperText(std::string_view text) {
    std::string document;
    // The 11 extra bytes are the 10 of the opening text plus the closing brace: "[]" becomes a
    // document of 13 bytes without regrowth.
    document.reserve(text.size() + 11);
    document.append("{ \"list\": ");
    document.append(text);
    document.push_back('}');
    return document;
}

}  // namespace

void TableManager::SetStore(IKeyValueStore* store) {
    State().store = store;
}

void TableManager::Init(bool inAudit) {
    // Emptied first, because GetDataFromJson refuses a name that is already registered.
    State().allDics.clear();
    if (inAudit) {
        for (const TextAsset& asset : Assets::LoadAll("Config_Audit"))
            GetDataFromJson(asset);
        return;
    }
    for (const TextAsset& asset : Assets::LoadAll("Config")) {
        // Neither name has a class in kTables, so loading these assets would only log an error.
        if (asset.name == kTextAsset || asset.name == kTextAuditAsset)
            continue;
        GetDataFromJson(asset);
    }
}

std::shared_ptr<const TableBase> TableManager::ParseTable(std::string_view assetName,
                                                          std::string_view text, EParseError* error,
                                                          std::string* detail) {
    auto fail = [&](EParseError kind, std::string why) -> std::shared_ptr<const TableBase> {
        if (error)
            *error = kind;
        if (detail)
            *detail = std::move(why);
        return nullptr;
    };
    const std::string className = GetTblClassName(assetName);
    const auto& entries = EntriesByLowerName();
    auto found = entries.find(Lower(className));
    if (found == entries.end())
        return fail(EParseError::NoClass, className);
    try {
        const Json document = Json::parse(WrapperText(text));
        auto table = found->second->factory(document);
        if (error)
            *error = EParseError::None;
        return table;
    } catch (const std::exception& e) {
        // Malformed JSON, a list that is no array and a TableRowError all end here; the
        // exception's text, with row and column for the last, becomes the detail.
        return fail(EParseError::BadJson, e.what());
    }
}

void TableManager::GetDataFromJson(const TextAsset& asset) {
    Registry& registry = State();
    const std::string className = GetTblClassName(asset.name);
    std::optional<std::string> stored;
    if (registry.store)
        stored = registry.store->GetString(asset.name);
    std::shared_ptr<const TableBase> table;
    if (stored && !stored->empty()) {
        table = LoadText(asset.name, *stored, "下载的表格" + asset.name, asset.name);
        // Without a class of that name the shipped text would fail in the same way, so the second
        // try and its log lines are skipped.
        if (table == nullptr && EntriesByLowerName().contains(Lower(className))) {
            // A downloaded text that does not read must not leave the game without the
            // table: the shipped one still does.
            Log::Error("获取表格出错，下载的表格" + asset.name + "读取失败，改用包内的" +
                       asset.name + ".json");
            table = LoadText(asset.name, asset.text, asset.name + ".json", asset.name);
        }
    } else {
        table = LoadText(asset.name, asset.text, asset.name + ".json", asset.name);
    }
    if (table == nullptr)
        return;
    // The first table of a name wins while loading; replacing one is left to RefreshTbl.
    if (registry.allDics.contains(className)) {
        Log::Error("获取表格出错，字典中已存在表格 " + asset.name);
        return;
    }
    registry.allDics.emplace(className, std::move(table));
}

bool TableManager::RefreshTbl(std::string_view tblName, std::string_view tblValue) {
    auto table = LoadText(tblName, tblValue, "下载的表格" + std::string(tblName), tblValue);
    if (table == nullptr)
        return false;
    // Reached only once the new text has parsed, so a bad one leaves the current table in place.
    State().allDics.insert_or_assign(GetTblClassName(tblName), std::move(table));
    return true;
}

std::shared_ptr<const TableBase> TableManager::LoadText(std::string_view assetName,
                                                        std::string_view text,
                                                        std::string_view source,
                                                        std::string_view shown) {
    EParseError error = EParseError::None;
    std::string detail;
    auto table = ParseTable(assetName, text, &error, &detail);
    if (error == EParseError::NoClass) {
        Log::Error("获取表格出错，请检查是否有该表格" + GetTblClassName(assetName) +
                   " ,并生成了相关的类");
        return nullptr;
    }
    if (table == nullptr) {
        Log::Error("获取表格出错，生成的json有误 " + std::string(shown));
        Log::Error("获取表格出错，" + std::string(source) + " " + detail);
    }
    return table;
}

void TableManager::Clear() {
    State().allDics.clear();
}

std::string TableManager::GetTblClassName(std::string_view name) {
    return std::string(name) + "Tbl";
}

std::string TableManager::GetTblConfigClassName(std::string_view name) {
    return std::string(name) + "Config";
}

std::vector<std::string> TableManager::KnownClassNames() {
    std::vector<std::string> names;
    for (const TableEntry& entry : kTables)
        names.emplace_back(entry.className);
    return names;
}

std::shared_ptr<const TableBase> TableManager::Find(std::string_view className) {
    const auto& dics = State().allDics;
    // The map's default hash takes std::string keys only, hence the temporary.
    auto found = dics.find(std::string(className));
    return found == dics.end() ? nullptr : found->second;
}

void TableManager::LogNoTable(const std::string& className) {
    Log::Error("没有该表格的数据 " + className);
}

void TableManager::LogNoRecord(const std::string& id, const std::string& recordName) {
    Log::Error("没有找到id为" + id + "的" + recordName + "数据");
}

void TableManager::LogNoMatch(const std::string& recordName) {
    Log::Error("没有找到匹配的" + recordName + "数据");
}

namespace table_detail {
// Must not return: the base GetConfig overloads end with this call and have no return statement of
// their own.
void LookupNotImplemented() {
    Log::Error("请在子类中实现查找方法");
    throw TableLookupNotImplemented();
}
}  // namespace table_detail

}  // namespace quox
