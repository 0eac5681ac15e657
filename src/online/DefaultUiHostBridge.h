#pragma once
// The bridge used before the SDK bridge is installed (and by tests): never in audit mode
// unless told, every call logged and remembered, feed-ad callbacks run at once.

#include <string>
#include <vector>

#include "online/IUiHostBridge.h"

namespace quox {

class DefaultUiHostBridge final : public IUiHostBridge {
public:
    bool InAudit() const override { return inAudit; }
    // Logs "uiEvent:" window "/" btn.
    void UIEvent(const std::string& window, const std::string& btn) override;
    // Runs before, logs "showFeedAd", then runs after.
    void PlayFeedAd(std::function<void()> before, std::function<void()> after) override;
    // Logs "closeFeedAd" while a feed ad is shown.
    void CloseFeedAd() override;
    // Logs "closeBannerAd".
    void CloseBannerAd() override;
    bool ShowingFeedAd() const override { return _showingFeedAd; }

    // The audit flag it answers.
    bool inAudit = false;
    // Every call in order ("uiEvent SevenGoalItem Get", "showFeedAd", "closeFeedAd",
    // "closeBannerAd").
    std::vector<std::string> calls;

private:
    bool _showingFeedAd = false;
};

}  // namespace quox
