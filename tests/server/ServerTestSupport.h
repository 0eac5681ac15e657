#pragma once
// Shared pieces of the server tests: a small withdrawal-table folder whose rules are easy to
// walk, a server started on it, a synchronous client that speaks the game-server protocol
// byte for byte, and a dump of everything the database holds.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/AddAdCountReq.h"
#include "online/GameServerRecords.h"
#include "online/NetError.h"
#include "online/Request.h"
#include "online/SyncAdType.h"
#include "platform/JsonRecord.h"
#include "platform/Settings.h"
#include "save/Cryption.h"
#include "server/ServerCrypto.h"
#include "server/ServerProcess.h"

namespace quox::server_test {

// Tier 1 once for 2 coins, tier 2 three times for 1, 2, 3 coins, tier 3 once for 5, tier 4
// closed (maxCount 0), tier 5 once for 1; video row 11 fills in 2 videos and pays twice, row
// 12 fills in 10 videos.
inline constexpr const char* kWithDraw = R"([
{"id":1,"amount":0.3,"costAdCoin":"2","maxCount":-1},
{"id":2,"amount":1.0,"costAdCoin":"1,2,3","maxCount":3},
{"id":3,"amount":3.0,"costAdCoin":"5","maxCount":1},
{"id":4,"amount":5.0,"costAdCoin":"1","maxCount":0},
{"id":5,"amount":10.0,"costAdCoin":"1","maxCount":1}
])";
inline constexpr const char* kWithDrawVideo = R"([
{"id":11,"amount":0.3,"randomRatioMin":0.4,"randomRatioMax":0.5,"number":2},
{"id":12,"amount":1.0,"randomRatioMin":0.1,"randomRatioMax":0.1,"number":1}
])";
inline constexpr const char* kHero = R"([{"Level":1,"Attack":10}])";
// The seven-day event: 20 points on each of days 1, 2 and 3; tier 1 (5 yuan) needs 60 points,
// which the server sees possible from day 2 on (a day's grace), tier 2 (1 yuan) needs 20.
inline constexpr const char* kSevenGoal = R"([
{"day":1,"type":6,"maxProgress":1,"score":20},
{"day":2,"type":6,"maxProgress":2,"score":20},
{"day":3,"type":6,"maxProgress":3,"score":20}
])";
inline constexpr const char* kSevenGoalWithDrawItem = R"([
{"id":1,"maxProgress":60,"amount":5.0,"actualAmount":5.0},
{"id":2,"maxProgress":20,"amount":1.0,"actualAmount":1.0}
])";

inline std::string AppKey() {
    return Settings::Get("AppCipherKey").value_or("");
}

// One reply as the protocol reads it.
struct Envelope {
    int http = 0;
    bool readable = false;  // deciphered with the expected cipher and parsed as an envelope
    std::string status;
    std::string msg;

    // The payload as record T (a success), or none.
    template <class T>
    std::optional<T> Payload() const {
        return status == "success" ? FromJsonText<T>(msg) : std::nullopt;
    }
    // The refusal's code, or 0.
    int RefusalCode() const {
        std::optional<NetError> error = FromJsonText<NetError>(msg);
        return status == "fail" && error ? error->errorCode : 0;
    }
};

inline Envelope ReadEnvelope(const httplib::Result& result, ICryption& cipher) {
    Envelope envelope;
    if (!result) {
        return envelope;
    }
    envelope.http = result->status;
    std::optional<std::string> plain = cipher.ConductDecrypt(result->body);
    std::optional<quox::Request::Response> parsed =
        plain ? FromJsonText<quox::Request::Response>(*plain) : std::nullopt;
    if (parsed) {
        envelope.readable = true;
        envelope.status = parsed->status;
        envelope.msg = parsed->msg;
    }
    return envelope;
}

// A player's side of the protocol over one HTTP connection.
class ProtocolClient {
public:
    explicit ProtocolClient(int port) : _http("127.0.0.1", port) {
        _http.set_read_timeout(10, 0);
        _http.set_connection_timeout(5, 0);
    }

    // A raw POST.
    httplib::Result Post(const std::string& path, const httplib::Headers& headers,
                         const std::string& body) {
        return _http.Post(path.c_str(), headers, body, "application/json;charset=utf-8");
    }
    httplib::Result Get(const std::string& path) { return _http.Get(path.c_str()); }

    // "connect" for playerId; true when a session came back.
    bool Connect(const std::string& playerId) {
        Cryption app(AppKey());
        auto result = Post("/game/connect", {{"token", ""}},
                           app.ConductEncryption(ToJsonText(ConnectReq{playerId, "quox"})).value());
        std::optional<ConnectResp> resp = ReadEnvelope(result, app).Payload<ConnectResp>();
        if (!resp) {
            return false;
        }
        session = *resp;
        return true;
    }

    // Request id with json in the session's cipher.
    Envelope Call(const std::string& id, const std::string& json) {
        Cryption key(session.signKey);
        return ReadEnvelope(
            Post("/game/" + id, {{"token", session.token}}, key.ConductEncryption(json).value()),
            key);
    }
    // Request id in the header-routed form.
    Envelope CallRouted(const std::string& id) {
        Cryption key(session.signKey);
        return ReadEnvelope(Post("/game/", {{"token", session.token}, {"url", id}}, ""), key);
    }

    // The counters the server holds for the player.
    SyncAdCountResp Counters() {
        return CallRouted("syncadcount")
            .Payload<SyncAdCountResp>()
            .value_or(SyncAdCountResp{-1, -1});
    }
    // Reports count watched videos (each answered once stored) and reads the counters.
    void WatchVideos(int count, SyncAdType kind = SyncAdType::Normal) {
        AddAdCountReq report;
        report.adType = static_cast<int>(kind);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(Call("addadcount", ToJsonText(report)).status, "success");
        }
        Counters();
    }
    bool Bind(const std::string& openId) {
        std::optional<BindWeChatResp> resp =
            Call("bindwechat", ToJsonText(BindWeChatReq{"user-" + openId, openId}))
                .Payload<BindWeChatResp>();
        return resp && resp->success;
    }
    // The reply payload of "withdraw" (success false and counters -1 when there was none).
    WithdrawResp Withdraw(const std::string& withdrawId) {
        return Call("withdraw", ToJsonText(WithdrawReq{withdrawId}))
            .Payload<WithdrawResp>()
            .value_or(WithdrawResp{false, -1, -1});
    }

    ConnectResp session;

private:
    httplib::Client _http;
};

// Every row of every table of the database, as text.
inline std::string DumpDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    std::string dump;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    sqlite3_busy_timeout(db, 5000);
    for (const char* table : {"players", "sessions", "payouts"}) {
        const std::string sql = std::string("SELECT * FROM ") + table + " ORDER BY 1";
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            dump += "cannot read " + std::string(table) + "\n";
            continue;
        }
        dump += std::string("[") + table + "]\n";
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                dump += (text ? reinterpret_cast<const char*>(text) : "NULL");
                dump += '|';
            }
            dump += '\n';
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return dump;
}

// Writes the small withdrawal tables above into dir/tables; that folder.
inline std::string WriteServerTables(const TempDir& dir) {
    dir.Write("tables/WithDraw.json", kWithDraw);
    dir.Write("tables/WithDrawVideo.json", kWithDrawVideo);
    dir.Write("tables/Hero.json", kHero);
    return dir.File("tables");
}

// A server on the small withdrawal tables, its database and log in a temporary folder.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tables = WriteServerTables(dir);
        db = dir.File("game.db");
        log = dir.File("server.log");
        StartServer();
    }

    // Starts (or restarts) the server on the same database with extra flags. Ad reports may
    // come as fast as the test sends them unless extra sets --ad-gap-seconds.
    void StartServer(std::vector<std::string> extra = {}) {
        server.reset();
        std::vector<std::string> args{"--db", db, "--tables", tables};
        if (std::none_of(extra.begin(), extra.end(), [](const std::string& arg) {
                return arg.rfind("--ad-gap-seconds", 0) == 0;
            })) {
            args.insert(args.end(), {"--ad-gap-seconds", "0"});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        server = ServerProcess::Start(args, log, &error);
        ASSERT_TRUE(server) << error;
    }

    // A client with a session for playerId.
    std::unique_ptr<ProtocolClient> Player(const std::string& playerId) {
        auto client = std::make_unique<ProtocolClient>(server->Port());
        EXPECT_TRUE(client->Connect(playerId)) << server->Log();
        return client;
    }

    // The server's log once it holds at least count request lines (a line is written just
    // after its reply goes out), waiting at most 5 seconds.
    std::string LogWithLines(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string text;
        while (true) {
            text = server->Log();
            size_t lines = 0;
            for (size_t at = text.find(" #"); at != std::string::npos;
                 at = text.find(" #", at + 1)) {
                ++lines;
            }
            if (lines >= count || std::chrono::steady_clock::now() > deadline) {
                return text;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // What the log shows of playerId, under the key the server made beside its database.
    std::string Tag(const std::string& playerId) const {
        std::ifstream in(db + ".key");
        std::string key;
        std::getline(in, key);
        EXPECT_GE(key.size(), 16u) << "no hashing key beside the database";
        return server::ServerCrypto::PlayerTag(key, playerId);
    }

    CommandResult Command(std::vector<std::string> args) {
        args.push_back("--db");
        args.push_back(db);
        return RunServerCommand(args, dir);
    }

    TempDir dir;
    std::string tables;
    std::string db;
    std::string log;
    std::unique_ptr<ServerProcess> server;
};

}  // namespace quox::server_test
