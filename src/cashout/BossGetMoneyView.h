#pragma once
// The pop-up of the red packets bosses leave behind ("ui_getbossmoney"). The packets wait in
// PlayerData.BossRedPocketList, oldest first; a watched reward video takes exactly the first
// one (source MapUp) and confirms it with "ui_reward". Closing keeps the packet. The close
// button appears 2 s after the pop-up was shown (at once in audit mode). No parameters:
// Show opens it.

#include <memory>
#include <string>

#include "platform/Routine.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Sparkle;
class Text;
struct GameContext;
struct PlayerData;

class BossGetMoneyView : public UIBase {
public:
    static constexpr const char* UiName = "ui_getbossmoney";
    // Seconds before the close button shows.
    static constexpr float CloseDelaySeconds = 2;

    // Opens the pop-up (a logged line without a view manager).
    static void Show(const GameContext& ctx);

    // The pop-up with its whole look, on the services of ctx.
    explicit BossGetMoneyView(const GameContext& ctx, std::string name = UiName);

    Button* CloseButton = nullptr;
    // Gold coins raining over the pop-up as it opens.
    Sparkle* CoinShower = nullptr;
    Button* GetMoneyButton = nullptr;

    // Starts a feed ad, hides the close button and takes the player record.
    void OnEnter(const UIParams& obj) override;
    // Restarts the delayed reveal of the close button.
    void OnAfterShow() override;
    // Asks for the video that takes the first stored packet; nothing when none is stored.
    void OnClickGet();

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    const GameContext& _ctx;
    PlayerData* _player = nullptr;
    RoutineId _reveal = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
