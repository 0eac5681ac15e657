#pragma once
// The withdrawal screen ("ui_withdraw"): the money balance, one card per tier of the
// WithDraw table (the first tier not used up is selected on entry), the ad-coin price of
// the selected tier beside the player's ad coins, and the withdraw button. The button
// checks the WeChat binding and the eligibility rule, sends the request and, once the server
// grants it, deducts the money, counts the use, records the withdrawal and rebuilds the
// cards. A record panel and a notice panel of fixed texts open from their buttons.
//
// Parameters: [0] optional callback (kept, never run). Show opens it with these parameters
// from a Params.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Timer.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Layout;
class Text;
class WithDrawToggle;
struct GameContext;
struct PlayerData;
struct SevenDraw;
struct WithDrawConfig;

class WithDrawView : public UIBase {
public:
    // The screen's name with the view manager.
    static constexpr const char* UiName = "ui_withdraw";
    // The label before the player's ad coins (a full-width colon and four spaces).
    static constexpr const char* MyAdLabel = "当前剩余：    ";

    // What the screen is opened with.
    struct Params {
        UIAction callback;  // kept, never run
    };
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole layout (both panels hidden), on the services of ctx.
    explicit WithDrawView(const GameContext& ctx, std::string name = UiName);
    ~WithDrawView() override;

    quox::Button* CloseButton = nullptr;        // closes the screen
    quox::Button* RecordButton = nullptr;       // shows the record panel
    quox::Button* CloseRecordButton = nullptr;  // hides it
    quox::Button* NoticeButton = nullptr;       // shows the notice panel
    quox::Button* CloseNoticeButton = nullptr;  // hides it
    quox::Button* GetMoneyBtn = nullptr;        // withdraws the selected tier
    Text* Money = nullptr;                      // the balance in units of 1/10000 yuan
    Text* CurrentMoney = nullptr;               // the balance in yuan, cut to cents
    WithDrawToggle* WithDrawItem = nullptr;     // the tier-card template (hidden)
    Layout* Content = nullptr;                  // the grid of tier cards
    Text* LimitAdTxt = nullptr;   // ad coins / price, or the earlier tier to use first
    Text* MyAdTxt = nullptr;      // the player's ad coins
    Text* NeedAdTxt = nullptr;    // the price of the selected tier's next use
    Node* RecordPanel = nullptr;  // fixed texts about the payout (hidden)
    Node* NoticePanel = nullptr;  // fixed texts about the rules (hidden)

    // Takes the player record and the optional callback, rebuilds the tier cards (selecting
    // the first one not used up) and saves the player record.
    void OnEnter(const UIParams& obj) override;

    // The id of the first selected tier card, 0 when none is.
    int GetCurSelect() const;
    // Selects tier id and shows its price, or the earlier tier that blocks it.
    void Switch(int id, const SevenDraw* sevenDraw = nullptr);
    // The withdraw button: OnGetMoney of the selected tier.
    void GetMoney();
    // Withdraws tier id: binding first, then the eligibility rule, then the request.
    void OnGetMoney(int id);

    // The services the screen was handed.
    const GameContext& Context() const { return _ctx; }
    // The player record shown (none before the first entry).
    PlayerData* Player() const { return _player; }
    // The tier cards, in table order.
    const std::vector<WithDrawToggle*>& Toggles() const { return _withDrawToggles; }
    // A withdrawal request of this screen is waiting for its answer.
    bool Requesting() const { return _requesting; }
    // The balance in yuan as the screen writes it: cut (not rounded) to cents, "12.34",
    // "-0.50" for a negative balance.
    static std::string MoneyText(int64_t money);

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;
    // Refreshes both balance texts and advances the timer.
    void Update(float dt) override;

private:
    void BuildLayout();
    void ClearView();
    void InitView();
    void RefreshMoney();
    // The device's effects of a granted request, the tip and the save; false when that use
    // was already counted.
    static bool GrantWithDraw(const GameContext& ctx, const WithDrawConfig& row, int requestId);

    const GameContext& _ctx;
    UIAction _callback;
    int _id = 0;
    PlayerData* _player = nullptr;
    std::vector<WithDrawToggle*> _withDrawToggles;
    Timer _timer;
    bool _requesting = false;
    // Answers of requests check it: the cards are not rebuilt after this screen is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
