/*
 * Reports the player's account, device and channel to the risk-control service and follows each
 * report to its end. sendRiskControl gathers the values, signs and encodes them, starts the
 * request and lists it. The frame update then polls that list, which is where replies and
 * time-outs reach the callbacks.
 */
#include "online/RiskControl.h"

#include <utility>

#include "core/StringFormat.h"
#include "online/IdAuthentic.h"
#include "online/SDKManager.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "save/NoCryption.h"

namespace quox {

RiskControl::RiskControl(IHttpClient& http, SDKManager& sdk, DataManager& data,
                         IdAuthentic& idAuthentic, const ITexts* texts)
    : _http(http),
      _sdk(sdk),
      _data(data),
      _idAuthentic(idAuthentic),
      _texts(texts),
      _cryption(std::make_shared<NoCryption>()) {}

RiskControl::~RiskControl() = default;

void RiskControl::Update(float dt) {
    RequestLife::PollAll(_requests, _remove, _errors, dt);
}

std::shared_ptr<RiskRequest> RiskControl::sendRiskControl(
    RiskRequest::CallbackHandler callbackHandler, RiskRequest::ErrorHandler errorHandler) {
    Log::Info("sendRiskControl");
    const PlayerData* player = _data.PlayerData();
    const std::string account = player != nullptr ? player->GUID : std::string();
    // Check type 1 needs a loaded record marked as new; without a record the account is empty and
    // the type is 2.
    const int checkType = player != nullptr && player->IsNewPlayer ? 1 : 2;
    const std::string form = Format(
        "account={0}&analytic_channel={1}&app_id={2}&channel_id={3}&check_type={4}&device_id={5}"
        "&package_name={6}&sub_app_id={7}&sub_pack_id={8}",
        account, _sdk.GetAnalyticChannel(), _sdk.GetAppID(), _sdk.GetChannelID(), checkType,
        _sdk.GetDeviceID(), _sdk.GetPackageName(), _sdk.GetSubAppID(), _sdk.GetSubPackID());
    const std::string data = GetSendStr(form, _idAuthentic.AppSecret());
    const std::optional<std::string> body = _cryption->ConductEncryption(data);
    // Without a body nothing is sent or listed and neither callback runs, so callers must handle
    // the null result.
    if (!body) {
        return nullptr;
    }
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = _idAuthentic.Url() + RiskUrl;
    request.body = *body;
    request.headers["Content-Type"] = "application/x-www-form-urlencoded";
    auto sent = std::make_shared<RiskRequest>(_http, std::move(request), _cryption, _texts);
    sent->SetCallbackHandler(std::move(callbackHandler));
    sent->SetErrorHandler(std::move(errorHandler));
    sent->Send(Timeout);
    // The list shares ownership, so the request lives until PollAll drops it even when the caller
    // ignores the returned pointer.
    _requests.push_back(sent);
    return sent;
}

std::string RiskControl::GetSendStr(const std::string& str, const std::string& AppSecret) {
    return IdAuthentic::GetSendStr(str, AppSecret);
}

}  // namespace quox
