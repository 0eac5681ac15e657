#pragma once
// The boot screen of the scene "start": its state machine checks the app version, applies a
// table update, checks the IP country, runs the real-name identity check, logs in to the game
// server and sends the risk-control report, one state per frame step, while a progress bar
// fills one hundredth per frame; when the bar is full the game scene "main" is loaded.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/IDInfo.h"
#include "online/VersionJson.h"
#include "platform/Listeners.h"
#include "platform/Node.h"

namespace quox {

class AudioManager;
class Button;
class DataManager;
class IKeyValueStore;
class IdAuthentic;
class IdPage;
class LocalizationManager;
class NetWork;
class RiskControl;
class SDKManager;
class SceneLoader;
class Slider;
class Text;

class StartPage : public Node {
public:
    // The boot's states; every handler moves to Wait at once and its request's callbacks
    // choose the next state.
    enum class State : int {
        Start = 0,
        Wait = 1,
        CheckVersion = 2,
        UpdateTbl = 3,
        UpdatePackage = 4,
        CheckIP = 5,
        CheckID = 6,
        Connect = 7,
        EnterGame = 8,
        RiskControl = 9,
    };

    // The services the boot drives (borrowed; they outlive the boot screen). Localisation
    // and audio may be missing (keys shown, no music); without one of the others the boot
    // logs which and does not start.
    struct Services {
        SDKManager* sdk = nullptr;
        NetWork* network = nullptr;
        quox::IdAuthentic* idAuthentic = nullptr;
        quox::RiskControl* riskControl = nullptr;
        DataManager* data = nullptr;
        LocalizationManager* localization = nullptr;
        AudioManager* audio = nullptr;
        SceneLoader* sceneLoader = nullptr;
        // Where "InAudit_Quox" and downloaded tables are kept.
        IKeyValueStore* store = nullptr;
    };

    // A boot screen on services; the scene data fills the widget fields before it enters
    // the world.
    explicit StartPage(Services services, std::string name = "StartPage");
    ~StartPage() override;

    // --- widgets, set by the scene data
    Slider* ProgressSlider = nullptr;
    // The message panel (hidden at start), its text and its one button.
    Node* TipsObj = nullptr;
    Text* Tips = nullptr;
    Button* SureTipBtn = nullptr;
    // The identity-entry panel (hidden at start).
    IdPage* idPanel = nullptr;
    // Opens and closes the age-rating notice AgeObj (hidden at start).
    Button* BtnAge = nullptr;
    Button* BtnCloseAge = nullptr;
    Node* AgeObj = nullptr;
    // Address of the IP-country service (plain HTTP GET, JSON reply).
    std::string IpCountryUrl;

    // Whether the identity check is required.
    bool needCheckID = false;
    // Regions in which the identity check applies (from the version document).
    std::optional<std::vector<std::string>> regionNames;
    // Failed identity submissions so far.
    int checkIDCount = 0;

    // Submits a name and an identity-card number (the identity panel's confirm button); a
    // second submission while one is answered is ignored.
    void sendCheckID(const std::string& checkName, const std::string& checkId);

    // The current state.
    State GetState() const { return _state; }
    // The value the progress bar shows, and the target it fills towards.
    float CurrentProgress() const { return _currentPro; }
    float TargetProgress() const { return _progress; }
    // The version document kept because it announced a newer version, or none.
    const std::optional<VersionJson>& PendingVersion() const { return _version; }
    // The server's first-run-guide switch (true until a version document says otherwise).
    bool GuideSwitch() const { return _inguide; }

protected:
    // Wires the message panel's button and the two age-notice buttons.
    void OnCreate() override;
    // Removes that wiring.
    void OnDestroy() override;
    // The boot start: login report, audit flag, tables, boot music, first state.
    void OnStart() override;
    // Runs the current state's handler, then the progress bar.
    void Update(float dt) override;

private:
    void OnClickStartBtn();
    void UpdateCheckVersion();
    void UpdateTbl();
    void UpdatePackage();
    void UpdateCheckIP();
    void UpdateCheckID();
    void UpdateConnect();
    void UpdateRiskControl();
    void UpdateProcess();
    void SetInAudit(bool inAudit);
    void checkIDs(const std::optional<IDInfo>& msg, bool isQuery);
    void showCheckFail();
    void connectBack(bool success);
    void OnClickSureTipBtn();
    void OnClickAgeBtn();
    void OnClickCloseAgeBtn();

    // The version document's answer, and what a failed or unreadable one leads to.
    void OnVersionText(const std::string& body);
    void OnVersionFailed();
    // Applies a table-update package; false when it is not a usable package.
    bool ApplyPackage(const std::string& body);
    void OnIpText(const std::string& body);
    void OnIpFailed();
    // Reloads every table for the audit flag (and the hero voices they name).
    void LoadTables(bool inAudit);
    // Shows the message panel with the text of key; its button then runs action.
    void ShowTips(const std::string& key, std::function<void()> action);
    void HideTips();
    void ShowIdPanel();
    void HideIdPanel();
    void Quit();
    // A plain GET through the game-server client that ends in exactly one of the two calls.
    void Download(std::string url, std::function<void(const std::string&)> onText,
                  std::function<void()> onError);
    Routine DownloadRoutine(std::string url, std::function<void(const std::string&)> onText,
                            std::function<void()> onError);
    // Wraps a callback of a request that may answer after this screen is gone.
    template <class... Args>
    std::function<void(Args...)> Guard(std::function<void(Args...)> callback) const;
    // True when every service the boot needs is there (logs the missing ones).
    bool HasServices() const;

    Services _services;
    State _state = State::Start;
    std::optional<VersionJson> _version;
    float _currentPro = 0;
    float _progress = 0;
    std::function<void()> _tipsSureAction;
    bool _inguide = true;
    bool _loading = false;
    bool _checkPending = false;
    ListenerId _sureTipListener = 0;
    ListenerId _ageListener = 0;
    ListenerId _closeAgeListener = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quox
