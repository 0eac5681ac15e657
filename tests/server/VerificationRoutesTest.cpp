// The four verification and risk-control routes over loopback, as the game posts them: raw
// UTF-8 form bodies under "application/x-www-form-urlencoded", answers the game's records
// read, one log line per request that never shows a name, a card number or a signature.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/IDInfo.h"
#include "online/IdAuthentic.h"
#include "online/RiskInfo.h"
#include "platform/JsonRecord.h"
#include "platform/Log.h"
#include "server/ServerCrypto.h"
#include "server/HttpCore.h"
#include "server/ServerProcess.h"
#include "server/ServiceReply.h"
#include "server/VerificationRoutes.h"

namespace quox::server {
namespace {

using server_test::TempDir;

// RoutedServer::Post signs with this secret by default and the tests mount the routes with it too,
// so a bad signature has to be asked for by passing another secret.
constexpr const char* kSecret = "route-test-secret";
// The player tag expected in the log is computed with this key, so the mounted config has to carry
// the same one.
constexpr const char* kHashKey = "route-test-hashing-key";
constexpr const char* kCard = "11010519491231002X";
// Five characters, one of them a plus: a body decoded as a URL-encoded form would turn the plus
// into a space and no longer match its signature. The mask expected below is the first character
// and four stars.
constexpr const char* kName = "欧阳+娜娜";

// The routes mounted on a server of their own, on a free loopback port.
class RoutedServer {
public:
    // The routes are mounted before the port is bound and the thread starts, so no request can
    // reach a server that lacks them. Port 0 asks the system for a free port; if binding fails,
    // port stays 0 and the posts come back empty.
    explicit RoutedServer(const VerificationConfig& config) {
        mounted = MountVerificationRoutes(http, config);
        std::string error;
        port = http.Bind("127.0.0.1", 0, &error).value_or(0);
        // Bound already: connections wait in the backlog until the thread accepts them.
        thread = std::thread([this] { http.Serve(); });
    }
    // The thread sits in Serve, so Stop has to come before join, or the join would wait for good.
    // Destroying a thread that is still joinable would end the whole test program.
    ~RoutedServer() {
        http.Stop();
        thread.join();
    }

    // Posts the signed form as the game does; the reply body ("" when none came).
    std::string Post(const std::string& path, const std::string& form,
                     const std::string& secret = kSecret) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(5, 0);
        // The string that is signed is also the one sent: httplib passes a string body on
        // unchanged, whatever the content type says.
        const std::string body = IdAuthentic::GetSendStr(form, secret);
        auto result = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        // No connection, a timeout and a status other than 200 all become "", which Code turns
        // into -1.
        return result && result->status == 200 ? result->body : std::string();
    }

    HttpCore http{HttpCoreOptions{}};
    bool mounted = false;
    int port = 0;
    std::thread thread;
};

std::string Auth(const std::string& player) {
    return std::string("app_id=10086&id_card=") + kCard + "&player_id=" + player +
           "&real_name=" + kName + "&sub_app_id=1&sub_pack_id=quox_desktop";
}
std::string Query(const std::string& player) {
    return "app_id=10086&player_id=" + player +
           "&sub_app_id=1&time=1767258000&sub_pack_id=quox_desktop";
}
// check_type stays 1 here; only the account and the device vary, since those are what the block
// lists are matched against.
std::string Risk(const std::string& account, const std::string& device) {
    return "account=" + account +
           "&analytic_channel=2001&app_id=10086&channel_id=1001&check_type=1&device_id=" + device +
           "&package_name=com.quox.desktop&sub_app_id=1&sub_pack_id=quox_desktop";
}
// RiskInfo is enough to read the code out of the answers of all four routes. A body that does not
// parse gives -1, so a lost reply cannot pass for the success code 0.
int Code(const std::string& body) {
    std::optional<RiskInfo> info = FromJsonText<RiskInfo>(body);
    return info ? info->code : -1;
}

TEST(VerificationRoutesTest, TheFourRoutesAnswerTheGamesFormsAndLogNoSecret) {
    // Locals are destroyed in reverse order, so the server joins its thread before the log capture
    // and the folder with the database go away.
    TempDir dir;
    LogCapture log;
    RoutedServer server(
        {dir.File("game.db"), kSecret, kHashKey, {"blocked-account"}, {"blocked-device"}});
    ASSERT_TRUE(server.mounted);

    const std::string answer = server.Post("/api/open/realNameAuth/v2", Auth("guid-1"));
    const std::optional<CheckIDResp> verified = FromJsonText<CheckIDResp>(answer);
    ASSERT_TRUE(verified) << answer;
    ASSERT_EQ(verified->code, 0) << answer;
    ASSERT_TRUE(verified->data);
    EXPECT_EQ(verified->data->real_name, "欧****") << "the raw body reached the service as sent";
    EXPECT_EQ(verified->data->id_card, "11**************2X");

    // The query finds what the submission above stored; the same pi in both answers shows that it
    // is kept and not made anew for each answer.
    const std::optional<CheckIDResp> queried =
        FromJsonText<CheckIDResp>(server.Post("/api/open/queryRealName/v2", Query("guid-1")));
    ASSERT_TRUE(queried && queried->data);
    EXPECT_EQ(queried->data->pi, verified->data->pi);
    // A player without a verification is no error: the code is 0 and only the missing data tells
    // the difference.
    const std::optional<CheckIDResp> unknown =
        FromJsonText<CheckIDResp>(server.Post("/api/open/queryRealName/v2", Query("guid-2")));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code, 0);
    EXPECT_FALSE(unknown->data);

    // The log-in report must carry the pi handed out to this very player, so it can only follow
    // the submission above.
    const std::string login =
        "app_id=10086&pi=" + verified->data->pi + "&player_id=guid-1&sub_app_id=1&time=1767258000";
    EXPECT_EQ(Code(server.Post("/api/open/loginReport", login)), 0);

    EXPECT_EQ(Code(server.Post("/api/open/riskControl", Risk("guid-1", "device-1"))), 0);
    EXPECT_EQ(Code(server.Post("/api/open/riskControl", Risk("blocked-account", "device-1"))),
              static_cast<int>(EServiceCode::Blocked));
    EXPECT_EQ(Code(server.Post("/api/open/riskControl", Risk("guid-1", "blocked-device"))),
              static_cast<int>(EServiceCode::Blocked));

    // A form signed with another secret is refused, and the refusal logged.
    const int refusedCode = Code(server.Post("/api/open/realNameAuth/v2", Auth("guid-3"), "x"));
    EXPECT_EQ(refusedCode, static_cast<int>(EServiceCode::BadSignature));
    EXPECT_EQ(Code(server.Post("/api/open/riskControl", Risk("guid-1", "device-1"), "x")),
              static_cast<int>(EServiceCode::BadSignature));

    const std::string sent = IdAuthentic::GetSendStr(Auth("guid-1"), kSecret);
    // The signature is the last member of the sent string, so everything after the last equals
    // sign is the signature itself.
    const std::string signature = sent.substr(sent.rfind('=') + 1);
    std::vector<std::string> routeLines;
    bool refusalLogged = false;
    // The name is looked for in two parts, so a line that shows only half of it fails as well,
    // while a masked name, which keeps one character, would not match.
    for (const LogLine& line : log.Lines()) {
        for (const std::string& secret :
             {std::string(kCard), std::string("娜娜"), std::string("欧阳"), signature,
              std::string(kSecret), std::string("device-1")}) {
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        }
        if (line.text.starts_with("verification: ")) {
            routeLines.push_back(line.text);
        }
        // A refused signature leaves the player as a dash, because nothing in such a form is taken
        // as true, and the line has to be at error level.
        refusalLogged = refusalLogged ||
                        (line.level == LogLevel::Error && line.text ==
                                                              "verification: realNameAuth player=- "
                                                              "result=refused:bad-signature");
    }
    // Nine posts were made: two submissions, two queries, one log-in report and four risk reports.
    // The GetSendStr call above only builds a string and sends nothing.
    EXPECT_EQ(routeLines.size(), 9u) << "one line per request" << log.Joined();
    EXPECT_TRUE(refusalLogged) << log.Joined();
    // The blocked account appears as its keyed tag, which someone holding the key can compute
    // again to find the lines of one player.
    EXPECT_TRUE(
        log.Has("verification: riskControl player=" +
                server::ServerCrypto::PlayerTag(kHashKey, "blocked-account") +
                " result=refused:blocked-account"))
        << log.Joined();
}

TEST(VerificationRoutesTest, WithoutItsStoreOnlyTheRiskReportWorks) {
    TempDir dir;
    LogCapture log;
    // SQLite does not create folders, so opening a file below a missing one fails. The routes are
    // mounted all the same and go on answering.
    RoutedServer server({dir.File("missing/folder/game.db"), kSecret, kHashKey, {}, {}});
    EXPECT_FALSE(server.mounted);
    EXPECT_TRUE(log.Contains("verification: the identity store cannot be opened"));
    const int unavailable = static_cast<int>(EServiceCode::Unavailable);
    EXPECT_EQ(Code(server.Post("/api/open/queryRealName/v2", Query("guid-1"))), unavailable);
    EXPECT_EQ(Code(server.Post("/api/open/realNameAuth/v2", Auth("guid-1"))), unavailable);
    // The risk report compares the form with the configured lists and needs no store, so it still
    // returns 0.
    EXPECT_EQ(Code(server.Post("/api/open/riskControl", Risk("guid-1", "device-1"))), 0);
}

TEST(VerificationRoutesTest, AGivenNoteTakesEachRequestsOutcome) {
    TempDir dir;
    LogCapture log;
    // The callback runs while the server handles a request, outside the test's own thread, so the
    // list is filled under a lock. Both are declared before the server and therefore outlive its
    // thread.
    std::mutex lock;
    std::vector<std::string> notes;
    VerificationConfig config{dir.File("game.db"), kSecret, kHashKey, {}, {"blocked-device"}, {}};
    config.note = [&](std::string id, std::string player, std::string result) {
        std::lock_guard<std::mutex> guard(lock);
        notes.push_back(id + " " + player + " " + result);
    };
    RoutedServer server(config);
    server.Post("/api/open/queryRealName/v2", Query("guid-1"));
    server.Post("/api/open/realNameAuth/v2", Auth("guid-1"), "wrong");
    server.Post("/api/open/riskControl", Risk("guid-1", "blocked-device"));
    // Each Post waits for its reply, so the notes keep the order of the requests. The player comes
    // through untagged, and the two spaces in the second entry surround the empty player of a form
    // whose signature failed.
    const std::vector<std::string> wanted = {
        "queryRealName guid-1 unverified",
        "realNameAuth  refused:bad-signature",
        "riskControl guid-1 refused:blocked-device",
    };
    EXPECT_EQ(notes, wanted);
    EXPECT_FALSE(log.Contains("verification: ")) << "the request line says it all";
}

}  // namespace
}  // namespace quox::server
