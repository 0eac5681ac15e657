#pragma once
// The rows the game server keeps: players with their ad counters and WeChat binding,
// sessions, and granted withdrawals (payouts).

#include <cstdint>
#include <string>

namespace quox::server {

// Which table a withdrawal id points into.
enum class EPayoutKind : int {
    Tier = 1,   // a row of the withdrawal table (WithDraw)
    Video = 2,  // a row of the withdrawal-video table (WithDrawVideo)
};

// Where a granted withdrawal stands.
enum class EPayoutStatus : int {
    Pending = 1,  // waiting for the operator
    Paid = 2,
};

struct PlayerRow {
    std::string playerId;
    std::string gameId;
    int adCoin = 0;               // ad coins for withdrawals
    int adCount = 0;              // rewarded videos counted (the device's TotalADCount)
    int dailyAdCoin = 0;          // ad coins earned on adDay
    std::string adDay;            // "yyyy-MM-dd" of dailyAdCoin
    int withdrawVideos = 0;       // daily-benefit withdrawal videos reported
    int dailyWithdrawVideos = 0;  // of them on adDay
    int64_t lastAdTicks = 0;      // DateTime ticks of the last ad report counted; 0: none
    std::string openId;           // WeChat open id; "" while unbound
    std::string userId;
    std::string createdAt;  // "yyyy-MM-dd HH:mm:ss"
};

struct SessionRow {
    std::string tokenHash;  // SHA-256 of the token; the token itself is never stored
    std::string playerId;
    std::string signKey;
    bool revoked = false;  // replaced by a later connect of the same player
    std::string createdAt;
};

struct PayoutRow {
    int64_t id = 0;
    std::string playerId;
    int withdrawId = 0;  // row id × 100 + use
    EPayoutKind kind = EPayoutKind::Tier;
    int rowId = 0;
    int useNumber = 0;
    int64_t amountFen = 0;  // 1/100 yuan
    int price = 0;          // ad coins deducted
    std::string openId;     // the WeChat account to pay
    EPayoutStatus status = EPayoutStatus::Pending;
    std::string createdAt;
    std::string paidAt;  // "" while pending
};

}  // namespace quox::server
