#pragma once
// quox-server's settings: a JSON file (--config server.json) whose members are named like the
// fields below, every one of them also a command-line flag that overrides the file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/JsonRecord.h"

namespace quox::server {

struct ServerConfig {
    std::string listen = "127.0.0.1:8080";  // HOST:PORT; port 0 picks a free one
    std::string db = "quox-server.db";  // an SQLite file, or postgresql://… (a PostgreSQL database)
    std::string identityDb;  // the real-name records: an SQLite file or a postgresql:// URL; "": db
    std::string tables;     // the withdrawal tables and the update package; "": assets/Config
    std::string appKey;     // the app's fixed key; "": the setting AppCipherKey
    std::string appSecret;  // the identity service's secret, sent enciphered in /version
    std::string hashKey;    // keys card fingerprints and logged player ids; "": db + ".key"
    int dataVersion = 1;    // VersionJson.Version
    int updateType = 1;     // VersionJson.UpdateType (1 tables, 2 app package)
    std::string updateUrl;  // VersionJson.UpdateURL; "": this server's /update
    int audit = 0;
    int checkIds = 0;
    int guide = 1;
    std::vector<std::string> regionNames;
    std::string ipStatus = "success";  // the /json/ reply
    std::string ipCountry = "China";
    std::string ipRegion;
    std::string logFile;         // "": standard error
    std::string logFormat = "text";  // "text" or "json" (one object per line)
    int threads = 64;            // threads that run requests (connections do not hold one)
    double requestSeconds = 10;   // a request (headers and body) must arrive whole within this
    double keepAliveSeconds = 30;  // an idle keep-alive connection is closed after this
    int maxConnections = 16000;   // open connections at most (further ones are closed at once)
    std::string tlsCert;          // PEM certificate chain and key: both set, https only
    std::string tlsKey;
    std::string sync = "mixed";  // "mixed", "full" or "normal": how commits reach disk
    // Two ad reports of a player closer together than this are refused; below 0: the
    // shortest rewarded video plus the tables' video cool-down ("ADCD").
    double adGapSeconds = -1;
    int connectsPerMinute = 60;  // connects of one address per minute; 0: no limit
    // Proxies whose X-Forwarded-For names the client (for the connect limit and /json/).
    std::vector<std::string> trustedProxies;
    double sessionIdleSeconds = 86400;  // a session unused this long must connect again; 0: never
    bool benchEndpoint = false;                  // serve the constant reply POST /bench/constant
    std::vector<std::string> riskBlockAccounts;  // accounts the risk-control report refuses
    std::vector<std::string> riskBlockDevices;   // device ids the risk-control report refuses

    // Reads a config file; members not named keep their values. None, with error set, for a
    // file that cannot be read, is not such an object, or names a member that does not exist.
    static std::optional<ServerConfig> Load(const std::string& path, std::string* error);

    // The shortest rewarded video the game's host shows, seconds.
    static constexpr double kShortestVideoSeconds = 3;
    // Why a setting that no longer exists was removed ("" for any other name).
    static std::string Removed(std::string_view name);
};
QUOX_RECORD(ServerConfig, listen, db, identityDb, tables, appKey, appSecret, hashKey, dataVersion, updateType,
            updateUrl, audit, checkIds, guide, regionNames, ipStatus, ipCountry, ipRegion, logFile,
            logFormat, threads, requestSeconds, keepAliveSeconds, maxConnections, tlsCert, tlsKey,
            sync, adGapSeconds, connectsPerMinute, trustedProxies, sessionIdleSeconds, benchEndpoint,
            riskBlockAccounts, riskBlockDevices)

// HOST:PORT split; none unless HOST is not empty and PORT is 0-65535.
struct ListenAddress {
    std::string host;
    int port = 0;
    static std::optional<ListenAddress> Parse(std::string_view text);
};

}  // namespace quox::server
