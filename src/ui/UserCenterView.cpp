#include "ui/UserCenterView.h"

#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "save/DataManager.h"
#include "ui/AudioManager.h"
#include "ui/MainPage.h"
#include "ui/UIManager.h"

namespace quox {

namespace {

Text& AddLabel(Node& parent, const char* name, std::string text, Vec2 at, Vec2 size, int fontSize,
               Color color, TextAlign align = TextAlign::Center) {
    auto& label = parent.Add<Text>(name, std::move(text));
    label.position = at;
    label.size = size;
    label.fontSize = fontSize;
    label.color = color;
    label.align = align;
    return label;
}

// One switch row: caption, the toggle, and its on and off marks.
Toggle& AddSwitch(Node& panel, const char* caption, const char* toggleName, const char* onName,
                  const char* offName, float y, Node*& on, Node*& off) {
    constexpr Color kInk{110, 60, 30, 255};
    AddLabel(panel, (std::string(toggleName) + "Label").c_str(), caption, {-150, y}, {200, 60}, 34,
             kInk, TextAlign::Left);
    auto& toggle = panel.Add<Toggle>(toggleName, "ui_btn_switch");
    toggle.position = {130, y};
    toggle.size = {150, 64};
    if (Node* check = toggle.FindChild("Checkmark")) {
        check->SetActive(false);
        check->size = {0, 0};
    }
    auto& onMark = toggle.Add<Text>(onName, MainPage::Label("usercenter_on", "开"));
    onMark.size = toggle.size;
    onMark.fontSize = 30;
    onMark.bold = true;
    onMark.color = Color::White();
    auto& offMark = toggle.Add<Text>(offName, MainPage::Label("usercenter_off", "关"));
    offMark.size = toggle.size;
    offMark.fontSize = 30;
    offMark.bold = true;
    offMark.color = {90, 90, 90, 255};
    on = &onMark;
    off = &offMark;
    return toggle;
}

}  // namespace

UserCenterView::UserCenterView(std::string name) : UIBase(std::move(name)) {
    size = {720, 1280};
    auto& dim = Add<Image>("Dim");
    dim.size = size;
    dim.color = {0, 0, 0, 150};
    dim.raycastTarget = true;
    auto& panel = Add<Image>("Panel", "ui_bg_usercenter");
    panel.size = {600, 620};
    panel.color = {255, 244, 222, 255};
    AddLabel(panel, "Title", MainPage::Label("usercenter_title", "设置"), {0, 255}, {400, 70}, 42,
             {150, 70, 20, 255})
        .bold = true;
    auto& head = panel.Add<Image>("Head", "icon_head_1");
    head.position = {-190, 130};
    head.size = {120, 120};
    constexpr Color kInk{110, 60, 30, 255};
    Name = &AddLabel(panel, "Name", "", {60, 150}, {320, 50}, 34, kInk, TextAlign::Left);
    Id = &AddLabel(panel, "Id", "", {60, 100}, {320, 40}, 24, {150, 110, 80, 255}, TextAlign::Left);
    MusicToggle = &AddSwitch(panel, MainPage::Label("usercenter_music", "音乐").c_str(),
                             "MusicToggle", "MusicOn", "MusicOff", -20, MusicOn, MusicOff);
    EffectToggle = &AddSwitch(panel, MainPage::Label("usercenter_effect", "音效").c_str(),
                              "EffectToggle", "EffectOn", "EffectOff", -130, EffectOn, EffectOff);
    CloseBtn = &panel.Add<Button>("CloseBtn", "ui_btn_close");
    CloseBtn->position = {265, 275};
    CloseBtn->size = {64, 64};
}

void UserCenterView::OnCreate() {
    UIBase::OnCreate();
    _closeListener = CloseBtn->onClick.AddListener([] {
        if (UIManager* manager = UIManager::Instance()) {
            manager->CloseUI();
        }
    });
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
    DataManager* data = DataManager::Instance();
    _player = data != nullptr ? data->PlayerData() : nullptr;
    const AudioManager* audio = AudioManager::Instance();
    // The stored switches: 0 is on.
    MusicToggle->SetIsOn(audio == nullptr || audio->GetSoundInfo() == 0, false);
    EffectToggle->SetIsOn(audio == nullptr || audio->GetSoundEffectInfo() == 0, false);
    Name->text = _player != nullptr ? _player->NickName : "";
    Id->text = _player != nullptr ? _player->Id : "";
    BindToggle();
    if (SDKManager* sdk = SDKManager::Instance()) {
        sdk->PlayBannerAd();
    }
}

void UserCenterView::OnToggleClick(int type, bool isOn) {
    AudioManager* audio = AudioManager::Instance();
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

void UserCenterView::BindToggle() {
    const bool music = MusicToggle->IsOn();
    MusicOn->SetActive(music);
    MusicOff->SetActive(!music);
    const bool effect = EffectToggle->IsOn();
    EffectOn->SetActive(effect);
    EffectOff->SetActive(!effect);
    MusicToggle->color = music ? Color{90, 200, 100, 255} : Color{200, 200, 200, 255};
    EffectToggle->color = effect ? Color{90, 200, 100, 255} : Color{200, 200, 200, 255};
}

}  // namespace quox
