#pragma once
// The real-name verification and risk-control endpoints of quox-server, under the base path
// "/": POST "api/open/queryRealName/v2", "api/open/realNameAuth/v2", "api/open/loginReport"
// and "api/open/riskControl". Each request's outcome is noted for its log line (player and
// outcome, never a name, a card number or a signature).

#include <functional>
#include <string>
#include <vector>

namespace quox::server {

class HttpCore;

struct VerificationConfig {
    std::string db;  // the identity records: an SQLite file (may be the game's) or a postgresql:// URL
    std::string appSecret;  // every form's signature key; "": every form is refused
    std::string hashKey;    // the server's hashing key (card fingerprints, logged player ids)
    std::vector<std::string> riskBlockAccounts;  // accounts the risk report refuses
    std::vector<std::string> riskBlockDevices;   // device ids the risk report refuses
    // Takes each request's request id ("queryRealName", …), player and outcome for the
    // server's request line; when empty, each request gets a line of the game log instead.
    std::function<void(std::string id, std::string player, std::string result)> note;
};

// Mounts the four routes on http; their services live as long as its handlers. False (logged)
// when the identity store cannot be opened: the three identity routes then answer code 5001
// and the risk report still works.
bool MountVerificationRoutes(HttpCore& http, const VerificationConfig& config);

}  // namespace quox::server
