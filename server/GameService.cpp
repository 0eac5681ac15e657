/*
 * Answers the game requests: picks the cipher, checks the body, applies the change in a store
 * transaction where there is one, and enciphers the reply. Handle sends "connect" and "checkaudit"
 * through the app key and the other four ids to WithSession, which finds the session by its token
 * and uses that session's key. A player therefore has to connect first. WithSession runs Parse
 * outside the transaction and Apply inside it, and both report through an Answer that is
 * enciphered at the end. Apart from the store, requests share the connect limiter and the coin
 * counter; the other members stay as constructed.
 */
#include "server/GameService.h"

#include <array>
#include <map>
#include <optional>
#include <utility>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/NetError.h"
#include "online/Request.h"
#include "online/SyncAdType.h"
#include "platform/Clock.h"
#include "platform/JsonRecord.h"
#include "save/Cryption.h"
#include "save/ICryption.h"
#include "save/NoCryption.h"
#include "save/PlayerData.h"
#include "server/RequestBody.h"
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

// Counted in bytes, not characters; applies to player, game, open and user ids alike.
constexpr size_t kMaxIdBytes = 128;
// A session's last request is written again once it is this old (a minute, in ticks).
constexpr int64_t kTouchTicks = 60LL * 10'000'000;
constexpr size_t kMaxAuditBytes = 256;

// An id added here also needs its own branch in Parse and in Apply: Parse takes whatever is left
// over for "withdraw", and Apply takes it for "syncadcount".
constexpr std::array<std::string_view, 6> kIds = {"connect",     "checkaudit", "addadcount",
                                                  "syncadcount", "bindwechat", "withdraw"};

// The msg is itself JSON text for payloads and errors, so it is encoded twice and a client has to
// parse the envelope first and then msg. When the cipher fails, the body comes out empty.
std::string Envelope(ICryption& cipher, std::string status, std::string msg) {
    Request::Response envelope{std::move(status), std::move(msg)};
    std::optional<std::string> body = cipher.ConductEncryption(ToJsonText(envelope));
    return body.value_or("");
}

GameReply Success(ICryption& cipher, std::string payload, std::string player,
                  std::string result = "ok") {
    return {200, Envelope(cipher, "success", std::move(payload)), std::move(player),
            std::move(result)};
}

// A refusal still travels as HTTP 200; the client learns of it from the "fail" status in the
// envelope. The log gets the prefix added here, so "bad-body" is logged as "refused:bad-body".
GameReply Refusal(ICryption& cipher, ERefusal code, std::string why, std::string player,
                  std::string result) {
    NetError error{static_cast<int>(code), std::move(why), 1};
    return {200, Envelope(cipher, "fail", ToJsonText(error)), std::move(player),
            "refused:" + std::move(result)};
}

// An id the server keeps: one printable field, neither empty nor over-long.
bool ValidId(const std::string& text) {
    return !text.empty() && text.size() <= kMaxIdBytes && IsPlainText(text);
}

// The cipher a body without a session was made with: the app key when it deciphers with it,
// else none (plain JSON, or no body at all).
std::unique_ptr<ICryption> GuessCipher(std::string_view body, const std::string& appKey) {
    // Trying the key is the only test: a body that does not decipher with it is answered in plain
    // JSON.
    if (!body.empty()) {
        auto app = std::make_unique<Cryption>(appKey);
        if (app->ConductDecrypt(body)) {
            return app;
        }
    }
    return std::make_unique<NoCryption>();
}

}  // namespace

// The outcome of a request before it is enciphered: a refusal, or a payload.
struct GameService::Answer {
    // Decides which fields count: code and why when true, payload when false. Refusals are
    // brace-initialized by position, so the order of the fields must not change.
    bool refused = false;
    ERefusal code = ERefusal::BadBody;
    std::string why;
    std::string payload;
    std::string result;
    int adCoinsGranted = 0;  // by this request, once committed
};

// The body of a request, read and checked.
struct GameService::Parsed {
    // Taken once, before the transaction, so the ad gap, the day and the session's last-seen time
    // all rest on the same instant.
    DateTime at;  // when the request came
    // Parse fills the one member that belongs to the id, and Apply dereferences it without a
    // check. That holds only because Parse returns a refusal whenever the member would be empty.
    std::optional<AddAdCountReq> ad;
    std::optional<BindWeChatReq> bind;
    int withdrawId = 0;
};

// Members are initialized in the order of their declaration, so _rules must stay declared before
// _dailyWithdrawVideos, which is computed from it. The two durations are turned into ticks here,
// to be compared directly with DateTime ticks.
GameService::GameService(IGameStore& store, const ServerTables& tables, std::string appKey,
                         double adGapSeconds, int connectsPerMinute, double sessionIdleSeconds)
    : _store(store),
      _rules(tables),
      _appKey(std::move(appKey)),
      _adGapTicks(TimeSpan::FromSeconds(adGapSeconds).Ticks),
      _dailyWithdrawVideos(_rules.UsableVideos()),
      _connects(connectsPerMinute),
      _sessionIdleTicks(TimeSpan::FromSeconds(sessionIdleSeconds).Ticks) {}

bool GameService::KnownId(std::string_view id) {
    for (std::string_view known : kIds) {
        if (id == known) {
            return true;
        }
    }
    return false;
}

GameReply GameService::Handle(std::string_view id, std::string_view token, std::string_view body,
                              std::string_view address) {
    // An unknown id or an oversized body is answered in plain text, before any cipher is chosen.
    if (!KnownId(id)) {
        return {404, "unknown request", "", "unknown-request"};
    }
    if (body.size() > MaxBodyBytes) {
        return {413, "body too large", "", "too-large"};
    }
    if (id == "connect" || id == "checkaudit") {
        Cryption app(_appKey);
        // An empty body counts as one that does not decipher, as both of these requests need their
        // content.
        std::optional<std::string> plain = body.empty() ? std::nullopt : app.ConductDecrypt(body);
        if (!plain) {
            return Refusal(app, ERefusal::BadBody, "the body does not decipher", "", "bad-body");
        }
        return id == "connect" ? Connect(*plain, address) : CheckAudit(*plain);
    }
    return WithSession(id, token, body);
}

GameReply GameService::Connect(const std::string& plain, std::string_view address) {
    Cryption app(_appKey);
    // Handle has already deciphered the body, so one that fails there uses up none of the
    // address's allowance. A request turned down by the checks below has been counted.
    if (!_connects.Allow(address)) {
        return Refusal(app, ERefusal::TooManyConnects, "too many connects, try again later", "",
                       "too-many-connects");
    }
    std::optional<ConnectReq> request = ReadRequestBody<ConnectReq>(plain);
    if (!request) {
        return Refusal(app, ERefusal::BadBody, "not a connect request", "", "bad-body");
    }
    if (!ValidId(request->playerId) || request->gameId.size() > kMaxIdBytes ||
        !IsPlainText(request->gameId)) {
        return Refusal(app, ERefusal::BadValue, "bad player or game id", "", "bad-value");
    }
    // Drawn before the transaction opens, so a failing random source leaves nothing to undo.
    std::optional<std::string> token = ServerCrypto::NewToken();
    std::optional<std::string> signKey = ServerCrypto::NewSignKey();
    if (!token || !signKey) {
        return {500, "no random source", request->playerId, "error:random"};
    }
    const DateTime at = Clock::Now();
    const std::string now = at.ToString();
    ConnectResp resp;
    auto work = [&](IStoreTransaction& tx) {
        // A known player keeps the row of the first connect; the gameId sent this time is not
        // written over it.
        std::optional<PlayerRow> player = tx.FindPlayer(request->playerId);
        if (!player) {
            player = PlayerRow{};
            player->playerId = request->playerId;
            player->gameId = request->gameId;
            player->createdAt = now;
            if (!tx.InsertPlayer(*player)) {
                return false;
            }
        }
        SessionRow session;
        // Only the hash of the token is stored, and WithSession hashes the header in the same way
        // to find the row. The token itself goes out in the reply and cannot be read back from the
        // session.
        session.tokenHash = ServerCrypto::Sha256Hex(*token);
        session.playerId = request->playerId;
        // Stored as it is, unlike the token, because later requests are deciphered with it.
        session.signKey = *signKey;
        session.createdAt = now;
        // Starts the idle time, so a fresh session does not count as expired.
        session.lastSeenTicks = at.Ticks;
        if (!tx.ReplaceSessions(session)) {
            return false;
        }
        // Filled in inside the transaction but sent only after it is stored, so a device does not
        // receive a token the store lacks. The last value is true while no open id is bound to the
        // player.
        resp =
            ConnectResp{*token, *signKey, player->adCoin, player->adCount, player->openId.empty()};
        return true;
    };
    const bool stored = _store.Transact(work, ECommit::Durable);
    if (!stored) {
        return {500, "store error", request->playerId, "error:store"};
    }
    return Success(app, ToJsonText(resp), request->playerId, "connected");
}

GameReply GameService::CheckAudit(const std::string& plain) {
    Cryption app(_appKey);
    std::optional<CheckAuditReq> request = ReadRequestBody<CheckAuditReq>(plain);
    if (!request) {
        return Refusal(app, ERefusal::BadBody, "not an audit report", "", "bad-body");
    }
    // The report is checked for form and length and then answered with an empty payload; nothing
    // of it is stored.
    if (request->content.size() > kMaxAuditBytes) {
        return Refusal(app, ERefusal::BadValue, "audit report too long", "", "bad-value");
    }
    return Success(app, "", "", "audit-report");
}

GameReply GameService::WithSession(std::string_view id, std::string_view token,
                                   std::string_view body) {
    const std::string tokenHash = ServerCrypto::Sha256Hex(token);
    std::optional<SessionRow> session;
    bool looked = false;
    if (!token.empty()) {
        // The return value tells whether the store could be read, and session whether a row was
        // found. Keeping them apart matters: a store failure ends in a 500, while an unknown token
        // tells the device to connect again.
        looked = _store.FindSession(tokenHash, session);
        if (!looked) {
            return {500, "store error", "", "error:store"};
        }
    }
    if (!session) {
        std::unique_ptr<ICryption> cipher = GuessCipher(body, _appKey);
        return Refusal(*cipher, ERefusal::NotConnected, "not connected", "", "not-connected");
    }
    Cryption key(session->signKey);
    const std::string& playerId = session->playerId;
    auto refuse = [&](const Answer& answer) {
        return Refusal(key, answer.code, answer.why, playerId, answer.result);
    };
    const Answer replaced{true, ERefusal::SessionReplaced, "session replaced by a later connect",
                          "", "session-replaced"};
    // A replaced session is still found, with its key, so the device can decipher the reason
    // instead of getting a bare "not connected".
    if (session->revoked) {
        return refuse(replaced);
    }
    const DateTime at = Clock::Now();
    // An idle limit of 0 turns expiry off, and a stored time of 0 is not judged. With a limit of
    // 600 seconds, a request exactly 600 seconds after the stored time passes and one a tick later
    // is refused. A refused request does not renew the time.
    if (_sessionIdleTicks > 0 && session->lastSeenTicks != 0 &&
        at.Ticks - session->lastSeenTicks > _sessionIdleTicks) {
        return refuse(
            {true, ERefusal::NotConnected, "session expired, connect again", "", "session-expired"});
    }
    // The last request's time is kept to the minute: a write a minute at most per player.
    const bool touch = at.Ticks - session->lastSeenTicks >= kTouchTicks ||
                       at.Ticks < session->lastSeenTicks;
    std::string plain;
    if (!body.empty()) {
        std::optional<std::string> deciphered = key.ConductDecrypt(body);
        if (!deciphered) {
            return refuse({true, ERefusal::BadBody, "the body does not decipher", "", "bad-body"});
        }
        plain = std::move(*deciphered);
    }
    Parsed parsed;
    parsed.at = at;
    // A malformed request ends here, before a transaction is opened for it.
    if (std::optional<Answer> bad = Parse(id, plain, parsed)) {
        return refuse(*bad);
    }

    Answer answer;
    bool keep = false;
    // Transact returns false both when the callback declines to commit and when the store fails.
    // These flags tell the cases apart: ran shows that the callback was reached, keep that there
    // was a change to store.
    bool ran = false;
    bool touchFailed = false;
    // A connect that replaces the session between the read above and this transaction is
    // ordered after the request: as if the request had come a moment earlier.
    const bool committed = _store.Transact(
        [&](IStoreTransaction& tx) {
            ran = true;
            std::optional<PlayerRow> player = tx.FindPlayer(playerId);
            if (!player) {
                answer = {true, ERefusal::NotConnected, "unknown player", "", "not-connected"};
                return keep = false;
            }
            // The player row is a local copy, so a change that Apply makes without writing it
            // through tx is lost with the callback.
            keep = Apply(id, parsed, tx, *player, answer);
            if (touch && !answer.refused) {
                touchFailed = !tx.TouchSession(*session, at.Ticks);
                // Commits even when keep is false, for example on "syncadcount", so that the
                // session's new time is stored.
                return !touchFailed;
            }
            return keep;
        },
        id == "addadcount" || id == "syncadcount" ? ECommit::Lazy : ECommit::Durable);
    // A declined commit with nothing to keep is normal and goes on to its answer. A commit that
    // fails when only the session's time was to be stored does not fail the request either, unless
    // the touch itself reported the failure.
    if (!ran || touchFailed || (keep && !committed)) {
        return {500, "store error", playerId, "error:store"};
    }
    if (answer.refused) {
        return refuse(answer);
    }
    if (keep) {
        // Added only after the commit, so coins that were rolled back do not show in the metrics.
        _adCoinsGranted += answer.adCoinsGranted;
    }
    return Success(key, std::move(answer.payload), playerId, std::move(answer.result));
}

std::optional<PayoutCounts> GameService::CountPayouts() {
    PayoutCounts counts;
    // The value in counts is used only when Read succeeds, so a failed read gives none rather than
    // zeros.
    if (!_store.Read([&](IStoreTransaction& tx) { counts = tx.CountPayouts(); })) {
        return std::nullopt;
    }
    return counts;
}

std::optional<GameService::Answer> GameService::Parse(std::string_view id, const std::string& plain,
                                                      Parsed& parsed) {
    auto badBody = [](const char* why) {
        return Answer{true, ERefusal::BadBody, why, "", "bad-body"};
    };
    auto badValue = [](const char* why) {
        return Answer{true, ERefusal::BadValue, why, "", "bad-value"};
    };
    if (id == "syncadcount") {
        return std::nullopt;  // no body needed; one sent is not read
    }
    if (plain.empty()) {
        return badBody("the request has no body");
    }
    if (id == "addadcount") {
        // The report of every rewarded video: its impression is checked, not kept.
        parsed.ad = ReadRequestBody<AddAdCountReq>(plain);
        if (!parsed.ad) {
            return badBody("not an ad report");
        }
        // Apply treats whatever is not Normal as a withdrawal video, so other values have to be
        // stopped here.
        if (parsed.ad->adType != static_cast<int>(SyncAdType::Normal) &&
            parsed.ad->adType != static_cast<int>(SyncAdType::DailyBenifit)) {
            return badValue("unknown ad type");
        }
        return std::nullopt;
    }
    if (id == "bindwechat") {
        parsed.bind = ReadRequestBody<BindWeChatReq>(plain);
        if (!parsed.bind) {
            return badBody("not a binding request");
        }
        if (!ValidId(parsed.bind->openId) || !ValidId(parsed.bind->userId)) {
            return badValue("bad open id or user id");
        }
        return std::nullopt;
    }
    // Only "withdraw" is left: KnownId has ruled out foreign ids, and Handle answers "connect" and
    // "checkaudit" itself.
    std::optional<WithdrawReq> request = ReadRequestBody<WithdrawReq>(plain);
    if (!request) {
        return badBody("not a withdrawal request");
    }
    std::optional<int> withdrawId = WithdrawRules::ParseId(request->withdrawId);
    if (!withdrawId) {
        return badValue("bad withdrawal id");
    }
    parsed.withdrawId = *withdrawId;
    return std::nullopt;
}

bool GameService::Apply(std::string_view id, const Parsed& parsed, IStoreTransaction& tx,
                        PlayerRow& player, Answer& answer) const {
    if (id == "addadcount") {
        return AddAdCount(parsed.ad->adType, parsed.at, tx, player, answer);
    }
    if (id == "bindwechat") {
        return BindWeChat(*parsed.bind, tx, player, answer);
    }
    if (id == "withdraw") {
        return Withdraw(parsed.withdrawId, tx, player, answer);
    }
    answer.payload = ToJsonText(SyncAdCountResp{player.adCoin, player.adCount});
    answer.result = "ok";
    return false;  // nothing to write
}

bool GameService::AddAdCount(int adType, DateTime at, IStoreTransaction& tx, PlayerRow& p,
                             Answer& answer) const {
    auto refuse = [&answer](const char* why, const char* result) {
        answer = {true, ERefusal::BadValue, why, "", result};
        return false;
    };
    // Every rewarded video, of either kind, lasts and is followed by the game's cool-down
    // before the next one starts. A step of the wall clock back by more than that is taken as
    // a new start.
    const int64_t since = at.Ticks - p.lastAdTicks;
    // With a gap of 20 seconds, a report 5 seconds after the last is refused and one exactly 20
    // seconds after passes. If the clock went back 5 seconds it is refused as well, but at 25
    // seconds back it passes. A lastAdTicks of 0 means no earlier report, and a gap of 0 refuses
    // nothing.
    if (p.lastAdTicks != 0 && since < _adGapTicks && since > -_adGapTicks) {
        return refuse("ad reports closer together than a video lasts", "too-soon");
    }
    const std::string today = at.ToDateString();
    // The daily counts are reset by the first accepted report of a new day, not at midnight, so
    // until then the row holds the numbers of an earlier day.
    if (p.adDay != today) {
        p.adDay = today;
        p.dailyAdCoin = 0;
        p.dailyWithdrawVideos = 0;
    }
    if (adType == static_cast<int>(SyncAdType::DailyBenifit) &&
        p.dailyWithdrawVideos >= _dailyWithdrawVideos) {
        return refuse("more withdrawal videos today than the rows can use", "video-limit");
    }
    // Set only after both refusals, so a refused report does not restart the gap.
    p.lastAdTicks = at.Ticks;
    if (adType == static_cast<int>(SyncAdType::Normal)) {
        // As the device counts a rewarded video: one ad coin up to the daily cap, one video.
        if (p.dailyAdCoin < PlayerData::MaxDailyAdCoin) {
            p.dailyAdCoin += 1;
            p.adCoin += 1;
            answer.adCoinsGranted = 1;
            answer.result = "coin";
        } else {
            answer.result = "daily-cap";
        }
        // Grows even at the daily cap: past it a video still adds to adCount but earns no coin.
        p.adCount += 1;
    } else {
        // A daily-benefit withdrawal video: counted for the video payouts only.
        p.withdrawVideos += 1;
        p.dailyWithdrawVideos += 1;
        answer.result = "withdraw-video";
    }
    answer.payload = ToJsonText(SyncAdCountResp{p.adCoin, p.adCount});
    // Kept even when the write fails: the failed statement rolls the store back and the
    // request ends in a store error.
    tx.UpdateCounters(p);
    return true;
}

bool GameService::BindWeChat(const BindWeChatReq& request, IStoreTransaction& tx, PlayerRow& p,
                             Answer& answer) {
    auto reply = [&](bool success, const char* result) {
        answer.payload = ToJsonText(BindWeChatResp{success});
        answer.result = result;
    };
    // Refusing a binding is an ordinary answer, a success envelope whose payload says false, and
    // not an ERefusal. Returning false here only means that there is nothing to write.
    if (!p.openId.empty()) {
        // There is no unbinding: the same account again is fine, another one is not.
        const bool same = p.openId == request.openId;
        reply(same, same ? "bound-again" : "bind-refused:player-bound");
        return false;
    }
    // Looked up in the same transaction that writes the binding; one open id is meant to serve one
    // player.
    if (tx.PlayerWithOpenId(request.openId)) {
        reply(false, "bind-refused:open-id-taken");
        return false;
    }
    p.openId = request.openId;
    p.userId = request.userId;
    reply(true, "bound");
    tx.UpdateBinding(p);
    return true;
}

bool GameService::Withdraw(int withdrawId, IStoreTransaction& tx, PlayerRow& p,
                           Answer& answer) const {
    const std::string idText = std::to_string(withdrawId);
    auto reply = [&](bool success, const std::string& result) {
        answer.payload = ToJsonText(WithdrawResp{success, p.adCoin, p.adCount});
        // The id follows a space so that the metrics can cut it off while the log keeps it.
        answer.result = result + " " + idText;
    };
    // A granted id sent again (its reply was lost): the same answer, nothing deducted.
    if (tx.FindPayout(p.playerId, withdrawId)) {
        reply(true, "replayed");
        return false;
    }
    const WithdrawDecision decision = _rules.Decide(withdrawId, p, tx.PlayerPayouts(p.playerId));
    if (!decision.Granted()) {
        reply(false, std::string("refused:") + WithdrawRules::VerdictName(decision.verdict));
        return false;
    }
    // Deducted before reply builds the payload, so the device sees the new balance: 30 coins at a
    // price of 10 are reported as 20.
    p.adCoin -= decision.price;
    PayoutRow payout;
    payout.playerId = p.playerId;
    payout.withdrawId = withdrawId;
    payout.kind = decision.kind;
    payout.rowId = decision.rowId;
    payout.useNumber = decision.use;
    payout.amountFen = decision.amountFen;
    payout.price = decision.price;
    payout.openId = p.openId;
    // No money moves here; the grant is recorded as a pending payout.
    payout.status = EPayoutStatus::Pending;
    payout.createdAt = Clock::Now().ToString();
    reply(true, "granted");
    // Counters and payout belong to one transaction, so a deduction is not stored without its
    // payout row. The row is inserted only once the counters have been written.
    if (tx.UpdateCounters(p)) {
        tx.InsertPayout(payout);
    }
    return true;
}

}  // namespace quox::server
