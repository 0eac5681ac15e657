#pragma once
// What the verification and risk-control services answer: a JSON body whose "code" is 0 for
// success, and a short outcome for the log line of the request.

#include <string>

namespace quox::server {

// The non-zero codes of the services' refusals.
enum class EServiceCode : int {
    Ok = 0,
    BadSignature = 4001,  // no "sign", or one the app secret did not make
    BadForm = 4002,       // a member missing, twice, or a value the service does not take
    BadIdCard = 4003,     // not a valid 18-character identity-card number
    NotVerified = 4004,   // a log-in report for a player the service has not verified
    Blocked = 4005,       // the account or the device is on a block list
    Unavailable = 5001,   // the store failed
};

struct ServiceReply {
    std::string body;    // the JSON answer (always HTTP 200: the client reads the code)
    std::string player;  // the player it concerned, "" when unknown (the form was not trusted)
    std::string result;  // "ok", "refused:bad-signature", …; never a name or a card number
};

}  // namespace quox::server
