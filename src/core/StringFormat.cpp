/*
 * Turns numbers, texts and time spans into display strings. FormatArgs scans a composite format,
 * ToText converts each argument it names, and Pad widens the result. Numbers pass through Decimal,
 * a digit string with a point position, so rounding, grouping and zero padding work on characters
 * rather than on binary floats. A format that does not fit comes back as nullopt, on which
 * FormatArgs logs an error and returns its whole format string unchanged. FormatTimeSpan is a
 * separate path that works on ticks and leaves nullopt to its caller.
 */
#include "core/StringFormat.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Log.h"

namespace quox {

namespace {

// A number as decimal digits: value = 0.<digits> × 10^point, digits without trailing
// zeros; zero has no digits.
struct Decimal {
    // 12.5 is held as digits "125" with point 2, and 0.05 as "5" with point -1.
    std::string digits;
    int point = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }

    // Restores the normal form after parsing or rounding. Trailing zeros go without touching
    // point, since the digits follow the decimal point; each leading zero dropped lowers point by
    // one, so "005" with point 3 becomes "5" with point 1, still 5. Zero ends with point 0, which
    // keeps IntegerText from writing extra zeros for it.
    void Trim() {
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0') {
            ++lead;
        }
        if (lead > 0) {
            digits.erase(0, lead);
            point -= static_cast<int>(lead);
        }
        if (digits.empty()) {
            point = 0;
        }
    }

    // Rounds to `decimals` digits after the decimal point, halves away from zero.
    void Round(int decimals) {
        if (IsZero()) {
            return;
        }
        // Number of leading digits that survive. For 12.345 to 2 decimals it is 2 + 2 = 4, so the
        // fifth digit, 5, decides and the result is 12.35.
        const int keep = point + decimals;
        if (keep >= static_cast<int>(digits.size())) {
            return;
        }
        // The first digit lies more than one place beyond the last kept decimal, so it cannot
        // round up: 0.05 to 0 decimals has keep -1 and becomes zero.
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                char& d = digits[static_cast<size_t>(i)];
                if (d == '9') {
                    d = '0';
                } else {
                    ++d;
                    break;
                }
            }
            // The carry ran off the front, so a new leading 1 shifts the point: 9.99 to 1 decimal
            // goes from "99" to "00" to "100" with point 2, which is 10. With keep 0 the loop does
            // not run at all and this step alone turns 0.5 into 1.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            }
        }
        Trim();
    }

    // The digit for 10^power (0 when outside the digits).
    char DigitAt(int power) const {
        // For 12.5 (point 2), power 0 gives index 1, the digit 2, and power -1 gives index 2, the
        // digit 5. Returning '0' outside the digits lets callers ask for padding on either side.
        const int index = point - 1 - power;
        if (index < 0 || index >= static_cast<int>(digits.size())) {
            return '0';
        }
        return digits[static_cast<size_t>(index)];
    }
};

Decimal FromInt(int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude
    // 9223372036854775808 does not fit in the signed type.
    const uint64_t magnitude = d.negative ? static_cast<uint64_t>(0) - static_cast<uint64_t>(value)
                                          : static_cast<uint64_t>(value);
    if (magnitude != 0) {
        d.digits = std::to_string(magnitude);
        d.point = static_cast<int>(d.digits.size());
    }
    d.Trim();
    return d;
}

// Reads "d.ddde±xx" (as printed by printf %e or to_chars scientific).
Decimal FromScientific(std::string_view text) {
    Decimal d;
    size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    int exponent = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            d.digits.push_back(c);
        } else if (c == 'e' || c == 'E') {
            // std::from_chars accepts a minus sign but not a plus, so a '+' has to be skipped
            // first.
            std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0),
                            text.data() + text.size(), exponent);
            break;
        }
    }
    // The text has one digit before its point while Decimal has none, hence the 1: "1.25e+01"
    // gives "125" with point 2, which is 12.5.
    d.point = exponent + 1;
    d.Trim();
    return d;
}

// The value to `significant` significant digits, correctly rounded from its binary value.
Decimal FromDouble(double value, int significant) {
    // Covers negative zero too, which thereby loses its sign.
    if (value == 0) {
        return {};
    }
    char buf[64];
    // %e prints one digit before the point, so the precision is one less than the significant
    // digits wanted.
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, value);
    return FromScientific(buf);
}

// The fewest digits that read back as the same value in the value's own type. A float must arrive
// here as a float: 0.1f gives "1e-01", while the same value widened to double would need many more
// digits.
template <class F>
Decimal Shortest(F value) {
    if (value == 0) {
        return {};
    }
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    return FromScientific(std::string_view(buf, static_cast<size_t>(result.ptr - buf)));
}

// Digits used by the fixed and custom numeric formats: floats keep 7 significant digits,
// doubles 15, before the format's own rounding.
constexpr int FloatCustomDigits = 7;
constexpr int DoubleCustomDigits = 15;

std::string IntegerText(const Decimal& d, int minDigits, bool group) {
    std::string text;
    // Runs over the larger of the value's integer digits and minDigits, padding with zeros on the
    // left. A value below 1 with minDigits 0 gives an empty text, so 0.5 under "#.##" prints as
    // ".5".
    for (int power = std::max(d.point, minDigits) - 1; power >= 0; --power) {
        text.push_back(d.DigitAt(power));
    }
    if (group && text.size() > 3) {
        std::string grouped;
        // Size of the leftmost group, 1 to 3 digits. Seven digits give 1, so 1234567 becomes
        // 1,234,567. Padding zeros are already in the text and are grouped as well.
        const size_t first = text.size() % 3 == 0 ? 3 : text.size() % 3;
        grouped.append(text, 0, first);
        for (size_t i = first; i < text.size(); i += 3) {
            grouped.push_back(',');
            grouped.append(text, i, 3);
        }
        text = std::move(grouped);
    }
    return text;
}

// Writes maxDigits decimals, then drops trailing zeros down to minDigits: 1.5 with 3 and 2 goes
// from "500" to "50". Further digits are cut, not rounded, so callers call Round first.
std::string FractionText(const Decimal& d, int maxDigits, int minDigits) {
    std::string text;
    for (int j = 1; j <= maxDigits; ++j) {
        text.push_back(d.DigitAt(-j));
    }
    while (static_cast<int>(text.size()) > minDigits && text.back() == '0') {
        text.pop_back();
    }
    return text;
}

// Shortest-style general text: fixed notation unless the exponent is large or the value
// tiny, then "d.dddE+xx".
std::string GeneralText(const Decimal& d, int maxFixedDigits) {
    if (d.IsZero()) {
        return "0";
    }
    std::string text = d.negative ? "-" : "";
    const int count = static_cast<int>(d.digits.size());
    // With maxFixedDigits 15, 1e14 (point 15) is written out and 1e15 (point 16) becomes "1E+15".
    // Taking the larger of count and the limit keeps an integer with more significant digits than
    // the limit in fixed notation. At the small end 0.0001 (point -3) stays fixed and 0.00001
    // becomes "1E-05".
    if (d.point > std::max(count, maxFixedDigits) || d.point < -3) {
        text.push_back(d.digits[0]);
        if (count > 1) {
            text.push_back('.');
            text.append(d.digits, 1);
        }
        const int exponent = d.point - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text += buf;
        return text;
    }
    // No integer digits: -point zeros stand between the decimal point and the first digit, so "5"
    // with point -1 gives "0.05".
    if (d.point <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-d.point), '0');
        text += d.digits;
        return text;
    }
    text += IntegerText(d, 1, false);
    if (count > d.point) {
        text.push_back('.');
        text.append(d.digits, static_cast<size_t>(d.point));
    }
    return text;
}

// A custom numeric format such as "0.00", "#,##0.0" or "0%" (one section).
std::optional<std::string> CustomText(Decimal d, std::string_view pattern) {
    int intPlaceholders = 0;
    int minInt = 0;
    int maxFrac = 0;
    int minFrac = 0;
    bool inFraction = false;
    bool seenZero = false;
    bool group = false;
    bool percent = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == ';') {
            return std::nullopt;  // sections are not used by the game
        }
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            i = close;
        } else if (c == '0' || c == '#') {
            if (inFraction) {
                ++maxFrac;
                if (c == '0') {
                    // A '0' makes every decimal up to its place mandatory, including '#' places
                    // before it: "0.0#" needs 1 decimal, "0.0#0" needs 3.
                    minFrac = maxFrac;
                }
            } else {
                ++intPlaceholders;
                if (c == '0') {
                    seenZero = true;
                }
                // Integer places from the first '0' onward are mandatory: "#,##0" has a minimum of
                // 1 digit, "0##" of 3.
                if (seenZero) {
                    ++minInt;
                }
            }
        } else if (c == '.') {
            inFraction = true;
        } else if (c == ',') {
            // Groups only when an integer placeholder came before the comma.
            if (!inFraction && intPlaceholders > 0) {
                group = true;
            }
        } else if (c == '%') {
            percent = true;
        }
    }
    // Moving the point by 2 multiplies by 100 and must precede rounding: 0.1256 under "0%" becomes
    // 12.56, then 13. Zero is left alone, since a point of 2 would make IntegerText print "00".
    if (percent && !d.IsZero()) {
        d.point += 2;
    }
    d.Round(maxFrac);
    const std::string intText = IntegerText(d, minInt, group);
    const std::string fracText = FractionText(d, maxFrac, minFrac);

    // Tested after rounding, so -0.004 under "0.00" prints "0.00" without a minus.
    std::string out = d.negative && !d.IsZero() ? "-" : "";
    bool intWritten = false;
    bool fracWritten = false;
    inFraction = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            if (i + 1 < pattern.size()) {
                out.push_back(pattern[++i]);
            }
        } else if (c == '\'' || c == '"') {
            // The closing quote is certain to exist, because the first pass returned nullopt for
            // an unpaired one.
            const size_t close = pattern.find(c, i + 1);
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '0' || c == '#') {
            // The first integer placeholder writes the complete integer text and later ones add
            // nothing; the decimals work the same way.
            if (!inFraction && !intWritten) {
                out += intText;
                intWritten = true;
            } else if (inFraction && !fracWritten) {
                out += fracText;
                fracWritten = true;
            }
        } else if (c == '.') {
            if (!inFraction) {
                inFraction = true;
                // A pattern such as ".00" has no integer placeholder, so any integer digits are
                // written here, before the point.
                if (!intWritten) {
                    out += intText;
                    intWritten = true;
                }
                // Without decimals left the point goes too: 3 under "0.##" prints "3".
                if (!fracText.empty()) {
                    out.push_back('.');
                }
            }
        } else if (c == ',') {
            // grouping marker, written by the integer part
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// One letter with at most two digits, such as "D3" or "n2". Such a format is never tried as a
// custom pattern, so an unsupported letter is refused rather than printed as a literal.
bool IsStandardFormat(std::string_view format) {
    if (format.empty() || format.size() > 3) {
        return false;
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        return false;
    }
    for (size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') {
            return false;
        }
    }
    return true;
}

// exact holds the shortest digits and serves the general formats; custom holds the digits already
// limited to 7 or 15 and serves the fixed and custom ones. For integers both are the same value,
// and intValue supplies the plain and hexadecimal text.
std::optional<std::string> NumberText(const Decimal& exact, const Decimal& custom,
                                      std::string_view format, bool isInteger, int64_t intValue,
                                      int maxFixedDigits) {
    if (format.empty()) {
        return isInteger ? std::to_string(intValue) : GeneralText(exact, maxFixedDigits);
    }
    if (!IsStandardFormat(format)) {
        return CustomText(custom, format);
    }
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    const bool hasPrecision = format.size() > 1;
    const int precision = hasPrecision ? std::atoi(std::string(format.substr(1)).c_str()) : 0;
    switch (kind) {
        case 'D': {
            if (!isInteger) {
                return std::nullopt;
            }
            // The precision counts digits only, the sign comes on top: -5 with "D3" gives "-005".
            std::string digits = IntegerText(exact, std::max(precision, 1), false);
            return (exact.negative ? "-" : "") + digits;
        }
        case 'X': {
            if (!isInteger) {
                return std::nullopt;
            }
            char buf[32];
            // Negative values print as 64-bit two's complement, so -1 gives sixteen F digits. The
            // case of the format letter sets the case of the digits.
            std::snprintf(buf, sizeof buf, format[0] == 'X' ? "%0*llX" : "%0*llx",
                          std::max(precision, 1), static_cast<unsigned long long>(intValue));
            return std::string(buf);
        }
        case 'F':
        case 'N': {
            // Rounding starts from the limited digits, not the binary value. The double nearest
            // 2.675 lies just below it, but 15 digits read 2.67500000000000, so "F2" gives 2.68.
            Decimal d = custom;
            const int decimals = hasPrecision ? precision : 2;
            d.Round(decimals);
            std::string out = d.negative && !d.IsZero() ? "-" : "";
            out += IntegerText(d, 1, kind == 'N');
            if (decimals > 0) {
                out += '.';
                out += FractionText(d, decimals, decimals);
            }
            return out;
        }
        case 'G':
        case 'R':
            // "G0" counts as no precision; any other precision is refused.
            if (!hasPrecision || precision == 0) {
                return isInteger ? std::to_string(intValue) : GeneralText(exact, maxFixedDigits);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// A positive alignment puts the text at the right, a negative one at the left. Text already wide
// enough is never cut.
std::string Pad(std::string text, int alignment) {
    const size_t width = static_cast<size_t>(std::abs(alignment));
    if (text.size() >= width) {
        return text;
    }
    if (alignment > 0) {
        return std::string(width - text.size(), ' ') + text;
    }
    return text + std::string(width - text.size(), ' ');
}

void LogFormatError(std::string_view reason, std::string_view fmt) {
    Log::Error("Format error (" + std::string(reason) + "): " + std::string(fmt));
}

}  // namespace

// Bool and string arguments ignore the format; the numeric kinds return nullopt when it does not
// fit them.
std::optional<std::string> FormatArg::ToText(std::string_view format) const {
    switch (_kind) {
        case EKind::Bool:
            return std::string(_bool ? "True" : "False");
        case EKind::String:
            return _text;
        case EKind::Int: {
            const Decimal d = FromInt(_int);
            return NumberText(d, d, format, true, _int, DoubleCustomDigits);
        }
        case EKind::Float:
            // NaN and infinity must be caught before the digit conversion: their printed forms
            // contain no digits and would come out as zero.
            if (std::isnan(_float)) {
                return std::string("NaN");
            }
            if (std::isinf(_float)) {
                return std::string(_float < 0 ? "-Infinity" : "Infinity");
            }
            return NumberText(Shortest(_float), FromDouble(_float, FloatCustomDigits), format,
                              false, 0, FloatCustomDigits);
        case EKind::Double:
            if (std::isnan(_double)) {
                return std::string("NaN");
            }
            if (std::isinf(_double)) {
                return std::string(_double < 0 ? "-Infinity" : "Infinity");
            }
            return NumberText(Shortest(_double), FromDouble(_double, DoubleCustomDigits), format,
                              false, 0, DoubleCustomDigits);
    }
    return std::nullopt;
}

// For "{0,5:F1}" with the double 2.25 the index is 0, the alignment 5 and the item format "F1";
// ToText gives "2.3" and Pad puts two spaces before it. On an error the text built so far is
// dropped.
std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t i = 0;
    const size_t n = fmt.size();
    while (i < n) {
        const char c = fmt[i];
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            LogFormatError("unmatched '}'", fmt);
            return std::string(fmt);
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // A format item: {index[,alignment][:format]}
        ++i;
        size_t index = 0;
        const size_t digitsStart = i;
        while (i < n && fmt[i] >= '0' && fmt[i] <= '9') {
            index = index * 10 + static_cast<size_t>(fmt[i] - '0');
            // Stops before index can overflow. The current digit is not consumed, so the item then
            // fails the closing brace check below.
            if (index > 1'000'000) {
                break;
            }
            ++i;
        }
        if (i == digitsStart) {
            LogFormatError("missing index", fmt);
            return std::string(fmt);
        }
        while (i < n && fmt[i] == ' ') {
            ++i;
        }
        int alignment = 0;
        if (i < n && fmt[i] == ',') {
            ++i;
            while (i < n && fmt[i] == ' ') {
                ++i;
            }
            bool negative = false;
            if (i < n && fmt[i] == '-') {
                negative = true;
                ++i;
            }
            const size_t alignStart = i;
            // The bound prevents overflow in the same way: a digit left over here makes the item
            // fail as unclosed.
            while (i < n && fmt[i] >= '0' && fmt[i] <= '9' && alignment < 100000) {
                alignment = alignment * 10 + (fmt[i] - '0');
                ++i;
            }
            if (i == alignStart) {
                LogFormatError("bad alignment", fmt);
                return std::string(fmt);
            }
            if (negative) {
                alignment = -alignment;
            }
            while (i < n && fmt[i] == ' ') {
                ++i;
            }
        }
        std::string_view itemFormat;
        if (i < n && fmt[i] == ':') {
            const size_t start = ++i;
            // The item format ends at the first brace of either kind. An opening one fails the
            // check below, so braces cannot appear inside an item format.
            while (i < n && fmt[i] != '}' && fmt[i] != '{') {
                ++i;
            }
            itemFormat = fmt.substr(start, i - start);
        }
        if (i >= n || fmt[i] != '}') {
            LogFormatError("unclosed format item", fmt);
            return std::string(fmt);
        }
        ++i;
        if (index >= args.size()) {
            LogFormatError("index out of range", fmt);
            return std::string(fmt);
        }
        std::optional<std::string> text = args[index].ToText(itemFormat);
        if (!text) {
            LogFormatError("format item does not fit its value", fmt);
            return std::string(fmt);
        }
        // The converted text goes straight to the output and is not scanned again, so braces
        // inside an argument stay as they are.
        out += alignment == 0 ? *text : Pad(std::move(*text), alignment);
    }
    return out;
}

std::string FloatToText(float value) {
    // With an empty format ToText has a text for each kind it handles, so the result can be
    // dereferenced unchecked.
    return *FormatArg(value).ToText("");
}

std::string DoubleToText(double value) {
    return *FormatArg(value).ToText("");
}

namespace {

// The width is a minimum: 123 with width 2 stays "123".
std::string Padded(int64_t value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

// Padding to 7 digits comes first because leading zeros carry the scale: 50000 ticks are
// "0050000", whose first three digits are "005". The rest is cut, not rounded, so a time never
// shows a second fraction it has not reached.
std::string FractionDigits(int64_t fractionTicks, int count, bool trimZeros) {
    std::string text = Padded(fractionTicks, 7).substr(0, static_cast<size_t>(count));
    if (trimZeros) {
        while (!text.empty() && text.back() == '0') {
            text.pop_back();
        }
    }
    return text;
}

}  // namespace

std::optional<std::string> FormatTimeSpan(TimeSpan span, std::string_view format) {
    const bool negative = span.Ticks < 0;
    // All fields are taken from the magnitude, so the remainders are not negative. Only the
    // standard formats write the sign; a custom one shows minus 90 seconds under "mss" as "130".
    const int64_t ticks = negative ? -span.Ticks : span.Ticks;
    const int64_t days = ticks / TimeSpan::TicksPerDay;
    const int64_t hours = (ticks / TimeSpan::TicksPerHour) % 24;
    const int64_t minutes = (ticks / TimeSpan::TicksPerMinute) % 60;
    const int64_t seconds = (ticks / TimeSpan::TicksPerSecond) % 60;
    const int64_t fraction = ticks % TimeSpan::TicksPerSecond;
    const std::string sign = negative ? "-" : "";

    if (format.empty()) {
        format = "c";
    }
    // A single character is always a standard format. A custom format of one letter therefore
    // needs a leading percent sign, as in "%h".
    if (format.size() == 1) {
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T': {
                std::string text = sign;
                // 1 day, 2 hours, 3 minutes and 4.5 seconds give "1.02:03:04.5000000" here,
                // "1:2:03:04.5" under 'g' and "1:02:03:04.5000000" under 'G', which writes days
                // and fraction even when they are 0.
                if (days > 0) {
                    text += std::to_string(days) + ".";
                }
                text += Padded(hours, 2) + ":" + Padded(minutes, 2) + ":" + Padded(seconds, 2);
                if (fraction > 0) {
                    text += '.';
                    text += Padded(fraction, 7);
                }
                return text;
            }
            case 'g': {
                std::string text = sign;
                if (days > 0) {
                    text += std::to_string(days) + ":";
                }
                text += std::to_string(hours) + ":" + Padded(minutes, 2) + ":" + Padded(seconds, 2);
                const std::string frac = FractionDigits(fraction, 7, true);
                if (!frac.empty()) {
                    text += "." + frac;
                }
                return text;
            }
            case 'G':
                return sign + std::to_string(days) + ":" + Padded(hours, 2) + ":" +
                       Padded(minutes, 2) + ":" + Padded(seconds, 2) + "." + Padded(fraction, 7);
            default:
                return std::nullopt;
        }
    }

    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Length of the run of equal characters, which is the field width for the letter cases.
        // The escape, quote and percent cases advance i by their own amounts.
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c) {
            ++run;
        }
        const int count = static_cast<int>(run);
        switch (c) {
            case 'd':
                if (count > 8) {
                    return std::nullopt;
                }
                out += Padded(days, count);
                i += run;
                break;
            case 'h':
            case 'm':
            case 's':
                if (count > 2) {
                    return std::nullopt;
                }
                out += Padded(c == 'h' ? hours : c == 'm' ? minutes : seconds, count);
                i += run;
                break;
            case 'f':
            case 'F':
                if (count > 7) {
                    return std::nullopt;
                }
                // For half a second "ff" gives "50" and "FF" gives "5"; on a whole second "FF"
                // gives nothing.
                out += FractionDigits(fraction, count, c == 'F');
                i += run;
                break;
            case '\\':
                if (i + 1 >= format.size()) {
                    return std::nullopt;
                }
                out.push_back(format[i + 1]);
                i += 2;
                break;
            case '\'':
            case '"': {
                const size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) {
                    return std::nullopt;
                }
                out.append(format.substr(i + 1, close - i - 1));
                i = close + 1;
                break;
            }
            case '%':
                if (i + 1 >= format.size() || format[i + 1] == '%') {
                    return std::nullopt;
                }
                // Skips only the percent sign; the next turn of the loop handles the character
                // after it.
                ++i;
                break;
            default:
                // Separators are no exception: "hh:mm" is refused, and the colon has to be quoted
                // or escaped with a backslash.
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace quox
