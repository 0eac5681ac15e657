/*
 * Stands in for a real ad and analytics host by logging each request and appending it to calls,
 * without any delay. PlayFeedAd raises the shown flag, and CloseFeedAd records nothing unless that
 * flag is up.
 */
#include "online/DefaultUiHostBridge.h"

#include "platform/Log.h"

namespace quox {

void DefaultUiHostBridge::UIEvent(const std::string& window, const std::string& btn) {
    Log::Info("uiEvent:" + window + "/" + btn);
    calls.push_back("uiEvent " + window + " " + btn);
}

void DefaultUiHostBridge::PlayFeedAd(std::function<void()> before, std::function<void()> after) {
    // Set ahead of the callback, so code run by before already sees ShowingFeedAd as true.
    _showingFeedAd = true;
    if (before) {
        before();
    }
    Log::Info("showFeedAd");
    calls.emplace_back("showFeedAd");
    if (after) {
        after();
    }
}

void DefaultUiHostBridge::CloseFeedAd() {
    if (!_showingFeedAd) {
        return;
    }
    _showingFeedAd = false;
    Log::Info("closeFeedAd");
    calls.emplace_back("closeFeedAd");
}

void DefaultUiHostBridge::CloseBannerAd() {
    Log::Info("closeBannerAd");
    calls.emplace_back("closeBannerAd");
}

}  // namespace quox
