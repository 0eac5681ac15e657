#pragma once
// The parameters a screen is shown with: a positional array of boxed values (numbers,
// enumerations, flags, texts, callbacks; an empty entry is "none"). A screen reads them by
// position and type; a missing or mistyped required entry is a caller's programming error
// and throws inside OnEnter.

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quox {

using UIParams = std::vector<std::any>;
// A callback parameter.
using UIAction = std::function<void()>;

// The entry at index as T; throws std::out_of_range past the end, std::bad_any_cast for
// another type. Texts may be given as std::string or as a string literal.
template <class T>
T ParamAt(const UIParams& parms, size_t index) {
    const std::any& entry = parms.at(index);
    if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* literal = std::any_cast<const char*>(&entry)) {
            return *literal != nullptr ? std::string(*literal) : std::string();
        }
    }
    return std::any_cast<T>(entry);
}

// An optional entry: none past the end or for an empty entry; throws std::bad_any_cast
// for an entry of another type.
template <class T>
std::optional<T> OptionalParam(const UIParams& parms, size_t index) {
    if (index >= parms.size() || !parms[index].has_value()) {
        return std::nullopt;
    }
    return ParamAt<T>(parms, index);
}

}  // namespace quox
