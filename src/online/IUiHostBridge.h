#pragma once
// What the presentation shell needs from the platform SDK bridge: the audit flag, the
// analytics report of button presses and the feed and banner advertisements. The game hands
// the SDK bridge to the shell in its context; without one a default answers (not in audit
// mode, every call logged).

#include <functional>
#include <string>

namespace quox {

class IUiHostBridge {
public:
    virtual ~IUiHostBridge() = default;

    // True while the app runs in store-review (audit) mode.
    virtual bool InAudit() const = 0;
    // Reports one button press: the screen (or list item) name and the button name.
    virtual void UIEvent(const std::string& window, const std::string& btn) = 0;
    // Runs before at once, shows a feed advertisement and runs after once the feed delay
    // has passed; either callback may be empty.
    virtual void PlayFeedAd(std::function<void()> before, std::function<void()> after) = 0;
    // Takes the feed advertisement down (nothing when none is shown).
    virtual void CloseFeedAd() = 0;
    // Takes the banner advertisement down (always asks the host).
    virtual void CloseBannerAd() = 0;
    // True while a feed advertisement is shown.
    virtual bool ShowingFeedAd() const = 0;
};

}  // namespace quox
