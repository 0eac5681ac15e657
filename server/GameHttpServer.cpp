/*
 * Puts the game service, the version document and the operator's pages on one HTTP server, wired
 * up in the constructor. A handler leaves a note of its request in a thread-local, and the logger,
 * run afterwards on the same thread, turns it into a log line and a metrics count. The version
 * document is built in two steps: the constructor fills it from the configuration, and Bind adds
 * the update address once the port is known. Handlers read that document without a lock, so Bind
 * has to come before Serve.
 */
#include "server/GameHttpServer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "online/GameServerRecords.h"
#include "online/IPInfo.h"
#include "online/Request.h"
#include "online/VersionJson.h"
#include "platform/JsonRecord.h"
#include "save/Cryption.h"
#include "server/ServerMetrics.h"

namespace quox::server {

namespace {

// What the handler of the request running on this thread wants logged; the logger, called on
// the same thread after the handler, writes it.
struct RequestNote {
    std::string id;
    std::string player;
    // Left empty by a handler that names no outcome; the logger then derives a word from the HTTP
    // status.
    std::string result;
    bool gameRoute = false;  // the id came from the request, not from the server's code
    // Keeps the request out of both the log and the metrics.
    bool quiet = false;
};
// One note for each thread, so requests handled at the same time do not mix and no lock is needed.
thread_local RequestNote tNote;

constexpr const char* kJsonType = "application/json; charset=utf-8";

// A game request id as a path may carry it: 1 to 32 letters.
bool IsPathId(std::string_view id) {
    // The unsigned char parameter matters: isalpha is undefined for negative values, which a plain
    // char may hold for bytes above 127. Only the shape is judged here; whether the server knows
    // the id is left to GameService.
    return !id.empty() && id.size() <= 32 &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalpha(c); });
}

HttpCoreOptions CoreOptions(const ServerConfig& config) {
    HttpCoreOptions options;
    // A configured 0 or negative count still gives one thread.
    options.threads = std::max(1, config.threads);
    // The same cap that GameService::Handle applies, so both layers agree on what is too large.
    options.maxBodyBytes = GameService::MaxBodyBytes;
    options.requestSeconds = config.requestSeconds;
    options.idleSeconds = config.keepAliveSeconds;
    options.maxConnections = config.maxConnections;
    options.tlsCert = config.tlsCert;
    options.tlsKey = config.tlsKey;
    options.trustedProxies = config.trustedProxies;
    return options;
}

}  // namespace

// Lives on the heap, so the references that handlers hold to its members stay valid until the
// server is destroyed.
struct GameHttpServer::Impl {
    explicit Impl(const ServerConfig& config) : http(CoreOptions(config)) {}

    HttpCore http;
    ServerMetrics metrics;
    std::string package;
    std::string constant;
};

GameHttpServer::GameHttpServer(GameService& game, const ServerConfig& config,
                               const ServerTables& tables, RequestLog& log)
    : _impl(std::make_unique<Impl>(config)) {
    HttpCore& http = _impl->http;
    _impl->package = tables.UpdatePackage();
    // The benchmark's constant: an addadcount-shaped answer, enciphered once, so that its
    // client deciphers both alike.
    _impl->constant = Cryption(config.appKey)
                          .ConductEncryption(ToJsonText(
                              quox::Request::Response{"success", ToJsonText(SyncAdCountResp{})}))
                          .value_or("");

    // Without this reset, a handler that writes no note could be logged with the player and
    // outcome of an earlier request on its thread.
    http.SetBeforeHandler([] { tNote = RequestNote{}; });
    ServerMetrics& metrics = _impl->metrics;
    http.SetLogger([&log, &metrics](const HttpRequest& req, const HttpResponse& res, double ms) {
        const RequestNote note = std::exchange(tNote, RequestNote{});
        if (note.quiet) {
            return;
        }
        std::string result = note.result;
        if (result.empty()) {
            // Reached only when no outcome was noted: a 405 becomes "rejected", a 200 becomes
            // "ok".
            result = res.status == 404   ? "not-found"
                     : res.status == 413 ? "too-large"
                     : res.status >= 400 ? "rejected"
                                         : "ok";
        }
        log.Request(req.method, req.path, note.id, note.player, result, res.status, ms);
        // Only ids the server knows become labels, and results without the withdrawal id
        // they may name: a peer cannot grow the metrics.
        const bool known = !note.gameRoute || GameService::KnownId(note.id);
        // The label ends at the first space: "granted 12" is counted as "granted". Without a
        // space, find gives npos and substr keeps the whole text.
        metrics.Request(known ? note.id : "unknown", result.substr(0, result.find(' ')), ms);
    });

    // POST /game/ID, or POST /game/ with the id in the "url" header.
    http.RoutePrefix("POST", "/game/", [&game](const HttpRequest& req, HttpResponse& res) {
        const std::string id = req.rest.empty() ? req.Header("url") : req.rest;
        // A path such as /game/withdraw/2 stops here, as neither the slash nor the digit is a
        // letter. No note is written, so the log shows an empty id and "not-found". An id from the
        // header skips this check and is judged by Handle alone.
        if (!req.rest.empty() && !IsPathId(req.rest)) {
            res.status = 404;
            res.body = "not found";
            return;
        }
        tNote.id = id;
        tNote.gameRoute = true;
        // The remote address is what the connect limit counts by.
        GameReply reply = game.Handle(id, req.Header("token"), req.body, req.remoteAddr);
        tNote.player = reply.player;
        tNote.result = reply.result;
        res.status = reply.status;
        res.body = std::move(reply.body);
    });
    http.Route("GET", "/version", [this](const HttpRequest&, HttpResponse& res) {
        tNote.result = "version";
        res.contentType = kJsonType;
        res.body = _version;
    });
    http.Route("GET", "/update", [this](const HttpRequest&, HttpResponse& res) {
        tNote.result = "update";
        res.body = _impl->package;
    });
    const IPInfo ipTemplate{config.ipStatus, config.ipCountry, "", config.ipRegion};
    auto serveIp = [ipTemplate](const HttpRequest& req, HttpResponse& res) {
        // Each request fills in its own copy, as handlers on several threads share the template.
        IPInfo info = ipTemplate;
        info.query = req.remoteAddr;
        tNote.result = "ip";
        res.contentType = kJsonType;
        res.body = ToJsonText(info);
    };
    http.Route("GET", "/healthz", [&game](const HttpRequest&, HttpResponse& res) {
        // A real read of the store decides the answer, so a running process with an unreachable
        // store reports 503.
        const bool reachable = game.CountPayouts().has_value();
        tNote.result = reachable ? "health" : "health:store-down";
        res.status = reachable ? 200 : 503;
        res.body = reachable ? "ok" : "store unreachable";
    });
    http.Route("GET", "/metrics", [&game, &metrics](const HttpRequest&, HttpResponse& res) {
        tNote.result = "metrics";
        res.contentType = "text/plain; version=0.0.4; charset=utf-8";
        // A failed count is passed on as an empty optional, so the page is still served while the
        // store is down.
        res.body = metrics.Text(game.CountPayouts(), game.AdCoinsGranted());
    });
    http.Route("GET", "/json/", serveIp);
    http.Route("GET", "/json", serveIp);
    if (config.benchEndpoint) {
        http.Route("POST", "/bench/constant", [this](const HttpRequest&, HttpResponse& res) {
            // Spares this answer the cost of logging and counting.
            tNote.quiet = true;
            res.body = _impl->constant;
        });
    }

    VersionJson version;
    version.Version = config.dataVersion;
    version.UpdateType = config.updateType;
    version.UpdateURL = config.updateUrl;
    version.Audit = config.audit;
    version.CheckIds = config.checkIds;
    version.Guide = config.guide;
    if (!config.appSecret.empty()) {
        Cryption app(config.appKey);
        version.AppSecret = app.ConductEncryption(config.appSecret).value_or("");
    }
    if (!config.regionNames.empty()) {
        version.regionNames = config.regionNames;
    }
    _version = ToJsonText(version);
}

GameHttpServer::~GameHttpServer() {
    Stop();
}

std::optional<int> GameHttpServer::Bind(const std::string& host, int port, std::string* error) {
    std::optional<int> bound = _impl->http.Bind(host, port, error);
    if (!bound) {
        return std::nullopt;
    }
    // A version document without an update address points at this server's package.
    std::optional<VersionJson> version = FromJsonText<VersionJson>(_version);
    // A configured address wins; only an empty one is filled in.
    if (version && version->UpdateURL.empty()) {
        // Uses the port actually bound, since a requested port 0 would otherwise appear in the
        // address as 0.
        version->UpdateURL = std::string(_impl->http.Tls() ? "https" : "http") + "://" + host +
                             ":" + std::to_string(*bound) + "/update";
        _version = ToJsonText(*version);
    }
    return bound;
}

// Has to run on the handler's own thread, as it writes that thread's note. It leaves gameRoute
// false, so the id becomes a metrics label as given: pass a fixed name, not text taken from the
// request.
void GameHttpServer::NoteRequest(std::string id, std::string player, std::string result) {
    tNote.id = std::move(id);
    tNote.player = std::move(player);
    tNote.result = std::move(result);
}

HttpCore& GameHttpServer::Routes() {
    return _impl->http;
}

bool GameHttpServer::Tls() const {
    return _impl->http.Tls();
}

bool GameHttpServer::Serve() {
    return _impl->http.Serve();
}

void GameHttpServer::Stop() {
    _impl->http.Stop();
}

}  // namespace quox::server
