// The game-server client over real HTTP (libcurl) against quox-server started on a free
// loopback port with the shipped tables, and against two stand-ins: a socket that takes the
// connection and never answers, and a server that writes "Success" in another case.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "save/Cryption.h"
#include "save/EGetMoneyType.h"
#include "save/PlayerData.h"
#include "server/ServerProcess.h"

namespace quox {
namespace {

using server_test::ServerProcess;
using server_test::TempDir;

// One device: a world stepping in real time, its HTTP client and its game-server client.
class Device {
public:
    explicit Device(const std::string& baseUrl) : _http(MakeCurlHttpClient()) {
        _world.AddPreFrameHook([this] { _http->Poll(); });
        NetWorkHooks hooks;
        hooks.gameId = [] { return std::string("quox"); };
        hooks.playerData = [this] { return &player; };
        net = &_world.PersistentRoot().Add<NetWork>(*_http, hooks);
        net->Url = baseUrl;
        net->Timeout = 5;
    }

    // Steps frames of the real time that passed until done holds (at most seconds).
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        using Steady = std::chrono::steady_clock;
        const auto start = Steady::now();
        auto last = start;
        while (!done()) {
            const auto now = Steady::now();
            if (now - start > std::chrono::duration<double>(seconds)) {
                return false;
            }
            _world.Step(frameScale * std::chrono::duration<float>(now - last).count());
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool Connect(const std::string& playerId) {
        std::optional<bool> result;
        net->Connect(playerId, [&result](bool ok) { result = ok; });
        return RunUntil([&] { return result.has_value(); }) && *result;
    }

    // What one request ended in.
    struct Outcome {
        bool done = false;
        bool success = false;
        std::string msg;
        std::optional<NetError> error;
    };
    // Sends and waits for the request to settle.
    Outcome Call(const std::string& id, const std::string& json) {
        Outcome outcome;
        auto self = std::make_shared<std::weak_ptr<quox::Request>>();
        *self = net->Send(
            id, json,
            [&outcome](const std::string& msg) {
                outcome = {true, true, msg, std::nullopt};
            },
            [&outcome, self] {
                outcome.done = true;
                if (auto request = self->lock()) {
                    outcome.error = request->Error();
                }
            });
        EXPECT_TRUE(RunUntil([&] { return outcome.done; })) << "no answer to " << id;
        return outcome;
    }

    // Reports a watched video without callbacks, as the bridge does, and lets it arrive.
    void WatchVideo() {
        net->ReportWatchVideo(AddAdCountReq{1, {}});
        EXPECT_TRUE(RunUntil([this] { return net->PendingRequests() == 0; }));
    }

    bool Bind(const std::string& openId) {
        Outcome outcome = Call("bindwechat", ToJsonText(BindWeChatReq{"user-1", openId}));
        std::optional<BindWeChatResp> resp = FromJsonText<BindWeChatResp>(outcome.msg);
        return outcome.success && resp && resp->success;
    }

    // The withdrawal as the device handles the reply: the counters come from the server, a
    // granted tier takes its money from the balance.
    std::optional<WithdrawResp> Withdraw(const std::string& id, float amount) {
        Outcome outcome = Call("withdraw", ToJsonText(WithdrawReq{id}));
        std::optional<WithdrawResp> resp =
            outcome.success ? FromJsonText<WithdrawResp>(outcome.msg) : std::nullopt;
        if (resp) {
            player.AdCoin = resp->adCoin;
            player.TotalADCount = resp->adCount;
            if (resp->success) {
                player.UseMoney(amount, EGetMoneyType::WithDraw);
            }
        }
        return resp;
    }

    SyncAdCountResp ServerCounters() {
        Outcome outcome = Call("syncadcount", "");
        return FromJsonText<SyncAdCountResp>(outcome.msg).value_or(SyncAdCountResp{-1, -1});
    }

    PlayerData player;
    NetWork* net = nullptr;
    // Frame time per real second (above 1: the request countdowns run ahead of the transport).
    float frameScale = 1;

private:
    std::unique_ptr<IHttpClient> _http;
    World _world;
};

class NetWorkLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        std::string error;
        // The device's videos come faster here than a player can watch them.
        server = ServerProcess::Start({"--db", dir.File("game.db"), "--ad-gap-seconds", "0"},
                                      dir.File("server.log"), &error);
        ASSERT_TRUE(server) << error;
        base = server->Url() + "/game/";
    }
    void TearDown() override { Log::ResetSink(); }

    TempDir dir;
    std::unique_ptr<ServerProcess> server;
    std::string base;
};

TEST_F(NetWorkLoopbackTest, ConnectSwitchesToTheSessionKey) {
    Device device(base);
    device.player.AdCoin = 99;
    ASSERT_TRUE(device.Connect("player-1")) << server->Log();
    EXPECT_TRUE(device.net->Connected());
    EXPECT_EQ(device.player.AdCoin, 0) << "the server's counters replace the device's";
    EXPECT_FALSE(device.player.BindWeChat);
    // The server answers only in the session's key: a reply read means the switch happened.
    device.WatchVideo();
    device.WatchVideo();
    const SyncAdCountResp counters = device.ServerCounters();
    EXPECT_EQ(counters.adCoin, 2);
    EXPECT_EQ(counters.adCount, 2);
}

TEST_F(NetWorkLoopbackTest, AGrantedWithdrawalEndToEnd) {
    Device device(base);
    ASSERT_TRUE(device.Connect("player-1"));
    ASSERT_TRUE(device.Bind("open-1"));
    device.WatchVideo();
    device.WatchVideo();
    device.player.Money = 5000;
    device.player.AdCoin = 2;

    // Tier 1 of the shipped table: 0.3 yuan once for 2 ad coins.
    std::optional<WithdrawResp> resp = device.Withdraw("101", 0.3f);
    ASSERT_TRUE(resp);
    EXPECT_TRUE(resp->success);
    EXPECT_EQ(device.player.Money, 2000) << "the money leaves the device";
    EXPECT_EQ(device.player.AdCoin, 0) << "the ad coins leave the server";
    EXPECT_EQ(device.ServerCounters().adCoin, 0);

    // The reply got lost, the device asks again: the same answer, nothing taken twice.
    std::optional<WithdrawResp> again = device.Withdraw("101", 0.0f);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->success);
    EXPECT_EQ(again->adCoin, 0);

    TempDir scratch;
    server_test::CommandResult list =
        server_test::RunServerCommand({"payouts", "list", "--db", dir.File("game.db")}, scratch);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("1\tpending\tplayer-1\t101\ttier\t0.30\t2\topen-1"), std::string::npos)
        << list.out;
    EXPECT_EQ(list.out.find("\n2\t"), std::string::npos) << "one payout only:\n" << list.out;
}

TEST_F(NetWorkLoopbackTest, ARefusedWithdrawalStillSetsTheAdCoins) {
    Device device(base);
    ASSERT_TRUE(device.Connect("player-1"));
    ASSERT_TRUE(device.Bind("open-1"));
    device.WatchVideo();
    device.player.Money = 100000;
    device.player.AdCoin = 40;  // the device believes in more coins than the server holds

    std::optional<WithdrawResp> resp = device.Withdraw("101", 0.3f);
    ASSERT_TRUE(resp);
    EXPECT_FALSE(resp->success);
    EXPECT_EQ(device.player.AdCoin, 1);
    EXPECT_EQ(device.player.TotalADCount, 1);
    EXPECT_EQ(device.player.Money, 100000);
}

TEST_F(NetWorkLoopbackTest, ARequestOfAReplacedSessionIsRefused) {
    Device phone(base);
    Device tablet(base);
    ASSERT_TRUE(phone.Connect("player-1"));
    ASSERT_TRUE(tablet.Connect("player-1"));
    Device::Outcome outcome = phone.Call("syncadcount", "");
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->errorCode, 2002);
    EXPECT_TRUE(tablet.Call("syncadcount", "").success);
}

TEST_F(NetWorkLoopbackTest, RequestsBeforeConnectAreRefusedInTheClear) {
    Device device(base);
    Device::Outcome outcome = device.Call("withdraw", ToJsonText(WithdrawReq{"101"}));
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->errorCode, 2001);
}

// A loopback socket that takes connections (the kernel's backlog) and never answers.
class SilentSocket {
public:
    SilentSocket() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_fd, 8);
        socklen_t size = sizeof address;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &size);
        _port = ntohs(address.sin_port);
    }
    ~SilentSocket() { close(_fd); }
    int Port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

TEST(NetWorkStandInTest, AServerThatNeverAnswersTimesOut) {
    Log::SetSink(nullptr);
    SilentSocket silent;
    Device device("http://127.0.0.1:" + std::to_string(silent.Port()) + "/game/");
    device.net->Timeout = 2;
    // Frames run ahead of real time, so the countdown ends before libcurl's own time-out.
    device.frameScale = 20;
    Device::Outcome outcome = device.Call("syncadcount", "");
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->errorCode, 1000);
    std::optional<NetError> queued = device.net->ConsumeError();
    ASSERT_TRUE(queued) << "a time-out is queued";
    EXPECT_EQ(queued->errorCode, 1000);
    Log::ResetSink();
}

TEST(NetWorkStandInTest, SuccessInAnotherCaseIsARefusal) {
    Log::SetSink(nullptr);
    httplib::Server standIn;
    standIn.Post(R"(/game/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::string id = req.matches[1];
        std::string envelope = ToJsonText(quox::Request::Response{
            "Success", id == "connect"
                           ? ToJsonText(ConnectResp{"t", "0123456789abcdef", 1, 1, false})
                           : "{}"});
        if (id == "connect") {
            envelope = Cryption(NetWork::KEY()).ConductEncryption(envelope).value();
        }
        res.set_content(envelope, "text/plain");
    });
    const int port = standIn.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { standIn.listen_after_bind(); });
    {
        Device device("http://127.0.0.1:" + std::to_string(port) + "/game/");
        Device::Outcome outcome = device.Call("withdraw", ToJsonText(WithdrawReq{"101"}));
        EXPECT_TRUE(outcome.done);
        EXPECT_FALSE(outcome.success);
        EXPECT_FALSE(device.Connect("player-1"));
        EXPECT_FALSE(device.net->Connected());
        EXPECT_EQ(device.player.AdCoin, 0);
    }
    standIn.stop();
    serving.join();
    Log::ResetSink();
}

}  // namespace
}  // namespace quox
