/*
 * Builds the online-time bar and redraws it from the player's sign-in data. The constructor lays
 * out track, fill, prizes and tap areas; BindValue then shows or hides each prize by the reward
 * table, marks the claimed ones and passes the thresholds of the shown rows to Fill. The buttons
 * get no handlers here, so the owning screen has to attach them.
 */
#include "features/sign/OnlineProcessItem.h"

#include <algorithm>
#include <utility>

#include "core/Look.h"
#include "features/sign/SignDayItem.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/SignOnlineRewardTbl.h"
#include "tables/TableManager.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

std::string Numbered(const char* name, int i) {
    return name + std::to_string(i + 1);
}

}  // namespace

// Finds the last reached prize, then interpolates between its anchor and the next one. With mins
// 5, 15, 30, 60 and 10 minutes online, index is 0 and the fill is 0.075 + 5/10 * (0.35 - 0.075) =
// 0.2125. No prizes give 0.
float OnlineProcessItem::Fill(int64_t minutes, const std::vector<int>& mins) {
    const int count = std::min(static_cast<int>(mins.size()), Count);
    if (count == 0) {
        return 0;
    }
    int index = -1;
    for (int i = 0; i < count; ++i) {
        // There is no break: the last match wins, which is the highest reached prize only because
        // mins ascends.
        if (minutes >= mins[static_cast<size_t>(i)]) {
            index = i;
        }
    }
    const auto at = [](int i) { return static_cast<size_t>(i); };
    float fill = 0;
    // With a short table this is the anchor of its last row, so two rows fill the bar to 0.35 at
    // most.
    if (index == count - 1) {
        fill = Anchors[at(index)];
    } else if (index == -1) {
        // For minutes from 0 up, this branch means mins[0] is above 0, so the division is sound; 2
        // of 5 minutes give 0.4 * 0.075 = 0.03.
        fill = static_cast<float>(minutes) / static_cast<float>(mins[0]) * Anchors[0];
    } else {
        // The last reached prize lies below the next one, so the span is never empty.
        const float span = static_cast<float>(mins[at(index + 1)] - mins[at(index)]);
        fill = Anchors[at(index)] + static_cast<float>(minutes - mins[at(index)]) / span *
                                        (Anchors[at(index + 1)] - Anchors[at(index)]);
    }
    return std::clamp(fill, 0.0f, 1.0f);
}

OnlineProcessItem::OnlineProcessItem(std::string name) : UIItemBase(std::move(name)) {
    size = {BarWidth, 200};
    AddImage(*this, "Track", "", {0, 40}, {BarWidth, 24}, Palette::TierFrame);
    OnlineProcess = &AddImage(*this, "OnlineProcess", "", {0, 40}, {BarWidth, 24},
                              Palette::WithdrawBalance);
    OnlineProcess->fillMethod = FillMethod::Horizontal;
    OnlineProcess->fillAmount = 0;
    for (int i = 0; i < Count; ++i) {
        // Positions count from the bar's centre, so anchor 0.35 lands at -280 + 196 = -84, exactly
        // where the fill ends when that prize is reached.
        const float x = -BarWidth / 2 + Anchors[static_cast<size_t>(i)] * BarWidth;
        OnlineRewardItem& item = Items[static_cast<size_t>(i)];
        item.Root = &AddImage(*this, Numbered("OnlineRewardItem", i), "", {x, -20}, {110, 150},
                              Color::Clear());
        item.Icon = &AddImage(*item.Root, "Icon", "", {0, 20}, {64, 64});
        item.Num = &AddText(*item.Root, "Num", "", {0, -28}, {110, 34}, 26, Palette::PopupAmount,
                            TextAlign::Center, true);
        item.Min = &AddText(*item.Root, "Min", "", {0, -58}, {110, 30}, 22, Palette::PopupNote);
        item.Gou = &AddCheckMark(*item.Root, {30, 44}, 34);
        // Last, so that it lies above the prize and takes its taps.
        OnlineBtns[static_cast<size_t>(i)] =
            &AddButton(*this, Numbered("OnlineBtn", i), "", {x, -20}, {110, 150}, Color::Clear());
    }
}

OnlineProcessItem::OnlineProcessItem(const OnlineProcessItem& other, CloneTag tag)
    : UIItemBase(other, tag) {}

std::unique_ptr<Node> OnlineProcessItem::CloneSelf() const {
    return std::make_unique<OnlineProcessItem>(*this, CloneTag{});
}

// The copy constructor passes on only the base, so the pointers start null in a clone and are
// looked up again by name. The names must stay equal to those given in the constructor. Icon, Min,
// Num and Gou are searched below their own Root, since every prize uses the same four names.
void OnlineProcessItem::OnCloned() {
    OnlineProcess = dynamic_cast<Image*>(FindChild("OnlineProcess"));
    for (int i = 0; i < Count; ++i) {
        const auto at = static_cast<size_t>(i);
        OnlineBtns[at] = dynamic_cast<Button*>(FindChild(Numbered("OnlineBtn", i)));
        OnlineRewardItem& item = Items[at];
        item.Root = FindChild(Numbered("OnlineRewardItem", i));
        item.Icon = dynamic_cast<Image*>(item.Root->FindChild("Icon"));
        item.Min = dynamic_cast<Text*>(item.Root->FindChild("Min"));
        item.Num = dynamic_cast<Text*>(item.Root->FindChild("Num"));
        item.Gou = dynamic_cast<Image*>(item.Root->FindChild("Gou"));
    }
}

void OnlineProcessItem::BindValue(const GameContext& ctx, const PlayerData& player) {
    const auto table = TableManager::GetTable<SignOnlineRewardTbl>();
    // Without a table the list is empty: all prizes are hidden and Fill returns 0.
    const std::vector<SignOnlineRewardConfig> rows =
        table ? table->list : std::vector<SignOnlineRewardConfig>{};
    const SignData& sign = player.SignData;
    std::vector<int> mins;
    for (int i = 0; i < Count; ++i) {
        const auto at = static_cast<size_t>(i);
        OnlineRewardItem& item = Items[at];
        // A short table shows the prizes it has.
        item.Root->SetActive(at < rows.size());
        OnlineBtns[at]->SetActive(at < rows.size());
        if (at >= rows.size()) {
            continue;
        }
        const SignOnlineRewardConfig& row = rows[at];
        mins.push_back(row.min);
        item.Min->text = std::to_string(row.min) + "分钟";
        item.Num->text = std::to_string(row.rewardCount);
        item.Icon->sprite = ctx.GetSprite(row.rewardIcon);
        const auto& claimed = sign.OnlineRewardGet;
        // Claims are stored by the row's minutes, not by its index, so a changed row.min no longer
        // matches a claim already saved.
        const bool got = std::find(claimed.begin(), claimed.end(), row.min) != claimed.end();
        item.Gou->SetActive(got);
        if (got) {
            AtlasManager::SetImageGray(item.Icon);
        } else {
            // Set back explicitly, because the same item is bound again and may still be grey from
            // an earlier claim.
            AtlasManager::SetImageNormal(item.Icon);
        }
    }
    OnlineProcess->SetFillAmount(Fill(sign.OnlineMinute(), mins));
}

}  // namespace quox
