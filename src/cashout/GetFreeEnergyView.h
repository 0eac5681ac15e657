#pragma once
// The energy pop-up ("ui_getEnergy", and "ui_getFreeEnergy" that the board opens when a
// purchase finds no energy): free energy, or energy for a reward video that also counts the
// energy-by-video task. Its buttons wait out a feed ad; a take closes the pop-up, confirms
// with "ui_reward" and runs the opener's callback. Closing grants nothing.
//
// Parameters: [0] bool free — or ERewardType::MaxLevel (the top-level merge): a free reward
// of "MaxLevelEnergy" energy described by "message_des_maxLevel" —, [1] int energy (for
// MaxLevel optional, default the setting), [2] optional callback run after the grant.
// Show opens it with these parameters from a Params.

#include <memory>
#include <string>

#include "platform/Routine.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Text;
struct GameContext;

class GetFreeEnergyView : public UIBase {
public:
    static constexpr const char* UiName = "ui_getEnergy";
    static constexpr const char* FreeUiName = "ui_getFreeEnergy";

    // What the pop-up is opened with.
    struct Params {
        bool free = false;  // free, or by reward video
        int energy = 0;
        UIAction onGet;     // after the grant
        // The top-level merge reward: free, with its own text.
        bool maxLevel = false;
        // Opened by a purchase that found no energy ("ui_getFreeEnergy").
        bool noEnergy = false;
    };
    // Opens the pop-up (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params);

    // The pop-up with its whole look, on the services of ctx.
    explicit GetFreeEnergyView(const GameContext& ctx, std::string name = UiName);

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

    const GameContext& _ctx;
    UIAction _action;
    bool _maxLevel = false;
    int _showing = 0;
    RoutineId _reveal = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
