#pragma once
// quox-server's HTTP side: the game-server requests under /game/ (POST /game/ID, or POST
// /game/ with the id in the "url" header), the version document at /version, the table-update
// package at /update and the IP-country reply at /json/; for the operator the health check at
// /healthz and the metrics at /metrics (Prometheus text). Bodies are capped, a request must
// arrive whole within a deadline, and every request gets one log line and is counted.

#include <memory>
#include <optional>
#include <string>

#include "server/GameService.h"
#include "server/HttpCore.h"
#include "server/RequestLog.h"
#include "server/ServerConfig.h"
#include "server/ServerTables.h"

namespace quox::server {

class GameHttpServer {
public:
    // Serves game with the documents of config and tables; logs to log (all borrowed).
    GameHttpServer(GameService& game, const ServerConfig& config, const ServerTables& tables,
                   RequestLog& log);
    ~GameHttpServer();
    GameHttpServer(const GameHttpServer&) = delete;
    GameHttpServer& operator=(const GameHttpServer&) = delete;

    // Binds host:port (port 0: a free one) and builds the documents that name this server;
    // the port bound, or none with error set.
    std::optional<int> Bind(const std::string& host, int port, std::string* error);
    // Whether it serves https.
    bool Tls() const;
    // Accepts and answers until Stop; false when it could not serve.
    bool Serve();
    // Ends Serve: no new connection is taken, requests under way are answered first. Safe from
    // any thread.
    void Stop();

    // The version document as served (its AppSecret enciphered with the app key).
    const std::string& VersionDocument() const { return _version; }
    // The HTTP server, for mounting further routes before Serve (the identity and risk
    // endpoints). Every request of it gets its log line.
    HttpCore& Routes();
    // Called from a handler of Routes(): what the request's log line shows (request id,
    // player, outcome; never a secret).
    static void NoteRequest(std::string id, std::string player, std::string result);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _version;
};

}  // namespace quox::server
