// The real-name verification client and the risk-control report: the stored record, the
// identity states, the three signed forms, the answers and failures, and the report's form.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "platform/Crypto.h"
#include "save/AES.h"
#include "save/PlayerData.h"

namespace quox::boottest {
namespace {

// The plain text of the secret. The fixture passes it on enciphered, CheckedForm signs with it to
// get the expected value, and the log checks search for it.
const char* const kSecret = "s3cr3t-of-the-app";

class IdClientTest : public ::testing::Test {
protected:
    // LoadPlayer comes first because the GUID is read from the loaded player data. The GUID is
    // kept so that each expected form can be written out in full. setAppSecret takes enciphered
    // text, so passing kSecret itself would leave the client without this secret.
    IdClientTest() {
        rig.game->LoadPlayer();
        guid = rig.data().PlayerData()->GUID;
        rig.id().setAppSecret(AES::Encrypt(kSecret).value());
    }
    // The form text before "&sign=", after checking that the signature is the MD5 of
    // form + ":" + the secret.
    static std::string CheckedForm(const std::string& body) {
        // Searching from the end finds the signature even if a value earlier in the form held the
        // same text.
        const size_t at = body.rfind("&sign=");
        EXPECT_NE(at, std::string::npos) << body;
        // EXPECT_NE does not stop the helper, and ASSERT cannot be used in a function that returns
        // a value. Without this return, npos + 6 would wrap round to 5 and the check below would
        // compare a meaningless piece of the body.
        if (at == std::string::npos) {
            return body;
        }
        const std::string form = body.substr(0, at);
        // The 6 is the length of "&sign=", so the substring is the signature alone.
        EXPECT_EQ(body.substr(at + 6), crypto::Md5Hex(form + ":" + kSecret));
        return form;
    }
    static std::string UnixNow() {
        // The clock reading is counted as if it were UTC, with no zone offset: midnight of that
        // day is 1772323200, and ten hours add 36000. The forms match only while the rig's clock
        // stands at this second.
        return "1772359200";  // 2026-03-01 10:00:00 as the game's local Unix time
    }

    BootRig rig;
    std::string guid;
    // Callbacks write their outcome here as text, so one comparison of the whole vector shows
    // which callback ran, with what value, and that nothing ran twice.
    std::vector<std::string> results;
};

// The digests are written out as constants on purpose. CheckedForm computes its expected value
// with crypto::Md5Hex, so an error shared by that function and the client would pass there and
// show up only here.
TEST(IdSigning, SignatureIsTheLowerCaseMd5OfFormColonSecret) {
    EXPECT_EQ(IdAuthentic::GetMD5WithString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(IdAuthentic::GetMD5WithString("姓名"), "60d0458ac6ebef0fff1331af196b3c82")
        << "MD5 of the UTF-8 bytes";
    EXPECT_EQ(IdAuthentic::GetSendStr("app_id=1&b=2", "S3cr3t"),
              "app_id=1&b=2&sign=4d0dffed1a022ce39bff871b9fc33820");
    // With an empty secret the colon stays, so the signed text is "x:" and not "x".
    EXPECT_EQ(IdAuthentic::GetSendStr("x", ""), "x&sign=89c090488479a41cad9954347908e91c")
        << "an empty secret still signs";
    EXPECT_EQ(RiskControl::GetSendStr("app_id=1&b=2", "S3cr3t"),
              IdAuthentic::GetSendStr("app_id=1&b=2", "S3cr3t"));
}

// Key order matters because the signature covers the form text exactly as it is sent. The order is
// not alphabetical: in the query, time stands before sub_pack_id. Each request is read straight
// after its send call, without a frame in between.
TEST_F(IdClientTest, TheThreeFormsKeepTheirKeyOrderAndAddresses) {
    rig.id().sendQuery(nullptr, nullptr);
    std::optional<HttpRequest> query = rig.LastSent(kIdUrl);
    ASSERT_TRUE(query);
    EXPECT_EQ(query->url, "http://id.test/api/open/queryRealName/v2");
    EXPECT_EQ(query->method, HttpRequest::Method::Post);
    EXPECT_EQ(query->headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(query->timeoutSeconds, 3);
    EXPECT_EQ(CheckedForm(query->body), "app_id=10086&player_id=" + guid + "&sub_app_id=3&time=" +
                                            UnixNow() + "&sub_pack_id=pack_test");

    rig.id().sendCheckID("李四", "11010519491231002X", nullptr, nullptr);
    std::optional<HttpRequest> check = rig.LastSent(kIdUrl);
    EXPECT_EQ(check->url, "http://id.test/api/open/realNameAuth/v2");
    EXPECT_EQ(CheckedForm(check->body),
              "app_id=10086&id_card=11010519491231002X&player_id=" + guid +
                  "&real_name=李四&sub_app_id=3&sub_pack_id=pack_test")
        << "values are not URL-encoded";

    // The login report takes pi from the record held by the client, so a record has to be set
    // before sendLoginReport is called.
    IDInfo info;
    info.age = 30;
    info.status = 1;
    info.pi = "1fffbjzos82bs9cnyj1dna7d6d29zg4esnh99u";
    rig.id().setIDInfo(info);
    rig.id().sendLoginReport();
    std::optional<HttpRequest> login = rig.LastSent(kIdUrl);
    EXPECT_EQ(login->url, "http://id.test/api/open/loginReport") << "no /v2 suffix";
    EXPECT_EQ(CheckedForm(login->body), "app_id=10086&pi=" + info.pi + "&player_id=" + guid +
                                            "&sub_app_id=3&time=" + UnixNow());

    EXPECT_FALSE(rig.log.Contains(kSecret)) << "the secret never reaches a log line";
    EXPECT_FALSE(rig.log.Contains("李四"));
    EXPECT_FALSE(rig.log.Contains("11010519491231002X"));
    EXPECT_TRUE(rig.log.Has("sendQuery"));
    EXPECT_TRUE(rig.log.Has("sendCheckID"));
}

// Each case sends one query and expects exactly one callback. Code 0 reaches the first callback
// even when data is null, and a non-zero code reaches the second unchanged. A bad HTTP status, no
// connection, an unreadable body and a timeout all become 1001.
TEST_F(IdClientTest, AnswersAndFailuresSettleEachRequestOnce) {
    struct Case {
        const char* name;
        std::function<HttpResponse()> reply;  // none: no reply, the countdown runs out
        std::string result;
        std::string logged;
    };
    // The expected message comes from the language table, so the test does not depend on its
    // wording.
    const std::string netError = rig.game->GetLocalizationManager().GetString("net_error");
    const std::vector<Case> cases{
        {"verified", [] { return Reply(R"({"code":0,"data":{"age":20,"status":1,"pi":"p"}})"); },
         "info:20/1/p", ""},
        {"no data", [] { return Reply(R"({"code":0,"data":null,"msg":"none"})"); }, "info:none",
         ""},
        {"refused", [] { return Reply(R"({"code":1010,"msg":"bad sign"})"); }, "error:1010", ""},
        {"http error", [] { return Reply("oops", 502); }, "error:1001",
         "HandleResponse:" + netError},
        {"unreachable", [] { return Unreachable(); }, "error:1001", "HandleResponse:" + netError},
        {"not an answer", [] { return Reply("<html>"); }, "error:1001",
         "HandleResponse:" + netError},
        {"timed out", nullptr, "error:1001", "HandleTimeout:" + netError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        rig.log.Clear();
        rig.id().sendQuery(
            [this](const std::optional<IDInfo>& info) {
                results.push_back(info ? "info:" + std::to_string(info->age) + "/" +
                                             std::to_string(info->status) + "/" + info->pi
                                       : "info:none");
            },
            [this](int code) { results.push_back("error:" + std::to_string(code)); });
        if (c.reply) {
            ASSERT_TRUE(rig.http->Answer(kIdUrl, c.reply()));
            rig.Frame(2);
        } else {
            // The rig runs 60 frames to the second, so the three-second countdown needs 180
            // frames. Two more make sure it has run out.
            rig.Frame(3 * 60 + 2);
            EXPECT_TRUE(rig.log.Has("id:1001, msg:" + netError));
            ASSERT_FALSE(rig.id().TimedOutErrors().empty());
            EXPECT_EQ(rig.id().TimedOutErrors().back().errorCode, 1001);
            // A reply after the countdown is never read.
            ASSERT_TRUE(rig.http->Answer(kIdUrl, Reply(R"({"code":0,"data":{"age":20}})")));
            rig.Frame(3);
        }
        // The vector must hold this one entry and nothing else. In the timeout case this also
        // proves that the late reply added no second result.
        EXPECT_EQ(results, std::vector<std::string>{c.result});
        if (!c.logged.empty()) {
            EXPECT_TRUE(rig.log.Has(c.logged)) << rig.log.Joined();
        }
        EXPECT_EQ(rig.id().PendingRequests(), 0);
    }
}

// Age is decided before status: under 18 gives state 1 whatever the status, so 17/2 is 1. From 18
// on, status 2 gives state 2 and the other statuses tried give 3, so 18/2 is 2 while 18/0 and 60/5
// are 3.
TEST_F(IdClientTest, TheStoredRecordIsEncipheredAndDecidesTheState) {
    struct Case {
        int age;
        int status;
        int state;
    };
    EXPECT_EQ(rig.id().idState(), 0) << "no record";
    for (const Case& c : {Case{17, 1, 1}, Case{17, 2, 1}, Case{0, 0, 1}, Case{18, 2, 2},
                          Case{18, 1, 3}, Case{18, 0, 3}, Case{60, 5, 3}}) {
        SCOPED_TRACE(std::to_string(c.age) + "/" + std::to_string(c.status));
        IDInfo info;
        info.real_name = "王*";
        info.id_card = "110101********0011";
        info.age = c.age;
        info.status = c.status;
        rig.id().setIDInfo(info);
        // A fresh read of the store, as at the next start.
        rig.id().idInfo.reset();
        rig.id().LoadIDInfo();
        ASSERT_TRUE(rig.id().idInfo);
        EXPECT_EQ(rig.id().idInfo->age, c.age);
        EXPECT_EQ(rig.id().idState(), c.state);
    }
    // The store still holds the record of the last case, and the card text was the same in every
    // case.
    const std::optional<std::string> stored = rig.store->GetString(IdAuthentic::IdKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("110101"), std::string::npos) << "never in the clear";
    EXPECT_EQ(
        rig.data().decrypt(*stored).value_or("").find("110101********0011") != std::string::npos,
        true)
        << "the save cipher";
}

// The three texts fail at different steps: one cannot be deciphered, one deciphers to something
// that is not JSON, and one is empty. Each is loaded twice, first with a record in memory and then
// without one.
TEST_F(IdClientTest, AnUnreadableStoredRecordIsIgnored) {
    IDInfo adult;
    adult.age = 40;
    adult.status = 1;
    rig.id().setIDInfo(adult);
    for (const std::string& text :
         {std::string("not enciphered"), rig.data().encrypt("not json").value(), std::string("")}) {
        ASSERT_TRUE(rig.store->SetString(IdAuthentic::IdKey, text));
        rig.id().LoadIDInfo();
        ASSERT_TRUE(rig.id().idInfo) << "the record in memory stays";
        EXPECT_EQ(rig.id().idInfo->age, 40);
        rig.id().idInfo.reset();
        rig.id().LoadIDInfo();
        EXPECT_FALSE(rig.id().idInfo);
        EXPECT_EQ(rig.id().idState(), 0) << "treated as having none";
        // The loop body has just dropped the record, and the next text again needs one in memory
        // for its first load.
        rig.id().idInfo = adult;
    }
}

TEST_F(IdClientTest, TheSecretComesFromTheVersionDocumentOnly) {
    // Neither call may replace the secret set by the fixture. The third call below shows that a
    // valid enciphered text still does.
    rig.id().setAppSecret("not an enciphered text");
    rig.id().setAppSecret("");
    EXPECT_EQ(rig.id().AppSecret(), kSecret) << "a bad or missing secret keeps the one in use";
    rig.id().setAppSecret(AES::Encrypt("next").value());
    EXPECT_EQ(rig.id().AppSecret(), "next");
    EXPECT_FALSE(rig.log.Contains(kSecret));
}

// --- risk control

TEST_F(IdClientTest, TheRiskReportSignsAccountDeviceAndChannel) {
    // Only check_type depends on the player: 1 for a new one and 2 otherwise. The two passes also
    // cover both outcomes, since code 0 reaches the first callback with its message and code 3
    // reaches the error callback.
    for (const bool newPlayer : {true, false}) {
        SCOPED_TRACE(newPlayer);
        rig.data().PlayerData()->IsNewPlayer = newPlayer;
        results.clear();
        rig.risk().sendRiskControl(
            [this](const RiskInfo& info) { results.push_back("info:" + info.msg); },
            [this](int code) { results.push_back("error:" + std::to_string(code)); });
        std::optional<HttpRequest> sent = rig.LastSent(kIdUrl);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->url, "http://id.test/api/open/riskControl");
        EXPECT_EQ(sent->headers.at("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(sent->timeoutSeconds, 3);
        // CheckedForm compares the value. This pattern also fixes its place at the very end of the
        // body and its form, 32 lower-case hex digits.
        EXPECT_TRUE(std::regex_search(sent->body, std::regex("&sign=[0-9a-f]{32}$")));
        EXPECT_EQ(CheckedForm(sent->body),
                  "account=" + guid + "&analytic_channel=2001&app_id=10086&channel_id=1001" +
                      "&check_type=" + (newPlayer ? "1" : "2") +
                      "&device_id=device-0001&package_name=com.quox.test&sub_app_id=3" +
                      "&sub_pack_id=pack_test");
        ASSERT_TRUE(rig.http->Answer(kIdUrl, Reply(newPlayer ? R"({"code":0,"msg":"pass"})"
                                                             : R"({"code":3,"msg":"blocked"})")));
        rig.Frame(2);
        EXPECT_EQ(results, std::vector<std::string>{newPlayer ? "info:pass" : "error:3"});
    }
    EXPECT_TRUE(rig.log.Has("sendRiskControl"));
    EXPECT_FALSE(rig.log.Contains(kSecret));
}

TEST_F(IdClientTest, ARiskReportWithoutAnswerTimesOutWith1001) {
    results.clear();
    rig.risk().sendRiskControl([this](const RiskInfo&) { results.push_back("info"); },
                               [this](int code) { results.push_back(std::to_string(code)); });
    // 120 frames are two seconds, so nothing may have been reported yet. The 62 frames below bring
    // the total to 182, just past the 180 of the countdown.
    rig.Frame(2 * 60);
    EXPECT_TRUE(results.empty()) << "the countdown runs three seconds";
    rig.Frame(62);
    EXPECT_EQ(results, std::vector<std::string>{"1001"});
    EXPECT_EQ(rig.risk().TimedOutErrors().size(), 1u);
    EXPECT_EQ(rig.risk().PendingRequests(), 0);
}

}  // namespace
}  // namespace quox::boottest
