#pragma once
// The daily sign-in screen ("ui_sign"): the seven-day calendar, signed once per day for the
// prize of the cycle's current day, and the bar of today's four online-time prizes. Every
// prize is granted by its reward pop-up; the sign-in or the claim is recorded only when the
// prize was taken there (closing the pop-up leaves it open). In audit mode the online
// section is hidden and the calendar shows the rows' own icons, small.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "features/sign/OnlineProcessItem.h"
#include "features/sign/SignDayItem.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class Image;
struct GameContext;
struct PlayerData;

class SignView : public UIBase {
public:
    static constexpr const char* UiName = "ui_sign";
    // The background's height and place in audit mode, without the online section.
    static constexpr float AuditBgHeight = 940;
    static constexpr Vec2 AuditBgPosition{0, 168};

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit SignView(GameContext& ctx, std::string name = UiName);

    Image* BgTrect = nullptr;
    Button* SignButton = nullptr;
    Button* OnlineButton = nullptr;
    Button* CloseBtn = nullptr;
    std::vector<SignDayItem*> SignDayItemList;  // the day cells, in day order
    Node* OnlineObj = nullptr;                  // the online-time section

    // Starts a new cycle when one is due, binds the screen and shows the banner ad.
    void OnEnter(const UIParams& obj) override;
    // Signs today in by the prize pop-up of the current day (a toast when already signed).
    void ClickSign();
    // Claims the first claimable online prize (a toast when none is).
    void ClickOnline();
    // Claims the online prize at index by its pop-up; nothing when it cannot be claimed.
    void ClickOnlineButton(int index);

protected:
    // Base creation step, then the buttons are wired.
    void OnCreate() override;

private:
    void Bind();
    // After the calendar prize was taken: records today and counts the sign-in.
    void ClickSignBack();
    // After the online prize of min was taken: records the claim.
    void CallBack(int min);
    // Runs action later only while this screen lives.
    UIAction Guarded(std::function<void()> action);

    GameContext& _ctx;
    PlayerData* _player = nullptr;
    OnlineProcessItem* _onlineProcessItem = nullptr;
    Vec2 _bgSize{};
    Vec2 _bgPosition{};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
