#pragma once
// std::optional members of saved records: none is written as JSON null and null (or a
// missing member) reads back as none.

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/JsonValue.h"

namespace nlohmann {

template <class T>
struct adl_serializer<std::optional<T>> {
    template <class J>
    static void to_json(J& j, const std::optional<T>& value) {
        if (value)
            j = *value;
        else
            j = nullptr;
    }
    template <class J>
    static void from_json(const J& j, std::optional<T>& value) {
        quox::ReadJsonValue(j, value);
    }
};

}  // namespace nlohmann
