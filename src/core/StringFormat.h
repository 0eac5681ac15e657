#pragma once
// Composite formatting in the style the game's texts are written for: "{0}", "{1:D2}",
// "{0:0.00}", "{{" and "}}". Numbers are written the way the texts expect them: integral
// floats without ".0", fixed decimals rounded half away from zero.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/DateTime.h"

namespace quox {

// One argument of a composite format: an integer, a float, a double, a text or a bool.
class FormatArg {
public:
    enum class EKind { Int = 0, Float = 1, Double = 2, String = 3, Bool = 4 };

    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
        : _kind(EKind::Int), _int(static_cast<int64_t>(value)) {}
    FormatArg(bool value) : _kind(EKind::Bool), _bool(value) {}
    FormatArg(char value) : _kind(EKind::String), _text(1, value) {}
    FormatArg(float value) : _kind(EKind::Float), _float(value) {}
    FormatArg(double value) : _kind(EKind::Double), _double(value) {}
    FormatArg(const char* value) : _kind(EKind::String), _text(value ? value : "") {}
    FormatArg(std::string_view value) : _kind(EKind::String), _text(value) {}
    FormatArg(const std::string& value) : _kind(EKind::String), _text(value) {}

    EKind Kind() const { return _kind; }
    // Writes the value with a format item's format text ("" for the plain text); none when
    // the format text does not apply to this kind of value.
    std::optional<std::string> ToText(std::string_view format) const;

private:
    EKind _kind;
    int64_t _int = 0;
    bool _bool = false;
    float _float = 0;
    double _double = 0;
    std::string _text;
};

// Formats args into fmt. A bad format (unknown index, unbalanced brace, a format item that
// does not fit its value) logs an error line and returns fmt unchanged.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args);

// Formats the arguments into fmt ("{0}", "{1:D2}", "{0:0.00}", …); see FormatArgs.
template <class... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
    return FormatArgs(fmt, packed);
}

// The plain text of a float: the shortest text that reads back as the same float ("1.5",
// "3", "1E+20").
std::string FloatToText(float value);
// The plain text of a double: shortest round-trip text like FloatToText.
std::string DoubleToText(double value);

// Writes a time span with a time-span custom format: d…dddddddd (days), h/hh, m/mm, s/ss,
// f…fffffff and F…FFFFFFF (fractions), '\' escapes, 'quoted' literals and a leading '%'.
// Hours, minutes and seconds are the components (hours 0-23). None for a bad format.
std::optional<std::string> FormatTimeSpan(TimeSpan span, std::string_view format);

}  // namespace quox
