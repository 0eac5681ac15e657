#pragma once
// The risk-control service: the boot's last report of the player's account, device and
// channel. A signed report is accepted (code 0) unless its account or its device is on a
// block list; a report without the app secret's signature is refused.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServiceReply.h"

namespace quox::server {

class RiskService {
public:
    // Checks signatures with appSecret (empty: every report is refused) and refuses the
    // accounts and devices named in the block lists (empty entries are ignored).
    RiskService(std::string appSecret, const std::vector<std::string>& blockedAccounts,
                const std::vector<std::string>& blockedDevices);

    // "api/open/riskControl": {"code":0,"msg":""} for an accepted report, a non-zero code
    // otherwise.
    ServiceReply RiskControl(std::string_view body) const;

private:
    std::string _appSecret;
    std::set<std::string, std::less<>> _blockedAccounts;
    std::set<std::string, std::less<>> _blockedDevices;
};

}  // namespace quox::server
