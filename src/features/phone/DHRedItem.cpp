/*
 * Lays out one row once in the constructor and refills it through BindValue, which overwrites the
 * icon, both texts and the bar's fill, so the same row can be bound again whenever the chip count
 * changes.
 */
#include "features/phone/DHRedItem.h"

#include <algorithm>

#include "core/Look.h"
#include "features/phone/WinPhoneLottery.h"
#include "save/WinPhoneData.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Color BarTrack{232, 214, 190, 255};
constexpr float BarWidth = 170;

}  // namespace

DHRedItem::DHRedItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    Icon = &AddImage(*this, "Icon", "", {-Width / 2 + 30, 0}, {52, 52});
    Name = &AddText(*this, "Name", "", {10, 14}, {Width - 100, 30}, 18, Palette::PopupNote,
                    TextAlign::Left, true);
    Count = &AddText(*this, "Count", "", {Width / 2 - 50, 14}, {100, 30}, 18, Palette::PopupAmount,
                     TextAlign::Right, true);
    // The centre is BarWidth / 2 - Width / 2 + 70 = 85 - 150 + 70 = 5, so the bar's left edge lies
    // at -80, 70 in from the row's left edge. Progress repeats this rectangle and must move with
    // it.
    AddImage(*this, "Track", "", {BarWidth / 2 - Width / 2 + 70, -14}, {BarWidth, 14}, BarTrack);
    Progress = &AddImage(*this, "Progress", "", {BarWidth / 2 - Width / 2 + 70, -14},
                         {BarWidth, 14}, Palette::PopupHeader);
    Progress->fillMethod = FillMethod::Horizontal;
}

void DHRedItem::BindValue(const GameContext& ctx, const WinPhoneKind& kind, int chips) {
    Icon->sprite = ctx.GetSprite(kind.progressIcon);
    Name->text = ctx.GetString(kind.labelKey);
    Count->text = std::to_string(chips) + "/" + std::to_string(WinPhoneData::PrizeChips);
    // The cast makes the division fractional: 37 chips of 100 fill 0.37. Counts above PrizeChips
    // stay at a full bar, while the text still shows the real number.
    Progress->SetFillAmount(
        std::clamp(static_cast<float>(chips) / WinPhoneData::PrizeChips, 0.0f, 1.0f));
}

}  // namespace quox
