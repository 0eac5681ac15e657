#include "app/GameScreens.h"

#include <memory>

#include "cashout/AdRewardView.h"
#include "cashout/BossGetMoneyView.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardView.h"
#include "cashout/WithDrawView.h"
#include "ui/GameContext.h"
#include "ui/TipsPage.h"
#include "ui/UIManager.h"
#include "ui/UserCenterView.h"

namespace quox {

namespace {

bool Known(const char* name) {
    const auto names = UIManager::RegisteredNames();
    for (const auto& known : names) {
        if (known == name) {
            return true;
        }
    }
    return false;
}

template <class T>
void RegisterScreen(const char* name) {
    if (!Known(name)) {
        UIManager::Register(name, [] { return std::make_unique<T>(); });
    }
}

// A screen made on the game's services; its name joins registered.
template <class T>
void RegisterScreen(const char* name, const GameContext& ctx, std::vector<std::string>& registered) {
    if (!Known(name)) {
        UIManager::Register(name, [&ctx, name] { return std::make_unique<T>(ctx, name); });
        registered.emplace_back(name);
    }
}

}  // namespace

std::vector<std::string> GameScreens::RegisterAll(const GameContext& ctx) {
    std::vector<std::string> registered;
    RegisterScreen<TipsPage>(TipsPage::UiName);
    RegisterScreen<GetMoneyView>(GetMoneyView::UiName, ctx, registered);
    RegisterScreen<GetMoneyView>(GetMoneyView::AuditUiName, ctx, registered);
    RegisterScreen<BossGetMoneyView>(BossGetMoneyView::UiName, ctx, registered);
    RegisterScreen<RewardView>(RewardView::UiName, ctx, registered);
    RegisterScreen<GetFreeEnergyView>(GetFreeEnergyView::UiName, ctx, registered);
    RegisterScreen<GetFreeEnergyView>(GetFreeEnergyView::FreeUiName, ctx, registered);
    RegisterScreen<GetBoxView>(GetBoxView::UiName, ctx, registered);
    RegisterScreen<AdRewardView>(AdRewardView::UiName, ctx, registered);
    RegisterScreen<WithDrawView>(WithDrawView::UiName, ctx, registered);
    RegisterScreen<UserCenterView>(UserCenterView::UiName);
    return registered;
}

}  // namespace quox
