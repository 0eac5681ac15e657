#pragma once
// The services the game's subsystems are handed when the game is built: the player record,
// the SDK bridge, the view manager, texts, sprites, sounds, the toast, WeChat, the reward
// pop-ups' openers and the main screen's faces. The builder fills it once; subsystems take it in their constructors (or Init) and
// keep a reference, so what a subsystem depends on shows where it is made. Every member may
// be missing in a test that builds a subsystem alone: the helpers below then give the
// neutral answer (or log the line) the game gives without that service.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringFormat.h"
#include "ui/UIParams.h"

namespace quox {

class AtlasManager;
class AudioManager;
class DataManager;
class IBattleMainPage;
class IBoardMainPage;
class IUiHostBridge;
class LocalizationManager;
class SDKManager;
class TipsView;
class WeChatUtil;
class UIManager;
struct MoneyPopup;
struct PlayerData;

// The board as the reward screens reach it (the board's item container implements it).
class IBoardRewards {
public:
    virtual ~IBoardRewards() = default;
    // Puts count boxes on the board (queued while it is full).
    virtual void AddBox(int count) = 0;
    // The red bags on the board.
    virtual int GetBagCount() const = 0;
};

// The reward pop-ups as the layers below them open them (the builder installs the reward
// screens' own openers).
class IRewardScreens {
public:
    virtual ~IRewardScreens() = default;
    // The money pop-up of one amount, or the boss red packet pop-up.
    virtual void ShowMoney(const MoneyPopup& popup) = 0;
    // The energy pop-up by reward video; onGet runs after the grant.
    virtual void ShowEnergy(int energy, UIAction onGet) = 0;
    // The withdrawal screen.
    virtual void ShowWithdraw() = 0;
};

struct GameContext {
    DataManager* data = nullptr;
    SDKManager* sdk = nullptr;
    IUiHostBridge* bridge = nullptr;  // none: not in audit mode, calls logged
    UIManager* ui = nullptr;
    LocalizationManager* texts = nullptr;
    AtlasManager* atlas = nullptr;
    AudioManager* audio = nullptr;
    TipsView* tips = nullptr;
    WeChatUtil* weChat = nullptr;  // the WeChat binding and the withdrawal requests
    // The main screen's faces, set by the main screen while it lives.
    IBoardMainPage* boardPage = nullptr;
    IBattleMainPage* battlePage = nullptr;
    // The board, set by the board while it lives.
    IBoardRewards* board = nullptr;
    // The reward pop-ups' openers, set by the builder.
    IRewardScreens* rewardScreens = nullptr;

    // The player record, or none before it was loaded.
    PlayerData* Player() const;
    // Saves the player record at the end of the frame (at once outside one); logged without
    // a data manager.
    void SavePlayer() const;
    // The SDK bridge, or the default one (not in audit mode, every call logged) without it.
    IUiHostBridge& Bridge() const;
    // True while the app runs in store-review mode.
    bool InAudit() const;
    // True while some screen is open (the view manager's history is not empty).
    bool ShowingUI() const;
    // Opens a screen by name; without a view manager logs "ui not exist : <name>".
    void ShowUI(const std::string& name, UIParams parameters) const;
    // Shows the toast; logs the text without one.
    void Toast(const std::string& text) const;
    // The display text of key (the key itself without a text service).
    std::string GetString(std::string_view key) const;
    // The text of key with {0}, {1}, … filled in (the key itself without a text service).
    std::string GetStringFormat(std::string_view key, const std::vector<FormatArg>& pars) const;
    // The interface sprite of that name (the name itself without a sprite service).
    std::string GetSprite(std::string_view name) const;
    // The role sprite of that name (the name itself without a sprite service).
    std::string RoleSprite(std::string_view name) const;
    // Plays a sound effect (nothing without the audio service).
    void PlayEffectAudio(const std::string& name, float volume = 1.0f, bool loop = false) const;
};

}  // namespace quox
