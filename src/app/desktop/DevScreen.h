#pragma once
// The desktop's test screen: a small "测试" button (DevBtn) in the top-left corner opens a
// panel whose buttons ask the host bridge for a rewarded video, a full-screen ad, the feed
// ad, the banner and the WeChat login, and show what came back (ResultText).

#include <string>

#include "platform/Node.h"

namespace quox {

class Button;
class Text;
class World;

class DevScreen final : public Node {
public:
    // Adds the test screen to world's persistent objects, below the toast and the input mask.
    static DevScreen& Install(World& world);

    DevScreen();

    Button* DevBtn = nullptr;
    Node* DevPanel = nullptr;
    Button* VideoBtn = nullptr;
    Button* FullScreenBtn = nullptr;
    Button* FeedBtn = nullptr;
    Button* BannerBtn = nullptr;
    Button* WLoginBtn = nullptr;
    Button* CloseBtn = nullptr;
    Text* ResultText = nullptr;

protected:
    // Watches a requested video: no pending callback any more and no reward means it failed
    // or was abandoned.
    void Update(float dt) override;

private:
    void PlayVideo();
    void PlayFullScreen();
    void ToggleFeed();
    void ToggleBanner();
    void Login();
    void SetResult(const std::string& text);

    bool _waitingVideo = false;
    bool _feedShown = false;
    bool _bannerShown = false;
};

}  // namespace quox
