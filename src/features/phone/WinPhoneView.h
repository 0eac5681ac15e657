#pragma once
// The phone lottery ("ui_winPhone"): eight prize slots around the turn button, a light that
// runs around them and slows down onto the drawn slot, the chip progress of the eight prize
// kinds, the winners' notice bar, the rules panel and the address form. Ten turns a day, the
// first free, the others by reward video; the chips are added when the slot is drawn and the
// reward confirmation only announces them.
//
// Parameters: none. Show opens it.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "features/phone/WinPhoneLottery.h"
#include "features/phone/WinPhoneSpin.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class DHRedItem;
class Image;
class Text;
class WinPhoneAddressForm;
class WinPhoneNoticeBar;
class WinPhoneTurnTableItem;

class WinPhoneView : public UIBase {
public:
    static constexpr const char* UiName = "ui_winPhone";
    static constexpr const char* FreeTurnSprite = "ui_btn_djcj";
    static constexpr const char* VideoTurnSprite = "ui_btn_djcj_1";
    // How far the slots stand from the wheel's centre.
    static constexpr float WheelRadius = 222;

    // What the screen is opened with: nothing.
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The screen with its whole look, on the services of ctx.
    explicit WinPhoneView(const GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    Text* TimeText = nullptr;  // the event's period
    WinPhoneNoticeBar* NoticeBar = nullptr;
    std::array<WinPhoneTurnTableItem*, WinPhoneSpin::Slots> Items{};
    Node* PointerPivot = nullptr;  // turns the pointer about the wheel's centre
    Button* TurnBtn = nullptr;
    Text* LeftTimes = nullptr;
    Button* RuleBtn = nullptr;
    Button* AddressBtn = nullptr;
    std::array<DHRedItem*, 8> ChipItems{};
    Node* RulePanel = nullptr;
    Text* RuleText = nullptr;
    Button* RuleCloseBtn = nullptr;
    WinPhoneAddressForm* AddressPanel = nullptr;
    Image* BigMask = nullptr;  // blocks the screen while the light runs

    // Rebuilds the wheel, the chips and the texts from the player record; shows the banner.
    void OnEnter(const UIParams& obj) override;
    // The turn button.
    void Turn();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;
    void Update(float dt) override;

private:
    void GetWinPhoneInitInfo();
    // The chips, the turns left and the wheel's slots, from the record.
    void ShowRecord();
    void DrawTurns();
    void DrawChips();
    void ClearLights();
    void Spin();
    void Announce();

    const GameContext& _ctx;
    WinPhoneLottery _lottery;
    WinPhoneBaseInfo _baseInfo;
    std::vector<TurntableRewardInfo> _slots;
    WinPhoneSpin _spin;
    std::optional<WinPhoneTurntableRewardsConfig> _award;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
