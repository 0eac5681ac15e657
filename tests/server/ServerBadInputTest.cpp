// Hostile and broken requests to quox-server: each one is refused (a refusal envelope or an
// HTTP 4xx), gets its log line, and leaves every stored row as it was.
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "online/IDInfo.h"
#include "online/IdAuthentic.h"
#include "platform/Crypto.h"
#include "save/NoCryption.h"
#include "server/RawHttp.h"
#include "server/ServerTestSupport.h"
#include "server/ServiceReply.h"
#include "server/VerificationService.h"

namespace quox::server_test {
namespace {

// Sends malformed, forged and oversized requests to a running server on behalf of a player who
// already has a session, a bound account and four watched videos. One test writes raw bytes to a
// socket, because it needs exact control over Content-Length. The other walks a table of requests
// through an HTTP client, opens each 200 reply with the key the row names, and compares a dump of
// the database with the one taken before the first request. It then counts the log lines, tries
// the identity service, and checks that the player's session still works.
class ServerBadInputTest : public ServerFixture {
protected:
    // The base set-up comes first, since the player talks to the server it provides. A failed bind
    // is fatal here, and the test body then does not run. The four videos are the source of the
    // count of 4 that both tests expect.
    void SetUp() override {
        ServerFixture::SetUp();
        player = Player("player-a");
        ASSERT_TRUE(player->Bind("open-1"));
        player->WatchVideos(4);
    }
    // Encrypts with the key of the current session, so the player must be connected before this is
    // called. value() throws when there is no ciphertext, so a row cannot silently get an empty
    // body.
    std::string Sealed(const std::string& json) const {
        return Cryption(player->session.signKey).ConductEncryption(json).value();
    }
    // Encrypts with the app key, which the connect rows use because no session key exists yet at
    // that stage. The forged-token row uses it too, as its token belongs to no session.
    std::string AppSealed(const std::string& json) const {
        return Cryption(AppKey()).ConductEncryption(json).value();
    }

    std::unique_ptr<ProtocolClient> player;
};

TEST_F(ServerBadInputTest, ABodilessRequestIsAnsweredAtOnceAndAnOversizedOneUnread) {
    // The text stops after the token line, without the blank line that ends the headers. Each use
    // below adds either that blank line alone or a Content-Length line followed by it.
    const std::string head =
        "POST /game/ HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Content-Type: application/json;charset=utf-8\r\n"
        "url: syncadcount\r\ntoken: " +
        player->session.token + "\r\n";
    // The header-routed form as many clients send it: no Content-Length, so no body.
    const RawReply routed = RawExchange(server->Port(), head + "\r\n");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test on
    // the status line.
    ASSERT_EQ(routed.text.rfind("HTTP/1.1 200", 0), 0u) << routed.text;
    const std::string body = routed.text.substr(routed.text.find("\r\n\r\n") + 4);
    Cryption key(player->session.signKey);
    // A body that does not decipher becomes an empty text, which is not a JSON object, so the
    // failure shows in the assertion below.
    std::optional<quox::Request::Response> envelope =
        FromJsonText<quox::Request::Response>(key.ConductDecrypt(body).value_or(""));
    ASSERT_TRUE(envelope) << body;
    EXPECT_EQ(envelope->status, "success");
    // The msg member is itself JSON text and needs a second parse. If that fails, the default
    // record is compared with 4 and the test reports it.
    EXPECT_EQ(FromJsonText<SyncAdCountResp>(envelope->msg).value_or(SyncAdCountResp{}).adCount, 4);

    // A body announced over the limit is refused before any of it is sent, and the connection
    // ends (the rest would otherwise be read as the next request).
    for (const char* length : {"65537", "99999999999", "999999999999999999999999"}) {
        // The lengths are one byte over the limit of 65536, a number too large for 32 bits, and
        // one too large for 64 bits. The last two would slip under the limit if the parser let
        // them wrap.
        SCOPED_TRACE(length);
        // Only the headers are sent. A server that waited for the announced body would give no
        // reply before the exchange times out.
        const RawReply big =
            RawExchange(server->Port(), head + "Content-Length: " + length + "\r\n\r\n");
        EXPECT_EQ(big.text.rfind("HTTP/1.1 413", 0), 0u) << big.text;
        // The raw reader waits up to half a second after a whole reply for the server to hang up,
        // so a connection kept open fails here.
        EXPECT_TRUE(big.closed);
    }
    // The limit itself is still read and answered.
    const RawReply limit = RawExchange(
        server->Port(), head + "Content-Length: 65536\r\n\r\n" + std::string(65536, 'A'));
    // Only the HTTP status is looked at: the filler is no valid request, but a refusal inside an
    // envelope still travels with status 200.
    EXPECT_EQ(limit.text.rfind("HTTP/1.1 200", 0), 0u) << limit.text.substr(0, 200);
}

TEST_F(ServerBadInputTest, EveryBadRequestIsRefusedAndChangesNothing) {
    const std::string token = player->session.token;
    std::string forged = token;
    // Changing one character to a value it certainly does not have keeps the token's length and
    // form, so only a lookup of the whole token can tell it from the real one.
    forged[0] = forged[0] == 'a' ? 'b' : 'a';
    // Base64 of bytes that no key made.
    const std::string noise = crypto::Base64Encode(std::string(32, '\x5a'));

    // The key flags matter only for rows that expect 200. sessionKey is looked at first, then
    // appKey, and with neither set the reply is read as plain text.
    struct Case {
        const char* what;
        std::string path;
        httplib::Headers headers;
        std::string body;
        int http;         // expected HTTP status
        int refusal;      // expected NetError code (0: none looked for)
        bool sessionKey;  // the refusal is in the session's key (else the app key or plain)
        bool appKey;
    };
    const std::vector<Case> cases = {
        {"not Base64",
         "/game/withdraw",
         {{"token", token}},
         "%%%not base64%%%",
         200,
         2003,
         true,
         false},
        {"does not decipher", "/game/withdraw", {{"token", token}}, noise, 200, 2003, true, false},
        {"not JSON",
         "/game/withdraw",
         {{"token", token}},
         Sealed("withdraw 101"),
         200,
         2003,
         true,
         false},
        {"JSON but no object",
         "/game/withdraw",
         {{"token", token}},
         Sealed("[101]"),
         200,
         2003,
         true,
         false},
        {"a number for the id text",
         "/game/withdraw",
         {{"token", token}},
         Sealed(R"({"withdrawId":101})"),
         200,
         2003,
         true,
         false},
        {"an id that is no number",
         "/game/withdraw",
         {{"token", token}},
         Sealed(R"({"withdrawId":"10a"})"),
         200,
         2004,
         true,
         false},
        {"a negative id",
         "/game/withdraw",
         {{"token", token}},
         Sealed(R"({"withdrawId":"-101"})"),
         200,
         2004,
         true,
         false},
        {"an id too long",
         "/game/withdraw",
         {{"token", token}},
         Sealed(R"({"withdrawId":"1010101010101"})"),
         200,
         2004,
         true,
         false},
        {"no body for a withdrawal",
         "/game/",
         {{"token", token}, {"url", "withdraw"}},
         "",
         200,
         2003,
         true,
         false},
        {"a text ad type",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":"1"})"),
         200,
         2003,
         true,
         false},
        {"an unknown ad type",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":3})"),
         200,
         2004,
         true,
         false},
        {"an impression that is no object",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":1,"aAdInfo":"x"})"),
         200,
         2003,
         true,
         false},
        {"a number for the open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u","openId":7})"),
         200,
         2003,
         true,
         false},
        {"an empty open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u","openId":""})"),
         200,
         2004,
         true,
         false},
        {"a huge open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u","openId":")" + std::string(4000, 'o') + "\"}"),
         200,
         2004,
         true,
         false},
        {"no token",
         "/game/withdraw",
         {},
         Sealed(R"({"withdrawId":"201"})"),
         200,
         2001,
         false,
         false},
        {"an empty token",
         "/game/withdraw",
         {{"token", ""}},
         R"({"withdrawId":"201"})",
         200,
         2001,
         false,
         false},
        {"a forged token",
         "/game/withdraw",
         {{"token", forged}},
         AppSealed(R"({"withdrawId":"201"})"),
         200,
         2001,
         false,
         true},
        {"a made-up token", "/game/syncadcount", {{"token", "0123"}}, "", 200, 2001, false, false},
        {"an unknown request id",
         "/game/payout",
         {{"token", token}},
         Sealed("{}"),
         404,
         0,
         false,
         false},
        {"an unknown routed id",
         "/game/",
         {{"token", token}, {"url", "payout"}},
         "",
         404,
         0,
         false,
         false},
        {"a routed request without id", "/game/", {{"token", token}}, "", 404, 0, false, false},
        {"a path outside the protocol",
         "/game/with/draw",
         {{"token", token}},
         "",
         404,
         0,
         false,
         false},
        {"a huge body",
         "/game/withdraw",
         {{"token", token}},
         std::string(200 * 1024, 'A'),
         413,
         0,
         false,
         false},
        {"connect not in the app key",
         "/game/connect",
         {},
         Sealed(R"({"playerId":"x","gameId":"g"})"),
         200,
         2003,
         false,
         true},
        {"connect without a player",
         "/game/connect",
         {},
         AppSealed(R"({"playerId":"","gameId":"g"})"),
         200,
         2004,
         false,
         true},
        {"connect with a numeric player",
         "/game/connect",
         {},
         AppSealed(R"({"playerId":5,"gameId":"g"})"),
         200,
         2003,
         false,
         true},
        {"connect with a line break in the player id",
         "/game/connect",
         {},
         AppSealed(R"({"playerId":"player-z\n3\tpending\tplayer-a","gameId":"g"})"),
         200,
         2004,
         false,
         true},
        {"connect with a tab in the game id",
         "/game/connect",
         {},
         AppSealed(R"({"playerId":"player-z","gameId":"g\tx"})"),
         200,
         2004,
         false,
         true},
        {"a tab in the open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u","openId":"open-2\t999.00"})"),
         200,
         2004,
         true,
         false},
        {"a line break in the user id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u\r\n","openId":"open-2"})"),
         200,
         2004,
         true,
         false},
        {"a line separator in the open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed("{\"userId\":\"u\",\"openId\":\"open\u20282\"}"),
         200,
         2004,
         true,
         false},
        {"a delete character in the open id",
         "/game/bindwechat",
         {{"token", token}},
         Sealed(R"({"userId":"u","openId":"open\u007f"})"),
         200,
         2004,
         true,
         false},
        {"an ad type past 32 bits",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":4294967297})"),
         200,
         2003,
         true,
         false},
        {"a fractional ad type",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":1.5})"),
         200,
         2003,
         true,
         false},
        {"an ad type past every whole number",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":1e300})"),
         200,
         2003,
         true,
         false},
        {"a switch for the ad type",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":true})"),
         200,
         2003,
         true,
         false},
        {"an impression member of the wrong type",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":1,"aAdInfo":{"a_channel":1.5}})"),
         200,
         2003,
         true,
         false},
        {"an impression member past 32 bits",
         "/game/addadcount",
         {{"token", token}},
         Sealed(R"({"adType":1,"aAdInfo":{"a_country":-4294967297}})"),
         200,
         2003,
         true,
         false},
        {"connect with a huge player id",
         "/game/connect",
         {},
         AppSealed(R"({"playerId":")" + std::string(1000, 'p') + R"(","gameId":"g"})"),
         200,
         2004,
         false,
         true},
    };

    const std::string before = DumpDatabase(db);
    // Guards the comparisons below: two empty dumps would be equal and prove nothing.
    ASSERT_NE(before.find("player-a"), std::string::npos) << before;
    const std::string logBefore = LogWithLines(7);  // connect, bind, four videos, a sync
    size_t linesBefore = 0;
    for (size_t at = logBefore.find(" #"); at != std::string::npos;
         at = logBefore.find(" #", at + 1)) {
        // Log entries are counted by the marker " #", and the added part is counted the same way
        // further down.
        ++linesBefore;
    }
    // This client has not connected, so a request carries just the token and headers its row
    // gives. The player's own session is left out of it.
    ProtocolClient raw(server->Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Result result = raw.Post(c.path, c.headers, c.body);
        // The result is false when no HTTP answer arrived at all, for instance after a dropped
        // connection. Stopping here keeps the lines below from reading a reply that does not
        // exist.
        ASSERT_TRUE(result) << "no reply";
        EXPECT_EQ(result->status, c.http);
        if (c.http == 200) {
            Cryption session(player->session.signKey);
            Cryption app(AppKey());
            NoCryption none;
            // The casts give the branches one common type, so the reference binds to one of the
            // three objects above and no copy is made. They are declared in this block and so
            // outlive its use.
            ICryption& cipher = c.sessionKey ? static_cast<ICryption&>(session)
                                : c.appKey   ? static_cast<ICryption&>(app)
                                             : static_cast<ICryption&>(none);
            // Reading with the expected key is a check in itself: a refusal sealed with another
            // key would not be readable.
            Envelope envelope = ReadEnvelope(result, cipher);
            ASSERT_TRUE(envelope.readable) << result->body;
            EXPECT_EQ(envelope.status, "fail");
            if (c.refusal != 0) {
                EXPECT_EQ(envelope.RefusalCode(), c.refusal) << envelope.msg;
            }
        }
        // Compared after every row, including those answered 404 or 413, so the trace names the
        // request that altered something.
        EXPECT_EQ(DumpDatabase(db), before) << "stored rows changed";
    }

    // An id no table holds is a withdrawal refused, not a change.
    EXPECT_FALSE(player->Withdraw("901").success);
    // This withdrawal is well formed and uses the player's real session, so it gets past the
    // reading of the body and is turned down on the id alone.
    EXPECT_EQ(DumpDatabase(db), before);

    // The extra one is the withdrawal of 901 just above. With 7 lines before and 40 rows, 48 lines
    // are expected in all. The log only grows, so cutting off the length of the earlier text
    // leaves what these requests added.
    std::string added = LogWithLines(linesBefore + cases.size() + 1).substr(logBefore.size());
    size_t lines = 0;
    for (size_t at = added.find(" #"); at != std::string::npos; at = added.find(" #", at + 1)) {
        ++lines;
    }
    // Equality catches both a request that left no line and one that left two.
    EXPECT_EQ(lines, cases.size() + 1) << added;
    EXPECT_NE(added.find("result=refused:bad-body"), std::string::npos);
    EXPECT_NE(added.find("result=refused:not-connected"), std::string::npos);
    EXPECT_NE(added.find("status=413"), std::string::npos);
    EXPECT_NE(added.find("status=404"), std::string::npos);

    // The identity service: a player id that would print as more than one field is refused,
    // and an accepted card leaves no byte of the files nor of any answer to rebuild it from.
    const std::string secret = server::VerificationService::ShippedAppSecret(AppKey()).value_or("");
    const std::string card = "11010519491231002X";
    // Posts one signed form for the given player id and returns the parsed answer. The id goes
    // into the form text unchanged, control characters included. EXPECT_TRUE is used because the
    // fatal form cannot stand in a function that returns a value; a missing reply is reported
    // there and comes back as an empty optional.
    auto auth = [&](const std::string& playerId) {
        const std::string form = "app_id=1&id_card=" + card + "&player_id=" + playerId +
                                 "&real_name=张三&sub_app_id=1&sub_pack_id=p";
        httplib::Result reply =
            raw.Post("/api/open/realNameAuth/v2", {}, IdAuthentic::GetSendStr(form, secret));
        EXPECT_TRUE(reply);
        return reply ? FromJsonText<CheckIDResp>(reply->body) : std::nullopt;
    };
    for (const char* bad : {"guid\t1", "guid\n1", "guid\x7f"}) {
        std::optional<CheckIDResp> refused = auth(bad);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, static_cast<int>(server::EServiceCode::BadForm)) << bad;
        // A refusal carries a code but no data, so nothing about the card is handed out with it.
        EXPECT_FALSE(refused->data);
    }
    std::optional<CheckIDResp> accepted = auth("guid-1");
    // Both are needed: a parsed answer may still be a refusal, and the searches below would then
    // pass without an accepted card.
    ASSERT_TRUE(accepted && accepted->data);
    const std::string answer = ToJsonText(*accepted);
    // The three short pieces, 6, 8 and 4 characters long, together make up the 18 of the card, so
    // an answer that held just one part of it is caught as well. The MD5 is included because a
    // plain hash can be matched by trying the possible numbers.
    for (const std::string& trace : {card, crypto::Md5Hex(card), std::string("110105"),
                                     std::string("19491231"), std::string("002X")}) {
        EXPECT_EQ(answer.find(trace), std::string::npos) << trace << " in " << answer;
    }
    // SQLite in write-ahead mode keeps recent changes in the -wal file until they are moved into
    // the database, so the main file alone might not show the new row yet.
    for (const std::string& file : {db, db + "-wal"}) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        for (const std::string& trace : {card, crypto::Md5Hex(card), std::string("110105**")}) {
            // The last trace is a mask that leaves six leading digits visible. The stored mask may
            // show fewer, like the 11**************2X in the identity store's test.
            EXPECT_EQ(bytes.find(trace), std::string::npos) << trace << " in " << file;
        }
    }

    // The player's session still works: nothing above replaced it.
    const SyncAdCountResp counters = player->Counters();
    // These equal the four videos of the set-up, so no refused addadcount request added to either
    // counter.
    EXPECT_EQ(counters.adCoin, 4);
    EXPECT_EQ(counters.adCount, 4);
}

}  // namespace
}  // namespace quox::server_test
