#pragma once
// The game-server requests: "connect", "checkaudit", "addadcount", "syncadcount",
// "bindwechat" and "withdraw". A request's body and its reply are enciphered with the same
// cipher: the app key for "connect" and "checkaudit", the session's signKey for the others
// (found by the "token" header); a request without a session is answered in the cipher its
// body was made with (none when it has no body). Every reply is a {status, msg} envelope:
// "success" with the payload, or "fail" with a NetError. Each request runs in one store
// transaction; a refusal changes nothing stored.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "platform/DateTime.h"
#include "server/ConnectLimit.h"
#include "server/IGameStore.h"
#include "server/ServerTables.h"
#include "server/WithdrawRules.h"

namespace quox::server {

// The codes of the server's refusals (NetError.errorCode).
enum class ERefusal : int {
    NotConnected = 2001,     // no token, or a token the server never issued
    SessionReplaced = 2002,  // a later connect of the same player replaced this session
    BadBody = 2003,          // no body, not Base64, does not decipher, not JSON, wrong types
    BadValue = 2004,         // well-formed, but a value the server does not take
    TooManyConnects = 2005,  // the address used up its connects of this minute
};

// What the HTTP layer sends back and logs.
struct GameReply {
    int status = 200;    // HTTP status
    std::string body;    // the enciphered envelope (or a short text for 4xx/5xx)
    std::string player;  // the player it concerned, "" when unknown
    std::string result;  // short outcome for the log: "ok", "granted", "refused:ad-coins", …
};

class GameService {
public:
    // Serves from store and tables (both borrowed); appKey is the app's fixed key. Two ad
    // reports of a player closer together than adGapSeconds are refused (no video is that
    // short); connectsPerMinute limits each address's connects (0: no limit). A session that
    // made no request for sessionIdleSeconds is refused as not connected, so that the device
    // connects again (0: sessions never expire).
    GameService(IGameStore& store, const ServerTables& tables, std::string appKey,
                double adGapSeconds, int connectsPerMinute = 0, double sessionIdleSeconds = 0);

    // Answers request id with its "token" header and body (empty for the header-routed form),
    // sent from the network address address. Every answer comes once its changes are stored.
    GameReply Handle(std::string_view id, std::string_view token, std::string_view body,
                     std::string_view address = {});

    // The counts of granted withdrawals, read on a snapshot; none when the store cannot be
    // read (the health check's answer).
    std::optional<PayoutCounts> CountPayouts();
    // Ad coins granted for rewarded videos since the service started (committed ones only).
    int64_t AdCoinsGranted() const { return _adCoinsGranted; }

    // True for the six request ids.
    static bool KnownId(std::string_view id);
    // The largest body accepted, bytes.
    static constexpr size_t MaxBodyBytes = 64 * 1024;

private:
    struct Answer;
    struct Parsed;
    GameReply Connect(const std::string& plain, std::string_view address);
    GameReply CheckAudit(const std::string& plain);
    // A request of a session: the session is read first, the body is read and checked outside
    // any transaction, then one transaction applies it.
    GameReply WithSession(std::string_view id, std::string_view token, std::string_view body);
    // Reads the body of id into parsed; the refusal when it is not a good request.
    static std::optional<Answer> Parse(std::string_view id, const std::string& plain,
                                       Parsed& parsed);
    // Applies a parsed request to player inside tx; true when the change is to be kept.
    bool Apply(std::string_view id, const Parsed& parsed, IStoreTransaction& tx, PlayerRow& player,
               Answer& answer) const;
    // One watched video of adType reported at the time at; the answer carries the counters,
    // or refuses a report no player can make.
    bool AddAdCount(int adType, DateTime at, IStoreTransaction& tx, PlayerRow& p,
                    Answer& answer) const;
    static bool BindWeChat(const BindWeChatReq& request, IStoreTransaction& tx, PlayerRow& p,
                           Answer& answer);
    bool Withdraw(int withdrawId, IStoreTransaction& tx, PlayerRow& p, Answer& answer) const;

    IGameStore& _store;
    WithdrawRules _rules;
    std::string _appKey;
    int64_t _adGapTicks;
    int _dailyWithdrawVideos;
    ConnectLimit _connects;
    int64_t _sessionIdleTicks;
    std::atomic<int64_t> _adCoinsGranted{0};
};

}  // namespace quox::server
