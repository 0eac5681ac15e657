#pragma once
// The energy pop-up ("ui_getEnergy", and "ui_getFreeEnergy" that the board opens when a
// purchase finds no energy): free energy, or energy for a reward video that also counts the
// energy-by-video task. Its buttons wait out a feed ad; a take closes the pop-up, confirms
// with "ui_reward" and runs the opener's callback. Closing grants nothing.
//
// Parameters: [0] bool free — or ERewardType::MaxLevel (the top-level merge): a free reward
// of "MaxLevelEnergy" energy described by "message_des_maxLevel" —, [1] int energy (for
// MaxLevel optional, default the setting), [2] optional callback run after the grant.

#include <memory>
#include <string>

#include "platform/Routine.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Text;

class GetFreeEnergyView : public UIBase {
public:
    static constexpr const char* UiName = "ui_getEnergy";
    static constexpr const char* FreeUiName = "ui_getFreeEnergy";

    // The pop-up with its whole look.
    explicit GetFreeEnergyView(std::string name = UiName);

    Text* Des = nullptr;  // may be absent
    Text* Count = nullptr;
    Button* SureBtn = nullptr;      // take by video
    Button* FreeSureBtn = nullptr;  // take for free
    Button* CloseBtn = nullptr;

    bool isFree = false;
    int energyCount = 0;

    // True while the pop-up shows the top-level merge reward.
    bool MaxLevelReward() const { return _maxLevel; }

    // Reads the parameters, binds the display and guards the buttons.
    void OnEnter(const UIParams& obj) override;
    // Outside audit mode restarts the delayed reveal of the video button.
    void OnAfterShow() override;
    // The free take.
    void OnClickFreeSure();
    // The take by video.
    void OnClickSure();
    // Closes; nothing granted, the callback is not run.
    void OnClickClose();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    void SetButtons(bool usable);

    UIAction _action;
    bool _maxLevel = false;
    int _showing = 0;
    RoutineId _reveal = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
