#pragma once
// The error of a game-server request: what a caller reads after a failure, and the JSON shape
// of a refusal the server sends in its envelope.

#include <string>

#include "platform/JsonRecord.h"

namespace quox {

struct NetError {
    // The client's own failures (transport, HTTP status, time-out, unreadable reply).
    static constexpr int ClientErrorCode = 1000;
    // The server's refusal of a request whose session it does not know (none, expired, or
    // never issued): the device connects again.
    static constexpr int NotConnectedCode = 2001;

    int errorCode = 0;
    std::string errorMsg;
    int action = 0;  // not read by the game
};
QUOX_RECORD(NetError, errorCode, errorMsg, action)

}  // namespace quox
