#pragma once
// The money pop-up of every money source ("ui_getmoney", and "ui_getAuditMoney" with the
// neutral audit look). It shows the amount and offers, by source, amount, red bags on the
// board and audit mode, one way to take it:
//
//   source Board, fewer than 3 red bags on the board   video only
//   source Board, 3 or more red bags                   free (maybe after a full-screen ad)
//   source Sell                                        free
//   any other source, amount >= "AdGetMoneyLimit"      video only
//   any other source, amount <  "AdGetMoneyLimit"      double by video, or a small free link
//
// Outside audit mode the take buttons stay greyed while a feed ad shows, and the close
// button and the small free link appear only after the feed delay. A take adds the money
// with its source, closes the pop-up and confirms it with "ui_reward".
//
// Parameters: [0] int amount, [1] EGetMoneyType source, [2] optional callback on close,
// [3] optional callback after a free take, [4] optional callback after a take by video.
// Show opens it with these parameters from a Params.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Routine.h"
#include "save/EGetMoneyType.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;
struct PlayerData;

class GetMoneyView : public UIBase {
public:
    static constexpr const char* UiName = "ui_getmoney";
    static constexpr const char* AuditUiName = "ui_getAuditMoney";

    // What the pop-up is opened with.
    struct Params {
        int amount = 0;
        EGetMoneyType source = EGetMoneyType::Sell;
        UIAction onClose;  // on close without a take
        UIAction onGet;    // after a free take
        UIAction onAdGet;  // after a take by video
        // The audit screen object ("ui_getAuditMoney") with its neutral look.
        bool auditLook = false;
    };
    // Opens the pop-up (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The pop-up with its whole look (hidden parts inactive), on the services of ctx.
    explicit GetMoneyView(const GameContext& ctx, std::string name = UiName);

    Text* MoneyCount = nullptr;        // the amount, large
    Text* AdGetCount = nullptr;        // caption of the video button
    Text* AdDoubleGetCount = nullptr;  // caption of the double button
    Image* MoneyIcon = nullptr;
    Button* CloseBtn = nullptr;
    Button* GetBtn = nullptr;          // free take
    Button* AdGetBtn = nullptr;        // take by video
    Button* AdDoubleGetBtn = nullptr;  // double by video
    Button* SmallGetBtn = nullptr;     // small free-take link under the double button

    // Gives the audit screen object ("ui_getAuditMoney") its neutral look.
    void Init() override;
    // Reads amount, source and callbacks and binds the display and the button guard.
    void OnEnter(const UIParams& obj) override;
    // Outside audit mode restarts the delayed reveal of the video buttons.
    void OnAfterShow() override;

    // The amount can only be taken by video.
    bool AdOnly() const { return _ad; }
    // A doubled amount is offered by video.
    bool DoubleAd() const { return _doubleAd; }

    // The free take (GetBtn and SmallGetBtn).
    void ClickGet();
    // The take by video (AdGetBtn); nothing in audit mode.
    void ClickAdGet();
    // The doubled take by video (AdDoubleGetBtn); nothing in audit mode.
    void ClickAdDoubleGet();
    // Closes without granting and runs the close callback.
    void ClickClose();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    // The red bags on the board (0 without a board).
    int BagCount() const;
    void BindValue();
    void BindButtons();
    void Reveal();
    // Grants rewardMoney with the source, closes and confirms it with "ui_reward".
    void GetMoney(int64_t rewardMoney, bool watchedAd);

    const GameContext& _ctx;
    PlayerData* _player = nullptr;
    int _money = 0;
    EGetMoneyType _type = EGetMoneyType::Sell;
    int _adMoneyLimit = 500;
    UIAction _onClose;
    UIAction _onGet;
    UIAction _onAdGet;
    bool _ad = false;
    bool _doubleAd = false;
    // Counts the showings, so a feed-ad answer of an earlier showing changes nothing.
    int _showing = 0;
    // A full-screen ad before a free take is playing.
    bool _fullScreenPending = false;
    RoutineId _reveal = 0;
    // Answers of the SDK bridge check it: none arrives after this screen is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
