#pragma once
// Links the player to WeChat and sends the withdrawal requests. Cash is only paid to a
// WeChat account the game server knows for this player: the host's WeChat login gives the
// open id and user id ("openId:userId"), the game server's "bindwechat" accepts them, and
// from then on "withdraw" requests may be sent. The server deducts the ad coins of a
// withdrawal; every withdrawal reply carries the player's new ad-coin counters.
//
//   if (!WeChatUtil::Instance()->CheckWeChat()) return;  // the binding has started
//   WeChatUtil::Instance()->WithDraw(302, "普通提现", onGranted, onRefused);

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/SingletonBehaviour.h"

namespace quox {

class NetWork;
struct PlayerData;

// What the service asks of the rest of the game. An empty member answers neutrally: no
// player record, no game-server client, no host login, no tip, nothing saved.
struct WeChatUtilHooks {
    // The live player record (DataManager.PlayerData); may be none.
    std::function<PlayerData*()> playerData;
    // Saves the player record (DataManager.SavePlayerData).
    std::function<void()> savePlayer;
    // Replaces the ad-coin counters and saves (DataManager.SyncAdCount(adCoin, adCount)).
    std::function<void(int adCoin, int adCount)> syncAdCount;
    // The game-server client (NetWork.Instance); may be none.
    std::function<NetWork*()> netWork;
    // Asks the host for a WeChat login; the answer handler runs once (SDKManager.WLogin).
    std::function<void(std::function<void(const std::string& text)> answer)> wLogin;
    // Shows the toast with the localised text of key (TipsView.Show of GetString(key); the
    // builder of the game fills it).
    std::function<void(std::string_view key)> showTip;
};

class WeChatUtil : public SingletonBehaviour<WeChatUtil> {
public:
    static constexpr const char* TypeName = "WeChatUtil";
    // The label of a tier withdrawal and of a daily-benefit payout (passed, not sent).
    static constexpr const char* NormalWithDraw = "普通提现";
    static constexpr const char* DailyBenefitWithDraw = "每日福利提现";

    // The service on its collaborators.
    explicit WeChatUtil(WeChatUtilHooks hooks = {});
    ~WeChatUtil() override;

    // True when the player is bound; otherwise starts the binding and returns false (the
    // caller stops; the player repeats the action once the binding has finished).
    bool CheckWeChat();
    // Starts the binding: with both ids stored the "bindwechat" request at once, otherwise
    // the host's WeChat login first.
    void BindWeChat();
    // The answer of the host's WeChat login, "openId:userId". Empty, without a colon or with
    // an empty part: tip "BindedWeChat_Fail" and nothing stored. Otherwise both ids are
    // stored and saved, then the "bindwechat" request is sent.
    void WLoginCallback(const std::string& text);
    // Sends one withdrawal request for the request id (tier × 100 + use, or a daily-benefit
    // row's id); withDrawType is a label for the log. On a reply the ad-coin counters are
    // replaced and saved first, then "withdraw_success" and successAction, or
    // "withdraw_fail" and failAction; a failed request: "withdraw_fail" and failAction.
    // Exactly one of the actions runs (either may be empty). True while the request is in
    // flight; false when none is: without a game-server client the failure has run at once,
    // in audit mode nothing is sent and no action ever runs.
    bool WithDraw(int id, const std::string& withDrawType, std::function<void()> successAction,
                  std::function<void()> failAction);

private:
    // The "bindwechat" request with the stored ids.
    void RealBindWeChat();
    void OnBindReply(const std::string& payload);
    void Tip(std::string_view key) const;
    PlayerData* Player() const;
    void Save() const;

    WeChatUtilHooks _hooks;
    // Answers of requests and of the host check it: none arrives after this object is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
