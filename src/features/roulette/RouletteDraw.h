#pragma once
// What the two roulette screens (the cards and the wheel) share: the draws left in this part
// of the day, starting a draw (a video first where the draw number asks for one) and handing
// out the drawn prize through the reward pop-ups.

#include <functional>
#include <memory>
#include <string>

#include "tables/RouletteTbl.h"
#include "ui/UIParams.h"

namespace quox {

struct GameContext;
struct RouletteData;

// The prize kinds of the roulette rows.
enum class RouletteRewardType : int {
    Energy = 1,
    RedPocket = 2,
    Box = 3,
    AuditMoney = 4,
};

class RouletteDraw {
public:
    explicit RouletteDraw(const GameContext& ctx) : _ctx(ctx) {}

    // The roulette counters of the player record, or none before it was loaded (logged).
    RouletteData* Data() const;
    // Draws left in this part of the day; a new part resets the counter and saves the record.
    int LeaveCount() const;
    // True when the next draw needs a video.
    bool IsAdRoulette() const;
    // "剩余次数：" followed by the draws left.
    std::string LeaveText() const;

    // The press on a screen's draw button while it is idle: the "roulette_nocount" toast
    // when no draw is left; else, after a watched video where one is needed, the draw is
    // counted (with the seven-day goal), the record saved and begin runs with the drawn row.
    // A failed video, a closed screen (alive expired) or a table without a usable row
    // (logged) counts nothing.
    void Start(std::weak_ptr<bool> alive, std::function<void(const RouletteConfig&)> begin) const;

    // Hands out row's prize through its pop-up (nothing for a kind outside 1–4), then counts
    // the experience and the roulette task.
    void GiveReward(const RouletteConfig& row) const;

private:
    void Begin(const std::function<void(const RouletteConfig&)>& begin) const;

    const GameContext& _ctx;
};

}  // namespace quox
