/*
 * Fills the view manager's table of screen factories. RegisterAll pairs a screen class with a
 * name, and nothing is constructed at that moment: the stored factory runs later, when a view
 * manager makes the screen and passes in its own GameContext. The table belongs to UIManager and
 * is reached through static calls, so the result does not depend on a particular view manager
 * existing yet.
 */
#include "app/GameScreens.h"

#include <memory>
#include <type_traits>

#include "cashout/AdRewardView.h"
#include "cashout/BossGetMoneyView.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardView.h"
#include "cashout/WithDrawView.h"
#include "features/benefits/DailyBenefitsView.h"
#include "features/benefits/PigView.h"
#include "features/levelup/LevelUpRewardView.h"
#include "features/levelup/YxjlView.h"
#include "features/phone/WinPhoneView.h"
#include "features/research/BookUIBase.h"
#include "features/research/HandBookView.h"
#include "features/research/TechnologyView.h"
#include "features/roulette/RouletteView.h"
#include "features/roulette/ZXView.h"
#include "features/sevengoal/SevenGoalView.h"
#include "features/sign/SignView.h"
#include "features/task/BonusView.h"
#include "features/task/TaskView.h"
#include "ui/GameContext.h"
#include "ui/TipsPage.h"
#include "ui/UIManager.h"
#include "ui/UserCenterView.h"

namespace quox {

namespace {

// Registers the screen class T under name (a name already registered is kept); each screen
// is made on the services of the view manager that makes it.
template <class T>
void RegisterScreen(const char* name) {
    // The first registration of a name wins. Calling RegisterAll twice therefore adds nothing the
    // second time, and a factory put under a name beforehand is not replaced.
    for (const auto& known : UIManager::RegisteredNames()) {
        if (known == name) {
            return;
        }
    }
    // The factory keeps the bare pointer, not a copy of the text, so name must point to characters
    // that live as long as the registration, as the UiName constants do.
    UIManager::Register(name, [name](GameContext& ctx) -> std::unique_ptr<UIBase> {
        // The widest constructor is tried first. A class whose name parameter has a default value
        // would also match the context-only test and would then never learn which name it was
        // opened under.
        if constexpr (std::is_constructible_v<T, GameContext&, const char*>) {
            return std::make_unique<T>(ctx, name);
        } else if constexpr (std::is_constructible_v<T, GameContext&>) {
            return std::make_unique<T>(ctx);
        } else {
            return std::make_unique<T>();
        }
    });
}

}  // namespace

void GameScreens::RegisterAll() {
    RegisterScreen<TipsPage>(TipsPage::UiName);
    RegisterScreen<GetMoneyView>(GetMoneyView::UiName);
    // One class may stand under two names. Each entry has its own factory with its own name, which
    // reaches the screen if its constructor accepts one.
    RegisterScreen<GetMoneyView>(GetMoneyView::AuditUiName);
    RegisterScreen<BossGetMoneyView>(BossGetMoneyView::UiName);
    RegisterScreen<RewardView>(RewardView::UiName);
    RegisterScreen<GetFreeEnergyView>(GetFreeEnergyView::UiName);
    RegisterScreen<GetFreeEnergyView>(GetFreeEnergyView::FreeUiName);
    RegisterScreen<GetBoxView>(GetBoxView::UiName);
    RegisterScreen<AdRewardView>(AdRewardView::UiName);
    RegisterScreen<WithDrawView>(WithDrawView::UiName);
    RegisterScreen<UserCenterView>(UserCenterView::UiName);
    RegisterScreen<SignView>(SignView::UiName);
    RegisterScreen<ZXView>(ZXView::UiName);
    RegisterScreen<RouletteView>(RouletteView::UiName);
    RegisterScreen<DailyBenefitsView>(DailyBenefitsView::UiName);
    RegisterScreen<PigView>(PigView::UiName);
    RegisterScreen<SevenGoalView>(SevenGoalView::UiName);
    RegisterScreen<BookUIBase>(BookUIBase::UiName);
    RegisterScreen<TechnologyView>(TechnologyView::UiName);
    RegisterScreen<HandBookView>(HandBookView::UiName);
    RegisterScreen<LevelUpRewardView>(LevelUpRewardView::UiName);
    RegisterScreen<YxjlView>(YxjlView::UiName);
    RegisterScreen<WinPhoneView>(WinPhoneView::UiName);
    RegisterScreen<TaskView>(TaskView::UiName);
    RegisterScreen<BonusView>(BonusView::UiName);
}

}  // namespace quox
