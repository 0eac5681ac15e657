/*
 * Connects the verification and risk services to four POST routes and turns each service reply
 * into an HTTP response plus one outcome note. Mounting opens the store first, then builds the
 * services, and hands shared ownership of them to the handlers. A request's body goes to one
 * service method, whose reply passes through Send. When the store will not open, one whose calls
 * fail takes its place, so the routes exist either way.
 */
#include "server/VerificationRoutes.h"

#include <memory>
#include <optional>

#include "platform/Log.h"
#include "server/HttpCore.h"
#include "server/IdentityStore.h"
#include "server/RiskService.h"
#include "server/ServerCrypto.h"
#include "server/VerificationService.h"

namespace quox::server {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// A store whose every call fails: the identity routes of a server whose file would not open.
class UnavailableStore final : public IdentityStore {
public:
    // False means the store failed, which the service answers as Unavailable; true with an empty
    // record would mean "not verified".
    bool Find(const std::string&, std::optional<IdentityRecord>*) override { return false; }
    bool Add(const IdentityRecord&) override { return false; }
    bool RecordLogin(const std::string&, const std::string&, const std::string&, bool*) override {
        return false;
    }
};

struct Services {
    // Declared first so that it is destroyed last: verification holds a plain reference to this
    // store.
    std::unique_ptr<IdentityStore> store;
    std::unique_ptr<VerificationService> verification;
    std::unique_ptr<RiskService> risk;
};

using Note = std::function<void(std::string, std::string, std::string)>;

void Send(const Note& note, const std::string& hashKey, const char* id, const ServiceReply& reply,
          HttpResponse& res) {
    if (note) {
        note(id, reply.player, reply.result);
    } else {
        // The log line gets a keyed tag instead of the player id, while note above receives the id
        // itself.
        const std::string tag = ServerCrypto::PlayerTag(hashKey, reply.player);
        const std::string line = std::string("verification: ") + id +
                                 " player=" + (tag.empty() ? "-" : tag) + " result=" + reply.result;
        if (reply.result.starts_with("refused")) {
            Log::Error(line);
        } else {
            Log::Info(line);
        }
    }
    // Refusals also go out as HTTP 200; the client reads the outcome from the code in the JSON
    // body.
    res.status = 200;
    res.contentType = kJsonType;
    res.body = reply.body;
}

}  // namespace

bool MountVerificationRoutes(HttpCore& http, const VerificationConfig& config) {
    // Each handler copies this pointer, which keeps the services alive after this function
    // returns.
    auto services = std::make_shared<Services>();
    std::string error;
    services->store = IdentityStore::Open(config.db, config.hashKey, &error);
    const bool opened = services->store != nullptr;
    if (!opened) {
        Log::Error("verification: the identity store cannot be opened: " + error);
        services->store = std::make_unique<UnavailableStore>();
    }
    if (config.appSecret.empty()) {
        Log::Error("verification: no app secret; every signed form is refused");
    }
    services->verification =
        std::make_unique<VerificationService>(*services->store, config.appSecret,
                                              config.hashKey);
    services->risk = std::make_unique<RiskService>(config.appSecret, config.riskBlockAccounts,
                                                   config.riskBlockDevices);

    // One route per service call, each noted under its request id.
    const Note note = config.note;
    // The handlers run after this call has ended, so note, key, id and call are captured by value.
    const auto route = [&http, note, key = config.hashKey](const char* path, const char* id,
                                                           auto call) {
        http.Route("POST", path, [note, key, id, call](const HttpRequest& req, HttpResponse& res) {
            Send(note, key, id, call(req.body), res);
        });
    };
    route("/api/open/queryRealName/v2", "queryRealName", [services](const std::string& body) {
        return services->verification->QueryRealName(body);
    });
    route("/api/open/realNameAuth/v2", "realNameAuth", [services](const std::string& body) {
        return services->verification->RealNameAuth(body);
    });
    route("/api/open/loginReport", "loginReport", [services](const std::string& body) {
        return services->verification->LoginReport(body);
    });
    route("/api/open/riskControl", "riskControl",
          [services](const std::string& body) { return services->risk->RiskControl(body); });
    return opened;
}

}  // namespace quox::server
