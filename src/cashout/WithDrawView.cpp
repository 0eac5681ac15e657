#include "cashout/WithDrawView.h"

#include <typeinfo>
#include <utility>

#include "cashout/RewardServices.h"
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
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

void ShowTip(std::string_view key) {
    const std::string text = RewardServices::GetString(key);
    if (TipsView* tips = TipsView::Instance()) {
        tips->Show(text);
        return;
    }
    Log::Info("tip: " + text);
}

}  // namespace

WithDrawView::WithDrawView(std::string name) : UIBase(std::move(name)) {
    BuildLayout();
}

WithDrawView::~WithDrawView() = default;

void WithDrawView::OnCreate() {
    UIBase::OnCreate();
    CloseButton->onClick.AddListener([] {
        if (UIManager* ui = UIManager::Instance())
            ui->CloseUI();
    });
    RecordButton->onClick.AddListener([this] { RecordPanel->SetActive(true); });
    CloseRecordButton->onClick.AddListener([this] { RecordPanel->SetActive(false); });
    NoticeButton->onClick.AddListener([this] { NoticePanel->SetActive(true); });
    CloseNoticeButton->onClick.AddListener([this] { NoticePanel->SetActive(false); });
    GetMoneyBtn->onClick.AddListener([this] { GetMoney(); });
}

void WithDrawView::OnEnter(const UIParams& obj) {
    _player = RewardServices::Player();
    UIBase::OnEnter(obj);
    // Only a callback is kept; any other first entry is ignored.
    _callback = nullptr;
    if (!obj.empty() && obj[0].has_value() && obj[0].type() == typeid(UIAction))
        _callback = std::any_cast<UIAction>(obj[0]);
    ClearView();
    InitView();
    RefreshMoney();
    RewardServices::SavePlayer();
}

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
    return 0;
}

void WithDrawView::Switch(int id, const SevenDraw* sevenDraw) {
    (void)sevenDraw;  // the tier cards pass none
    _id = id;
    for (WithDrawToggle* toggle : _withDrawToggles)
        toggle->SetIsOn(toggle->GetId() == id);
    const std::shared_ptr<const WithDrawTbl> table = WithDrawRules::Table();
    if (!table || _player == nullptr)
        return;
    const WithDrawData& data = _player->WithDrawData;
    if (const WithDrawConfig* blocking = WithDrawRules::GetBlockingTier(*table, data, id)) {
        LimitAdTxt->text =
            RewardServices::GetStringFormat("withdraw_needPrior", {FormatArg(blocking->amount)});
        NeedAdTxt->text.assign(1, '0');  // not = "0": GCC 12 -O3 misreads that copy (-Wrestrict)
    } else if (const WithDrawConfig* row = table->GetDrawItemById(id)) {
        const int price = WithDrawRules::GetCostAdCoin(data, *row);
        LimitAdTxt->text = RewardServices::GetStringFormat(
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
    WeChatUtil* weChat = WeChatUtil::Instance();
    if (!_player->BindWeChat) {
        if (weChat != nullptr)
            weChat->CheckWeChat();
        else
            Log::Error("no WeChatUtil: WeChat binding not started");
        return;
    }
    if (id == 0) {
        ShowTip("choose_money");
        return;
    }
    if (id > 9)
        return;
    if (!WithDrawRules::isCanWithDraw(*_player, id))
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
    const WithDrawConfig row = *found;
    const int requestId = WithDrawRules::GetWithDrawId(_player->WithDrawData, row);
    std::weak_ptr<bool> alive = _alive;
    _requesting = weChat->WithDraw(
        requestId, WeChatUtil::NormalWithDraw,
        [this, alive, row, requestId] {
            // The money goes whether or not the screen is still there: the server has paid.
            const bool applied = GrantWithDraw(row, requestId);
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

bool WithDrawView::GrantWithDraw(const WithDrawConfig& row, int requestId) {
    PlayerData* player = RewardServices::Player();
    if (player == nullptr || !WithDrawRules::ApplyWithDraw(*player, row, requestId))
        return false;
    ShowTip("withdraw_success");
    RewardServices::SavePlayer();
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
        RewardServices::GetStringFormat("money_rule1", {FormatArg(MoneyText(_player->Money))});
}

std::string WithDrawView::MoneyText(int64_t money) {
    // Whole cents towards zero in integers: no float rounding can lift 12.3456 to 12.35.
    const int64_t cents = money / 100;
    const int64_t whole = cents < 0 ? -cents : cents;
    const double yuan = static_cast<double>(whole) / 100.0;
    return money < 0 ? quox::Format("-{0:0.00}", yuan) : quox::Format("{0:0.00}", yuan);
}

}  // namespace quox
