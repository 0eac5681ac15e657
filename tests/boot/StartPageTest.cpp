// The boot screen's state machine against scripted services: version check and table
// update, IP check, identity check, log-in with retry, risk control and the switch to "main".

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BootTestSupport.h"
#include "online/IPInfo.h"
#include "boot/IdPage.h"
#include "platform/Button.h"
#include "platform/InputField.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/AES.h"
#include "tables/Config.h"
#include "tables/TableManager.h"
#include "tables/TablePackage.h"

namespace quox::boottest {
namespace {

using State = StartPage::State;

// Builds the version reply. The rig starts with version 5 installed, so 5 means up to date and
// anything higher asks for an update. In these tests updateType 1 is a table package, 2 a new
// application package, and 3 is unknown to the boot. The defaults leave audit and the identity
// check off and the guide on.
std::string VersionDoc(int version, int updateType = 0, int audit = 0, int checkIds = 0,
                       int guide = 1, std::string url = "",
                       std::optional<std::vector<std::string>> regions = std::nullopt) {
    VersionJson doc;
    doc.Version = version;
    doc.UpdateType = updateType;
    doc.UpdateURL = std::move(url);
    doc.Audit = audit;
    doc.CheckIds = checkIds;
    doc.Guide = guide;
    // No list and a list without the player's region are different inputs, so the optional is
    // passed on as it is.
    doc.regionNames = std::move(regions);
    return ToJsonText(doc);
}

// The default region is one of kRegions, so a case that leaves it out is in a listed region.
std::string IpDoc(const std::string& status, const std::string& country,
                  const std::string& region = "Beijing") {
    return ToJsonText(IPInfo{status, country, "203.0.113.7", region});
}

// Passing nullopt makes an answer without a record, which is not the same as a record with status
// 0. The tests use both.
std::string IdAnswer(int code, std::optional<IDInfo> data) {
    return ToJsonText(CheckIDResp{code, std::move(data), code == 0 ? "ok" : "refused"});
}

// Age and status decide how the boot goes on. The other values are fixed so that a test can
// recognise the record after it was stored, as with "pi-77".
IDInfo Verified(int age, int status = 1) {
    IDInfo info;
    info.real_name = "张*";
    info.id_card = "110101********0011";
    info.age = age;
    info.status = status;
    info.pi = "pi-77";
    return info;
}

// Answers the log-in and the risk report so that the boot reaches "main".
void FinishBoot(BootRig& rig) {
    // The order is fixed, because the risk report goes out only after the log-in was answered. A
    // failed ASSERT leaves this helper but not the calling test, which then runs on.
    ASSERT_TRUE(rig.Answer(std::string(kGameUrl) + "connect", Reply(ConnectReply())));
    ASSERT_TRUE(rig.Answer(std::string(kIdUrl) + "api/open/riskControl",
                           Reply(R"({"code":0,"msg":"ok"})")));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Scene() == "main"; }));
}

// --- version check off

struct VersionOffCase {
    bool checkId;
    State expected;
};

class VersionCheckOff : public ::testing::TestWithParam<VersionOffCase> {};

// With the update check off, the version and IP requests are both skipped, and the host's checkID
// setting alone decides which request comes first.
TEST_P(VersionCheckOff, GoesStraightToTheIdentityCheckOrTheLogIn) {
    HostConfig config = BootHostConfig();
    config.checkUpdate = false;
    config.checkID = GetParam().checkId;
    BootRig rig(config);
    rig.Boot();
    rig.Frame(3);

    EXPECT_EQ(rig.Sent(kVersionUrl), 0);
    EXPECT_EQ(rig.Sent(kIpUrl), 0);
    EXPECT_EQ(rig.Page().needCheckID, GetParam().checkId);
    if (GetParam().expected == State::CheckID) {
        EXPECT_EQ(rig.Sent(std::string(kIdUrl) + "api/open/queryRealName/v2"), 1);
        EXPECT_EQ(rig.Sent(kGameUrl), 0) << "the log-in waits for the identity check";
    } else {
        // The log-in and the identity query are alternatives at this point, so each branch also
        // checks that the other service was not called.
        EXPECT_EQ(rig.Sent(std::string(kGameUrl) + "connect"), 1);
        EXPECT_EQ(rig.Sent(kIdUrl), 0);
    }
    EXPECT_FALSE(rig.store->HasKey(DataManager::InAuditKey)) << "no audit switch without a reply";
}

INSTANTIATE_TEST_SUITE_P(Boot, VersionCheckOff,
                         ::testing::Values(VersionOffCase{true, State::CheckID},
                                           VersionOffCase{false, State::Connect}));

// --- version document

TEST(StartPageVersion, SameVersionWithAuditSwitchesAuditOnAndReloadsTheTables) {
    // The installed version is 5 and the reply says 5 with update type 1, so the type has no
    // effect and no package is fetched. The audit flag still counts: it is stored, and the tables
    // are read again from another folder.
    BootRig rig;
    rig.Boot();
    rig.Frame();
    // The default of -1 would show a missing key. The main tables give 2.5 and the audit tables 0,
    // so the value tells which set is loaded.
    EXPECT_FLOAT_EQ(Config::Get<float>("FeedAdDelaySeconds", -1), 2.5f) << "main tables first";
    ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(5, 1, 1))));

    EXPECT_TRUE(rig.log.Has("检查Version"));
    EXPECT_TRUE(rig.log.Has("needCheckID:False/True"));
    EXPECT_TRUE(rig.log.Has("最新版本，进入游戏"));
    EXPECT_EQ(rig.store->GetInt(DataManager::InAuditKey), 1);
    EXPECT_TRUE(rig.sdk().InAudit());
    EXPECT_FLOAT_EQ(Config::Get<float>("FeedAdDelaySeconds", -1), 0.0f)
        << "the audit folder's tables are loaded";
    EXPECT_FALSE(rig.Page().PendingVersion()) << "only a newer version is kept";

    // Audit mode: no IP request, the log-in answers at once and the audit report goes out.
    ASSERT_TRUE(
        rig.Answer(std::string(kIdUrl) + "api/open/riskControl", Reply(R"({"code":0,"msg":""})")));
    EXPECT_EQ(rig.Sent(kIpUrl), 0);
    // This request is never answered in the test, yet the boot goes on, so audit mode does not
    // depend on the game server's reply.
    EXPECT_EQ(rig.Sent(std::string(kGameUrl) + "checkaudit"), 1);
    EXPECT_EQ(rig.Sent(std::string(kGameUrl) + "connect"), 0);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.Scene() == "main"; }));
}

// The package lists Config twice, with 7 and then 9, and the language text between them. Entries
// are applied in list order and the later one wins, so both the store and the running
// configuration end with 9.
TEST(StartPageVersion, NewerConfigVersionAppliesThePackageInOrder) {
    BootRig rig;
    LocalizationManager& texts = rig.game->GetLocalizationManager();
    const std::string textAsset = texts.textAsset;
    const std::string configV1 = R"([{"key":"FeedAdDelaySeconds","value":"7","desc":""}])";
    const std::string configV2 = R"([{"key":"FeedAdDelaySeconds","value":"9","desc":""}])";
    TableJson tables;
    tables.TableList = {{"Config", configV1},
                        {textAsset, "connect_fail=重新连接\nnet_error=网不通"},
                        {"Config", configV2}};
    // The package is the JSON text of the tables enciphered as a whole, which is the form the
    // downloaded body must have.
    const std::string package = AES::Encrypt(ToJsonText(tables)).value();
    const std::string packageUrl = "http://cdn.test/tables-6";

    rig.Boot();
    ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(6, 1, 0, 0, 1, packageUrl))));
    ASSERT_TRUE(rig.Page().PendingVersion()) << "a newer version is kept";
    EXPECT_EQ(rig.Sent(packageUrl), 1);
    ASSERT_TRUE(rig.Answer(packageUrl, Reply(package)));

    EXPECT_TRUE(rig.log.Has("版本低，开始更新:" + packageUrl));
    EXPECT_TRUE(rig.log.Has("更新完成，进入游戏"));
    EXPECT_EQ(rig.store->GetString("Config"), configV2) << "each table under its name, in order";
    EXPECT_EQ(rig.store->GetString(textAsset), "connect_fail=重新连接\nnet_error=网不通");
    EXPECT_FLOAT_EQ(Config::Get<float>("FeedAdDelaySeconds", -1), 9.0f);
    EXPECT_EQ(texts.GetString("connect_fail"), "重新连接") << "the language table refreshes";
    // The language text travels in the same list but goes to the localization manager. Registering
    // it as a table as well would make this lookup succeed.
    EXPECT_EQ(TableManager::Find(TableManager::GetTblClassName(textAsset)), nullptr)
        << "the language text is not a table";
    // The version number rises only after the package was applied. A failed update leaves it at 5,
    // as the next test checks.
    EXPECT_EQ(rig.data().Version(), 6);
    EXPECT_EQ(rig.Sent(kIpUrl), 1) << "then the IP check";
}

struct FailedUpdateCase {
    const char* name;
    std::function<HttpResponse()> reply;
};

class StartPageFailedUpdate : public ::testing::TestWithParam<FailedUpdateCase> {};

// The version, the stored tables and the values in use must stay together. If the version rose to
// 9 here, the next start would take the old tables for current ones and not download again.
TEST_P(StartPageFailedUpdate, KeepsTheInstalledVersionAndTablesAndGoesOn) {
    BootRig rig;
    const std::string packageUrl = "http://cdn.test/tables-9";
    rig.Boot();
    ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(9, 1, 0, 0, 1, packageUrl))));
    ASSERT_TRUE(rig.Answer(packageUrl, GetParam().reply()));

    EXPECT_TRUE(rig.log.Has("更新失败，直接进入游戏"));
    EXPECT_FALSE(rig.log.Has("更新完成，进入游戏"));
    EXPECT_EQ(rig.data().Version(), 5) << "the next start tries again";
    EXPECT_FALSE(rig.store->HasKey(DataManager::VersionKey));
    EXPECT_FALSE(rig.store->HasKey("Config")) << "no table of a refused package is stored";
    EXPECT_FLOAT_EQ(Config::Get<float>("FeedAdDelaySeconds", -1), 2.5f);
    EXPECT_EQ(rig.Sent(kIpUrl), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Boot, StartPageFailedUpdate,
    ::testing::Values(FailedUpdateCase{"Unreachable", [] { return Unreachable(); }},
                      FailedUpdateCase{"HttpError", [] { return Reply("gone", 404); }},
                      FailedUpdateCase{"NotAPackage", [] { return Reply("plain text"); }},
                      FailedUpdateCase{"BadTableInside",
                                       [] {
                                           // The first table is good and the second is broken.
                                           // Config stands first so that storing tables while
                                           // still reading the package would leave its value 7
                                           // behind; the test expects no stored Config and the old
                                           // value 2.5.
                                           TableJson tables;
                                           tables.TableList = {
                                               {"Config",
                                                R"([{"key":"FeedAdDelaySeconds","value":"7"}])"},
                                               {"Hero", "{not json"}};
                                           return Reply(AES::Encrypt(ToJsonText(tables)).value());
                                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// These replies take the same path as a failed download: the version stays and the IP check
// follows. Version 7 is newer, but its update type 3 is neither of the two kinds the boot handles.
TEST(StartPageVersion, UnreadableOrUnknownRepliesGoOnAsAFailedCheck) {
    // An unknown kind of update, an unreadable document and an empty body.
    for (const std::string& body : {VersionDoc(7, 3), std::string("<html>"), std::string("")}) {
        SCOPED_TRACE(body);
        BootRig rig;
        rig.Boot();
        ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(body)));
        EXPECT_TRUE(rig.log.Has("更新失败，直接进入游戏"));
        EXPECT_EQ(rig.data().Version(), 5);
        EXPECT_EQ(rig.Sent(kIpUrl), 1);
    }
}

// Update type 2 cannot be installed by the game itself. The boot stays in Wait, the button hands
// the address to the host, and neither the 200 frames nor the click lets the player go on with the
// old package.
TEST(StartPageVersion, NewerPackageVersionStaysOnTheDownloadMessage) {
    BootRig rig;
    rig.Boot();
    ASSERT_TRUE(
        rig.Answer(kVersionUrl, Reply(VersionDoc(8, 2, 0, 0, 1, "https://store.test/quox"))));
    rig.Frame(200);
    EXPECT_TRUE(rig.TipsShow("start_updatepackage"));
    EXPECT_EQ(rig.Page().GetState(), State::Wait);
    EXPECT_EQ(rig.Sent(kIpUrl), 0);
    ASSERT_TRUE(rig.Page().SureTipBtn->Click());
    EXPECT_NE(std::find(rig.host->Calls().begin(), rig.host->Calls().end(),
                        "OpenURL(https://store.test/quox)"),
              rig.host->Calls().end());
    EXPECT_EQ(rig.Scene(), "start");
}

// --- IP check

struct IpCase {
    const char* name;
    int checkIds;
    // The regions in which the identity check applies, as sent in the version document.
    std::optional<std::vector<std::string>> regions;
    std::function<HttpResponse()> reply;
    // The two expected outcomes. Both may be false, which means a plain log-in, but no case has
    // both true, since audit mode drops the identity check.
    bool audit;
    bool identityCheck;
};

class StartPageIp : public ::testing::TestWithParam<IpCase> {};

TEST_P(StartPageIp, DecidesAuditAndTheIdentityCheck) {
    const IpCase& c = GetParam();
    BootRig rig;
    rig.Boot();
    // Version 5 is the installed one, so no update comes between and the IP request follows at
    // once. The document also brings checkIds and the regions, which the IP answer is then weighed
    // against.
    ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(5, 0, 0, c.checkIds, 1, "", c.regions))));
    ASSERT_TRUE(rig.Answer(kIpUrl, c.reply()));
    rig.Frame(2);

    EXPECT_EQ(rig.sdk().InAudit(), c.audit);
    EXPECT_EQ(rig.log.Has("IP Not In China"), c.audit);
    if (c.audit) {
        EXPECT_EQ(rig.store->GetInt(DataManager::InAuditKey), 1);
    }
    EXPECT_EQ(rig.Page().needCheckID, c.identityCheck);
    // Exactly one of the two ways is taken: the identity query, or a log-in that goes to
    // checkaudit in audit mode and to connect otherwise.
    EXPECT_EQ(rig.Sent(std::string(kIdUrl) + "api/open/queryRealName/v2"), c.identityCheck ? 1 : 0);
    if (!c.identityCheck) {
        EXPECT_EQ(rig.Sent(std::string(kGameUrl) + (c.audit ? "checkaudit" : "connect")), 1);
    }
}

const std::vector<std::string> kRegions{"Beijing", "Shanghai"};

// An answer with another status or country turns audit on, and the country is compared exactly, so
// "china" counts as outside. Inside China the check needs both checkIds and a listed region:
// Shanghai is checked, Hebei is not. A failed request never turns audit on and keeps what checkIds
// asked for, without looking at the region.
INSTANTIATE_TEST_SUITE_P(
    Boot, StartPageIp,
    ::testing::Values(
        IpCase{"StatusNotSuccess", 1, kRegions, [] { return Reply(IpDoc("fail", "China")); }, true,
               false},
        IpCase{"OutsideChina", 1, kRegions, [] { return Reply(IpDoc("success", "Japan")); }, true,
               false},
        IpCase{"ChinaLowerCase", 0, std::nullopt, [] { return Reply(IpDoc("success", "china")); },
               true, false},
        IpCase{"RegionRequiresTheCheck", 1, kRegions,
               [] { return Reply(IpDoc("success", "China", "Shanghai")); }, false, true},
        IpCase{"RegionNotListed", 1, kRegions,
               [] { return Reply(IpDoc("success", "China", "Hebei")); }, false, false},
        IpCase{"NoRegionList", 1, std::nullopt, [] { return Reply(IpDoc("success", "China")); },
               false, false},
        IpCase{"CheckNotRequired", 0, kRegions, [] { return Reply(IpDoc("success", "China")); },
               false, false},
        IpCase{"FailedKeepsTheRequiredCheck", 1, kRegions, [] { return Unreachable(); }, false,
               true},
        IpCase{"FailedWithoutTheCheck", 0, kRegions, [] { return Unreachable(); }, false, false},
        IpCase{"UnreadableCountsAsFailed", 1, kRegions, [] { return Reply("{"); }, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- identity check

// Version check off, identity check required.
HostConfig IdentityHost() {
    HostConfig config = BootHostConfig();
    // Without the version and IP steps the identity check is the first thing the boot does, so
    // these tests need no scripted replies before it.
    config.checkUpdate = false;
    config.checkID = true;
    return config;
}

std::string QueryUrl() {
    return std::string(kIdUrl) + "api/open/queryRealName/v2";
}

std::string CheckUrl() {
    return std::string(kIdUrl) + "api/open/realNameAuth/v2";
}

class StartPageIdentity : public ::testing::Test {
protected:
    StartPageIdentity() : rig(IdentityHost()) {}
    // Call this before Boot. setIDInfo writes the record to the store, and dropping the copy in
    // memory forces the boot to read it back as a new start would.
    void StoreIdentity(const IDInfo& info) {
        rig.game->LoadPlayer();
        rig.id().setIDInfo(info);
        rig.id().idInfo.reset();
    }
    IdPage& Panel() { return *rig.Page().idPanel; }
    // The click must succeed even when the page then refuses the fields, so callers judge a
    // submission by the requests sent. ASSERT returns only from this helper.
    void Submit(const std::string& name, const std::string& card) {
        Panel().txtName->SetText(name);
        Panel().txtId->SetText(card);
        ASSERT_TRUE(Panel().btnSure->Click());
    }

    BootRig rig;
};

// A stored age under 18 is final, so the boot shows the age message and asks no service. The game
// ends only when the player presses the button, not after the 200 frames.
TEST_F(StartPageIdentity, AStoredMinorNeverReachesTheGame) {
    StoreIdentity(Verified(17));
    rig.Boot();
    rig.Frame(3);

    EXPECT_TRUE(rig.TipsShow("IdAuthentic_age"));
    EXPECT_EQ(rig.Sent(kIdUrl), 0) << "no query for a stored minor";
    rig.Frame(200);
    EXPECT_EQ(rig.Sent(kGameUrl), 0);
    EXPECT_FALSE(rig.host->quit);
    ASSERT_TRUE(rig.Page().SureTipBtn->Click());
    EXPECT_TRUE(rig.host->quit);
    EXPECT_EQ(rig.Scene(), "start");
}

TEST(StartPageIdentityStates, StoredStatesDecideTheQuery) {
    struct Case {
        std::optional<IDInfo> stored;
        std::function<HttpResponse()> queryReply;  // none: no query expected
        bool connects;
    };
    // State 3 goes on without a query. State 2 sends one but goes on even if it fails, because the
    // stored record is enough. Without a record only a verified answer lets the player through; a
    // failure or an answer without data opens the panel.
    const std::vector<Case> cases{
        {Verified(18, 1), nullptr, true},
        {Verified(30, 2), [] { return Unreachable(); }, true},
        {Verified(30, 2), [] { return Reply(IdAnswer(0, Verified(30, 1))); }, true},
        {std::nullopt, [] { return Reply(IdAnswer(0, Verified(25, 1))); }, true},
        {std::nullopt, [] { return Unreachable(); }, false},
        {std::nullopt, [] { return Reply(IdAnswer(0, std::nullopt)); }, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const Case& c = cases[i];
        // Each case gets its own rig, since a boot leaves records, counters and sent requests
        // behind that would change the next one.
        BootRig one(IdentityHost());
        if (c.stored) {
            one.game->LoadPlayer();
            one.id().setIDInfo(*c.stored);
            one.id().idInfo.reset();
        }
        one.Boot();
        if (c.queryReply) {
            ASSERT_TRUE(one.Answer(QueryUrl(), c.queryReply()));
        } else {
            one.Frame(3);
            EXPECT_EQ(one.Sent(QueryUrl()), 0);
        }
        one.Frame(2);
        EXPECT_EQ(one.Sent(std::string(kGameUrl) + "connect"), c.connects ? 1 : 0);
        EXPECT_EQ(one.Page().idPanel->ActiveSelf(), !c.connects) << "else the panel opens";
        if (c.connects) {
            EXPECT_EQ(one.Sent(std::string(kIdUrl) + "api/open/loginReport"), 1)
                << "a required check reports the log-in";
        }
    }
}

// All three kinds of failure use up a try: an answer that is not verified, a refusal by the
// service and a lost connection. The first two tries lead back to the emptied panel, and the third
// leads to a message whose button ends the game.
TEST_F(StartPageIdentity, ThreeFailedSubmissionsEndTheGame) {
    rig.Boot();
    ASSERT_TRUE(rig.Answer(QueryUrl(), Reply(IdAnswer(0, IDInfo{}))));  // status 0: not verified
    ASSERT_TRUE(Panel().ActiveInHierarchy());
    EXPECT_TRUE(rig.log.Has("IDPage show"));

    const std::vector<std::function<HttpResponse()>> failures{
        [] { return Reply(IdAnswer(0, IDInfo{})); },         // answered, not verified
        [] { return Reply(IdAnswer(1002, std::nullopt)); },  // refused
        [] { return Unreachable(); },                        // 1001
    };
    const std::vector<std::string> logged{"CheckID status:0", "CheckID errorCode:1002",
                                          "CheckID errorCode:1001"};
    for (size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE("submission " + std::to_string(i + 1));
        // The last digit differs for each try. The log check at the end searches for the leading
        // digits they share, so it covers all three numbers.
        Submit("王小明", "11010119900307001" + std::to_string(i));
        ASSERT_TRUE(rig.Answer(CheckUrl(), failures[i]()));
        EXPECT_TRUE(rig.log.Has(logged[i]));
        EXPECT_EQ(rig.Page().checkIDCount, static_cast<int>(i) + 1);
        EXPECT_FALSE(Panel().ActiveSelf());
        if (i < 2) {
            EXPECT_TRUE(rig.TipsShow("IdAuthentic_fail"));
            ASSERT_TRUE(rig.Page().SureTipBtn->Click());
            EXPECT_FALSE(rig.Page().TipsObj->ActiveSelf());
            EXPECT_TRUE(Panel().ActiveSelf()) << "a new try";
            EXPECT_EQ(Panel().txtName->GetText(), "") << "the fields are emptied";
        }
    }
    EXPECT_TRUE(rig.TipsShow("IdAuthentic_failMax"));
    // Reaching the limit does not quit by itself; the player first sees the message and confirms
    // it.
    EXPECT_FALSE(rig.host->quit);
    ASSERT_TRUE(rig.Page().SureTipBtn->Click());
    EXPECT_TRUE(rig.host->quit);
    EXPECT_EQ(rig.Sent(kGameUrl), 0);
    EXPECT_FALSE(rig.log.Contains("王小明")) << "the name never reaches a log line";
    EXPECT_FALSE(rig.log.Contains("110101199003070")) << "nor the card number";
}

TEST_F(StartPageIdentity, AVerifiedAdultIsStoredAndGoesOn) {
    rig.Boot();
    ASSERT_TRUE(rig.Answer(QueryUrl(), Unreachable()));
    ASSERT_TRUE(Panel().ActiveInHierarchy());

    // Form values are sent without URL encoding, so an "&" or "=" typed by the player would be
    // read as part of the form's structure. Such input is refused before any request, just like an
    // empty field.
    Submit("", "110101199003070011");
    Submit("王小明", "");
    Submit("王&小明", "110101199003070011");
    Submit("王小明", "110101199003070011=");
    rig.Frame(2);
    EXPECT_EQ(rig.Sent(CheckUrl()), 0) << "empty fields and form separators send nothing";

    Submit("王小明", "110101199003070011");
    // The second click comes while the first request is still open, and the count below shows that
    // it sent nothing.
    Submit("王小明", "110101199003070011");
    rig.Frame(2);
    EXPECT_EQ(rig.Sent(CheckUrl()), 1) << "one submission at a time";
    ASSERT_TRUE(rig.Answer(CheckUrl(), Reply(IdAnswer(0, Verified(36)))));

    EXPECT_TRUE(rig.log.Has("CheckID status:1"));
    EXPECT_FALSE(Panel().ActiveSelf());
    ASSERT_TRUE(rig.id().idInfo);
    EXPECT_EQ(rig.id().idInfo->pi, "pi-77");
    // Dropping the copy in memory and loading again proves that the accepted record was written to
    // the store, not just kept in the client.
    rig.id().idInfo.reset();
    rig.id().LoadIDInfo();
    ASSERT_TRUE(rig.id().idInfo) << "stored under ID_Quox";
    EXPECT_EQ(rig.id().idState(), 3);
    EXPECT_EQ(rig.Sent(std::string(kGameUrl) + "connect"), 1);
    FinishBoot(rig);
}

// An answer with age 16 is verified but still stops the boot. The record is stored as state 1, the
// state that ends a later start without a query.
TEST_F(StartPageIdentity, AnAnsweredMinorIsStoredAndStopped) {
    rig.Boot();
    ASSERT_TRUE(rig.Answer(QueryUrl(), Reply(IdAnswer(0, Verified(16)))));
    EXPECT_TRUE(rig.TipsShow("IdAuthentic_age"));
    EXPECT_EQ(rig.id().idState(), 1);
    rig.Frame(100);
    EXPECT_EQ(rig.Sent(kGameUrl), 0);
    ASSERT_TRUE(rig.Page().SureTipBtn->Click());
    EXPECT_TRUE(rig.host->quit);
}

// --- log-in, guide switch, risk control

TEST(StartPageConnect, AFailedLogInIsRetriedFromTheMessagePanel) {
    HostConfig config = BootHostConfig();
    config.checkUpdate = false;
    BootRig rig(config);
    rig.Boot();
    const std::string connect = std::string(kGameUrl) + "connect";
    // The two failures differ in kind, no connection and then status 500, but must be handled
    // alike. Each press of the button sends one more request, so the count is attempt + 1 after
    // it.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(rig.Answer(connect, attempt == 1 ? Unreachable() : Reply("", 500)));
        EXPECT_TRUE(rig.TipsShow("connect_fail"));
        EXPECT_EQ(rig.Sent(connect), attempt) << "no retry until the player asks";
        rig.Frame(30);
        EXPECT_EQ(rig.Sent(connect), attempt);
        ASSERT_TRUE(rig.Page().SureTipBtn->Click());
        EXPECT_FALSE(rig.Page().TipsObj->ActiveSelf());
        EXPECT_EQ(rig.Sent(connect), attempt + 1);
    }
    // The risk report waits for a successful log-in. FinishBoot then answers the third connect
    // request and the report.
    EXPECT_EQ(rig.Sent(std::string(kIdUrl) + "api/open/riskControl"), 0);
    FinishBoot(rig);
    EXPECT_TRUE(rig.network().Connected());
}

// The guide runs only if the saved player is still in it and the server allows it. A stored false
// with a server value of 1 therefore stays false, so a player who has finished the guide does not
// get it again.
TEST(StartPageConnect, TheServerGuideSwitchNeverTurnsTheGuideOn) {
    struct Case {
        bool stored;
        int guide;
        bool expected;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.guide));
        BootRig rig;
        rig.game->LoadPlayer();
        rig.data().PlayerData()->InGuide = c.stored;
        // The change must be saved, because Boot reads the player from the store.
        ASSERT_TRUE(rig.data().SavePlayerData());
        rig.Boot();
        ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(5, 0, 0, 0, c.guide))));
        ASSERT_TRUE(rig.Answer(kIpUrl, Reply(IpDoc("success", "China"))));
        rig.Frame(2);
        ASSERT_EQ(rig.Sent(std::string(kGameUrl) + "connect"), 1);
        EXPECT_EQ(rig.data().PlayerData()->InGuide, c.expected);
        EXPECT_TRUE(rig.log.Has(c.expected ? "True" : "False"));
    }
}

TEST(StartPageRisk, ARefusedReportQuitsTheGame) {
    // Not getting an answer counts the same as being refused. The code only differs in the log
    // line: the server's own 7, or 1001 for a lost connection.
    for (const auto& [reply, code] : std::vector<std::pair<HttpResponse, int>>{
             {Reply(R"({"code":7,"msg":"blocked"})"), 7}, {Unreachable(), 1001}}) {
        SCOPED_TRACE(code);
        HostConfig config = BootHostConfig();
        config.checkUpdate = false;
        BootRig rig(config);
        rig.Boot();
        ASSERT_TRUE(rig.Answer(std::string(kGameUrl) + "connect", Reply(ConnectReply())));
        ASSERT_TRUE(rig.Answer(std::string(kIdUrl) + "api/open/riskControl", reply));
        EXPECT_TRUE(rig.log.Has("riskErr:" + std::to_string(code)));
        EXPECT_TRUE(rig.host->quit);
        // Filling the bar takes about 100 frames, so 200 would be enough to reach "main" if the
        // boot were still running.
        rig.Frame(200);
        EXPECT_EQ(rig.Scene(), "start");
    }
}

// --- the progress bar and the switch to "main"

TEST(StartPageProgress, TheBarFillsAHundredthPerFrameAndThenLoadsMain) {
    HostConfig config = BootHostConfig();
    config.checkUpdate = false;
    BootRig rig(config);
    rig.Boot();
    const std::string connect = std::string(kGameUrl) + "connect";
    const std::string risk = std::string(kIdUrl) + "api/open/riskControl";
    Slider& bar = *rig.Page().ProgressSlider;
    float previous = 0;
    int frames = 0;
    float largestStep = 0;
    // Both answers are offered in every frame and the results ignored, since a request may not be
    // open yet or may already be answered. This way the bar alone sets the pace. The limit of 400
    // frames ends the loop if the scene never changes.
    while (rig.Scene() == "start" && frames < 400) {
        rig.http->Answer(connect, Reply(ConnectReply()));
        rig.http->Answer(risk, Reply(R"({"code":0,"msg":""})"));
        rig.Frame();
        ++frames;
        // The slider belongs to the page of the start scene, so it is read only while that scene
        // is still loaded.
        if (rig.Scene() == "start") {
            largestStep = std::max(largestStep, bar.Value() - previous);
            EXPECT_GE(bar.Value(), previous) << "frame " << frames;
            previous = bar.Value();
        }
    }
    EXPECT_EQ(rig.Scene(), "main");
    // At 0.01 per frame the bar needs 100 frames to reach 1. The upper limit leaves six more for
    // the steps around it, such as the scene switch.
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 106);
    // The small excess over 0.01 allows for rounding in float sums.
    EXPECT_LE(largestStep, 0.0101f) << "the bar never jumps";
    EXPECT_NE(SceneLoader::Instance(), nullptr);
    ASSERT_NE(IdAuthentic::Instance(), nullptr) << "the services live on in main";
    EXPECT_NE(RiskControl::Instance(), nullptr);
}

TEST(StartPageProgress, TheBarStopsAtEachStateTarget) {
    BootRig rig;
    rig.Boot();
    // 60 frames would carry the bar to 0.6, so a value near 0.3 shows that it waits for the
    // version reply. The tolerance is a little over one step of 0.01.
    rig.Frame(60);
    EXPECT_FLOAT_EQ(rig.Page().TargetProgress(), 0.3f);
    EXPECT_NEAR(rig.Page().CurrentProgress(), 0.3f, 0.011f) << "waits at the target";
    ASSERT_TRUE(rig.Answer(kVersionUrl, Reply(VersionDoc(5))));
    // From 0.3, another 60 frames could reach 0.9, but the bar must hold at 0.7 until the IP
    // answer arrives.
    rig.Frame(60);
    EXPECT_FLOAT_EQ(rig.Page().TargetProgress(), 0.7f);
    EXPECT_NEAR(rig.Page().CurrentProgress(), 0.7f, 0.011f);
    ASSERT_TRUE(rig.Answer(kIpUrl, Reply(IpDoc("success", "China"))));
    rig.Frame(30);
    EXPECT_FLOAT_EQ(rig.Page().TargetProgress(), 0.8f);
    FinishBoot(rig);
}

TEST(StartPageMusic, BootMusicThenTheGameMusic) {
    HostConfig config = BootHostConfig();
    config.checkUpdate = false;
    BootRig rig(config);
    // SilentAudio records what is played, and Plays() is only reachable through that type. The
    // cast gives null if the game was built with another audio class.
    auto* audio = dynamic_cast<SilentAudio*>(&rig.game->Audio());
    ASSERT_NE(audio, nullptr);
    rig.Boot();
    rig.Frame();
    ASSERT_FALSE(audio->Plays().empty());
    EXPECT_EQ(audio->Plays().back().clip, "main") << "the boot music";
    // Both pieces of music use the clip name "main", so the name cannot show a restart. The number
    // of plays is noted here and must have grown after the boot.
    const size_t bootClips = audio->Plays().size();
    FinishBoot(rig);
    ASSERT_GT(audio->Plays().size(), bootClips) << "the music restarts for the game";
    EXPECT_EQ(audio->Plays().back().clip, "main");
    EXPECT_TRUE(audio->Plays().back().loop);
    EXPECT_NE(std::find(rig.host->Calls().begin(), rig.host->Calls().end(), "clickLogin"),
              rig.host->Calls().end())
        << "the start of the log-in is reported";
}

// --- the age notice

TEST(StartPageAge, TheBadgeOpensAndClosesTheNotice) {
    BootRig rig;
    rig.Boot();
    rig.Frame();
    Node& notice = *rig.Page().AgeObj;
    // The notice starts closed, so the click below is what opens it.
    EXPECT_FALSE(notice.ActiveSelf());
    ASSERT_TRUE(rig.Page().BtnAge->Click());
    // ActiveInHierarchy also requires every parent node to be active, so this checks that the
    // notice can really be seen. For the closed state its own flag is enough.
    EXPECT_TRUE(notice.ActiveInHierarchy());
    ASSERT_TRUE(rig.Page().BtnCloseAge->Click());
    EXPECT_FALSE(notice.ActiveSelf());
}

}  // namespace
}  // namespace quox::boottest
