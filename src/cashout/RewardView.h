#pragma once
// The confirmation that ends every reward ("ui_reward"): the kind's picture and text and the
// amount gained. Its buttons wait out a feed ad (in audit mode the same delay without one);
// a reward not taken by video may be followed by an interstitial ad. Closing a money
// confirmation plays the main screen's large red packet and the "+N" jump (the money was
// granted before the confirmation opened).
//
// Parameters: [0] ERewardType kind, [1] int amount, [2] optional bool, true when the reward
// came from a reward video. Show opens it with these parameters from a Params.

#include <memory>
#include <string>

#include "save/ERewardType.h"
#include "ui/UIBase.h"

namespace quox {

struct GameContext;
class Button;
class Image;
class Text;

class RewardView : public UIBase {
public:
    static constexpr const char* UiName = "ui_reward";
    // Edge of the icons drawn small (boxes, phone chips, audit money).
    static constexpr float SmallIconSize = 75;

    // What the confirmation is opened with.
    struct Params {
        ERewardType kind = ERewardType::Energy;
        int amount = 0;
        bool byVideo = false;  // the reward came from a reward video
    };
    // Opens the confirmation (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The pop-up with its whole look, on the services of ctx.
    explicit RewardView(const GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    Text* Des = nullptr;
    Text* Num = nullptr;
    Image* ItemIcon = nullptr;
    Button* SureButton = nullptr;

    // The icon of each kind.
    std::string _energySp = "ui_icon_mf";
    std::string _redpacketSp = "ui_icon_hb_1";
    std::string _zuanshiSp = "ui_icon_hua_2";
    std::string _phoneChipSp = "ui_icon_dh_7";
    std::string _phone2ChipSp = "ui_icon_dh_4";
    std::string _moneyChipSp = "ui_icon_hb_1";
    std::string _jd1ChipSp = "ui_icon_dh_5";
    std::string _jd2ChipSp = "ui_icon_dh_6";
    std::string _hf1ChipSp = "ui_icon_dh_2";
    std::string _hf2ChipSp = "ui_icon_dh_3";
    std::string _airChipSp = "ui_icon_dh_1";
    std::string _boxSp = "ui_icon_libao";

    // The description key of a kind; "" for a kind outside the table.
    static std::string DescriptionKey(ERewardType type);
    // The icon sprite name of a kind in the current mode; "" for a kind outside the table.
    std::string IconName(ERewardType type) const;

    // Binds kind, amount and icon, guards the buttons and rolls the interstitial chance.
    void OnEnter(const UIParams& obj) override;
    // Closes; for money, the large red packet and the "+N" jump follow.
    void DoClose();

protected:
    // Base creation step; both buttons close.
    void OnCreate() override;

private:
    void SetButtons(bool usable);

    const GameContext& _ctx;
    int _num = 0;
    ERewardType _type = ERewardType::Energy;
    bool _ad = false;
    int _showing = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
