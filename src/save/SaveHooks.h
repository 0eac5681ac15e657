#pragma once
// What the save store and the player record call in other parts of the game. Each member
// may be empty: a call without it writes a log line and goes on with a neutral answer, so
// the records work before (and without) those parts.
//
// Screen parameters are passed as the screens receive them: amounts as int, money sources
// as EGetMoneyType, "none" as an empty std::any, callbacks as std::function<void()>.

#include <any>
#include <functional>
#include <string>
#include <vector>

namespace quox {

class IHost;

struct SaveHooks {
    // The host application: getVersion, SDKRegister, levelUp and getRedPocket. Borrowed.
    IHost* host = nullptr;
    // Audit mode (SDKManager.InAudit); false without it.
    std::function<bool()> inAudit;
    // True while some screen is visible (UIManager.CurrentUI is not none); false without it.
    std::function<bool()> screenVisible;
    // Opens a screen by name with positional parameters (UIManager.ShowUI).
    std::function<void(const std::string& name, std::vector<std::any> parameters)> showUI;
    // Sends the game-server request "syncadcount" with an empty body and calls back with the
    // reply text when it succeeds (failures are silent).
    std::function<void(std::function<void(const std::string& reply)> onReply)> requestSyncAdCount;
    // Starts the daily robot schedule (RobotTask.Init) once the public record is loaded.
    std::function<void()> robotTaskInit;
    // The device's unique identifier; without it a newly made GUID is the player id.
    std::function<std::string()> deviceUniqueIdentifier;
};

}  // namespace quox
