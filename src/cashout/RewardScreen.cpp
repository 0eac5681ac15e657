/*
 * Small helpers that reward pop-ups share, working on the parameter list, the settings and the
 * services in a GameContext. A missing player, view manager or battle page, or a ConfigError, ends
 * in a neutral result that the caller can go on with.
 */
#include "cashout/RewardScreen.h"

#include <optional>

#include "platform/Log.h"
#include "tables/Config.h"
#include "ui/GameContext.h"
#include "ui/IBattleMainPage.h"
#include "ui/UIManager.h"

namespace quox {

UIAction CallbackAt(const UIParams& parms, size_t index) {
    std::optional<UIAction> action = OptionalParam<UIAction>(parms, index);
    // Both the optional and the function inside it are tested, so callers need a single check
    // before calling the result.
    return action && *action ? *action : UIAction{};
}

namespace {

template <class T>
T Setting(std::string_view key, T fallback) {
    try {
        // ConfigError is the one exception type turned into the fallback; another type would pass
        // through to the caller.
        return Config::Get<T>(key, fallback);
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        return fallback;
    }
}

}  // namespace

float SettingFloat(std::string_view key, float fallback) {
    return Setting<float>(key, fallback);
}

int SettingInt(std::string_view key, int fallback) {
    return Setting<int>(key, fallback);
}

PlayerData* RewardPlayer(const GameContext& ctx) {
    PlayerData* player = ctx.Player();
    if (player == nullptr) {
        Log::Error("no player record: the reward pop-up grants nothing");
    }
    return player;
}

void CloseIfShown(const GameContext& ctx, const UIBase& screen) {
    if (ctx.ui == nullptr || ctx.ui->CurrentUI() != &screen) {
        return;
    }
    ctx.ui->CloseUI();
}

void ShowMoneyFly(const GameContext& ctx, int64_t add) {
    if (ctx.battlePage == nullptr) {
        return;
    }
    ctx.battlePage->ShowFlyRed();
    ctx.battlePage->ShowJumpMoney(add, EGetMoneyType::Board, false);
}

}  // namespace quox
