#pragma once
// The advertisements the reward pop-ups play, through the SDK bridge they were handed. Each
// call works without the bridge: the request is logged and the pop-up behaves as the game
// does when the ad cannot be shown.

#include <functional>

#include "online/AdType.h"

namespace quox {

class IUiHostBridge;
class SDKManager;

// Requests a reward video; callback runs once, only after a watched video. Without an SDK
// bridge the request is logged and nothing runs.
void PlayVideoAd(SDKManager* sdk, AdType adType, std::function<void()> callback);
// Plays a full-screen ad; callback always runs once when it ends (at once, logged, without
// an SDK bridge).
void PlayFullScreenAd(SDKManager* sdk, std::function<void()> callback);
// Runs before at once, shows a feed ad and runs after when the feed delay has passed;
// without a bridge the feed ad is logged and after runs at once.
void PlayFeedAd(IUiHostBridge* bridge, std::function<void()> before, std::function<void()> after);
// Shows an interstitial ad (logged without an SDK bridge).
void PlayInteractionAd(SDKManager* sdk);
// Shows the banner ad (logged without an SDK bridge).
void PlayBannerAd(SDKManager* sdk);

}  // namespace quox
