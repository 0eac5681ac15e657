/*
 * Binds a player to WeChat and sends withdrawals, reaching the rest of the game through the hooks
 * given at construction. A binding goes from the host login to storing both ids, then to the
 * "bindwechat" request and its reply, and the bound flag is set only on a reply that reports
 * success. WithDraw is a separate path that does not look at the binding itself, so callers ask
 * CheckWeChat first. Answers come back later through callbacks, which test _alive before they
 * touch a member.
 */
#include "online/WeChatUtil.h"

#include <utility>

#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/SDKManager.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "save/PlayerData.h"

namespace quox {

WeChatUtil::WeChatUtil(WeChatUtilHooks hooks) : _hooks(std::move(hooks)) {}

WeChatUtil::~WeChatUtil() = default;

bool WeChatUtil::CheckWeChat() {
    const PlayerData* player = Player();
    // A missing record counts as unbound and falls through to BindWeChat, which logs it and stops.
    if (player != nullptr && player->BindWeChat)
        return true;
    BindWeChat();
    return false;
}

void WeChatUtil::BindWeChat() {
    const PlayerData* player = Player();
    if (player == nullptr) {
        Log::Error("no player record: WeChat binding not started");
        return;
    }
    // A login whose "bindwechat" request failed leaves both ids stored, so the next try comes
    // through here and skips the host login.
    if (player->OpenId && !player->OpenId->empty() && player->UserId && !player->UserId->empty()) {
        RealBindWeChat();
        return;
    }
    if (!_hooks.wLogin) {
        Log::Error("no host: WeChat login not asked");
        return;
    }
    // The member holds the one strong reference, so expired() turns true once this object is
    // destroyed and the captured this is left alone.
    std::weak_ptr<bool> alive = _alive;
    _hooks.wLogin([this, alive](const std::string& text) {
        if (!alive.expired())
            WLoginCallback(text);
    });
}

void WeChatUtil::WLoginCallback(const std::string& text) {
    // "openId:userId"; anything else is a failed login (an id must not be stored half).
    const size_t colon = text.find(':');
    if (text.empty() || colon == std::string::npos) {
        Log::Info("WeChat login failed");
        Tip("BindedWeChat_Fail");
        return;
    }
    // A second colon ends the user id and the rest is dropped: "ab:12:x" has its colons at 2 and 5
    // and gives "ab" and "12".
    const size_t next = text.find(':', colon + 1);
    std::string openId = text.substr(0, colon);
    std::string userId =
        text.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    PlayerData* player = Player();
    if (openId.empty() || userId.empty() || player == nullptr) {
        Log::Info("WeChat login answered without both ids");
        Tip("BindedWeChat_Fail");
        return;
    }
    // The ids must be in the record before RealBindWeChat runs, because it reads them from there
    // and takes no arguments.
    player->OpenId = std::move(openId);
    player->UserId = std::move(userId);
    Save();
    RealBindWeChat();
}

void WeChatUtil::RealBindWeChat() {
    const PlayerData* player = Player();
    NetWork* net = _hooks.netWork ? _hooks.netWork() : nullptr;
    if (player == nullptr || net == nullptr) {
        Log::Error("no game-server client: bindwechat not sent");
        Tip("BindedWeChat_Fail");
        return;
    }
    const BindWeChatReq body{player->UserId.value_or(""), player->OpenId.value_or("")};
    std::weak_ptr<bool> alive = _alive;
    net->Send(
        "bindwechat", ToJsonText(body),
        [this, alive](const std::string& payload) {
            if (!alive.expired())
                OnBindReply(payload);
        },
        [this, alive] {
            if (!alive.expired())
                Tip("BindedWeChat_Fail");
        });
}

void WeChatUtil::OnBindReply(const std::string& payload) {
    std::string error;
    const std::optional<BindWeChatResp> resp = FromJsonText<BindWeChatResp>(payload, &error);
    if (!resp) {
        Log::Error("bindwechat reply is not a BindWeChatResp: " + error);
        Tip("BindedWeChat_Fail");
        return;
    }
    if (!resp->success) {
        Tip("BindedWeChat_Fail");
        return;
    }
    Tip("BindedWeChat_Success");
    // The record is looked up again instead of being captured when sending, since the hook may
    // give another one, or none, by the time the reply arrives.
    if (PlayerData* player = Player()) {
        player->BindWeChat = true;
        Save();
    }
}

bool WeChatUtil::WithDraw(int id, const std::string& withDrawType,
                          std::function<void()> successAction, std::function<void()> failAction) {
    NetWork* net = _hooks.netWork ? _hooks.netWork() : nullptr;
    if (net == nullptr) {
        Log::Error("no game-server client: withdraw " + std::to_string(id) + " not sent");
        Tip("withdraw_fail");
        if (failAction)
            failAction();
        return false;
    }
    Log::Info("withdraw " + std::to_string(id) + " (" + withDrawType + ")");
    std::weak_ptr<bool> alive = _alive;
    // Both handlers hold their own copy of failAction, as a refused or unreadable reply ends here
    // and a failed request ends in onError.
    auto onReply = [this, alive, successAction, failAction](const std::string& payload) {
        if (alive.expired())
            return;
        std::string error;
        const std::optional<WithdrawResp> resp = FromJsonText<WithdrawResp>(payload, &error);
        if (!resp) {
            Log::Error("withdraw reply is not a WithdrawResp: " + error);
            Tip("withdraw_fail");
            if (failAction)
                failAction();
            return;
        }
        // The server's counters are kept whatever it decided.
        if (_hooks.syncAdCount)
            _hooks.syncAdCount(resp->adCoin, resp->adCount);
        // The counters hook has already run, so an action that reads them finds the values of this
        // reply.
        if (resp->success) {
            Tip("withdraw_success");
            if (successAction)
                successAction();
        } else {
            Tip("withdraw_fail");
            if (failAction)
                failAction();
        }
    };
    auto onError = [this, alive, failAction] {
        if (alive.expired())
            return;
        Tip("withdraw_fail");
        if (failAction)
            failAction();
    };
    const WithdrawReq body{std::to_string(id)};
    // False alone does not tell whether failAction has run: without a client it has, while a null
    // result from Send is passed on with no tip or action from this method.
    return net->Send("withdraw", ToJsonText(body), std::move(onReply), std::move(onError)) !=
           nullptr;
}

// Calling an empty std::function throws std::bad_function_call, so this and the two helpers below
// test their hook first.
void WeChatUtil::Tip(std::string_view key) const {
    if (_hooks.showTip)
        _hooks.showTip(key);
}

PlayerData* WeChatUtil::Player() const {
    return _hooks.playerData ? _hooks.playerData() : nullptr;
}

void WeChatUtil::Save() const {
    if (_hooks.savePlayer)
        _hooks.savePlayer();
}

}  // namespace quox
