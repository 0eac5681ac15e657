#pragma once
// Fills a prize screen's rows: the prize rows of a table, the highest level first, one per
// item widget of the layout (items past the rows hidden), the list scrolled to the lowest
// prize that can be claimed, else to the next one to reach.

#include <algorithm>
#include <functional>
#include <vector>

#include "features/levelup/LevelPrize.h"
#include "platform/ScrollList.h"
#include "ui/GameContext.h"

namespace quox {

// Item: a widget with Init(row, rewardFinish) and Prize(); Row: a table row with Level.
template <class Item, class Row>
void FillPrizeList(const GameContext& ctx, ELevelLadder ladder, const std::vector<Item*>& items,
                   std::vector<Row> rows, ScrollList& list,
                   const std::function<void()>& rewardFinish) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.Level > b.Level; });
    std::vector<LevelPrize> prizes;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool hasRow = i < rows.size();
        items[i]->SetActive(hasRow);
        if (hasRow) {
            items[i]->Init(rows[i], rewardFinish);
            prizes.push_back(items[i]->Prize());
        }
    }
    list.Rebuild();
    if (const PlayerData* player = ctx.Player()) {
        // One row above the focus stays in sight.
        const int focus = LevelPrizeClaim(ctx, ladder).FocusIndex(prizes, *player);
        list.ScrollToIndex(std::max(0, focus - 1));
    }
}

}  // namespace quox
