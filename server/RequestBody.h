#pragma once
// A request body read as record T by the game's one checked reader (platform/JsonValue.h),
// the rule the game reads its tables, settings and server replies by: every member the
// record has must fit its field (a whole number within the field's range for an int, 3.0
// reading as 3; no 1.5, 1e300, true or "7"), null keeps the field's default, other members
// are ignored. A body that does not fit is refused whole.

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string_view>

#include "platform/JsonRecord.h"

namespace quox::server {

// The body as record T, or none when it is no JSON object or a member does not fit. Parsed
// into the unordered document: faster to build than the ordered one, and member order does
// not matter when reading.
template <class T>
std::optional<T> ReadRequestBody(std::string_view text) {
    try {
        T record{};
        from_json(nlohmann::json::parse(text), record);
        return record;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace quox::server
