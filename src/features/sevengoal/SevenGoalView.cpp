/*
 * Runs the goals screen: a tier card for the withdrawal, a bar of day tabs and a list of goal rows
 * for the day on show. OnEnter fetches the player, makes the tabs once, and lets InitData fill the
 * tier and call ShowTaskByDay, which rebuilds the rows. _nowDay is the day on show and changes
 * with the tabs, while EventDay is the day the event has reached. GotoDraw sends the withdrawal,
 * and its success callback records it and refills the screen if it is still current.
 */
#include "features/sevengoal/SevenGoalView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "core/Look.h"
#include "core/TimeUtils.h"
#include "core/Utils.h"
#include "features/sevengoal/DayItem.h"
#include "features/sevengoal/SevenGoalItem.h"
#include "online/GameServerRecords.h"
#include "online/WeChatUtil.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/ScrollList.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/SevenGoalTbl.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

// The tabs along the day bar.
constexpr float DayStep = DayItem::Width + 10;
// The first tab's centre. With a step of 130 the tabs stand at -260, -130, 0, 130 and 260, so five
// fill the 640-wide bar exactly and later ones are clipped until the bar's content moves.
constexpr float FirstDayX = -260;

}  // namespace

void SevenGoalView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

SevenGoalView::SevenGoalView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    BuildLayout();
}

void SevenGoalView::BuildLayout() {
    RewardLook::AddDim(*this);
    AuditBg = &AddPanel(*this, "AuditBg", "", {}, BgSize, Palette::PopupBody);
    auto& header = AddImage(*this, "Header", "", {}, {BgSize.x, RewardLook::HeaderHeight},
                            Palette::PopupHeader);
    AddText(header, "Title", "七日目标", {}, {BgSize.x - 140, RewardLook::HeaderHeight}, 44,
            Palette::Caption, TextAlign::Center, true);
    CloseButton = &AddCloseButton(header, "CloseButton", {BgSize.x / 2 - 46, 0});
    Header = &header;

    // The tier card.
    Audit = &AddImage(*this, "Audit", "", {0, 390}, {640, 200}, Palette::TierCard);
    AddText(*Audit, "TierTitle", "七日提现", {-170, 60}, {280, 50}, 34, Palette::TierAmount,
            TextAlign::Left, true);
    TierAmount = &AddText(*Audit, "TierAmount", "", {-170, 10}, {280, 50}, 40, Palette::PopupAmount,
                          TextAlign::Left, true);
    ProgressText1 = &AddText(*Audit, "ProgressText1", "", {-90, -40}, {440, 40}, 26,
                             Palette::PopupNote, TextAlign::Left);
    auto& bar = Audit->Add<Slider>("Progress1");
    bar.position = {-90, -76};
    bar.size = {440, 22};
    bar.color = Palette::BootTrack;
    bar.fillColor = Palette::Go;
    bar.interactable = false;
    Progress1 = &bar;
    DrawButton = &AddCaptionButton(*Audit, "DrawButton", "ui_btn_tx", {220, 10}, {160, 84}, "提现");

    // The count-down, the day bar and the goal list.
    OAudit = &Add<Node>("OAudit");
    AddText(*OAudit, "CountDownLabel", "活动剩余时间：", {-90, 235}, {260, 44}, 28,
            Palette::PopupNote, TextAlign::Right);
    CountDownText = &AddText(*OAudit, "CountDownText", "", {130, 235}, {240, 44}, 30,
                             Palette::PopupAmount, TextAlign::Left, true);
    auto& dayBar = OAudit->Add<Node>("DayBar");
    dayBar.position = {0, 165};
    dayBar.size = {640, DayItem::Height + 6};
    dayBar.clipChildren = true;
    DayTransform = &dayBar.Add<Node>("DayTransform");
    // Kept because InitData shifts DayTransform on late days and needs the unshifted place to
    // start from.
    _dayTransformHome = DayTransform->position;

    auto& list = OAudit->Add<ScrollList>("ItemList");
    list.position = {0, -245};
    list.size = {SevenGoalItem::Width, 710};
    list.spacing = 12;
    ItemList = &list;
    ItemTransform = list.Content();

    // This row and the tab below are templates: they stay inactive, and each clone has to be
    // switched on by the code that makes it.
    SevenGoalItemTemplate = &Add<SevenGoalItem>("SevenGoalItem");
    SevenGoalItemTemplate->SetActive(false);
    DayItemTemplate = &Add<DayItem>("DayItem");
    DayItemTemplate->SetActive(false);
    // Needs the panel, header, tier card and OAudit to exist, so it comes last. It also gives the
    // header its first place on the panel's top edge.
    PlaceForAudit(false);
}

void SevenGoalView::PlaceForAudit(bool audit) {
    AuditBg->size = audit ? Vec2{BgSize.x, AuditBgHeight} : BgSize;
    AuditBg->position = audit ? AuditBgPosition : Vec2{};
    // The header band rides on the panel's top edge.
    Header->position = {AuditBg->position.x,
                        AuditBg->position.y + AuditBg->size.y / 2 - RewardLook::HeaderHeight / 2};
    Audit->SetActive(!audit);
    OAudit->position = audit ? AuditOPosition : Vec2{};
}

void SevenGoalView::OnCreate() {
    UIBase::OnCreate();
    CloseButton->onClick.AddListener([this] { Close(); });
    DrawButton->onClick.AddListener([this] { GotoDraw(); });
}

void SevenGoalView::OnEnter(const UIParams& /*obj*/) {
    // Comes first, as the day, the goals and the red points are all read through _player.
    _player = RewardPlayer(_ctx);
    ClearView();
    PlaceForAudit(_ctx.InAudit());
    // The tabs outlive a visit and are made once; only the goal rows are rebuilt on each entry.
    if (_dayItems.empty())
        InitDayItemView();
    InitData();
}

void SevenGoalView::InitDayItemView() {
    for (int day = 1; day <= SevenGoalTbl::Days; ++day) {
        auto& tab = Node::Instantiate(*DayItemTemplate, *DayTransform);
        tab.SetActive(true);
        // Each tab by its day, so that a path of names reaches it (its click reports keep
        // the template's name).
        tab.SetName("DayItem" + std::to_string(day));
        tab.position = {FirstDayX + static_cast<float>(day - 1) * DayStep, 0};
        tab.BindData(day, *this);
        // Pushed in day order, which ShowDayRedPoint relies on when it turns an index into a day.
        _dayItems.push_back(&tab);
    }
}

void SevenGoalView::InitData() {
    const int day = EventDay();
    // EventDay gives -1 without a player, so _player can be used freely inside this block. On -1
    // the tier and the list stay unfilled, but the red points are still updated.
    if (day != -1) {
        _countDownTime = static_cast<float>(_player->SevenGoalDatas.CountDownTime());
        _nowDay = day;
        // From its place in the layout, so that entering again does not move it further.
        DayTransform->position = _dayTransformHome;
        if (day >= 5)
            DayTransform->position.x -= LateDayShift;
        const auto tiers = TableManager::GetTable<SevenGoalWithDrawItemTbl>();
        // Cleared first, so that an empty table doesn't leave the tier of an earlier visit in use.
        // Only the first tier of the table is offered.
        _config.reset();
        if (tiers && !tiers->list.empty())
            _config = tiers->list.front();
        // Narrows what PlaceForAudit set: the card needs a tier as well as being outside audit
        // mode.
        Audit->SetActive(!_ctx.InAudit() && _config.has_value());
        if (_config) {
            const WithDrawInfo* info = _player->SevenGoalDatas.GetWithDrawInfo(_config->id);
            _sevenDraw = SevenDraw::Make(_player->SevenGoalDatas.CurrentProgress,
                                         info != nullptr ? info->Status : 0, *_config);
            if (!_ctx.InAudit()) {
                // The same rule as for a goal's bar: a target of 0 shows as full instead of
                // dividing by zero.
                Progress1->SetValue(_sevenDraw.maxProgress > 0
                                        ? static_cast<float>(_sevenDraw.currentProgress) /
                                              static_cast<float>(_sevenDraw.maxProgress)
                                        : 1.0f,
                                    false);
                ProgressText1->text = _ctx.GetStringFormat(
                    "qrmb_1",
                    {FormatArg(_sevenDraw.currentProgress), FormatArg(_sevenDraw.maxProgress)});
                TierAmount->text = Utils::Rmb(_sevenDraw.Rmb) + "元";
                if (auto* caption = dynamic_cast<Text*>(DrawButton->FindChild("Text")))
                    caption->text = _sevenDraw.status == 2 ? "已提现" : "提现";
            }
        } else {
            Log::Error("seven-day goals: no withdrawal tier");
        }
        ShowTaskByDay(day);
    }
    ShowDayRedPoint();
    _ctx.SavePlayer();
}

void SevenGoalView::ClearView() {
    for (SevenGoalItem* item : _sevenGoalItems)
        item->Destroy();
    // Forgets the destroyed rows, so the next call doesn't destroy them a second time.
    _sevenGoalItems.clear();
}

// Builds a fresh record for one goal of the day on show, not of the event day. Empty if the table,
// the player, the row or the goal is missing.
std::optional<SevenGoalItemContent> SevenGoalView::Content(int type) const {
    const auto table = TableManager::GetTable<SevenGoalTbl>();
    if (!table || _player == nullptr)
        return std::nullopt;
    const SevenGoalConfig* row = table->GetSevenGoalItemByDayType(_nowDay, type);
    const SevenGoalItemData* goal = _player->SevenGoalDatas.GetByDayType(type, _nowDay);
    if (row == nullptr || goal == nullptr)
        return std::nullopt;
    return SevenGoalItemContent::Make(*goal, *row);
}

void SevenGoalView::ShowTaskByDay(int day) {
    // Set before the rest, since CheckDayItem at the end compares the tabs with it.
    _nowDay = day;
    ClearView();
    const auto table = TableManager::GetTable<SevenGoalTbl>();
    if (!table || _player == nullptr)
        return;
    std::vector<SevenGoalItemContent> records;
    for (const SevenGoalConfig* row : table->GetSevenGoalItemByDay(day)) {
        const SevenGoalItemData* goal = _player->SevenGoalDatas.GetByDayType(row->type, day);
        if (goal == nullptr) {
            // CheckTask makes a goal for every row; a row it has not seen yet waits for it.
            Log::Error("seven-day goals: no goal of type " + std::to_string(row->type) +
                       " on day " + std::to_string(day));
            continue;
        }
        records.push_back(SevenGoalItemContent::Make(*goal, *row));
    }
    // Stable, so goals of equal rank keep their table order. Statuses 0, 2, 1, 0 have keys 2, 3,
    // 1, 2, and the rows come out as third, first, fourth, second.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.sort < b.sort; });
    for (const SevenGoalItemContent& record : records) {
        auto& item = Node::Instantiate(*SevenGoalItemTemplate, *ItemTransform);
        item.SetActive(true);
        // The type makes the name unique as long as a day has one goal of each type.
        item.SetName("SevenGoalItem" + std::to_string(record.type));
        item.BindData(record, *this);
        _sevenGoalItems.push_back(&item);
    }
    // Without this a list scrolled down on one day would stay scrolled on the next.
    ItemList->ScrollToTop();
    CheckDayItem();
}

void SevenGoalView::CheckDayItem() {
    for (DayItem* tab : _dayItems)
        tab->SetClick(tab->Day() == _nowDay);
}

void SevenGoalView::ShowDayRedPoint() {
    for (size_t i = 0; i < _dayItems.size(); ++i) {
        const bool red =
            _player != nullptr && _player->ShowSevenDayRedPoint(static_cast<int>(i) + 1);
        _dayItems[i]->RedPoint->SetActive(red);
    }
}

void SevenGoalView::Update(float dt) {
    _countDownTime -= dt;
    // Rounded to the nearest second, so 59.6 shows as 60. Once the time has run out the last text
    // stays.
    if (_countDownTime > 0)
        CountDownText->text = TimeUtils::GetDayCountDownTime(
            static_cast<int>(std::lround(_countDownTime)), _ctx.GetString("qrmb_5"));
}

// Returns -1 when there is no player, a value that InitData and DayItem::Click both handle.
int SevenGoalView::EventDay() const {
    return _player != nullptr ? _player->SevenGoalDatas.NowDay() : -1;
}

void SevenGoalView::Close() {
    CloseIfShown(_ctx, *this);
}

void SevenGoalView::GotoDraw() {
    if (_player == nullptr || !_config)
        return;
    // Compares the figures shown on the card, taken when InitData last ran. The tests below use
    // the live save and the table row.
    if (_sevenDraw.currentProgress < _sevenDraw.maxProgress) {
        _ctx.Toast(_ctx.GetString("qrmb_8"));
        return;
    }
    const auto tiers = TableManager::GetTable<SevenGoalWithDrawItemTbl>();
    const SevenGoalWithDrawItemConfig* row = tiers ? tiers->GetWithDrawItem(_config->id) : nullptr;
    const WithDrawInfo* info = _player->SevenGoalDatas.GetWithDrawInfo(_config->id);
    // Tested before the progress, so a tier already withdrawn gets its own message.
    if (info != nullptr && info->Status == 2) {
        _ctx.Toast(_ctx.GetString("withdraw_haveDone"));
        return;
    }
    if (row == nullptr || _player->SevenGoalDatas.CurrentProgress < row->maxProgress) {
        _ctx.Toast(_ctx.GetString("withdraw_processNotEnough"));
        return;
    }
    WeChatUtil* weChat = _ctx.weChat;
    if (weChat == nullptr) {
        Log::Error("no WeChatUtil: seven-day withdrawal not sent");
        return;
    }
    if (!weChat->CheckWeChat())
        return;
    // One request at a time; the server answers a repeated id as the first time.
    if (_drawing)
        return;
    // Copied out, as the callbacks run later and should not depend on the table row.
    const int id = row->id;
    std::weak_ptr<bool> alive = _alive;
    // The server's grant toasts "withdraw_success"; a refusal or a lost request toasts
    // "withdraw_fail" and leaves the tier open for another try.
    _drawing = weChat->WithDraw(
        SevenGoalWithdrawId(id), WithDrawLabel,
        [this, alive, id, ctx = &_ctx] {
            // Works from the context and the id alone, so the withdrawal is recorded even if the
            // screen is gone; only the lines after the alive test touch the view.
            MarkDrawn(*ctx, id);
            if (alive.expired())
                return;
            _drawing = false;
            // Refills only while this screen is the current one. InitData shows the new button
            // caption and goes back to the event day's goals, even if another tab was open.
            if (ctx->ui != nullptr && ctx->ui->CurrentUI() == this) {
                ClearView();
                InitData();
            }
        },
        [this, alive] {
            if (!alive.expired())
                _drawing = false;
        });
}

void SevenGoalView::MarkDrawn(const GameContext& ctx, int id) {
    PlayerData* player = RewardPlayer(ctx);
    if (player == nullptr)
        return;
    // Updates the tier's record if there is one and appends one otherwise, so repeated grants for
    // an id don't add duplicates.
    if (WithDrawInfo* info = player->SevenGoalDatas.GetWithDrawInfo(id))
        info->Status = 2;
    else
        player->SevenGoalDatas.WithDraws.emplace_back(id, 2);
    ctx.SavePlayer();
}

}  // namespace quox
