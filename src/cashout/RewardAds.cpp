/*
 * Forwards ad requests to the SDK manager or the host bridge and settles what happens when that
 * pointer is null. The callbacks make the difference: a reward video then runs nothing, while the
 * full-screen and feed ads still run theirs, so a pop-up waiting for them is not left locked.
 */
#include "cashout/RewardAds.h"

#include <utility>

#include "online/IUiHostBridge.h"
#include "online/SDKManager.h"
#include "platform/Log.h"

namespace quox {

void PlayVideoAd(SDKManager* sdk, AdType adType, std::function<void()> callback) {
    // The callback is dropped, because running it would give the reward without a video.
    if (sdk == nullptr) {
        Log::Error("no SDKManager: reward video not played");
        return;
    }
    sdk->PlayVideoAd(adType, std::move(callback));
}

void PlayFullScreenAd(SDKManager* sdk, std::function<void()> callback) {
    if (sdk == nullptr) {
        Log::Error("no SDKManager: full-screen ad not played");
        if (callback) {
            callback();
        }
        return;
    }
    // The ad's bool result is ignored, so the caller continues after a failed ad too.
    sdk->PlayFullScreenAd([callback = std::move(callback)](bool) {
        if (callback) {
            callback();
        }
    });
}

void PlayFeedAd(IUiHostBridge* bridge, std::function<void()> before, std::function<void()> after) {
    if (bridge != nullptr) {
        bridge->PlayFeedAd(std::move(before), std::move(after));
        return;
    }
    if (before) {
        before();
    }
    Log::Info("showFeedAd");
    if (after) {
        after();
    }
}

void PlayInteractionAd(SDKManager* sdk) {
    if (sdk == nullptr) {
        Log::Error("no SDKManager: interstitial not played");
        return;
    }
    sdk->PlayInteractionAd();
}

void PlayBannerAd(SDKManager* sdk) {
    if (sdk == nullptr) {
        Log::Error("no SDKManager: banner not played");
        return;
    }
    sdk->PlayBannerAd();
}

}  // namespace quox
