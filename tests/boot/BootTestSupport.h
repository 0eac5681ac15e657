#pragma once
// The boot under test: the real game (its services, tables and language texts) on a store in
// memory, a scripted HTTP client and a host whose answers the test sets, with the boot scene
// built by BootScene. Requests are answered by address prefix; frames run at 1/60 s.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Game.h"
#include "boot/BootScene.h"
#include "boot/StartPage.h"
#include "core/SceneLoader.h"
#include "online/ConfiguredHost.h"
#include "online/GameServerRecords.h"
#include "online/IdAuthentic.h"
#include "online/NetWork.h"
#include "online/Request.h"
#include "online/RiskControl.h"
#include "online/SDKManager.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/Cryption.h"
#include "save/DataManager.h"
#include "ui/LocalizationManager.h"

namespace quox::boottest {

inline constexpr const char* kVersionUrl = "http://version.test/version";
inline constexpr const char* kIpUrl = "http://ip.test/json/";
inline constexpr const char* kIdUrl = "http://id.test/";
inline constexpr const char* kGameUrl = "http://game.test/game/";
inline constexpr float kDt = 1.0f / 60;

// A host that records what the game asks and remembers a quit.
class TestHost final : public ConfiguredHost {
public:
    using ConfiguredHost::ConfiguredHost;
    bool quit = false;

protected:
    void OnPlayVideoAd(int) override {}
    void OnPlayFullScreen() override {}
    void OnWLogin() override {}
    void OnQuit() override { quit = true; }
};

// The host values of the tests: version check on, no identity check, no audit-date test.
inline HostConfig BootHostConfig() {
    HostConfig config;
    config.getAppID = 10086;
    config.getSubAppID = 3;
    config.getSubPackID = "pack_test";
    config.getChannelId = 1001;
    config.getAnalyticChannelId = 2001;
    config.getPackageName = "com.quox.test";
    config.getDeviceUDID = "device-0001";
    config.getGameId = "quox";
    config.getVersion = 5;
    config.checkID = false;
    config.checkUpdate = true;
    config.checkAudit = false;
    config.auditTime = "2020-01-01";
    config.getVersionURL = kVersionUrl;
    return config;
}

inline HttpResponse Reply(std::string body, int status = 200) {
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.result = status >= 200 && status < 300 ? HttpResponse::Result::Success
                                                    : HttpResponse::Result::ProtocolError;
    return response;
}

inline HttpResponse Unreachable() {
    HttpResponse response;
    response.result = HttpResponse::Result::ConnectionError;
    response.error = "connection refused";
    return response;
}

// The game server's envelope of a successful connect, enciphered with the app key.
inline std::string ConnectReply() {
    ConnectResp resp{"token-1", "0123456789abcdef", 2, 4, true};
    Request::Response envelope{"success", ToJsonText(resp)};
    return Cryption(NetWork::KEY()).ConductEncryption(ToJsonText(envelope)).value_or("");
}

class BootRig {
public:
    // A game on config; before the boot the test may prepare the store and the services.
    explicit BootRig(HostConfig config = BootHostConfig()) : _scoped(clock) {
        Log::SetSink(nullptr);
        auto host = std::make_unique<TestHost>(std::move(config));
        this->host = host.get();
        auto store = std::make_unique<MemoryStore>();
        this->store = store.get();
        auto client = std::make_unique<FakeHttpClient>();
        http = client.get();
        GameOptions options;
        options.host = std::move(host);
        options.store = std::move(store);
        options.http = std::move(client);
        game = std::make_unique<Game>(std::move(options));
        game->GetWorld().SetScreenSize(720, 1280);
        AddMissingServices();
        network().Url = kGameUrl;
        id().SetUrl(kIdUrl);
    }
    ~BootRig() {
        game.reset();
        Log::ResetSink();
    }
    BootRig(const BootRig&) = delete;
    BootRig& operator=(const BootRig&) = delete;

    // Opens the boot scene (its start runs in the first frame).
    void Boot() {
        game->Boot();
        Page().IpCountryUrl = kIpUrl;
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(kDt);
            game->Step(kDt);
        }
    }
    // Answers the oldest pending request whose address starts with prefix, running frames
    // until there is one (at most 30), then two frames so the answer lands.
    bool Answer(const std::string& prefix, HttpResponse response) {
        for (int i = 0; i < 30; ++i) {
            if (http->Answer(prefix, response)) {
                Frame(2);
                return true;
            }
            Frame();
        }
        return false;
    }
    // Runs frames until done holds (at most limit); false when it never did.
    bool RunUntil(const std::function<bool()>& done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Requests sent to addresses starting with prefix so far.
    int Sent(const std::string& prefix) const {
        int count = 0;
        for (const HttpRequest& request : http->History()) {
            count += request.url.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        }
        return count;
    }
    // The last request sent to an address starting with prefix.
    std::optional<HttpRequest> LastSent(const std::string& prefix) const {
        std::optional<HttpRequest> last;
        for (const HttpRequest& request : http->History()) {
            if (request.url.compare(0, prefix.size(), prefix) == 0) {
                last = request;
            }
        }
        return last;
    }

    StartPage& Page() {
        auto* page = game->GetWorld().SceneRoot().FindAs<StartPage>("StartPage");
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <class T>
    T& Widget(const std::string& path) {
        auto* node = game->GetWorld().SceneRoot().FindAs<T>("StartPage/" + path);
        EXPECT_NE(node, nullptr) << path;
        return *node;
    }
    // True when the message panel shows the text of key.
    bool TipsShow(const std::string& key) {
        const Node* panel = Page().TipsObj;
        return panel != nullptr && panel->ActiveInHierarchy() && Page().Tips != nullptr &&
               Page().Tips->text == game->GetLocalizationManager().GetString(key);
    }
    std::string Scene() const { return game->GetWorld().SceneName(); }

    SDKManager& sdk() { return game->GetSDKManager(); }
    DataManager& data() { return game->GetDataManager(); }
    NetWork& network() { return *NetWork::Instance(); }
    IdAuthentic& id() { return *IdAuthentic::Instance(); }
    RiskControl& risk() { return *RiskControl::Instance(); }

    ManualClock clock{DateTime::From(2026, 3, 1, 10, 0, 0)};
    LogCapture log;
    TestHost* host = nullptr;
    MemoryStore* store = nullptr;
    FakeHttpClient* http = nullptr;
    std::unique_ptr<Game> game;

private:
    // The online services, when the composition root does not create them yet.
    void AddMissingServices() {
        Node& services = game->GetWorld().PersistentRoot();
        const LocalizationManager* texts = &game->GetLocalizationManager();
        if (NetWork::Instance() == nullptr) {
            services.Add<NetWork>(game->Http());
        }
        if (IdAuthentic::Instance() == nullptr) {
            services.Add<IdAuthentic>(game->Http(), game->GetSDKManager(), game->GetDataManager(),
                                      texts);
        }
        if (RiskControl::Instance() == nullptr) {
            services.Add<RiskControl>(game->Http(), game->GetSDKManager(), game->GetDataManager(),
                                      *IdAuthentic::Instance(), texts);
        }
    }

    ScopedClock _scoped;
};

}  // namespace quox::boottest
