// The game-server client against a scripted HTTP client: the wire form of each request (URL,
// headers, cipher), the session states, how replies settle a request, time-outs, cancelling,
// audit mode, and the two plain downloaders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/OnlineTestSupport.h"
#include "online/SDKManager.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "save/Cryption.h"
#include "save/PlayerData.h"

namespace quox {
namespace {

// Ends in a slash because an id is appended to it directly, giving for example kBase + "withdraw".
// Many tests also pass the bare kBase to http.Answer, which settles a request sent to a longer
// address under it.
constexpr const char* kBase = "http://game.test/game/";
// The session key a successful connect hands out. It has sixteen characters; a later test shows
// that a nine-character key makes the connect fail.
constexpr const char* kSignKey = "K7fQ2mX9pL4sT8wZ";
// The text the getString hook returns for "net_error". It is the message expected with code 1000,
// the error a request gets when no usable server error was read.
constexpr const char* kNetErrorText = "网络异常，请稍后重试";

// Any status from 200 to 299 counts as success and everything else as a protocol error, so
// Reply("busy", 503) is a failure that still has a body.
HttpResponse Reply(std::string body, int status = 200) {
    HttpResponse response;
    response.result = status >= 200 && status < 300 ? HttpResponse::Result::Success
                                                    : HttpResponse::Result::ProtocolError;
    response.status = status;
    response.body = std::move(body);
    return response;
}

// The status is left at its default, which the download test sees as responseCode:0. That
// separates a lost connection from an HTTP error.
HttpResponse ConnectionLost() {
    HttpResponse response;
    response.result = HttpResponse::Result::ConnectionError;
    response.error = "Connection refused";
    return response;
}

// msg is a string field, so a record passed in it is JSON text nested inside JSON text. The
// receiver has to parse twice: first the envelope, then msg.
std::string EnvelopeText(const std::string& status, const std::string& msg) {
    return ToJsonText(quox::Request::Response{status, msg});
}

// A new Cryption is built for each call, so no state passes between texts. value() throws if
// enciphering fails, which ends the test instead of sending a wrong reply.
std::string Enciphered(const std::string& key, const std::string& text) {
    Cryption cipher(key);
    return cipher.ConductEncryption(text).value();
}

// A text that cannot be deciphered is reported with its key, and the empty string returned then
// also fails the caller's comparison. The check is non-fatal, so the test goes on.
std::string Deciphered(const std::string& key, const std::string& text) {
    Cryption cipher(key);
    std::optional<std::string> plain = cipher.ConductDecrypt(text);
    EXPECT_TRUE(plain) << "not enciphered with " << key << ": " << text;
    return plain.value_or("");
}

// What one request's callbacks saw.
struct Outcome {
    // Counters rather than flags, so that a callback run twice shows up as 2.
    int successes = 0;
    int errors = 0;
    std::string msg;
    std::optional<NetError> error;
};

// Each test drives a real NetWork by hand: send, look at Last(), give a reply with http.Answer,
// then call Frame() so that the world polls the client and the callbacks run.
class NetWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        // Polling hangs on the world's step, so a reply given with http.Answer needs a following
        // Frame() before a test may expect its callback.
        world.AddPreFrameHook([this] { http.Poll(); });
        NetWorkHooks hooks;
        // Reads the member on each call, so a test can switch audit mode on after SetUp has
        // already built the NetWork.
        hooks.inAudit = [this] { return inAudit; };
        hooks.gameId = [] { return std::string("quox-game"); };
        hooks.playerData = [this] { return &player; };
        hooks.getString = [](std::string_view key) {
            return key == "net_error" ? std::string(kNetErrorText) : std::string(key);
        };
        net = &world.PersistentRoot().Add<NetWork>(http, hooks);
        net->Url = kBase;
        // In seconds. It appears as timeoutSeconds on game-server requests and sets the countdown
        // of the time-out test; the plain downloaders use 5 instead.
        net->Timeout = 3;
        Frame();
    }
    // The sink is set through static functions, so the null sink from SetUp would otherwise stay
    // in place for tests that run later in the same process.
    void TearDown() override { Log::ResetSink(); }

    // With the default step of 0.1 s, 30 frames make up the 3 s time-out.
    void Frame(float dt = 0.1f) { world.Step(dt); }

    // Sends id with json and records what its callbacks see in outcome.
    std::shared_ptr<quox::Request> SendTracked(const std::string& id, const std::string& json,
                                               Outcome& outcome) {
        // The error callback needs the request, which exists only once Send has returned, so it
        // gets a shared slot that is filled afterwards. The slot holds a weak pointer because a
        // strong one would let the request own itself through its callback. An error raised inside
        // Send would find the slot empty: it would be counted, but outcome.error would stay unset.
        auto self = std::make_shared<std::weak_ptr<quox::Request>>();
        std::shared_ptr<quox::Request> request = net->Send(
            id, json,
            [&outcome](const std::string& msg) {
                ++outcome.successes;
                outcome.msg = msg;
            },
            [&outcome, self] {
                ++outcome.errors;
                if (auto r = self->lock()) {
                    outcome.error = r->Error();
                }
            });
        *self = request;
        return request;
    }

    // Connects and answers with a session keyed kSignKey.
    void ConnectWithSession(bool guest = true) {
        // The results are appended to a list, so tests can check both the value and how often the
        // callback ran.
        net->Connect("player-1", [this](bool ok) { connectResults.push_back(ok); });
        ConnectResp resp{"token-abc", kSignKey, 7, 42, guest};
        // The connect reply is enciphered with the app key, since the session key is only
        // delivered inside it. The full address is given so that another request still waiting
        // under kBase is not answered by mistake. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_TRUE(http.Answer(
            std::string(kBase) + "connect",
            Reply(Enciphered(NetWork::KEY(), EnvelopeText("success", ToJsonText(resp))))));
        Frame();
    }

    // Needs at least one request sent, as back() on an empty history is undefined.
    const HttpRequest& Last() const { return http.History().back(); }

    LogCapture log;
    FakeHttpClient http;
    online_test::RecordingHost host;  // declared before the world: an SDKManager in it calls it
    World world;
    PlayerData player;
    bool inAudit = false;
    // Points into the world, which owns the NetWork. It is valid as long as the persistent root
    // keeps it.
    NetWork* net = nullptr;
    std::vector<bool> connectResults;
};

TEST_F(NetWorkTest, ConnectUsesTheAppKeyThenEveryRequestUsesTheSessionKey) {
    Outcome before;
    SendTracked("addadcount", R"({"adType":1})", before);
    // Unconnected: the body goes as it is and the reply is read as it is.
    EXPECT_EQ(Last().body, R"({"adType":1})");
    // The token header is present but empty before a session exists; at() would throw if it were
    // absent.
    EXPECT_EQ(Last().headers.at("token"), "");
    http.Answer(kBase, Reply(EnvelopeText("success", "plain")));
    Frame();
    EXPECT_EQ(before.msg, "plain");

    ConnectWithSession(/*guest=*/false);
    // Index 0 is the addadcount request sent before connecting, so the connect is index 1.
    const HttpRequest& connect = http.History()[1];
    EXPECT_EQ(connect.url, std::string(kBase) + "connect");
    EXPECT_EQ(connect.method, HttpRequest::Method::Post);
    EXPECT_EQ(connect.headers.at("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(connect.timeoutSeconds, 3);
    EXPECT_EQ(Deciphered(NetWork::KEY(), connect.body),
              R"({"playerId":"player-1","gameId":"quox-game"})");
    ASSERT_EQ(connectResults, std::vector<bool>{true});
    EXPECT_TRUE(net->Connected());
    EXPECT_FALSE(net->IsConnecting());
    // The inverse of the reply's guest flag: guest was false, so the player counts as bound.
    EXPECT_TRUE(player.BindWeChat);
    EXPECT_EQ(player.AdCoin, 7);
    EXPECT_EQ(player.TotalADCount, 42);

    Outcome after;
    SendTracked("withdraw", ToJsonText(WithdrawReq{"302"}), after);
    EXPECT_EQ(Last().url, std::string(kBase) + "withdraw");
    EXPECT_EQ(Last().headers.at("token"), "token-abc");
    EXPECT_EQ(Deciphered(kSignKey, Last().body), R"({"withdrawId":"302"})");
    // The caller receives msg as unparsed text, so the test compares the whole string and not a
    // record.
    const std::string payload = ToJsonText(WithdrawResp{true, 5, 43});
    http.Answer(kBase, Reply(Enciphered(kSignKey, EnvelopeText("success", payload))));
    Frame();
    EXPECT_EQ(after.successes, 1);
    EXPECT_EQ(after.errors, 0);
    EXPECT_EQ(after.msg, payload);
    EXPECT_EQ(net->PendingRequests(), 0);
    EXPECT_TRUE(log.Has("id:withdraw"));
}

TEST_F(NetWorkTest, EmptyJsonIsSentHeaderRoutedToTheBareAddress) {
    ConnectWithSession();
    Outcome outcome;
    // The empty JSON selects this form: the id moves from the address into the "url" header. With
    // a non-empty body the id is part of the address, as in the other tests.
    SendTracked("syncadcount", "", outcome);
    EXPECT_EQ(Last().url, kBase);
    EXPECT_EQ(Last().headers.at("url"), "syncadcount");
    EXPECT_EQ(Last().headers.at("token"), "token-abc");
    EXPECT_TRUE(Last().body.empty());
}

TEST_F(NetWorkTest, EachReplySettlesItsRequestExactlyOnce) {
    // Code 2002 goes straight to the caller. Code 2001 is treated differently and leads to a
    // reconnect, which the next test covers.
    const std::string refusal = ToJsonText(NetError{2004, "bad value", 1});
    const std::string replaced = ToJsonText(NetError{2002, "session replaced", 1});
    struct Case {
        const char* name;
        HttpResponse reply;
        bool success;
        int errorCode;
        std::string errorMsg;
    };
    // The expected codes show how a refusal is read. "{}" parses as an error record with default
    // values, giving code 0 and an empty text, while "x" does not parse and falls back to 1000
    // with the net_error text. Under a session, an unenciphered refusal is accepted but an
    // unenciphered success is not.
    const std::vector<Case> cases = {
        {"success", Reply(Enciphered(kSignKey, EnvelopeText("success", "ok"))), true, 0, ""},
        {"Success in another case is a refusal",
         Reply(Enciphered(kSignKey, EnvelopeText("Success", "{}"))), false, 0, ""},
        {"a refusal carries the server's error",
         Reply(Enciphered(kSignKey, EnvelopeText("fail", refusal))), false, 2004, "bad value"},
        {"a refusal without an error record",
         Reply(Enciphered(kSignKey, EnvelopeText("fail", "x"))), false, 1000, kNetErrorText},
        {"a refusal whose code does not fit an int",
         Reply(Enciphered(kSignKey, EnvelopeText("fail", R"({"errorCode":1e300,"errorMsg":"x"})"))),
         false, 1000, kNetErrorText},
        {"a reply in another cipher",
         Reply(Enciphered(NetWork::KEY(), EnvelopeText("success", "ok"))), false, 1000,
         kNetErrorText},
        {"a reply that is not an envelope", Reply(Enciphered(kSignKey, "[1,2]")), false, 1000,
         kNetErrorText},
        {"a plain refusal of a session the server no longer holds",
         Reply(EnvelopeText("fail", replaced)), false, 2002, "session replaced"},
        {"a plain success is not taken", Reply(EnvelopeText("success", "ok")), false, 1000,
         kNetErrorText},
        {"an HTTP error status", Reply("busy", 503), false, 1000, kNetErrorText},
        {"no connection", ConnectionLost(), false, 1000, kNetErrorText},
    };
    ConnectWithSession();
    // All cases share one session, so each also runs in whatever state the earlier failures left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        SendTracked("bindwechat", R"({"userId":"u","openId":"o"})", outcome);
        ASSERT_TRUE(http.Answer(kBase, c.reply));
        Frame();
        // One frame is enough to deliver a reply; the second would expose a callback that runs
        // again.
        Frame();
        EXPECT_EQ(outcome.successes, c.success ? 1 : 0);
        EXPECT_EQ(outcome.errors, c.success ? 0 : 1);
        if (!c.success) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->errorCode, c.errorCode);
            EXPECT_EQ(outcome.error->errorMsg, c.errorMsg);
        }
        EXPECT_EQ(net->PendingRequests(), 0);
    }
    // Only time-outs are queued.
    EXPECT_FALSE(net->ConsumeError());
}

TEST_F(NetWorkTest, ARequestOfAnExpiredSessionConnectsAgainAndIsSentOnceMore) {
    const std::string expired =
        EnvelopeText("fail", ToJsonText(NetError{2001, "session expired, connect again", 1}));
    ConnectWithSession();
    // Taken after the first connect, so that the end of the test can show the reconnect did not
    // call the game's callback again.
    const size_t connects = connectResults.size();
    Outcome first;
    Outcome second;
    SendTracked("withdraw", ToJsonText(WithdrawReq{"302"}), first);
    SendTracked("syncadcount", "", second);
    // Both refused: one connect serves them both, and neither caller hears of it yet.
    ASSERT_TRUE(http.Answer(kBase + std::string("withdraw"), Reply(Enciphered(kSignKey, expired))));
    // The withdraw had to be answered first by its full address, since kBase alone could also
    // match it. This refusal is unenciphered while the first was enciphered, and both must lead to
    // the reconnect.
    ASSERT_TRUE(http.Answer(kBase, Reply(EnvelopeText("fail", ToJsonText(NetError{2001, "x", 1})))));
    Frame();
    Frame();
    EXPECT_EQ(first.errors + second.errors, 0);
    int connectsSent = 0;
    for (const HttpRequest& sent : http.History()) {
        connectsSent += sent.url == std::string(kBase) + "connect" ? 1 : 0;
    }
    EXPECT_EQ(connectsSent, 2) << "the first connect and one reconnect";
    // The reconnect returns to the app key instead of the expired session key, and repeats the
    // player id from the first Connect call.
    EXPECT_EQ(Deciphered(NetWork::KEY(), Last().body),
              R"({"playerId":"player-1","gameId":"quox-game"})");

    // The new session: both requests go again under it, and answer their callers once.
    constexpr const char* kNewKey = "N3wS1gnK3yAbCdEf";
    // A different token and key, so a resend that still used the old session would be noticed.
    ConnectResp resp{"token-new", kNewKey, 7, 42, true};
    ASSERT_TRUE(http.Answer(std::string(kBase) + "connect",
                            Reply(Enciphered(NetWork::KEY(), EnvelopeText("success", ToJsonText(resp))))));
    Frame();
    // The history now holds connect, withdraw, syncadcount, connect, withdraw, syncadcount. With 6
    // entries, sentAfter - 2 is index 4, the resent withdraw: the resends keep their original
    // order.
    const size_t sentAfter = http.History().size();
    ASSERT_GE(sentAfter, 2u);
    EXPECT_EQ(http.History()[sentAfter - 2].headers.at("token"), "token-new");
    EXPECT_EQ(Deciphered(kNewKey, http.History()[sentAfter - 2].body), R"({"withdrawId":"302"})");
    EXPECT_EQ(Last().headers.at("url"), "syncadcount");
    ASSERT_TRUE(http.Answer(kBase + std::string("withdraw"),
                            Reply(Enciphered(kNewKey, EnvelopeText("success", "paid")))));
    // Refused again: the second try's refusal is the caller's, with no further connect.
    ASSERT_TRUE(http.Answer(kBase, Reply(Enciphered(kNewKey, expired))));
    Frame();
    Frame();
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(first.msg, "paid");
    EXPECT_EQ(second.errors, 1);
    EXPECT_EQ(second.successes, 0);
    EXPECT_EQ(http.History().size(), sentAfter) << "no further connect";
    EXPECT_EQ(connectResults.size(), connects) << "the game's own connect callback ran once";

    // A reconnect that fails fails the request.
    Outcome third;
    // The one retry belongs to each request, not to the session: this new request may trigger a
    // reconnect although the previous one had used up its own.
    SendTracked("withdraw", ToJsonText(WithdrawReq{"303"}), third);
    ASSERT_TRUE(http.Answer(kBase + std::string("withdraw"), Reply(Enciphered(kNewKey, expired))));
    Frame();
    ASSERT_TRUE(http.Answer(std::string(kBase) + "connect", ConnectionLost()));
    Frame();
    Frame();
    EXPECT_EQ(third.errors, 1);
    EXPECT_EQ(third.successes, 0);
}

TEST_F(NetWorkTest, ATimedOutRequestFailsOnceIsQueuedAndIgnoresItsLateReply) {
    ConnectWithSession();
    Outcome outcome;
    SendTracked("withdraw", R"({"withdrawId":"101"})", outcome);
    // 29 steps of 0.1 s make 2.9 s of the 3 s. The two steps after the check reach 3.1 s, so float
    // rounding in the countdown cannot decide the result.
    for (int i = 0; i < 29; ++i) {
        Frame(0.1f);
    }
    EXPECT_EQ(outcome.errors, 0) << "the countdown has 0.1 s left";
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_EQ(outcome.errors, 1);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->errorCode, 1000);
    EXPECT_EQ(outcome.error->errorMsg, kNetErrorText);
    EXPECT_EQ(outcome.error->action, 1);
    EXPECT_TRUE(log.Has(std::string("id:1000, msg:") + kNetErrorText));

    // ConsumeError removes what it returns, so the second call finds the queue empty. The error
    // reaches the game both through the callback and through this queue.
    std::optional<NetError> queued = net->ConsumeError();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->errorCode, 1000);
    EXPECT_FALSE(net->ConsumeError());

    // The result of Answer is not asserted: the test holds whether or not the client still keeps
    // the timed-out request.
    http.Answer(kBase, Reply(Enciphered(kSignKey, EnvelopeText("success", "late"))));
    Frame();
    Frame();
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(net->PendingRequests(), 0);
}

TEST_F(NetWorkTest, ACancelledRequestRunsNoCallbackAndQueuesNothing) {
    ConnectWithSession();
    Outcome outcome;
    std::shared_ptr<quox::Request> request = SendTracked("withdraw", "{}", outcome);
    // Cancelled before the reply is given, so even a successful reply must not reach the caller.
    request->Cancel();
    http.Answer(kBase, Reply(Enciphered(kSignKey, EnvelopeText("success", "ok"))));
    Frame();
    Frame();
    EXPECT_EQ(outcome.successes + outcome.errors, 0);
    EXPECT_FALSE(net->ConsumeError());
    EXPECT_EQ(net->PendingRequests(), 0);
}

TEST_F(NetWorkTest, AuditModeSendsNothingAndConnectAnswersTrueAtOnce) {
    inAudit = true;
    Outcome outcome;
    // Send returns null in audit mode, so a caller that keeps the request has to check it.
    EXPECT_EQ(SendTracked("withdraw", "{}", outcome), nullptr);
    net->Connect("player-1", [this](bool ok) { connectResults.push_back(ok); });
    // Checked without a Frame(): the callback has already run inside Connect. Its true does not
    // mean there is a session, as Connected() stays false.
    EXPECT_EQ(connectResults, std::vector<bool>{true});
    EXPECT_FALSE(net->Connected());
    EXPECT_TRUE(http.History().empty());
    Frame();
    EXPECT_EQ(outcome.successes + outcome.errors, 0);
}

TEST_F(NetWorkTest, ASecondConnectWhileOneRunsIsIgnored) {
    std::vector<std::string> calls;
    net->Connect("player-1", [&](bool ok) { calls.push_back(ok ? "first:true" : "first:false"); });
    net->Connect("player-1",
                 [&](bool ok) { calls.push_back(ok ? "second:true" : "second:false"); });
    EXPECT_EQ(http.History().size(), 1u);
    http.Answer(kBase, ConnectionLost());
    Frame();
    // The second callback is dropped, not queued and not put in place of the first.
    EXPECT_EQ(calls, std::vector<std::string>{"first:false"});
    EXPECT_FALSE(net->IsConnecting());
    EXPECT_FALSE(net->Connected());

    // Failed: the app key stays the cipher, and connecting again is possible.
    Outcome outcome;
    // Before any Connect call a body goes out as plain text; after a failed one it is enciphered
    // with the app key. The failed attempt therefore leaves a lasting change.
    SendTracked("addadcount", R"({"adType":1})", outcome);
    EXPECT_EQ(Deciphered(NetWork::KEY(), Last().body), R"({"adType":1})");
    ConnectWithSession();
    EXPECT_EQ(connectResults, std::vector<bool>{true});
    EXPECT_EQ(calls, std::vector<std::string>{"first:false"}) << "replaced by the new callback";
}

TEST_F(NetWorkTest, AConnectReplyWithoutAUsableSessionIsAFailure) {
    net->Connect("player-1", [this](bool ok) { connectResults.push_back(ok); });
    // The reply is well formed and only the key is too short. The player's coins must stay 0
    // rather than become 1, so the key has to be checked before anything is copied to the player.
    ConnectResp resp{"token", "short-key", 1, 2, true};
    http.Answer(kBase,
                Reply(Enciphered(NetWork::KEY(), EnvelopeText("success", ToJsonText(resp)))));
    Frame();
    EXPECT_EQ(connectResults, std::vector<bool>{false});
    EXPECT_FALSE(net->Connected());
    EXPECT_EQ(player.AdCoin, 0) << "nothing of a failed connect reaches the player";
}

TEST_F(NetWorkTest, AConnectReplyWithNumbersThatDoNotFitIsAFailure) {
    // Each payload has exactly one bad field: a number far above int, one above the largest int,
    // one below the smallest, a fraction, and a number where a bool belongs.
    const char* payloads[] = {
        R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ","adCoin":2e20,"adCount":1,"guest":true})",
        R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ","adCoin":1,"adCount":2147483648,"guest":true})",
        R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ","adCoin":-2147483649,"adCount":1,"guest":true})",
        R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ","adCoin":1.5,"adCount":1,"guest":true})",
        R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ","adCoin":1,"adCount":1,"guest":1})",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        connectResults.clear();
        log.Clear();
        // Connecting again in each round works only because a failed connect does not leave the
        // NetWork in its connecting state.
        net->Connect("player-1", [this](bool ok) { connectResults.push_back(ok); });
        http.Answer(kBase, Reply(Enciphered(NetWork::KEY(), EnvelopeText("success", payload))));
        Frame();
        EXPECT_EQ(connectResults, std::vector<bool>{false});
        EXPECT_FALSE(net->Connected());
        // Both numbers stay 0 even where only one of them was bad, so a reply is taken as a whole
        // or not at all.
        EXPECT_EQ(player.AdCoin, 0);
        EXPECT_EQ(player.TotalADCount, 0);
        EXPECT_TRUE(log.Contains("connect reply is not a ConnectResp: ")) << log.Joined();
    }
    // A whole number written as a decimal is still a number of ad coins.
    net->Connect("player-1", [this](bool ok) { connectResults.push_back(ok); });
    // 30.0 has no fractional part and is accepted as 30, unlike the 1.5 above.
    http.Answer(
        kBase,
        Reply(Enciphered(NetWork::KEY(),
                         EnvelopeText("success", R"({"token":"t","signKey":"K7fQ2mX9pL4sT8wZ",)"
                                                 R"("adCoin":30.0,"adCount":4,"guest":false})"))));
    Frame();
    EXPECT_TRUE(net->Connected());
    EXPECT_EQ(player.AdCoin, 30);
}

TEST_F(NetWorkTest, TheAuditReportUsesTheAppKeyAndIsNotPolled) {
    ConnectWithSession();
    std::shared_ptr<quox::Request> report = net->SendAuidt();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Last().url, std::string(kBase) + "checkaudit");
    EXPECT_EQ(Deciphered(NetWork::KEY(), Last().body), R"({"content":"quox-game-inAudit"})");
    // The report has not been answered yet, but it does not count as pending: NetWork hands it
    // back without tracking it.
    EXPECT_EQ(net->PendingRequests(), 0);
    // The app key is now the cipher of every request.
    Outcome outcome;
    SendTracked("syncadcount", R"({"x":1})", outcome);
    EXPECT_EQ(Deciphered(NetWork::KEY(), Last().body), R"({"x":1})");
}

TEST_F(NetWorkTest, WatchedVideosReachTheServerThroughTheBridge) {
    SDKManager& sdk = world.PersistentRoot().Add<SDKManager>(host);
    // The SDKManager knows nothing of NetWork here; this callback is the only link between them.
    sdk.SetWatchVideoReporter([this](const AddAdCountReq& r) { net->ReportWatchVideo(r); });
    ConnectWithSession();
    AAdInfo info;
    info.a_showId = "show-9";
    // The report is sent within this call, so the request can be examined without a Frame().
    // DailyBenifit travels as adType 2.
    sdk.ExeWatchVideo(SyncAdType::DailyBenifit, info);
    EXPECT_EQ(Last().url, std::string(kBase) + "addadcount");
    // Parsed back into a record, so the check covers just the two fields of interest and not the
    // full text of the ad info.
    std::optional<AddAdCountReq> sent =
        FromJsonText<AddAdCountReq>(Deciphered(kSignKey, Last().body));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->adType, 2);
    EXPECT_EQ(sent->aAdInfo.a_showId, "show-9");
}

// The plain downloaders, run as routines on a scene object.
class NetWorkDownloadTest : public NetWorkTest {
protected:
    void SetUp() override {
        // The base has to run first, because it creates the NetWork and installs the polling hook
        // these tests rely on.
        NetWorkTest::SetUp();
        // The scene builder does nothing; the scene is needed only to give the routine's owner a
        // place under SceneRoot().
        world.RegisterScene("start", [](Node&) {});
        world.LoadScene("start");
        owner = &world.SceneRoot().Add<Node>("Owner");
    }
    void Start(Routine routine) { owner->StartRoutine(std::move(routine)); }
    NetWork::SuccessAction OnText() {
        // Both actions write to the same list with different prefixes, so one comparison shows
        // which action ran and that it ran once.
        return [this](const std::string& text) { results.push_back("text:" + text); };
    }
    NetWork::ErrorAction OnError() {
        return [this] { results.push_back("error"); };
    }

    Node* owner = nullptr;
    std::vector<std::string> results;
};

TEST_F(NetWorkDownloadTest, GetEndsInExactlyOneAction) {
    struct Case {
        const char* name;
        HttpResponse reply;
        std::string result;
        std::vector<std::string> lines;
    };
    // Status 200 with an empty body ends in the error action although neither error flag is set;
    // the log then gives "empty reply" as the reason. For the 404 the reply has no error text of
    // its own, so the logged one is built from the status.
    const std::vector<Case> cases = {
        {"200 with a body",
         Reply("{\"Version\":3}"),
         "text:{\"Version\":3}",
         {"downloadHandler.text:{\"Version\":3}"}},
        {"200 with an empty body",
         Reply(""),
         "error",
         {"isHttpError:False,isNetworkError:False", "responseCode:200,error:empty reply"}},
        {"an HTTP error",
         Reply("missing", 404),
         "error",
         {"isHttpError:True,isNetworkError:False", "responseCode:404,error:HTTP 404"}},
        {"no connection",
         ConnectionLost(),
         "error",
         {"isHttpError:False,isNetworkError:True", "responseCode:0,error:Connection refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        log.Clear();
        // The routine runs up to its first wait inside StartRoutine, so the request is already in
        // the history on the next line.
        Start(net->Request("http://v.test/version", OnText(), OnError()));
        EXPECT_EQ(Last().method, HttpRequest::Method::Get);
        EXPECT_EQ(Last().timeoutSeconds, 5);
        ASSERT_TRUE(http.Answer("http://v.test/version", c.reply));
        Frame();
        Frame();
        EXPECT_EQ(results, std::vector<std::string>{c.result});
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(log.Has(line)) << line << "\n" << log.Joined();
        }
    }
}

// The masking applies to the log line only. The success action still receives the document
// unchanged, because the game needs the real value.
TEST_F(NetWorkDownloadTest, TheLoggedVersionDocumentHidesItsSecret) {
    Start(net->Request("http://v.test/version", OnText(), OnError()));
    http.Answer("http://v.test/", Reply(R"({"Version":3,"AppSecret":"c2VjcmV0"})"));
    Frame();
    Frame();
    EXPECT_EQ(results, std::vector<std::string>{R"(text:{"Version":3,"AppSecret":"c2VjcmV0"})"});
    EXPECT_TRUE(log.Has(R"(downloadHandler.text:{"Version":3,"AppSecret":"***"})"));
    EXPECT_FALSE(log.Contains("c2VjcmV0"));
}

// The fields are given as sign, appId, time and sent in key order as appId, sign, time. The spaces
// in the values stay as they are in spite of the form content type.
TEST_F(NetWorkDownloadTest, PostSendsTheSortedFormWithoutEncoding) {
    Start(net->Post("http://id.test/api/open/loginReport", OnText(), OnError(),
                    {{"sign", "a b"}, {"appId", "7"}, {"time", "2026-03-10 09:00:00"}}));
    EXPECT_EQ(Last().method, HttpRequest::Method::Post);
    EXPECT_EQ(Last().headers.at("Content-Type"),
              "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(Last().body, "appId=7&sign=a b&time=2026-03-10 09:00:00");
    EXPECT_EQ(Last().timeoutSeconds, 5);
    http.Answer("http://id.test/", Reply("{\"status\":1}"));
    Frame();
    Frame();
    EXPECT_EQ(results, std::vector<std::string>{"text:{\"status\":1}"});
}

}  // namespace
}  // namespace quox
