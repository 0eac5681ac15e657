// The layout of the withdrawal screen: a full page over the main screen with a header, the
// balance card, the grid of tier cards, the ad-coin lines and the withdraw button, and the
// record and notice panels of fixed texts above it all.

#include "cashout/RewardLook.h"
#include "cashout/WithDrawToggle.h"
#include "cashout/WithDrawView.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Text.h"

namespace quox {

namespace {

// A hidden panel of fixed texts with its own close button, above a dim that takes touches.
Node& AddInfoPanel(Node& screen, const char* name, const char* title,
                   std::initializer_list<const char*> lines, const char* closeName,
                   Button** close) {
    auto& panel = screen.Add<Node>(name);
    panel.size = Look::ScreenSize;
    AddBackdrop(panel, "Dim", Look::ScreenSize, Palette::SheetDim);
    auto& board = AddPanel(panel, "Board", "", {}, {600, 720}, Palette::WithdrawSheet);
    auto& head = AddImage(board, "Head", "", {0, 315}, {600, 90}, Palette::WithdrawHeader);
    AddText(head, "Title", title, {0, 0}, {500, 90}, 38, Palette::Caption, TextAlign::Center, true);
    float y = 220;
    int index = 1;
    for (const char* line : lines) {
        const std::string lineName = "Line" + std::to_string(index++);
        // Wide enough for the longest line at this size, so no lone "。" wraps.
        AddText(board, lineName.c_str(), line, {0, y}, {560, 56}, 25, Palette::WithdrawInk,
                TextAlign::Left);
        y -= 64;
    }
    *close = &AddCaptionButton(board, closeName, "ui_btn_lq", {0, -290}, {320, 90}, "知道了");
    panel.SetActive(false);
    return panel;
}

}  // namespace

void WithDrawView::BuildLayout() {
    size = Look::ScreenSize;
    // The board below must not take the touches meant for this page.
    AddBackdrop(*this, "Bg", Look::ScreenSize, Palette::WithdrawPage);

    auto& header = AddImage(*this, "Header", "", {0, 585}, {720, 110}, Palette::WithdrawHeader);
    AddText(header, "Title", "提现", {0, 0}, {300, 110}, 44, Palette::Caption, TextAlign::Center,
            true);
    CloseButton = &AddButton(header, "CloseButton", "", {-310, 0}, {90, 90}, Color::Clear());
    AddText(*CloseButton, "Text", "‹", {0, 4}, {90, 90}, 64, Palette::Caption, TextAlign::Center,
            true);
    RecordButton = &AddButton(header, "RecordButton", "", {280, 0}, {150, 80}, Color::Clear());
    AddText(*RecordButton, "Text", "提现记录", {0, 0}, {150, 80}, 28, Palette::Caption);

    auto& balance = AddImage(*this, "Balance", "", {0, 390}, {660, 250}, Palette::WithdrawBalance);
    AddText(balance, "Label", "我的红包余额", {-300 + 130, 80}, {260, 50}, 28,
            Palette::WithdrawGold, TextAlign::Left);
    Money = &AddText(balance, "Money", "0", {-300 + 230, 10}, {460, 90}, 68, Palette::Caption,
                     TextAlign::Left, true);
    CurrentMoney = &AddText(balance, "CurrentMoney", "", {-300 + 230, -72}, {460, 50}, 32,
                            Palette::WithdrawGold, TextAlign::Left);
    NoticeButton =
        &AddButton(balance, "NoticeButton", "", {240, 80}, {150, 60}, Palette::WithdrawGlass);
    AddText(*NoticeButton, "Text", "提现说明", {0, 0}, {150, 60}, 26, Palette::Caption);

    AddText(*this, "ChooseTitle", "选择提现金额", {-360 + 190, 220}, {340, 56}, 32,
            Palette::WithdrawInk, TextAlign::Left, true);
    auto& grid = Add<Layout>("Content", ELayoutKind::Grid);
    grid.size = {660, 400};
    grid.position = {0, -10};
    grid.columns = 3;
    grid.cellSize = {WithDrawToggle::Width, WithDrawToggle::Height};
    grid.spacing = {30, 20};
    Content = &grid;

    auto& adPanel = AddImage(*this, "AdPanel", "", {0, -300}, {660, 150}, Palette::WithdrawSheet);
    AddText(adPanel, "NeedAdLabel", "本次提现消耗广告币：", {-330 + 170, 36}, {300, 50}, 28,
            Palette::WithdrawInk, TextAlign::Left);
    NeedAdTxt = &AddText(adPanel, "NeedAdTxt", "0", {-330 + 380, 36}, {120, 50}, 34,
                         Palette::Highlight, TextAlign::Left, true);
    MyAdTxt = &AddText(adPanel, "MyAdTxt", MyAdLabel, {-330 + 170, -30}, {300, 46}, 26,
                       Palette::WithdrawNote, TextAlign::Left);
    LimitAdTxt = &AddText(adPanel, "LimitAdTxt", "", {140, -30}, {340, 46}, 26,
                          Palette::WithdrawNote, TextAlign::Right);

    GetMoneyBtn =
        &AddCaptionButton(*this, "GetMoneyBtn", "ui_btn_tx", {0, -470}, {480, 110}, "立即提现");
    AddText(*this, "AdTip", "观看视频可获得广告币，广告币用于提现", {0, -570}, {640, 40}, 24,
            Palette::WithdrawNote);

    // The template of the tier cards: hidden, copied into the grid on every entry.
    WithDrawItem = &Add<WithDrawToggle>("WithDrawToggle");
    WithDrawItem->SetActive(false);

    RecordPanel = &AddInfoPanel(
        *this, "RecordPanel", "提现记录",
        {"提现申请提交后，将在1-3个工作日内", "到账您绑定的微信零钱。",
         "到账结果请在微信「钱包-零钱明细」中查看。", "如超过3个工作日仍未到账，请联系客服。"},
        "CloseRecordButton", &CloseRecordButton);
    NoticePanel =
        &AddInfoPanel(*this, "NoticePanel", "提现说明",
                      {"1. 提现需绑定微信，金额将发放至微信零钱。",
                       "2. 各档位须按从小到大的顺序依次提现。", "3. 每次提现消耗相应数量的广告币，",
                       "    观看视频可获得广告币。", "4. 限提1次的档位只能提现一次。"},
                      "CloseNoticeButton", &CloseNoticeButton);
}

}  // namespace quox
