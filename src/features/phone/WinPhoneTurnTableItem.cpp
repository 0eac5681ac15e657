/*
 * Builds one wheel slot and fills it by reward type. BindValue sets the label and icon, while
 * SetLight only toggles the overlay, so binding a slot again leaves its light as it is.
 */
#include "features/phone/WinPhoneTurnTableItem.h"

#include "core/Look.h"
#include "features/phone/WinPhoneLottery.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Color SlotBody{255, 250, 238, 255};
// The alpha of 150 keeps the icon and label visible through the light.
constexpr Color SlotLight{255, 214, 64, 150};

}  // namespace

WinPhoneTurnTableItem::WinPhoneTurnTableItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Side, Side};
    auto [frame, body] =
        AddFramedPanel(*this, "Frame", "Body", {0, 0}, size, 5, Palette::PopupFrame, SlotBody);
    (void)frame;
    (void)body;
    Icon = &AddImage(*this, "Icon", "", {0, 20}, {72, 72});
    Name = &AddText(*this, "Name", "", {0, -38}, {Side - 12, 44}, 17, Palette::PopupNote,
                    TextAlign::Center, true);
    Occlude = &AddImage(*this, "Occlude", "", {0, 0}, size, SlotLight);
    Occlude->SetActive(false);
}

void WinPhoneTurnTableItem::BindValue(const GameContext& ctx, const TurntableRewardInfo& info) {
    // Kind gives null for a type outside the eight. Such a slot gets an empty label and the
    // fallback icon, so no text of an earlier binding remains.
    const WinPhoneKind* kind = WinPhoneLottery::Kind(info.rewardType);
    Name->text = kind != nullptr ? ctx.GetString(kind->labelKey) : std::string();
    Icon->sprite =
        ctx.GetSprite(kind != nullptr ? kind->wheelIcon : WinPhoneLottery::OtherWheelIcon);
}

void WinPhoneTurnTableItem::SetLight(bool on) {
    Occlude->SetActive(on);
}

}  // namespace quox
