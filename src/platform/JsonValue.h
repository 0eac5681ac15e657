#pragma once
// The one checked reader of outside values into typed fields: tables, settings, saves and
// server replies all read their numbers here, so a value that does not fit its field is an
// error instead of a wrapped or undefined number.
//
// What each field kind takes:
// - integers (int, int64_t, enumerations by their underlying type): a JSON integer within
//   the type's range, or a JSON number written with a fraction or exponent whose value is
//   whole and within range (3.0 and 1e3 read as 3 and 1000; 1.5 and 1e300 are refused);
// - float and double: any JSON number whose value the type can hold (an integer is widened,
//   a decimal is rounded to the nearest value; 1e300 is refused for a float);
// - bool: true or false only; string: a JSON string only;
// - nothing converts between kinds: true is no number, "7" is no integer, 1 is no bool.

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quox {

// A value that does not fit its field. Path names the member inside the document read
// ("Energy", "ItemDatas[3].itemData.Level"; empty for the document itself).
class JsonValueError : public std::runtime_error {
public:
    JsonValueError(std::string path, std::string reason)
        : std::runtime_error(path.empty() ? reason : path + ": " + reason),
          _path(std::move(path)),
          _reason(std::move(reason)) {}

    const std::string& Path() const { return _path; }
    const std::string& Reason() const { return _reason; }
    // The same error seen from the object that holds member (or from the array, for an
    // element "[3]").
    JsonValueError Within(std::string_view member) const {
        std::string path(member);
        if (!_path.empty())
            path += _path.front() == '[' ? _path : "." + _path;
        return JsonValueError(std::move(path), _reason);
    }

private:
    std::string _path;
    std::string _reason;
};

namespace json_value_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// "int", "long", "float", … as the record schemas name them.
template <class T>
constexpr const char* KindName() {
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_floating_point_v<T>)
        return sizeof(T) <= sizeof(float) ? "float" : "double";
    else if constexpr (std::is_integral_v<T>)
        return sizeof(T) <= sizeof(int32_t) ? "int" : "long";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else
        return "array";
}

template <class J>
std::string Describe(const J& j) {
    std::string kind;
    if (j.is_boolean())
        kind = "bool";
    else if (j.is_string())
        kind = "string";
    else if (j.is_number_float())
        kind = "decimal number";
    else if (j.is_number())
        kind = "integer";
    else
        kind = j.type_name();
    return kind + " " + j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class J>
[[noreturn]] void Refuse(const J& j, std::string_view expected) {
    throw JsonValueError("", "expected " + std::string(expected) + ", found " + Describe(j));
}

template <class J>
[[noreturn]] void DoesNotFit(const J& j, const char* kind) {
    throw JsonValueError("", j.dump() + " does not fit " +
                                 (kind[0] == 'i' ? std::string("an ") : std::string("a ")) + kind);
}

template <class T, class J>
T ReadInteger(const J& j) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto value = j.template get<uint64_t>();
        if (value > static_cast<uint64_t>(Limits::max()))
            DoesNotFit(j, KindName<T>());
        return static_cast<T>(value);
    }
    if (j.is_number_integer()) {
        const auto value = j.template get<int64_t>();
        if (value < static_cast<int64_t>(Limits::min()) ||
            (value > 0 && static_cast<uint64_t>(value) > static_cast<uint64_t>(Limits::max())))
            DoesNotFit(j, KindName<T>());
        return static_cast<T>(value);
    }
    if (j.is_number_float()) {
        const auto value = j.template get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value)
            Refuse(j, KindName<T>());
        // Both bounds are powers of two, exact in a double: [-2^digits, 2^digits).
        const double high = std::ldexp(1.0, Limits::digits);
        const double low = Limits::is_signed ? -high : 0.0;
        if (value < low || value >= high)
            DoesNotFit(j, KindName<T>());
        return static_cast<T>(value);
    }
    Refuse(j, KindName<T>());
}

template <class T, class J>
T ReadFloating(const J& j) {
    if (!j.is_number())
        Refuse(j, KindName<T>());
    if (!j.is_number_float())
        return j.is_number_unsigned() ? static_cast<T>(j.template get<uint64_t>())
                                      : static_cast<T>(j.template get<int64_t>());
    const auto value = j.template get<double>();
    if (!std::isfinite(value) ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
        DoesNotFit(j, KindName<T>());
    return static_cast<T>(value);
}

}  // namespace json_value_detail

// Reads j into out by the rules above; throws JsonValueError when it does not fit (out is
// then unspecified). Lists are read element by element, an optional is none for null, and
// any other type (a record) through its from_json.
template <class J, class T>
void ReadJsonValue(const J& j, T& out) {
    using namespace json_value_detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean())
            Refuse(j, KindName<T>());
        out = j.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(j));
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = ReadFloating<T>(j);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string())
            Refuse(j, KindName<T>());
        out = j.template get<std::string>();
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array())
            Refuse(j, KindName<T>());
        out.clear();
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type element{};
            try {
                ReadJsonValue(j[i], element);
            } catch (const JsonValueError& e) {
                throw e.Within("[" + std::to_string(i) + "]");
            }
            out.push_back(std::move(element));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            typename T::value_type value{};
            ReadJsonValue(j, value);
            out = std::move(value);
        }
    } else {
        try {
            from_json(j, out);
        } catch (const nlohmann::json::exception& e) {
            // A record's own refusal (not an object): nlohmann's text without its tag.
            std::string what = e.what();
            if (const size_t tag = what.find("] "); tag != std::string::npos)
                what.erase(0, tag + 2);
            throw JsonValueError("", what);
        }
    }
}

// Reads the whole of text as a number of type T: for integers an optional sign and decimal
// digits within T's range, for float and double a decimal number ("." as the point, an
// exponent allowed) that T can hold. None (with the reason in why) otherwise.
template <class T>
std::optional<T> ParseNumberText(std::string_view text, std::string* why = nullptr) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            first = last;  // "+-1" is no number
    }
    T value{};
    const auto [end, ec] = first == last
                               ? std::from_chars_result{first, std::errc::invalid_argument}
                               : std::from_chars(first, last, value);
    const bool finite = ec == std::errc() && (!std::is_floating_point_v<T> || std::isfinite(value));
    if (finite && end == last)
        return value;
    if (why) {
        const char* kind = json_value_detail::KindName<T>();
        *why = "\"" + std::string(text) + "\"" +
               (ec == std::errc::result_out_of_range
                    ? " does not fit " + std::string(kind[0] == 'i' ? "an " : "a ") + kind
                    : " is not " + std::string(std::is_integral_v<T> ? "an integer" : "a number"));
    }
    return std::nullopt;
}

}  // namespace quox
