/*
 * Checks a signed form body and splits it into its own key and value strings. Parse recomputes the
 * digest with Sign and compares it before it splits the text, so a parsed form holds members whose
 * text matched the signature. A failure at any step gives no form at all.
 */
#include "server/SignedForm.h"

#include <openssl/crypto.h>

#include "platform/Crypto.h"

namespace quox::server {

namespace {

constexpr std::string_view kSign = "&sign=";

}  // namespace

std::string SignedForm::Sign(std::string_view text, std::string_view secret) {
    std::string input(text);
    input += ':';
    input += secret;
    return crypto::Md5Hex(input);
}

std::optional<SignedForm> SignedForm::Parse(std::string_view body, std::string_view secret,
                                            EError* error) {
    auto fail = [error](EError why) -> std::optional<SignedForm> {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    if (secret.empty()) {
        return fail(EError::NoSecret);
    }
    // The last marker counts, so an earlier "&sign=" stays in the signed text and is parsed as an
    // ordinary member.
    const size_t at = body.rfind(kSign);
    if (at == std::string_view::npos) {
        return fail(EError::BadSignature);
    }
    const std::string_view text = body.substr(0, at);
    const std::string_view given = body.substr(at + kSign.size());
    const std::string wanted = Sign(text, secret);
    // CRYPTO_memcmp needs equal lengths, and its time does not depend on where the bytes differ.
    if (given.size() != wanted.size() ||
        CRYPTO_memcmp(given.data(), wanted.data(), wanted.size()) != 0) {
        return fail(EError::BadSignature);
    }
    SignedForm form;
    size_t start = 0;
    // With <= an empty text or a trailing '&' still yields an empty member, which is refused:
    // "a=1&" has size 4 and start reaches 4.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view member = text.substr(start, end - start);
        // The first '=' splits, so "a=b=c" gives a the value "b=c"; an empty value is kept.
        const size_t equals = member.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            return fail(EError::BadForm);
        }
        const auto [it, added] = form._members.emplace(std::string(member.substr(0, equals)),
                                                       std::string(member.substr(equals + 1)));
        if (!added) {
            return fail(EError::BadForm);
        }
        start = end + 1;
    }
    if (error != nullptr) {
        *error = EError::None;
    }
    return form;
}

std::optional<std::string> SignedForm::Get(const std::string& key) const {
    const auto it = _members.find(key);
    if (it == _members.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool SignedForm::Has(std::initializer_list<const char*> keys) const {
    for (const char* key : keys) {
        if (!_members.contains(key)) {
            return false;
        }
    }
    return true;
}

}  // namespace quox::server
