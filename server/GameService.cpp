#include "server/GameService.h"

#include <array>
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
#include "server/ServerCrypto.h"

namespace quox::server {

namespace {

constexpr size_t kMaxIdBytes = 128;
constexpr size_t kMaxAuditBytes = 256;

constexpr std::array<std::string_view, 6> kIds = {"connect",     "checkaudit", "addadcount",
                                                  "syncadcount", "bindwechat", "withdraw"};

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

GameReply Refusal(ICryption& cipher, ERefusal code, std::string why, std::string player,
                  std::string result) {
    NetError error{static_cast<int>(code), std::move(why), 1};
    return {200, Envelope(cipher, "fail", ToJsonText(error)), std::move(player),
            "refused:" + std::move(result)};
}

bool ValidId(const std::string& text) {
    return !text.empty() && text.size() <= kMaxIdBytes;
}

// The cipher a body without a session was made with: the app key when it deciphers with it,
// else none (plain JSON, or no body at all).
std::unique_ptr<ICryption> GuessCipher(std::string_view body, const std::string& appKey) {
    if (!body.empty()) {
        auto app = std::make_unique<Cryption>(appKey);
        if (app->ConductDecrypt(body)) {
            return app;
        }
    }
    return std::make_unique<NoCryption>();
}

}  // namespace

struct GameService::Context {
    IStoreTransaction& tx;
    ICryption& cipher;
    PlayerRow player;
    GameReply reply;
};

GameService::GameService(IGameStore& store, const ServerTables& tables, std::string appKey)
    : _store(store), _tables(tables), _rules(tables), _appKey(std::move(appKey)) {}

bool GameService::KnownId(std::string_view id) {
    for (std::string_view known : kIds) {
        if (id == known) {
            return true;
        }
    }
    return false;
}

GameReply GameService::Handle(std::string_view id, std::string_view token, std::string_view body) {
    if (!KnownId(id)) {
        return {404, "unknown request", "", "unknown-request"};
    }
    if (body.size() > MaxBodyBytes) {
        return {413, "body too large", "", "too-large"};
    }
    if (id == "connect" || id == "checkaudit") {
        Cryption app(_appKey);
        std::optional<std::string> plain = body.empty() ? std::nullopt : app.ConductDecrypt(body);
        if (!plain) {
            return Refusal(app, ERefusal::BadBody, "the body does not decipher", "", "bad-body");
        }
        return id == "connect" ? Connect(*plain) : CheckAudit(*plain);
    }
    return WithSession(id, token, body);
}

GameReply GameService::Connect(const std::string& plain) {
    Cryption app(_appKey);
    std::optional<ConnectReq> request = FromJsonText<ConnectReq>(plain);
    if (!request) {
        return Refusal(app, ERefusal::BadBody, "not a connect request", "", "bad-body");
    }
    if (!ValidId(request->playerId) || request->gameId.size() > kMaxIdBytes) {
        return Refusal(app, ERefusal::BadValue, "bad player or game id", "", "bad-value");
    }
    std::optional<std::string> token = ServerCrypto::NewToken();
    std::optional<std::string> signKey = ServerCrypto::NewSignKey();
    if (!token || !signKey) {
        return {500, "no random source", request->playerId, "error:random"};
    }
    const std::string now = Clock::Now().ToString();
    ConnectResp resp;
    const bool stored = _store.Transact([&](IStoreTransaction& tx) {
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
        session.tokenHash = ServerCrypto::Sha256Hex(*token);
        session.playerId = request->playerId;
        session.signKey = *signKey;
        session.createdAt = now;
        if (!tx.ReplaceSessions(session)) {
            return false;
        }
        resp =
            ConnectResp{*token, *signKey, player->adCoin, player->adCount, player->openId.empty()};
        return true;
    });
    if (!stored) {
        return {500, "store error", request->playerId, "error:store"};
    }
    return Success(app, ToJsonText(resp), request->playerId, "connected");
}

GameReply GameService::CheckAudit(const std::string& plain) {
    Cryption app(_appKey);
    std::optional<CheckAuditReq> request = FromJsonText<CheckAuditReq>(plain);
    if (!request) {
        return Refusal(app, ERefusal::BadBody, "not an audit report", "", "bad-body");
    }
    if (request->content.size() > kMaxAuditBytes) {
        return Refusal(app, ERefusal::BadValue, "audit report too long", "", "bad-value");
    }
    return Success(app, "", "", "audit-report");
}

GameReply GameService::WithSession(std::string_view id, std::string_view token,
                                   std::string_view body) {
    std::optional<GameReply> reply;
    bool commit = false;
    const std::string tokenHash = ServerCrypto::Sha256Hex(token);
    const bool committed = _store.Transact([&](IStoreTransaction& tx) {
        std::optional<SessionRow> session =
            token.empty() ? std::nullopt : tx.FindSession(tokenHash);
        if (!session) {
            std::unique_ptr<ICryption> cipher = GuessCipher(body, _appKey);
            reply = Refusal(*cipher, ERefusal::NotConnected, "not connected", "", "not-connected");
            return false;
        }
        Cryption key(session->signKey);
        if (session->revoked) {
            reply = Refusal(key, ERefusal::SessionReplaced, "session replaced by a later connect",
                            session->playerId, "session-replaced");
            return false;
        }
        std::optional<PlayerRow> player = tx.FindPlayer(session->playerId);
        if (!player) {
            reply = Refusal(key, ERefusal::NotConnected, "unknown player", session->playerId,
                            "not-connected");
            return false;
        }
        std::string plain;
        if (!body.empty()) {
            std::optional<std::string> deciphered = key.ConductDecrypt(body);
            if (!deciphered) {
                reply = Refusal(key, ERefusal::BadBody, "the body does not decipher",
                                session->playerId, "bad-body");
                return false;
            }
            plain = std::move(*deciphered);
        }
        Context c{tx, key, std::move(*player), {}};
        if (id == "addadcount") {
            commit = AddAdCount(c, plain);
        } else if (id == "syncadcount") {
            commit = SyncAdCount(c);
        } else if (id == "bindwechat") {
            commit = BindWeChat(c, plain);
        } else {
            commit = Withdraw(c, plain);
        }
        reply = std::move(c.reply);
        return commit;
    });
    if (commit && !committed) {
        return {500, "store error", reply ? reply->player : "", "error:store"};
    }
    if (!reply) {
        return {500, "store error", "", "error:store"};
    }
    return std::move(*reply);
}

bool GameService::AddAdCount(Context& c, const std::string& plain) {
    std::optional<AddAdCountReq> request =
        plain.empty() ? std::nullopt : FromJsonText<AddAdCountReq>(plain);
    if (!request) {
        c.reply =
            Refusal(c.cipher, ERefusal::BadBody, "not an ad report", c.player.playerId, "bad-body");
        return false;
    }
    if (request->adType != static_cast<int>(SyncAdType::Normal) &&
        request->adType != static_cast<int>(SyncAdType::DailyBenifit)) {
        c.reply = Refusal(c.cipher, ERefusal::BadValue, "unknown ad type", c.player.playerId,
                          "bad-value");
        return false;
    }
    PlayerRow& p = c.player;
    const std::string today = Clock::Now().ToDateString();
    if (p.adDay != today) {
        p.adDay = today;
        p.dailyAdCoin = 0;
    }
    std::string result;
    if (request->adType == static_cast<int>(SyncAdType::Normal)) {
        // As the device counts a rewarded video: one ad coin up to the daily cap, one video.
        if (p.dailyAdCoin < PlayerData::MaxDailyAdCoin) {
            p.dailyAdCoin += 1;
            p.adCoin += 1;
            result = "coin";
        } else {
            result = "daily-cap";
        }
        p.adCount += 1;
    } else {
        // A daily-benefit withdrawal video: counted for the video payouts only.
        p.withdrawVideos += 1;
        result = "withdraw-video";
    }
    if (!c.tx.UpdatePlayer(p)) {
        return true;  // the failed statement makes the store roll back
    }
    c.reply =
        Success(c.cipher, ToJsonText(SyncAdCountResp{p.adCoin, p.adCount}), p.playerId, result);
    return true;
}

bool GameService::SyncAdCount(Context& c) {
    c.reply = Success(c.cipher, ToJsonText(SyncAdCountResp{c.player.adCoin, c.player.adCount}),
                      c.player.playerId);
    return false;  // nothing to write
}

bool GameService::BindWeChat(Context& c, const std::string& plain) {
    std::optional<BindWeChatReq> request =
        plain.empty() ? std::nullopt : FromJsonText<BindWeChatReq>(plain);
    if (!request) {
        c.reply = Refusal(c.cipher, ERefusal::BadBody, "not a binding request", c.player.playerId,
                          "bad-body");
        return false;
    }
    if (!ValidId(request->openId) || !ValidId(request->userId)) {
        c.reply = Refusal(c.cipher, ERefusal::BadValue, "bad open id or user id", c.player.playerId,
                          "bad-value");
        return false;
    }
    PlayerRow& p = c.player;
    auto answer = [&](bool success, std::string result) {
        c.reply =
            Success(c.cipher, ToJsonText(BindWeChatResp{success}), p.playerId, std::move(result));
    };
    if (!p.openId.empty()) {
        // There is no unbinding: the same account again is fine, another one is not.
        answer(p.openId == request->openId,
               p.openId == request->openId ? "bound-again" : "bind-refused:player-bound");
        return false;
    }
    if (std::optional<std::string> owner = c.tx.PlayerWithOpenId(request->openId)) {
        answer(false, "bind-refused:open-id-taken");
        return false;
    }
    p.openId = request->openId;
    p.userId = request->userId;
    if (!c.tx.UpdatePlayer(p)) {
        return true;
    }
    answer(true, "bound");
    return true;
}

bool GameService::Withdraw(Context& c, const std::string& plain) {
    std::optional<WithdrawReq> request =
        plain.empty() ? std::nullopt : FromJsonText<WithdrawReq>(plain);
    if (!request) {
        c.reply = Refusal(c.cipher, ERefusal::BadBody, "not a withdrawal request",
                          c.player.playerId, "bad-body");
        return false;
    }
    std::optional<int> withdrawId = WithdrawRules::ParseId(request->withdrawId);
    if (!withdrawId) {
        c.reply = Refusal(c.cipher, ERefusal::BadValue, "bad withdrawal id", c.player.playerId,
                          "bad-value");
        return false;
    }
    PlayerRow& p = c.player;
    const std::string idText = std::to_string(*withdrawId);
    auto answer = [&](bool success, std::string result) {
        c.reply = Success(c.cipher, ToJsonText(WithdrawResp{success, p.adCoin, p.adCount}),
                          p.playerId, std::move(result) + " " + idText);
    };
    // A granted id sent again (its reply was lost): the same answer, nothing deducted.
    if (c.tx.FindPayout(p.playerId, *withdrawId)) {
        answer(true, "replayed");
        return false;
    }
    const WithdrawDecision decision = _rules.Decide(*withdrawId, p, c.tx.PlayerPayouts(p.playerId));
    if (!decision.Granted()) {
        answer(false, std::string("refused:") + WithdrawRules::VerdictName(decision.verdict));
        return false;
    }
    p.adCoin -= decision.price;
    PayoutRow payout;
    payout.playerId = p.playerId;
    payout.withdrawId = *withdrawId;
    payout.kind = decision.kind;
    payout.rowId = decision.rowId;
    payout.useNumber = decision.use;
    payout.amountFen = decision.amountFen;
    payout.price = decision.price;
    payout.openId = p.openId;
    payout.status = EPayoutStatus::Pending;
    payout.createdAt = Clock::Now().ToString();
    if (!c.tx.UpdatePlayer(p) || !c.tx.InsertPayout(payout)) {
        return true;
    }
    answer(true, "granted");
    return true;
}

}  // namespace quox::server
