/*
 * Builds the money pop-up, chooses one of three take layouts and pays the money out. OnEnter
 * stores the parameters, and BindValue turns source, amount and bag count into _ad and _doubleAd,
 * shows the matching button and calls BindButtons, which unlocks at once in audit mode and
 * otherwise after a feed ad. Takes end in GetMoney, followed by the opener's callback for that
 * kind of take. The click handlers copy amounts and callbacks before an ad or a close, because the
 * members may hold another showing's values afterwards.
 */
#include "cashout/GetMoneyView.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "cashout/RewardAds.h"
#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "core/Look.h"
#include "core/Utils.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/HeroTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

void Run(const UIAction& action) {
    // The opener may leave out any callback, so an empty one is skipped.
    if (action) {
        action();
    }
}

// The second comma-separated field of text ("" when there is none).
std::string SecondField(const std::string& text) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        return "";
    }
    // For "a,b,c" the commas are at 1 and 3, so one character from index 2 is taken: "b". For
    // "a,b" there is no second comma and the rest of the text is the field.
    const size_t end = text.find(',', comma + 1);
    return text.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
}

}  // namespace

void GetMoneyView::Show(const GameContext& ctx, Params params) {
    // OnEnter reads these by position. The three callbacks share one type, so swapping two would
    // still compile and run the wrong one.
    ctx.ShowUI(params.auditLook ? AuditUiName : UiName,
               {params.amount, params.source, std::move(params.onClose), std::move(params.onGet),
                std::move(params.onAdGet)});
}

GetMoneyView::GetMoneyView(const GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    RewardLook::AddDim(*this);
    Image& panel = RewardLook::AddPanel(*this, {600, 740});
    RewardLook::AddTitle(panel, "恭喜获得");
    MoneyIcon = &panel.Add<Image>("MoneyIcon", "ui_icon_hb_1");
    MoneyIcon->position = {0, 135};
    MoneyIcon->size = RewardLook::NativeSize(MoneyIcon->sprite);
    MoneyCount = &AddText(panel, "MoneyCount", "", {0, -35}, {560, 110}, 84, Palette::PopupAmount,
                          TextAlign::Center, true);

    const Vec2 buttonSize{400, 104};
    // The three large buttons share one position, so no more than one may be active at a time.
    GetBtn = &AddCaptionButton(panel, "GetBtn", "ui_btn_lq", {0, -190}, buttonSize, "领取");
    AdGetBtn = &AddButton(panel, "AdGetBtn", "ui_btn_gksp", {0, -190}, buttonSize);
    AdGetCount = &AddText(*AdGetBtn, "AdGetCount", "", {0, 2}, {320, 100}, 36, Palette::Caption,
                          TextAlign::Center, true);
    RewardLook::MarkVideo(*AdGetBtn);
    AdDoubleGetBtn = &AddButton(panel, "AdDoubleGetBtn", "ui_btn_gksp", {0, -190}, buttonSize);
    AdDoubleGetCount = &AddText(*AdDoubleGetBtn, "AdDoubleGetCount", "", {0, 2}, {320, 100}, 36,
                                Palette::Caption, TextAlign::Center, true);
    RewardLook::MarkVideo(*AdDoubleGetBtn);
    RewardLook::MarkDouble(*AdDoubleGetBtn);
    SmallGetBtn = &AddButton(panel, "SmallGetBtn", "", {0, -300}, {260, 56}, Color::Clear());
    AddText(*SmallGetBtn, "Text", "直接领取", {0, 0}, SmallGetBtn->size, 30, Palette::PopupLink);
    CloseBtn = &RewardLook::AddCloseButton(panel);

    // The layout is known only once OnEnter has the parameters; until then no button shows.
    for (Node* hidden : {static_cast<Node*>(GetBtn), static_cast<Node*>(AdGetBtn),
                         static_cast<Node*>(AdDoubleGetBtn), static_cast<Node*>(SmallGetBtn),
                         static_cast<Node*>(CloseBtn)}) {
        hidden->SetActive(false);
    }
}

void GetMoneyView::Init() {
    // The choice follows the object's name, not audit mode. BindValue leaves the icon alone in
    // audit mode, so this picture stays there.
    if (Name() != AuditUiName) {
        return;
    }
    // The audit object: a neutral prize picture, no red packet.
    MoneyIcon->sprite = "ui_icon_hua_2";
    MoneyIcon->size = {150, 150};
}

void GetMoneyView::OnCreate() {
    UIBase::OnCreate();
    CloseBtn->onClick.AddListener([this] { ClickClose(); });
    GetBtn->onClick.AddListener([this] { ClickGet(); });
    // The free link takes the money in audit mode too: in the double layout it is the only
    // way out of the pop-up there.
    SmallGetBtn->onClick.AddListener([this] { ClickGet(); });
    AdGetBtn->onClick.AddListener([this] { ClickAdGet(); });
    AdDoubleGetBtn->onClick.AddListener([this] { ClickAdDoubleGet(); });
}

void GetMoneyView::OnEnter(const UIParams& obj) {
    // Raised before BindValue, because BindButtons copies the number for its feed-ad answer.
    ++_showing;
    _fullScreenPending = false;
    _player = RewardPlayer(_ctx);
    _money = ParamAt<int>(obj, 0);
    _type = EnumAt<EGetMoneyType>(obj, 1);
    _onClose = CallbackAt(obj, 2);
    _onGet = CallbackAt(obj, 3);
    _onAdGet = CallbackAt(obj, 4);
    _adMoneyLimit = SettingInt("AdGetMoneyLimit", 500);
    BindValue();
}

int GetMoneyView::BagCount() const {
    return _ctx.board != nullptr ? _ctx.board->GetBagCount() : 0;
}

void GetMoneyView::BindValue() {
    const bool audit = _ctx.InAudit();
    if (!audit) {
        MoneyCount->text = std::to_string(_money);
        // The source's numeric value is part of the text key, so renumbering EGetMoneyType would
        // pick other strings. The icon's sprite name is the second field of that string.
        const std::string record =
            _ctx.GetString("redRecord_" + std::to_string(static_cast<int>(_type)));
        MoneyIcon->sprite = _ctx.GetSprite(SecondField(record));
        MoneyIcon->size = RewardLook::NativeSize(MoneyIcon->sprite);
    } else {
        MoneyCount->text = _ctx.GetStringFormat("money_name", {FormatArg(_money)});
    }

    // The two flags are never both true, and both false means the free layout. A Board source with
    // 2 bags sets _ad, with 3 it is free, and without a board the count is 0, so it is video only.
    // For the other sources, with a limit of 500, an amount of 500 sets _ad and 499 sets
    // _doubleAd.
    if (_type == EGetMoneyType::Board) {
        const bool fewBags = BagCount() < 3;
        _ad = fewBags;
        _doubleAd = false;
    } else if (_type == EGetMoneyType::Sell) {
        _ad = false;
        _doubleAd = false;
    } else {
        _ad = _money >= _adMoneyLimit;
        _doubleAd = !_ad;
    }

    CloseBtn->SetActive(false);
    // The link belongs to the double layout only; it must not stay from an earlier showing.
    SmallGetBtn->SetActive(false);
    if (_ad) {
        GetBtn->SetActive(false);
        AdDoubleGetBtn->SetActive(false);
        AdGetBtn->SetActive(true);
        AdGetCount->text = "领取 " + std::to_string(_money);
    } else if (_doubleAd) {
        GetBtn->SetActive(false);
        AdGetBtn->SetActive(false);
        AdDoubleGetBtn->SetActive(true);
        // Widened before doubling, since an amount above 1073741823 would overflow an int.
        AdDoubleGetCount->text = "领取 " + std::to_string(2 * static_cast<int64_t>(_money));
    } else {
        GetBtn->SetActive(true);
        // Greyed here until unlock runs; in audit mode BindButtons does that straight away.
        AtlasManager::SetButtonEnable(GetBtn, false);
        AdGetBtn->SetActive(false);
        AdDoubleGetBtn->SetActive(false);
    }
    BindButtons();
}

void GetMoneyView::BindButtons() {
    // The double layout is left through its small link, which takes the single amount; the other
    // two layouts get the close button. The flags are read when this runs, so the caller must
    // first make sure the showing is still the same.
    auto unlock = [this] {
        if (_doubleAd) {
            SmallGetBtn->SetActive(true);
            if (!_ctx.InAudit()) {
                AtlasManager::SetButtonEnable(AdDoubleGetBtn, true);
            }
        } else if (_ad) {
            AtlasManager::SetButtonEnable(AdGetBtn, true);
            CloseBtn->SetActive(true);
        } else {
            CloseBtn->SetActive(true);
            AtlasManager::SetButtonEnable(GetBtn, true);
        }
    };
    if (_ctx.InAudit()) {
        unlock();
        return;
    }
    const int showing = _showing;
    std::weak_ptr<bool> alive = _alive;
    PlayFeedAd(
        _ctx.bridge,
        [this] {
            // Both video buttons are greyed whichever layout is active; the free button was
            // already greyed in BindValue.
            AtlasManager::SetButtonEnable(AdDoubleGetBtn, false);
            AtlasManager::SetButtonEnable(AdGetBtn, false);
        },
        [this, alive, showing, unlock] {
            // The alive test must come first, as _showing can only be read while the pop-up
            // exists.
            if (!alive.expired() && showing == _showing) {
                unlock();
            }
        });
}

void GetMoneyView::OnAfterShow() {
    if (_ctx.InAudit()) {
        return;
    }
    // Restarted for each showing, so an earlier delay cannot end during this one.
    StopRoutine(_reveal);
    _reveal =
        Invoke([this] { Reveal(); }, SettingFloat("AdFeedAdDelaySeconds", 2.5f));
}

void GetMoneyView::Reveal() {
    // Only the video buttons are enabled here; the close button and the small link wait for
    // unlock. The free layout has nothing to reveal.
    if (_doubleAd) {
        AtlasManager::SetButtonEnable(AdDoubleGetBtn, true);
    } else if (_ad) {
        AtlasManager::SetButtonEnable(AdGetBtn, true);
    }
}

void GetMoneyView::ClickGet() {
    if (_fullScreenPending) {
        return;
    }
    const bool freeLayout = !_ad && !_doubleAd;
    // Only a Board pop-up in the free layout can draw a full-screen ad; other free takes go
    // straight to the grant at the end.
    if (_type == EGetMoneyType::Board && freeLayout && _player != nullptr) {
        std::shared_ptr<const HeroConfig> row =
            TableManager::GetConfig<HeroTbl, HeroConfig>(_player->Level);
        // With a LittleRedPocketPro of 30, a draw of 29 plays the ad and a draw of 30 does not. A
        // level without a row plays none.
        if (row && Utils::RandomRange(0, 99) < row->LittleRedPocketPro) {
            // The ad plays first; the pop-up stays put (and cannot be left) until it ends.
            _fullScreenPending = true;
            AtlasManager::SetButtonEnable(GetBtn, false);
            CloseBtn->SetActive(false);
            const int money = _money;
            const UIAction onGet = _onGet;
            std::weak_ptr<bool> alive = _alive;
            // The pending flag must be set before this call: without an SDK manager the callback
            // runs inside it, and a flag set afterwards would stay true and block ClickGet. The
            // callback grants however the ad ended.
            PlayFullScreenAd(_ctx.sdk, [this, alive, money, onGet] {
                if (alive.expired()) {
                    return;
                }
                _fullScreenPending = false;
                GetMoney(money, true);
                Run(onGet);
            });
            return;
        }
    }
    // GetMoney closes the pop-up, and closing may re-enter an earlier showing that replaces
    // _onGet.
    const UIAction onGet = _onGet;
    GetMoney(_money, false);
    Run(onGet);
}

void GetMoneyView::ClickAdGet() {
    if (_ctx.InAudit()) {
        return;
    }
    const int money = _money;
    const UIAction onAdGet = _onAdGet;
    std::weak_ptr<bool> alive = _alive;
    // Nothing is granted or closed until the callback runs, so without a watched video the pop-up
    // stays open.
    PlayVideoAd(_ctx.sdk, AdType::ADMoney, [this, alive, money, onAdGet] {
        if (alive.expired()) {
            return;
        }
        GetMoney(money, true);
        Run(onAdGet);
    });
}

void GetMoneyView::ClickAdDoubleGet() {
    if (_ctx.InAudit()) {
        return;
    }
    // The same sum as the caption set in BindValue: 300 is offered and granted as 600.
    const int64_t money = 2 * static_cast<int64_t>(_money);
    const UIAction onAdGet = _onAdGet;
    std::weak_ptr<bool> alive = _alive;
    PlayVideoAd(_ctx.sdk, AdType::DoubleMoney, [this, alive, money, onAdGet] {
        if (alive.expired()) {
            return;
        }
        GetMoney(money, true);
        Run(onAdGet);
    });
}

void GetMoneyView::ClickClose() {
    // Copied before the close for the same reason as in ClickGet.
    const UIAction onClose = _onClose;
    CloseIfShown(_ctx, *this);
    Run(onClose);
}

void GetMoneyView::GetMoney(int64_t rewardMoney, bool watchedAd) {
    PlayerData* player = RewardPlayer(_ctx);
    if (player == nullptr) {
        CloseIfShown(_ctx, *this);
        return;
    }
    // Experience and money are added before the close, so whatever the close brings back already
    // finds them granted. The save comes last, after the confirmation is opened.
    player->AddExp(ELevelUpExpType::GetMoney);
    player->AddMoney(rewardMoney, _type);
    CloseIfShown(_ctx, *this);
    // Only the displayed figure is clamped. A doubled 2000000000 passes 4000000000 to AddMoney but
    // shows 2147483647.
    const int shown = static_cast<int>(std::clamp<int64_t>(rewardMoney, INT_MIN, INT_MAX));
    RewardView::Show(_ctx, {ERewardType::Money, shown, watchedAd});
    _ctx.SavePlayer();
}

}  // namespace quox
