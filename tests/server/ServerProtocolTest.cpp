// quox-server as the game sees it, over loopback: sessions and their ciphers, ad coins,
// WeChat binding, the withdrawal rules with replays, the operator's payout commands, the
// documents it serves, its settings and its log.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "online/IPInfo.h"
#include "online/VersionJson.h"
#include "save/NoCryption.h"
#include "server/ServerTestSupport.h"
#include "tables/TablePackage.h"

namespace quox::server_test {
namespace {

using ServerProtocolTest = ServerFixture;

// The counters asked for after the second start can only be 3 if session and coins came back from
// the database, since the new client brings nothing but the copied session.
TEST_F(ServerProtocolTest, ConnectIssuesARandomSessionThatOutlivesARestart) {
    auto first = Player("player-a");
    auto second = Player("player-b");
    // 64 lowercase hex digits spell 32 bytes. The signKey is 16 letters or digits, and two players
    // must share neither value.
    EXPECT_TRUE(std::regex_match(first->session.token, std::regex("[0-9a-f]{64}")));
    EXPECT_TRUE(std::regex_match(first->session.signKey, std::regex("[0-9A-Za-z]{16}")));
    EXPECT_NE(first->session.token, second->session.token);
    EXPECT_NE(first->session.signKey, second->session.signKey);
    EXPECT_TRUE(first->session.guest);
    first->WatchVideos(3);

    StartServer();
    // A new client is built after the start because it takes its port from the server now running.
    ProtocolClient again(server->Port());
    again.session = first->session;
    const SyncAdCountResp counters = again.Counters();
    EXPECT_EQ(counters.adCoin, 3);
    EXPECT_EQ(counters.adCount, 3);
    // The database keeps a digest of the token, never the token.
    EXPECT_EQ(DumpDatabase(db).find(first->session.token), std::string::npos);
}

TEST_F(ServerProtocolTest, EveryReplyIsInTheCipherOfItsRequest) {
    ProtocolClient client(server->Port());
    const std::string report = ToJsonText(AddAdCountReq{1, {}});

    // No session and a plain body: a plain refusal.
    NoCryption none;
    // Each reply is opened with the cipher that the request used, so readable turns false if the
    // server answers in another one. The code 2001 is the same in both cases without a session, so
    // only the cipher differs.
    Envelope plain = ReadEnvelope(client.Post("/game/addadcount", {{"token", ""}}, report), none);
    EXPECT_TRUE(plain.readable);
    EXPECT_EQ(plain.RefusalCode(), 2001);

    // No session and a body in the app key: the refusal in the app key.
    Cryption app(AppKey());
    // The token is unknown to the server, but the body deciphers with the app key, so the server
    // knows which cipher the caller can read.
    Envelope keyed = ReadEnvelope(client.Post("/game/addadcount", {{"token", "forged"}},
                                              app.ConductEncryption(report).value()),
                                  app);
    EXPECT_TRUE(keyed.readable);
    EXPECT_EQ(keyed.RefusalCode(), 2001);

    // From here on the client holds a session, and Call reads the reply with that session's
    // signKey instead of the app key.
    ASSERT_TRUE(client.Connect("player-a"));
    Envelope sessionReply = client.Call("addadcount", report);
    EXPECT_TRUE(sessionReply.readable) << "a session's reply deciphers with its signKey";
    EXPECT_EQ(sessionReply.status, "success");
    // The header-routed form of the same session.
    EXPECT_EQ(client.Counters().adCoin, 1);
}

TEST_F(ServerProtocolTest, ALaterConnectReplacesTheEarlierSession) {
    auto phone = Player("player-a");
    // The copy has to be taken before the second Connect, which puts the new session in place of
    // this one in the client.
    const ConnectResp old = phone->session;
    ASSERT_TRUE(phone->Connect("player-a"));
    ProtocolClient stale(server->Port());
    stale.session = old;
    // A replaced session gets 2002, not the 2001 of an unknown one. To answer readably the server
    // must still find the old session's key, so forgetting replaced sessions at once would break
    // this.
    Envelope refused = stale.CallRouted("syncadcount");
    EXPECT_TRUE(refused.readable) << "answered in the replaced session's own key";
    EXPECT_EQ(refused.RefusalCode(), 2002);
    // The new session goes on working after the old one was refused, and the refused call changed
    // nothing for the player.
    EXPECT_EQ(phone->Counters().adCoin, 0);
}

TEST_F(ServerProtocolTest, VideosEarnAtMostFiftyAdCoinsADay) {
    auto player = Player("player-a");
    // Two videos past the cap make the two counters part: coins stop at 50 while the count goes on
    // to 52. The three daily-benefit videos after them must move neither.
    player->WatchVideos(52);
    player->WatchVideos(3, SyncAdType::DailyBenifit);
    const SyncAdCountResp counters = player->Counters();
    EXPECT_EQ(counters.adCoin, 50);
    EXPECT_EQ(counters.adCount, 52) << "daily-benefit videos earn no coin and no count";
}

// The binding is one to one in both directions. The order matters: the second player is first
// refused open-1 and then takes open-2, which shows that a refused attempt leaves the player
// unbound and the account free.
TEST_F(ServerProtocolTest, OneWeChatAccountBindsOnePlayer) {
    auto first = Player("player-a");
    auto second = Player("player-b");
    EXPECT_TRUE(first->Bind("open-1"));
    EXPECT_TRUE(first->Bind("open-1")) << "the same account again";
    EXPECT_FALSE(first->Bind("open-2")) << "no rebinding";
    EXPECT_FALSE(second->Bind("open-1")) << "taken by another player";
    EXPECT_TRUE(second->Bind("open-2"));
    // The guest flag is part of the connect reply, so the client has to connect again to see that
    // the binding changed it.
    ASSERT_TRUE(first->Connect("player-a"));
    EXPECT_FALSE(first->session.guest);
}

// An id is the table row times 100 plus the number of the use: 203 is the third use of row 2, and
// 1102 the second payout of row 11. That is why 100, use 0 of row 1, must be refused.
TEST_F(ServerProtocolTest, WithdrawalsFollowTheTablesAndAGrantedIdIsAnsweredAgain) {
    auto player = Player("player-a");
    struct Step {
        const char* what;
        const char* id;
        bool success;
        int adCoin;  // after the step
    };
    // The balance is compared after refusals too, so a refused withdrawal must still report the
    // coins and must not take any. Steps build on one another, and the trace names the step that
    // failed.
    auto walk = [&](const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.what) + " " + step.id);
            const WithdrawResp resp = player->Withdraw(step.id);
            EXPECT_EQ(resp.success, step.success);
            EXPECT_EQ(resp.adCoin, step.adCoin);
        }
    };
    walk({{"not bound", "101", false, 0}});
    ASSERT_TRUE(player->Bind("open-1"));
    walk({{"too few ad coins", "101", false, 0}});
    // Ten coins are spent as 10 - 2 = 8 for 101, then 7, 5 and 2 for the three uses of tier 2. The
    // remaining 2 are too few for tier 3 and must survive the refusals that follow.
    player->WatchVideos(10);
    walk({
        {"tier 1 not used yet", "201", false, 10},
        {"tier 1 for 2 coins", "101", true, 8},
        {"a lost reply: the same id again", "101", true, 8},
        {"a one-time tier is used up", "102", false, 8},
        {"not the next use", "202", false, 8},
        {"tier 2, first use for 1", "201", true, 7},
        {"tier 2, second use for 2", "202", true, 5},
        {"tier 2, third use for 3", "203", true, 2},
        {"tier 2 is used up", "204", false, 2},
        {"tier 3 costs 5", "301", false, 2},
        {"a closed tier", "401", false, 2},
        {"tier 5 waits for the closed tier 4", "501", false, 2},
        {"no such row", "901", false, 2},
        {"use 0", "100", false, 2},
        {"a video row needs its videos", "1101", false, 2},
    });
    // Daily-benefit videos feed the video rows and earn no coins, so the balance stays at 2
    // throughout. With two watched, 1101 is due and 1102 is not.
    player->WatchVideos(2, SyncAdType::DailyBenifit);
    walk({
        {"row 11 filled once", "1101", true, 2},
        {"the second payout needs 4 videos", "1102", false, 2},
    });
    // The videos add up and are not used up by a payout: 2 + 2 = 4 meets the second payout of row
    // 11, while row 12 still lacks six of its 10.
    player->WatchVideos(2, SyncAdType::DailyBenifit);
    walk({
        {"row 11 filled twice", "1102", true, 2},
        {"row 11 pays twice only", "1103", false, 2},
        {"row 12 needs 10 videos", "1201", false, 2},
    });

    // Six ids were granted: 101, 201, 202, 203, 1101 and 1102. The repeated 101 was answered as a
    // success but must not add a seventh payout.
    const CommandResult list = Command({"payouts", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> lines;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 7u) << list.out;  // a title and one line per granted id
    // The fields are separated by tabs: payout number, status, player, withdrawal id, kind,
    // amount, price in ad coins and WeChat account. Payouts are listed in the order they were
    // granted, so 101 comes first.
    EXPECT_TRUE(std::regex_search(
        lines[1], std::regex("^1\tpending\tplayer-a\t101\ttier\t0\\.30\t2\topen-1\t")))
        << lines[1];
    // A video payout costs no ad coins, hence the price 0.
    EXPECT_TRUE(std::regex_search(lines[6], std::regex("\t1102\tvideo\t0\\.30\t0\t"))) << lines[6];
}

TEST_F(ServerProtocolTest, TheSevenDayTierIsARequestOfItsOwnForTheOperator) {
    dir.Write("tables/SevenGoal.json", kSevenGoal);
    dir.Write("tables/SevenGoalWithDrawItem.json", kSevenGoalWithDrawItem);
    // The server is started again after the two tables are written, so that it runs with them.
    StartServer();
    auto player = Player("player-a");
    // The id is 700000002, as the list below shows, far from the row-and-use ids of the withdrawal
    // table.
    const std::string tier2 = std::to_string(SevenGoalWithdrawId(2));
    EXPECT_FALSE(player->Withdraw(tier2).success) << "not bound";
    ASSERT_TRUE(player->Bind("open-1"));
    // Tier 1 is refused and tier 2 granted right after it, so these tiers do not wait for one
    // another as those of the withdrawal table do.
    EXPECT_FALSE(player->Withdraw(std::to_string(SevenGoalWithdrawId(1))).success)
        << "the first day cannot bring tier 1's 60 points";
    EXPECT_TRUE(player->Withdraw(tier2).success);
    EXPECT_TRUE(player->Withdraw(tier2).success) << "a lost reply: the same id again";
    // Tier 2 of the seven-day table was just granted, yet it does not count as progress here: 201
    // still wants tier 1 of its own table and an ad coin, and the player has neither.
    EXPECT_FALSE(player->Withdraw("201").success) << "the tiers of the withdrawal table stay apart";

    const CommandResult list = Command({"payouts", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Two line ends are the title and one payout, although the tier was answered as granted twice.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
    EXPECT_TRUE(std::regex_search(
        list.out, std::regex("\n1\tpending\tplayer-a\t700000002\tseven-day\t1\\.00\t0\topen-1\t")))
        << list.out;
}

TEST_F(ServerProtocolTest, TheOperatorMarksPayoutsPaidOnce) {
    auto player = Player("player-a");
    ASSERT_TRUE(player->Bind("open-1"));
    player->WatchVideos(2);
    ASSERT_TRUE(player->Withdraw("101").success);

    CommandResult paid = Command({"payouts", "mark-paid", "1"});
    EXPECT_EQ(paid.exitCode, 0) << paid.err;
    EXPECT_EQ(paid.out, "payout 1 marked paid\n");
    // Only a pending payout can be marked, so a second mark fails with exit code 1 instead of
    // reporting a payment again. A number that was never given out, such as 7, ends the same way.
    CommandResult again = Command({"payouts", "mark-paid", "1"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("no pending payout 1"), std::string::npos);
    EXPECT_EQ(Command({"payouts", "mark-paid", "7"}).exitCode, 1);

    // Paid payouts stay in the full list with their new status and drop out only under --pending.
    const std::string all = Command({"payouts", "list"}).out;
    EXPECT_NE(all.find("1\tpaid\tplayer-a\t101"), std::string::npos) << all;
    const std::string pending = Command({"payouts", "list", "--pending"}).out;
    EXPECT_EQ(pending.find("player-a"), std::string::npos) << pending;
    // A replay still answers the granted result after payment.
    EXPECT_TRUE(player->Withdraw("101").success);
}

// Rows an earlier server let in: ids with tabs and line breaks that, printed raw, read as a
// further payout of any amount.
TEST_F(ServerProtocolTest, ThePayoutListCannotBeForgedByStoredIds) {
    auto player = Player("player-a");
    ASSERT_TRUE(player->Bind("open-1"));
    player->WatchVideos(2);
    ASSERT_TRUE(player->Withdraw("101").success);
    // The server is stopped first, so that the row is changed with no other process holding the
    // database.
    server.reset();
    // The text is built to finish the line of payout 1 with a date and a dash, break it, and go on
    // as payout 2 over 999.00. The final backslash checks that backslashes are escaped as well,
    // since otherwise stored text could pass for an escape.
    const std::string forgedOpenId = "o\t2000-01-01\t-\n2\tpending\tplayer-b\t301\ttier\t999.00\\";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    // No WHERE is needed, as the database holds a single payout. Binding the value stores its tabs
    // and line break unchanged.
    ASSERT_EQ(sqlite3_prepare_v2(raw, "UPDATE payouts SET open_id = ?1", -1, &update, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(update, 1, forgedOpenId.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    // The statement has to be finalized before the close, because sqlite3_close refuses with
    // SQLITE_BUSY while one is open.
    sqlite3_finalize(update);
    sqlite3_close(raw);

    const CommandResult list = Command({"payouts", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
    // One line per payout: the stored text shows escaped, in its own field.
    const std::string escaped = R"(o\t2000-01-01\t-\n2\tpending\tplayer-b\t301\ttier\t999.00\\)";
    // The expected text is a raw literal, so its \t and \n are a backslash and a letter, while the
    // \t around it here are real tabs that bound the field.
    EXPECT_NE(list.out.find("\ttier\t0.30\t2\t" + escaped + "\t"), std::string::npos) << list.out;

    const CommandResult json = Command({"payouts", "list", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // With exceptions turned off, bad output gives a discarded value that fails the array check
    // and prints the output, instead of throwing out of the test.
    const nlohmann::json rows = nlohmann::json::parse(json.out, nullptr, false);
    ASSERT_TRUE(rows.is_array()) << json.out;
    ASSERT_EQ(rows.size(), 1u);
    // JSON does its own escaping, so after parsing the stored id comes back exactly, line break
    // included.
    EXPECT_EQ(rows[0]["openId"], forgedOpenId);
    EXPECT_EQ(rows[0]["player"], "player-a");
    EXPECT_EQ(rows[0]["withdrawId"], 101);
    // The amount is a whole number of fen here: 30 is the 0.30 of the text list.
    EXPECT_EQ(rows[0]["fen"], 30);
    EXPECT_EQ(rows[0]["status"], "pending");
    EXPECT_TRUE(rows[0]["paid"].is_null());
}

TEST_F(ServerProtocolTest, DatabaseFilesAndTheKeyAreOwnerOnly) {
    Player("player-a")->WatchVideos(1);
    server.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // Append mode creates a file that is missing and keeps the content of one that exists.
        // SQLite may have removed the -wal and -shm files on close, and chmod needs them there.
        std::ofstream(db + suffix, std::ios::app).flush();
        ASSERT_EQ(chmod((db + suffix).c_str(), 0644), 0);
    }
    StartServer();
    // This makes the new server write to the database before the modes are read, while it is still
    // running.
    Player("player-a")->WatchVideos(1);
    for (const char* suffix : {"", "-wal", "-shm", ".key"}) {
        struct stat info {};
        ASSERT_EQ(stat((db + suffix).c_str(), &info), 0) << suffix;
        // The mask drops the file type bits that st_mode also carries. The first three files were
        // loosened to 0644 above, so 0600 shows that the start tightens existing files, not just
        // new ones.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << db + suffix;
    }
}

TEST_F(ServerProtocolTest, ConnectsPerAddressAreLimited) {
    StartServer({"--connects-per-minute", "3"});
    ProtocolClient client(server->Port());
    // The players differ and the address is the same, so the fourth connect can only be refused by
    // address.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(client.Connect("player-" + std::to_string(i)));
    }
    // This connect is put together by hand because the helper tells just success or failure, and
    // the refusal code is wanted.
    Cryption app(AppKey());
    const std::string body =
        app.ConductEncryption(ToJsonText(ConnectReq{"player-x", "g"})).value();
    Envelope refused = ReadEnvelope(client.Post("/game/connect", {}, body), app);
    EXPECT_TRUE(refused.readable) << "the refusal is in the app key the device reads";
    EXPECT_EQ(refused.RefusalCode(), 2005);
    // The limit must act before the player is stored, or refused connects would still fill the
    // database.
    EXPECT_EQ(DumpDatabase(db).find("player-x"), std::string::npos);
}

TEST_F(ServerProtocolTest, AScriptedBurstCountsOnlyWhatAPlayerCouldWatch) {
    // The default pause: the shortest video (3 s) plus the tables' cool-down.
    dir.Write("tables/Config.json", R"([{"key":"ADCD","value":"10","desc":""}])");
    StartServer({"--ad-gap-seconds=-1"});
    auto player = Player("player-a");
    LogWithLines(1);  // the log is written behind the replies
    EXPECT_NE(server->Log().find("ad reports 13 s apart"), std::string::npos) << server->Log();
    ASSERT_TRUE(player->Bind("open-1"));
    int refused = 0;
    for (int i = 0; i < 30; ++i) {
        // The first report, i = 0, is a daily-benefit one, and the normal report right after it is
        // refused. The pause of 3 + 10 = 13 seconds therefore runs across both kinds and not for
        // each kind apart.
        const SyncAdType kind = i % 3 == 0 ? SyncAdType::DailyBenifit : SyncAdType::Normal;
        const Envelope reply =
            player->Call("addadcount", ToJsonText(AddAdCountReq{static_cast<int>(kind), {}}));
        if (reply.status == "fail") {
            EXPECT_EQ(reply.RefusalCode(), 2004) << reply.msg;
            ++refused;
        }
    }
    EXPECT_EQ(refused, 29) << "only the first report of the burst counts";
    // The refused reports must leave no trace in coins or videos: one counted video is one short
    // of what 1101 wants, and 101 has no coins at all.
    EXPECT_FALSE(player->Withdraw("101").success) << "tier 1 wants 2 ad coins";
    EXPECT_FALSE(player->Withdraw("1101").success) << "row 11 wants 2 withdrawal videos";
    const SyncAdCountResp counters = player->Counters();
    EXPECT_EQ(counters.adCoin, 0) << "the one counted report was a withdrawal video";
    EXPECT_EQ(counters.adCount, 0);
    EXPECT_EQ(Command({"payouts", "list"}).out.find("player-a"), std::string::npos);
}

TEST_F(ServerProtocolTest, ServesTheConfiguredDocuments) {
    const std::string config = dir.Write("server.json", R"({
        "dataVersion": 7, "audit": 1, "checkIds": 1, "guide": 0,
        "regionNames": ["Beijing", "Shanghai"],
        "ipCountry": "Japan", "ipRegion": "Tokyo", "appSecret": "from-the-file"
    })");
    // The region and the secret are set both in the file and by flag, with different values, so
    // the replies show which one was taken.
    StartServer({"--config", config, "--ip-region", "Osaka", "--app-secret", "secret-42"});
    ProtocolClient client(server->Port());

    auto version = client.Get("/version");
    ASSERT_TRUE(version);
    std::optional<VersionJson> doc = FromJsonText<VersionJson>(version->body);
    ASSERT_TRUE(doc) << version->body;
    EXPECT_EQ(doc->Version, 7);
    EXPECT_EQ(doc->UpdateType, 1);
    // The update address is built from the server's own address, not taken from the settings file.
    EXPECT_EQ(doc->UpdateURL, server->Url() + "/update");
    EXPECT_EQ(doc->Audit, 1);
    EXPECT_EQ(doc->CheckIds, 1);
    EXPECT_EQ(doc->Guide, 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(doc->regionNames, (std::vector<std::string>{"Beijing", "Shanghai"}));
    Cryption app(AppKey());
    // The secret travels enciphered with the app key. If deciphering fails, the empty fallback
    // makes the comparison fail instead of reading an absent value.
    EXPECT_EQ(app.ConductDecrypt(doc->AppSecret).value_or(""), "secret-42") << "the flag wins";

    auto ip = client.Get("/json/");
    ASSERT_TRUE(ip);
    std::optional<IPInfo> info = FromJsonText<IPInfo>(ip->body);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, "success");
    EXPECT_EQ(info->country, "Japan");
    EXPECT_EQ(info->regionName, "Osaka");
    EXPECT_EQ(info->query, "127.0.0.1");

    auto update = client.Get("/update");
    ASSERT_TRUE(update);
    std::optional<TableJson> package = TablePackage::Unpack(update->body, AppKey());
    ASSERT_TRUE(package);
    // The size is asserted before the entries are indexed, so a short package ends the test
    // instead of reading past the end.
    ASSERT_EQ(package->TableList.size(), 3u);
    EXPECT_EQ(package->TableList[0].TableName, "Hero");
    EXPECT_EQ(package->TableList[0].TableValue, kHero);
    EXPECT_EQ(package->TableList[1].TableName, "WithDraw");
    EXPECT_EQ(package->TableList[2].TableValue, kWithDrawVideo);
}

TEST_F(ServerProtocolTest, RefusesBadSettings) {
    // A misspelt name must stop the server, because ignoring it would let it run on a default
    // unnoticed. Bad settings end with exit code 2.
    const std::string typo = dir.Write("typo.json", R"({"tabels": "x"})");
    CommandResult unknown = RunServerCommand({"--config", typo}, dir);
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("unknown setting \"tabels\""), std::string::npos) << unknown.err;
    // The ad-report mode is gone, in the file and as a flag, with a message that says so.
    const std::string oldMode = dir.Write("old.json", R"({"adReports": "queued"})");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--config", oldMode}, {"--ad-reports", "queued", "--db", db}}) {
        CommandResult removed = RunServerCommand(args, dir);
        EXPECT_EQ(removed.exitCode, 2);
        EXPECT_NE(removed.err.find("was removed: every ad report is answered once it is stored"),
                  std::string::npos)
            << removed.err;
    }

    CommandResult listen = RunServerCommand({"--listen", "8080", "--db", db}, dir);
    EXPECT_EQ(listen.exitCode, 2);
    CommandResult key = RunServerCommand({"--app-key", "short", "--db", db}, dir);
    EXPECT_EQ(key.exitCode, 2);
    // These settings are well formed and only the directory is missing, which gives exit code 1
    // and names the file that could not be read. Port 0 lets the system choose a free one.
    CommandResult noTables = RunServerCommand(
        {"--tables", dir.File("missing"), "--db", db, "--listen", "127.0.0.1:0"}, dir);
    EXPECT_EQ(noTables.exitCode, 1);
    EXPECT_NE(noTables.err.find("WithDraw.json: cannot be read"), std::string::npos);
}

TEST_F(ServerProtocolTest, LogsOneLinePerRequestWithoutSecrets) {
    StartServer({"--app-secret", "identity-secret"});
    auto player = Player("player-a");
    ASSERT_TRUE(player->Bind("open-secret-id"));
    player->WatchVideos(2);
    ASSERT_TRUE(player->Withdraw("101").success);
    player->Withdraw("101");
    ProtocolClient(server->Port()).Get("/version");

    // The log is written behind the replies, so the lines are waited for before they are counted.
    const std::string text = LogWithLines(8);
    auto count = [&](const std::string& pattern) {
        // The regex needs a name of its own, since the iterators keep a pointer to it while they
        // walk the text.
        const std::regex re(pattern);
        return std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                             std::sregex_iterator());
    };
    // The player shows as its keyed tag: the id itself would let a reader connect as it.
    const std::string tag = Tag("player-a");
    EXPECT_EQ(count("POST /game/connect id=connect player=" + tag + " result=connected status=200"),
              1)
        << text;
    EXPECT_EQ(count("id=bindwechat player=" + tag + " result=bound "), 1);
    EXPECT_EQ(count("id=addadcount player=" + tag + " result=coin "), 2);
    EXPECT_EQ(count("id=withdraw player=" + tag + " result=granted_101 "), 1);
    // The repeated withdrawal is logged as replayed, so a reader of the log can tell one grant
    // from the answers that repeat it.
    EXPECT_EQ(count("id=withdraw player=" + tag + " result=replayed_101 "), 1);
    EXPECT_EQ(count(R"(GET /version id=- player=- result=version status=200)"), 1);
    EXPECT_EQ(count(R"( #\d+ )"), 8) << "one line per request";
    for (const std::string& secret :
         {player->session.token, player->session.signKey, std::string("open-secret-id"),
          std::string("identity-secret"), AppKey(), std::string("player-a")}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << "logged: " << secret;
    }
}

}  // namespace
}  // namespace quox::server_test
