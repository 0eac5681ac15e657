/*
 * Shows eight prize slots on a wheel, turns it to the drawn slot and hands out the prize. A press
 * on Go runs through _draw.Start, whose callback keeps the row and starts _wheel. Update then
 * steps the wheel frame by frame and copies its angle to Table until it stops, when GetEndReward
 * gives the prize and refreshes the button. The wheel's Stop state marks the screen as idle: in
 * the other states both Go and the back button do nothing.
 */
#include "features/roulette/RouletteView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/AudioManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr float WheelRadius = 290;
constexpr float ItemRadius = 195;
constexpr float GoTextVideoX = 18;  // room for the video mark
constexpr float GoTextFreeX = 3;

}  // namespace

RouletteItem::RouletteItem(std::string name) : Node(std::move(name)) {
    size = {150, 190};
    Icon = &AddImage(*this, "Icon", "", {0, 10}, {150, 150});
    RewardName = &AddText(*this, "RewardName", "", {0, -80}, {170, 40}, 28, Palette::PopupNote,
                          TextAlign::Center, true);
}

void RouletteItem::BindValue(const RouletteConfig& row) {
    Icon->sprite = row.icon;
    const auto type = static_cast<RouletteRewardType>(row.rewardType);
    Icon->size = type == RouletteRewardType::Box || type == RouletteRewardType::AuditMoney
                     ? Vec2{126, 126}
                     : RewardLook::NativeSize(row.icon);
    RewardName->text = row.rewardName;
}

void RouletteWheel::Start(int index, float angle) {
    _index = index;
    // Whole turns are dropped: a wheel resting on slot 2 at 1890 starts again from 90, while 1890
    // would already lie beyond the next end angle. fmod keeps the sign, so -90 needs one turn
    // added to become 270.
    _angle = std::fmod(angle, ROUND);
    if (_angle < 0) {
        _angle += ROUND;
    }
    _speed = 0;
    _state = State::Start;
}

// With the default tuning, a turn from 0 to slot 0 covers 720 degrees in 2 s of speeding up and
// 360 more in 0.5 s at full speed. Slowing down from 1080 then takes about 2 s and 720 degrees,
// which ends near 1800.
bool RouletteWheel::Step(float dt, const Tuning& tuning) {
    if (_state == State::Stop) {
        return false;
    }
    const float change = _state == State::Start ? tuning.acceleration : -tuning.deceleration;
    // The lower bound keeps a slowing wheel moving until it reaches the stop angle. It also lifts
    // the first frame's speed from 0 straight to minSpeed.
    _speed = std::clamp(_speed + change * dt, tuning.minSpeed, tuning.maxSpeed);
    _angle += _speed * dt;
    if (_state == State::Start) {
        if (_angle >= EndAngle(_index)) {
            _state = State::End;
        }
        return false;
    }
    if (_angle < StopAngle(_index)) {
        return false;
    }
    // A frame can overshoot, so the exact angle is set: slot 3 ends at 135 + 1800 = 1935, which
    // looks like 135.
    _angle = StopAngle(_index);
    _speed = 0;
    _state = State::Stop;
    return true;
}

void RouletteView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

RouletteView::RouletteView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx), _draw(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {680, 900});
    RewardLook::AddTitle(panel, "幸运转盘");
    BackBtn = &RewardLook::AddCloseButton(panel, "BackBtn");
    auto [rim, wheel] = AddFramedPanel(panel, "Rim", "Table", {0, 20},
                                       {2 * WheelRadius, 2 * WheelRadius}, 10,
                                       Palette::PopupFrame, Palette::PopupBody);
    (void)rim;
    Table = &wheel;
    Table->sprite = "ui_roulette_table";
    for (int i = 0; i < 8; ++i) {
        // Slot i sits at the pointer (top) when the wheel has turned i × 45° anticlockwise.
        const float deg = 90 - static_cast<float>(i) * RouletteWheel::SlotAngle;
        const float rad = deg * std::numbers::pi_v<float> / 180;
        auto& item = Table->Add<RouletteItem>("Item" + std::to_string(i));
        item.position = {ItemRadius * std::cos(rad), ItemRadius * std::sin(rad)};
        // Turns the label with its spoke so that its top points outwards: slot 2 lies at 0
        // degrees, to the right, and is rotated by -90.
        item.rotation = deg - 90;
        item.scale = {0.6f, 0.6f};
        Items.push_back(&item);
    }
    AddImage(panel, "Pointer", "ui_roulette_pointer", {0, 20 + WheelRadius + 10}, {40, 60},
             Palette::PopupAmount);
    Go = &AddButton(panel, "Go", "ui_roulette_go", {0, 20}, {150, 150}, Palette::PopupHeader);
    GoText = &AddText(*Go, "GoText", "抽奖", {GoTextFreeX, 0}, {140, 60}, 40, Palette::Caption,
                      TextAlign::Center, true);
    RewardLook::MarkVideo(*Go);
    LeaveCount = &AddText(panel, "LeaveCount", "", {0, -370}, {500, 50}, 32, Palette::PopupNote);
    BigMask = &AddBackdrop(*this, "BigMask", Look::ScreenSize, {0, 0, 0, 0});
    BigMask->SetActive(false);
}

void RouletteView::Init() {
    // Later changes to the public tuning fields have no effect until Init runs again.
    _tuning = {Acceleration, Deceleration, MaxSpeed, MinSpeed};
    BigMask->SetActive(false);
}

void RouletteView::OnCreate() {
    UIBase::OnCreate();
    BackBtn->onClick.AddListener([this] {
        // Closing waits for the wheel because the draw is already counted, while its prize is
        // given only at the stop.
        if (_wheel.state() == RouletteWheel::State::Stop) {
            CloseIfShown(_ctx, *this);
        }
    });
    Go->onClick.AddListener([this] { StartRoulette(); });
}

void RouletteView::OnEnter(const UIParams& /*obj*/) {
    // Returns a turn left from an earlier showing to idle and forgets its row, so Update won't
    // finish it here.
    _wheel = {};
    _randReward.reset();
    BigMask->SetActive(false);
    Table->rotation = 0;
    const auto table = TableManager::GetTable<RouletteTbl>();
    const size_t rows = table ? table->list.size() : 0;
    if (rows < Items.size()) {
        Log::Error("roulette: " + std::to_string(rows) + " rows for 8 slots");
    }
    for (size_t i = 0; i < Items.size(); ++i) {
        // Surplus slots are hidden: 6 rows leave Item6 and Item7 out. Without a table rows is 0,
        // so the pointer isn't used.
        Items[i]->SetActive(i < rows);
        if (i < rows) {
            Items[i]->BindValue(table->list[i]);
        }
    }
    Bind();
    if (_ctx.sdk != nullptr) {
        _ctx.sdk->PlayBannerAd();
    }
}

void RouletteView::Bind() {
    // Asked first, since it may reset the counters IsAdRoulette reads below.
    const int leave = _draw.LeaveCount();
    LeaveCount->text = _draw.LeaveText();
    AtlasManager::SetButtonEnable(Go, leave > 0);
    const bool video = leave > 0 && _draw.IsAdRoulette();
    GoText->position.x = video ? GoTextVideoX : GoTextFreeX;
    if (Node* mark = Go->FindChild("VideoMark")) {
        mark->SetActive(video);
    }
}

void RouletteView::StartRoulette() {
    if (_wheel.state() != RouletteWheel::State::Stop) {
        return;
    }
    _draw.Start(_alive, [this](const RouletteConfig& row) {
        BigMask->SetActive(true);
        LeaveCount->text = _draw.LeaveText();
        // Kept as a copy, because the prize is needed when the wheel stops, long after this
        // callback has returned.
        _randReward = row;
        // Slot i shows the table's row i, so the prize matches the slot at the pointer only while
        // index equals the row's place in the table, counted from 0.
        _wheel.Start(row.index, Table->rotation);
        Table->rotation = _wheel.Angle();
        if (_ctx.audio != nullptr) {
            _ctx.audio->Roulette();
        }
    });
}

void RouletteView::Update(float dt) {
    if (_wheel.state() == RouletteWheel::State::Stop) {
        return;
    }
    const bool stopped = _wheel.Step(dt, _tuning);
    Table->rotation = _wheel.Angle();
    if (stopped) {
        GetEndReward();
    }
}

void RouletteView::GetEndReward() {
    BigMask->SetActive(false);
    if (_randReward) {
        _draw.GiveReward(*_randReward);
    }
    // During the turn only the count's text was updated; the button state and video mark for the
    // next draw are set here.
    Bind();
}

}  // namespace quox
