#include "server/IdCard.h"

#include <array>

#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

constexpr size_t kLength = 18;
constexpr std::array<int, 17> kWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr const char* kCheckDigits = "10X98765432";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int Digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

char IdCard::CheckDigit(std::string_view first17) {
    if (first17.size() != kWeights.size()) {
        return '\0';
    }
    int sum = 0;
    for (size_t i = 0; i < kWeights.size(); ++i) {
        if (!IsDigit(first17[i])) {
            return '\0';
        }
        sum += (first17[i] - '0') * kWeights[i];
    }
    return kCheckDigits[sum % 11];
}

std::optional<IdCard> IdCard::Parse(std::string_view number, const DateTime& today) {
    if (number.size() != kLength) {
        return std::nullopt;
    }
    std::string read(number);
    if (read.back() == 'x') {
        read.back() = 'X';
    }
    const char check = CheckDigit(std::string_view(read).substr(0, kLength - 1));
    if (check == '\0' || read.back() != check) {
        return std::nullopt;
    }
    const int year = Digits(std::string_view(read).substr(6, 4));
    const int month = Digits(std::string_view(read).substr(10, 2));
    const int day = Digits(std::string_view(read).substr(12, 2));
    if (year < 1900 || !DateTime::IsValid(year, month, day)) {
        return std::nullopt;
    }
    const DateTime birth = DateTime::From(year, month, day);
    if (birth > today.Date()) {
        return std::nullopt;
    }
    return IdCard(std::move(read), birth);
}

int IdCard::Age(const DateTime& birth, const DateTime& today) {
    int age = today.Year() - birth.Year();
    const bool beforeBirthday = today.Month() < birth.Month() ||
                                (today.Month() == birth.Month() && today.Day() < birth.Day());
    if (beforeBirthday) {
        --age;
    }
    return age < 0 ? 0 : age;
}

std::string IdCard::Mask(std::string_view number) {
    constexpr size_t kHead = 2;
    constexpr size_t kTail = 2;
    std::string masked(number.size(), '*');
    if (number.size() > kHead + kTail) {
        masked.replace(0, kHead, number.substr(0, kHead));
        masked.replace(number.size() - kTail, kTail, number.substr(number.size() - kTail));
    }
    return masked;
}

std::string IdCard::Fingerprint(std::string_view key) const {
    return ServerCrypto::KeyedHex(key, "id-card:" + _number).substr(0, 32);
}

}  // namespace quox::server
