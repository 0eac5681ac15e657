/*
 * Builds the settings panel in the constructor, attaches its listeners in OnCreate and refills it
 * from the player record and audio settings on each OnEnter. A flipped switch goes through
 * OnToggleClick to the audio manager, then BindToggle redraws both rows from the toggles
 * themselves. The player, audio, advertisement and view manager pointers in the context may each
 * be null, and the screen still opens without them.
 */
#include "ui/UserCenterView.h"

#include "core/Look.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "save/PlayerData.h"
#include "ui/AudioManager.h"
#include "ui/GameContext.h"
#include "ui/MainPage.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

// One switch row: caption, the toggle, and its on and off marks.
Toggle& AddSwitch(const GameContext& ctx, Node& panel, const char* caption, const char* toggleName,
                  const char* onName, const char* offName, float y, Node*& on, Node*& off) {
    AddText(panel, (std::string(toggleName) + "Label").c_str(), caption, {-150, y}, {200, 60}, 34,
            Palette::SettingsInk, TextAlign::Left);
    auto& toggle = panel.Add<Toggle>(toggleName, "ui_btn_switch");
    toggle.position = {130, y};
    toggle.size = {150, 64};
    // The on and off marks show the state instead, so the toggle's own check mark is hidden and
    // given no size.
    if (Node* check = toggle.FindChild("Checkmark")) {
        check->SetActive(false);
        check->size = {0, 0};
    }
    auto& onMark = AddText(toggle, onName, MainPage::Label(ctx, "usercenter_on", "开"), {},
                           toggle.size, 30, Palette::Caption, TextAlign::Center, true);
    auto& offMark = AddText(toggle, offName, MainPage::Label(ctx, "usercenter_off", "关"), {},
                            toggle.size, 30, Palette::SwitchOffText, TextAlign::Center, true);
    // Both marks lie on the same spot in the toggle, so one of them has to be hidden; BindToggle
    // does that on each entry and flip.
    on = &onMark;
    off = &offMark;
    return toggle;
}

}  // namespace

void UserCenterView::Show(UIManager& ui, const Params& params) {
    (void)params;
    ui.ShowUI(UiName);
}

UserCenterView::UserCenterView(GameContext& ctx, std::string name)
    : UIBase(std::move(name)), _ctx(ctx) {
    size = {720, 1280};
    AddBackdrop(*this, "Dim", size, Palette::SheetDim);
    auto& panel =
        AddImage(*this, "Panel", "ui_bg_usercenter", {}, {600, 620}, Palette::SettingsPanel);
    AddText(panel, "Title", MainPage::Label(ctx, "usercenter_title", "设置"), {0, 255}, {400, 70},
            42, Palette::SettingsTitle, TextAlign::Center, true);
    Head = &panel.Add<Image>("Head", "icon_head_1");
    Head->position = {-190, 130};
    Head->size = {120, 120};
    // This member hides the node's Name() inside the class; UIBase::OnCreate still reaches the
    // function, because it is looked up in the base.
    Name = &AddText(panel, "Name", "", {60, 150}, {320, 50}, 34, Palette::SettingsInk,
                    TextAlign::Left);
    Id =
        &AddText(panel, "Id", "", {60, 100}, {320, 40}, 24, Palette::SettingsNote, TextAlign::Left);
    MusicToggle = &AddSwitch(ctx, panel, MainPage::Label(ctx, "usercenter_music", "音乐").c_str(),
                             "MusicToggle", "MusicOn", "MusicOff", -20, MusicOn, MusicOff);
    EffectToggle = &AddSwitch(ctx, panel, MainPage::Label(ctx, "usercenter_effect", "音效").c_str(),
                              "EffectToggle", "EffectOn", "EffectOff", -130, EffectOn, EffectOff);
    CloseBtn = &AddCloseButton(panel, "CloseBtn", {265, 275}, 64);
    // The art's licence asks for its authors to be named where players can see them.
    AddText(panel, "Credits", "图标：game-icons.net（Lorc、Delapouite 等）", {0, -225}, {560, 34},
            22, Palette::SettingsNote);
    AddText(panel, "CreditsLicence", "CC BY 3.0 · creativecommons.org/licenses/by/3.0", {0, -258},
            {560, 30}, 20, Palette::SettingsNote);
}

void UserCenterView::OnCreate() {
    UIBase::OnCreate();
    // The listener ids are kept because OnDestroy needs them to remove exactly these listeners.
    // The base step has already added the click report to the same button.
    _closeListener = CloseBtn->onClick.AddListener([this] {
        if (_ctx.ui != nullptr) {
            _ctx.ui->CloseUI();
        }
    });
    // The numbers 1 and 2 are the type codes that OnToggleClick tells the rows apart by.
    _musicListener =
        MusicToggle->onValueChanged.AddListener([this](bool isOn) { OnToggleClick(1, isOn); });
    _effectListener =
        EffectToggle->onValueChanged.AddListener([this](bool isOn) { OnToggleClick(2, isOn); });
}

void UserCenterView::OnDestroy() {
    CloseBtn->onClick.RemoveListener(_closeListener);
    MusicToggle->onValueChanged.RemoveListener(_musicListener);
    EffectToggle->onValueChanged.RemoveListener(_effectListener);
    UIBase::OnDestroy();
}

void UserCenterView::OnEnter(const UIParams& obj) {
    (void)obj;
    // Fetched on every entry, so a player record replaced since the last showing is picked up.
    _player = _ctx.Player();
    // Without an audio manager both switches are shown as on.
    const AudioManager* audio = _ctx.audio;
    // The stored switches: 0 is on.
    MusicToggle->SetIsOn(audio == nullptr || audio->GetSoundInfo() == 0, false);
    EffectToggle->SetIsOn(audio == nullptr || audio->GetSoundEffectInfo() == 0, false);
    // Without a player the head keeps its previous picture, at first icon_head_1, while the name
    // and id are emptied.
    if (_player != nullptr) {
        Head->sprite = _ctx.GetSprite(_player->HeadSprite());
    }
    Name->text = _player != nullptr ? _player->NickName : "";
    Id->text = _player != nullptr ? _player->Id : "";
    // Called directly, so the marks match the toggles whether or not setting them ran a listener.
    BindToggle();
    // Nothing in this class takes the banner down; the view manager closes it when the screen is
    // closed or another one replaces it.
    if (_ctx.sdk != nullptr) {
        _ctx.sdk->PlayBannerAd();
    }
}

void UserCenterView::OnToggleClick(int type, bool isOn) {
    AudioManager* audio = _ctx.audio;
    // Another type changes no setting but still refreshes the marks. The log and the marks work
    // without an audio manager; the choice is then not passed on.
    if (type == 2) {
        Log::Info(std::string("点击了音效按钮") + (isOn ? "True" : "False"));
        if (audio != nullptr) {
            audio->ChangeSoundEffectStates(isOn);
        }
    } else if (type == 1) {
        Log::Info(std::string("点击了音乐按钮") + (isOn ? "True" : "False"));
        if (audio != nullptr) {
            audio->ChangeSoundStates(isOn);
        }
    }
    BindToggle();
}

// Both rows are redrawn whichever one changed. With music off and effects on, MusicOff and
// EffectOn are visible, and only the effect toggle has the SwitchOn colour.
void UserCenterView::BindToggle() {
    const bool music = MusicToggle->IsOn();
    MusicOn->SetActive(music);
    MusicOff->SetActive(!music);
    const bool effect = EffectToggle->IsOn();
    EffectOn->SetActive(effect);
    EffectOff->SetActive(!effect);
    MusicToggle->color = music ? Palette::SwitchOn : Palette::SwitchOff;
    EffectToggle->color = effect ? Palette::SwitchOn : Palette::SwitchOff;
}

}  // namespace quox
