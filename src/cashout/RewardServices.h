#pragma once
// What the reward pop-ups take from the rest of the game, in one place: the player record
// and its save, the audit flag, the view manager, texts and sprites, the advertisements of
// the SDK bridge and the main screen's red-packet animations. Each call works (with a
// neutral answer or a logged line) when the service behind it is not there.

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/StringFormat.h"
#include "online/AdType.h"
#include "ui/UIParams.h"

namespace quox {

struct PlayerData;
class UIBase;

class RewardServices {
public:
    // The enumeration entry at index: given as E or as its number (an int, as the scenario
    // runner's "show" passes it). Throws std::out_of_range past the end and
    // std::bad_any_cast for another type.
    template <class E>
    static E EnumAt(const UIParams& parms, size_t index) {
        const std::any& entry = parms.at(index);
        if (const auto* number = std::any_cast<int>(&entry)) {
            return static_cast<E>(*number);
        }
        return std::any_cast<E>(entry);
    }

    // The data manager's player record, or none (logged) before it was loaded.
    static PlayerData* Player();
    // Saves the player record; logs when there is no data manager.
    static void SavePlayer();
    // True while the app runs in store-review mode.
    static bool InAudit();

    // Opens a screen by name; logs "ui not exist : <name>" without a view manager.
    static void ShowUI(const std::string& name, UIParams parameters);
    // Closes screen when it is the visible one (a pop-up never closes a screen above it).
    static void Close(const UIBase& screen);

    // The display text of key (the key itself without a text service).
    static std::string GetString(std::string_view key);
    // The text of key with {0}, {1}, … filled in (the key itself without a text service).
    static std::string GetStringFormat(std::string_view key, const std::vector<FormatArg>& pars);
    // The interface sprite of that name ("" for an unknown one; the name itself without a
    // sprite service).
    static std::string GetSprite(std::string_view name);

    // Requests a reward video; callback runs once, only after a watched video. Without an
    // SDK bridge the request is logged and nothing runs.
    static void PlayVideoAd(AdType adType, std::function<void()> callback);
    // Plays a full-screen ad; callback always runs once when it ends (at once, logged,
    // without an SDK bridge).
    static void PlayFullScreenAd(std::function<void()> callback);
    // Runs before at once, shows a feed ad and runs after when the feed delay has passed.
    static void PlayFeedAd(std::function<void()> before, std::function<void()> after);
    // Shows an interstitial ad (logged without an SDK bridge).
    static void PlayInteractionAd();

    // The main screen's large red packet and the "+add" jump at the money counter that
    // follow a money confirmation; the money itself was granted before. Nothing without a
    // main screen.
    static void ShowMoneyFly(int64_t add);

    // The setting as float, or fallback when it is missing or unreadable (logged).
    static float SettingFloat(std::string_view key, float fallback);
    // The setting as int, or fallback when it is missing or unreadable (logged).
    static int SettingInt(std::string_view key, int fallback);
};

}  // namespace quox
