/*
 * Builds the boot screen as a tree of nodes and hands the widgets that the page code needs to
 * StartPage and IdPage through their pointers. Positions count from the centre of the parent with
 * y upward, on a screen of 720 by 1280. Siblings added later lie over earlier ones, so the order
 * of the Build calls matters. The age, identity, agreement and message panels start inactive until
 * the page code switches them on.
 */
#include "boot/BootScene.h"

#include "boot/IdPage.h"
#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/Slider.h"
#include "platform/Text.h"

namespace quox {

namespace {

const char* const kHealthNotice =
    "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n"
    "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。";

// The third point matches StartPage::checkIDs, which lets only an age above 17 go on.
const char* const kAgeNotice =
    "1、本游戏是一款休闲合成类游戏，适用于年满12周岁及以上的用户，建议未成年人在家长监护下使用游戏"
    "产品。\n"
    "2、本游戏基于架空的幻想世界，有简单的射击战斗画面，没有真实血腥的内容。\n"
    "3、本游戏设有实名认证系统，根据防沉迷规定，未满18周岁的用户无法进入游戏。";

// The last sentence names the confirm button by its caption, so it must change together with the
// caption of btnSure.
const char* const kAgreement =
    "为完成实名认证，您填写的姓名和身份证号会发送至实名认证服务核验，核验结果仅用于防沉迷管理。"
    "我们不会在设备上以明文保存您的身份信息，也不会将其用于其他用途。\n"
    "点击“确定”即表示您已阅读并同意《用户协议》和《隐私政策》。";

// A full-screen shade that takes the touches meant for what lies below it.
void AddShade(Node& parent) {
    AddBackdrop(parent, "Shade", Look::ScreenSize, Palette::PopupDim);
}

// A framed panel of size at position.
Image& AddPanel(Node& parent, Vec2 at, Vec2 size) {
    // The frame is 12 larger than the panel, 6 on each side: a panel of 600 by 640 gets a frame of
    // 612 by 652. The body is returned, so children are placed relative to the panel itself.
    return AddFramedPanel(parent, "Frame", "Panel", at, {size.x + 12, size.y + 12}, 6,
                          Palette::BootPanelEdge, Palette::BootPanel)
        .body;
}

// The frame is 404 by 84 and the field inside it 400 by 80, which leaves an edge of 2 on each
// side. The limit of 32 characters serves both fields and has room for the 18 of a card number.
InputField& AddField(Node& parent, const char* name, const char* placeholder, Vec2 at) {
    auto& frame = AddImage(parent, "FieldFrame", "", at, {404, 84}, Palette::BootPanelEdge);
    auto& field = frame.Add<InputField>(name);
    field.size = {400, 80};
    field.color = Palette::BootField;
    field.placeholder = placeholder;
    field.fontSize = 32;
    field.characterLimit = 32;
    field.placeholderColor = Palette::BootPlaceholder;
    return field;
}

void BuildBackground(StartPage& page) {
    AddImage(page, "Bg", "", {0, 0}, {720, 1280}, Palette::BootSky);
    // Centred at -400 with a height of 480, this strip runs from the bottom edge at -640 up to
    // -160.
    AddImage(page, "BgLow", "", {0, -400}, {720, 480}, Palette::BootSkyLow);
    AddImage(page, "Logo", "ui_icon_logo", {0, 250}, {260, 260});
    AddText(page, "Title", "英雄合成", {0, 40}, {600, 110}, 88, Palette::BootInk, TextAlign::Center,
            true);
    AddText(page, "Subtitle", "合成英雄，守住防线", {0, -40}, {600, 50}, 34, Palette::BootInk);
    AddText(page, "HealthNotice", kHealthNotice, {0, -570}, {680, 90}, 22, Palette::BootInk);
}

void BuildProgress(StartPage& page) {
    AddText(page, "Loading", "正在加载…", {0, -400}, {560, 44}, 28, Palette::BootInk);
    auto& frame = AddImage(page, "ProgressFrame", "", {0, -450}, {572, 40}, Palette::BootInk);
    auto& bar = frame.Add<Slider>("ProgressSlider");
    bar.size = {560, 28};
    bar.color = Palette::BootTrack;
    bar.fillColor = Palette::Go;
    bar.SetValue(0, false);
    page.ProgressSlider = &bar;
}

void BuildAge(StartPage& page) {
    // Centred at (-290, 560) with a size of 96 by 118, the badge ends 22 from the left edge and 21
    // from the top.
    auto& badge = AddButton(page, "BtnAge", "", {-290, 560}, {96, 118}, Palette::Go);
    AddText(badge, "Age", "12+", {0, 14}, {96, 60}, 40, Palette::Caption, TextAlign::Center, true);
    AddText(badge, "Label", "适龄提示", {0, -34}, {96, 30}, 18, Palette::Caption);
    page.BtnAge = &badge;

    auto& notice = page.Add<Node>("AgeObj");
    notice.size = {720, 1280};
    // The shade goes in before the panel; added after it, it would cover the panel and take the
    // touches of its button.
    AddShade(notice);
    auto& panel = AddPanel(notice, {0, 0}, {600, 640});
    AddText(panel, "Title", "适龄提示", {0, 270}, {560, 60}, 42, Palette::BootInk,
            TextAlign::Center, true);
    AddText(panel, "Body", kAgeNotice, {0, 10}, {540, 420}, 28, Palette::Ink, TextAlign::Left);
    page.BtnCloseAge =
        &AddCaptionButton(panel, "BtnCloseAge", "ui_btn_age_ok", {0, -250}, {260, 84}, "我知道了");
    notice.SetActive(false);
    page.AgeObj = &notice;
}

void BuildTips(StartPage& page) {
    auto& tips = page.Add<Node>("TipsObj");
    tips.size = {720, 1280};
    AddShade(tips);
    auto& panel = AddPanel(tips, {0, 0}, {580, 400});
    AddText(panel, "Title", "提示", {0, 150}, {540, 56}, 40, Palette::BootInk, TextAlign::Center,
            true);
    // Left empty here: StartPage::ShowTips fills it in before it shows the panel.
    page.Tips = &AddText(panel, "Tips", "", {0, 20}, {530, 170}, 30, Palette::Ink);
    page.SureTipBtn =
        &AddCaptionButton(panel, "SureTipBtn", "ui_btn_tips_ok", {0, -130}, {240, 84}, "确定");
    tips.SetActive(false);
    page.TipsObj = &tips;
}

void BuildIdPanel(StartPage& page) {
    auto& id = page.Add<IdPage>("idPanel");
    id.size = {720, 1280};
    AddShade(id);
    auto& panel = AddPanel(id, {0, 40}, {600, 640});
    AddText(panel, "Title", "实名认证", {0, 270}, {560, 60}, 42, Palette::BootInk,
            TextAlign::Center, true);
    AddText(panel, "Des", "根据国家相关规定，游戏用户需使用有效身份证件进行实名认证。", {0, 185},
            {520, 90}, 26, Palette::Ink);
    AddText(panel, "NameLabel", "姓名", {-220, 60}, {120, 40}, 28, Palette::BootLabel,
            TextAlign::Left);
    id.txtName = &AddField(panel, "txtName", "请输入真实姓名", {50, 60});
    AddText(panel, "IdLabel", "身份证号", {-220, -50}, {120, 40}, 28, Palette::BootLabel,
            TextAlign::Left);
    id.txtId = &AddField(panel, "txtId", "请输入18位身份证号", {50, -50});
    // The button has no picture and a clear colour, so only its text shows, while the whole 480 by
    // 44 area takes the tap.
    auto& xieyi = AddButton(panel, "btnXieyi", "", {0, -150}, {480, 44}, Color::Clear());
    AddText(xieyi, "Text", "《用户协议与隐私政策》", {0, 0}, {480, 44}, 26, Palette::BootLink);
    id.btnXieyi = &xieyi;
    id.btnSure = &AddCaptionButton(panel, "btnSure", "ui_btn_id_ok", {0, -240}, {260, 84}, "确定");

    // A child of the identity panel and not of the page, so it lies over the form and goes out of
    // sight with it.
    auto& tip = id.Add<Node>("tipObj");
    tip.size = {720, 1280};
    AddShade(tip);
    auto& tipPanel = AddPanel(tip, {0, 0}, {600, 560});
    AddText(tipPanel, "Title", "用户协议与隐私政策", {0, 230}, {560, 60}, 38, Palette::BootInk,
            TextAlign::Center, true);
    AddText(tipPanel, "Body", kAgreement, {0, 20}, {540, 330}, 26, Palette::Ink, TextAlign::Left);
    id.btnClose =
        &AddCaptionButton(tipPanel, "btnClose", "ui_btn_xieyi_ok", {0, -210}, {240, 84}, "关闭");
    tip.SetActive(false);
    id.tipObj = &tip;

    id.SetActive(false);
    page.idPanel = &id;
}

}  // namespace

BootScene::Options BootScene::Options::FromSettings() {
    Options options;
    if (std::optional<std::string> url = Settings::Get("IpCountryUrl")) {
        options.ipCountryUrl = *url;
    } else {
        // The address stays empty, and StartPage then treats the country check as failed.
        Log::Error("setting IpCountryUrl is missing: the IP check cannot run");
    }
    return options;
}

StartPage& BootScene::Build(Node& root, StartPage::Services services, const Options& options) {
    auto& page = root.Add<StartPage>(services);
    page.size = {720, 1280};
    page.IpCountryUrl = options.ipCountryUrl;
    // The widget pointers have to be set by the time StartPage::OnCreate runs, since it leaves a
    // null button unwired.
    BuildBackground(page);
    BuildProgress(page);
    BuildAge(page);
    BuildIdPanel(page);
    // Built last, so that a message lies over the identity form.
    BuildTips(page);
    return page;
}

void BootScene::Build(Node& root, StartPage::Services services) {
    Build(root, services, Options::FromSettings());
}

}  // namespace quox
