// The checked reader of outside values: what each field kind takes and what it refuses.

#include "platform/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox {
namespace {

enum class ESample : int { A = 1 };

// The field as read from text, or the reason it was refused.
template <class T>
std::string Read(const std::string& text) {
    // Turns a refusal into text as well, so one table can hold both outcomes. Only JsonValueError
    // is caught: a text that is not JSON at all would make the test fail with the parser's
    // exception.
    T field{};
    try {
        ReadJsonValue(Json::parse(text), field);
    } catch (const JsonValueError& e) {
        return "refused: " + e.Reason();
    }
    // The branches are chosen at compile time, as each compiles only for its own types.
    // Floating-point values are printed through Json because std::to_string would round to six
    // decimals. Widening a float to double shows what it really holds, hence
    // -3.3999999521443642e+38 for -3.4e38.
    if constexpr (std::is_same_v<T, std::string>)
        return field;
    else if constexpr (std::is_same_v<T, bool>)
        return field ? "true" : "false";
    else if constexpr (std::is_floating_point_v<T>)
        return Json(static_cast<double>(field)).dump();
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(static_cast<int>(field));
    else
        return std::to_string(field);
}

TEST(JsonValueTest, EachFieldKindTakesOnlyWhatFits) {
    // The type to read is a template argument and cannot be stored in a row, so each row runs its
    // own read while the table is built and keeps the resulting text.
    struct Case {
        const char* kind;
        const char* text;
        std::string expected;
        std::string actual;
    };
    // Rows sit at the edges of each type, on both sides. The decimal 9.223372036854775807e18 looks
    // like the largest long, but as a double it rounds to 2^63, one too many, and is refused. The
    // enum value 4294967296 is 2^32, which would turn into 0 if cut to 32 bits. For floats, too
    // large is refused (3.5e38 is above the maximum of about 3.4028e38), while too small becomes
    // zero (1e-50). A fraction such as 1.5 is reported as a wrong kind, not as out of range.
    const Case cases[] = {
        // int: whole numbers within range, written as integers or as whole decimals.
        {"int", "7", "7", Read<int>("7")},
        {"int", "-2147483648", "-2147483648", Read<int>("-2147483648")},
        {"int", "2147483647", "2147483647", Read<int>("2147483647")},
        {"int", "3.0", "3", Read<int>("3.0")},
        {"int", "1e3", "1000", Read<int>("1e3")},
        {"int", "-0.0", "0", Read<int>("-0.0")},
        {"int", "2147483648", "refused: 2147483648 does not fit an int", Read<int>("2147483648")},
        {"int", "-2147483649", "refused: -2147483649 does not fit an int",
         Read<int>("-2147483649")},
        {"int", "2147483648.0", "refused: 2147483648.0 does not fit an int",
         Read<int>("2147483648.0")},
        {"int", "1e300", "refused: 1e+300 does not fit an int", Read<int>("1e300")},
        {"int", "-1e300", "refused: -1e+300 does not fit an int", Read<int>("-1e300")},
        {"int", "18446744073709551615", "refused: 18446744073709551615 does not fit an int",
         Read<int>("18446744073709551615")},
        {"int", "1.5", "refused: expected int, found decimal number 1.5", Read<int>("1.5")},
        {"int", "true", "refused: expected int, found bool true", Read<int>("true")},
        {"int", "\"7\"", "refused: expected int, found string \"7\"", Read<int>("\"7\"")},
        {"int", "[7]", "refused: expected int, found array [7]", Read<int>("[7]")},
        // long: the 64-bit range, exactly.
        {"long", "9223372036854775807", "9223372036854775807",
         Read<int64_t>("9223372036854775807")},
        {"long", "-9223372036854775808", "-9223372036854775808",
         Read<int64_t>("-9223372036854775808")},
        {"long", "9223372036854775808", "refused: 9223372036854775808 does not fit a long",
         Read<int64_t>("9223372036854775808")},
        {"long", "9.223372036854775807e18", "refused: 9.223372036854776e+18 does not fit a long",
         Read<int64_t>("9.223372036854775807e18")},
        {"long", "2e20", "refused: 2e+20 does not fit a long", Read<int64_t>("2e20")},
        {"long", "5e10", "50000000000", Read<int64_t>("5e10")},
        // enumerations by their underlying type.
        {"enum", "1", "1", Read<ESample>("1")},
        {"enum", "4294967296", "refused: 4294967296 does not fit an int",
         Read<ESample>("4294967296")},
        // float: any number the type holds; integers widen.
        {"float", "0.5", "0.5", Read<float>("0.5")},
        {"float", "3", "3.0", Read<float>("3")},
        {"float", "-3.4e38", "-3.3999999521443642e+38", Read<float>("-3.4e38")},
        {"float", "1e-50", "0.0", Read<float>("1e-50")},
        {"float", "1e300", "refused: 1e+300 does not fit a float", Read<float>("1e300")},
        {"float", "3.5e38", "refused: 3.5e+38 does not fit a float", Read<float>("3.5e38")},
        {"float", "true", "refused: expected float, found bool true", Read<float>("true")},
        {"float", "\"0.5\"", "refused: expected float, found string \"0.5\"",
         Read<float>("\"0.5\"")},
        {"double", "1e300", "1e+300", Read<double>("1e300")},
        // bool and string: their own kind only.
        {"bool", "true", "true", Read<bool>("true")},
        {"bool", "1", "refused: expected bool, found integer 1", Read<bool>("1")},
        {"bool", "\"true\"", "refused: expected bool, found string \"true\"",
         Read<bool>("\"true\"")},
        {"string", "\"7\"", "7", Read<std::string>("\"7\"")},
        {"string", "7", "refused: expected string, found integer 7", Read<std::string>("7")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.kind << " " << c.text;
}

TEST(JsonValueTest, ListsAndOptionalsNameTheElementThatFails) {
    std::vector<int> days;
    // The 2.0 is accepted as 2, since list elements follow the same rule as single ints.
    ReadJsonValue(Json::parse("[1, 2.0, -3]"), days);
    EXPECT_EQ(days, (std::vector<int>{1, 2, -3}));
    try {
        ReadJsonValue(Json::parse("[1, 2, 3e10]"), days);
        // Reached only if the read did not throw, which would otherwise pass unnoticed.
        FAIL() << "3e10 read into an int";
    } catch (const JsonValueError& e) {
        // The index counts from zero. The number was written with an exponent, so it was parsed as
        // a decimal and is printed as 30000000000.0.
        EXPECT_EQ(std::string(e.what()), "[2]: 30000000000.0 does not fit an int");
        // Within puts the outer name in front of the path, and an index follows it without a dot.
        EXPECT_EQ(e.Within("Days").Path(), "Days[2]");
    }
    // Starts with a value, so the null read has something to clear. An optional that stayed
    // untouched would still hold 5.
    std::optional<int> maybe = 5;
    ReadJsonValue(Json(nullptr), maybe);
    EXPECT_FALSE(maybe);
    ReadJsonValue(Json(6), maybe);
    EXPECT_EQ(maybe, 6);
    // A value that is present goes through the checks of the inner type, so an optional does not
    // turn a bad number into an empty result.
    EXPECT_THROW(ReadJsonValue(Json::parse("1e300"), maybe), JsonValueError);
}

// Numbers that arrive as plain text are read all or nothing: one leading sign is allowed, but no
// spaces, no trailing characters and no words such as "inf" or "nan", even for a float.
TEST(JsonValueTest, NumberTextIsReadWholeAndWithinRange) {
    // Each column is the expected result for one target type, with nullopt for a refusal. The same
    // text can pass for one type and fail for another: 2147483648 is one more than an int holds
    // but fits a long, and 2^63 fits only the float.
    struct Case {
        std::string text;
        std::optional<int64_t> asInt;
        std::optional<int64_t> asLong;
        std::optional<float> asFloat;
    };
    const Case cases[] = {
        {"12", 12, 12, 12.0f},
        {"+12", 12, 12, 12.0f},
        {"-12", -12, -12, -12.0f},
        {"0.25", std::nullopt, std::nullopt, 0.25f},
        {"2147483648", std::nullopt, 2147483648, 2147483648.0f},
        {"-2147483649", std::nullopt, -2147483649, -2147483649.0f},
        {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0f},
        {"1e300", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The int is widened to 64 bits so it can be compared with the table's column. An empty
        // result stays empty.
        const auto asInt = ParseNumberText<int>(c.text);
        EXPECT_EQ(asInt ? std::optional<int64_t>(*asInt) : std::nullopt, c.asInt) << c.text;
        EXPECT_EQ(ParseNumberText<int64_t>(c.text), c.asLong) << c.text;
        EXPECT_EQ(ParseNumberText<float>(c.text), c.asFloat) << c.text;
    }
    // The two messages tell a whole number that is too large from a text that is no integer. A
    // list such as "4,7,10" must not be read as 4. The second call replaces the first message
    // instead of adding to it.
    std::string why;
    EXPECT_FALSE(ParseNumberText<int>("2147483648", &why));
    EXPECT_EQ(why, "\"2147483648\" does not fit an int");
    EXPECT_FALSE(ParseNumberText<int>("4,7,10", &why));
    EXPECT_EQ(why, "\"4,7,10\" is not an integer");
}

}  // namespace
}  // namespace quox
