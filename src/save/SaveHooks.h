#pragma once
// What the save store and the player record call in other parts of the game. Each member
// may be empty: a call without it writes a log line and goes on with a neutral answer, so
// the records work before (and without) those parts.

#include <functional>
#include <string>

#include "save/EGetMoneyType.h"

namespace quox {

class IHost;

// A money pop-up the player record asks for when a level is won.
struct MoneyPopup {
    // The boss red packet pop-up (its amounts wait in BossRedPocketList), or one amount.
    bool bossMoney = false;
    int amount = 0;
    EGetMoneyType source = EGetMoneyType::Sell;
    bool auditLook = false;        // the neutral look of audit mode
    std::function<void()> onGet;  // after a free take
};

struct SaveHooks {
    // The host application: getVersion, SDKRegister, levelUp and getRedPocket. Borrowed.
    IHost* host = nullptr;
    // Audit mode (SDKManager.InAudit); false without it.
    std::function<bool()> inAudit;
    // True while some screen is visible (UIManager.CurrentUI is not none); false without it.
    std::function<bool()> screenVisible;
    // Opens a money pop-up.
    std::function<void(MoneyPopup popup)> showMoney;
    // Sends the game-server request "syncadcount" with an empty body and calls back with the
    // reply text when it succeeds (failures are silent).
    std::function<void(std::function<void(const std::string& reply)> onReply)> requestSyncAdCount;
    // Starts the daily robot schedule (RobotTask.Init) once the public record is loaded.
    std::function<void()> robotTaskInit;
    // The device's unique identifier; without it a newly made GUID is the player id.
    std::function<std::string()> deviceUniqueIdentifier;
};

}  // namespace quox
