// quox-server's verification and risk-control endpoints as the built program serves them:
// the app secret of the shipped settings (or --app-secret) signs the forms and travels in the
// version document, the block-list flags, and the request log lines.
#include <gtest/gtest.h>

#include <string>

#include "online/VersionJson.h"
#include "online/IDInfo.h"
#include "online/IdAuthentic.h"
#include "online/RiskInfo.h"
#include "server/ServerTestSupport.h"

namespace quox::server_test {
namespace {

using VerificationServerTest = ServerFixture;

// This has to equal the secret in the settings the server starts with; the first test compares the
// two through the version document.
constexpr const char* kShippedSecret = "quox-reference-app-secret";

std::string AuthForm(const std::string& player) {
    return "app_id=10086&id_card=11010519491231002X&player_id=" + player +
           "&real_name=张三&sub_app_id=1&sub_pack_id=quox_desktop";
}
// check_type is 2 here, an ordinary report; the account and the device decide whether it is
// refused.
std::string RiskForm(const std::string& account, const std::string& device) {
    return "account=" + account +
           "&analytic_channel=2001&app_id=10086&channel_id=1001&check_type=2&device_id=" + device +
           "&package_name=com.quox.desktop&sub_app_id=1&sub_pack_id=quox_desktop";
}

// The code of a signed form's answer, -1 when none came.
int Post(ServerProcess& server, const std::string& path, const std::string& form,
         const std::string& secret) {
    // The port is asked of the server on each call, so the helper also works after a test has
    // called StartServer with other flags.
    ProtocolClient client(server.Port());
    auto result = client.Post(path, {}, IdAuthentic::GetSendStr(form, secret));
    std::optional<RiskInfo> info = result ? FromJsonText<RiskInfo>(result->body) : std::nullopt;
    return info ? info->code : -1;
}

// The app secret the version document carries, deciphered.
std::string VersionSecret(ServerProcess& server) {
    ProtocolClient client(server.Port());
    auto result = client.Get("/version");
    std::optional<VersionJson> version =
        result ? FromJsonText<VersionJson>(result->body) : std::nullopt;
    // The two fallback texts differ, so a failed comparison shows whether the document was missing
    // or its secret could not be deciphered with AppKey.
    if (!version) {
        return "no version document";
    }
    return Cryption(AppKey()).ConductDecrypt(version->AppSecret).value_or("undecipherable");
}

TEST_F(VerificationServerTest, TheShippedSecretSignsUnlessAnotherIsGiven) {
    EXPECT_EQ(VersionSecret(*server), kShippedSecret);
    // The codes in this file are written as numbers, so a changed value in the service's enum
    // would fail here: 4001 is a bad signature, 4005 a blocked account or device.
    EXPECT_EQ(Post(*server, "/api/open/realNameAuth/v2", AuthForm("guid-1"), kShippedSecret), 0);
    EXPECT_EQ(Post(*server, "/api/open/realNameAuth/v2", AuthForm("guid-2"), "other"), 4001);

    // The given secret replaces the shipped one and does not join it: the document carries the new
    // one, and a form signed with the shipped one is now refused.
    StartServer({"--app-secret", "operator-secret"});
    EXPECT_EQ(VersionSecret(*server), "operator-secret");
    EXPECT_EQ(Post(*server, "/api/open/riskControl", RiskForm("guid-1", "d"), "operator-secret"),
              0);
    EXPECT_EQ(Post(*server, "/api/open/riskControl", RiskForm("guid-1", "d"), kShippedSecret),
              4001);
}

TEST_F(VerificationServerTest, TheBlockListFlagsRefuseTheirAccountsAndDevices) {
    // Each flag takes several values up to the next flag. The account tried below is the second of
    // its list, so a parser that kept only the first value would fail.
    StartServer({"--risk-block-accounts", "bad-1", "bad-2", "--risk-block-devices", "rooted"});
    EXPECT_EQ(Post(*server, "/api/open/riskControl", RiskForm("guid-1", "phone"), kShippedSecret),
              0);
    EXPECT_EQ(Post(*server, "/api/open/riskControl", RiskForm("bad-2", "phone"), kShippedSecret),
              4005);
    EXPECT_EQ(Post(*server, "/api/open/riskControl", RiskForm("guid-1", "rooted"), kShippedSecret),
              4005);
}

TEST_F(VerificationServerTest, EachRequestHasItsLineWithoutNameOrCard) {
    ASSERT_EQ(Post(*server, "/api/open/realNameAuth/v2", AuthForm("guid-1"), kShippedSecret), 0);
    // The answer is left unchecked because only the log line of this forged form matters here.
    Post(*server, "/api/open/realNameAuth/v2", AuthForm("guid-1"), "forged");
    // Two requests were made, so two lines are asked for before the text is searched.
    const std::string text = LogWithLines(2);
    EXPECT_NE(text.find("POST /api/open/realNameAuth/v2 id=realNameAuth player=" + Tag("guid-1") +
                        " result=accepted:adult status=200"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("id=realNameAuth player=- result=refused:bad-signature"), std::string::npos)
        << text;
    // The player id belongs to the list too: the line shows Tag("guid-1"), and the plain id must
    // not appear beside it.
    for (const char* secret : {"张三", "11010519491231002X", kShippedSecret, "guid-1"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
    }
}

}  // namespace
}  // namespace quox::server_test
