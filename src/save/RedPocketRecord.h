#pragma once
// One line of the money history (and of the withdrawal history).

#include <string>

#include "save/SaveJsonWriter.h"

namespace quox {

struct RedPocketRecord {
    std::string Time;       // "yyyy-MM-dd" (withdrawals: "yyyy-MM-dd HH:mm:ss")
    float Rmb = 0;          // gains in money units, withdrawals in minus yuan
    int RedPocketType = 0;  // an EGetMoneyType value

    RedPocketRecord() = default;
    // A line of the history.
    RedPocketRecord(std::string time, float rmb, int type)
        : Time(std::move(time)), Rmb(rmb), RedPocketType(type) {}
};
QUOX_SAVE_RECORD(RedPocketRecord, Time, Rmb, RedPocketType)

}  // namespace quox
