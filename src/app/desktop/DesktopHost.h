#pragma once
// The host of the desktop game: the method table answered from assets/host.json, every
// report logged, and the advertisements and the WeChat login shown as overlays drawn above
// the game (the layer "HostOverlay" among the persistent objects):
//
//   VideoAd        a rewarded video counting down videoSeconds (3), then answering the
//                  configured impression; its CloseBtn abandons (empty answer)
//   FullScreenAd   a full-screen ad: SkipBtn answers "true", after fullScreenSeconds it ends
//                  by itself with "false"
//   FeedAd         a panel, BannerAd a strip: shown and taken down by the game
//   InteractionAd  an interstitial with a CloseBtn (no answer)
//   WLoginDialog   AllowBtn answers the configured "openid:userid", DenyBtn answers empty
//
// Answers reach the game at the start of the next frame (DeliverCallbacks).

#include <functional>
#include <string>

#include "online/ConfiguredHost.h"

namespace quox {

class Node;
class World;
class HostOverlayLayer;

class DesktopHost final : public ConfiguredHost {
public:
    // The layer's name among the persistent objects.
    static constexpr const char* LayerName = "HostOverlay";

    explicit DesktopHost(HostConfig config);
    ~DesktopHost() override;

    // Adds the overlay layer to world's persistent objects (once). Until then requests are
    // answered at the next frame as if watched, skipped or allowed.
    void Attach(World& world);
    // What Quit does (closing the window); without one Quit is only logged.
    void SetQuitHandler(std::function<void()> quit) { _quit = std::move(quit); }
    // The overlay layer, or none before Attach.
    Node* Layer() const;

protected:
    void OnPlayVideoAd(int adType) override;
    void OnPlayFullScreen() override;
    void OnWLogin() override;
    void OnShowFeedAd() override;
    void OnCloseFeedAd() override;
    void OnShowBannerAd() override;
    void OnCloseBannerAd() override;
    void OnShowInteractionAd() override;
    void OnQuit() override;

private:
    friend class HostOverlayLayer;
    HostOverlayLayer* _layer = nullptr;
    std::function<void()> _quit;
};

}  // namespace quox
