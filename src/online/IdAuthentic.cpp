/*
 * Signs and posts forms about the player's identity, and keeps the identity record in memory and
 * in the key-value store. LoadIDInfo and setIDInfo move the record through the DataManager cipher.
 * sendQuery, sendCheckID and sendLoginReport each build a form, sign it with GetSendStr and pass
 * it to Send, which starts the request and adds it to the list that Update polls. The secret is
 * read when a form is built, so setAppSecret affects later requests only.
 */
#include "online/IdAuthentic.h"

#include <utility>

#include "core/StringFormat.h"
#include "core/Utils.h"
#include "online/SDKManager.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/AES.h"
#include "save/DataManager.h"
#include "save/NoCryption.h"

namespace quox {

namespace {

// Current Unix time in whole seconds, as the forms carry it.
int64_t UnixSeconds() {
    // The time stamp is in milliseconds; the integer division drops the fraction, so 1999 becomes
    // 1.
    return Utils::GetTimeStamp(Clock::Now()) / 1000;
}

}  // namespace

IdAuthentic::IdAuthentic(IHttpClient& http, SDKManager& sdk, DataManager& data,
                         const ITexts* texts)
    : _http(http),
      _sdk(sdk),
      _data(data),
      _texts(texts),
      _cryption(std::make_shared<NoCryption>()) {
    if (std::optional<std::string> url = Settings::Get("IdServiceUrl")) {
        _url = *url;
    } else {
        Log::Error("setting IdServiceUrl is missing: the verification service cannot be reached");
    }
    if (std::optional<std::string> secret = Settings::Get("IdAppSecret")) {
        // The setting holds enciphered text, so it takes the same path as a later secret; if it
        // does not decipher, _appSecret stays empty.
        setAppSecret(*secret);
    }
}

IdAuthentic::~IdAuthentic() = default;

void IdAuthentic::OnCreate() {
    SingletonBehaviour::OnCreate();
    LoadIDInfo();
}

void IdAuthentic::Update(float dt) {
    RequestLife::PollAll(_requests, _remove, _errors, dt);
}

void IdAuthentic::LoadIDInfo() {
    IKeyValueStore* store = _data.Store();
    if (store == nullptr) {
        return;
    }
    const std::optional<std::string> stored = store->GetString(IdKey);
    // A missing key and an empty text both count as no saved record and are not logged, unlike a
    // record that fails to decipher or parse.
    if (!stored || stored->empty()) {
        return;
    }
    const std::optional<std::string> text = _data.decrypt(*stored);
    if (!text) {
        Log::Error("LoadIDInfo: the stored identity record does not decipher; ignored");
        return;
    }
    std::optional<IDInfo> info = FromJsonText<IDInfo>(*text);
    if (!info) {
        Log::Error("LoadIDInfo: the stored identity record is unreadable; ignored");
        return;
    }
    idInfo = std::move(info);
}

int IdAuthentic::idState() const {
    if (!idInfo) {
        return 0;
    }
    // Age is tested before status: age 17 with status 2 gives 1, age 18 with status 2 gives 2, and
    // age 18 with status 0 gives 3.
    if (idInfo->age <= 17) {
        return 1;
    }
    return idInfo->status == 2 ? 2 : 3;
}

void IdAuthentic::setAppSecret(std::string_view str) {
    if (str.empty()) {
        return;  // a version document without a secret keeps the one in use
    }
    std::optional<std::string> secret = AES::Decrypt(str);
    if (!secret) {
        Log::Error("setAppSecret: the app secret does not decipher; the one in use stays");
        return;
    }
    _appSecret = std::move(*secret);
}

void IdAuthentic::setIDInfo(const IDInfo& data) {
    // Memory is updated first, so idState reflects the new record even when storing fails; the
    // store then still holds whatever it had before, and the next LoadIDInfo reads that.
    idInfo = data;
    IKeyValueStore* store = _data.Store();
    if (store == nullptr) {
        Log::Error("setIDInfo: no store, the identity record is kept in memory only");
        return;
    }
    const std::optional<std::string> text = _data.encrypt(ToJsonText(data));
    if (!text) {
        Log::Error("setIDInfo: the identity record could not be enciphered; not stored");
        return;
    }
    store->SetString(IdKey, *text);
}

std::string IdAuthentic::PlayerId() const {
    const PlayerData* player = _data.PlayerData();
    // With no player data the id is empty, and the forms still go out with an empty player_id.
    return player != nullptr ? player->GUID : std::string();
}

std::shared_ptr<IDRequest> IdAuthentic::sendQuery(IDRequest::CallbackHandler callbackHandler,
                                                  IDRequest::ErrorHandler errorHandler) {
    Log::Info("sendQuery");
    // The signature covers this text exactly as written, so reordering or renaming a field changes
    // the sign value too.
    const std::string form =
        Format("app_id={0}&player_id={1}&sub_app_id={2}&time={3}&sub_pack_id={4}", _sdk.GetAppID(),
               PlayerId(), _sdk.GetSubAppID(), UnixSeconds(), _sdk.GetSubPackID());
    // With the default members the path after the base address is "api/open/queryRealName/v2".
    return Send(_url + QueryName + AndroidVersion, GetSendStr(form, _appSecret),
                std::move(callbackHandler), std::move(errorHandler));
}

std::shared_ptr<IDRequest> IdAuthentic::sendCheckID(const std::string& checkName,
                                                    const std::string& checkId,
                                                    IDRequest::CallbackHandler callbackHandler,
                                                    IDRequest::ErrorHandler errorHandler) {
    Log::Info("sendCheckID");
    const std::string form = Format(
        "app_id={0}&id_card={1}&player_id={2}&real_name={3}&sub_app_id={4}&sub_pack_id={5}",
        _sdk.GetAppID(), checkId, PlayerId(), checkName, _sdk.GetSubAppID(), _sdk.GetSubPackID());
    return Send(_url + CheckID + AndroidVersion, GetSendStr(form, _appSecret),
                std::move(callbackHandler), std::move(errorHandler));
}

std::shared_ptr<IDRequest> IdAuthentic::sendLoginReport() {
    // The form needs pi from the record. Only the record's presence is tested, not idState, so a
    // record of age 17 is reported as well.
    if (!idInfo) {
        Log::Error("sendLoginReport: no identity record, nothing reported");
        return nullptr;
    }
    const std::string form =
        Format("app_id={0}&pi={1}&player_id={2}&sub_app_id={3}&time={4}", _sdk.GetAppID(),
               idInfo->pi, PlayerId(), _sdk.GetSubAppID(), UnixSeconds());
    return Send(_url + Login, GetSendStr(form, _appSecret), nullptr, nullptr);
}

std::shared_ptr<IDRequest> IdAuthentic::Send(const std::string& url, const std::string& data,
                                             IDRequest::CallbackHandler callbackHandler,
                                             IDRequest::ErrorHandler errorHandler) {
    // The three senders do not reach this return, because GetSendStr gives at least the "&sign="
    // part and its digits.
    if (data.empty()) {
        return nullptr;
    }
    // The body goes through the NoCryption object made in the constructor; the save cipher of
    // _data serves the stored record only.
    const std::optional<std::string> body = _cryption->ConductEncryption(data);
    if (!body) {
        return nullptr;
    }
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = url;
    request.body = *body;
    request.headers["Content-Type"] = "application/x-www-form-urlencoded";
    auto sent = std::make_shared<IDRequest>(_http, std::move(request), _cryption, _texts);
    // Both handlers are attached before Send, so they are in place however early an answer comes.
    sent->SetCallbackHandler(std::move(callbackHandler));
    sent->SetErrorHandler(std::move(errorHandler));
    sent->Send(Timeout);
    // The list shares ownership, so the request stays alive for polling even when the caller drops
    // the returned handle.
    _requests.push_back(sent);
    return sent;
}

std::string IdAuthentic::GetMD5WithString(std::string_view input) {
    return crypto::Md5Hex(input);
}

std::string IdAuthentic::GetSendStr(std::string_view str, std::string_view AppSecret) {
    // For str "a=1" and secret "k" the digest is taken over "a=1:k" and the result is "a=1&sign="
    // plus 32 digits; the secret itself is not part of the returned text. With an empty secret the
    // digest covers "a=1:".
    std::string signedText(str);
    signedText += ":";
    signedText += AppSecret;
    return std::string(str) + "&sign=" + GetMD5WithString(signedText);
}

}  // namespace quox
