/*
 * Reads a setting's text from the settings table and converts it to the requested type. Both Get
 * forms share ValueOf for the lookup and Convert for the parsing, and differ only in how they
 * treat a missing key. The table is looked up on each call, so no value is cached here.
 */
#include "tables/Config.h"

#include <optional>

#include "platform/JsonValue.h"
#include "platform/Log.h"
#include "tables/ConfigTbl.h"
#include "tables/TableManager.h"

namespace quox {

namespace {

// The value text of a setting; none when there is no settings table or no such key.
std::optional<std::string> ValueOf(std::string_view key) {
    auto table = TableManager::GetTable<ConfigTbl>();
    if (!table)
        return std::nullopt;
    const ConfigConfig* record = table->GetConfig(key);
    if (!record)
        return std::nullopt;
    // The text is copied out, so the result does not depend on the table staying loaded.
    return record->value;
}

template <class T>
T Convert(std::string_view key, const std::string& value) {
    // A string is returned unparsed and can never raise a format error; the numeric branch is not
    // even compiled for it.
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else {
        std::string why;
        std::optional<T> number = ParseNumberText<T>(value, &why);
        if (!number)
            throw ConfigFormatError("setting " + std::string(key) + " value " + why);
        return *number;
    }
}

}  // namespace

template <class T>
T Config::Get(std::string_view key) {
    std::optional<std::string> value = ValueOf(key);
    if (!value) {
        // A missing table ends up here too, since ValueOf reports both cases alike.
        Log::Error("不存在的配置,key:" + std::string(key));
        throw ConfigKeyNotFound("missing setting " + std::string(key));
    }
    return Convert<T>(key, *value);
}

template <class T>
T Config::Get(std::string_view key, T defaultValue) {
    std::optional<std::string> value = ValueOf(key);
    // The default covers absence only: a present value "abc" read as int throws even when a
    // default was passed.
    if (!value)
        return defaultValue;
    return Convert<T>(key, *value);
}

// The template bodies are visible only in this source file, so callers link against these
// instantiations. Another type needs its lines here and in the header, or the link fails.
template int Config::Get<int>(std::string_view);
template int64_t Config::Get<int64_t>(std::string_view);
template float Config::Get<float>(std::string_view);
template double Config::Get<double>(std::string_view);
template std::string Config::Get<std::string>(std::string_view);
template int Config::Get<int>(std::string_view, int);
template int64_t Config::Get<int64_t>(std::string_view, int64_t);
template float Config::Get<float>(std::string_view, float);
template double Config::Get<double>(std::string_view, double);
template std::string Config::Get<std::string>(std::string_view, std::string);

}  // namespace quox
