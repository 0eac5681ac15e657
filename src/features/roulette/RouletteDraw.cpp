/*
 * Carries a roulette draw from the press to the prize, leaving the animation to the screen. Start
 * checks the draws left, plays a video where one is needed and goes on to Begin, which picks a
 * row, counts the draw, saves and passes the row to the screen's callback. The screen calls
 * GiveReward when its animation is over. The counters live in the player record, which is fetched
 * anew on each call.
 */
#include "features/roulette/RouletteDraw.h"

#include <utility>

#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardAds.h"
#include "platform/Log.h"
#include "save/ELevelUpExpType.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "save/RouletteData.h"
#include "save/SevenGoalData.h"
#include "save/TaskData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

RouletteData* RouletteDraw::Data() const {
    PlayerData* player = _ctx.Player();
    if (player == nullptr) {
        Log::Error("roulette: no player record");
        return nullptr;
    }
    return &player->RouletteData;
}

int RouletteDraw::LeaveCount() const {
    RouletteData* data = Data();
    if (data == nullptr) {
        return 0;
    }
    // The reset comes before the count is read, so the first call in a new part of the day already
    // returns the renewed number.
    if (data->CheckReset()) {
        _ctx.SavePlayer();
    }
    return data->LeaveCount();
}

bool RouletteDraw::IsAdRoulette() const {
    RouletteData* data = Data();
    return data != nullptr && data->IsAdRoulette();
}

std::string RouletteDraw::LeaveText() const {
    return "剩余次数：" + std::to_string(LeaveCount());
}

void RouletteDraw::Start(std::weak_ptr<bool> alive,
                         std::function<void(const RouletteConfig&)> begin) const {
    // This call has to precede IsAdRoulette, which reads the same counters but does not reset them
    // itself.
    if (LeaveCount() <= 0) {
        _ctx.Toast(_ctx.GetString("roulette_nocount"));
        return;
    }
    if (!IsAdRoulette()) {
        Begin(begin);
        return;
    }
    PlayVideoAd(_ctx.sdk, AdType::Roulette,
                [this, alive = std::move(alive), begin = std::move(begin)] {
                    // A screen such as RouletteView owns its draw object, so alive is tested
                    // before this or begin is touched; both may be gone when the video ends.
                    if (!alive.expired()) {
                        Begin(begin);
                    }
                });
}

void RouletteDraw::Begin(const std::function<void(const RouletteConfig&)>& begin) const {
    RouletteData* data = Data();
    const auto table = TableManager::GetTable<RouletteTbl>();
    const auto row = table ? table->Random() : std::nullopt;
    // Tested before anything is counted, so a missing table or row costs the player no draw.
    if (data == nullptr || !row) {
        Log::Error("roulette: no row to draw");
        return;
    }
    // The draw is counted and saved before the screen starts to animate, so a turn that is cut
    // short still counts as used.
    ++data->TodayCount;
    _ctx.Player()->SevenGoalDatas.AddTaskProgress(SevenGoalType::Roulette, 1);
    _ctx.SavePlayer();
    begin(*row);
}

void RouletteDraw::GiveReward(const RouletteConfig& row) const {
    switch (static_cast<RouletteRewardType>(row.rewardType)) {
        case RouletteRewardType::Energy:
            GetFreeEnergyView::Show(_ctx, {.free = !row.Ad(), .energy = row.count});
            break;
        case RouletteRewardType::RedPocket:
            GetMoneyView::Show(_ctx, {.amount = row.count, .source = EGetMoneyType::Roulette});
            break;
        case RouletteRewardType::Box:
            GetBoxView::Show(_ctx, {.free = true, .boxes = row.count});
            break;
        case RouletteRewardType::AuditMoney:
            GetMoneyView::Show(_ctx, {.amount = row.count,
                                      .source = EGetMoneyType::Sell,
                                      .auditLook = true});
            break;
        default:
            Log::Error("roulette: no prize of kind " + std::to_string(row.rewardType));
            break;
    }
    // Reached for an unknown prize kind too: experience and task progress depend on the draw, not
    // on what it won.
    if (PlayerData* player = _ctx.Player()) {
        player->AddExp(ELevelUpExpType::Roulette);
        player->TaskData.AddTaskCount(ETaskType::Roulette, 1);
        _ctx.SavePlayer();
    }
}

}  // namespace quox
