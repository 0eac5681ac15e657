#pragma once
// The settings screen ("ui_auditUsercenter") opened from the main screen's head button:
// the player's nickname and id, and the music and sound-effect switches.

#include <memory>
#include <string>

#include "platform/Listeners.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
class Text;
class Toggle;
class UIManager;
struct GameContext;
struct PlayerData;

class UserCenterView : public UIBase {
public:
    static constexpr const char* UiName = "ui_auditUsercenter";

    // What the screen is shown with (nothing: it shows the player as stored).
    struct Params {};
    // Opens the screen on ui.
    static void Show(UIManager& ui, const Params& params = {});

    // Builds the panel with its texts, switches and close button on the game's services
    // (the player record, the stored sound switches, the banner advertisement).
    explicit UserCenterView(GameContext& ctx, std::string name = UiName);

    Button* CloseBtn = nullptr;
    Image* Head = nullptr;
    Text* Name = nullptr;
    Text* Id = nullptr;
    Toggle* MusicToggle = nullptr;
    Node* MusicOn = nullptr;
    Node* MusicOff = nullptr;
    Toggle* EffectToggle = nullptr;
    Node* EffectOn = nullptr;
    Node* EffectOff = nullptr;

    // Does nothing.
    void Init() override {}
    // Shows the switches as stored, the nickname and the id, and the banner advertisement.
    void OnEnter(const UIParams& obj) override;
    // A switch was flipped: type 1 music, type 2 sound effects.
    void OnToggleClick(int type, bool isOn);

protected:
    // Base creation step, then the close button and the two switches.
    void OnCreate() override;
    // Removes the listeners.
    void OnDestroy() override;

private:
    // Shows the on or off mark of each switch.
    void BindToggle();

    GameContext& _ctx;
    PlayerData* _player = nullptr;
    ListenerId _closeListener = 0;
    ListenerId _musicListener = 0;
    ListenerId _effectListener = 0;
};

}  // namespace quox
