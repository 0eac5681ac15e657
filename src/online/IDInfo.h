#pragma once
// The records of the real-name verification service: the player's verification record (also
// the data of every answer) and the answer body.

#include <optional>
#include <string>

#include "platform/JsonRecord.h"
#include "save/JsonOptional.h"

namespace quox {

// Digests the service keeps of the card number.
struct idsInfo {
    std::string md5_id_card;
};
QUOX_RECORD(idsInfo, md5_id_card)

// The player's verification record, kept under "ID_Quox" with the save cipher.
struct IDInfo {
    std::string real_name;
    std::string id_card;
    int age = 0;
    // 0 = not verified; 2 = verification pending; any other value = verified.
    int status = 0;
    idsInfo ids;
    // The player identifier the service issued, sent back in login reports.
    std::string pi;
};
QUOX_RECORD(IDInfo, real_name, id_card, age, status, ids, pi)

// The answer body of the verification service: code 0 = success.
struct CheckIDResp {
    int code = 0;
    // None when the answer carries no data.
    std::optional<IDInfo> data;
    std::string msg;
};
QUOX_RECORD(CheckIDResp, code, data, msg)

}  // namespace quox
