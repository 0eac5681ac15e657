#include "server/GameHttpServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <utility>

#include "online/IPInfo.h"
#include "online/VersionJson.h"
#include "platform/JsonRecord.h"
#include "save/Cryption.h"
#include "server/ServerMetrics.h"

namespace quox::server {

namespace {

using SteadyClock = std::chrono::steady_clock;

// What the handler of the request running on this thread wants logged; the logger, called on
// the same thread after the handler, writes it.
struct RequestNote {
    bool routed = false;  // false for a request refused before routing (413, 400)
    SteadyClock::time_point start;
    std::string id;
    std::string player;
    std::string result;
    bool gameRoute = false;  // the id came from the request, not from the server's code
    bool quiet = false;
};
thread_local RequestNote tNote;

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kJsonType = "application/json; charset=utf-8";

}  // namespace

struct GameHttpServer::Impl {
    httplib::Server http;
    ServerMetrics metrics;
    std::string package;
    std::string constant;
};

GameHttpServer::GameHttpServer(GameService& game, const ServerConfig& config,
                               const ServerTables& tables, RequestLog& log)
    : _impl(std::make_unique<Impl>()) {
    httplib::Server& http = _impl->http;
    _impl->package = tables.UpdatePackage();
    _impl->constant = "constant reply";

    const size_t threads = static_cast<size_t>(std::max(1, config.threads));
    // The library takes ownership of the queue it is handed.
    http.new_task_queue = [threads] {
        return std::make_unique<httplib::ThreadPool>(threads).release();
    };
    http.set_payload_max_length(GameService::MaxBodyBytes);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_max_count(1000);
    http.set_keep_alive_timeout(5);
    http.set_tcp_nodelay(true);

    // Runs once the headers are read, before the library reads any body.
    http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        tNote = RequestNote{};
        tNote.routed = true;
        tNote.start = SteadyClock::now();
        const std::string length = req.get_header_value("Content-Length");
        uint64_t announced = 0;
        const char* end = length.data() + length.size();
        auto [ptr, ec] = std::from_chars(length.data(), end, announced);
        const bool tooLong =
            ec == std::errc::result_out_of_range ||
            (ec == std::errc() && ptr == end && announced > GameService::MaxBodyBytes);
        if (tooLong) {
            // Refused unread. The connection ends, as its body may still be on the way: the
            // request says so in the reply (the request object is the library's own, not
            // const), and a reply body that ends the exchange makes the library close it.
            httplib::Headers& headers = const_cast<httplib::Request&>(req).headers;
            headers.erase("Connection");
            headers.emplace("Connection", "close");
            res.status = 413;
            static constexpr std::string_view kTooLarge = "body too large";
            res.set_content_provider(kTooLarge.size(), kTextType,
                                     [](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(kTooLarge.data(), kTooLarge.size());
                                         return false;
                                     });
            tNote.result = "too-large";
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!req.has_header("Content-Length") && !req.has_header("Transfer-Encoding")) {
            // A request with neither has no body (RFC 9112, 6.3); the library would wait for
            // the peer to close instead. The request object is the library's own, not const.
            const_cast<httplib::Request&>(req).set_header("Content-Length", "0");
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    ServerMetrics& metrics = _impl->metrics;
    http.set_logger([&log, &metrics](const httplib::Request& req, const httplib::Response& res) {
        const RequestNote note = std::exchange(tNote, RequestNote{});
        if (note.quiet) {
            return;
        }
        const double ms =
            note.routed
                ? std::chrono::duration<double, std::milli>(SteadyClock::now() - note.start).count()
                : 0.0;
        std::string result = note.result;
        if (result.empty()) {
            result = res.status == 404 ? "not-found" : res.status >= 400 ? "rejected" : "ok";
        }
        log.Request(req.method, req.path, note.id, note.player, result, res.status, ms);
        // Only ids the server knows become labels, and results without the withdrawal id
        // they may name: a peer cannot grow the metrics.
        const bool known = !note.gameRoute || GameService::KnownId(note.id);
        metrics.Request(known ? note.id : "unknown", result.substr(0, result.find(' ')), ms);
    });

    auto serveGame = [&game](const std::string& id, const httplib::Request& req,
                             httplib::Response& res) {
        tNote.id = id;
        tNote.gameRoute = true;
        GameReply reply = game.Handle(id, req.get_header_value("token"), req.body, req.remote_addr);
        tNote.player = reply.player;
        tNote.result = reply.result;
        res.status = reply.status;
        res.set_content(reply.body, kTextType);
    };
    http.Post("/game/", [serveGame](const httplib::Request& req, httplib::Response& res) {
        serveGame(req.get_header_value("url"), req, res);
    });
    http.Post(R"(/game/([A-Za-z]{1,32}))",
              [serveGame](const httplib::Request& req, httplib::Response& res) {
                  serveGame(req.matches[1], req, res);
              });
    http.Get("/version", [this](const httplib::Request&, httplib::Response& res) {
        tNote.result = "version";
        res.set_content(_version, kJsonType);
    });
    http.Get("/update", [this](const httplib::Request&, httplib::Response& res) {
        tNote.result = "update";
        res.set_content(_impl->package, kTextType);
    });
    const IPInfo ipTemplate{config.ipStatus, config.ipCountry, "", config.ipRegion};
    auto serveIp = [ipTemplate](const httplib::Request& req, httplib::Response& res) {
        IPInfo info = ipTemplate;
        info.query = req.remote_addr;
        tNote.result = "ip";
        res.set_content(ToJsonText(info), kJsonType);
    };
    http.Get("/healthz", [&game](const httplib::Request&, httplib::Response& res) {
        const bool reachable = game.CountPayouts().has_value();
        tNote.result = reachable ? "health" : "health:store-down";
        res.status = reachable ? 200 : 503;
        res.set_content(reachable ? "ok" : "store unreachable", kTextType);
    });
    http.Get("/metrics", [&game, &metrics](const httplib::Request&, httplib::Response& res) {
        tNote.result = "metrics";
        res.set_content(metrics.Text(game.CountPayouts(), game.AdCoinsGranted()),
                        "text/plain; version=0.0.4; charset=utf-8");
    });
    http.Get("/json/", serveIp);
    http.Get("/json", serveIp);
    if (config.benchEndpoint) {
        http.Post("/bench/constant", [this](const httplib::Request&, httplib::Response& res) {
            tNote.quiet = true;
            res.set_content(_impl->constant, kTextType);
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

std::optional<int> GameHttpServer::Bind(const std::string& host, int port) {
    httplib::Server& http = _impl->http;
    int bound = -1;
    if (port == 0) {
        bound = http.bind_to_any_port(host);
    } else if (http.bind_to_port(host, port)) {
        bound = port;
    }
    if (bound <= 0) {
        return std::nullopt;
    }
    // A version document without an update address points at this server's package.
    std::optional<VersionJson> version = FromJsonText<VersionJson>(_version);
    if (version && version->UpdateURL.empty()) {
        version->UpdateURL = "http://" + host + ":" + std::to_string(bound) + "/update";
        _version = ToJsonText(*version);
    }
    return bound;
}

void GameHttpServer::NoteRequest(std::string id, std::string player, std::string result) {
    tNote.id = std::move(id);
    tNote.player = std::move(player);
    tNote.result = std::move(result);
}

httplib::Server& GameHttpServer::Routes() {
    return _impl->http;
}

bool GameHttpServer::Serve() {
    return _impl->http.listen_after_bind();
}

void GameHttpServer::Stop() {
    if (_impl->http.is_running()) {
        _impl->http.stop();
    }
}

}  // namespace quox::server
