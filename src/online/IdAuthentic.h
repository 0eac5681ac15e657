#pragma once
// The client of the real-name verification service: keeps the player's verification record
// (under "ID_Quox", enciphered with the save cipher), asks the service whether the player is
// verified, submits a name and identity-card number, and reports the log-in of a verified
// player. Every form is signed with the app secret of the version document. The secret, the
// name and the card number never reach a log line.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "online/IDInfo.h"
#include "online/IDRequest.h"
#include "online/NetError.h"

namespace quox {

class DataManager;
class ICryption;
class IHttpClient;
class ITexts;
class SDKManager;

class IdAuthentic : public SingletonBehaviour<IdAuthentic> {
public:
    static constexpr const char* TypeName = "IdAuthentic";
    // The store key of the verification record.
    static inline const std::string IdKey = "ID_Quox";

    // A client sending through http, asking sdk for the app ids and data for the player id,
    // the save cipher and the store (all borrowed, outliving the service); texts gives the
    // localised "net_error" (may be none). The base address is the setting "IdServiceUrl"
    // (logged when missing); the setting "IdAppSecret", when present, is the enciphered app
    // secret used until a version document delivers one.
    IdAuthentic(IHttpClient& http, SDKManager& sdk, DataManager& data,
                const ITexts* texts = nullptr);
    ~IdAuthentic() override;

    // Path suffix of the query and the submission.
    std::string AndroidVersion = "/v2";
    // Path of the submission of a name and card number.
    std::string CheckID = "api/open/realNameAuth";
    // Path of the query for the stored verification.
    std::string QueryName = "api/open/queryRealName";
    // Path of the log-in report (sent without the suffix).
    std::string Login = "api/open/loginReport";
    // Transport time-out and countdown of each request, seconds.
    int Timeout = 3;
    // The player's verification record, or none.
    std::optional<IDInfo> idInfo;

    // Base address of the service, ending with the path separator.
    const std::string& Url() const { return _url; }
    void SetUrl(std::string url) { _url = std::move(url); }
    // The app secret the forms are signed with ("" until one is set).
    const std::string& AppSecret() const { return _appSecret; }

    // Reads "ID_Quox" into idInfo; an empty, undecipherable or unreadable record leaves
    // idInfo as it is.
    void LoadIDInfo();
    // 0 no record; 1 a record of age 17 or less; 2 an adult with status 2 (pending);
    // 3 an adult with any other status.
    int idState() const;
    // Deciphers str with the app-wide cipher and keeps it as the app secret; an empty text
    // changes nothing, one that does not decipher is logged and changes nothing.
    void setAppSecret(std::string_view str);
    // Keeps data as idInfo and stores it under "ID_Quox".
    void setIDInfo(const IDInfo& data);

    // Asks the service for this player's verification (logs "sendQuery").
    std::shared_ptr<IDRequest> sendQuery(IDRequest::CallbackHandler callbackHandler,
                                         IDRequest::ErrorHandler errorHandler);
    // Submits a name and an identity-card number (logs "sendCheckID").
    std::shared_ptr<IDRequest> sendCheckID(const std::string& checkName, const std::string& checkId,
                                           IDRequest::CallbackHandler callbackHandler,
                                           IDRequest::ErrorHandler errorHandler);
    // Reports the log-in of the verified player, without callbacks.
    std::shared_ptr<IDRequest> sendLoginReport();

    // MD5 of the UTF-8 bytes of input as 32 lower-case hex digits.
    static std::string GetMD5WithString(std::string_view input);
    // str + "&sign=" + GetMD5WithString(str + ":" + AppSecret).
    static std::string GetSendStr(std::string_view str, std::string_view AppSecret);

    // Requests being polled.
    int PendingRequests() const { return static_cast<int>(_requests.size()); }
    // Errors of the requests that timed out, oldest first.
    const std::deque<NetError>& TimedOutErrors() const { return _errors; }

protected:
    // Registers the service and loads the stored record.
    void OnCreate() override;
    // Polls every request with the frame time.
    void Update(float dt) override;

private:
    // Posts the signed form data to url; none (nothing sent) for empty data.
    std::shared_ptr<IDRequest> Send(const std::string& url, const std::string& data,
                                    IDRequest::CallbackHandler callbackHandler,
                                    IDRequest::ErrorHandler errorHandler);
    std::string PlayerId() const;

    IHttpClient& _http;
    SDKManager& _sdk;
    DataManager& _data;
    const ITexts* _texts;
    std::string _url;
    std::string _appSecret;
    std::shared_ptr<ICryption> _cryption;
    std::vector<std::shared_ptr<ServiceRequest>> _requests;
    std::vector<std::shared_ptr<ServiceRequest>> _remove;
    std::deque<NetError> _errors;
};

}  // namespace quox
