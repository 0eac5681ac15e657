/*
 * Runs the boot as a state machine: each frame Update calls the step of the current state, which
 * goes to Wait, starts a request or shows a message, and lets the reply choose the next state. The
 * full path is version check, table update if one is due, country check, identity check, log-in,
 * risk control and entry. Steps only raise the target _progress; UpdateProcess moves the bar after
 * it and loads the next scene once the bar is full. needCheckID, set by the version reply or the
 * SDK, decides along the way whether the identity step is taken.
 */
#include "boot/StartPage.h"

#include <utility>

#include "boot/IdPage.h"
#include "core/SceneLoader.h"
#include "core/StringFormat.h"
#include "online/IPInfo.h"
#include "online/IdAuthentic.h"
#include "online/NetWork.h"
#include "online/RiskControl.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/AES.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "tables/TablePackage.h"
#include "ui/AudioManager.h"
#include "ui/LocalizationManager.h"

namespace quox {

namespace {

const char* const kUpdateFailed = "更新失败，直接进入游戏";

}  // namespace

StartPage::StartPage(Services services, std::string name)
    : Node(std::move(name)), _services(services) {}

StartPage::~StartPage() {
    *_alive = false;
}

// Wraps a callback so that it does nothing once the page is destroyed. The wrapper holds the flag
// weakly, so a service that keeps it does not keep the flag alive. Both tests are needed: the flag
// can still exist but be false, between OnDestroy and the destructor.
template <class... Args>
std::function<void(Args...)> StartPage::Guard(std::function<void(Args...)> callback) const {
    std::weak_ptr<bool> alive = _alive;
    return [alive, callback = std::move(callback)](Args... args) {
        const std::shared_ptr<bool> live = alive.lock();
        if (live && *live && callback) {
            callback(args...);
        }
    };
}

// --- wiring

void StartPage::OnCreate() {
    if (SureTipBtn != nullptr) {
        _sureTipListener = SureTipBtn->onClick.AddListener([this] { OnClickSureTipBtn(); });
    }
    if (BtnAge != nullptr) {
        _ageListener = BtnAge->onClick.AddListener([this] { OnClickAgeBtn(); });
    }
    if (BtnCloseAge != nullptr) {
        _closeAgeListener = BtnCloseAge->onClick.AddListener([this] { OnClickCloseAgeBtn(); });
    }
}

// The flag falls here and not only in the destructor, so a guarded reply that arrives between the
// two no longer touches the widgets.
void StartPage::OnDestroy() {
    *_alive = false;
    if (SureTipBtn != nullptr) {
        SureTipBtn->onClick.RemoveListener(_sureTipListener);
    }
    if (BtnAge != nullptr) {
        BtnAge->onClick.RemoveListener(_ageListener);
    }
    if (BtnCloseAge != nullptr) {
        BtnCloseAge->onClick.RemoveListener(_closeAgeListener);
    }
}

void StartPage::OnClickSureTipBtn() {
    if (_tipsSureAction) {
        // Runs a copy, because the action may lead to ShowTips, which replaces _tipsSureAction
        // while it would still be running.
        std::function<void()> action = _tipsSureAction;
        action();
    }
}

void StartPage::OnClickAgeBtn() {
    if (AgeObj != nullptr) {
        AgeObj->SetActive(true);
    }
}

void StartPage::OnClickCloseAgeBtn() {
    if (AgeObj != nullptr) {
        AgeObj->SetActive(false);
    }
}

// --- boot start and the frame step

bool StartPage::HasServices() const {
    // Collects the names of all absent services, so one log line reports them together, such as
    // "SDKManager, NetWork". Audio and localization are not asked for: the code tests them for
    // null where it uses them.
    std::string missing;
    const auto need = [&missing](const void* service, const char* name) {
        if (service == nullptr) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    };
    need(_services.sdk, "SDKManager");
    need(_services.network, "NetWork");
    need(_services.idAuthentic, "IdAuthentic");
    need(_services.riskControl, "RiskControl");
    need(_services.data, "DataManager");
    need(_services.sceneLoader, "SceneLoader");
    need(_services.store, "the store");
    if (missing.empty()) {
        return true;
    }
    Log::Error("StartPage: the boot cannot run without " + missing);
    return false;
}

// Without its services the page stays in Wait, where no step runs and the steps can therefore use
// the service pointers untested. InAudit is read after CheckAuditTime, so the tables follow the
// state which that call leaves behind.
void StartPage::OnStart() {
    if (!HasServices()) {
        _state = State::Wait;
        return;
    }
    SDKManager& sdk = *_services.sdk;
    sdk.ClickLogin();
    if (sdk.BeCheckAudit()) {
        sdk.CheckAuditTime();
    }
    LoadTables(sdk.InAudit());
    _progress = 0;
    _state = State::Start;
    if (_services.audio != nullptr) {
        _services.audio->PlayLogin();
    }
    OnClickStartBtn();
}

// Chooses the first step. With update checks on, a start without a known version goes to the
// version check, and a known one goes straight to its kind of update. With them off, the version
// and country checks are both left out and the SDK alone says whether an identity check is needed.
void StartPage::OnClickStartBtn() {
    SDKManager& sdk = *_services.sdk;
    if (sdk.BeCheckUpdate()) {
        if (!_version) {
            _state = State::CheckVersion;
        } else if (_version->UpdateType == static_cast<int>(EUpdateType::Config)) {
            _state = State::UpdateTbl;
        } else if (_version->UpdateType == static_cast<int>(EUpdateType::Package)) {
            _state = State::UpdatePackage;
        }
        return;
    }
    needCheckID = sdk.GetCheckId();
    _state = needCheckID ? State::CheckID : State::Connect;
}

// The bar moves in every state, Wait included, so it keeps filling while a request is under way.
void StartPage::Update(float /*dt*/) {
    switch (_state) {
        case State::Start:
        case State::Wait:
            break;
        case State::CheckVersion:
            UpdateCheckVersion();
            break;
        case State::UpdateTbl:
            UpdateTbl();
            break;
        case State::UpdatePackage:
            UpdatePackage();
            break;
        case State::CheckIP:
            UpdateCheckIP();
            break;
        case State::CheckID:
            UpdateCheckID();
            break;
        case State::Connect:
            UpdateConnect();
            break;
        case State::EnterGame:
            _progress = 1;
            _state = State::Wait;
            break;
        case State::RiskControl:
            UpdateRiskControl();
            break;
    }
    UpdateProcess();
}

// The bar gains 0.01 a frame until it reaches the target, so a target of 0.3 takes about 30 frames
// and a whole boot at least about 100, however fast the replies come. If rounding leaves the sum
// just under 1, one more step carries it over. The frame after that loads the scene, and _loading
// keeps it to a single load.
void StartPage::UpdateProcess() {
    if (_currentPro >= 1.0f) {
        if (!_loading && _services.sceneLoader != nullptr) {
            _loading = true;
            _services.sceneLoader->Load();
        }
        return;
    }
    if (_currentPro < _progress) {
        _currentPro += 0.01f;
        if (ProgressSlider != nullptr) {
            ProgressSlider->SetValue(_currentPro);
        }
    }
}

// The stored flag, the SDK and the loaded tables have to agree on the audit state, so they change
// together here.
void StartPage::SetInAudit(bool inAudit) {
    _services.store->SetInt(DataManager::InAuditKey, inAudit ? 1 : 0);
    _services.sdk->SetInAudit(inAudit);
    LoadTables(inAudit);
}

void StartPage::LoadTables(bool inAudit) {
    TableManager::Init(inAudit);
    if (_services.audio != nullptr) {
        // Called after Init, so the voices are loaded again whenever the tables have been
        // replaced.
        _services.audio->LoadHeroVoices();
    }
}

// --- version check and table update

void StartPage::UpdateCheckVersion() {
    Log::Info("检查Version");
    // Wait is set before the download starts: otherwise the next frame would start a second one,
    // and setting it afterwards could overwrite the state chosen by a quick reply.
    _state = State::Wait;
    _progress = 0.3f;
    Download(
        _services.sdk->GetVersionURL(), [this](const std::string& body) { OnVersionText(body); },
        [this] { OnVersionFailed(); });
}

// A failed check or update does not stop the boot, which goes on to the country check with the
// installed tables.
void StartPage::OnVersionFailed() {
    Log::Info(kUpdateFailed);
    _state = State::CheckIP;
}

void StartPage::OnVersionText(const std::string& body) {
    std::string error;
    std::optional<VersionJson> reply = FromJsonText<VersionJson>(body, &error);
    if (!reply) {
        // An unreadable document counts as a failed check.
        Log::Error("the version document is unreadable: " + error);
        OnVersionFailed();
        return;
    }
    // These settings are taken from every readable reply, also when no update is due, since the
    // later steps rely on them.
    needCheckID = reply->CheckIds == 1;
    regionNames = reply->regionNames;
    _inguide = reply->Guide == 1;
    Log::Info(Format("needCheckID:{0}/{1}", needCheckID, _inguide));
    _services.idAuthentic->setAppSecret(reply->AppSecret);
    // Only a higher version updates: with 5 installed, a reply of 6 does and a reply of 5 goes on.
    // _version is kept only in the first case and gives the update steps their address.
    if (_services.data->Version() < reply->Version) {
        _version = reply;
        if (reply->UpdateType == static_cast<int>(EUpdateType::Config)) {
            _state = State::UpdateTbl;
        } else if (reply->UpdateType == static_cast<int>(EUpdateType::Package)) {
            _state = State::UpdatePackage;
        } else {
            // A kind of update this app does not know: go on as after a failed check.
            Log::Error(Format("unknown UpdateType:{0}", reply->UpdateType));
            OnVersionFailed();
        }
    } else {
        Log::Info("最新版本，进入游戏");
        _state = State::CheckIP;
    }
    // The new state takes effect at the next Update, so the audit flag and its tables are in place
    // before the update or country step runs.
    SetInAudit(reply->Audit == 1);
}

void StartPage::UpdateTbl() {
    const std::string url = _version ? _version->UpdateURL : std::string();
    Log::Info(Format("版本低，开始更新:{0}", url));
    _state = State::Wait;
    _progress = 0.6f;
    Download(
        url,
        [this](const std::string& body) {
            if (!ApplyPackage(body)) {
                OnVersionFailed();
                return;
            }
            Log::Info("更新完成，进入游戏");
            _state = State::CheckIP;
        },
        [this] { OnVersionFailed(); });
}

// Deciphers and parses the package, tests its tables, and only then stores and applies them. The
// first loop changes nothing, so a bad table at the end of the list cannot leave the earlier ones
// half installed.
bool StartPage::ApplyPackage(const std::string& body) {
    const std::optional<std::string> plain = AES::Decrypt(body);
    if (!plain) {
        Log::Error("the table package does not decipher");
        return false;
    }
    std::string error;
    const std::optional<TableJson> package = FromJsonText<TableJson>(*plain, &error);
    if (!package) {
        Log::Error("the table package is unreadable: " + error);
        return false;
    }
    const std::string languageAsset =
        _services.localization != nullptr ? _services.localization->textAsset : "Text";
    // A table that does not read is never stored: the next start would lose it. Such a
    // package is refused whole, so the installed tables and version stay as they were.
    for (const TableItem& item : package->TableList) {
        if (item.TableName.empty()) {
            Log::Error("the table package holds a table without a name");
            return false;
        }
        // The language text is no table, so it is not parsed as one; the second loop hands it to
        // the localization instead.
        if (item.TableName == languageAsset) {
            continue;
        }
        TableManager::EParseError parseError = TableManager::EParseError::None;
        std::string detail;
        TableManager::ParseTable(item.TableName, item.TableValue, &parseError, &detail);
        // Only BadJson refuses the package; other parse results let the table through.
        if (parseError == TableManager::EParseError::BadJson) {
            Log::Error("the table package's " + item.TableName + " is not a table: " + detail);
            return false;
        }
    }
    for (const TableItem& item : package->TableList) {
        // Each text is stored for later starts and also refreshed in memory, so this run uses it
        // without a restart.
        _services.store->SetString(item.TableName, item.TableValue);
        if (item.TableName == languageAsset) {
            if (_services.localization != nullptr) {
                _services.localization->RefreshDic(item.TableValue);
            }
        } else {
            TableManager::RefreshTbl(item.TableName, item.TableValue);
        }
    }
    if (_services.audio != nullptr) {
        _services.audio->LoadHeroVoices();
    }
    // The version is raised last. If the work is cut off earlier, the old number remains and the
    // next version check offers the update again.
    _services.data->SetVersion(_version ? _version->Version : _services.data->Version());
    return true;
}

// The boot ends here for this run: the state stays Wait and the action does not hide the message,
// so each tap on the button opens the address again.
void StartPage::UpdatePackage() {
    _state = State::Wait;
    const std::string url = _version ? _version->UpdateURL : std::string();
    SDKManager* sdk = _services.sdk;
    ShowTips("start_updatepackage", [sdk, url] { sdk->Activity().OpenURL(url); });
}

// --- IP country

void StartPage::UpdateCheckIP() {
    _state = State::Wait;
    _progress = 0.7f;
    // In audit the country is not asked for and the identity check is passed over, whatever
    // needCheckID says.
    if (_services.sdk->InAudit()) {
        _state = State::Connect;
        return;
    }
    if (IpCountryUrl.empty()) {
        Log::Error("no IP-country address (setting IpCountryUrl): the IP check is skipped");
        OnIpFailed();
        return;
    }
    Download(
        IpCountryUrl, [this](const std::string& body) { OnIpText(body); },
        [this] { OnIpFailed(); });
}

void StartPage::OnIpText(const std::string& body) {
    Log::Info(body);
    std::string error;
    const std::optional<IPInfo> info = FromJsonText<IPInfo>(body, &error);
    if (!info) {
        // An unreadable reply counts as a failed request.
        Log::Error("the IP-country reply is unreadable: " + error);
        OnIpFailed();
        return;
    }
    // Outside China the app switches to audit mode and drops the identity check. Inside China the
    // reply can lift the check by region but cannot bring it in: needCheckID may go from true to
    // false here, not the other way.
    if (!info->IsInChina()) {
        Log::Info("IP Not In China");
        SetInAudit(true);
        needCheckID = false;
        _state = State::Connect;
    } else if (needCheckID) {
        needCheckID = info->needCheckID(regionNames);
        _state = needCheckID ? State::CheckID : State::Connect;
    } else {
        needCheckID = false;
        _state = State::Connect;
    }
}

// With no country known, the decision made by the version reply stands.
void StartPage::OnIpFailed() {
    _state = needCheckID ? State::CheckID : State::Connect;
}

// --- identity check

void StartPage::UpdateCheckID() {
    _state = State::Wait;
    _services.data->Init();
    quox::IdAuthentic& id = *_services.idAuthentic;
    id.LoadIDInfo();
    const auto onQueryInfo = Guard(std::function<void(const std::optional<IDInfo>&)>(
        [this](const std::optional<IDInfo>& msg) { checkIDs(msg, false); }));
    switch (id.idState()) {
        case 0:
            id.sendQuery(onQueryInfo,
                         Guard(std::function<void(int)>([this](int) { ShowIdPanel(); })));
            break;
        case 1:
            ShowTips("IdAuthentic_age", [this] { Quit(); });
            break;
        case 2:
            id.sendQuery(onQueryInfo,
                         Guard(std::function<void(int)>([this](int) { _state = State::Connect; })));
            break;
        default:
            _state = State::Connect;
            break;
    }
}

// Judges a reply of the identity service. isQuery is true for a name and number typed into the
// form and false for the query made at the start. No reply or status 0 counts as not verified: a
// typed entry then uses up an attempt, while the starting query just opens the form.
void StartPage::checkIDs(const std::optional<IDInfo>& msg, bool isQuery) {
    if (!msg || msg->status == 0) {
        if (isQuery) {
            showCheckFail();
        } else {
            ShowIdPanel();
        }
        return;
    }
    _services.idAuthentic->setIDInfo(*msg);
    // The identity is kept for both outcomes, then the age decides: 18 goes on to log-in, 17 gets
    // the message and its button quits.
    if (msg->age > 17) {
        _state = State::Connect;
        HideIdPanel();
    } else {
        HideIdPanel();
        ShowTips("IdAuthentic_age", [this] { Quit(); });
    }
}

void StartPage::sendCheckID(const std::string& checkName, const std::string& checkId) {
    if (_services.idAuthentic == nullptr || _checkPending) {
        return;
    }
    // Set before the request goes out and cleared by either reply. While it is set further
    // submissions are dropped, so one entry cannot use up two attempts.
    _checkPending = true;
    _services.idAuthentic->sendCheckID(
        checkName, checkId,
        Guard(std::function<void(const std::optional<IDInfo>&)>(
            [this](const std::optional<IDInfo>& msg) {
                _checkPending = false;
                Log::Info("CheckID status:" + (msg ? std::to_string(msg->status) : "none"));
                checkIDs(msg, true);
            })),
        Guard(std::function<void(int)>([this](int code) {
            _checkPending = false;
            Log::Info("CheckID errorCode:" + std::to_string(code));
            showCheckFail();
        })));
}

// Refused entries and failed requests count alike. The first and second failure lead back to an
// emptied form; the third leaves only the button that quits.
void StartPage::showCheckFail() {
    checkIDCount += 1;
    HideIdPanel();
    if (checkIDCount < 3) {
        ShowTips("IdAuthentic_fail", [this] {
            HideTips();
            ShowIdPanel();
        });
    } else {
        ShowTips("IdAuthentic_failMax", [this] { Quit(); });
    }
}

void StartPage::ShowIdPanel() {
    if (idPanel == nullptr) {
        Log::Error("StartPage: no identity panel");
        return;
    }
    idPanel->SetActive(true);
    // Needed at each opening: it hands over this page, without which the form submits nothing, and
    // clears the texts of the last attempt.
    idPanel->onOpen(this);
}

void StartPage::HideIdPanel() {
    if (idPanel != nullptr) {
        idPanel->SetActive(false);
    }
}

// --- log-in and risk control

void StartPage::UpdateConnect() {
    _progress = 0.8f;
    DataManager& data = *_services.data;
    data.Init();
    _state = State::Wait;
    SDKManager& sdk = *_services.sdk;
    if (sdk.InAudit()) {
        _services.network->SendAuidt();
    }
    PlayerData* player = data.PlayerData();
    if (player == nullptr) {
        Log::Error("StartPage: no player record after DataManager.Init");
        return;
    }
    // The server can end the guide but not start it: a player in the guide with Guide 0 leaves it,
    // and one who has finished stays out even with Guide 1.
    if (player->InGuide) {
        player->InGuide = _inguide;
    }
    Log::Info(player->InGuide ? "True" : "False");
    if (needCheckID && !sdk.InAudit()) {
        _services.idAuthentic->sendLoginReport();
    }
    _services.network->Connect(
        player->GUID,
        Guard(std::function<void(bool)>([this](bool success) { connectBack(success); })));
}

// A failure offers another try, and that try reports back here, so the player can repeat it
// without limit. The record is read anew at each tap.
void StartPage::connectBack(bool success) {
    if (success) {
        _state = State::RiskControl;
        return;
    }
    ShowTips("connect_fail", [this] {
        HideTips();
        const PlayerData* player = _services.data->PlayerData();
        _services.network->Connect(
            player != nullptr ? player->GUID : std::string(),
            Guard(std::function<void(bool)>([this](bool ok) { connectBack(ok); })));
    });
}

// The last request before entry. Unlike the version and country steps, a failure here quits the
// game instead of going on.
void StartPage::UpdateRiskControl() {
    _state = State::Wait;
    _progress = 0.9f;
    _services.riskControl->sendRiskControl(
        Guard(std::function<void(const RiskInfo&)>(
            [this](const RiskInfo&) { _state = State::EnterGame; })),
        Guard(std::function<void(int)>([this](int code) {
            Log::Error("riskErr:" + std::to_string(code));
            Quit();
        })));
}

// --- message panel and downloads

void StartPage::ShowTips(const std::string& key, std::function<void()> action) {
    _tipsSureAction = std::move(action);
    if (Tips != nullptr) {
        Tips->text =
            _services.localization != nullptr ? _services.localization->GetString(key) : key;
    }
    if (TipsObj != nullptr) {
        TipsObj->SetActive(true);
    }
}

void StartPage::HideTips() {
    if (TipsObj != nullptr) {
        TipsObj->SetActive(false);
    }
}

void StartPage::Quit() {
    _services.sdk->GameQuit();
}

void StartPage::Download(std::string url, std::function<void(const std::string&)> onText,
                         std::function<void()> onError) {
    StartRoutine(DownloadRoutine(std::move(url), std::move(onText), std::move(onError)));
}

// The parameters are taken by value because the routine is suspended during the request, and
// references to the caller's objects would dangle by then.
Routine StartPage::DownloadRoutine(std::string url, std::function<void(const std::string&)> onText,
                                   std::function<void()> onError) {
    // Shared with both callbacks, so the code after the wait can tell whether one of them ran. If
    // neither did, onError runs, and the step that is in Wait still gets an answer.
    auto settled = std::make_shared<bool>(false);
    // Kept in a local: the nested routine must outlive the wait.
    Routine request = _services.network->Request(
        std::move(url),
        [settled, onText](const std::string& text) {
            *settled = true;
            onText(text);
        },
        [settled, onError] {
            *settled = true;
            onError();
        });
    co_await request;
    if (!*settled) {
        // A reply that is neither text nor failure: go on as after a failed request.
        onError();
    }
}

}  // namespace quox
