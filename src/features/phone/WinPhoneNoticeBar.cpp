/*
 * Cycles through a batch of notice lines by time. Refill draws a batch and shows its first line,
 * Update counts the seconds and moves on through ShowLine, and after the last line Refill draws a
 * new batch. A full batch of ten lines lasts about 30 seconds.
 */
#include "features/phone/WinPhoneNoticeBar.h"

#include "core/Look.h"
#include "tables/TableManager.h"
#include "tables/WinPhoneNoticeConfigTbl.h"
#include "tables/WinPhoneRobotConfigTbl.h"

namespace quox {

namespace {

constexpr Color BarBody{120, 30, 20, 140};
constexpr float TextWidth = 560;

}  // namespace

WinPhoneNoticeBar::WinPhoneNoticeBar(std::string name) : Node(std::move(name)) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {0, 0}, size, BarBody);
    AddImage(*this, "Horn", "ui_icon_laba", {-Width / 2 + 26, 0}, {36, 36}, Palette::HudGold);
    NoticeText = &AddText(*this, "NoticeText", "", {20, 0}, {TextWidth - 40, Height - 8}, 24,
                          Palette::HudGold);
}

void WinPhoneNoticeBar::Refill() {
    const auto notices = TableManager::GetTable<WinPhoneNoticeConfigTbl>();
    const auto robots = TableManager::GetTable<WinPhoneRobotConfigTbl>();
    // A missing table is treated like an empty result: the bar is hidden, and ShowLine(0) then
    // clears the text instead of reading a line.
    _lines = notices && robots ? notices->GetWinPhoneNotices(*robots, Lines)
                               : std::vector<std::string>();
    SetActive(!_lines.empty());
    ShowLine(0);
}

void WinPhoneNoticeBar::ShowLine(size_t index) {
    _index = index;
    NoticeText->text = _index < _lines.size() ? _lines[_index] : std::string();
    // Each line starts from zero, so time beyond LineSeconds is not carried over and a long frame
    // skips no line.
    _shown = 0;
}

void WinPhoneNoticeBar::Update(float dt) {
    if (_lines.empty()) {
        return;
    }
    _shown += dt;
    if (_shown >= LineSeconds) {
        if (_index + 1 < _lines.size()) {
            ShowLine(_index + 1);
        } else {
            Refill();
        }
    }
}

}  // namespace quox
