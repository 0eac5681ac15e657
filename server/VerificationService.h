#pragma once
// The real-name verification service: the query for a player's verification, the submission
// of a name and an identity-card number, and the log-in report of a verified player. Every
// form must carry the signature of the app secret. A submission is accepted only for a valid
// 18-character card number; the player's first accepted verification stays. Answers carry
// the masked name and card number, the card number's keyed fingerprint (in the field of its
// MD5, which a mask would let anyone reverse), the age on the day of the answer, the status
// and the issued player identifier; the name and the number are never kept in the clear and
// never reach a log line.

#include <optional>
#include <string>
#include <string_view>

#include "server/IdentityStore.h"
#include "server/ServiceReply.h"

namespace quox::server {

class VerificationService {
public:
    // Serves from store (borrowed), checking signatures with appSecret (empty: every form is
    // refused); card numbers are fingerprinted with hashKey.
    VerificationService(IdentityStore& store, std::string appSecret, std::string hashKey);

    // "api/open/queryRealName/v2": the player's record (data null when not verified).
    ServiceReply QueryRealName(std::string_view body);
    // "api/open/realNameAuth/v2": verifies a name and a card number; the record, or the
    // player's earlier one when there is one.
    ServiceReply RealNameAuth(std::string_view body);
    // "api/open/loginReport": code 0 when pi is the identifier of the player's record.
    ServiceReply LoginReport(std::string_view body);

    // name with its first character kept and every further one written as '*' (characters
    // counted in UTF-8); none unless name is valid UTF-8 of 1 to 30 characters without control
    // characters.
    static std::optional<std::string> MaskName(std::string_view name);
    // The app secret the shipped settings deliver: the setting "IdAppSecret" deciphered with
    // appKey; none when the setting is missing or does not decipher.
    static std::optional<std::string> ShippedAppSecret(const std::string& appKey);

    // Status of an accepted verification.
    static constexpr int VerifiedStatus = 1;

private:
    IdentityStore& _store;
    std::string _appSecret;
    std::string _hashKey;
};

}  // namespace quox::server
