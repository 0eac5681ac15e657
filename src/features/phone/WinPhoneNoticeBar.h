#pragma once
// The winners' bar of the phone lottery: notice lines of the notice table, each told of a
// robot of the robot table, shown one after another for LineSeconds each.

#include <string>
#include <vector>

#include "platform/Node.h"

namespace quox {

class Image;
class Text;

class WinPhoneNoticeBar : public Node {
public:
    static constexpr float Width = 600;
    static constexpr float Height = 48;
    static constexpr float LineSeconds = 3;
    static constexpr int Lines = 10;  // lines drawn per filling

    explicit WinPhoneNoticeBar(std::string name = "NoticeBar");

    Text* NoticeText = nullptr;

    // Draws new lines from the tables and shows the first; the bar hides when the tables
    // give none.
    void Refill();

protected:
    void Update(float dt) override;

private:
    void ShowLine(size_t index);

    std::vector<std::string> _lines;
    size_t _index = 0;
    float _shown = 0;  // seconds the current line has been shown
};

}  // namespace quox
