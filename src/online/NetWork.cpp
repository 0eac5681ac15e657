/*
 * Builds, sends and tracks the game-server requests, and runs the separate plain downloads as
 * routines. A request takes its token and cipher from the shared session state, starts its
 * exchange at once and waits in _requests, where Update polls it. Connect puts the fixed-key
 * cipher in place, and OnConnect replaces it with the session's cipher and token. A refusal with
 * NotConnectedCode leads through Reconnect back to Connect, after which the request is built anew
 * and sent a second time. Timed-out requests leave their errors in a queue that ConsumeError
 * empties.
 */
#include "online/NetWork.h"

#include <utility>

#include "online/SDKManager.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/AES.h"
#include "save/Cryption.h"
#include "save/DataManager.h"
#include "save/NoCryption.h"
#include "save/PlayerData.h"

namespace quox {

namespace {

constexpr int kDownloadTimeoutSeconds = 5;
constexpr int kDefaultTimeoutSeconds = 10;
constexpr const char* kJsonContentType = "application/json;charset=utf-8";
constexpr const char* kFormContentType = "application/x-www-form-urlencoded; charset=UTF-8";

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The body as the download log line shows it: a member holding the identity service's secret
// is masked, and a long body is cut.
std::string LoggedBody(const std::string& body) {
    constexpr size_t kMaxLogged = 512;
    std::string shown = body;
    // With exceptions turned off, a body that is not JSON gives a discarded value. is_object is
    // then false and the text is shown as received.
    Json document = Json::parse(body, nullptr, false);
    if (document.is_object() && document.contains("AppSecret")) {
        document["AppSecret"] = "***";
        shown = document.dump();
    }
    if (shown.size() > kMaxLogged) {
        // The count is that of the body as received: a 2000-byte body without a secret is logged
        // as its first 512 bytes and "...(2000 bytes)".
        shown = shown.substr(0, kMaxLogged) + "...(" + std::to_string(body.size()) + " bytes)";
    }
    return shown;
}

// Waits for the exchange of a plain download and settles it with exactly one action.
Routine DownloadRoutine(IHttpClient& http, HttpRequest request, NetWork::SuccessAction onText,
                        NetWork::ErrorAction onError) {
    // The HTTP callback shares ownership of the result, so an answer that comes after the routine
    // was destroyed still has valid memory to write to.
    auto result = std::make_shared<std::optional<HttpResponse>>();
    http.Send(std::move(request), [result](const HttpResponse& response) { *result = response; });
    // The condition captures a plain pointer and the wait is a named local: GCC 12 destroys a
    // co_await temporary that owns a shared_ptr twice.
    const std::optional<HttpResponse>* answer = result.get();
    WaitUntil answered{[answer] { return answer->has_value(); }};
    co_await std::move(answered);
    const HttpResponse& response = **result;
    const bool isHttpError = response.result == HttpResponse::Result::ProtocolError;
    const bool isNetworkError = response.result == HttpResponse::Result::ConnectionError;
    // Only status 200 with a body counts as success. A 201 with a body falls through to
    // "unexpected status", and a 204 without one to "empty reply".
    if (!isHttpError && !isNetworkError && response.status == 200 && !response.body.empty()) {
        Log::Info("downloadHandler.text:" + LoggedBody(response.body));
        if (onText) {
            onText(response.body);
        }
        co_return;
    }
    // A connection error keeps the transport's own text; the other failures get a text made here,
    // such as "HTTP 404".
    std::string error = response.error;
    if (isHttpError) {
        error = "HTTP " + std::to_string(response.status);
    } else if (!isNetworkError) {
        error = response.body.empty() ? "empty reply" : "unexpected status";
    }
    Log::Error(std::string("isHttpError:") + TrueFalse(isHttpError) +
               ",isNetworkError:" + TrueFalse(isNetworkError));
    Log::Error("responseCode:" + std::to_string(response.status) + ",error:" + error);
    if (onError) {
        onError();
    }
}

}  // namespace

// The pass-through cipher keeps _cryption non-null before the first connect, because BuildRequest
// dereferences it without a check.
NetWork::NetWork(IHttpClient& http, NetWorkHooks hooks)
    : _http(http), _hooks(std::move(hooks)), _cryption(std::make_shared<NoCryption>()) {
    if (std::optional<std::string> url = Settings::Get("GameServerUrl")) {
        Url = *url;
    } else {
        Log::Error("setting GameServerUrl is missing: game-server requests cannot be sent");
    }
    Timeout = kDefaultTimeoutSeconds;
    std::string why;
    // An empty optional compares as less than 0, so it fails this test too. No value and no reason
    // keeps the default of 10 silently; a value such as 0, or a reason in why, keeps it as well
    // but is logged.
    if (std::optional<int> seconds = Settings::GetInt("GameServerTimeout", &why); seconds > 0) {
        Timeout = *seconds;
    } else if (seconds || !why.empty()) {
        Log::Error("setting GameServerTimeout is not a positive whole number" +
                   (why.empty() ? std::string() : ": " + why));
    }
}

NetWork::~NetWork() = default;

std::string NetWork::KEY() {
    return AES::Key();
}

void NetWork::Connect(const std::string& playerID, ConnectBackCall connectBackCall) {
    if (InAudit()) {
        if (connectBackCall) {
            connectBackCall(true);
        }
        return;
    }
    if (isConnecting) {
        return;
    }
    isConnecting = true;
    // The callback and player id are stored before sending, since OnConnect and OnConnectFailed
    // read them from the members. _playerId keeps the last good id until this connect succeeds.
    connectBack = std::move(connectBackCall);
    _connectingId = playerID;
    _connected = false;
    // This must come before Send: the request body is enciphered, and its reply deciphered, with
    // the cipher current at that moment.
    _cryption = std::make_shared<Cryption>(KEY());
    ConnectReq body{playerID, _hooks.gameId ? _hooks.gameId() : std::string()};
    Send(
        "connect", ToJsonText(body), [this](const std::string& payload) { OnConnect(payload); },
        [this] { OnConnectFailed(); });
}

// Checks the whole reply before changing any session state, so a bad reply leaves the previous
// token and player id in place and ends as a failed connect.
void NetWork::OnConnect(const std::string& payload) {
    std::string error;
    std::optional<ConnectResp> resp = FromJsonText<ConnectResp>(payload, &error);
    if (!resp) {
        Log::Error("connect reply is not a ConnectResp: " + error);
        OnConnectFailed();
        return;
    }
    const size_t keySize = resp->signKey.size();
    // AES keys are 16, 24 or 32 bytes long; a signKey of another length could not serve as the
    // session's cipher key.
    if (resp->token.empty() || (keySize != 16 && keySize != 24 && keySize != 32)) {
        Log::Error("connect reply carries no usable session");
        OnConnectFailed();
        return;
    }
    // Token and cipher are replaced before the callback runs, because the callback may send at
    // once, as the second tries queued in Reconnect do.
    _token = resp->token;
    _playerId = _connectingId;
    _cryption = std::make_shared<Cryption>(resp->signKey);
    if (PlayerData* player = _hooks.playerData ? _hooks.playerData() : nullptr) {
        player->BindWeChat = !resp->guest;
        player->AdCoin = resp->adCoin;
        player->TotalADCount = resp->adCount;
    }
    isConnecting = false;
    _connected = true;
    if (connectBack) {
        // Taking the callback out of the member first makes it run once and lets it call Connect,
        // which assigns connectBack, without destroying the function that is running.
        ConnectBackCall callback = std::exchange(connectBack, nullptr);
        callback(true);
    }
}

// Ends a connect without touching _playerId, so a later refused request can still start a
// reconnect for the same player.
void NetWork::OnConnectFailed() {
    isConnecting = false;
    if (connectBack) {
        ConnectBackCall callback = connectBack;  // kept: a later connect may replace it
        callback(false);
    }
}

std::optional<HttpRequest> NetWork::BuildRequest(const std::string& id, const std::string& json) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.headers["Content-Type"] = kJsonContentType;
    request.headers["token"] = _token;
    // An empty json selects the header-routed form: the address stays the bare Url, the id travels
    // in a header and nothing is enciphered.
    if (json.empty()) {
        request.url = Url;
        request.headers["url"] = id;
        return request;
    }
    std::optional<std::string> body = _cryption->ConductEncryption(json);
    if (!body) {
        Log::Error("request " + id + " cannot be enciphered");
        // The caller still gets a request object: MakeRequest accepts the missing value, and the
        // failure reaches the error handler at the first poll.
        return std::nullopt;
    }
    request.url = Url + id;
    request.body = std::move(*body);
    return request;
}

std::shared_ptr<quox::Request> NetWork::MakeRequest(std::optional<HttpRequest> http) {
    // The request keeps the cipher it was built with, so a connect that replaces _cryption does
    // not change how replies already on their way are read.
    auto request = std::make_shared<quox::Request>(_http, std::move(http), _cryption);
    // The function is copied rather than reached through this, because the caller may hold the
    // request longer than this object lives.
    std::function<std::string(std::string_view)> getString = _hooks.getString;
    request->SetNetErrorText(
        [getString] { return getString ? getString("net_error") : std::string("net_error"); });
    return request;
}

std::shared_ptr<quox::Request> NetWork::Send(const std::string& id, const std::string& json,
                                             CallbackHandler callbackHandler,
                                             ErrorHandler errorHandler) {
    // A connect must not reconnect on refusal, or it would wait for a connect started by its own
    // failure.
    return SendRequest(id, json, std::move(callbackHandler), std::move(errorHandler),
                       id != "connect");
}

std::shared_ptr<quox::Request> NetWork::SendRequest(const std::string& id, const std::string& json,
                                                    CallbackHandler callbackHandler,
                                                    ErrorHandler errorHandler, bool mayReconnect) {
    if (InAudit()) {
        return nullptr;
    }
    Log::Error("id:" + id);
    std::shared_ptr<quox::Request> request = MakeRequest(BuildRequest(id, json));
    if (mayReconnect) {
        // Settle runs the handler while the request is polled, so the weak pointer holds.
        std::weak_ptr<quox::Request> sent = request;
        ErrorHandler onError = [this, sent, id, json, callbackHandler, errorHandler] {
            const std::shared_ptr<quox::Request> failed = sent.lock();
            const bool expired = failed && failed->Error() &&
                                 failed->Error()->errorCode == NetError::NotConnectedCode;
            // A time-out carries code 1000 and goes straight to the caller's handler. So does a
            // refusal before any connect has succeeded, as there is no player to connect as.
            if (!expired || _playerId.empty()) {
                if (errorHandler) {
                    errorHandler();
                }
                return;
            }
            Log::Info("request " + id + ": the session is no longer known; connecting again");
            Reconnect([this, id, json, callbackHandler, errorHandler](bool connected) {
                if (connected) {
                    // The plain json was kept so that it can be enciphered with the new key.
                    // Passing false ends the chain: a second refusal goes to errorHandler. This is
                    // a new request object, so cancelling the one returned to the caller does not
                    // stop it.
                    SendRequest(id, json, callbackHandler, errorHandler, false);
                } else if (errorHandler) {
                    errorHandler();
                }
            });
        };
        request->SetErrorHandler(std::move(onError));
    } else {
        request->SetErrorHandler(std::move(errorHandler));
    }
    request->SetCallbackHandler(std::move(callbackHandler));
    request->Send(Timeout);
    _requests.push_back(request);
    return request;
}

// If three requests are refused together, the first starts the connect and the other two only join
// the list; one reply answers all three, in the order they came.
void NetWork::Reconnect(ConnectBackCall done) {
    _reconnectWaiters.push_back(std::move(done));
    if (_reconnectWaiters.size() > 1) {
        return;  // the reconnect under way answers this one too
    }
    auto answer = [this](bool connected) {
        // The list is emptied before the waiters run, so one that calls Reconnect again starts a
        // new round and does not alter the list being walked.
        std::vector<ConnectBackCall> waiters = std::exchange(_reconnectWaiters, {});
        for (ConnectBackCall& waiter : waiters) {
            waiter(connected);
        }
    };
    if (isConnecting) {
        // A connect of the game's own is under way: wait for it.
        ConnectBackCall theirs = std::exchange(connectBack, nullptr);
        // The game's own callback runs first, then the waiting requests. It may be empty, as
        // Connect accepts none.
        connectBack = [theirs, answer](bool connected) {
            if (theirs) {
                theirs(connected);
            }
            answer(connected);
        };
        return;
    }
    Connect(_playerId, [this, answer](bool connected) {
        // Clearing the member is possible here because OnConnect and OnConnectFailed run the
        // callback from a local variable.
        connectBack = nullptr;  // answered once: a later connect starts afresh
        answer(connected);
    });
}

// Unlike SendRequest, this does not ask InAudit, so it goes out in audit mode too. The returned
// pointer is the only owner; dropping it merely detaches the reply.
std::shared_ptr<quox::Request> NetWork::SendAuidt() {
    _cryption = std::make_shared<Cryption>(KEY());
    CheckAuditReq body{(_hooks.gameId ? _hooks.gameId() : std::string()) + "-inAudit"};
    std::shared_ptr<quox::Request> request =
        MakeRequest(BuildRequest("checkaudit", ToJsonText(body)));
    request->Send(Timeout);
    return request;
}

// Hands out one error per call, so a reader calls it until it returns none.
std::optional<NetError> NetWork::ConsumeError() {
    if (_errors.empty()) {
        return std::nullopt;
    }
    NetError error = std::move(_errors.front());
    _errors.pop_front();
    return error;
}

void NetWork::Update(float dt) {
    RequestLife::PollAll(_requests, _remove, _errors, dt);
}

// Uses neither token nor cipher. The member's name hides the class Request inside NetWork, which
// is why the class is written quox::Request here.
Routine NetWork::Request(std::string url, SuccessAction successAction, ErrorAction errorAction) {
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = std::move(url);
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    return DownloadRoutine(_http, std::move(request), std::move(successAction),
                           std::move(errorAction));
}

Routine NetWork::Post(std::string url, SuccessAction successAction, ErrorAction errorAction,
                      std::map<std::string, std::string> dic) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = std::move(url);
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    request.headers["Content-Type"] = kFormContentType;
    for (const auto& [key, value] : dic) {
        // Each pair adds at least "=", so the body is empty only before the first one: {b: 2, a:
        // 1} becomes "a=1&b=2". A value containing "&" must arrive already encoded.
        if (!request.body.empty()) {
            request.body += '&';
        }
        request.body += key + "=" + value;
    }
    return DownloadRoutine(_http, std::move(request), std::move(successAction),
                           std::move(errorAction));
}

void NetWork::ReportWatchVideo(const AddAdCountReq& request) {
    // Even without handlers the report gets the reconnect and second try of SendRequest.
    Send("addadcount", ToJsonText(request), nullptr, nullptr);
}

void NetWork::RequestSyncAdCount(std::function<void(const std::string& reply)> onReply) {
    Send("syncadcount", "", std::move(onReply), nullptr);
}

}  // namespace quox
