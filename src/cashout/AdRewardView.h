#pragma once
// The claim-by-video pop-up of a reward kind ("ui_adReward"). It handles the kind Energy:
// a watched reward video grants the energy, closes the pop-up and confirms with
// "ui_reward" (marked as taken by video). For any other kind it shows no icon and an empty
// description and its take button stays greyed, so no video is watched for nothing.
// Its buttons wait out a feed ad.
//
// Parameters: [0] ERewardType kind, [1] int amount. Show opens it with these parameters
// from a Params.

#include <memory>
#include <string>

#include "save/ERewardType.h"
#include "ui/UIBase.h"

namespace quox {

struct GameContext;
class Button;
class Image;
class Text;

class AdRewardView : public UIBase {
public:
    static constexpr const char* UiName = "ui_adReward";

    // What the pop-up is opened with.
    struct Params {
        ERewardType kind = ERewardType::Energy;
        int amount = 0;
    };
    // Opens the pop-up (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The pop-up with its whole look, on the services of ctx.
    explicit AdRewardView(const GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    Button* AdSureButton = nullptr;
    Text* Des = nullptr;
    Text* Num = nullptr;
    Image* ItemIcon = nullptr;

    // The energy icon.
    std::string _energySp = "ui_icon_xydzp_1";

    // Binds kind and amount and guards the buttons.
    void OnEnter(const UIParams& obj) override;
    // Asks for the reward video that grants the reward.
    void OnClickSureBtn();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    void SetButtons(bool usable);

    const GameContext& _ctx;
    ERewardType _type = ERewardType::Energy;
    int _num = 0;
    int _showing = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
