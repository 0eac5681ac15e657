// Identity-card numbers as the verification service reads them: the MOD 11-2 check digit,
// the birth date inside the number, the age on a given day and the masked form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/IdCard.h"

namespace quox::server {
namespace {

const DateTime kToday = DateTime::From(2026, 12, 23, 15, 30, 0);

TEST(VerificationIdCardTest, ChecksTheCheckDigitAndTheBirthDate) {
    struct Case {
        const char* number;
        const char* birth;  // nullptr: refused
    };
    const std::vector<Case> cases = {
        // Check digit X (sum mod 11 = 2) and an ordinary digit.
        {"11010519491231002X", "1949-12-31"},
        {"440524188001010014", nullptr},  // a right check digit, but born before 1900
        {"110105190002280011", "1900-02-28"},
        {"11010519491231002x", "1949-12-31"},  // lower-case x reads as X
        {"310115200002291235", "2000-02-29"},  // 2000 is a leap year
        {"110105190002290017", nullptr},       // 1900 is not
        {"510102198513070018", nullptr},       // month 13
        {"510102198501000012", nullptr},       // day 0
        {"110105202612230017", "2026-12-23"},  // born today
        {"110105202612240012", nullptr},       // born tomorrow
        {"110105189912310015", nullptr},       // before 1900
        {"11010519491231003X", nullptr},       // one digit changed: the check digit no longer fits
        {"11010519491231002Y", nullptr},
        {"110105194912310029", nullptr},
        {"11010519491231002", nullptr},    // 17 characters
        {"11010519491231002X1", nullptr},  // 19
        {"1101051949123100XX", nullptr},   // X only as the last character
        {"11010519491231 02X", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<IdCard> card = IdCard::Parse(c.number, kToday);
        if (c.birth == nullptr) {
            EXPECT_FALSE(card) << c.number;
            continue;
        }
        ASSERT_TRUE(card) << c.number;
        EXPECT_EQ(card->BirthDate().ToDateString(), c.birth) << c.number;
    }
    EXPECT_EQ(IdCard::Parse("11010519491231002x", kToday)->Number(), "11010519491231002X");
}

TEST(VerificationIdCardTest, TheCheckDigitOfTheFirstSeventeen) {
    EXPECT_EQ(IdCard::CheckDigit("11010519491231002"), 'X');
    EXPECT_EQ(IdCard::CheckDigit("44052418800101001"), '4');
    EXPECT_EQ(IdCard::CheckDigit("31011520000229123"), '5');
    EXPECT_EQ(IdCard::CheckDigit("1101051949123100"), '\0');
    EXPECT_EQ(IdCard::CheckDigit("1101051949123100A"), '\0');
}

TEST(VerificationIdCardTest, TheAgeCountsWholeYearsFromTheBirthday) {
    struct Case {
        DateTime birth;
        DateTime today;
        int age;
    };
    const std::vector<Case> cases = {
        {DateTime::From(2008, 1, 15), DateTime::From(2026, 1, 14, 23, 59, 59), 17},
        {DateTime::From(2008, 1, 15), DateTime::From(2026, 1, 15), 18},
        {DateTime::From(2008, 1, 15), DateTime::From(2026, 12, 31), 18},
        {DateTime::From(2008, 12, 31), DateTime::From(2026, 1, 1), 17},
        // A 29 February birthday counts from 1 March in other years.
        {DateTime::From(2008, 2, 29), DateTime::From(2026, 2, 28), 17},
        {DateTime::From(2008, 2, 29), DateTime::From(2026, 3, 1), 18},
        {DateTime::From(2008, 2, 29), DateTime::From(2028, 2, 29), 20},
        {DateTime::From(2026, 12, 23), DateTime::From(2026, 12, 23), 0},
        {DateTime::From(2026, 12, 24), DateTime::From(2026, 12, 23), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdCard::Age(c.birth, c.today), c.age)
            << c.birth.ToDateString() << " on " << c.today.ToDateString();
    }
    EXPECT_EQ(IdCard::Parse("11010519491231002X", kToday)->AgeOn(kToday), 76);
}

TEST(VerificationIdCardTest, TheMaskKeepsTheFirstTwoAndTheLastTwo) {
    EXPECT_EQ(IdCard::Mask("11010519491231002X"), "11**************2X");
    EXPECT_EQ(IdCard::Parse("11010519491231002X", kToday)->Masked(), "11**************2X");
    EXPECT_EQ(IdCard::Mask("12345"), "12*45");
    EXPECT_EQ(IdCard::Mask("1234"), "****");
    EXPECT_EQ(IdCard::Mask(""), "");
}

}  // namespace
}  // namespace quox::server
