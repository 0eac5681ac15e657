// The stand-in hosts' common part: answers from host.json with overrides by method name,
// the record of calls, and answers held until the frame delivers them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>

#include "online/ConfiguredHost.h"
#include "online/HostConfig.h"
#include "platform/Log.h"

namespace quox {

namespace {

// Answers every request at once with fixed texts.
class EagerHost final : public ConfiguredHost {
public:
    using ConfiguredHost::ConfiguredHost;

protected:
    // The placement id is ignored. VideoAnswer() builds the text from the host's config, and
    // Answer() holds it until DeliverCallbacks() runs.
    void OnPlayVideoAd(int) override { Answer(EHostAnswer::Video, VideoAnswer()); }
    void OnPlayFullScreen() override { Answer(EHostAnswer::FullScreen, "true"); }
    // The login text comes from the config the host was built with, so a test picks it by setting
    // wLogin beforehand.
    void OnWLogin() override { Answer(EHostAnswer::WLogin, Config().wLogin); }
};

// Writes down the answers; a video answer asks for the next video.
class Listener final : public IHostListener {
public:
    // The host is kept by reference so that a callback can make a new request from inside a
    // delivery. Tests therefore declare the host before the listener.
    explicit Listener(IHost& host) : _host(host) {}
    void PlayVideoCallBack(const std::string& text) override {
        answers.push_back("video " + text);
        if (askAgain) {
            // Cleared before the new request, so one set flag leads to one extra video. Left set,
            // each video answer would ask for another.
            askAgain = false;
            _host.playVideoAd(3);
        }
    }
    void PlayFullScreenCallBack(const std::string& text) override {
        answers.push_back("fullscreen " + text);
    }
    void WLoginCallBack(const std::string& text) override { answers.push_back("wlogin " + text); }

    std::vector<std::string> answers;
    bool askAgain = false;

private:
    IHost& _host;
};

// Most members are checked by shape, since their values may be changed in the file: a date of ten
// characters such as 2027-01-01, a login text with a colon between its two parts. The video length
// is pinned to 3 seconds.
TEST(HostConfig, ShippedFileAnswersEveryMethod) {
    LogCapture log;
    const std::optional<HostConfig> config = HostConfig::Load();
    ASSERT_TRUE(config.has_value()) << log.Joined();
    EXPECT_GT(config->getAppID, 0);
    EXPECT_FALSE(config->getGameId.empty());
    EXPECT_FALSE(config->getDeviceUDID.empty());
    EXPECT_EQ(config->auditTime.size(), 10u);
    EXPECT_NE(config->wLogin.find(':'), std::string::npos);
    EXPECT_FALSE(config->playVideoAd.a_placementId.empty());
    EXPECT_FLOAT_EQ(config->videoSeconds, 3.0f);
}

// The QUOX_HOST variable names the override file. The test switches it between loads and compares
// the results, which works because Load() looks at the variable on each call.
TEST(HostConfig, AnOverrideFileReplacesOnlyItsMembers) {
    const std::string path = ::testing::TempDir() + "quox-host-override.json";
    std::ofstream(path)
        << R"({"checkUpdate": true, "getVersionURL": "http://127.0.0.1:9/version"})";
    ::setenv("QUOX_HOST", path.c_str(), 1);
    // Loaded with the variable unset, to have the plain shipped values to compare with.
    const std::optional<HostConfig> shipped = [] {
        ::unsetenv("QUOX_HOST");
        return HostConfig::Load();
    }();
    ::setenv("QUOX_HOST", path.c_str(), 1);
    const std::optional<HostConfig> overridden = HostConfig::Load();
    ::unsetenv("QUOX_HOST");
    ASSERT_TRUE(shipped && overridden);
    EXPECT_TRUE(overridden->checkUpdate);
    EXPECT_EQ(overridden->getVersionURL, "http://127.0.0.1:9/version");
    EXPECT_EQ(overridden->getGameId, shipped->getGameId);  // the rest as shipped
    EXPECT_EQ(overridden->wLogin, shipped->wLogin);

    // Valid JSON of the wrong kind: an array has no members to override with. The load must still
    // succeed with the shipped values and say in the log why the file was left out.
    std::ofstream(path) << "[1, 2]";
    ::setenv("QUOX_HOST", path.c_str(), 1);
    LogCapture log;
    const std::optional<HostConfig> kept = HostConfig::Load();
    ::unsetenv("QUOX_HOST");
    ASSERT_TRUE(kept.has_value());
    // The address set by the first override is gone as well: nothing carries over from one load to
    // the next.
    EXPECT_EQ(kept->getVersionURL, shipped->getVersionURL);
    EXPECT_TRUE(log.Contains("host override file is not a JSON object"));
}

TEST(HostConfig, SetOverridesOneAnswerByMethodNameAndType) {
    struct Case {
        const char* method;
        const char* value;
        bool accepted;
    };
    // The text must parse as a whole into the member's own type. "yes" is no bool, and "4x" fails
    // although it starts with a digit. "2" is fine for a float, and an empty text is a valid
    // string value.
    for (const Case c : {Case{"checkUpdate", "true", true}, Case{"checkUpdate", "yes", false},
                         Case{"getAppID", "42", true}, Case{"getAppID", "4x", false},
                         Case{"getAppID", "true", false}, Case{"auditTime", "2027-01-01", true},
                         Case{"videoSeconds", "1.5", true}, Case{"videoSeconds", "2", true},
                         Case{"getVersionURL", "", true}, Case{"noSuchMethod", "1", false}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.value);
        // A new config for each case, so no result depends on the case before it.
        HostConfig config;
        std::string error;
        EXPECT_EQ(config.Set(c.method, c.value, &error), c.accepted);
        // An error text is written exactly when the value is refused.
        EXPECT_EQ(error.empty(), c.accepted);
    }
    // The loop above checks which values are accepted; this second config checks that they land in
    // the right member. The error argument may be left out.
    HostConfig config;
    ASSERT_TRUE(config.Set("checkUpdate", "true"));
    ASSERT_TRUE(config.Set("getAppID", "42"));
    ASSERT_TRUE(config.Set("auditTime", "2027-01-01"));
    ASSERT_TRUE(config.Set("videoSeconds", "2"));
    // A member that is itself an object takes its value as JSON text.
    ASSERT_TRUE(config.Set("playVideoAd", R"({"a_showId":"x"})"));
    EXPECT_TRUE(config.checkUpdate);
    EXPECT_EQ(config.getAppID, 42);
    EXPECT_EQ(config.auditTime, "2027-01-01");
    EXPECT_FLOAT_EQ(config.videoSeconds, 2.0f);
    EXPECT_EQ(config.playVideoAd.a_showId, "x");
    EXPECT_FALSE(config.checkAudit);  // the others stay
}

TEST(ConfiguredHost, AnswersWaitForTheNextDeliveryInOrder) {
    HostConfig config;
    config.wLogin = "oid:uid";
    config.playVideoAd.a_showId = "show-";
    EagerHost host(config);
    Listener listener(host);
    host.SetListener(&listener);

    host.playVideoAd(7);
    host.playFullScreen();
    host.wLogin();
    // The host has answered all three requests by now, yet the listener hears nothing inside the
    // request calls themselves.
    EXPECT_TRUE(listener.answers.empty());
    listener.askAgain = true;
    host.DeliverCallbacks();
    // Three answers, not four: the listener's new request came during this delivery and has to
    // wait. Were it served in the same round, a listener that keeps asking would never let the
    // delivery end.
    ASSERT_EQ(listener.answers.size(), 3u);
    // The number after the configured prefix counts the videos and is not the placement id: the
    // request for 7 gets show-1, and the later one for 3 gets show-2.
    EXPECT_NE(listener.answers[0].find("\"a_showId\":\"show-1\""), std::string::npos);
    EXPECT_EQ(listener.answers[1], "fullscreen true");
    EXPECT_EQ(listener.answers[2], "wlogin oid:uid");
    // The video asked for while answers ran is answered at the next delivery.
    EXPECT_EQ(host.PendingAnswers(), 1);
    host.DeliverCallbacks();
    ASSERT_EQ(listener.answers.size(), 4u);
    EXPECT_NE(listener.answers[3].find("\"a_showId\":\"show-2\""), std::string::npos);
}

TEST(ConfiguredHost, RecordsEveryCallAndLogsReportsButNotTheLoginAnswer) {
    LogCapture log;
    HostConfig config;
    config.getAppID = 5;
    config.wLogin = "secret-openid:uid";
    EagerHost host(config);
    Listener listener(host);
    host.SetListener(&listener);
    EXPECT_EQ(host.getAppID(), 5);
    host.uiEvent("ui_sign", "CloseBtn");
    host.levelUp(3);
    host.getRedPocket(0.5f);
    host.wLogin();
    host.DeliverCallbacks();
    // Each call is recorded in order with its arguments, plain getters included.
    EXPECT_EQ(host.Calls(),
              (std::vector<std::string>{"getAppID", "uiEvent(ui_sign,CloseBtn)", "levelUp(3)",
                                        "getRedPocket(0.5)", "wLogin"}));
    EXPECT_TRUE(log.Has("host uiEvent(ui_sign,CloseBtn)"));
    EXPECT_TRUE(log.Has("host levelUp(3)"));
    // A getter is recorded but not logged, unlike the reports above.
    EXPECT_FALSE(log.Contains("getAppID"));
    // The login answer identifies a player, so it must stay out of the log, while the listener
    // still receives it unchanged.
    EXPECT_FALSE(log.Contains("secret-openid"));
    EXPECT_EQ(listener.answers, std::vector<std::string>{"wlogin secret-openid:uid"});
}

TEST(ConfiguredHost, AnswersWithoutAListenerAreDropped) {
    LogCapture log;
    EagerHost host(HostConfig{});
    host.playFullScreen();
    host.DeliverCallbacks();
    // The answer leaves the queue even though nobody takes it, so a listener set later would not
    // receive an old one.
    EXPECT_EQ(host.PendingAnswers(), 0);
    EXPECT_TRUE(log.Contains("nobody listens"));
}

}  // namespace

}  // namespace quox
