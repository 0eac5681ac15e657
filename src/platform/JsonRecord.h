#pragma once
// Plain records by field name on nlohmann/json. QUOX_RECORD(Type, field, …) gives a record:
// members are written in declaration order (use quox::Json, the ordered document), a
// missing or null member keeps the field's default, an unknown member is ignored, and a
// member that does not fit its field (wrong kind, number out of range, see JsonValue.h)
// fails the read with JsonValueError naming the member.

#include <nlohmann/json.hpp>

#include "platform/JsonValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quox {

// The document type of every record: members keep their insertion order.
using Json = nlohmann::ordered_json;

namespace json_detail {
template <class J, class T>
void ReadMember(const J& j, const char* name, T& field) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return;
    try {
        ReadJsonValue(*it, field);
    } catch (const JsonValueError& e) {
        throw e.Within(name);
    }
}
}  // namespace json_detail

// Parses text into a record; none when the text is not JSON or does not fit the record.
// error (when given) receives the parser's message.
template <class T>
std::optional<T> FromJsonText(std::string_view text, std::string* error = nullptr) {
    try {
        auto doc = Json::parse(text);
        T value{};
        from_json(doc, value);
        return value;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Writes a record as compact JSON text (indent < 0) or indented text.
template <class T>
std::string ToJsonText(const T& value, int indent = -1) {
    Json doc;
    to_json(doc, value);
    return doc.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quox

#define QUOX_JSON_WRITE_MEMBER(v1) j[#v1] = r.v1;
#define QUOX_JSON_READ_MEMBER(v1) ::quox::json_detail::ReadMember(j, #v1, r.v1);
#define QUOX_JSON_NAME(v1) #v1,

// Declares to_json/from_json and the field names of a plain record type. Use it in the
// namespace of Type, after the type's definition.
#define QUOX_RECORD(Type, ...)                                                              \
    template <class J>                                                                      \
    inline void to_json(J& j, const Type& r) {                                              \
        j = J::object();                                                                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QUOX_JSON_WRITE_MEMBER, __VA_ARGS__))      \
    }                                                                                       \
    template <class J>                                                                      \
    inline void from_json(const J& j, Type& r) {                                            \
        if (!j.is_object()) {                                                               \
            throw nlohmann::json::type_error::create(302, "type must be object, but is " +  \
                                                              std::string(j.type_name()),   \
                                                     &j);                                   \
        }                                                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QUOX_JSON_READ_MEMBER, __VA_ARGS__))       \
    }                                                                                       \
    inline constexpr const char* const QuoxRecordFields_##Type[] = {                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(QUOX_JSON_NAME, __VA_ARGS__))};           \
    [[maybe_unused]] inline std::span<const char* const> RecordFields(const Type*) {        \
        return QuoxRecordFields_##Type;                                                     \
    }
