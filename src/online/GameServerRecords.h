#pragma once
// The payload records of the game-server requests (JSON, members in declaration order, every
// member written). The client and quox-server both use them. "addadcount" carries an
// AddAdCountReq (online/AddAdCountReq.h); a refusal carries a NetError (online/NetError.h).

#include <string>

#include "platform/JsonRecord.h"

namespace quox {

// Body of "connect".
struct ConnectReq {
    std::string playerId;
    std::string gameId;
};
QUOX_RECORD(ConnectReq, playerId, gameId)

// Reply payload of "connect": the session and the player's server-side counters.
struct ConnectResp {
    std::string token;
    std::string signKey;  // AES key text of the session (16, 24 or 32 bytes)
    int adCoin = 0;
    int adCount = 0;
    bool guest = false;  // true while no WeChat account is bound
};
QUOX_RECORD(ConnectResp, token, signKey, adCoin, adCount, guest)

// Body of "checkaudit".
struct CheckAuditReq {
    std::string content;  // game id + "-inAudit"
};
QUOX_RECORD(CheckAuditReq, content)

// Reply payload of "syncadcount" (quox-server also answers "addadcount" with it).
struct SyncAdCountResp {
    int adCoin = 0;
    int adCount = 0;
};
QUOX_RECORD(SyncAdCountResp, adCoin, adCount)

// Body of "bindwechat".
struct BindWeChatReq {
    std::string userId;
    std::string openId;
};
QUOX_RECORD(BindWeChatReq, userId, openId)

// Reply payload of "bindwechat".
struct BindWeChatResp {
    bool success = false;
};
QUOX_RECORD(BindWeChatResp, success)

// Body of "withdraw": the request id as decimal text ("302").
struct WithdrawReq {
    std::string withdrawId;
};
QUOX_RECORD(WithdrawReq, withdrawId)

// The request id of a seven-day event tier: SevenGoalWithdrawBase + the tier's id. The ids of
// the withdrawal tiers and the withdrawal-video rows (row × 100 + use) stay far below it, so
// the server tells the three kinds apart by the id alone; the event pays a tier once, so its
// id names the payout for good (a repeated request is the same one).
inline constexpr int SevenGoalWithdrawBase = 700000000;
// The seven-day request id of tier; 0 for a tier id outside 1–99999999.
constexpr int SevenGoalWithdrawId(int tier) {
    return tier > 0 && tier < 100000000 ? SevenGoalWithdrawBase + tier : 0;
}

// Reply payload of "withdraw": granted or not, and the player's counters after it.
struct WithdrawResp {
    bool success = false;
    int adCoin = 0;
    int adCount = 0;
};
QUOX_RECORD(WithdrawResp, success, adCoin, adCount)

}  // namespace quox
