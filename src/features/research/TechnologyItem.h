#pragma once
// One row of the shop: energy or boxes for money units, or audit money for a reward video
// (the price is charged as well). The price is checked when buying and taken when the
// reward is taken; the day's count advances only for purchases by video.

#include <string>

#include "features/research/ResearchRow.h"
#include "tables/ShopTbl.h"

namespace quox {

class Button;
class Image;

class TechnologyItem : public ResearchRow<ShopTbl, ShopConfig> {
public:
    // The row named name ("TechnologyItem" + its row id), unbound.
    TechnologyItem(GameContext& ctx, std::string name);

    Text* Name = nullptr;
    Text* Price = nullptr;
    Button* BuyButton = nullptr;
    Button* AdBuyButton = nullptr;
    Image* awardTypeIcon = nullptr;

    // Reads ID from the name and Config from the table and shows them.
    void BindValue();
    // Either buy button: the reward pop-up of the row's kind (after a video for audit money).
    void ClickBuy();

protected:
    // Base creation step, then both buy buttons are wired.
    void OnCreate() override;

private:
    // The reward was taken: its price is paid.
    void Pay();
};

}  // namespace quox
