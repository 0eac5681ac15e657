#pragma once
// One cell of the sign-in calendar: the day number, the day's prize (icon and amount), the
// marker of today and the check mark of a signed day (the cell then drawn grey).

#include <memory>
#include <string>

#include "ui/UIItemBase.h"

namespace quox {

class Image;
class Text;
struct GameContext;
struct PlayerData;
struct SignConfig;

class SignDayItem : public UIItemBase {
public:
    static constexpr float Width = 150;
    static constexpr float Height = 180;
    // The size of the prize icon in audit mode.
    static constexpr float AuditIconSize = 50;

    explicit SignDayItem(std::string name = "SignDayItem");
    SignDayItem(const SignDayItem& other, CloneTag tag);

    Image* SelectBg = nullptr;  // today's marker
    Image* Bg = nullptr;
    Text* DayNum = nullptr;
    Image* Icon = nullptr;
    Text* DayReward = nullptr;
    Image* Gou = nullptr;  // the check mark of a signed day

    // Shows day of the player's cycle with its prize row config.
    void BindValue(const GameContext& ctx, const SignConfig& config, const PlayerData& player,
                   int day);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
};

// Adds the check mark ("Gou") of a claimed prize to parent at pos, hidden.
Image& AddCheckMark(Node& parent, Vec2 pos, float side);

}  // namespace quox
