#pragma once
// The client of the game's own server. "connect" opens a session; from then on every body is
// JSON enciphered with the session's signKey and every reply is an enciphered {status, msg}
// envelope. Requests are polled once per frame on the frame thread and settle exactly once.
// Also the one-way audit report and two plain downloaders (GET and form POST routines).
//
//   net.Send("withdraw", ToJsonText(WithdrawReq{"302"}),
//            [](const std::string& msg) { /* FromJsonText<WithdrawResp>(msg) */ },
//            [] { /* failed: transport, time-out or refusal */ });
//
// The HTTP client is borrowed and must be polled by its owner before the frame's updates (the
// game does so in a pre-frame hook).

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/NetError.h"
#include "online/Request.h"
#include "platform/Http.h"
#include "platform/Routine.h"

namespace quox {

class ICryption;
struct PlayerData;

// What the client asks of the rest of the game. An empty member answers neutrally: not in
// audit mode, game id "", no player record, the key itself as the text.
struct NetWorkHooks {
    // Audit mode (SDKManager.InAudit): nothing is sent.
    std::function<bool()> inAudit;
    // The game id sent at connect (SDKManager.GetGameId).
    std::function<std::string()> gameId;
    // The live player record the connect reply updates (DataManager.PlayerData); may be none.
    std::function<PlayerData*()> playerData;
    // A localised text (LocalizationManager.GetString; the builder of the game fills it).
    std::function<std::string(std::string_view key)> getString;
};

class NetWork : public SingletonBehaviour<NetWork> {
public:
    static constexpr const char* TypeName = "NetWork";

    // Runs once when a connect ends: true on success.
    using ConnectBackCall = std::function<void(bool success)>;
    using CallbackHandler = quox::Request::CallbackHandler;
    using ErrorHandler = quox::Request::ErrorHandler;
    // Receives the body of a plain download.
    using SuccessAction = std::function<void(const std::string& text)>;
    using ErrorAction = std::function<void()>;

    // A client sending through http (borrowed). Url and Timeout come from the settings
    // "GameServerUrl" (logged when missing) and "GameServerTimeout" (default 10 seconds).
    explicit NetWork(IHttpClient& http, NetWorkHooks hooks = {});
    ~NetWork() override;

    // Base address of the game server; request ids are appended to it as they are.
    std::string Url;
    // Transport time-out and countdown of every game-server request, seconds.
    int Timeout = 10;

    // The app's fixed key (the setting "AppCipherKey", the key of AES): "connect" and
    // "checkaudit" are enciphered with it.
    static std::string KEY();

    // Opens the session; connectBackCall(true) on success, (false) on failure. In audit mode
    // it answers true at once and sends nothing. While a connect runs, a second call is
    // ignored (its callback never runs).
    void Connect(const std::string& playerID, ConnectBackCall connectBackCall);
    // Sends request id with json enciphered by the current cipher, or, when json is empty,
    // the header-routed form (header "url" = id, no body). None in audit mode (nothing sent,
    // no callback ever runs). Either handler may be empty. A request refused as not connected
    // (the session expired, or the server no longer knows it) after a connect of this run
    // connects again and is sent once more; its handlers then answer for the second try, and
    // a failed connect fails it.
    std::shared_ptr<quox::Request> Send(const std::string& id, const std::string& json,
                                        CallbackHandler callbackHandler, ErrorHandler errorHandler);
    // The audit-mode report "checkaudit" (game id + "-inAudit", enciphered with KEY, which
    // becomes the current cipher). Its reply is never read; not polled.
    std::shared_ptr<quox::Request> SendAuidt();
    // A connect has succeeded.
    bool Connected() const { return _connected; }
    // A connect is in flight.
    bool IsConnecting() const { return isConnecting; }
    // The oldest error of a request that timed out, or none.
    std::optional<NetError> ConsumeError();
    // Requests being polled.
    int PendingRequests() const { return static_cast<int>(_requests.size()); }

    // A waiting routine (start it on a scene object): HTTP GET of url with a 5-second
    // time-out; successAction(body) for status 200 with a non-empty body, otherwise two error
    // lines and errorAction (also for an empty body, so that exactly one of them runs).
    Routine Request(std::string url, SuccessAction successAction, ErrorAction errorAction);
    // As Request, but a form POST of dic in key order, "key=value" joined by "&", not
    // URL-encoded.
    Routine Post(std::string url, SuccessAction successAction, ErrorAction errorAction,
                 std::map<std::string, std::string> dic);

    // The "addadcount" report of a watched video, without callbacks.
    void ReportWatchVideo(const AddAdCountReq& request);
    // The "syncadcount" request in the header-routed form (SaveHooks::requestSyncAdCount):
    // onReply gets the payload, failures are silent.
    void RequestSyncAdCount(std::function<void(const std::string& reply)> onReply);

protected:
    // Polls every request with the frame time; queues the errors of timed-out ones.
    void Update(float dt) override;

private:
    void OnConnect(const std::string& payload);
    void OnConnectFailed();
    std::shared_ptr<quox::Request> SendRequest(const std::string& id, const std::string& json,
                                               CallbackHandler callbackHandler,
                                               ErrorHandler errorHandler, bool mayReconnect);
    // Connects again as the last connected player and then calls done(success); the callers
    // of one reconnect share it.
    void Reconnect(ConnectBackCall done);
    // The HTTP request of id (the encrypted or the header-routed form); none when the body
    // could not be enciphered.
    std::optional<HttpRequest> BuildRequest(const std::string& id, const std::string& json);
    std::shared_ptr<quox::Request> MakeRequest(std::optional<HttpRequest> http);
    bool InAudit() const { return _hooks.inAudit && _hooks.inAudit(); }

    IHttpClient& _http;
    NetWorkHooks _hooks;
    bool isConnecting = false;
    ConnectBackCall connectBack;
    std::string _connectingId;  // of the connect under way
    std::string _playerId;      // of the last connect that succeeded
    std::vector<ConnectBackCall> _reconnectWaiters;
    std::vector<std::shared_ptr<quox::Request>> _requests;
    std::vector<std::shared_ptr<quox::Request>> _remove;
    std::string _token;
    bool _connected = false;
    std::deque<NetError> _errors;
    std::shared_ptr<ICryption> _cryption;
};

}  // namespace quox
