/*
 * Drives the withdrawal screen from entry to payout. Each entry fetches the player record and
 * rebuilds the cards from the tier table; the selection lives in the cards, written by Switch and
 * read back by GetCurSelect. The withdraw button passes a chain of checks, then sends a request
 * whose answer applies the grant and rebuilds the cards. That answer may arrive after the screen
 * is destroyed, so it tests _alive before touching a member.
 */
#include "cashout/WithDrawView.h"

#include <typeinfo>
#include <utility>

#include "cashout/RewardScreen.h"
#include "cashout/WithDrawRules.h"
#include "cashout/WithDrawToggle.h"
#include "core/StringFormat.h"
#include "online/WeChatUtil.h"
#include "platform/Button.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/WithDrawTbl.h"
#include "ui/GameContext.h"
#include "ui/UIManager.h"

namespace quox {

void WithDrawView::Show(const GameContext& ctx, Params params) {
    if (params.callback) {
        ctx.ShowUI(UiName, {std::move(params.callback)});
        return;
    }
    ctx.ShowUI(UiName, {});
}

WithDrawView::WithDrawView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    BuildLayout();
}

WithDrawView::~WithDrawView() = default;

void WithDrawView::OnCreate() {
    UIBase::OnCreate();
    CloseButton->onClick.AddListener([this] {
        if (_ctx.ui != nullptr)
            _ctx.ui->CloseUI();
    });
    RecordButton->onClick.AddListener([this] { RecordPanel->SetActive(true); });
    CloseRecordButton->onClick.AddListener([this] { RecordPanel->SetActive(false); });
    NoticeButton->onClick.AddListener([this] { NoticePanel->SetActive(true); });
    CloseNoticeButton->onClick.AddListener([this] { NoticePanel->SetActive(false); });
    GetMoneyBtn->onClick.AddListener([this] { GetMoney(); });
}

void WithDrawView::OnEnter(const UIParams& obj) {
    _player = RewardPlayer(_ctx);
    UIBase::OnEnter(obj);
    // Only a callback is kept; any other first entry is ignored.
    _callback = nullptr;
    // The exact type is checked first, so the any_cast below cannot throw; Show passes the
    // callback as element 0 or an empty list.
    if (!obj.empty() && obj[0].has_value() && obj[0].type() == typeid(UIAction))
        _callback = std::any_cast<UIAction>(obj[0]);
    ClearView();
    InitView();
    RefreshMoney();
    _ctx.SavePlayer();
}

// The list holds plain pointers, so it is emptied together with the cards; otherwise Switch and
// GetCurSelect would walk destroyed ones.
void WithDrawView::ClearView() {
    for (WithDrawToggle* toggle : _withDrawToggles)
        toggle->Destroy();
    _withDrawToggles.clear();
    _id = 0;
}

void WithDrawView::InitView() {
    const std::shared_ptr<const WithDrawTbl> table = WithDrawRules::Table();
    if (!table || _player == nullptr)
        return;
    for (const WithDrawConfig& row : table->list) {
        auto& toggle = Node::Instantiate(*WithDrawItem, *Content);
        // Listed before BindData, which may select this card through the view: GetCurSelect and
        // Switch see just the cards already in the list.
        _withDrawToggles.push_back(&toggle);
        toggle.BindData(row, this);
        toggle.SetActive(true);
        // Each card by its tier, so that a path of names can reach it.
        toggle.SetName("WithDrawToggle" + std::to_string(row.id));
    }
}

int WithDrawView::GetCurSelect() const {
    for (const WithDrawToggle* toggle : _withDrawToggles) {
        if (toggle->IsOn())
            return toggle->GetId();
    }
    // 0 stands for no selection, which OnGetMoney answers with a tip, so no tier may use 0 as its
    // id.
    return 0;
}

void WithDrawView::Switch(int id, const SevenDraw* sevenDraw) {
    (void)sevenDraw;  // the tier cards pass none
    _id = id;
    // The looks change before the table and the player are checked, so the selection holds even
    // when no price can be shown.
    for (WithDrawToggle* toggle : _withDrawToggles)
        toggle->SetIsOn(toggle->GetId() == id);
    const std::shared_ptr<const WithDrawTbl> table = WithDrawRules::Table();
    if (!table || _player == nullptr)
        return;
    const WithDrawData& data = _player->WithDrawData;
    // A blocking tier takes the place of the price: its amount goes into the hint, and the price
    // reads 0.
    if (const WithDrawConfig* blocking = WithDrawRules::GetBlockingTier(*table, data, id)) {
        LimitAdTxt->text =
            _ctx.GetStringFormat("withdraw_needPrior", {FormatArg(blocking->amount)});
        NeedAdTxt->text.assign(1, '0');  // not = "0": GCC 12 -O3 misreads that copy (-Wrestrict)
    } else if (const WithDrawConfig* row = table->GetDrawItemById(id)) {
        const int price = WithDrawRules::GetCostAdCoin(data, *row);
        LimitAdTxt->text = _ctx.GetStringFormat(
            "withdraw_adCoin", {FormatArg(_player->AdCoin), FormatArg(price)});
        NeedAdTxt->text = std::to_string(price);
    }
    MyAdTxt->text = std::string(MyAdLabel) + std::to_string(_player->AdCoin);
}

void WithDrawView::GetMoney() {
    OnGetMoney(GetCurSelect());
}

void WithDrawView::OnGetMoney(int id) {
    if (_player == nullptr)
        return;
    WeChatUtil* weChat = _ctx.weChat;
    if (!_player->BindWeChat) {
        if (weChat != nullptr)
            weChat->CheckWeChat();
        else
            Log::Error("no WeChatUtil: WeChat binding not started");
        // A press without a binding ends here and does not go on to a withdrawal; the button must
        // be pressed again afterwards.
        return;
    }
    if (id == 0) {
        _ctx.Toast(_ctx.GetString("choose_money"));
        return;
    }
    // Ids above 9 end here without a tip: 9 goes on, 10 does not.
    if (id > 9)
        return;
    if (!WithDrawRules::isCanWithDraw(_ctx, *_player, id))
        return;
    // One request at a time: a second press before the answer would ask for the same use.
    if (_requesting)
        return;
    const std::shared_ptr<const WithDrawTbl> table = WithDrawRules::Table();
    const WithDrawConfig* found = table ? table->GetDrawItemById(id) : nullptr;
    if (found == nullptr)
        return;
    if (weChat == nullptr) {
        Log::Error("no WeChatUtil: withdrawal not sent");
        return;
    }
    // Copied, because the answer can come after this function has released its hold on the table.
    const WithDrawConfig row = *found;
    const int requestId = WithDrawRules::GetWithDrawId(_player->WithDrawData, row);
    std::weak_ptr<bool> alive = _alive;
    // The flag takes the call's result: false leaves the button usable, true blocks further
    // requests until one of the callbacks clears it.
    _requesting = weChat->WithDraw(
        requestId, WeChatUtil::NormalWithDraw,
        [this, alive, row, requestId, ctx = &_ctx] {
            // The money goes whether or not the screen is still there: the server has paid.
            const bool applied = GrantWithDraw(*ctx, row, requestId);
            if (alive.expired())
                return;
            _requesting = false;
            if (applied) {
                ClearView();
                InitView();
                RefreshMoney();
            }
        },
        [this, alive] {
            if (!alive.expired())
                _requesting = false;
        });
}

// Static, and fetches the player anew from ctx, since the screen and its _player may be gone. The
// tip and the save follow only when ApplyWithDraw accepts the use.
bool WithDrawView::GrantWithDraw(const GameContext& ctx, const WithDrawConfig& row,
                                 int requestId) {
    PlayerData* player = RewardPlayer(ctx);
    if (player == nullptr || !WithDrawRules::ApplyWithDraw(*player, row, requestId))
        return false;
    ctx.Toast(ctx.GetString("withdraw_success"));
    ctx.SavePlayer();
    return true;
}

void WithDrawView::Update(float dt) {
    RefreshMoney();
    _timer.Update(dt);
}

void WithDrawView::RefreshMoney() {
    if (_player == nullptr)
        return;
    Money->text = std::to_string(_player->Money);
    CurrentMoney->text =
        _ctx.GetStringFormat("money_rule1", {FormatArg(MoneyText(_player->Money))});
}

// Works on units of 1/10000 yuan: 123456 / 100 gives 1234 cents, shown as 12.34; -5099 gives -50,
// shown as -0.50. The sign is written by hand because the magnitude alone is formatted.
std::string WithDrawView::MoneyText(int64_t money) {
    // Whole cents towards zero in integers: no float rounding can lift 12.3456 to 12.35.
    const int64_t cents = money / 100;
    const int64_t whole = cents < 0 ? -cents : cents;
    const double yuan = static_cast<double>(whole) / 100.0;
    return money < 0 ? quox::Format("-{0:0.00}", yuan) : quox::Format("{0:0.00}", yuan);
}

}  // namespace quox
