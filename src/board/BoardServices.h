#pragma once
// What the board takes from the rest of the game, in one place: the player record and its
// save, the audit flag, screens and toasts, texts, sprites, sounds, the full-screen ad and
// the hero table. Each call works (with a neutral answer or a logged line) when the service
// behind it is not there, so the board runs in tests and before the whole scene exists.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringFormat.h"
#include "ui/UIParams.h"

namespace quox {

struct PlayerData;
struct HeroConfig;

class BoardServices {
public:
    // The data manager's player record, or none before it was loaded.
    static PlayerData* Player();
    // Saves the player record (DataManager.SavePlayerData); logs when there is no manager.
    static void SavePlayer();
    // True while the app runs in store-review mode.
    static bool InAudit();
    // True while some screen is open (the view manager's history is not empty).
    static bool ShowingUI();
    // Opens a screen by name (UIManager.ShowUI); without a view manager logs
    // "ui not exist : <name>".
    static void ShowUI(const std::string& name, UIParams parameters);
    // Shows the toast (TipsView.Show); logs the text when there is no toast.
    static void Toast(const std::string& text);
    // The display text of key (the key itself without a text service).
    static std::string GetString(std::string_view key);
    // The text of key with {0}, {1}, … filled in (the key itself without a text service).
    static std::string GetStringFormat(std::string_view key, const std::vector<FormatArg>& pars);
    // The role sprite of that name (the name itself without a sprite service).
    static std::string RoleSprite(std::string_view name);
    // The buy sound.
    static void PlayBuySound();
    // The merge sound.
    static void PlayMergeSound();
    // Shows a full-screen advertisement; its callback does nothing.
    static void PlayFullScreenAd();
    // The hero-table row whose Level is level, or none (logged by the table registry).
    static std::shared_ptr<const HeroConfig> HeroRow(int level);
    // The hero-table row at list position (0-based), or none.
    static std::shared_ptr<const HeroConfig> HeroAt(int position);
};

}  // namespace quox
