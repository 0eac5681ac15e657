#pragma once
// The risk-control report, the last step of the boot: the player's account, device and
// channel, signed with the identity service's app secret and posted to the same service;
// the boot waits for its verdict.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "online/NetError.h"
#include "online/RiskInfo.h"
#include "online/RiskRequest.h"

namespace quox {

class DataManager;
class ICryption;
class IHttpClient;
class IdAuthentic;
class ITexts;
class SDKManager;

class RiskControl : public SingletonBehaviour<RiskControl> {
public:
    static constexpr const char* TypeName = "RiskControl";

    // A client sending through http, asking sdk for the device and channel values, data for
    // the player record and idAuthentic for the service address and the app secret (all
    // borrowed, outliving the service); texts gives the localised "net_error" (may be none).
    RiskControl(IHttpClient& http, SDKManager& sdk, DataManager& data, IdAuthentic& idAuthentic,
                const ITexts* texts = nullptr);
    ~RiskControl() override;

    // Path of the report below the identity service's address.
    std::string RiskUrl = "api/open/riskControl";
    // Transport time-out and countdown of the report, seconds.
    int Timeout = 3;

    // Sends the report (logs "sendRiskControl"): callbackHandler(info) when the service
    // answers code 0, errorHandler(code) for any other code, or 1001 for a failure.
    std::shared_ptr<RiskRequest> sendRiskControl(RiskRequest::CallbackHandler callbackHandler,
                                                 RiskRequest::ErrorHandler errorHandler);
    // The same signing as the identity service's.
    static std::string GetSendStr(const std::string& str, const std::string& AppSecret);

    // Requests being polled.
    int PendingRequests() const { return static_cast<int>(_requests.size()); }
    // Errors of the requests that timed out, oldest first.
    const std::deque<NetError>& TimedOutErrors() const { return _errors; }

protected:
    // Polls every request with the frame time.
    void Update(float dt) override;

private:
    IHttpClient& _http;
    SDKManager& _sdk;
    DataManager& _data;
    IdAuthentic& _idAuthentic;
    const ITexts* _texts;
    std::shared_ptr<ICryption> _cryption;
    std::vector<std::shared_ptr<ServiceRequest>> _requests;
    std::vector<std::shared_ptr<ServiceRequest>> _remove;
    std::deque<NetError> _errors;
};

}  // namespace quox
