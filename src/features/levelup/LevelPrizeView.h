#pragma once
// The base of the level-up and hero-level screens: the dimmed pop-up panel with its title
// and close button, and the scrolling column of the layout's prize rows (Item widgets), which
// OnEnter fills from the prize rows of a table, the highest level first, one row per item
// (items past the rows hidden), scrolled to the lowest prize that can be claimed, else to
// the next one to reach.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cashout/RewardLook.h"
#include "cashout/RewardScreen.h"
#include "features/levelup/LevelItemLook.h"
#include "features/levelup/LevelPrize.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/ScrollList.h"
#include "platform/Text.h"
#include "ui/GameContext.h"
#include "ui/UIBase.h"

namespace quox {

template <class Item>
class LevelPrizeView : public UIBase {
public:
    static constexpr Vec2 PanelSize{680, 1120};

    Button* CloseBtn = nullptr;
    std::vector<Item*> Items;
    ScrollList* List = nullptr;

    // After an item's press: the screen's own widgets again.
    void RewardFinish() { BindValue(); }
    void ClickClose() { CloseIfShown(_ctx, *this); }

protected:
    // The panel titled title with count rows named itemName1… in a list at listPos of listSize.
    LevelPrizeView(const GameContext& ctx, std::string name, std::string title, int count,
                   Vec2 listPos, Vec2 listSize, const std::string& itemName)
        : UIBase(std::move(name)), _ctx(ctx) {
        RewardLook::AddDim(*this);
        _panel = &RewardLook::AddPanel(*this, PanelSize);
        _title = &RewardLook::AddTitle(*_panel, std::move(title));
        CloseBtn = &RewardLook::AddCloseButton(*_panel);
        List = &AddPrizeList(*_panel, listPos, listSize);
        for (int i = 0; i < count; ++i) {
            Items.push_back(&List->Content()->template Add<Item>(ctx, itemName + std::to_string(i + 1)));
        }
    }

    void OnCreate() override {
        UIBase::OnCreate();
        CloseBtn->onClick.AddListener([this] { ClickClose(); });
    }

    // Fills the rows from the prize rows of a table (Row: a row with Level), then BindValue.
    template <class Row>
    void Fill(ELevelLadder ladder, std::vector<Row> rows) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row& a, const Row& b) { return a.Level > b.Level; });
        std::vector<LevelPrize> prizes;
        for (size_t i = 0; i < Items.size(); ++i) {
            const bool hasRow = i < rows.size();
            Items[i]->SetActive(hasRow);
            if (hasRow) {
                Items[i]->Init(rows[i], [this] { RewardFinish(); });
                prizes.push_back(Items[i]->Prize());
            }
        }
        List->Rebuild();
        if (const PlayerData* player = _ctx.Player()) {
            // One row above the focus stays in sight.
            const int focus = LevelPrizeClaim(_ctx, ladder).FocusIndex(prizes, *player);
            List->ScrollToIndex(std::max(0, focus - 1));
        }
        BindValue();
    }
    // The screen's own widgets for the player.
    virtual void BindValue() = 0;

    const GameContext& _ctx;
    Image* _panel = nullptr;
    Text* _title = nullptr;
};

}  // namespace quox
