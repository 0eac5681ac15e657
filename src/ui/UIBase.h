#pragma once
// The base of every screen. The view manager calls Init once at start-up, and OnEnter then
// OnAfterShow every time the screen is shown; a screen rebuilds its display from its
// parameters and the player state on each OnEnter.

#include <string>

#include "platform/Node.h"
#include "ui/UIParams.h"

namespace quox {

class IUiHostBridge;

class UIBase : public Node {
public:
    explicit UIBase(std::string name = "UIBase");
    UIBase(const UIBase& other, CloneTag tag);

    // Once for every registered screen at start-up, possibly before the creation hook.
    virtual void Init() {}
    // Every time the screen is shown, with the parameters of that showing.
    virtual void OnEnter(const UIParams& obj) { (void)obj; }
    // Right after every OnEnter.
    virtual void OnAfterShow() {}
    // Extension point; the manager never calls it.
    virtual void OnClose() {}
    // Extension point; the manager never calls it.
    virtual void OnShowCloseBtn() {}

protected:
    // The creation hook: every button under the screen reports its clicks under the
    // screen's name. Screens that wire their own buttons call this first.
    void OnCreate() override;
    // Where the click reports go: the bridge of the view manager above the screen (a screen
    // that stands outside the view manager gives its own).
    virtual IUiHostBridge& ReportBridge() const;
    std::unique_ptr<Node> CloneSelf() const override;
};

}  // namespace quox
