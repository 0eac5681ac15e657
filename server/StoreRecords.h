#pragma once
// The rows the game server keeps: players with their ad counters and WeChat binding,
// sessions, and granted withdrawals (payouts).

#include <cstdint>
#include <string>
#include <string_view>

namespace quox::server {

// True when text holds no control character (C0, DEL, C1, or the line and paragraph
// separators U+2028 and U+2029): an id the server keeps must print as one field of one line.
inline bool IsPlainText(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = [&](size_t at) {
            return i + at < text.size() ? static_cast<unsigned char>(text[i + at]) : 0;
        };
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) ||
            (c == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9))) {
            return false;
        }
    }
    return true;
}

// Which table a withdrawal id points into.
enum class EPayoutKind : int {
    Tier = 1,       // a row of the withdrawal table (WithDraw)
    Video = 2,      // a row of the withdrawal-video table (WithDrawVideo)
    SevenGoal = 3,  // a tier of the seven-day event (SevenGoalWithDrawItem)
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
    // Ticks of its last request, to the minute; 0: not known (a session older than the
    // column), and then it counts from its next request.
    int64_t lastSeenTicks = 0;
};

struct PayoutRow {
    int64_t id = 0;
    std::string playerId;
    int withdrawId = 0;  // row id × 100 + use; a seven-day tier: SevenGoalWithdrawBase + tier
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

// How many granted withdrawals wait for the operator and how many are paid.
struct PayoutCounts {
    int64_t pending = 0;
    int64_t paid = 0;
};

}  // namespace quox::server
