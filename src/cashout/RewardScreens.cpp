/*
 * Hands each request to the static Show of one pop-up view, together with the stored context,
 * which must outlive this object.
 */
#include "cashout/RewardScreens.h"

#include "cashout/BossGetMoneyView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/WithDrawView.h"
#include "save/SaveHooks.h"

namespace quox {

void RewardScreens::ShowMoney(const MoneyPopup& popup) {
    // The boss pop-up gets the context alone: amount, source, onGet and auditLook of the request
    // are not used on this path.
    if (popup.bossMoney) {
        BossGetMoneyView::Show(_ctx);
        return;
    }
    GetMoneyView::Show(_ctx, {.amount = popup.amount,
                              .source = popup.source,
                              .onGet = popup.onGet,
                              .auditLook = popup.auditLook});
}

void RewardScreens::ShowEnergy(int energy, UIAction onGet) {
    GetFreeEnergyView::Show(_ctx, {.free = true, .energy = energy, .onGet = std::move(onGet)});
}

void RewardScreens::ShowWithdraw() {
    WithDrawView::Show(_ctx);
}

}  // namespace quox
