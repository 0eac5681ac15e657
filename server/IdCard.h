#pragma once
// An 18-character resident identity-card number: six region digits, the birth date as
// yyyyMMdd, three sequence digits and a check digit (ISO 7064 MOD 11-2, "X" for ten). Only
// numbers whose check digit matches and whose birth date is a real day, not after today and
// not before 1900, are accepted.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/DateTime.h"

namespace quox::server {

class IdCard {
public:
    // The card of number on the day today; none unless it is 18 characters, 17 digits and a
    // digit or "X" (a lower-case "x" is read as "X"), the check digit matches and the birth
    // date is a calendar day from 1900-01-01 up to today.
    static std::optional<IdCard> Parse(std::string_view number, const DateTime& today);
    // The check digit ('0'-'9' or 'X') of the first 17 characters; '\0' unless they are 17
    // digits.
    static char CheckDigit(std::string_view first17);
    // Whole years from birth to today (a birthday counts from its day on; one on 29 February
    // counts from 1 March in other years); 0 when today is before birth.
    static int Age(const DateTime& birth, const DateTime& today);
    // number with everything but its first 2 and last 2 characters written as '*'; a text of
    // 4 characters or fewer becomes all '*'. The mask hides the birth date and most of the
    // region, so that it and the birth date together leave the number unknown.
    static std::string Mask(std::string_view number);

    // The number as read (check digit upper-case).
    const std::string& Number() const { return _number; }
    // The birth date (midnight).
    const DateTime& BirthDate() const { return _birth; }
    // The holder's age on today.
    int AgeOn(const DateTime& today) const { return Age(_birth, today); }
    // Mask(Number()).
    std::string Masked() const { return Mask(_number); }
    // The number's fingerprint under the server's hashing key: 32 lower-case hex digits that
    // tell the same number again, and cannot be tested against a guess without the key.
    std::string Fingerprint(std::string_view key) const;

private:
    IdCard(std::string number, DateTime birth) : _number(std::move(number)), _birth(birth) {}

    std::string _number;
    DateTime _birth;
};

}  // namespace quox::server
