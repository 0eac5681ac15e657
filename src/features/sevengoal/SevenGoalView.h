#pragma once
// The seven-day goals screen ("ui_sevengoal"): the event's progress towards its withdrawal
// tier, the time left, a tab per event day and the goal rows of the chosen day (claimable
// first, then in progress, then claimed). The tier is withdrawn through the game server
// like every other withdrawal; it counts as withdrawn only once the server granted it. In
// audit mode the tier card is hidden and the rest moves up.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/sevengoal/SevenGoalItemContent.h"
#include "tables/SevenGoalWithDrawItemTbl.h"
#include "ui/UIBase.h"

namespace quox {

class Button;
class DayItem;
class Image;
class ScrollList;
class SevenGoalItem;
class Slider;
class Text;
struct GameContext;
struct PlayerData;

class SevenGoalView : public UIBase {
public:
    static constexpr const char* UiName = "ui_sevengoal";
    // The label of the event's withdrawal in the log.
    static constexpr const char* WithDrawLabel = "七日目标提现";
    // The panel's size and place, and in audit mode (without the tier card).
    static constexpr Vec2 BgSize{680, 1230};
    static constexpr float AuditBgHeight = 995;
    static constexpr Vec2 AuditBgPosition{0, 63};
    // Where the lower part moves in audit mode.
    static constexpr Vec2 AuditOPosition{0, 200};
    // How far the day bar moves left from day 5 on, so that the last days show.
    static constexpr float LateDayShift = 270;

    // What the screen is opened with (nothing).
    struct Params {};
    // Opens the screen (a logged line without a view manager).
    static void Show(const GameContext& ctx, Params params = {});

    // The screen with its whole look, on the services of ctx.
    explicit SevenGoalView(const GameContext& ctx, std::string name = UiName);

    Image* AuditBg = nullptr;
    Node* Header = nullptr;
    Node* Audit = nullptr;   // the tier card, hidden in audit mode
    Node* OAudit = nullptr;  // the count-down, the day bar and the list, moved in audit mode
    Slider* Progress1 = nullptr;
    Text* ProgressText1 = nullptr;
    Text* TierAmount = nullptr;
    Button* DrawButton = nullptr;
    Button* CloseButton = nullptr;
    Text* CountDownText = nullptr;
    Node* DayTransform = nullptr;
    ScrollList* ItemList = nullptr;  // the goal list's container
    Node* ItemTransform = nullptr;
    SevenGoalItem* SevenGoalItemTemplate = nullptr;  // hidden, copied per goal
    DayItem* DayItemTemplate = nullptr;              // hidden, copied per day

    // Rebuilds the screen from the player's event.
    void OnEnter(const UIParams& obj) override;
    // Shows the goals of day and selects its tab.
    void ShowTaskByDay(int day);
    // The red point of every tab whose day has a claimable goal.
    void ShowDayRedPoint();
    // The withdrawal tier's button.
    void GotoDraw();
    // Closes the screen.
    void Close();
    // The count-down of the event's end.
    void Update(float dt) override;

    // The day whose goals are shown.
    int NowDay() const { return _nowDay; }
    // The event's day (1–7), or −1 when it is over or there is no player record.
    int EventDay() const;
    // The display record of the goal of type on the shown day, or none.
    std::optional<SevenGoalItemContent> Content(int type) const;
    // The goal rows shown, in list order.
    const std::vector<SevenGoalItem*>& Items() const { return _sevenGoalItems; }
    // The day tabs, day 1 first.
    const std::vector<DayItem*>& DayItems() const { return _dayItems; }
    const GameContext& Context() const { return _ctx; }
    // True while the tier's withdrawal waits for the server.
    bool Drawing() const { return _drawing; }

protected:
    void OnCreate() override;

private:
    void BuildLayout();
    void InitDayItemView();
    void InitData();
    void ClearView();
    void CheckDayItem();
    // The layout in audit mode or out of it.
    void PlaceForAudit(bool audit);
    // After the server granted the tier: marks it withdrawn and saves (also when the screen
    // has gone meanwhile).
    static void MarkDrawn(const GameContext& ctx, int id);

    const GameContext& _ctx;
    PlayerData* _player = nullptr;
    std::optional<SevenGoalWithDrawItemConfig> _config;  // the tier row
    SevenDraw _sevenDraw;
    std::vector<SevenGoalItem*> _sevenGoalItems;
    std::vector<DayItem*> _dayItems;
    int _nowDay = 0;
    float _countDownTime = 0;
    Vec2 _dayTransformHome{};
    bool _drawing = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
