#pragma once
// The online-time bar of the sign-in: four prizes along a bar whose fill shows the minutes
// online today. The prizes sit at fixed points of the bar (Anchors), not evenly spaced by
// their minutes: the fill runs linearly between two reached prizes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/UIItemBase.h"

namespace quox {

class Button;
class Image;
class Text;
struct GameContext;
struct PlayerData;

// One prize on the bar.
struct OnlineRewardItem {
    Node* Root = nullptr;
    Image* Icon = nullptr;
    Text* Min = nullptr;  // the minutes, "5分钟"
    Text* Num = nullptr;
    Image* Gou = nullptr;  // the check mark of a claimed prize
};

class OnlineProcessItem : public UIItemBase {
public:
    static constexpr int Count = 4;
    // The bar's fill at each prize.
    static constexpr std::array<float, Count> Anchors{0.075f, 0.35f, 0.67f, 1.0f};
    static constexpr float BarWidth = 560;

    // The fill of the bar with minutes online and the prizes at mins (ascending, at most
    // Count): up to the first prize a share of its anchor, then linear from the last reached
    // prize to the next; the last prize's anchor once every prize is reached.
    static float Fill(int64_t minutes, const std::vector<int>& mins);

    explicit OnlineProcessItem(std::string name = "OnlineProcessItem");
    OnlineProcessItem(const OnlineProcessItem& other, CloneTag tag);

    Image* OnlineProcess = nullptr;  // the fill
    std::array<Button*, Count> OnlineBtns{};
    std::array<OnlineRewardItem, Count> Items{};

    // Shows the player's minutes online and today's claims.
    void BindValue(const GameContext& ctx, const PlayerData& player);

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnCloned() override;
};

}  // namespace quox
